// The cash flow through its menu item: the three scopes (every account, one account over a
// period, one register), what each counts, the empty period and the remembered print format.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/Financeiro.h"
#include "finance/cash/FluxoDeCaixa.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "reports/PrintedTexts.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zedmar;

namespace {

struct Fluxo : test::FinanceFixture {
    QList<print::RenderedDocument> docs;

    TFrmFluxoDeCaixa* abre()
    {
        principal->MenuItem(QStringLiteral("FluxodeCaixa1"))->Click();
        auto* form = dynamic_cast<TFrmFluxoDeCaixa*>(FormCatalog::instance().openForm(QStringLiteral("TFrmFluxoDeCaixa")));
        EXPECT_NE(form, nullptr);
        if (form)
            form->PreviewRelatorio = [this](print::RenderedDocument& d, QWidget*) { docs << d; };
        activate();
        return form;
    }
    /// The day's movements: 200.00 received into the bank (register 0), a payable of 100.00 paid
    /// with interest as 110.00 from the drawer, 50.00 of staff pay from the drawer and 300.00
    /// moved from the drawer to the bank.
    void movimentos(int caixa = 0)
    {
        exec(QStringLiteral("insert into receber (NUMREC, CONREC, CODCLI, CODBAN, CODCAI, RECMEN, VLRREC, VLRMEN) values "
                            "('R1', 'S', 1, 2, 0, '2026-06-30', 200, 200), ('R2', 'S', 1, 1, %1, '2026-06-30', 70, 70), "
                            "('R3', 'N', 1, 1, %1, null, 999, 999)")
                 .arg(caixa));
        exec(QStringLiteral("insert into pagar (NUMPAG, CONPAG, CODFOR, CODBAN, CODCAI, PAGAGO, VLRAGO, VLRPAG) values "
                            "('P1', 'S', 7, 1, %1, '2026-06-30', 100, 110)")
                 .arg(caixa));
        exec("insert into pagarfun (NUMPAG, CODBAN, CONPAG, PAGAGO, VLRPAG) values ('F1', 1, 'S', '2026-06-30', 50)");
        exec("insert into transferencia (DATTRA, BAN1TRA, BAN2TRA, SALTRA) values ('2026-06-30', 1, 2, 300)");
    }
    void conta(TFrmFluxoDeCaixa* form, int codban)
    {
        ASSERT_TRUE(dm->QuBanco->Locate(QStringLiteral("CODBAN"), codban, {}));
        emit form->DBGrid1->clicked(form->DBGrid1->currentIndex());
    }
    QString saldoImpresso()
    {
        return docs.isEmpty() ? QString() : test::printed(docs.last(), QStringLiteral("SaldoAtual")).value(0);
    }
};

TEST_F(Fluxo, EachScopeCountsItsOwnMovements)
{
    ScriptedDialogs dialogs;
    movimentos();
    auto* form = abre();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->DBGrid2->isVisibleTo(form)) << "without register control there is no register list";
    EXPECT_EQ(form->DataInicial->date(), QDate(2026, 6, 30));
    test::FinanceFixture::picture(form, QStringLiteral("fluxo-de-caixa"));

    struct Caso {
        int conta;
        bool todos;
        const char* saldo;
        const char* porque;
    };
    const Caso casos[] = {
        // Received 270, paid 110 (what left the account, not the 100 issued) and 50; the transfer
        // between the two accounts is no movement of the firm's money.
        {1, true, "R$ 110,00", "every account"},
        {2, true, "R$ 110,00", "every account, whatever account is selected"},
        {1, false, "R$ (390,00)", "the drawer: 70 - (110 + 50 + 300)"},
        {2, false, "R$ 500,00", "the bank: 200 + 300"},
    };
    for (const Caso& c : casos) {
        conta(form, c.conta);
        form->ChkTodos->setChecked(c.todos);
        docs.clear();
        if (!c.todos) // no register was opened on the first day: continue anyway
            dialogs.answer(MsgResult::Yes);
        EXPECT_TRUE(form->BtnImprimirClick()) << c.porque;
        EXPECT_EQ(saldoImpresso(), QLatin1String(c.saldo)) << c.porque;
    }
    // The account's own print lists its movements.
    ASSERT_FALSE(docs.isEmpty());
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("subRecebidosD3")), QStringList({"200,00"}));
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("subTransfEntraD2")), QStringList({"300,00"}));
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("DataInicial")), QStringList({"30/06/2026"}));
    EXPECT_TRUE(test::printed(docs.last(), QStringLiteral("lblCaixa")).isEmpty()) << "no register group over a period";
}

TEST_F(Fluxo, AnEmptyPeriodPrintsNothing)
{
    ScriptedDialogs dialogs;
    movimentos();
    auto* form = abre();
    ASSERT_TRUE(form);
    // A start after the end finds nothing, in every scope.
    form->DataInicial->setDate(QDate(2026, 7, 1));
    for (bool todos : {true, false}) {
        form->ChkTodos->setChecked(todos);
        docs.clear();
        if (!todos)
            dialogs.answer(MsgResult::Yes);
        EXPECT_FALSE(form->BtnImprimirClick());
        EXPECT_TRUE(docs.isEmpty());
        EXPECT_EQ(dialogs.last().text,
                  QStringLiteral("Nenhum movimento encontrado neste período.\r\n\r\nPossível causa:\r\nNão foi fechada nenhuma "
                                 "venda \"à vista\" dentro do período informado \"Data Inicial\",\"Data Final\";\r\n\r\nTente "
                                 "informar um período maior ex: 31/05/2026 à 30/06/2026."));
    }
}

TEST_F(Fluxo, OneRegisterStartsFromItsOpeningValueAndCountsWhatWasSettledUnderIt)
{
    ScriptedDialogs dialogs;
    exec("update config set caixa = 'S'");
    const int caixa = financeiro::abreCaixa(conn(), 1, 1, QStringLiteral("ADMINISTRADOR"), QDate(2026, 6, 30), QDateTime(), 40);
    movimentos(caixa);
    // Settled on another register of the account: not this register's.
    exec("insert into receber (NUMREC, CONREC, CODCLI, CODBAN, CODCAI, RECMEN, VLRREC, VLRMEN) values "
         "('R9', 'S', 1, 1, 9999, '2026-06-30', 1000, 1000)");
    auto* form = abre();
    ASSERT_TRUE(form);
    conta(form, 1);
    EXPECT_TRUE(form->DBGrid2->isVisibleTo(form));
    EXPECT_EQ(form->DataInicial->date(), QDate(2026, 6, 30)) << "the newest register's opening day";
    EXPECT_TRUE(form->BtnImprimirClick());
    EXPECT_EQ(saldoImpresso(), QStringLiteral("R$ (350,00)")) << "40 + 70 - (110 + 50 + 300)";
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("SaldoAnterior")), QStringList({"R$ 40,00"}));
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("txtCodcai")), QStringList({QString::number(caixa)}));

    // Moving the start away from the opening day prints the whole account over the period,
    // after the question about the missing opening; No prints nothing.
    form->DataInicial->setDate(QDate(2026, 6, 29));
    docs.clear();
    dialogs.answer(MsgResult::No);
    EXPECT_FALSE(form->BtnImprimirClick());
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Não existe data de abertura de caixa no período informado.\r\nGostaria de continuar mesmo assim ?"));
    EXPECT_TRUE(docs.isEmpty());
    dialogs.answer(MsgResult::Yes);
    EXPECT_TRUE(form->BtnImprimirClick());
    EXPECT_EQ(saldoImpresso(), QStringLiteral("R$ 610,00")) << "1070 - (110 + 50 + 300), no opening value";
}

TEST_F(Fluxo, ThePrintFormatIsRemembered)
{
    auto* form = abre();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->RadioA4->isChecked());
    form->RadioCupom->setChecked(true);
    form->Close();
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\config.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FLUXOCAIXA")), "CUPOM");
    form = abre();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->RadioCupom->isChecked());
}

} // namespace
