// Transfers between accounts through their window: both balances moved on the server (a change
// made elsewhere in between survives), the reversal, the checks before saving and the print.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/Financeiro.h"
#include "finance/cash/Transferencia.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"
#include "reports/PrintedTexts.h"
#include "support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zedmar;

namespace {

// Each test opens the transfer window from its menu item. Accounts 1 (CAIXA) and 2 (BANCO DO POVO)
// start at 1000 and 500, as the last test's balances show.
struct Transferencias : test::FinanceFixture {
    TFrmTransferencia* abre()
    {
        principal->MenuItem(QStringLiteral("MovimentaodeBanco1"))->Click();
        auto* form = dynamic_cast<TFrmTransferencia*>(FormCatalog::instance().openForm(QStringLiteral("TFrmTransferencia")));
        EXPECT_NE(form, nullptr);
        activate();
        return form;
    }
    // Setting the index from code does not emit QComboBox::activated, which Qt sends only for user
    // choices. So it is emitted by hand, which runs the form's handler for a chosen account.
    static void escolhe(TDBLookupComboBox* combo, const QString& nome)
    {
        const int i = combo->findText(nome);
        ASSERT_GE(i, 0) << nome.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
};

TEST_F(Transferencias, MovesBothBalancesOnTheServerAndTheReversalGivesThemBack)
{
    ScriptedDialogs dialogs;
    auto* form = abre();
    ASSERT_TRUE(form);
    form->BtnNova->click();
    escolhe(form->CmbDebitada, QStringLiteral("CAIXA"));
    escolhe(form->CmbCreditada, QStringLiteral("BANCO DO POVO"));
    // Choosing the credited account fills in its agency and account number.
    EXPECT_EQ(form->EditAgencia2->text(), "0001");
    EXPECT_EQ(form->EditConta2->text(), "12345-6");
    form->EditValor->setFocus();
    QTest::keyClicks(form->EditValor, QStringLiteral("100,00"));
    // Another workstation receives 25.00 into the cash drawer while this one types.
    financeiro::moveSaldo(conn(), 1, 25);
    form->BtnTransferir->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Transferência completa!"));
    // 1000 + 25 − 100 = 925, so the transfer adds to the balance stored on the server. Writing
    // back the value the window read would have lost the 25.
    EXPECT_EQ(balance(1), "925");
    // 500 + 100 = 600.
    EXPECT_EQ(balance(2), "600");
    EXPECT_EQ(rows("select DATTRA, BAN1TRA, BAN2TRA, SALTRA from transferencia"), QStringList({"2026-06-30|1|2|100"}));
    test::FinanceFixture::picture(form, QStringLiteral("transferencia"));

    // The print: one page of the transfer with the user's name.
    QList<print::RenderedDocument> docs;
    form->PreviewRelatorio = [&](print::RenderedDocument& d, QWidget*) { docs << d; };
    form->BtnImprimir->click();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtNomban1")), QStringList({"CAIXA"}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtValor")), QStringList({"100,00"}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("lblUsuario")), QStringList({"ADMINISTRADOR"}));

    // Cancel on "Confirma Extorno?" leaves the transfer and both balances as they are.
    dialogs.answer(MsgResult::Cancel);
    form->BtnExtornar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma Extorno?"));
    EXPECT_EQ(balance(2), "600") << "Cancel keeps the transfer";
    dialogs.answer(MsgResult::OK);
    form->BtnExtornar->click();
    // The reversal gives the 100 back: 925 + 100 = 1025 and 600 − 100 = 500. It also deletes the
    // transfer row.
    EXPECT_EQ(balance(1), "1025");
    EXPECT_EQ(balance(2), "500");
    EXPECT_TRUE(rows("select * from transferencia").isEmpty());
}

TEST_F(Transferencias, RefusesWithoutANewTransferOrAnAccountAndKeepsWhatWasTyped)
{
    ScriptedDialogs dialogs;
    auto* form = abre();
    ASSERT_TRUE(form);
    // Before "Nova Transf." no transfer is being typed, so saving is refused.
    form->BtnTransferir->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Clique em \"Nova Transf.\" para iniciar uma nova transferência."));

    form->BtnNova->click();
    QTest::keyClicks(form->EditValor, QStringLiteral("50"));
    form->BtnTransferir->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe a Conta Debitada!"));
    escolhe(form->CmbDebitada, QStringLiteral("BANCO DO POVO"));
    form->BtnTransferir->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe a Conta Creditada!"));
    // After two refusals, the typed value 50 is still in the record being inserted.
    EXPECT_EQ(dm->QuTransferencia->FieldByName(QStringLiteral("SALTRA"))->AsFloat(), 50.0) << "a refused transfer keeps what was typed";
    EXPECT_TRUE(rows("select * from transferencia").isEmpty());

    // The same account on both sides is stored and leaves the balance as it was.
    escolhe(form->CmbCreditada, QStringLiteral("BANCO DO POVO"));
    form->BtnTransferir->click();
    // With the same account on both sides the row is written, and 500 − 50 + 50 leaves account 2
    // at 500.
    EXPECT_EQ(rows("select BAN1TRA, BAN2TRA, SALTRA from transferencia"), QStringList({"2|2|50"}));
    EXPECT_EQ(balance(2), "500");

    // Esc drops a transfer being typed; a reversal then acts on nothing typed.
    form->BtnNova->click();
    escolhe(form->CmbDebitada, QStringLiteral("CAIXA"));
    press(form, Qt::Key_Escape);
    // Escape cancels the insert, and the table still holds only the one saved transfer.
    EXPECT_NE(dm->QuTransferencia->State(), dsInsert);
    EXPECT_EQ(rows("select count(*) from transferencia"), QStringList({"1"}));
}

TEST_F(Transferencias, AReversalMadeElsewhereFirstMovesNothingTwice)
{
    // transfere and estornaTransferencia act on the database with no window involved.
    const qint64 codigo = financeiro::transfere(conn(), QDate(2026, 6, 30), 1, 2, 40);
    EXPECT_TRUE(financeiro::estornaTransferencia(conn(), codigo));
    // The second reversal finds the transfer already reversed, so it returns false and moves no
    // balance. Both accounts end at their starting values.
    EXPECT_FALSE(financeiro::estornaTransferencia(conn(), codigo));
    EXPECT_EQ(balance(1), "1000");
    EXPECT_EQ(balance(2), "500");
}

} // namespace
