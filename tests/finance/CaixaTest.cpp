// The cash register windows through their menu items: opening with its value, the closing
// balance of a day's movements, the next opening's proposal and the maintenance mode.

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "finance/FinanceFixture.h"
#include "finance/Financeiro.h"
#include "finance/cash/CaixaAbre.h"
#include "finance/cash/CaixaFecha.h"
#include "platform/core/Clock.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zedmar;

namespace {

// Clicks the named menu item of the main window, then asks FormCatalog for the open form of class
// slot and activates it. It returns null, with a failed expectation, when the menu did not open a
// form of type F.
struct Caixas : test::FinanceFixture {
    template <class F>
    F* abre(const char* item, const char* slot)
    {
        principal->MenuItem(QLatin1String(item))->Click();
        auto* form = dynamic_cast<F*>(FormCatalog::instance().openForm(QLatin1String(slot)));
        EXPECT_NE(form, nullptr);
        activate();
        return form;
    }
};

TEST_F(Caixas, ADayFromOpeningToClosingAndTheNextOpeningsProposal)
{
    ScriptedDialogs dialogs;
    exec("update config set caixa = 'S'");
    // The queued Yes answers the question the opening window asks as it opens.
    dialogs.answer(MsgResult::Yes); // the administrator opens (does not maintain)
    auto* abre1 = abre<TFrmCaixaAbre>("AbreCaixa1", "TFrmCaixaAbre");
    ASSERT_TRUE(abre1);
    EXPECT_FALSE(abre1->Manutencao());
    EXPECT_EQ(abre1->EditValor->text(), "0,00") << "an account without registers opens at 0";
    test::FinanceFixture::picture(abre1, QStringLiteral("caixa-abre"));
    // Values are typed with a comma as the decimal separator, as the window shows them.
    abre1->EditValor->setText(QStringLiteral("100,00"));
    abre1->BtnAbrir->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Caixa/Banco aberto com sucesso!"));
    // After the opening, account 1's balance equals the opening value of 100.
    EXPECT_EQ(balance(1), "100");
    const int caixa = scalar("select codcai from caixa").toInt();

    // The day: a receivable received and a payable paid under the register, staff pay and a
    // transfer out; the next day closes it.
    financeiro::Recebimento r;
    // The day's movements are a receipt of 50 and a payment of 30 under this register, staff pay
    // of 10 from account 1, and a transfer of 5 from account 1 to account 2. The closing balance
    // is 100 + 50 - 30 - 10 - 5 = 105.
    r.codigo = receivable("R1", 50, nullptr, nullptr);
    r.valorRecebido = 50;
    r.data = QDate(2026, 6, 30);
    r.caixa = caixa;
    financeiro::recebe(conn(), r);
    financeiro::paga(conn(), payable("P1", 30), QDate(2026, 6, 30), QTime(11, 0), caixa);
    exec("insert into pagarfun (CODBAN, CONPAG, PAGAGO, VLRPAG) values (1, 'S', '2026-06-30', 10)");
    exec("insert into transferencia (DATTRA, BAN1TRA, BAN2TRA, SALTRA) values ('2026-07-01', 1, 2, 5)");
    // Fixes the clock at 18:00 the next day, so the closing is dated 2026-07-01.
    Clock::setFixed(QDateTime(QDate(2026, 7, 1), QTime(18, 0)));

    int catchUps = 0;
    // Counts calls of the two pending-account hooks while the closing window opens. They are
    // cleared right after because the lambdas capture a local variable.
    TFrmPrincipal::ContasReceberPendentes = [&] { ++catchUps; };
    TFrmPrincipal::ContasPagarPendentes = [&] { ++catchUps; };
    auto* fecha = abre<TFrmCaixaFecha>("FechaCaixa1", "TFrmCaixaFecha");
    TFrmPrincipal::ContasReceberPendentes = nullptr;
    TFrmPrincipal::ContasPagarPendentes = nullptr;
    ASSERT_TRUE(fecha);
    EXPECT_EQ(catchUps, 2) << "both catch-ups run before anything is summed";
    dialogs.answer(MsgResult::Yes);
    fecha->BtnProcessar->click();
    const QStringList mensagens = dialogs.messages();
    ASSERT_GE(mensagens.size(), 2);
    // The second-to-last message asks to close with the 105,00 balance, and the last one confirms
    // the closing.
    EXPECT_EQ(mensagens[mensagens.size() - 2],
              QStringLiteral("CAIXA /  / \r\nSeu saldo é de: R$ 105,00\r\nDeseja fecha-lo agora ?"));
    EXPECT_EQ(mensagens.last(), QStringLiteral("O CAIXA /  /  foi fechado com sucesso."));
    // The closed register stores status F, the closing value 105, the fixed clock's date and the
    // user who closed it.
    EXPECT_EQ(rows("select CONFIRMACAI, VFECHACAI, DFECHACAI, USUARIOFECHA from caixa"),
              QStringList({"F|105|2026-07-01|ADMINISTRADOR"}));
    EXPECT_EQ(balance(1), "105");

    dialogs.answer(MsgResult::Yes);
    auto* abre2 = abre<TFrmCaixaAbre>("AbreCaixa1", "TFrmCaixaAbre");
    ASSERT_TRUE(abre2);
    // The next opening proposes the value the previous register closed with.
    EXPECT_EQ(abre2->EditValor->text(), "105,00");
}

TEST_F(Caixas, ClosingWithoutAnOpenRegisterOrAnsweringNoChangesNothing)
{
    ScriptedDialogs dialogs;
    auto* fecha = abre<TFrmCaixaFecha>("FechaCaixa1", "TFrmCaixaFecha");
    ASSERT_TRUE(fecha);
    // With no open register, processing only reports that the register is not open or is closed.
    fecha->BtnProcessar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O CAIXA /  /  não foi aberto ou está fechado."));
    test::FinanceFixture::picture(fecha, QStringLiteral("caixa-fecha"));
    fecha->Close();

    // Opens a register with 40 on account 1 directly, without going through the window.
    financeiro::abreCaixa(conn(), 1, 1, QStringLiteral("ADMINISTRADOR"), QDate(2026, 6, 30), QDateTime(), 40);
    fecha = abre<TFrmCaixaFecha>("FechaCaixa1", "TFrmCaixaFecha");
    ASSERT_TRUE(fecha);
    // Answering No to the closing question leaves the register open, with status A, and the
    // balance at 40.
    dialogs.answer(MsgResult::No);
    fecha->BtnProcessar->click();
    EXPECT_EQ(rows("select CONFIRMACAI from caixa"), QStringList({"A"}));
    EXPECT_EQ(balance(1), "40");
    // Leaving with the register still open asks once more; No closes the window.
    dialogs.answer(MsgResult::No);
    // Closing the window with the register still open asks again; the queued No leaves the
    // register as it was.
    fecha->Close();
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("ainda não foi fechado.\r\nGostaria de fecha-lo agora ?")));
    EXPECT_EQ(rows("select CONFIRMACAI from caixa"), QStringList({"A"}));
}

TEST_F(Caixas, OpeningTwiceIsRefusedAndMaintenanceMovesNoBalance)
{
    ScriptedDialogs dialogs;
    // An open register already exists before the window opens.
    financeiro::abreCaixa(conn(), 1, 1, QStringLiteral("ADMINISTRADOR"), QDate(2026, 6, 30), QDateTime(), 40);
    dialogs.answer(MsgResult::Yes);
    auto* abre1 = abre<TFrmCaixaAbre>("AbreCaixa1", "TFrmCaixaAbre");
    ASSERT_TRUE(abre1);
    // The window is not ready to open, so the click is refused and the register count stays at 1.
    EXPECT_FALSE(abre1->Preparado());
    abre1->BtnAbrir->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este Caixa/Banco ainda não foi Fechado."));
    EXPECT_EQ(scalar("select count(*) from caixa"), "1");
    abre1->Close();

    // No to the window's question selects maintenance, which hides the open button and shows the
    // navigator.
    dialogs.answer(MsgResult::No); // maintenance
    auto* manut = abre<TFrmCaixaAbre>("AbreCaixa1", "TFrmCaixaAbre");
    ASSERT_TRUE(manut);
    EXPECT_TRUE(manut->Manutencao());
    EXPECT_FALSE(manut->BtnAbrir->isVisibleTo(manut));
    EXPECT_TRUE(manut->DBNavigator1->isVisibleTo(manut));
    // Every account is listed; the registers follow the one chosen.
    EXPECT_EQ(dm->QuBanco->RecordCount(), 2);
    // Locating account 1 in QuBanco makes QuCaixa show that account's single register.
    ASSERT_TRUE(dm->QuBanco->Locate(QStringLiteral("CODBAN"), 1, {}));
    ASSERT_EQ(dm->QuCaixa->RecordCount(), 1);
    test::FinanceFixture::picture(manut, QStringLiteral("caixa-manutencao"));
    // Editing the opening value in maintenance changes the stored row to 99 but leaves account 1's
    // balance at 40.
    dm->QuCaixa->Edit();
    dm->QuCaixa->FieldByName(QStringLiteral("VABRECAI"))->setValue(99.0);
    dm->QuCaixa->Post();
    EXPECT_EQ(scalar("select vabrecai from caixa"), "99");
    EXPECT_EQ(balance(1), "40");
}

} // namespace

namespace {

TEST_F(Caixas, TheClosingBalanceFollowsTheEntriesOfTheDay)
{
    ScriptedDialogs dialogs;
    const int caixa = financeiro::abreCaixa(conn(), 1, 1, QStringLiteral("ADMINISTRADOR"), QDate(2026, 6, 30), QDateTime(), 40);
    auto* fecha = abre<TFrmCaixaFecha>("FechaCaixa1", "TFrmCaixaFecha");
    ASSERT_TRUE(fecha);
    EXPECT_EQ(fecha->LblSaldo->text(), "R$ 40,00") << "an open register shows what it would close with";
    // A receipt taken in another window; coming back to the closing window shows it.
    financeiro::Recebimento r;
    // A receipt of 25 recorded for the open register outside the closing window.
    r.codigo = receivable("R1", 25, nullptr, nullptr);
    r.valorRecebido = 25;
    r.data = QDate(2026, 6, 30);
    r.caixa = caixa;
    financeiro::recebe(conn(), r);
    // Clicking another menu item and then the closing one again reactivates the same window, which
    // recomputes the label: 40 + 25 = 65.
    principal->MenuItem(QStringLiteral("AbreCaixa1"))->Click();
    principal->MenuItem(QStringLiteral("FechaCaixa1"))->Click();
    activate();
    EXPECT_EQ(fecha->LblSaldo->text(), "R$ 65,00");
}

} // namespace
