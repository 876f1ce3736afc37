// The carrier register: person or company, the three duplicate tests, check digits, the
// user's right to change and delete, the vehicles tab, the search and the menu item.

#include "RegistersFixture.h"
#include "registers/UTransportadora.h"

#include "platform/forms/FormCatalog.h"
#include "platform/data/DataSource.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Exercises the carrier register window through key presses, clicks and the shared DM() queries,
// then checks the transportadora and veiculo rows after each step. Before each test the
// Transportadoras fixture grants every user the change right (transportadora2 = 'S'), reseeds
// three carriers and three vehicles, reopens both queries with their design text and opens a new
// window. TearDown grants the right again, so a test that withdraws it leaves nothing behind. q(),
// v() and campo() reach the shared queries, vaiPara makes a carrier current with its person or
// company layout, and nova types in a new carrier the way a user would.
class Transportadoras : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        exec(QStringLiteral("update usuario set transportadora2 = 'S'"));
        // The user query is refreshed so the window reads the right just written instead of a
        // cached value.
        DM()->QuUsuario->Refresh();
        exec(QStringLiteral("delete from veiculo"));
        exec(QStringLiteral("delete from transportadora"));
        // Carrier 1 is a person with a CPF, carrier 2 a company with a CNPJ, and carrier 3 a
        // company with neither whose name starts like carrier 1's. The duplicate, check-digit and
        // prefix tests rely on these values.
        exec(QStringLiteral(
            "insert into transportadora (CODTRA, TIPTRA, NOMTRA, RAZTRA, CPFTRA, CNPTRA, TELTRA, CELTRA) values "
            "(1, 'Física', 'Alfa Fretes', null, '52998224725', null, '4133330001', '41999990001'), "
            "(2, 'Jurídica', 'Beta Cargas', 'Beta Cargas Ltda', null, '11222333000181', '4133330002', null), "
            "(3, 'Jurídica', 'Alfa Fretes Express', 'Expresso Zeta SA', null, null, '4133330003', null)"));
        // Carrier 2 owns two vehicles and carrier 1 one, which the vehicle counts below rely on.
        exec(QStringLiteral("insert into veiculo (CODVEI, CODTRA, PLACAVEI, UFVEI, ANTTVEI) values "
                            "(1, 2, 'BET0001', 'SC', '111'), (2, 2, 'BET0002', 'PR', '222'), (3, 1, 'ALF0001', 'PR', '333')"));
        // Search tests rewrite the carrier query's text, so both queries get their design text
        // back before opening.
        DM()->RestoreDesignSQL(QStringLiteral("QuTransportadora"));
        DM()->QuTransportadora->Open();
        DM()->RestoreDesignSQL(QStringLiteral("QuVeiculo"));
        DM()->QuVeiculo->Open();
        form = new TFrmTransportadora(nullptr);
        activate(form);
    }

    void TearDown() override
    {
        exec(QStringLiteral("update usuario set transportadora2 = 'S'"));
        DM()->QuUsuario->Refresh();
        RegisterTest::TearDown();
    }

    static TADOQuery* q() { return DM()->QuTransportadora; }
    static TADOQuery* v() { return DM()->QuVeiculo; }
    // Looks up a field of the carrier query by a Latin-1 name, e.g. campo("TIPTRA").
    static TField* campo(const char* name) { return q()->FieldByName(QString::fromLatin1(name)); }

    void vaiPara(int codtra)
    {
        ASSERT_TRUE(q()->Locate(QStringLiteral("CODTRA"), codtra));
        // After Locate, AjustaTipoPessoa is called directly so the window shows the identity rows
        // of the carrier that is now current.
        form->AjustaTipoPessoa();
    }

    /// F5; a company when `juridica`; the name; then the CPF or the CNPJ typed and left.
    void nova(bool juridica, const QString& nome, const QString& documento = {})
    {
        press(form, Qt::Key_F5);
        if (juridica)
            form->cxDBCheckBox1->click();
        typeInto(form->DBEdit2, nome);
        if (!documento.isEmpty()) {
            // A company's CNPJ goes in DBEdit20 and a person's CPF in DBEdit19.
            TDBEdit* e = juridica ? form->DBEdit20 : form->DBEdit19;
            typeInto(e, documento);
            // Focus goes back to the name so the document field is left, which is when its check
            // digits are tested.
            form->DBEdit2->setFocus();
            QCoreApplication::processEvents();
        }
    }

    // Finds the widget of the same object name under the name field's parent and asks whether it
    // would be visible within the form, so a row the layout hides counts as hidden.
    bool linhaVisivel(QWidget* w) const { return form->DBEdit2->parentWidget()->findChild<QWidget*>(w->objectName())->isVisibleTo(form); }

    TFrmTransportadora* form = nullptr;
};

TEST_F(Transportadoras, NewCarrierIsAPersonWithTodaysDateAndEnterInTheMobileSavesOnlyANewOne)
{
    press(form, Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), form->cxDBCheckBox1);
    EXPECT_EQ(q()->State(), dsInsert);
    typeInto(form->DBEdit2, QStringLiteral("Gama Logistica"));
    typeInto(form->DBEdit15, QStringLiteral("41988887777"));
    // Return pressed in the mobile field saves a carrier that is being inserted.
    press(form, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    // "Física" shows a new carrier starts as a person, and admtra = curdate() gives 1 when the
    // stored date is today.
    EXPECT_EQ(scalar(QStringLiteral("select concat(tiptra, '|', celtra, '|', admtra = curdate()) from transportadora "
                                    "where nomtra = 'Gama Logistica'")),
              QStringLiteral("Física|41988887777|1"));
    EXPECT_EQ(q()->State(), dsBrowse);
    // Three seeded carriers plus the new one give 4 in the status text.
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro %1 de 4").arg(q()->RecNo()));

    // An existing carrier being changed is not saved by Enter there.
    press(form, Qt::Key_F7);
    typeInto(form->DBEdit15, QStringLiteral("41911112222"));
    press(form, Qt::Key_Return);
    // Return on an edited record leaves it in edit, and the stored mobile is unchanged until F6.
    EXPECT_EQ(q()->State(), dsEdit);
    EXPECT_EQ(scalar(QStringLiteral("select celtra from transportadora where nomtra = 'Gama Logistica'")),
              QStringLiteral("41988887777"));
    press(form, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select celtra from transportadora where nomtra = 'Gama Logistica'")),
              QStringLiteral("41911112222"));
}

TEST_F(Transportadoras, NameIsRequired)
{
    press(form, Qt::Key_F5);
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe o Nome da Transportadora!")});
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
    EXPECT_EQ(q()->State(), dsInsert);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from transportadora")), QStringLiteral("3"));
}

TEST_F(Transportadoras, DuplicatesAreRefusedBeforeSavingAndEmptyValuesNeverMatch)
{
    struct Case {
        bool juridica;
        QString nome;
        QString documento;
        QString message; // empty: saved silently
        const char* focus;
    };
    // The three refused cases come first, so while they run no carrier with a code above 3 can
    // exist yet.
    const QList<Case> cases = {
        {true, QStringLiteral("Delta"), QStringLiteral("11222333000181"), QStringLiteral("CNPJ já existente!"), "DBEdit20"},
        {false, QStringLiteral("Epsilon"), QStringLiteral("52998224725"), QStringLiteral("CPF já existente!"), "DBEdit19"},
        {false, QStringLiteral("Beta Cargas"), QString(), QStringLiteral("Nome já existente!"), "DBEdit2"},
        // Two persons without a CNPJ (and two companies without a CPF) are no duplicates.
        {false, QStringLiteral("Zeta"), QString(), QString(), nullptr},
        {true, QStringLiteral("Eta"), QString(), QString(), nullptr},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        nova(c.juridica, c.nome, c.documento);
        press(form, Qt::Key_F6);
        // The names in the cases contain no quotes, so putting them straight into the SQL text is
        // enough for these checks.
        const QString where = QStringLiteral(" from transportadora where nomtra = '%1'").arg(c.nome);
        if (c.message.isEmpty()) {
            // Newest row of that name first, so the check reads the carrier this round saved.
            EXPECT_EQ(scalar(QStringLiteral("select tiptra") + where + QStringLiteral(" order by codtra desc limit 1")),
                      c.juridica ? QStringLiteral("Jurídica") : QStringLiteral("Física"))
                << c.nome.toStdString();
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(q()->State(), dsBrowse);
            continue;
        }
        EXPECT_EQ(dialogs.messages(), QStringList{c.message}) << c.nome.toStdString();
        // No row beyond the three seeds means the refusal came before anything was written.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from transportadora where codtra > 3")), QStringLiteral("0"))
            << c.nome.toStdString();
        EXPECT_EQ(q()->State(), dsInsert) << c.nome.toStdString();
        // Focus must land on the field holding the repeated value, named by the case.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focus)) << c.nome.toStdString();
        dialogs.clear();
        press(form, Qt::Key_Escape); // the cancel cancels, without a word
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(q()->State(), dsBrowse);
    }
}

TEST_F(Transportadoras, BrowsingOntoARepeatedNameOnlyMovesAndItsOwnChangeIsRefused)
{
    // Two carriers of one name from before: browsing says nothing; a change that keeps the
    // name is refused until the name is made its own.
    exec(QStringLiteral("update transportadora set nomtra = 'Alfa Fretes' where codtra = 3"));
    q()->Requery();
    vaiPara(2);
    // Both carriers are named Alfa Fretes; the update below shows the navigator stops on carrier
    // 1.
    navigator(form, TDBNavigator::nbFirst);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(q()->State(), dsBrowse);
    press(form, Qt::Key_F7);
    typeInto(form->DBEdit13, QStringLiteral("4133339999"));
    press(form, Qt::Key_F6);
    // The change touches only the phone, yet saving still finds the other carrier of the same name
    // and stays in edit.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nome já existente!")});
    EXPECT_EQ(q()->State(), dsEdit);
    typeInto(form->DBEdit2, QStringLiteral("Alfa Fretes Curitiba"));
    dialogs.clear();
    press(form, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    // Once the name is unique, both the new name and the phone typed earlier are stored.
    EXPECT_EQ(scalar(QStringLiteral("select concat(nomtra, '|', teltra) from transportadora where codtra = 1")),
              QStringLiteral("Alfa Fretes Curitiba|4133339999"));
}

TEST_F(Transportadoras, CheckDigitsAreTestedOnLeavingWhileEditing)
{
    struct Case {
        bool juridica;
        QString documento;
        QString message;
    };
    // The first two numbers differ from carrier 1's CPF and carrier 2's CNPJ only in the last
    // digit and are refused. The last two are accepted without a message.
    for (const Case& c : {Case{false, QStringLiteral("52998224726"), QStringLiteral("CPF Inválido")},
                          Case{true, QStringLiteral("11222333000182"), QStringLiteral("CNPJ Inválido")},
                          Case{false, QStringLiteral("11144477735"), QString()},
                          Case{true, QStringLiteral("11444777000161"), QString()}}) {
        dialogs.clear();
        nova(c.juridica, QStringLiteral("Teta"), c.documento);
        TDBEdit* e = c.juridica ? form->DBEdit20 : form->DBEdit19;
        EXPECT_EQ(dialogs.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.documento.toStdString();
        if (!c.message.isEmpty()) {
            // An invalid number keeps focus in its own field.
            EXPECT_EQ(QApplication::focusWidget(), e);
        }
        // Escape drops the new carrier before the next case.
        press(form, Qt::Key_Escape);
    }
    // Browsing, leaving the edit checks nothing.
    dialogs.clear();
    // An invalid CPF is stored directly, and moving focus in and out of its field while browsing
    // must show no box.
    exec(QStringLiteral("update transportadora set cpftra = '12345678900' where codtra = 1"));
    q()->Requery();
    vaiPara(1);
    form->DBEdit19->setFocus();
    form->DBEdit2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(Transportadoras, CompanyBoxShowsItsOwnIdentityFieldsAndHiddenOnesKeepTheirValues)
{
    vaiPara(2);
    auto* form2 = form->DBEdit2->parentWidget();
    auto* layout = qobject_cast<QFormLayout*>(form2->layout());
    ASSERT_NE(layout, nullptr);
    // Carrier 2 is a company: DBEdit20 and DBEdit3 rows show, DBEdit19 and DBEdit4 rows are
    // hidden.
    EXPECT_TRUE(layout->isRowVisible(form->DBEdit20));
    EXPECT_TRUE(layout->isRowVisible(form->DBEdit3));
    EXPECT_FALSE(layout->isRowVisible(form->DBEdit19));
    EXPECT_FALSE(layout->isRowVisible(form->DBEdit4));
    // Moving with the navigator also switches the rows, without calling vaiPara.
    navigator(form, TDBNavigator::nbFirst); // Alfa Fretes, a person
    EXPECT_TRUE(layout->isRowVisible(form->DBEdit19));
    EXPECT_TRUE(layout->isRowVisible(form->DBEdit5));
    EXPECT_FALSE(layout->isRowVisible(form->DBEdit20));
    EXPECT_FALSE(layout->isRowVisible(form->DBEdit6));

    // Turning a person into a company keeps the CPF stored.
    press(form, Qt::Key_F7);
    form->cxDBCheckBox1->click();
    EXPECT_TRUE(layout->isRowVisible(form->DBEdit20));
    press(form, Qt::Key_F6);
    // The stored CPF survives the change to a company even though its row is now hidden.
    EXPECT_EQ(scalar(QStringLiteral("select concat(tiptra, '|', cpftra) from transportadora where codtra = 1")),
              QStringLiteral("Jurídica|52998224725"));
}

TEST_F(Transportadoras, UserWithoutTheRightInsertsButNeitherChangesNorDeletes)
{
    // The right is withdrawn for every user, and the refresh lets the window see it.
    exec(QStringLiteral("update usuario set transportadora2 = 'N'"));
    DM()->QuUsuario->Refresh();

    nova(false, QStringLiteral("Iota"));
    press(form, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    // Inserting needs no right, so the new carrier is saved without a message.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from transportadora where nomtra = 'Iota'")), QStringLiteral("1"));

    vaiPara(2);
    press(form, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("Beta Mudada"));
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    // A refused change is cancelled: the query is back in browse and the old name stays.
    EXPECT_EQ(q()->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select nomtra from transportadora where codtra = 2")), QStringLiteral("Beta Cargas"));

    dialogs.clear();
    press(form, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from transportadora where codtra = 2")), QStringLiteral("1"));

    // Vehicles: a new one is saved, a change and a deletion are refused.
    dialogs.clear();
    // F11 opens the vehicles tab, and F5, F6, F7 and F8 then act on vehicles of the current
    // carrier, carrier 2.
    press(form, Qt::Key_F11);
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet3);
    press(form, Qt::Key_F5);
    typeInto(form->DBEdit16, QStringLiteral("NOV0001"));
    press(form, Qt::Key_F6);
    // The new vehicle takes the code of the carrier current at insert time.
    EXPECT_EQ(scalar(QStringLiteral("select codtra from veiculo where placavei = 'NOV0001'")), QStringLiteral("2"));
    press(form, Qt::Key_F7);
    typeInto(form->DBEdit17, QStringLiteral("999"));
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    EXPECT_EQ(v()->State(), dsBrowse);
    // coalesce makes a null and an empty ANTT value compare the same, so the refused change left
    // the field unset.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(anttvei, '') from veiculo where placavei = 'NOV0001'")), QString());
    dialogs.clear();
    press(form, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    // Two seeded vehicles plus the one inserted give 3, so the refused delete removed nothing.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from veiculo where codtra = 2")), QStringLiteral("3"));
}

TEST_F(Transportadoras, OneF8AsksOnceAndTheCarrierGoesWithItsVehicles)
{
    vaiPara(1);
    // Carrier 1 is a person, so its CPF row shows before the deletion.
    ASSERT_TRUE(linhaVisivel(form->DBEdit19));
    dialogs.answer(MsgResult::Cancel);
    press(form, Qt::Key_F8);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma exclusão ?"));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from transportadora")), QStringLiteral("3"));

    // The box takes the activation, as a real one does; one key still asks once.
    dialogs.clear();
    // The hook drops the window's activation while the box is up, as a real modal box would.
    dialogs.whileShowing([](const ScriptedDialogs::Shown&) { QApplication::setActiveWindow(nullptr); });
    // Two OK answers are queued so that, if the key were handled twice, the second box would be
    // accepted too; the count of one box catches that.
    dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
    form->DBEdit2->setFocus();
    QTest::keyClick(form->DBEdit2, Qt::Key_F8);
    QCoreApplication::processEvents();
    // The hook cleared the active window, so the form is activated again before the checks.
    activate(form);
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(codtra order by codtra) from transportadora")), QStringLiteral("2,3"));
    // Vehicle 3 belonged to carrier 1 and went with it; vehicles 1 and 2 stay with carrier 2.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(codvei order by codvei) from veiculo")), QStringLiteral("1,2"));
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro %1 de 2").arg(q()->RecNo()));

    // The carrier now current is a company: its own fields show.
    ASSERT_EQ(campo("TIPTRA")->AsString(), QStringLiteral("Jurídica"));
    EXPECT_TRUE(form->cxDBCheckBox1->isChecked());
    EXPECT_TRUE(linhaVisivel(form->DBEdit20));
    EXPECT_FALSE(linhaVisivel(form->DBEdit19));

    // The navigator's delete asks once as well, and the vehicles follow.
    dialogs.clear();
    dialogs.answer(MsgResult::OK);
    // Deleting carrier 2 through the navigator removes both remaining vehicles, leaving none.
    vaiPara(2);
    navigator(form, TDBNavigator::nbDelete);
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from veiculo")), QStringLiteral("0"));
}

TEST_F(Transportadoras, VehiclesFollowTheCarrierAndTakeItsCode)
{
    // The tab is refused while the carrier is being edited.
    press(form, Qt::Key_F7);
    press(form, Qt::Key_F11);
    // While the carrier is in edit, F11 is refused with a message and the first tab stays.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário Gravar{F6} os dados da Transportadora!")});
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    press(form, Qt::Key_Escape);
    dialogs.clear();

    vaiPara(2);
    press(form, Qt::Key_F11);
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet3);
    // Carrier 2 lists its two seeded vehicles.
    EXPECT_EQ(v()->RecordCount(), 2);

    // An empty plate is accepted; a typed plate comes out in capitals and at most 7 characters.
    press(form, Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit16);
    // F6 with no plate typed still saves, raising carrier 2's vehicles to 3.
    press(form, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from veiculo where codtra = 2")), QStringLiteral("3"));
    press(form, Qt::Key_F5);
    // Eight characters in lower case, stored as "PEX9Z87": upper-cased and cut to 7.
    typeInto(form->DBEdit16, QStringLiteral("pex9z871"));
    const int pe = form->DBComboBox1->findText(QStringLiteral("PE"));
    ASSERT_GE(pe, 0);
    form->DBComboBox1->setFocus();
    form->DBComboBox1->setCurrentIndex(pe);
    // setCurrentIndex does not emit activated in Qt, so the signal is sent by hand to act as a
    // user's pick.
    emit form->DBComboBox1->activated(pe);
    typeInto(form->DBEdit17, QStringLiteral("RNTC-55"));
    // The navigator's post button saves the vehicle in place of F6.
    form->cxDBNavigator2->button(TDBNavigator::nbPost)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select concat(codtra, '|', placavei, '|', ufvei, '|', anttvei) from veiculo "
                                    "where anttvei = 'RNTC-55'")),
              QStringLiteral("2|PEX9Z87|PE|RNTC-55"));
    // The state list has 27 entries, and PR comes first.
    EXPECT_EQ(TFrmTransportadora::UFsVeiculo().size(), 27);
    EXPECT_EQ(TFrmTransportadora::UFsVeiculo().first(), QStringLiteral("PR"));

    // Another carrier lists its own vehicles.
    press(form, Qt::Key_F9);
    vaiPara(1);
    EXPECT_EQ(v()->RecordCount(), 1);
    EXPECT_EQ(v()->FieldByName(QStringLiteral("PLACAVEI"))->AsString(), QStringLiteral("ALF0001"));
}

TEST_F(Transportadoras, NoVehicleIsSavedWithoutACarrier)
{
    // The fixture's window is closed and the table emptied, so the new window opens with no
    // carrier at all.
    form->Close();
    QCoreApplication::processEvents();
    exec(QStringLiteral("delete from transportadora"));
    DM()->RestoreDesignSQL(QStringLiteral("QuTransportadora"));
    DM()->QuTransportadora->Open();
    form = new TFrmTransportadora(nullptr);
    activate(form);
    press(form, Qt::Key_F11);
    press(form, Qt::Key_F5);
    typeInto(form->DBEdit16, QStringLiteral("SEM0001"));
    press(form, Qt::Key_F6);
    // With no carrier to link to, the vehicle is refused and nothing is written.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário ter uma transportadora cadastrada.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from veiculo where placavei = 'SEM0001'")), QStringLiteral("0"));
    press(form, Qt::Key_Escape);
}

TEST_F(Transportadoras, SearchFiltersByTheChosenColumnAndSortsByTheTitles)
{
    press(form, Qt::Key_F12);
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    // The search starts on the name column and shows all three carriers, Alfa Fretes first.
    EXPECT_EQ(form->searchColumn(), QStringLiteral("nomtra"));
    EXPECT_EQ(q()->RecordCount(), 3);
    EXPECT_EQ(q()->FieldByName(QStringLiteral("NOMTRA"))->AsString(), QStringLiteral("Alfa Fretes"));

    struct Case {
        const char* radio;
        bool aproximada;
        QString typed;
        int rows;
    };
    // Alfa without approximate search matches the two names that begin with it, Fretes matches
    // only when approximate, and the quoted text is matched literally, so it finds nothing. Zeta
    // appears only in carrier 3's RAZTRA value.
    for (const Case& c : {Case{"cxRadioButton2", false, QStringLiteral("Alfa"), 2},
                          Case{"cxRadioButton2", false, QStringLiteral("Fretes"), 0},
                          Case{"cxRadioButton2", true, QStringLiteral("Fretes"), 2},
                          Case{"cxRadioButton2", true, QStringLiteral("\" or \"1\"=\"1"), 0},
                          Case{"cxRadioButton3", true, QStringLiteral("Zeta"), 1},
                          Case{"cxRadioButton1", false, QStringLiteral("2"), 1}}) {
        form->findChild<QRadioButton*>(QLatin1String(c.radio))->click();
        // The checkbox is clicked only when its state differs from the case, because a click
        // toggles it.
        if (form->cxCheckBox1->isChecked() != c.aproximada)
            form->cxCheckBox1->click();
        // Typing refilters the query at once, so the row count can be read right away.
        typeInto(form->Edit2, c.typed);
        EXPECT_EQ(q()->RecordCount(), c.rows) << c.radio << ' ' << c.typed.toStdString();
    }

    // Titles sort ascending first, then descending, over the rows of the filter.
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton2"))->click();
    form->cxCheckBox1->setChecked(false);
    typeInto(form->Edit2, QStringLiteral("Alfa"));
    auto nomes = [] {
        QStringList list;
        for (q()->First(); !q()->Eof(); q()->Next())
            list << q()->FieldByName(QStringLiteral("NOMTRA"))->AsString();
        return list;
    };
    // Section 3 is the phone column: the first click sorts 4133330001 (Alfa Fretes) before
    // 4133330003 (Express), and the second click reverses them.
    emit form->RxDBGrid2->horizontalHeader()->sectionClicked(3); // Telefone
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("Alfa Fretes"), QStringLiteral("Alfa Fretes Express")}));
    emit form->RxDBGrid2->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("Alfa Fretes Express"), QStringLiteral("Alfa Fretes")}));

    // Closing gives the shared query its normal text back.
    form->Close();
    QCoreApplication::processEvents();
    // Closing restores the normal text and the full list of three carriers.
    EXPECT_EQ(q()->SQL.Text().simplified(), QStringLiteral("select * from transportadora order by transportadora.nomtra"));
    EXPECT_EQ(q()->RecordCount(), 3);
}

TEST_F(Transportadoras, DoubleClickEditsTheCarrierClickedEvenWhenOthersShareItsPrefix)
{
    press(form, Qt::Key_F12);
    // "Alfa Fretes Express" sorts after "Alfa Fretes"; the first one is clicked by its name.
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODTRA"), 1));
    // Grid rows count from 0 and RecNo from 1, so the current carrier's row is RecNo() - 1.
    form->RxDBGrid2->cellDoubleClicked(q()->RecNo() - 1, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("Alfa Fretes"));
    // The carrier edited is the one clicked, not Alfa Fretes Express, whose name starts the same
    // way.
    EXPECT_EQ(q()->FieldByName(QStringLiteral("CODTRA"))->AsInteger(), 1);
    EXPECT_EQ(form->searchColumn(), QStringLiteral("nomtra"));

    // A double click on the phone makes it the search column.
    press(form, Qt::Key_F12);
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODTRA"), 3));
    form->RxDBGrid2->cellDoubleClicked(q()->RecNo() - 1, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->searchColumn(), QStringLiteral("teltra"));
    // The phone double-clicked becomes the search text, so only carrier 3 remains.
    EXPECT_EQ(q()->RecordCount(), 1);
    EXPECT_EQ(q()->FieldByName(QStringLiteral("CODTRA"))->AsInteger(), 3);
    // Back on the search tab the checked radio button names the column again.
    press(form, Qt::Key_F12);
    // Returning to the search tab reads the column from the checked radio button again.
    EXPECT_EQ(form->searchColumn(), QStringLiteral("nomtra"));
}

TEST_F(Transportadoras, DeactivationGivesTheListBackUnlessTheCityRegisterWasOpenedFromHere)
{
    // The temporary widget takes the activation and gives it back, then goes away at the end of
    // the lambda.
    auto deactivateAndBack = [this] {
        QWidget other;
        other.resize(200, 100);
        activate(&other);
        activate(form);
    };
    press(form, Qt::Key_F12);
    typeInto(form->Edit2, QStringLiteral("Beta"));
    ASSERT_EQ(q()->RecordCount(), 1);
    deactivateAndBack();
    // Deactivating drops the Beta filter and loads all three carriers again with this text.
    EXPECT_EQ(q()->SQL.Text().simplified(), QStringLiteral("select * from transportadora order by nomtra"));
    EXPECT_EQ(q()->RecordCount(), 3);

    // While the city register is used from this window the carrier list is left alone.
    typeInto(form->Edit2, QStringLiteral("Beta"));
    press(form, Qt::Key_F9);
    // With flagCidade set to "S", the next deactivation keeps the filtered list of one carrier.
    form->cxButton1->click();
    EXPECT_EQ(form->flagCidade(), QStringLiteral("S"));
    deactivateAndBack();
    EXPECT_EQ(q()->RecordCount(), 1);
}

TEST_F(Transportadoras, EnterInTheNotesGoesBackToTheMobile)
{
    press(form, Qt::Key_F7);
    form->DBMemo1->setFocus();
    press(form, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit15);
    // The Return key moves focus and adds no newline to the notes.
    EXPECT_FALSE(form->DBMemo1->toPlainText().contains(QLatin1Char('\n')));
    EXPECT_EQ(q()->State(), dsEdit);
}

TEST_F(Transportadoras, F12AndF11WaitForTheCarrierToBeSaved)
{
    press(form, Qt::Key_F5);
    press(form, Qt::Key_F12);
    // An unsaved new carrier blocks the search tab just as it blocks the vehicles tab.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário Gravar{F6} os dados da Transportadora!")});
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    press(form, Qt::Key_Escape);
    press(form, Qt::Key_F12);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    press(form, Qt::Key_F9);
    // F9 brings back the first tab with focus in the name field.
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
}

TEST_F(Transportadoras, MenuItemOpensOrFocusesTheWindowAndClosingSwitchesAutomaticEditOn)
{
    form->Close();
    QCoreApplication::processEvents();
    // As the program starts: a browsed carrier changes only after F7.
    DM()->DsTransportadora->setProperty("transportadoraAutoEditLigado", QVariant());
    FormCatalog::instance().clear();
    registerTransportadoraForm();
    // "ransportadora1" is the menu item name the registration puts in the catalog; opening it
    // again gives the same window.
    TForm* opened = FormCatalog::instance().open(QStringLiteral("ransportadora1"), nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmTransportadora")), opened);
    EXPECT_EQ(FormCatalog::instance().open(QStringLiteral("ransportadora1"), nullptr), opened);
    auto* first = qobject_cast<TFrmTransportadora*>(opened);
    ASSERT_NE(first, nullptr);
    activate(first);
    // While the window is open, a browsed carrier is changed only after F7.
    EXPECT_FALSE(DM()->DsTransportadora->AutoEdit());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Transportadoras"));
    // A QPointer tracks deletion; comparing raw addresses could be fooled by a new window placed
    // at the same address.
    QPointer<TForm> primeira(first);
    first->Close();
    QCoreApplication::processEvents();
    // Closing turns automatic edit on for the shared data source.
    EXPECT_TRUE(DM()->DsTransportadora->AutoEdit());
    // The first window is gone (a new one may well take its place in memory).
    EXPECT_TRUE(primeira.isNull());

    TForm* second = FormCatalog::instance().open(QStringLiteral("ransportadora1"), nullptr);
    ASSERT_NE(second, nullptr);
    // A second opening leaves automatic edit on and shows no message.
    EXPECT_TRUE(DM()->DsTransportadora->AutoEdit());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    FormCatalog::instance().clear();
}

} // namespace
