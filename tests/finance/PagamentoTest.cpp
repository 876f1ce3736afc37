// The payables windows driven as a user does: payment and reversal with the balance, the
// incoming invoice's limit, deletions, the entry's amounts and split, and attachments.

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "finance/FinanceFixture.h"
#include "finance/payables/EntradaPagar.h"
#include "finance/payables/Pagamento.h"
#include "finance/payables/Pagar.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace zedmar;

namespace {

// Fixture for the payments window. Each test opens the window through the main menu and works on
// the payables query dm->QuPagar, which both lists share.
struct Pagamentos : test::FinanceFixture {
    // Clicks the menu item, then fetches the opened form from the catalog by class name. A failed
    // cast only fails softly here with EXPECT_NE, so each test follows with ASSERT_TRUE before it
    // touches the form.
    TFrmPagamento* abre()
    {
        principal->MenuItem(QStringLiteral("Pagamentosdecontas1"))->Click();
        auto* form = dynamic_cast<TFrmPagamento*>(FormCatalog::instance().openForm(QStringLiteral("TFrmPagamento")));
        EXPECT_NE(form, nullptr);
        activate();
        return form;
    }
    // Makes the row with this CODPAG current. ASSERT_TRUE inside a void helper returns only from
    // the helper, so a failed Locate is recorded but the calling test keeps running.
    void vaiPara(qint64 codigo) { ASSERT_TRUE(dm->QuPagar->Locate(QStringLiteral("CODPAG"), codigo, {})); }
    // Clicks 6 px from the left edge at half the height, so the box reacts to a real mouse click,
    // as it would for a user, instead of a setChecked call.
    void clica(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    void TearDown() override
    {
        // NotaAberta is a static hook, so clearing it keeps one test's invoice filter out of the
        // next test.
        TFrmPagamento::NotaAberta = nullptr;
        FinanceFixture::TearDown();
    }
};

TEST_F(Pagamentos, PayingAndReversingMoveTheBalanceAndLogOnlyTheReversal)
{
    ScriptedDialogs dialogs;
    // The text put in status panel 3 reappears word for word inside the ESTORNO log checked below.
    principal->setStatusPanel(3, QStringLiteral("  Usuário: ADMINISTRADOR  |  Empresa: ( 1 )"));
    const qint64 cod = payable("NF 10", 150);
    TFrmPagamento* form = abre();
    ASSERT_TRUE(form);
    vaiPara(cod);
    // Ticked and unticked in the open list: nothing to log.
    dialogs.answer(MsgResult::Yes);
    // Yes confirms the payment: 1000 - 150 leaves 850, and PAGAGO takes the test clock's day,
    // 2026-06-30.
    clica(form->ListaAbertas().chkBaixa);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma o Baixa/Pagamento desta conta ?"));
    EXPECT_EQ(balance(1), "850");
    EXPECT_EQ(rows("select CONPAG, PAGAGO from pagar"), QStringList({"S|2026-06-30"}));
    // No answer is queued: unticking in the same visit puts the 150 back and leaves ESTORNO null,
    // which ifnull shows as empty.
    clica(form->ListaAbertas().chkBaixa);
    EXPECT_EQ(balance(1), "1000");
    EXPECT_EQ(rows("select CONPAG, PAGAGO, ifnull(ESTORNO, '') from pagar"), QStringList({"N|2026-06-30|"}));

    dialogs.answer(MsgResult::Yes);
    clica(form->ListaAbertas().chkBaixa);
    ASSERT_EQ(balance(1), "850");
    // F12 switches to the settled list, where unticking is a reversal; the row has to be located
    // again after the switch.
    press(form, Qt::Key_F12);
    vaiPara(cod);
    dialogs.answer(MsgResult::Yes);
    clica(form->ListaBaixadas().chkBaixa);
    EXPECT_EQ(balance(1), "1000");
    // The reversal log holds the panel text, the reversal time and the day it was paid, and ends
    // with CR LF.
    EXPECT_EQ(rows("select CONPAG, ESTORNO from pagar"),
              QStringList({"N|(  Usuário: ADMINISTRADOR  |  Empresa: ( 1 ) | Data do Estorno: 30/06/26 10:00  | Pago em: "
                           "30/06/26  )  \r\n"}));
    // F10 brings back the open list for the screenshot.
    press(form, Qt::Key_F10);
    vaiPara(cod);
    test::FinanceFixture::picture(form, QStringLiteral("pagamento-abertas"));
}

TEST_F(Pagamentos, WithTheIncomingInvoiceOpenBothListsShowOnlyItsPayables)
{
    // Four rows cover every case: open with and without invoice 3, and paid with and without it.
    payable("A", 10);
    const qint64 nota = payable("4512/1", 20);
    exec(QStringLiteral("update pagar set codnfe = 3 where codpag = %1").arg(nota));
    const qint64 paga = payable("4512/2", 30);
    exec(QStringLiteral("update pagar set codnfe = 3, conpag = 'S', pagago = '2026-06-01' where codpag = %1").arg(paga));
    // This paid row has no CODNFE, so it must stay out of the settled list while the invoice
    // filter is on.
    exec("insert into pagar (NUMPAG, CONPAG, CODFOR, CODPLA, VLRPAG, VLRAGO, PAGAGO) values ('B', 'S', 7, 6, 5, 5, '2026-06-02')");
    // The hook reports invoice 3 as open; it is set before abre() so the very first query is
    // already filtered.
    TFrmPagamento::NotaAberta = [] { return QVariant(3); };
    TFrmPagamento* form = abre();
    ASSERT_TRUE(form);
    // Of the two open rows, only 4512/1 carries invoice 3.
    EXPECT_EQ(dm->QuPagar->RecordCount(), 1);
    EXPECT_EQ(dm->QuPagar->FieldByName(QStringLiteral("NUMPAG"))->AsString(), "4512/1");
    form->MostraBaixadas();
    // In the settled list, only 4512/2 carries invoice 3; the paid row B has none.
    EXPECT_EQ(dm->QuPagar->RecordCount(), 1);
    EXPECT_EQ(dm->QuPagar->FieldByName(QStringLiteral("NUMPAG"))->AsString(), "4512/2");
}

TEST_F(Pagamentos, DeletionRules)
{
    ScriptedDialogs dialogs;
    const qint64 paga = payable("P", 10);
    exec(QStringLiteral("update pagar set conpag = 'S', pagago = '2026-06-01' where codpag = %1").arg(paga));
    const qint64 nota = payable("4512/1", 20);
    exec(QStringLiteral("update pagar set codnfe = 3 where codpag = %1").arg(nota));
    const qint64 livre = payable("L", 30);
    // User 2 is not the master user, so deleting from the settled list is refused before anything
    // else.
    usuario(2);
    TFrmPagamento* form = abre();
    ASSERT_TRUE(form);
    press(form, Qt::Key_F12);
    press(form->ListaBaixadas().grade, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Somente o usuário MASTER tem permissão para exclusão."));

    form->MostraAbertas();
    vaiPara(nota);
    // OK acknowledges the refusal for the invoice-linked row; the message quotes its NUMPAG.
    dialogs.answer(MsgResult::OK);
    press(form->ListaAbertas().grade, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Operação não permitida.\r\nExiste uma Nota de Entrada (Código: 4512/1) vinculado a esta conta."));
    vaiPara(livre);
    // This OK lets the free row be deleted, which leaves P and 4512/1 in insertion order.
    dialogs.answer(MsgResult::OK);
    press(form->ListaAbertas().grade, Qt::Key_Delete);
    EXPECT_EQ(rows("select NUMPAG from pagar order by codpag"), QStringList({"P", "4512/1"}));
}

TEST_F(Pagamentos, TheEntryKeepsGrossAdditionAndAmountInStepAndSplitsWithTheRemainder)
{
    ScriptedDialogs dialogs;
    TFrmPagamento* form = abre();
    ASSERT_TRUE(form);
    // F9 shows the entry panel, whose widgets are reached through form->Entrada; F5 then starts an
    // insert.
    press(form, Qt::Key_F9);
    EntradaPagar* e = form->Entrada;
    press(form, Qt::Key_F5);
    ASSERT_EQ(dm->QuPagar->State(), dsInsert);
    EXPECT_EQ(dm->QuPagar->FieldByName(QStringLiteral("CONPAG"))->AsString(), "S") << "a new payable starts paid today";
    dm->QuPagar->FieldByName(QStringLiteral("CODFOR"))->setValue(7);
    e->DBEditVLRPAG->setFocus();
    e->DBEditVLRPAG->selectAll();
    // Typing 200 into VLRPAG must copy the same amount into VLRAGO.
    QTest::keyClicks(e->DBEditVLRPAG, QStringLiteral("200"));
    EXPECT_DOUBLE_EQ(dm->QuPagar->FieldByName(QStringLiteral("VLRAGO"))->AsFloat(), 200);
    e->SpinPercentual->setFocus();
    // A -10 percent on a gross 200 gives DESCVALORPAG -20 and VLRPAG 200 - 20 = 180.
    e->SpinPercentual->setValue(-10);
    EXPECT_DOUBLE_EQ(dm->QuPagar->FieldByName(QStringLiteral("DESCVALORPAG"))->AsFloat(), -20);
    EXPECT_DOUBLE_EQ(dm->QuPagar->FieldByName(QStringLiteral("VLRPAG"))->AsFloat(), 180);
    // A due date after today turns CONPAG back to N.
    dm->QuPagar->FieldByName(QStringLiteral("VENPAG"))->setValue(QDate(2027, 1, 31));
    EXPECT_EQ(dm->QuPagar->FieldByName(QStringLiteral("CONPAG"))->AsString(), "N") << "due later: open";
    e->SpinParcelas->setValue(3);
    test::FinanceFixture::picture(form, QStringLiteral("pagamento-cadastro"));
    dialogs.answer(MsgResult::Yes);
    // Yes accepts the split on saving: 180 / 3 = 60 per row. The first is due on 2027-01-31 and
    // each of the next two 31 days after the one before: 2027-03-03, then 2027-04-03.
    press(form, Qt::Key_F6);
    EXPECT_EQ(rows("select VLRPAG, VLRAGO, VENPAG, CONPAG, CODBAN from pagar order by codpag"),
              QStringList({"60|60|2027-01-31|N|1", "60|60|2027-03-03|N|1", "60|60|2027-04-03|N|1"}));
}

TEST_F(Pagamentos, AnInvoicePayableSplitKeepsItsInvoiceAndAccountAndTheLastTakesTheRemainder)
{
    ScriptedDialogs dialogs;
    const qint64 cod = payable("4512/1", 100);
    // The payable is tied to invoice 3 and account 2, and every split row must keep both.
    exec(QStringLiteral("update pagar set codnfe = 3, codban = 2 where codpag = %1").arg(cod));
    principal->MenuItem(QStringLiteral("CadastramentodeContas1"))->Click();
    auto* form = dynamic_cast<TFrmPagar*>(FormCatalog::instance().openForm(QStringLiteral("TFrmPagar")));
    ASSERT_TRUE(form);
    activate();
    // Escape is pressed before the existing row is located; F7 then edits it.
    press(form, Qt::Key_Escape);
    vaiPara(cod);
    press(form, Qt::Key_F7);
    form->EntradaPagamento->SpinParcelas->setValue(3);
    dialogs.answer(MsgResult::Yes);
    press(form, Qt::Key_F6);
    // 100 / 3 rounds to 33.33 twice, and the last row takes 100 - 66.66 = 33.34. Each NUMPAG gets
    // /1, /2 or /3 appended.
    EXPECT_EQ(rows("select NUMPAG, VLRPAG, CODNFE, CODBAN from pagar order by codpag"),
              QStringList({"4512/1/1|33.33|3|2", "4512/1/2|33.33|3|2", "4512/1/3|33.34|3|2"}));
    test::FinanceFixture::picture(form, QStringLiteral("pagar-cadastro"));
}

TEST_F(Pagamentos, AttachmentsKeepACopyPerPayableAndOpenOnlyThatCopy)
{
    ScriptedDialogs dialogs;
    const QString origem = test::workDir() + QStringLiteral("/boleto.pdf");
    // Both passes write the same boleto.pdf with different content and attach it to a new payable,
    // so the two kept copies must not share a stored name.
    for (const char* conteudo : {"primeiro", "segundo"}) {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        const qint64 cod = payable(QString::fromLatin1(conteudo), 10);
        TFrmPagamento* form = abre();
        ASSERT_TRUE(form);
        press(form, Qt::Key_F9);
        form->Entrada->setFocus();
        vaiPara(cod);
        // The scripted dialogs answer the file chooser with the source path.
        dialogs.chooseFile(origem);
        form->Entrada->BtnAnexar->click();
        EXPECT_EQ(form->Entrada->BtnAnexar->text(), "Anexado");
        // Closing the form and draining the event queue lets the window finish closing before
        // abre() runs again in the next pass.
        form->Close();
        QCoreApplication::processEvents();
    }
    const QStringList copias = rows("select ANEXO1BK from pagar order by codpag");
    ASSERT_EQ(copias.size(), 2);
    EXPECT_NE(copias[0], copias[1]);
    // The stored copy path is resolved under the program home before it is read.
    QFile primeira(ProgramHome::resolve(copias[0]));
    ASSERT_TRUE(primeira.open(QIODevice::ReadOnly));
    EXPECT_EQ(primeira.readAll(), "primeiro") << "the second document of the same name left the first copy alone";

    // The kept copy opens, through the desktop; a stored path that leads out of the folder never does.
    TFrmPagamento* form = abre();
    ASSERT_TRUE(form);
    press(form, Qt::Key_F9);
    dm->QuPagar->First();
    // With a copy attached, the same button opens it; services->opened records each URL sent to
    // the desktop.
    form->Entrada->BtnAnexar->click();
    ASSERT_EQ(services->opened.size(), 1);
    EXPECT_EQ(services->opened.constLast().toLocalFile(), QFileInfo(primeira).absoluteFilePath());
    exec("update pagar set ANEXO1BK = 'c:\\\\Zedmar\\\\Anexos\\\\..\\\\registry.ini'");
    // After Requery the row holds the rewritten path, so the button must show the not-found
    // message and add nothing to services->opened.
    dm->QuPagar->Requery();
    form->Entrada->BtnAnexar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Arquivo não encontrado."));
    EXPECT_EQ(services->opened.size(), 1);

    // Yes confirms the removal; both ANEXO1 and ANEXO1BK of the first row become null.
    dialogs.answer(MsgResult::Yes);
    form->Entrada->BtnRemoverAnexo->click();
    EXPECT_EQ(rows("select ifnull(ANEXO1, '-'), ifnull(ANEXO1BK, '-') from pagar order by codpag").first(), "-|-");
    EXPECT_TRUE(primeira.exists()) << "removing keeps the files";
}

} // namespace
