// CFOP, chart of accounts, NCM with the IBPT import and the default ICMS rates, DIFAL.

#include "RegistersFixture.h"
#include "registers/UCOF.h"
#include "registers/UDifal.h"
#include "registers/UNCM.h"
#include "registers/UPlano.h"

#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Drives the CFOP, chart of accounts, NCM and DIFAL register forms with key presses and button
// clicks. Each test then checks the dialog messages the fixture recorded and the rows left in the
// database. Each fixture empties its tables and inserts known rows. It then restores and opens the
// data module query and creates and activates the form, so the form sees only those rows. Answers
// to dialogs are queued before the action that asks, and recorded messages are cleared between
// steps so only new ones are compared. kCfopEmUso is the refusal text shared by the delete cases.
const QString kCfopEmUso = QStringLiteral("Não é possível excluir este CFOP pois existem produtos que ainda o utilizam.");

class Cfop : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Products and the config defaults are cleared before cof is emptied, so that only the
        // references inserted below point at cof rows.
        exec(QStringLiteral("delete from produto"));
        exec(QStringLiteral("update config set cof1 = null, cof2 = null, cof1nfe = null, cof2nfe = null"));
        exec(QStringLiteral("delete from cof"));
        // The four rows split the delete cases: code 1 has CFOP 5102, code 2 is used by product 1,
        // code 4 becomes the cof2nfe default and code 3 is used by nothing.
        exec(QStringLiteral("insert into cof (CODCOF, COFCOF, DESCOF) values (1, 5102, 'Venda'), (2, 5949, 'Outras'), "
                            "(3, 5910, 'Bonificação'), (4, 6949, 'Outras fora')"));
        exec(QStringLiteral("insert into produto (CODPRO, DESPRO, CFOP1) values (1, 'Parafuso', 2)"));
        exec(QStringLiteral("update config set cof2nfe = 4"));
        // The query goes back to its design text before opening, whatever filter a previous test
        // left on it.
        DM()->RestoreDesignSQL(QStringLiteral("QuCOF"));
        DM()->QuCOF->Open();
        form = new TFrmCOF(nullptr);
        activate(form);
    }
    // Moves the query onto codcof, queues the answer for the confirmation and presses F8 in
    // DBEdit1, which these tests use as delete. A failed ASSERT_TRUE here leaves only this helper,
    // not the calling test.
    void excluir(int codcof, MsgResult answer)
    {
        dialogs.clear();
        ASSERT_TRUE(DM()->QuCOF->Locate(QStringLiteral("CODCOF"), codcof));
        dialogs.answer(answer);
        press(form->DBEdit1, Qt::Key_F8);
    }
    TFrmCOF* form = nullptr;
};

TEST_F(Cfop, InUseCommonOrDefaultCfopIsNotDeletedOthersAre)
{
    // One delete case: the cof code, every message expected in order, and the count of rows
    // expected to remain for that code.
    struct Case {
        int codcof;
        QStringList messages;
        QString remaining;
    };
    const QString confirm = QStringLiteral("Confirma Exclusão?");
    // Every case is asked for confirmation first. Codes 2, 1 and 4 then get the refusal and remain
    // (count "1"). Only code 3, referenced by nothing, is deleted (count "0").
    for (const Case& c : {Case{2, {confirm, kCfopEmUso}, QStringLiteral("1")}, // a product uses it
                          Case{1, {confirm, kCfopEmUso}, QStringLiteral("1")}, // 5102 is always kept
                          Case{4, {confirm, kCfopEmUso}, QStringLiteral("1")}, // a default of the settings
                          Case{3, {confirm}, QStringLiteral("0")}}) {
        excluir(c.codcof, MsgResult::Yes);
        EXPECT_EQ(dialogs.messages(), c.messages) << c.codcof;
        // The first dialog shown is the confirmation, and it offers Yes and No.
        EXPECT_EQ(dialogs.shown().first().buttons, MsgButtons::YesNo);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from cof where codcof = %1").arg(c.codcof)), c.remaining);
    }
}

TEST_F(Cfop, CodeOfACfopInUseCannotChangeButItsDescriptionCan)
{
    ASSERT_TRUE(DM()->QuCOF->Locate(QStringLiteral("CODCOF"), 2));
    // Typing alone starts no edit.
    form->DBEdit2->setFocus();
    // Keystrokes in DBEdit2 without F7 leave the query in dsBrowse, so typing alone does not open
    // an edit.
    QTest::keyClicks(form->DBEdit2, QStringLiteral("x"));
    EXPECT_EQ(DM()->QuCOF->State(), dsBrowse);

    // F7 opens the edit. Retyping the same code 5949 with a new description saves on F6 with no
    // message, because only the description changed.
    press(form->DBEdit1, Qt::Key_F7);
    typeInto(form->DBEdit1, QStringLiteral("5949"));
    typeInto(form->DBEdit2, QStringLiteral("Outras saidas"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select descof from cof where codcof = 2")), QStringLiteral("Outras saidas"));

    // Changing the code to 5929 while product 1 uses row 2 is refused. The stored code stays 5949
    // and the query is back in browse, so the edit was dropped rather than left open.
    press(form->DBEdit1, Qt::Key_F7);
    typeInto(form->DBEdit1, QStringLiteral("5929"));
    press(form->DBEdit1, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Não é possível alterar este CFOP pois existem produtos que ainda o utilizam.")});
    EXPECT_EQ(scalar(QStringLiteral("select cofcof from cof where codcof = 2")), QStringLiteral("5949"));
    EXPECT_EQ(DM()->QuCOF->State(), dsBrowse);

    // F5 while editing refuses instead of saving; an outgoing CFOP shows the entry CFOP.
    press(form->DBEdit1, Qt::Key_F7);
    // F5 during an open edit only asks the user to save first.
    press(form->DBEdit1, Qt::Key_F5);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("É necessário Gravar{F6} antes de prosseguir."));
    EXPECT_FALSE(form->DBEdit3->isHidden());
}

TEST_F(Cfop, ClosingGivesTheQueryBackAndTypingEditsAgain)
{
    // The second page holds the search box. Typing "9" keeps the three codes containing that digit
    // (5949, 5910, 6949) and drops 5102.
    form->PageControl1->setCurrentIndex(1);
    typeInto(form->Edit1, QStringLiteral("9"));
    EXPECT_EQ(DM()->QuCOF->RecordCount(), 3); // contains: 5949, 5910, 6949
    // processEvents lets the close finish. Afterwards the query text is the plain ordered select
    // again and DsCOF has AutoEdit back on, so the search filter does not outlive the form.
    form->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(DM()->QuCOF->SQL.Text().simplified(), QStringLiteral("select * from cof order by cofcof"));
    EXPECT_TRUE(DM()->DsCOF->AutoEdit());
}

class PlanoDeContas : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        exec(QStringLiteral("delete from plano"));
        // Twelve accounts exist so that both code 11, which is refused, and code 12, which is
        // deleted, can be located.
        for (int i = 1; i <= 12; ++i)
            exec(QStringLiteral("insert into plano (CODPLA, TIPPLA, DESPLA) values (%1, 'Pagamento', 'Conta %1')").arg(i));
        DM()->RestoreDesignSQL(QStringLiteral("QuPlano"));
        DM()->QuPlano->Open();
        form = new TFrmPlano(nullptr);
        activate(form);
    }
    TFrmPlano* form = nullptr;
};

TEST_F(PlanoDeContas, ReservedAccountsAreKeptAfterTheConfirmation)
{
    // Compared exactly, including the run of spaces inside the text.
    const QString confirm = QStringLiteral("A exclusão afetará seus relacionados(Menu Financeiro)     Confirma Exclusão ?");
    ASSERT_TRUE(DM()->QuPlano->Locate(QStringLiteral("CODPLA"), 11));
    // OK answers the confirmation. For account 11 the refusal follows and the row stays.
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit3, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(), (QStringList{confirm, QStringLiteral("Este plano de conta não podem ser excluído.")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plano where codpla = 11")), QStringLiteral("1"));

    // Cleared so that only the messages for account 12 are compared.
    dialogs.clear();
    ASSERT_TRUE(DM()->QuPlano->Locate(QStringLiteral("CODPLA"), 12));
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit3, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(), QStringList{confirm});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from plano where codpla = 12")), QStringLiteral("0"));
}

TEST_F(PlanoDeContas, NewAccountStartsAsReceivableAndNeedsAValidType)
{
    // F5 starts a new record whose TIPPLA already reads Recebimento.
    press(form->DBEdit3, Qt::Key_F5);
    EXPECT_EQ(DM()->QuPlano->FieldByName(QStringLiteral("TIPPLA"))->AsString(), QStringLiteral("Recebimento"));
    // The checks run in order. An empty description is refused first. With "Aluguel" but type
    // "Outro", the type message comes next. Only "Pagamento" lets the record save.
    press(form->DBEdit3, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe a Descrição da Conta!")});
    typeInto(form->DBEdit3, QStringLiteral("Aluguel"));
    // Typing into the combo's line edit allows a value outside its list to be tried.
    typeInto(form->DBComboBox1->lineEdit(), QStringLiteral("Outro"));
    press(form->DBEdit3, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Informe o Tipo de Conta! (Recebimento ou Pagamento)"));
    typeInto(form->DBComboBox1->lineEdit(), QStringLiteral("Pagamento"));
    press(form->DBEdit3, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select tippla from plano where despla = 'Aluguel'")), QStringLiteral("Pagamento"));
}

class Ncm : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        exec(QStringLiteral("delete from produto"));
        exec(QStringLiteral("delete from ncm"));
        exec(QStringLiteral("delete from ncmibpt"));
        // Codes 1 and 2 share 84713012, so an import must update both. Row 3 starts with a null
        // rate and its code is absent from the file. Row 4's code is in the file.
        exec(QStringLiteral("insert into ncm (CODNCM, CODIGO, DESCRICAO, ALINACIONAL) values "
                            "(1, '84713012', 'Computadores', 1), (2, '84713012', 'Computadores portateis', 1), "
                            "(3, '22021000', 'Refrigerantes', null), (4, '61091000', 'Camisetas', 3)"));
        DM()->RestoreDesignSQL(QStringLiteral("QuNCM"));
        DM()->QuNCM->Open();
        form = new TFrmNCM(nullptr);
        activate(form);
    }
    // Returns a path inside the ZEDMAR_TEST_WORK directory and creates that directory first, so
    // the file can be written there.
    QString work(const QString& name) const
    {
        const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK");
        QDir().mkpath(dir);
        return dir + QLatin1Char('/') + name;
    }
    TFrmNCM* form = nullptr;
};

TEST_F(Ncm, IbptLinesAreCutByPosition)
{
    // Fields are cut by position: the code from the first columns, then two four-character rates.
    // Each rate is read as two integer digits and two decimals: "0420" gives 4.2 and "1175" gives
    // 11.75. In the short line, "13" gives 13 and the missing second rate gives 0.
    const TFrmNCM::LinhaIBPT l = TFrmNCM::LerLinhaIBPT(QStringLiteral("84713012  0  04201175"));
    EXPECT_EQ(l.codigo, QStringLiteral("84713012"));
    EXPECT_DOUBLE_EQ(l.nacional, 4.2);
    EXPECT_DOUBLE_EQ(l.internacional, 11.75);
    const TFrmNCM::LinhaIBPT curta = TFrmNCM::LerLinhaIBPT(QStringLiteral("0101      0  13"));
    EXPECT_EQ(curta.codigo, QStringLiteral("0101"));
    EXPECT_DOUBLE_EQ(curta.nacional, 13);
    EXPECT_DOUBLE_EQ(curta.internacional, 0);
}

TEST_F(Ncm, IbptImportStoresEveryLineTheLastIncludedAndUpdatesEveryRowOfTheCode)
{
    // Lines end with CR LF, and the code 01012100 has no ncm row, yet it is still expected in
    // ncmibpt.
    const QString file = work(QStringLiteral("IBPTaxTexto.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The last line has no line break after it: it is read all the same.
    f.write("01012100  0  13452200\r\n84713012  0  04201175\r\n61091000  0  16322450");
    f.close();
    // The queued file name is what the file dialog returns when cxButton1 starts the import.
    dialogs.chooseFile(file);
    form->cxButton1->click();

    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Esta atualização pode levar alguns minutos."),
                                               QStringLiteral("Atualização completa.")}));
    // Three lines give three ncmibpt rows. "16322450" gives 16.32/24.5.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ncmibpt")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(alinacional, '/', aliinternacional) from ncmibpt where codigoncm = '61091000'")),
              QStringLiteral("16.32/24.5"));
    // Every ncm row carrying the code gets the rates, here both rows of 84713012.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(alinacional, '/', aliinternacional) order by codncm) from ncm "
                                    "where codigo = '84713012'")),
              QStringLiteral("4.2/11.75,4.2/11.75"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(alinacional, '/', aliinternacional) from ncm where codncm = 4")),
              QStringLiteral("16.32/24.5"));
    // Row 3, whose code is not in the file, is expected to read 0/0 rather than its starting null.
    EXPECT_EQ(scalar(QStringLiteral("select concat(alinacional, '/', aliinternacional) from ncm where codncm = 3")),
              QStringLiteral("0/0"));
    // After the import the button shows "Atualizar" again.
    EXPECT_EQ(form->cxButton1->text(), QStringLiteral("Atualizar"));
}

TEST_F(Ncm, DefaultIcmsPresetAndItsCopyIntoEveryNcm)
{
    // The table is emptied and the query reopened so that showing the tab finds no row and inserts
    // the preset (MA 22, PR 19.5, MG 18, TO 20, ES 17).
    exec(QStringLiteral("delete from icmspadrao"));
    DM()->QuICMSPadrao->Close();
    DM()->QuICMSPadrao->Open();
    form->cxButton7->click(); // shows the tab: an empty table gets the preset
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', MA, PR, MG, TOO, ES) from icmspadrao")),
              QStringLiteral("22.00/19.50/18.00/20.00/17.00"));

    // Yes answers the confirmation of the copy. All four ncm rows then carry the preset rates,
    // while icmsex stays null.
    dialogs.answer(MsgResult::Yes);
    form->cxButton9->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Operação efetuada com sucesso."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ncm where icmsma = 22 and icmspr = 19.5 and icmstoo = 20 "
                                    "and icmsex is null")),
              QStringLiteral("4"));
}

TEST_F(Ncm, CopyToACodeThatNoRowCarriesSaysNothingChanged)
{
    ASSERT_TRUE(DM()->QuNCM->Locate(QStringLiteral("CODNCM"), 4));
    // The values are set straight in the database, the query is refreshed to see them, and row 4
    // is located again so it is the current row for the copy.
    exec(QStringLiteral("update ncm set icmsrs = 17, rsst = 18, icmsex = 4 where codncm = 4"));
    DM()->QuNCM->Refresh();
    ASSERT_TRUE(DM()->QuNCM->Locate(QStringLiteral("CODNCM"), 4));

    // cxButton2 copies the current row's values to the code typed in Edit2. For a code no row
    // carries, the last message starts "Nenhum NCM encontrado" and no success is reported.
    typeInto(form->Edit2, QStringLiteral("99999999"));
    dialogs.answer(MsgResult::Yes);
    form->cxButton2->click();
    EXPECT_FALSE(dialogs.messages().contains(QStringLiteral("Operação efetuada com sucesso.")));
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("Nenhum NCM encontrado")));

    dialogs.clear();
    // With 84713012 both rows of that code receive icmsrs 17, rsst 18 and icmsex 4, so the count
    // is 2.
    typeInto(form->Edit2, QStringLiteral("84713012"));
    dialogs.answer(MsgResult::Yes);
    form->cxButton2->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Operação efetuada com sucesso."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ncm where codigo = '84713012' and icmsrs = 17 and rsst = 18 "
                                    "and icmsex = 4")),
              QStringLiteral("2"));
}

TEST_F(Ncm, SavedCodeCannotChangeAndUsedNcmCannotBeDeleted)
{
    // A saved code cannot be edited. The refusal is shown and the stored code stays 22021000.
    ASSERT_TRUE(DM()->QuNCM->Locate(QStringLiteral("CODNCM"), 3));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("22029000"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral(
                                      "Não é possível a alteração de um Cód. NCM já cadastrado;\nCadastre um NOVO ou EXCLUA o mesmo.")});
    EXPECT_EQ(scalar(QStringLiteral("select codigo from ncm where codncm = 3")), QStringLiteral("22021000"));

    // The product refers to the NCM by its code text in CODIGONCM, not by codncm, and that is
    // enough to block the delete of row 3.
    exec(QStringLiteral("insert into produto (CODPRO, DESPRO, CODIGONCM) values (1, 'Guaraná', '22021000')"));
    dialogs.clear();
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("Não é possível excluir este NCM pois existem produtos que ainda o utilizam."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ncm where codncm = 3")), QStringLiteral("1"));
}

TEST_F(Ncm, SubstitutionViewSwitchesHalvesAndStoresWhatIsTypedThere)
{
    // Names of the three groups visible within the form, in fixed order and joined by commas, so
    // one string compares the whole view.
    auto shown = [this] {
        QStringList v;
        for (QWidget* g : {static_cast<QWidget*>(form->GrpICMS), static_cast<QWidget*>(form->GrpST1),
                           static_cast<QWidget*>(form->GrpST2)})
            if (g->isVisibleTo(form))
                v << g->objectName();
        return v.join(QLatin1Char(','));
    };
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_EQ(shown(), QStringLiteral("GrpICMS"));
    struct Step {
        QAbstractButton* click;
        const char* visible;
    };
    // RadioButton1 shows the first substitution half, cxButton4 the second and cxButton3 the first
    // again. After RadioButton2, RadioButton1 shows GrpST1 again, not the half that was last
    // shown.
    for (const Step& s : {Step{form->RadioButton1, "GrpST1"}, Step{form->cxButton4, "GrpST2"},
                          Step{form->cxButton3, "GrpST1"}, Step{form->cxButton4, "GrpST2"},
                          Step{form->RadioButton2, "GrpICMS"}, Step{form->RadioButton1, "GrpST1"}}) {
        s.click->click();
        // Pending events are processed before visibility is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(), QString::fromLatin1(s.visible)) << s.click->objectName().toStdString();
    }

    // Each state's six columns are edits of the current row: AC in the first half, TO in the second.
    auto edit = [this](const char* name) { return form->findChild<TDBEdit*>(QString::fromLatin1(name)); };
    ASSERT_NE(edit("DBEditMVAAC"), nullptr);
    EXPECT_TRUE(form->GrpST1->isAncestorOf(edit("DBEditCFOPMS")));
    EXPECT_TRUE(form->GrpST2->isAncestorOf(edit("DBEditSTREDTO")));
    // The TO columns use the prefix TOO, so this edit is bound to TOOSTRED.
    EXPECT_EQ(edit("DBEditSTREDTO")->DataField(), QStringLiteral("TOOSTRED"));

    ASSERT_TRUE(DM()->QuNCM->Locate(QStringLiteral("CODNCM"), 4));
    // The second half is shown, then F7 opens the edit. "18,5" is typed with a comma and stored as
    // 18.5, and one F6 saves all four edits.
    form->cxButton4->click();
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(edit("DBEditSTSP"), QStringLiteral("18,5"));
    typeInto(edit("DBEditMVASP"), QStringLiteral("40"));
    typeInto(edit("DBEditCSOSNTO"), QStringLiteral("500"));
    typeInto(edit("DBEditCFOPTO"), QStringLiteral("6403"));
    press(edit("DBEditCFOPTO"), Qt::Key_F6);
    // On failure the unexpected messages are printed joined by "|".
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', spst, sp, toocsosn, toocfop) from ncm where codncm = 4")),
              QStringLiteral("18.5/40/500/6403"));
}

// Adds nothing to the base fixture; each test builds its own form.
class Difal : public RegisterTest {};

TEST_F(Difal, FirstOpeningFillsStartValuesAndThePresetReplacesThem)
{
    // With the table empty, opening the form inserts row 1 with MG 18, PR, RO and SP 12, and MA
    // and TO 7, without any message.
    exec(QStringLiteral("delete from difal"));
    DM()->QuDIFAL->Close();
    DM()->QuDIFAL->Open();
    auto* form = new TFrmDifal(nullptr);
    activate(form);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', coddif, mgd, prd, rod, spd, mad, tod) from difal")),
              QStringLiteral("1/18/12/12/12/7/7"));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A rate set to 0 survives the next opening.
    exec(QStringLiteral("update difal set mad = 0, acd = null"));
    // The form is only created again, not activated. Yet the null ACD is filled with 7 while the 0
    // in MAD is kept, so only nulls get start values.
    form->Close();
    QCoreApplication::processEvents();
    DM()->QuDIFAL->Close();
    DM()->QuDIFAL->Open();
    form = new TFrmDifal(nullptr);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', mad, acd) from difal")), QStringLiteral("0/7"));

    form->cxButton15->click(); // nothing pending: no message
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // cxButton1 applies the preset: MG 12, PR 7, RO 7, SP 12, MA 7. The open query shows the new
    // MGD as well as the table.
    form->cxButton1->click();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', mgd, prd, rod, spd, mad) from difal")),
              QStringLiteral("12/7/7/12/7"));
    EXPECT_DOUBLE_EQ(DM()->QuDIFAL->FieldByName(QStringLiteral("MGD"))->AsFloat(), 12.0);
}

} // namespace
