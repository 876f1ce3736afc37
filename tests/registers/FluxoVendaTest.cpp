// The payment-plan register: instalments from the days, the guards of plan 1, the defaults of
// a new plan.

#include "RegistersFixture.h"
#include "registers/UFluxoVenda.h"

#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"

using namespace zedmar;
using namespace zedmar::test;

namespace {

class FluxoVenda : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Emptying the table first makes every test start from exactly two active plans: 1 'A
        // VISTA' with no days and BAIXA 'X', and 2 'CARTAO' at 30 days, both with one instalment.
        exec(QStringLiteral("delete from fluxovenda"));
        exec(QStringLiteral("insert into fluxovenda (CODVEN, DESVEN, PRAVEN, NUMVEN, BAIXA, CODBAN, ATIVO) values "
                            "(1, 'A VISTA', 0, 1, 'X', 1, 'S'), (2, 'CARTAO', 30, 1, ' ', 1, 'S')"));
        // The design SQL is put back before Open, so the query reads the whole table and not
        // whatever SQL it last held.
        DM()->RestoreDesignSQL(QStringLiteral("QuFluxoVenda"));
        DM()->QuFluxoVenda->Open();
        form = new TFrmFluxoVenda(nullptr);
        activate(form);
    }
    // The shared query the form is bound to; the tests read its state and its current row through
    // this.
    TADOQuery* q() const { return DM()->QuFluxoVenda; }
    TFrmFluxoVenda* form = nullptr;
};

TEST_F(FluxoVenda, DaysGiveTheInstalmentCount)
{
    // The count is the position of the last day that is not zero, and never less than one. Here
    // the fourth is 120, so the answer is 4. All zeros give 1. A lone 45 in the seventh slot gives
    // 7, although the six before it are empty.
    EXPECT_EQ(TFrmFluxoVenda::ParcelasPelosDias({30, 60, 0, 120, 0, 0, 0}), 4);
    EXPECT_EQ(TFrmFluxoVenda::ParcelasPelosDias({0, 0, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(TFrmFluxoVenda::ParcelasPelosDias({0, 0, 0, 0, 0, 0, 45}), 7);

    ASSERT_TRUE(q()->Locate(QStringLiteral("CODVEN"), 2));
    // F7 puts plan 2 into edit. Each day typed recomputes NUMVEN on the row still being edited, so
    // the count is checked before F6 saves it.
    press(form->DBEdit2, Qt::Key_F7);
    const int days[] = {30, 60, 0, 120};
    for (int k = 0; k < 4; ++k)
        typeInto(form->dias.at(k), QString::number(days[k]));
    EXPECT_EQ(q()->FieldByName(QStringLiteral("NUMVEN"))->AsInteger(), 4);
    press(form->DBEdit2, Qt::Key_F6);
    // After F6 both the count and the fourth day are in the table, read back as "numven/praven4".
    EXPECT_EQ(scalar(QStringLiteral("select concat(numven, '/', praven4) from fluxovenda where codven = 2")),
              QStringLiteral("4/120"));

    // Zeroing all seven days of the saved plan brings the count back down to one.
    press(form->DBEdit2, Qt::Key_F7);
    for (int k = 0; k < 7; ++k)
        typeInto(form->dias.at(k), QStringLiteral("0"));
    EXPECT_EQ(q()->FieldByName(QStringLiteral("NUMVEN"))->AsInteger(), 1);
}

TEST_F(FluxoVenda, PlanOneCannotBeInactivatedOnAnySavePath)
{
    const QString refusal = QStringLiteral("O Fluxo de Venda com Código = 1 não pode ser inativado, apenas alterado.");
    // The three ways a row can be saved: path 0 is F6, path 1 is the navigator's post button and
    // path 2 is Enter in the spin edit. Each must give the same single refusal.
    for (int path = 0; path < 3; ++path) {
        dialogs.clear();
        ASSERT_TRUE(q()->Locate(QStringLiteral("CODVEN"), 1));
        press(form->DBEdit2, Qt::Key_F7);
        // The click turns ATIVO from 'S' to 'N' on the edited row. The next line asserts this, so
        // a refusal can only come from the save itself.
        form->cxDBCheckBox2->click();
        ASSERT_EQ(q()->FieldByName(QStringLiteral("ATIVO"))->AsString(), QStringLiteral("N"));
        if (path == 0)
            press(form->DBEdit2, Qt::Key_F6);
        else if (path == 1)
            navigator(form, TDBNavigator::nbPost);
        else {
            // The spin edit gets the focus first, so the Enter is handled by that widget.
            form->dxDBSpinEdit4->setFocus();
            press(form->dxDBSpinEdit4, Qt::Key_Return);
        }
        EXPECT_EQ(dialogs.messages(), QStringList{refusal}) << path;
        // The refusal also cancels the edit: the query is back in browse and the stored row still
        // reads 'S'.
        EXPECT_EQ(q()->State(), dsBrowse) << path;
        EXPECT_EQ(scalar(QStringLiteral("select ativo from fluxovenda where codven = 1")), QStringLiteral("S"));
    }
    // Any other plan may be made inactive.
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODVEN"), 2));
    press(form->DBEdit2, Qt::Key_F7);
    form->cxDBCheckBox2->click();
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select ativo from fluxovenda where codven = 2")), QStringLiteral("N"));
    // Saving an inactivated plan leaves the cursor on that same plan, 2.
    EXPECT_EQ(q()->FieldByName(QStringLiteral("CODVEN"))->AsInteger(), 2);
}

TEST_F(FluxoVenda, DeletingPlanOneAsksThenRefuses)
{
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODVEN"), 1));
    // The queued OK answers the confirmation. The refusal for plan 1 is only reached after it, so
    // both texts appear in order.
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QStringLiteral("A exclusão afetará seus relacionados(Orçamento, Pedidos de Venda)     Confirma Exclusão ?"),
                           QStringLiteral("A venda à vista não pode ser excluída, somente alterada.")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fluxovenda where codven = 1")), QStringLiteral("1"));

    ASSERT_TRUE(q()->Locate(QStringLiteral("CODVEN"), 2));
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    // The same OK on plan 2 removes its row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fluxovenda where codven = 2")), QStringLiteral("0"));
}

TEST_F(FluxoVenda, NewPlanGetsItsDefaultsAndStaysCurrentAfterSaving)
{
    // F5 starts a new plan, and only the description is typed before F6.
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("BOLETO 3X"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The defaults the new row gets when saved: one instalment, days 0 and 0, interest 0, 30 for
    // jurosdia, bank 1 and active.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', numven, praven, praven7, juros, jurosdia, codban, ativo) "
                                    "from fluxovenda where desven = 'BOLETO 3X'")),
              QStringLiteral("1/0/0/0/30/1/S"));
    // After the save the new plan is still the current row.
    EXPECT_EQ(q()->FieldByName(QStringLiteral("DESVEN"))->AsString(), QStringLiteral("BOLETO 3X"));

    // F5 while editing a plan with a description drops the changes.
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("BOLETO 4X"));
    // F5 with plan "BOLETO 3X" in edit throws away the typed "BOLETO 4X" and goes straight to
    // insert, so nothing with that name reaches the table.
    press(form->DBEdit2, Qt::Key_F5);
    EXPECT_EQ(q()->State(), dsInsert);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fluxovenda where desven = 'BOLETO 4X'")), QStringLiteral("0"));
    // An empty description refuses both the insert and the save.
    press(form->DBEdit2, Qt::Key_F6);
    // Only one message is shown for the empty description, although both the insert and the save
    // are refused.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe uma Descrição!")});
}

} // namespace
