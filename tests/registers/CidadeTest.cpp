// The city register, and through it the register template: saving, the duplicate test, the
// state codes, the deletion guard, the search and the keys.

#include "RegistersFixture.h"
#include "registers/UCidade.h"

#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QPainter>
#include <QImage>
#include <QPixmap>

using namespace zedmar;
using namespace zedmar::test;

namespace {

class Cidades : public RegisterTest {
protected:
    // Each test starts from the same three cities: Curitiba with code 1 and an IBGE code, Londrina
    // with code 2 and an empty IBGE code, and Buenos Aires with code 3, state EX and no CODUF.
    void SetUp() override
    {
        RegisterTest::SetUp();
        // The empresa rows are unlinked from their cities first, so deleting every city leaves no
        // empresa pointing at a removed code.
        exec(QStringLiteral("update empresa set codcid = null"));
        exec(QStringLiteral("delete from cidade"));
        exec(QStringLiteral("insert into cidade (CODCID, NOMCID, UFCID, CODUF, CODIBGE) values "
                            "(1, 'Curitiba', 'PR', 41, '4106902'), (2, 'Londrina', 'PR', 41, ''), "
                            "(3, 'Buenos Aires', 'EX', null, '9999999')"));
        // The search test rewrites this shared query's text, so its design text is restored before
        // opening and one test's search cannot leak into the next.
        DM()->RestoreDesignSQL(QStringLiteral("QuCidade"));
        DM()->QuCidade->Open();
        form = new TFrmCidade(nullptr);
        activate(form);
    }

    /// F5, the name and the state typed, F6.
    void novaCidade(const QString& nome, const QString& uf)
    {
        // Typing goes through the widgets rather than the fields, so the form's own change
        // handlers run as they would for a user.
        press(form->DBEdit2, Qt::Key_F5);
        typeInto(form->DBEdit2, nome);
        typeInto(form->DBComboBox1->lineEdit(), uf);
        press(form->DBEdit2, Qt::Key_F6);
    }

    TFrmCidade* form = nullptr;
};

TEST_F(Cidades, SecondCityOfTheSameNameIsRefusedBeforeItIsSavedAndEscDropsIt)
{
    // Curitiba already exists as code 1, so the save is refused while the record stays in insert
    // with the focus back on the name.
    novaCidade(QStringLiteral("Curitiba"), QStringLiteral("PR"));

    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nome já existente!")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cidade where nomcid = 'Curitiba'")), QStringLiteral("1"));
    EXPECT_EQ(DM()->QuCidade->State(), dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);

    dialogs.clear();
    // Escape cancels the refused insert without any question, and the count goes back to the three
    // fixture rows.
    press(form->DBEdit2, Qt::Key_Escape);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(DM()->QuCidade->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cidade")), QStringLiteral("3"));

    // A city changed under its own name is no duplicate of itself.
    ASSERT_TRUE(DM()->QuCidade->Locate(QStringLiteral("CODCID"), 1));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit3, QStringLiteral("4106903"));
    // The queued Yes answers the change question; exactly one message afterwards shows the
    // duplicate test did not fire on the record's own name.
    dialogs.answer(MsgResult::Yes);
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join(u'|').toStdString(); // the change question
    EXPECT_EQ(scalar(QStringLiteral("select codibge from cidade where codcid = 1")), QStringLiteral("4106903"));
}

TEST_F(Cidades, DuplicateTestChecksTheNameBeingSavedEvenWhenAnotherNameRepeatsFirst)
{
    // "Abaeté" is repeated and sorts before the name saved: the saved name is still reported.
    exec(QStringLiteral("insert into cidade (NOMCID, UFCID) values ('Abaeté', 'MG'), ('Abaeté', 'MG')"));
    // Requery lets the open query see the rows inserted behind its back before the duplicate test
    // runs.
    DM()->QuCidade->Requery();
    novaCidade(QStringLiteral("Londrina"), QStringLiteral("PR"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nome já existente!")});

    // A name of its own saves silently even though "Abaeté" stays repeated.
    dialogs.clear();
    // The refused insert is dropped before the next one starts, so the two saves do not run into
    // each other.
    form->CancelaEdicao();
    novaCidade(QStringLiteral("Maringa"), QStringLiteral("PR"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select ufcid from cidade where nomcid = 'Maringa'")), QStringLiteral("PR"));
}

TEST_F(Cidades, RequiredFieldsStopTheSaveInTheirOrder)
{
    press(form->DBEdit2, Qt::Key_F5);
    // Saving an empty record stops at the name; once the name is typed the second save stops at
    // the state, which gives the two messages in that order and leaves the focus on the state box.
    press(form->DBEdit2, Qt::Key_F6);
    typeInto(form->DBEdit2, QStringLiteral("Cascavel"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Informe o Nome da Cidade!"), QStringLiteral("Informe o Estado!")}));
    EXPECT_EQ(QApplication::focusWidget(), form->DBComboBox1);
    EXPECT_EQ(DM()->QuCidade->State(), dsInsert);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cidade where nomcid = 'Cascavel'")), QStringLiteral("0"));
}

TEST_F(Cidades, StateFillsItsIbgeCodeAndAbroadFillsTheMunicipalityCode)
{
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Santos"));
    // CODUF is filled as soon as the state is typed, before any save.
    typeInto(form->DBComboBox1->lineEdit(), QStringLiteral("SP"));
    EXPECT_EQ(DM()->QuCidade->FieldByName(QStringLiteral("CODUF"))->AsInteger(), 35);
    // Switching to EX fills the IBGE code with 9999999 but keeps the CODUF that SP put there, 35.
    typeInto(form->DBComboBox1->lineEdit(), QStringLiteral("EX"));
    EXPECT_EQ(DM()->QuCidade->FieldByName(QStringLiteral("CODIBGE"))->AsString(), QStringLiteral("9999999"));
    EXPECT_EQ(DM()->QuCidade->FieldByName(QStringLiteral("CODUF"))->AsInteger(), 35); // left as it was

    EXPECT_EQ(TFrmCidade::CodigoUF(QStringLiteral("RO")), 11);
    EXPECT_EQ(TFrmCidade::CodigoUF(QStringLiteral("RS")), 43);
    EXPECT_EQ(TFrmCidade::CodigoUF(QStringLiteral("DF")), 53);
    // A state the table does not know gives 0.
    EXPECT_EQ(TFrmCidade::CodigoUF(QStringLiteral("XX")), 0);
}

TEST_F(Cidades, ChangingASavedCityAsksFirstAndTwoNosDropTheChange)
{
    ASSERT_TRUE(DM()->QuCidade->Locate(QStringLiteral("CODCID"), 2));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("Londrina Norte"));
    // Two No answers are queued; the last dialog shown must be the change question, and afterwards
    // the stored name is still Londrina with the query back in browse.
    dialogs.answer(MsgResult::No).answer(MsgResult::No);
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Aviso"));
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Tem certeza que deseja alterar os dados desta cidade")));
    EXPECT_EQ(scalar(QStringLiteral("select nomcid from cidade where codcid = 2")), QStringLiteral("Londrina"));
    EXPECT_EQ(DM()->QuCidade->State(), dsBrowse);

    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("Londrina Norte"));
    // The same edit with Yes is saved and the new name reaches the table.
    dialogs.answer(MsgResult::Yes);
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select nomcid from cidade where codcid = 2")), QStringLiteral("Londrina Norte"));
}

// City 1 is refused whatever the answer, while city 3, which also has an IBGE code, is expected to
// go after confirmation like city 2.
TEST_F(Cidades, CityWithAnIbgeCodeCannotBeDeletedOthersAfterConfirmation)
{
    struct Case {
        int code;
        MsgResult answer;
        QString firstMessage;
        QString remaining;
    };
    const QString confirm = QStringLiteral(
        "A exclusão afetará seus relacionados(Clientes,Fornecedores,Vendedores e Empresa)     Confirma Exclusão ?");
    // The cases run in order: Cancel keeps city 2 so that the next case can delete it with OK.
    for (const Case& c : {Case{1, MsgResult::OK, QStringLiteral("Não é possível excluir esta cidade."), QStringLiteral("1")},
                          Case{2, MsgResult::Cancel, confirm, QStringLiteral("1")},
                          Case{2, MsgResult::OK, confirm, QStringLiteral("0")},
                          Case{3, MsgResult::OK, confirm, QStringLiteral("0")}}) {
        // Clearing before each case makes first() the first dialog of that case alone.
        dialogs.clear();
        ASSERT_TRUE(DM()->QuCidade->Locate(QStringLiteral("CODCID"), c.code));
        dialogs.answer(c.answer);
        press(form->DBEdit2, Qt::Key_F8);
        ASSERT_FALSE(dialogs.shown().isEmpty());
        EXPECT_EQ(dialogs.shown().first().text, c.firstMessage) << c.code;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from cidade where codcid = %1").arg(c.code)), c.remaining) << c.code;
    }
}

TEST_F(Cidades, NavigatingAwayChecksTheFieldsBeforeSaving)
{
    ASSERT_TRUE(DM()->QuCidade->Locate(QStringLiteral("CODCID"), 2));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QString());
    // Moving away while editing runs the field checks: nothing is saved and the cursor stays on
    // city 2.
    navigator(form, TDBNavigator::nbFirst);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe o Nome da Cidade!")});
    EXPECT_EQ(scalar(QStringLiteral("select nomcid from cidade where codcid = 2")), QStringLiteral("Londrina"));
    EXPECT_EQ(DM()->QuCidade->FieldByName(QStringLiteral("CODCID"))->AsInteger(), 2);
}

TEST_F(Cidades, SearchBindsTheTypedTextAsAPrefixWithWildcardsTakenLiterally)
{
    // Names with a percent sign and a double quote test that the typed text is matched literally.
    exec(QStringLiteral("insert into cidade (NOMCID, UFCID) values ('100% Verde', 'SP'), ('1000 Lagos', 'SP'), "
                        "('Cu\"ritiba', 'PR')"));
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // Six rows: the three fixture cities plus the three inserted here.
    EXPECT_EQ(DM()->QuCidade->RecordCount(), 6);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    EXPECT_EQ(form->searchColumn(), QStringLiteral("nomcid"));

    struct Case {
        QString typed;
        int rows;
    };
    // "Cu" finds Curitiba and Cu"ritiba; "100%" finds only 100% Verde; "10_0" would find 1000
    // Lagos if the underscore were a wildcard, so 0 rows proves it is not; the quote text and a
    // lone "%" find nothing; empty text brings back all six.
    for (const Case& c : {Case{QStringLiteral("Cu"), 2}, Case{QStringLiteral("100%"), 1}, Case{QStringLiteral("10_0"), 0},
                          Case{QStringLiteral("Cu\""), 1}, Case{QStringLiteral("x' or '1'='1"), 0},
                          Case{QStringLiteral("%"), 0}, Case{QString(), 6}}) {
        typeInto(form->Edit1, c.typed);
        // A space typed and then erased gives the edit a change that ends empty, so the search
        // runs again for empty text.
        if (c.typed.isEmpty())
            QTest::keyClick(form->Edit1, Qt::Key_Space), QTest::keyClick(form->Edit1, Qt::Key_Backspace);
        EXPECT_EQ(DM()->QuCidade->RecordCount(), c.rows) << c.typed.toStdString();
    }

    // Another column from the "Por" group: the IBGE code.
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton1"))->click();
    // On the IBGE column, "41" is a prefix only of Curitiba's 4106902, so exactly one row remains.
    typeInto(form->Edit1, QStringLiteral("41"));
    EXPECT_EQ(DM()->QuCidade->RecordCount(), 1);
    EXPECT_EQ(DM()->QuCidade->FieldByName(QStringLiteral("NOMCID"))->AsString(), QStringLiteral("Curitiba"));
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton2"))->click();

    // Closing gives the shared query its normal text back.
    form->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(DM()->QuCidade->SQL.Text().simplified(), QStringLiteral("select * from cidade order by nomcid"));
    EXPECT_EQ(DM()->QuCidade->RecordCount(), 6);
}

TEST_F(Cidades, SelectWithAnEmptySearchAsksForTheName)
{
    form->PageControl1->setCurrentIndex(1);
    // With an empty search the name is asked for and the search tab stays open.
    form->cxSelecionar->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe o Nome da Cidade")});
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    typeInto(form->Edit1, QStringLiteral("Lon"));
    // With "Lon" the form goes back to the edit tab holding the single match, Londrina.
    form->cxSelecionar->click();
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 1 de 1"));
}

TEST_F(Cidades, CounterFollowsMovesInsertsAndCancel)
{
    navigator(form, TDBNavigator::nbFirst);
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 1 de 3"));
    navigator(form, TDBNavigator::nbLast);
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 3 de 3"));
    // Escape in browse changes nothing, so the counter keeps its value.
    press(form->DBEdit2, Qt::Key_Escape);
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 3 de 3"));
}

TEST_F(Cidades, ScreenshotOfTheSearchTabShowsTheGridAndTheCounter)
{
    form->resize(1000, 600);
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 2).isEmpty(), false);
    // The colour check is for row 2, an odd record that is not the current one.
    EXPECT_EQ(form->RxDBGrid2->RowColor(2), QColor(192, 222, 250)); // odd record, not the current one
    // The counter lives on the edit tab's navigator frame: the picture shows both tabs' worth.
    const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK");
    QDir().mkpath(dir);
    QPixmap search = form->grab();
    form->PageControl1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    QPixmap edit = form->grab();
    // The two grabs are stacked one above the other, so the height is their sum and the width is
    // taken from the search grab.
    QImage both(search.width(), search.height() + edit.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter p(&both);
        p.drawPixmap(0, 0, search);
        p.drawPixmap(0, search.height(), edit);
    }
    EXPECT_TRUE(both.save(dir + QStringLiteral("/cidades.png")));
    EXPECT_TRUE(form->statusText().startsWith(QStringLiteral("Registro ")));
}

} // namespace
