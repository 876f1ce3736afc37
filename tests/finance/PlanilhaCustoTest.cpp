// The monthly cost sheet through its menu item: a month's sheet created once, the rows' profit,
// the totals and margins, and the re-pricing that leaves products without a cost alone.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/Financeiro.h"
#include "finance/cash/PlanilhaCusto.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"
#include "support/ScriptedDialogs.h"

#include <QCalendarWidget>
#include <QDoubleSpinBox>
#include <QPushButton>

using namespace zedmar;

namespace {

// Fixture for the monthly cost sheet. SetUp empties the sheets, their rows and the products, so
// each test starts with no sheet for the month.
struct Planilhas : test::FinanceFixture {
    void SetUp() override
    {
        test::FinanceFixture::SetUp();
        for (const char* t : {"planilha", "planilhacusto", "produto"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
    // Opens the window through its menu item; the tests expect this alone to create the month's
    // sheet, dated on the test clock's 2026-06-30.
    TFrmPlanilhaCusto* abre()
    {
        principal->MenuItem(QStringLiteral("PlanilhadeCustos1"))->Click();
        auto* form = dynamic_cast<TFrmPlanilhaCusto*>(FormCatalog::instance().openForm(QStringLiteral("TFrmPlanilhaCusto")));
        EXPECT_NE(form, nullptr);
        activate();
        return form;
    }
    // Adds one row with a cost and an amount received, under a fixed description, and saves it
    // with F6.
    void linha(TFrmPlanilhaCusto* form, double custo, double recebido)
    {
        form->NovaLinha();
        TADOQuery* l = dm->QuPlanilhaCusto;
        l->FieldByName(QStringLiteral("DESCRICAO"))->setValue(QStringLiteral("PECAS"));
        l->FieldByName(QStringLiteral("VALOR"))->setValue(custo);
        l->FieldByName(QStringLiteral("VALORREC"))->setValue(recebido);
        press(form, Qt::Key_F6);
    }
};

TEST_F(Planilhas, RowsTotalsAndMarginsOfTheMonth)
{
    ScriptedDialogs dialogs;
    auto* form = abre();
    ASSERT_TRUE(form);
    // Opening made exactly one sheet: DESCRICAO holds MM/YYYY and TOTALCUSTO starts at 0.
    EXPECT_EQ(rows("select DATA, DESCRICAO, TOTALCUSTO from planilha"), QStringList({"2026-06-30|06/2026|0"}));
    linha(form, 45.67, 100);
    linha(form, 0, 0);
    // Profit is received minus cost, 100 - 45.67 = 54.33; an all-zero row gives 0.
    EXPECT_EQ(rows("select VALOR, VALORREC, LUCRO from planilhacusto order by codcus"),
              QStringList({"45.67|100|54.33", "0|0|0"}));
    // The totals sum the rows; 46 is 45.67 out of 100 rounded to a whole number.
    EXPECT_EQ(rows("select TOTALCUSTO, TOTALFATURAMENTO, TOTALLUCRO, MARGEMCALCULADA from planilha"),
              QStringList({"45.67|100|54.33|46"}));
    // The margin field shows the same value with a comma and two decimal places.
    EXPECT_TRUE(form->EditMargem->text().contains(QStringLiteral("46,00"))) << form->EditMargem->text().toStdString();
    // An addition of -6, saved with F6, gives the new margin 46 - 6 = 40.
    form->SpinAcrescer->setValue(-6);
    press(form, Qt::Key_F6);
    EXPECT_EQ(rows("select MARGEMACRESCER, MARGEMCALCULADANOVA from planilha"), QStringList({"-6|40"}));
    test::FinanceFixture::picture(form, QStringLiteral("planilha-custo"));
    // Column 0 of the grid shows the sheet date as dd/MM/yyyy.
    const QString dia = form->DBGrid1->CellText(0, 0);
    EXPECT_EQ(dia, QStringLiteral("30/06/2026"));
    EXPECT_GE(form->DBGrid1->columnWidth(0), form->DBGrid1->fontMetrics().horizontalAdvance(dia) + 8) << "the date is not cut at 1366 px";

    // Opening the month again finds the same sheet; deleting it gives a fresh one.
    form->cxButton2Click();
    // Opening the selected month again through cxButton2Click keeps the count at one sheet.
    EXPECT_EQ(rows("select count(*) from planilha"), QStringList({"1"}));
    // Two Yes answers cover both confirmations of the deletion, after which a fresh empty sheet is
    // made for the month.
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::Yes);
    form->BtnExcluirPlanilha->click();
    EXPECT_EQ(rows("select TOTALCUSTO, MARGEMCALCULADANOVA from planilha"), QStringList({"0|0"}));
}

TEST_F(Planilhas, FebruaryOfALeapYearFindsTheSheetOfThe29th)
{
    exec("insert into planilha (DATA, DESCRICAO, TOTALCUSTO) values ('2024-02-29', '02/2024', 7)");
    auto* form = abre();
    ASSERT_TRUE(form);
    // Selecting 3 February 2024 must find the sheet stored on the 29th: no duplicate is made, and
    // its TOTALCUSTO of 7 is loaded.
    form->Calendario->setSelectedDate(QDate(2024, 2, 3));
    form->cxButton2Click();
    EXPECT_EQ(rows("select count(*) from planilha where data between '2024-02-01' and '2024-02-29'"), QStringList({"1"}));
    EXPECT_EQ(dm->QuPlanilha->FieldByName(QStringLiteral("TOTALCUSTO"))->AsFloat(), 7.0);
}

TEST_F(Planilhas, RepricingLeavesProductsWithoutACostAlone)
{
    ScriptedDialogs dialogs;
    // Six products with costs of 10, 0, null and -3, a hidden one with cost 10, and one with
    // 0.3333.
    exec("insert into produto (CODPRO, DESPRO, CUSPRO, PREPRO, LUCPRO, INVISIVEL) values"
         " (1, 'COM CUSTO', 10, 12, 20, 'N'), (2, 'CUSTO ZERO', 0, 9.9, 20, 'N'), (3, 'SEM CUSTO', null, 8.8, 20, 'N'),"
         " (4, 'CUSTO NEGATIVO', -3, 7.7, 20, 'N'), (5, 'OCULTO', 10, 6.6, 20, 'S'), (6, 'CENTAVOS', 0.3333, 1, 20, 'N')");
    auto* form = abre();
    ASSERT_TRUE(form);
    // No margin yet: nothing changes.
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::Yes);
    // Both questions are answered Yes, but with no new margin saved the button only reports that
    // no adjustment was given.
    form->BtnReajustar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nenhum reajuste foi informado."));

    // Margin 56 is written straight to the sheet, and cxButton2Click reloads it so the form sees
    // the value.
    exec("update planilha set MARGEMCALCULADANOVA = 56");
    form->cxButton2Click();
    dialogs.answer(MsgResult::Yes);
    // Answering No to the second question leaves every price unchanged.
    dialogs.answer(MsgResult::No);
    form->BtnReajustar->click();
    EXPECT_EQ(rows("select PREPRO from produto where CODPRO = 1"), QStringList({"12"})) << "No to the second question";
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::Yes);
    form->BtnReajustar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    // Each priced product becomes its cost times 1.56: 10 gives 15.6, and 0.3333 gives 0.519948,
    // stored as 0.52, with LUCPRO set to 56. The zero, null and negative costs and the hidden
    // product (INVISIVEL 'S') keep their price and profit.
    EXPECT_EQ(rows("select CODPRO, PREPRO, LUCPRO from produto order by CODPRO"),
              QStringList({"1|15.6|56", "2|9.9|20", "3|8.8|20", "4|7.7|20", "5|6.6|20", "6|0.52|56"}));
}

} // namespace
