// Staff pay: the month's generation, the automatic INSS and family-allowance lines, the amount
// to pay from the lines and the settling against an account.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/Financeiro.h"
#include "finance/payables/Recibo.h"
#include "finance/staff/PagamentoFun.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/PagePainter.h"
#include "platform/print/RenderedDocument.h"
#include "reports/PrintedTexts.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::financeiro;

namespace {

// Pay rows, lines and saved descriptions start empty, with three employees. MARCOS has salary
// 1000, INSS rate 8 and no family allowance. ALICE has 1500.5, 0 and 45.5. BEATRIZ has 2000, 11
// and 30.
struct PagamentoFun : test::FinanceFixture {
    void SetUp() override
    {
        test::FinanceFixture::SetUp();
        for (const char* t : {"pagarfun", "pagarfundetalhe", "funcionariodetalhe", "funcionario"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("insert into funcionario (CODFUN, NOMFUN, SALFUN, DESFUN, SALAFAMIFUN) values"
             " (1, 'MARCOS', 1000, 8, null), (2, 'ALICE', 1500.5, 0, 45.5), (3, 'BEATRIZ', 2000, 11, 30)");
    }
};

TEST_F(PagamentoFun, GenerationNumbersByNameAndCapsTheDay)
{
    // The arguments are due day 10, month 3, payment type, bank 2 and the run's day, giving one
    // payment per employee. Numbers "day/month - n" follow name order (ALICE, BEATRIZ, MARCOS),
    // not codes. The amount and VLRAGO both start at the salary, with CONDEL 'S' and no payment
    // date.
    EXPECT_EQ(geraPagamentosFuncionarios(conn(), 10, 3, QStringLiteral("Cheque"), 2, QDate(2026, 3, 2)), 3);
    EXPECT_EQ(rows("select NUMPAG, CODFUN, CONPAG, TIPPAG, EMIPAG, VENPAG, VLRPAG, VLRAGO, CODBAN, CONDEL, PAGAGO from pagarfun order by codpag"),
              (QStringList{"10/3 - 1|2|N|Cheque|2026-03-02|2026-03-10|1500.5|1500.5|2|S|-",
                           "10/3 - 2|3|N|Cheque|2026-03-02|2026-03-10|2000|2000|2|S|-",
                           "10/3 - 3|1|N|Cheque|2026-03-02|2026-03-10|1000|1000|2|S|-"}));

    // Day 31 in April caps at 30, and day 30 in February 2024 at 29. Run in December, month 1 goes
    // to the next year while month 11 stays in the current one.
    struct {
        int dia, mes;
        QDate hoje, vencimento;
    } const casos[] = {
        {31, 4, QDate(2026, 4, 1), QDate(2026, 4, 30)},
        {30, 2, QDate(2024, 1, 5), QDate(2024, 2, 29)},
        {5, 1, QDate(2026, 12, 20), QDate(2027, 1, 5)},
        {5, 11, QDate(2026, 12, 20), QDate(2026, 11, 5)},
    };
    for (const auto& c : casos) {
        exec("delete from pagarfun");
        geraPagamentosFuncionarios(conn(), c.dia, c.mes, QStringLiteral("Cheque"), 1, c.hoje);
        EXPECT_EQ(rows("select distinct VENPAG from pagarfun"), QStringList{c.vencimento.toString(Qt::ISODate)}) << c.dia << "/" << c.mes;
    }
    // The number takes the due day and month as given, without zero padding.
    EXPECT_EQ(rows("select NUMPAG from pagarfun order by codpag limit 1"), QStringList{"5/11 - 1"});
}

TEST_F(PagamentoFun, AutomaticLinesComeOnceAndLinesMakeTheAmount)
{
    geraPagamentosFuncionarios(conn(), 10, 3, QStringLiteral("Cheque"), 1, QDate(2026, 3, 2));
    const qint64 marcos = rows("select codpag from pagarfun where codfun = 1").first().toLongLong();
    const qint64 beatriz = rows("select codpag from pagarfun where codfun = 3").first().toLongLong();

    // The first visit adds the INSS discount, 8% of 1000 = 80. That lowers the amount to 920 and
    // sets CONDEL to 'N'. A second visit returns false.
    EXPECT_TRUE(linhasAutomaticas(conn(), marcos));
    EXPECT_FALSE(linhasAutomaticas(conn(), marcos)) << "the second visit adds nothing";
    EXPECT_EQ(rows(QStringLiteral("select DESCRICAO, TIPO, VALOR from pagarfundetalhe where codpag = %1").arg(marcos)),
              QStringList{"INSS|Desconto|80"});
    EXPECT_EQ(rows(QStringLiteral("select VLRPAG, CONDEL from pagarfun where codpag = %1").arg(marcos)), QStringList{"920|N"});

    // BEATRIZ loses 11% of 2000 = 220 and gains the 30 allowance: 2000 − 220 + 30 = 1810.
    linhasAutomaticas(conn(), beatriz);
    EXPECT_EQ(rows(QStringLiteral("select VLRPAG from pagarfun where codpag = %1").arg(beatriz)), QStringList{"1810"});

    // Each line moves the amount by its type: 920 + 150.25 − 100 + 10 = 980.25. The 'Nenhum' line
    // of 999 changes nothing.
    insereLinhaPagamento(conn(), marcos, QStringLiteral("Horas extras"), QStringLiteral("Acréscimo"), 150.25);
    insereLinhaPagamento(conn(), marcos, QStringLiteral("Vale"), QStringLiteral("Desconto"), 100);
    insereLinhaPagamento(conn(), marcos, QStringLiteral("Observação"), QStringLiteral("Nenhum"), 999);
    insereLinhaPagamento(conn(), marcos, QStringLiteral("Horas extras "), QStringLiteral("Acréscimo"), 10);
    EXPECT_EQ(rows(QStringLiteral("select VLRPAG from pagarfun where codpag = %1").arg(marcos)), QStringList{"980.25"});
    // Descriptions are kept once each. The second "Horas extras", with a trailing space, adds no
    // entry.
    EXPECT_EQ(rows("select DESCRICAO, TIPO from funcionariodetalhe order by coddet"),
              (QStringList{"Horas extras|Acréscimo", "Vale|Desconto", "Observação|Nenhum"}));
    // MARCOS's five lines plus BEATRIZ's INSS and allowance lines make 7 rows.
    EXPECT_EQ(rows("select count(*), count(distinct coddet) from pagarfundetalhe"), QStringList{"7|7"}) << "every line has its own key";
}

TEST_F(PagamentoFun, SettlingMovesTheAccountAndClearingGivesItBack)
{
    // Payment 40 is 120 against bank 2, which stands at 600.
    exec("insert into pagarfun (CODPAG, NUMPAG, CONPAG, CODFUN, VLRPAG, CODBAN) values (40, 'X', 'N', 1, 120, 2)");
    exec("update banco set salban = 600 where codban = 2");
    // Settling takes 120 off: 600 − 120 = 480. The other station's 100 then leaves 380.
    EXPECT_TRUE(baixaPagamentoFuncionario(conn(), 40, true, QDate(2026, 6, 30)));
    exec("update banco set salban = salban - 100 where codban = 2"); // another workstation meanwhile
    EXPECT_EQ(balance(2), "380");
    // A payment already settled is refused, and the balance stays 380.
    EXPECT_FALSE(baixaPagamentoFuncionario(conn(), 40, true, QDate(2026, 6, 30))) << "settled twice moves nothing";
    EXPECT_EQ(balance(2), "380");
    // Clearing adds the 120 back, 380 + 120 = 500, instead of restoring 600. The row is open again
    // and PAGAGO keeps the clearing date.
    EXPECT_TRUE(baixaPagamentoFuncionario(conn(), 40, false, QDate(2026, 7, 1)));
    EXPECT_EQ(balance(2), "500");
    EXPECT_EQ(rows("select CONPAG, PAGAGO from pagarfun where codpag = 40"), QStringList{"N|2026-07-01"});
}

TEST_F(PagamentoFun, TheWindowsGenerateLineSettleAndHandTheReceiptOver)
{
    ScriptedDialogs dialogs;
    // With the clock on 2 March 2026 the window proposes month 3.
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    principal->MenuItem(QStringLiteral("GerarPagamentos1"))->Click();
    auto* gera = dynamic_cast<TFrmGerarPagamento*>(FormCatalog::instance().openForm(QStringLiteral("TFrmGerarPagamento")));
    ASSERT_TRUE(gera);
    EXPECT_EQ(gera->SpinMes->value(), 3);
    EXPECT_EQ(gera->LblMes->text(), QStringLiteral("Março"));
    dialogs.answer(MsgResult::Yes);
    // With no bank chosen, the run stops with a message and creates nothing.
    gera->BtnGerar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe o Caixa/Banco."));
    EXPECT_EQ(rows("select count(*) from pagarfun"), QStringList{"0"});
    // Choosing the bank fills in its agency.
    gera->CmbBanco->setCurrentIndex(gera->CmbBanco->findText(QStringLiteral("BANCO DO POVO")));
    EXPECT_EQ(gera->EditAgencia->text(), QStringLiteral("0001"));
    dialogs.answer(MsgResult::Yes);
    gera->BtnGerar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso!"));
    EXPECT_EQ(rows("select NUMPAG from pagarfun order by numpag"), (QStringList{"10/3 - 1", "10/3 - 2", "10/3 - 3"}));
    picture(gera, QStringLiteral("gera-pagamentos"));
    gera->Close();

    principal->MenuItem(QStringLiteral("ControledePagamentos1"))->Click();
    auto* form = dynamic_cast<TFrmPagamentoFun*>(FormCatalog::instance().openForm(QStringLiteral("TFrmPagamentoFun")));
    ASSERT_TRUE(form);
    activate();
    TADOQuery* q = dm->QuPagarFun;
    q->First();
    while (!q->Eof() && q->FieldByName(QStringLiteral("CODFUN"))->AsInteger() != 1)
        q->Next();
    EXPECT_EQ(form->EditSalario->text(), QStringLiteral("R$ 1.000,00"));
    form->EditValorLinha->setFocus(); // entering the lines box
    // Entering the lines box added the INSS line: 1000 − 80 = 920.
    EXPECT_EQ(form->EditSalarioPagar->text(), QStringLiteral("R$ 920,00"));
    form->CmbDescricao->setCurrentText(QStringLiteral("Vale transporte"));
    form->CmbTipoLinha->setCurrentText(QStringLiteral("Desconto"));
    form->EditValorLinha->setText(QStringLiteral("20,50"));
    // Return adds the line: 920 − 20.50 = 899.50.
    press(form->EditValorLinha, Qt::Key_Return);
    EXPECT_EQ(rows("select VLRPAG from pagarfun where codfun = 1"), QStringList{"899.5"});
    picture(form, QStringLiteral("pagamento-funcionario"));

    form->PageControl1->setCurrentIndex(1);
    q->First();
    while (!q->Eof() && q->FieldByName(QStringLiteral("CODFUN"))->AsInteger() != 1)
        q->Next();
    dialogs.clear();
    // The receipt button refuses a payment that is not yet settled.
    form->BtnRecibo[1]->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário confirmar \"Baixa\" antes de imprimir o recibo."));
    // Settling takes 899.50 from bank 2, giving −399,5 from the 500 it held, as the clearing below
    // confirms. The payment date is the clock's day.
    form->ChkBaixa[1]->click();
    EXPECT_EQ(balance(2), "-399,5");
    EXPECT_EQ(rows("select CONPAG, PAGAGO from pagarfun where codfun = 1"), QStringList{"S|2026-03-02"});
    form->PageControl1->setCurrentIndex(2);
    // The paid tab lists only MARCOS's payment.
    ASSERT_EQ(q->RecordCount(), 1);
    form->BtnRecibo[2]->click();
    auto* recibo = dynamic_cast<TFrmRecibo2*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRecibo2")));
    ASSERT_TRUE(recibo);
    // The receipt refers to document 10/3 - 3, MARCOS's number in name order.
    EXPECT_EQ(recibo->EditReferente->text(), QStringLiteral("Ref. Pagamento-> Nº Doc:10/3 - 3 - Tipo:Cheque"));
    EXPECT_EQ(dm->QuRecibo->FieldByName(QStringLiteral("NOMREC"))->AsString(), QStringLiteral("MARCOS"));
    EXPECT_EQ(dm->QuRecibo->FieldByName(QStringLiteral("EXTREC"))->AsString(), QStringLiteral(" "));
    recibo->Close();
    // Clearing gives the 899.50 back, and bank 2 returns to 500.
    form->ChkBaixa[2]->click();
    EXPECT_EQ(balance(2), "500");
}

// The statement on A4 (F1) or on its own half sheet (F2), the lists of both tabs with the date
// column of each, and the change over the payment's initial amount.
TEST_F(PagamentoFun, StatementListAndChangeCalculator)
{
    ScriptedDialogs dialogs;
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    geraPagamentosFuncionarios(conn(), 10, 3, QStringLiteral("Cheque"), 2, QDate(2026, 3, 2));
    principal->MenuItem(QStringLiteral("ControledePagamentos1"))->Click();
    auto* form = dynamic_cast<TFrmPagamentoFun*>(FormCatalog::instance().openForm(QStringLiteral("TFrmPagamentoFun")));
    ASSERT_TRUE(form);
    activate();
    QList<print::RenderedDocument> docs;
    // The preview hook is replaced so each built report is collected instead of shown.
    form->PreviewRelatorio = [&](print::RenderedDocument& d, QWidget*) { docs << d; };
    TADOQuery* q = dm->QuPagarFun;
    for (q->First(); !q->Eof() && q->FieldByName(QStringLiteral("CODFUN"))->AsInteger() != 1;)
        q->Next();
    // Entering the lines box adds MARCOS's INSS line, so the statement shows one discount of 80
    // and 920 to pay.
    form->EditValorLinha->setFocus(); // the INSS line

    press(form, Qt::Key_F1);
    press(form, Qt::Key_F2);
    ASSERT_EQ(docs.size(), 2);
    // F1 prints on A4 (210 × 297 mm) and F2 on half a sheet (210 × 148.5).
    EXPECT_EQ(docs[0].pages.front().size, QSizeF(210, 297));
    EXPECT_EQ(docs[1].pages.front().size, QSizeF(210, 148.5));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtFuncionario")), QStringList{QStringLiteral("MARCOS")});
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("linDescricao")), QStringList{QStringLiteral("INSS")});
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("varTotalDescontos")), QStringList{QStringLiteral("R$ 80,00")});
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtAPagar")), QStringList{QStringLiteral("R$ 920,00")});
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("varMes")), QStringList{QStringLiteral("03/2026")});
    print::PagePainter::toImage(docs[1].pages.front(), 100).save(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/pagamento-fun-meia-folha.png"));

    // The change over VLRAGO, whatever the lines did to the amount to pay.
    press(form, Qt::Key_F4);
    QTest::keyClicks(form->EditRecebido, QStringLiteral("1050,00"));
    QTest::keyClick(form->EditRecebido, Qt::Key_Return);
    // 1050 received over the initial amount of 1000 gives 50 change, not 130 over the 920 to pay.
    // The message breaks it into one 50 note.
    EXPECT_EQ(form->EditTroco->text(), QStringLiteral("50,00"));
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("1 Nota de R$ 50,00"))) << dialogs.last().text.toStdString();
    // 999 is below the 1000 due, and the calculator answers with an invalid-value message.
    form->EditRecebido->setText(QStringLiteral("999"));
    form->BtnCalcular->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Valor inválido"));

    docs.clear();
    form->PageControl1->setCurrentIndex(1);
    // Tab 1 lists payments to make and tab 2 the paid ones. Nothing is settled here, so the paid
    // list is empty. The to-pay list has all three, with due date 10/03/2026 and no settle date.
    form->BtnImprimir[1]->click();
    form->PageControl1->setCurrentIndex(2);
    form->BtnImprimir[2]->click();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("lblTitulo")), QStringList{QStringLiteral("Funcionários a Pagar")});
    QStringList nomes = test::printed(docs[0], QStringLiteral("txtFuncionario"));
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("ALICE"), QStringLiteral("BEATRIZ"), QStringLiteral("MARCOS")}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtVencimento")).value(0), QStringLiteral("10/03/2026"));
    EXPECT_TRUE(test::printed(docs[0], QStringLiteral("txtBaixa")).isEmpty());
    EXPECT_EQ(test::printed(docs[1], QStringLiteral("lblTitulo")), QStringList{QStringLiteral("Funcionários a Pagos")});
    EXPECT_TRUE(test::printed(docs[1], QStringLiteral("txtFuncionario")).isEmpty());
    picture(form, QStringLiteral("pagamento-funcionario-pagos"));
}

} // namespace
