// Units of measure, and the catalogue that opens every register of the area by its menu item.

#include "RegistersFixture.h"
#include "registers/RegisterForms.h"
#include "registers/UBanco.h"
#include "registers/UCEST.h"
#include "registers/UModeloNFE.h"
#include "registers/USituacao.h"
#include "registers/UUnidade.h"

#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Each test starts from exactly two units, code 1 'UN' and code 2 'KG', both with MOBILEATUALIZA
// 'N', so a description and its flag can be checked together as one string.
class Unidades : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Clearing the table first keeps the codes and the duplicate check free of rows left by
        // the seed database or by earlier tests.
        exec(QStringLiteral("delete from unidade"));
        exec(QStringLiteral("insert into unidade (CODUNI, DESUNI, MOBILEATUALIZA) values (1, 'UN', 'N'), (2, 'KG', 'N')"));
        // The query's SQL is put back to its design text before it is opened, because another
        // window may have left it filtered; the form then binds to this open dataset.
        DM()->RestoreDesignSQL(QStringLiteral("QuUnidade"));
        DM()->QuUnidade->Open();
        form = new TFrmUnidade(nullptr);
        activate(form);
    }
    TFrmUnidade* form = nullptr;
};

// The checks concatenate description and flag: "UNDN" means Return saved 'UND' and kept 'N', while
// "KGSS" means F6 saved 'KGS' and turned the flag to 'S'.
TEST_F(Unidades, F6MarksTheUnitForThePhoneAppAndEnterSavesItAsItIs)
{
    ASSERT_TRUE(DM()->QuUnidade->Locate(QStringLiteral("CODUNI"), 1));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("UND"));
    press(form->DBEdit2, Qt::Key_Return);
    EXPECT_EQ(scalar(QStringLiteral("select concat(desuni, mobileatualiza) from unidade where coduni = 1")),
              QStringLiteral("UNDN"));

    ASSERT_TRUE(DM()->QuUnidade->Locate(QStringLiteral("CODUNI"), 2));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("KGS"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select concat(desuni, mobileatualiza) from unidade where coduni = 2")),
              QStringLiteral("KGSS"));

    // A repeated description is refused before it is saved and stays being typed.
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("KGS"));
    press(form->DBEdit2, Qt::Key_F6);
    // The refusal is the only dialog recorded, so no confirmation was shown before it.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Descrição já existente!")});
    EXPECT_EQ(DM()->QuUnidade->State(), dsInsert);
    // The single 'KGS' row is the one saved above, so the duplicate never reached the table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from unidade where desuni = 'KGS'")), QStringLiteral("1"));
}

// A record created with F5 and deleted with F8 before any save leaves the table as seeded; "UN,KG"
// in code order shows that neither saved unit was touched.
TEST_F(Unidades, DeletingANewUnsavedRecordDropsOnlyIt)
{
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("CX"));
    // The answer is queued before the key press that shows the confirmation, and OK lets the
    // delete go ahead.
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(desuni order by coduni) from unidade")), QStringLiteral("UN,KG"));
    EXPECT_EQ(DM()->QuUnidade->State(), dsBrowse);
}

// The catalogue is cleared and filled again so it holds only what registerRegisterForms adds; the
// clear at the end keeps these entries away from later tests.
TEST_F(Unidades, EveryRegisterOfTheAreaOpensFromItsMenuItem)
{
    FormCatalog::instance().clear();
    registerRegisterForms();
    for (const char* item : {"Cidades1", "Vencimentos1", "COF1", "Unidades1", "PlanodeContas1", "abelaNCM1",
                             "SituaesdaOrdemdeServio1", "SituaesdoOramento1", "OpesdeAgendamento1",
                             "ModelosdeNotaFiscal1", "IntermediadoresdeVendaouPagamento1", "Bancos1", "CEST1",
                             "DIFALDiferencialdeAlquotaInterestadualdeICMS1"}) {
        // Every one of the fourteen menu item names must yield a window.
        TForm* opened = FormCatalog::instance().open(QString::fromLatin1(item), nullptr);
        ASSERT_NE(opened, nullptr) << item;
        // TForm::exists confirms that the pointer still refers to a live form.
        EXPECT_TRUE(TForm::exists(opened)) << item;
        // Asked again, the same window comes to the front.
        EXPECT_EQ(FormCatalog::instance().open(QString::fromLatin1(item), nullptr), opened) << item;
        // Processing events lets the pending close run before the next item is opened.
        opened->Close();
        QCoreApplication::processEvents();
    }
    // With no dialog across all fourteen items, none of the windows raised a message while it
    // opened.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    FormCatalog::instance().clear();
}

class Intermediadores : public RegisterTest {};

// Moving focus from the CNPJ to the name runs the check. "...180" is refused and focus goes back
// to the CNPJ; "...181" passes, and Return saves it.
TEST_F(Intermediadores, CnpjIsCheckedOnLeavingUnlessItStartsWithABlank)
{
    exec(QStringLiteral("delete from intermediador"));
    DM()->RestoreDesignSQL(QStringLiteral("QuIntermediador"));
    DM()->QuIntermediador->Open();
    auto* form = new TFrmIntermediador(nullptr);
    activate(form);
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Mercado"));
    typeInto(form->DBEdit3, QStringLiteral("11222333000180"));
    // The check runs when the field loses focus; processEvents delivers that focus change.
    form->DBEdit2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("CNPJ Inválido")});
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit3);
    dialogs.clear();
    typeInto(form->DBEdit3, QStringLiteral("11222333000181"));
    press(form->DBEdit3, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select cnpjinterm from intermediador where nome = 'Mercado'")),
              QStringLiteral("11222333000181"));
}

// TearDown gives user 1 the banco2 right back and refreshes QuUsuario, so a failure after the test
// removes the right does not carry over to later tests.
class Bancos : public RegisterTest {
protected:
    void TearDown() override
    {
        exec(QStringLiteral("update usuario set banco2 = 'S' where codusu = 1"));
        DM()->QuUsuario->Refresh();
        RegisterTest::TearDown();
    }
};

TEST_F(Bancos, PermissionCashDrawerAndBalanceInCents)
{
    // Bank 1, the cash drawer, is kept because the test later tries to delete it.
    exec(QStringLiteral("delete from banco where codban > 1"));
    DM()->RestoreDesignSQL(QStringLiteral("QuBanco"));
    DM()->QuBanco->Open();
    auto* form = new TFrmBanco(nullptr);
    activate(form);
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Banco do Povo"));
    typeInto(form->DBEdit3, QStringLiteral("BP"));
    // "10,456" uses a decimal comma; the stored "10.46" shows rounding to cents, and "/1" shows
    // that datban was filled on save.
    typeInto(form->fcCalcEdit1, QStringLiteral("10,456"));
    press(form->fcCalcEdit1, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select concat(salban, '/', datban is not null) from banco where sigban = 'BP'")),
              QStringLiteral("10.46/1"));

    ASSERT_TRUE(DM()->QuBanco->Locate(QStringLiteral("CODBAN"), 1));
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    // The refusal comes after the confirmation, so the cash drawer rule is checked only once the
    // user has agreed to delete.
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Confirma Exclusão?"), QStringLiteral("O Caixa(CX) não pode ser excluido!")}));

    // The right is removed in the table and QuUsuario is refreshed, so the form reads the new
    // value.
    exec(QStringLiteral("update usuario set banco2 = 'N' where codusu = 1"));
    DM()->QuUsuario->Refresh();
    dialogs.clear();
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Sem permissao"));
    typeInto(form->DBEdit3, QStringLiteral("SP"));
    // Without banco2 the save is refused, the insert falls back to browse, and no 'SP' row is
    // stored.
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    EXPECT_EQ(DM()->QuBanco->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from banco where sigban = 'SP'")), QStringLiteral("0"));
}

class Cest : public RegisterTest {};

// The button writes the CEST of the current record, here the only one (0300700), into every
// product with the NCM chosen in the combo.
TEST_F(Cest, ProductUpdateWritesTheCestOrSaysNothingChanged)
{
    exec(QStringLiteral("delete from produto"));
    exec(QStringLiteral("delete from cest"));
    exec(QStringLiteral("delete from ncm"));
    exec(QStringLiteral("insert into ncm (CODIGO, DESCRICAO) values ('22021000', 'Refrigerantes'), ('61091000', 'Camisetas')"));
    exec(QStringLiteral("insert into cest (CODCES, CEST, DESCRICAO) values (1, '0300700', 'Refrigerantes')"));
    exec(QStringLiteral("insert into produto (CODPRO, DESPRO, CODIGONCM) values (1, 'Guarana', '22021000'), "
                        "(2, 'Cola', '22021000'), (3, 'Camiseta', '61091000')"));
    DM()->RestoreDesignSQL(QStringLiteral("QuCEST"));
    DM()->QuCEST->Open();
    auto* form = new TFrmCEST(nullptr);
    activate(form);
    form->RxDBLookupCombo1->setCurrentText(QStringLiteral("22021000"));
    dialogs.answer(MsgResult::Yes);
    form->cxButton2->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Operação efetuada com sucesso."));
    // coalesce shows an untouched null as '-': products 1 and 2 (NCM 22021000) get 0300700, and
    // product 3 (61091000) is left empty.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(coalesce(cest, '-') order by codpro) from produto")),
              QStringLiteral("0300700,0300700,-"));

    dialogs.clear();
    // An NCM that no product uses ends in a message; only its opening words are checked.
    form->RxDBLookupCombo1->setCurrentText(QStringLiteral("99999999"));
    dialogs.answer(MsgResult::Yes);
    form->cxButton2->click();
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("Nenhum produto com o NCM 99999999")));
}

class Situacoes : public RegisterTest {};

// Deleting the only situation with F8 makes the next code start again at 1. Deleting from the grid
// does not do this, so the next code continues.
TEST_F(Situacoes, DeletingTheLastServiceOrderSituationRestartsTheCodesButNotFromTheGrid)
{
    exec(QStringLiteral("delete from ossituacao"));
    // Code 7 is the only row, so deleting it leaves the table empty.
    exec(QStringLiteral("insert into ossituacao (CODSIT, DESSIT) values (7, 'Aberta')"));
    DM()->RestoreDesignSQL(QStringLiteral("QuOSSituacao"));
    DM()->QuOSSituacao->Open();
    auto* form = new TFrmOSSituacao(nullptr);
    activate(form);
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("A exclusão afetará seus relacionados(Produtos)     Confirma Exclusão ?"));
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Em andamento"));
    press(form->DBEdit2, Qt::Key_F6);
    // The new record gets code 1 instead of continuing after 7, which shows that the F8 delete
    // restarted the codes.
    EXPECT_EQ(scalar(QStringLiteral("select codsit from ossituacao")), QStringLiteral("1"));

    // The grid's Delete key asks the short question and leaves the counter alone.
    form->PageControl1->setCurrentIndex(1);
    form->RxDBGrid2->setFocus();
    dialogs.clear();
    dialogs.answer(MsgResult::OK);
    press(form->RxDBGrid2, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma Exclusão ?"));
    // The insert passes no code; getting 2 right after the grid removed code 1 shows that the
    // counter was not restarted.
    exec(QStringLiteral("insert into ossituacao (DESSIT) values ('Nova')"));
    EXPECT_EQ(scalar(QStringLiteral("select codsit from ossituacao")), QStringLiteral("2"));

    // An empty description is refused.
    form->PageControl1->setCurrentIndex(0);
    dialogs.clear();
    press(form->DBEdit2, Qt::Key_F5);
    // F6 straight after F5, with nothing typed, tries to save an empty description.
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário informar a descrição!")});
}

} // namespace
