// The receivables windows driven as a user does: interest on a click, the receipt with its rest
// and its reversal, the register requirement, the entry's split, searches and deletions.

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "finance/ConsultaParcelas.h"
#include "finance/FinanceFixture.h"
#include "finance/receivables/EntradaReceber.h"
#include "finance/receivables/Receber.h"
#include "finance/receivables/Recebido.h"
#include "finance/receivables/Recebimento.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "reports/PrintedTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace zedmar;

namespace {

// Fixture for the receipts window. Tests reach both lists and the entry tab through it and work on
// dm->QuReceber.
struct Recebimentos : test::FinanceFixture {
    TFrmRecebimento* abre()
    {
        principal->MenuItem(QStringLiteral("RecebimentosdeContas1"))->Click();
        auto* form = dynamic_cast<TFrmRecebimento*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRecebimento")));
        EXPECT_NE(form, nullptr);
        activate();
        return form;
    }
    /// Makes the row of `codigo` current in the list on screen.
    void vaiPara(qint64 codigo)
    {
        // A failed Locate ends only this void helper through ASSERT_TRUE; the failure is recorded,
        // but the test goes on.
        ASSERT_TRUE(dm->QuReceber->Locate(QStringLiteral("CODREC"), codigo, {}));
    }
    // A real click 6 px from the left at half the height, so the box reacts as it would for a user
    // instead of a setChecked call.
    void clica(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // Sends a single key press to the widget, casting the int to Qt::Key.
    void tecla(QWidget* w, int key) { QTest::keyClick(w, Qt::Key(key)); }
};

TEST_F(Recebimentos, AClickChargesInterestOnceADay)
{
    const qint64 cod = receivable("J1", 100, nullptr, nullptr);
    // JUROS 2 and JUROSDIA 30, with the due date 30 days before the test clock's 2026-06-30.
    exec(QStringLiteral("update receber set juros = 2, jurosdia = 30, venrec = '2026-05-31' where codrec = %1").arg(cod));
    const qint64 semJuros = receivable("J2", 100, nullptr, nullptr);
    exec(QStringLiteral("update receber set juros = 0.4, jurosdia = 30, venrec = '2026-05-31' where codrec = %1").arg(semJuros));
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    form->MostraAbertas();
    vaiPara(cod);
    form->CalculaJuros();
    // The interest of 2 is added to 100, giving VLRMEN 102, and JUROSDATA records the day it was
    // charged.
    EXPECT_EQ(rows(QStringLiteral("select JUROSVALOR, VLRMEN, JUROSDATA from receber where codrec = %1").arg(cod)),
              QStringList({"2|102|2026-06-30"}));
    // VLRMEN is changed behind the form. Because JUROSDATA already holds today, the second call
    // must leave 102.5, which scalar shows with a comma.
    exec(QStringLiteral("update receber set vlrmen = 102.5 where codrec = %1").arg(cod));
    form->CalculaJuros();
    EXPECT_EQ(scalar(QStringLiteral("select VLRMEN from receber where codrec = %1").arg(cod)), "102,5")
        << "a second click the same day changes nothing";
    vaiPara(semJuros);
    form->CalculaJuros();
    // With JUROS 0.4 the call writes no JUROSVALOR, so it reads back empty.
    EXPECT_EQ(scalar(QStringLiteral("select JUROSVALOR from receber where codrec = %1").arg(semJuros)), "");
}

TEST_F(Recebimentos, APartialReceiptAndItsReversalFromTheReceivedList)
{
    ScriptedDialogs dialogs;
    // This receivable is tied to document 77 through CODOS, and the rest row must inherit it.
    const qint64 cod = receivable("15/1", 100, "CODOS", "77");
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    form->MostraAbertas();
    vaiPara(cod);
    dm->QuReceber->Edit();
    // Lowering VLRMEN to 60 on a 100 receivable makes the tick a partial receipt.
    dm->QuReceber->FieldByName(QStringLiteral("VLRMEN"))->setValue(60.0);
    // The rest dialog proposes what is missing, due in 30 days; closing it still writes the
    // rest of a document's row.
    QString proposto;
    // The hook runs when the rest dialog shows: it records the proposed value and due date, takes
    // a screenshot and closes without saving.
    TFrmRecebido::AoMostrar = [&](TFrmRecebido& d) {
        proposto = d.EditValor->text() + u'|' + d.DateVencimento->date().toString(Qt::ISODate);
        test::FinanceFixture::picture(&d, QStringLiteral("valor-restante"));
        d.BtnFechar->click();
    };
    clica(form->ListaAbertas().chkBaixa);
    // Clearing the static hook keeps it out of later ticks and later tests.
    TFrmRecebido::AoMostrar = nullptr;
    // The rest is 100 - 60 = 40,00, due 30 days after 2026-06-30.
    EXPECT_EQ(proposto, "40,00|2026-07-30");
    EXPECT_EQ(rows("select NUMREC, CONREC, VLRREC, VLRMEN, CODOS, RECMEN from receber order by codrec"),
              QStringList({"15/1|S|100|60|77|2026-06-30", "15/1 /2|N|40|40|77|-"}));
    // Only the 60 received reaches the balance: 1000 + 60.
    EXPECT_EQ(balance(1), "1060");
    EXPECT_TRUE(form->ListaAbertas().chkBaixa->isChecked()) << "the row stays listed, settled, until the list is left";
    EXPECT_TRUE(scalar("select LOGUSU from receber where numrec = '15/1'").startsWith(QStringLiteral("QAXO - 30/06/26")));

    // F12 shows the received list; the queued Yes answers the reversal question.
    press(form, Qt::Key_F12);
    vaiPara(cod);
    dialogs.answer(MsgResult::Yes);
    clica(form->ListaBaixadas().chkBaixa);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Tem certeza que gostaria de estornar esta conta ?"));
    // The reversal removes the rest row, reopens the original with VLRMEN back at 100, and logs
    // the user, the time and the receipt day; the balance drops by the 60.
    EXPECT_EQ(rows("select NUMREC, CONREC, VLRMEN, ESTORNO from receber"),
              QStringList({"15/1|N|100|(QAXO | Data do Estorno: 30/06/26 10:00  | Recebido em: 30/06/26  )  \r\n"}));
    EXPECT_EQ(balance(1), "1000");
    test::FinanceFixture::picture(form, QStringLiteral("recebimento-recebidas"));
}

TEST_F(Recebimentos, AReversalWhoseRestWasReceivedIsRefusedAndChangesNothing)
{
    ScriptedDialogs dialogs;
    const qint64 cod = receivable("9", 100, nullptr, nullptr);
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    form->MostraAbertas();
    vaiPara(cod);
    dm->QuReceber->Edit();
    dm->QuReceber->FieldByName(QStringLiteral("VLRMEN"))->setValue(60.0);
    // This time the rest dialog saves. The " /2" row is then received in full, so the balance is
    // 1000 + 60 + 40 = 1100.
    TFrmRecebido::AoMostrar = [](TFrmRecebido& d) { d.BtnGravar->click(); };
    clica(form->ListaAbertas().chkBaixa);
    TFrmRecebido::AoMostrar = nullptr;
    // The list is refreshed so the new rest row can be located.
    form->Atualiza(form->ListaAbertas());
    vaiPara(scalar("select codrec from receber where numrec = '9 /2'").toLongLong());
    dialogs.answer(MsgResult::Yes);
    clica(form->ListaAbertas().chkBaixa);
    ASSERT_EQ(balance(1), "1100");

    press(form, Qt::Key_F12);
    vaiPara(cod);
    dialogs.answer(MsgResult::Yes);
    clica(form->ListaBaixadas().chkBaixa);
    // The refusal names the rest row; both rows stay settled and the balance is unchanged.
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("9 /2"))) << dialogs.last().text.toStdString();
    EXPECT_EQ(rows("select NUMREC, CONREC, VLRMEN from receber order by codrec"), QStringList({"9|S|60", "9 /2|S|40"}));
    EXPECT_EQ(balance(1), "1100");
}

TEST_F(Recebimentos, WithRegisterControlAndNoOpenRegisterTickingChangesNothing)
{
    ScriptedDialogs dialogs;
    // Register control is switched on in config, while no caixa row is open.
    exec("update config set caixa = 'S'");
    const qint64 cod = receivable("1", 100, nullptr, nullptr);
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    form->MostraAbertas();
    vaiPara(cod);
    // No declines the offer to open the register, so the tick has to undo itself.
    dialogs.answer(MsgResult::No);
    clica(form->ListaAbertas().chkBaixa);
    ASSERT_GE(dialogs.shown().size(), 2);
    // Two dialogs appear in order: first the requirement, then the offer to open the register.
    EXPECT_EQ(dialogs.shown()[dialogs.shown().size() - 2].text, QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Gostaria de Abrir o Caixa agora ?"));
    EXPECT_EQ(rows("select CONREC, VLRMEN from receber"), QStringList({"N|100"}));
    EXPECT_EQ(balance(1), "1000");
    EXPECT_FALSE(form->ListaAbertas().chkBaixa->isChecked());
}

TEST_F(Recebimentos, AFullReceiptUnderTheOpenRegisterIsStampedWithIt)
{
    ScriptedDialogs dialogs;
    exec("update config set caixa = 'S'");
    // Register 7 is open today on account 1.
    exec("insert into caixa (CODCAI, CODBAN, CONFIRMACAI, DABRECAI, VABRECAI) values (7, 1, 'A', '2026-06-30', 0)");
    const qint64 cod = receivable("1", 100, nullptr, nullptr);
    const qint64 banco = receivable("2", 80, nullptr, nullptr);
    exec(QStringLiteral("update receber set codban = 2 where codrec = %1").arg(banco));
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    form->MostraAbertas();
    // Both ticks are confirmed with Yes. The account 1 row takes CODCAI 7, while the account 2 row
    // stays at 0.
    for (qint64 c : {cod, banco}) {
        vaiPara(c);
        dialogs.answer(MsgResult::Yes);
        clica(form->ListaAbertas().chkBaixa);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma o Baixa/Recebimento desta conta ?"));
    }
    EXPECT_EQ(rows("select NUMREC, CONREC, CODCAI, RECMEN from receber order by codrec"),
              QStringList({"1|S|7|2026-06-30", "2|S|0|2026-06-30"}));
    // Each account rises by its own amount; 580 for account 2 means it started at 500.
    EXPECT_EQ(balance(1), "1100");
    EXPECT_EQ(balance(2), "580");

    // Unticking in the same visit undoes it without a log entry.
    vaiPara(cod);
    // No dialog is answered here, and the 100 leaves account 1 again.
    clica(form->ListaAbertas().chkBaixa);
    EXPECT_EQ(rows(QStringLiteral("select CONREC, ifnull(ESTORNO, '') from receber where codrec = %1").arg(cod)),
              QStringList({"N|"}));
    EXPECT_EQ(balance(1), "1000");
    test::FinanceFixture::picture(form, QStringLiteral("recebimento-abertas"));
}

TEST_F(Recebimentos, TheEntrySplitsIntoMonthlyInstalmentsWithTheRemainderOnTheLast)
{
    ScriptedDialogs dialogs;
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    press(form, Qt::Key_F9);
    EntradaReceber* e = form->Entrada;
    press(form, Qt::Key_F5);
    ASSERT_EQ(dm->QuReceber->State(), dsInsert);
    // The number proposed by F5 becomes the stem of each instalment's NUMREC.
    const QString numero = dm->QuReceber->FieldByName(QStringLiteral("NUMREC"))->AsString();
    dm->QuReceber->FieldByName(QStringLiteral("CODCLI"))->setValue(2);
    e->DBEditVLRREC->setFocus();
    e->DBEditVLRREC->selectAll();
    // Amounts and dates are typed as a user would: a comma decimal and ddMMyyyy digits, here 15
    // January 2026.
    QTest::keyClicks(e->DBEditVLRREC, QStringLiteral("100,00"));
    e->DBEditVENREC->setFocus();
    e->DBEditVENREC->selectAll();
    QTest::keyClicks(e->DBEditVENREC, QStringLiteral("15012026"));
    e->SpinParcelas->setValue(3);
    test::FinanceFixture::picture(form, QStringLiteral("recebimento-cadastro"));
    dialogs.answer(MsgResult::Yes);
    press(form, Qt::Key_F6);
    // Yes to " Gerar Parcelas ? " splits 100 into 33.33, 33.33 and 33.34, each due a month after
    // the one before, on the 15th.
    EXPECT_EQ(dialogs.last().text, QStringLiteral(" Gerar Parcelas ? "));
    EXPECT_EQ(rows("select NUMREC, VLRREC, VLRMEN, VENREC, CODBAN, CONREC, CODCLI, CODPLA from receber order by codrec"),
              QStringList({numero + "/1|33.33|33.33|2026-01-15|1|N|2|5", numero + "/2|33.33|33.33|2026-02-15|1|N|2|5",
                           numero + "/3|33.34|33.34|2026-03-15|1|N|2|5"}));
    // After the save, the instalment count goes back to 1.
    EXPECT_EQ(e->SpinParcelas->value(), 1);
}

TEST_F(Recebimentos, DocumentRowsAndSettledRowsAreGuardedOnTheEntryTab)
{
    ScriptedDialogs dialogs;
    const qint64 os = receivable("30/1", 50, "CODOS", "30");
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    press(form, Qt::Key_F9);
    vaiPara(os);
    press(form, Qt::Key_F7);
    // F7 edits the document's row; changing VLRREC to 70 and saving with F6 is refused, and 50
    // stays stored.
    dm->QuReceber->FieldByName(QStringLiteral("VLRREC"))->setValue(70.0);
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação não permitida.\r\nExiste uma O.S (Código: 30) vinculada a esta conta."));
    EXPECT_EQ(scalar("select VLRREC from receber"), "50");
    // F8 on the same row is refused with the same message, and the row remains.
    press(form, Qt::Key_F8);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação não permitida.\r\nExiste uma O.S (Código: 30) vinculada a esta conta."));
    EXPECT_EQ(scalar("select count(*) from receber"), "1");
}

TEST_F(Recebimentos, SearchesBindTheTypedTextAndMatchEveryWord)
{
    receivable("A1", 10, nullptr, nullptr);
    // B1 is inserted directly for client 2, due on 2026-02-01, later than A1.
    exec("insert into receber (NUMREC, CONREC, CODCLI, CODPLA, VENREC, VLRREC, VLRMEN) values ('B1', 'N', 2, 5, '2026-02-01', 20, 20)");
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    form->MostraAbertas();
    auto& lista = form->ListaAbertas();
    lista.aproximada->setChecked(true);
    // With approximate search on, every typed word must match; only B1 does here.
    lista.busca->setText(QStringLiteral("pecas auto"));
    EXPECT_EQ(dm->QuReceber->RecordCount(), 1);
    EXPECT_EQ(dm->QuReceber->FieldByName(QStringLiteral("NUMREC"))->AsString(), "B1");
    // Text made of double quotes and or 1=1 finds no row, so it is taken as literal text.
    lista.busca->setText(QStringLiteral("\" or 1=1 or \""));
    EXPECT_EQ(dm->QuReceber->RecordCount(), 0) << "quotes are plain characters";
    lista.aproximada->setChecked(false);
    // With approximate search off, % is compared as a plain character.
    lista.busca->setText(QStringLiteral("%"));
    EXPECT_EQ(dm->QuReceber->RecordCount(), 0) << "a typed % matches only itself";

    // Clicking the due date's title twice sorts ascending, then descending.
    lista.busca->clear();
    for (const char* primeiro : {"A1", "B1"}) {
        // Column 5 is the due date. Each call flips the order, so A1 comes first on the first call
        // and B1 on the second.
        form->Ordena(lista, 5);
        EXPECT_EQ(dm->QuReceber->FieldByName(QStringLiteral("NUMREC"))->AsString(), QLatin1String(primeiro));
    }
}

TEST_F(Recebimentos, ThePrintsCarryTheListedRowsWithTheirDate)
{
    ScriptedDialogs dialogs;
    receivable("P-1", 12.5, nullptr, nullptr);
    const qint64 recebida = receivable("P-2", 30, nullptr, nullptr);
    exec(QStringLiteral("update receber set conrec = 'S', recmen = '2026-06-02' where codrec = %1").arg(recebida));
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    QList<print::RenderedDocument> docs;
    // PreviewRelatorio is replaced so each rendered report is collected instead of being shown.
    form->PreviewRelatorio = [&](print::RenderedDocument& d, QWidget*) { docs << d; };
    form->MostraAbertas();
    form->ListaAbertas().imprimir->click();
    form->MostraBaixadas();
    form->ListaBaixadas().imprimir->click();
    ASSERT_EQ(docs.size(), 2);
    // The open list prints the title Contas a Receber and only P-1, with no txtBaixa value since
    // P-1 is not settled.
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("lblTitulo")), QStringList({"Contas a Receber"}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtDocumento")), QStringList({"P-1"}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtVencimento")), QStringList({"10/01/26"}));
    EXPECT_TRUE(test::printed(docs[0], QStringLiteral("txtBaixa")).isEmpty());
    // The received list prints P-2's receipt day, 2026-06-02, as 02/06/26, together with the
    // client's name.
    EXPECT_EQ(test::printed(docs[1], QStringLiteral("lblTitulo")), QStringList({"Contas Recebidas"}));
    EXPECT_EQ(test::printed(docs[1], QStringLiteral("txtBaixa")), QStringList({"02/06/26"}));
    EXPECT_EQ(test::printed(docs[1], QStringLiteral("txtCliente")), QStringList({"ANA MARIA"}));

    form->MostraAbertas();
    dialogs.answer(MsgResult::Yes);
    // Yes to generating booklets for every listed row produces a third document with P-1 and its
    // 12.5 printed as R$ 12,50.
    form->BtnCarnes->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Deseja gerar o Carnê de todas as contas listadas abaixo ?"));
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(test::printed(docs[2], QStringLiteral("txtV1")), QStringList({"P-1"}));
    EXPECT_EQ(test::printed(docs[2], QStringLiteral("txtC4")), QStringList({"R$ 12,50"}));
}

TEST_F(Recebimentos, OnlyTheAdministratorDeletesFromTheReceivedList)
{
    ScriptedDialogs dialogs;
    const qint64 cod = receivable("D1", 10, nullptr, nullptr);
    exec(QStringLiteral("update receber set conrec = 'S', recmen = '2026-06-01' where codrec = %1").arg(cod));
    // User 2 is not the administrator, so the delete key on the received grid only shows the
    // refusal and the count stays 1.
    usuario(2);
    TFrmRecebimento* form = abre();
    ASSERT_TRUE(form);
    press(form, Qt::Key_F12);
    press(form->ListaBaixadas().grade, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Somente o usuário MASTER tem permissão para exclusão."));
    EXPECT_EQ(scalar("select count(*) from receber"), "1");
}

TEST_F(Recebimentos, ADocumentsRequestListsOnlyItsReceivablesUntilTheWindowLosesTheFocus)
{
    receivable("1", 10, nullptr, nullptr);
    receivable("77/1", 30, "CODOS", "77");
    // Asks the window to list only the receivables of O.S 77 before it opens.
    financas::DefineConsultaParcelas(financeiro::Origem::OS, 77);
    int catchUps = 0;
    // Counts calls of the pending-receivables hook while the window opens; it is cleared right
    // after so later tests don't see it.
    TFrmPrincipal::ContasReceberPendentes = [&] { ++catchUps; };
    TFrmRecebimento* form = abre();
    TFrmPrincipal::ContasReceberPendentes = nullptr;
    ASSERT_TRUE(form);
    EXPECT_GE(catchUps, 1) << "the missing receivables are written when the window is activated";
    form->MostraAbertas();
    // While the request stands, only 77/1 is listed.
    EXPECT_EQ(dm->QuReceber->RecordCount(), 1);
    // Losing the focus clears the request back to Nenhuma, and both rows are listed again.
    form->FormDeactivate();
    EXPECT_EQ(financas::PegaConsultaParcelas().origem, financeiro::Origem::Nenhuma);
    form->MostraAbertas();
    EXPECT_EQ(dm->QuReceber->RecordCount(), 2);
}

TEST_F(Recebimentos, TheEntryWindowOpensOnANewReceivable)
{
    ScriptedDialogs dialogs;
    principal->MenuItem(QStringLiteral("CadastrodeContas1"))->Click();
    auto* form = dynamic_cast<TFrmReceber*>(FormCatalog::instance().openForm(QStringLiteral("TFrmReceber")));
    ASSERT_TRUE(form);
    // The entry window opens already inserting, with CONREC still null.
    EXPECT_EQ(dm->QuReceber->State(), dsInsert);
    EXPECT_TRUE(dm->QuReceber->FieldByName(QStringLiteral("CONREC"))->IsNull());
    // F12 before saving is refused with a message asking for F6.
    press(form, Qt::Key_F12);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário Gravar{F6} os dados da conta a receber!"));
    test::FinanceFixture::picture(form, QStringLiteral("receber-cadastro"));
}

} // namespace
