// Closing a quick sale and handing it over to the invoice desk: the instalments, due dates and
// receivables a closing writes (and writes again), the checks that stop it before anything is
// written (cash register, credit limit, PIX), discount limits and card rates, the change aid,
// and the invoice rows, counters and refusals of the hand-over.

#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "sales/quicksale/closing/RepasseVenda.h"
#include "sales/quicksale/closing/Troco.h"
#include "sales/quicksale/closing/VendaFecha.h"
#include "sales/shared/Vencimento.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <numeric>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// The fixture fixes the clock at 10 March 2026 09:30:15 and sets the waits to zero. It scripts PIX
// payments, empties the sales tables and seeds two cities, three customers, five payment plans,
// one open cash register and the invoice counters.
struct Fechamento : test::ShellFixture {
    Fechamento() : ShellFixture(QStringLiteral("fechamento")) {}
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15)));
        // Zero waits keep the dialogs from pausing while they save and finish.
        TFrmVencimento::EsperaGravandoMs = 0;
        TFrmVendaFecha::EsperaFinalizandoMs = 0;
        // The window hook is reset here and in TearDown, so a hook left by one test never answers
        // windows in the next.
        TFrmVendaFecha::AoMostrarJanela = nullptr;
        pix.clear();
        // Every PIX amount asked for is recorded. The reply is the next scripted answer, or "N"
        // when none is left, so an unscripted payment counts as unpaid.
        TFrmVendaFecha::PagaPIX = [this](double valor) {
            pix << valor;
            return respostasPix.isEmpty() ? QStringLiteral("N") : respostasPix.takeFirst();
        };
        for (const char* t : {"venda", "vendaprod", "vendavenc", "receber", "fluxovenda", "caixa", "boleto", "boleto3",
                              "nfsaida", "nfsaidaprod", "nfsaidavenc", "cobrancapix"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("delete from cliente where codcli in (7, 8, 9)");
        exec("delete from cidade where codcid in (90001, 90002)");
        exec("insert into cidade (CODCID, NOMCID, UFCID) values (90001, 'CAMPINAS', 'SP'), (90002, 'NITEROI', 'RJ')");
        // The company is in city 90001 (SP), so BRUNO in 90002 (RJ) is an out-of-state customer.
        exec("update empresa set CODCID = 90001, ALISERVEMP = 0");
        // CARLA has a credit limit of 150 and a discount limit of 5; ANA and BRUNO have zero for
        // both.
        exec("insert into cliente (CODCLI, NOMCLI, CODCID, LIMITECREDITO, LIMITEDESC) values (7, 'ANA', 90001, 0, 0),"
             " (8, 'BRUNO', 90002, 0, 0), (9, 'CARLA', 90001, 150, 5)");
        // Plan 1 has 3 instalments 30 days apart with interest 2 and 5. Plan 2 pays at once. Plan
        // 3 is due in 30 days with BAIXA 'X' and a 3.5 rate. Plans 4 and 5 are PIX with one and
        // two instalments.
        exec("insert into fluxovenda (CODVEN, DESVEN, NUMVEN, PRAVEN, BAIXA, JUROS, JUROSDIA, ATIVO, TAXACARTAO, CODBAN) values"
             " (1, 'CREDIARIO', 3, 30, '', 2, 5, 'S', 0, 0), (2, 'DINHEIRO', 1, 0, '', 0, 0, 'S', 0, 0),"
             " (3, 'CARTAO CREDITO', 1, 30, 'X', 0, 0, 'S', 3.5, 0), (4, 'PIX', 1, 0, '', 0, 0, 'S', 0, 0),"
             " (5, 'PIX', 2, 0, '', 0, 0, 'S', 0, 0)");
        // Register 40 is open ('A') for today, so the receivables below carry CODCAI 40.
        exec("insert into caixa (CODCAI, CODBAN, CONFIRMACAI, DABRECAI) values (40, 1, 'A', '2026-03-10')");
        // The counters start at 700 and 900, so the next NF-e is 701 and the next NFC-e 901. The
        // tests show 216 chosen for an in-state customer and 331 for an out-of-state one.
        exec("update config set CAIXA = 'S', GERATROCO = 'N', NUMENFS = 700, NUMENFC = 900, COF1 = 216, COF2 = 331,"
             " MENSAGEM = 'M', ENVIANPED = 'S', VENDAPERMITIRIMP = 'N'");
        usuario(1);
        // The lookups are reopened so they see the plans and customers just inserted.
        reabre(dm->QuFluxoVenda);
        reabre(dm->QuCliente);
    }
    void TearDown() override
    {
        TFrmVendaFecha::AoMostrarJanela = nullptr;
        ShellFixture::TearDown();
    }
    static void reabre(TADOQuery* q)
    {
        q->Close();
        q->Open();
    }
    static void abre(TADOQuery* q, const QString& sql)
    {
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(sql);
        q->Open();
    }
    /// An open sale dated 10 March with items worth `total`, in edit mode as the sale form leaves it.
    void venda(int codven, const QList<double>& itens, int codcli = 7)
    {
        // The sale starts open ('N'), with no discount and seller 3.
        exec(QStringLiteral("insert into venda (CODVEN, DATVEN, CODCLI, FECHADA, DESVEN, VDESCVEN, CODVENDEDOR) values (%1, '2026-03-10', %2, 'N', 0, 0, 3)")
                 .arg(codven)
                 .arg(codcli));
        int cod = 1;
        // Product codes count from 1. The EAN holds a comma, which the hand-over writes as a
        // period.
        for (double v : itens)
            exec(QStringLiteral("insert into vendaprod (CODVEN, CODPRO, DESPRO, QTDPRO, PREPRO, TOTPRO, UN, CODIGONCM, EAN)"
                                " values (%1, %2, 'ITEM %2', 1, %3, %3, 'UN', '22030000', '789,1')")
                     .arg(codven)
                     .arg(cod++)
                     .arg(v, 0, 'f', 2));
        abre(dm->QuVenda, QStringLiteral("select * from venda where codven = %1").arg(codven));
        abre(dm->QuVendaVenc, "select * from vendavenc where vendavenc.codven=:codven order by numven");
        // The sale is left in edit mode with VLRVEN and VBRUTOVEN set to the sum of the items, for
        // example {60, 40} gives 100; the closing form reads its totals from there.
        dm->QuVenda->Edit();
        const double soma = std::accumulate(itens.begin(), itens.end(), 0.0);
        dm->QuVenda->FieldByName("VLRVEN")->setAsFloat(soma);
        dm->QuVenda->FieldByName("VBRUTOVEN")->setAsFloat(soma);
    }
    QStringList linhas(const QString& sql) { return test::rows(*dm->Connect, sql); }
    // The single instance of the closing form is shown and activated. Events are then processed so
    // its show-time handlers run before the test reads it.
    TFrmVendaFecha* mostra()
    {
        auto* form = TFrmVendaFecha::instance();
        form->show();
        QApplication::setActiveWindow(form);
        QCoreApplication::processEvents();
        return form;
    }
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and the form
    // applies a plan on that signal.
    void escolhePlano(TFrmVendaFecha* form, const QString& plano)
    {
        auto* combo = form->component<TDBLookupComboBox>("dxDBLookupEdit5");
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(plano));
        ASSERT_GE(combo->currentIndex(), 0) << plano.toStdString();
        emit combo->activated(combo->currentIndex());
    }
    /// Clicks "&Finalizar Venda (F2)"; the instalment dialog, when it shows, is closed by its save button.
    void finaliza(TFrmVendaFecha* form)
    {
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* parcelas = TFrmVencimentoVEN::instance();
            if (parcelas->isVisible()) {
                parcelas->grab().save(test::workDir() + "/vencimento-fechamento.png");
                parcelas->component<QPushButton>("cxGravar")->click();
            }
        });
        vigia.start(20);
        form->component<QPushButton>("cxButton7")->click();
        vigia.stop();
    }
    // pix holds the amounts asked for in order, and respostasPix is consumed from the front.
    QList<double> pix;
    QStringList respostasPix;
};

TEST_F(Fechamento, InstalmentsDueDatesAndReceivablesAreWrittenOnceEvenWhenClosedAgain)
{
    venda(31, {60.00, 40.00});
    ScriptedDialogs dialogs;
    auto* form = mostra();
    form->grab().save(test::workDir() + "/venda-fecha.png");
    escolhePlano(form, "CREDIARIO");
    // The first due date is the sale date plus the plan's 30 days: 10 March + 30 days = 9 April.
    EXPECT_EQ(form->component<QDateEdit>("DBDateEdit1")->date(), QDate(2026, 4, 9));
    EXPECT_EQ(form->component<QSpinBox>("dxDBSpinEdit4")->value(), 3);
    finaliza(form);
    EXPECT_EQ(form->PegaVendaFechada(), "S");
    EXPECT_FALSE(form->isVisible());
    // 100 / 3 gives 33,33 twice, and the last instalment takes the remainder, 33,34. Due dates
    // fall every 30 days: 9/4, 9/5 and 9/6.
    EXPECT_EQ(linhas("select NUMVEN, DATVEN, VLRVEN, CODFLU, CODBAN from vendavenc where codven = 31 order by numven"),
              QStringList({"1|09/04/2026|33,33|1|1", "2|09/05/2026|33,33|1|1", "3|09/06/2026|33,34|1|1"}));
    // Each receivable is numbered sale/instalment, stays open ('N') and carries register 40, the
    // plan's name and interest, and the clock's date and time.
    const QStringList receber{"31/1|N|11|-|33,33|33,33|09/04/2026|40|CREDIARIO|10/03/2026|09:30:15|2|5",
                              "31/2|N|11|-|33,33|33,33|09/05/2026|40|CREDIARIO|10/03/2026|09:30:15|2|5",
                              "31/3|N|11|-|33,34|33,34|09/06/2026|40|CREDIARIO|10/03/2026|09:30:15|2|5"};
    const QString consulta = "select NUMREC, CONREC, CODPLA, RECMEN, VLRREC, VLRMEN, VENREC, CODCAI, TIPREC, EMIREC, HORAREC,"
                             " JUROS, JUROSDIA from receber where codven = 31 order by NUMREC";
    EXPECT_EQ(linhas(consulta), receber);
    // PARCELA holds the instalment count and DATVENC the first due date.
    EXPECT_EQ(linhas("select FECHADA, VLRVEN, VBRUTOVEN, CODCAI, PARCELA, DATVENC from venda where codven = 31"),
              QStringList{"S|100|100|40|3|09/04/2026"});
    EXPECT_EQ(linhas("select ultcompra from cliente where codcli = 7"), QStringList{"10/03/2026"});
    EXPECT_EQ(form->UltimaVendaFechada().toInt(), 31);

    // Closed again, the receivables are replaced, not added.
    dm->QuVenda->Edit();
    // Reshown after closing, the button reads "Finalizada", and closing again rewrites the same
    // three receivables rather than adding three more.
    mostra();
    EXPECT_EQ(form->component<QPushButton>("cxButton7")->text(), "Finalizada");
    finaliza(form);
    EXPECT_EQ(linhas(consulta), receber);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
}

TEST_F(Fechamento, SingleInstalmentSettlement)
{
    struct Caso {
        const char* plano;
        QString esperado; // CONREC|RECMEN|VENREC
    };
    // Due on the sale date: paid at the sale; due later: settled only by a plan that settles at once.
    const QList<Caso> casos{{"DINHEIRO", "S|10/03/2026|10/03/2026"}, {"CARTAO CREDITO", "S|10/03/2026|09/04/2026"}};
    // The codes go 41 and 42 for the two plans and 43 for the hand-typed date.
    int cod = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.plano);
        venda(++cod, {100.00});
        ScriptedDialogs dialogs;
        auto* form = mostra();
        escolhePlano(form, QLatin1String(c.plano));
        finaliza(form);
        EXPECT_EQ(linhas(QStringLiteral("select CONREC, RECMEN, VENREC from receber where codven = %1").arg(cod)), QStringList{c.esperado});
    }
    // A later due date typed by hand on a plan without settlement stays open.
    venda(++cod, {100.00});
    ScriptedDialogs dialogs;
    auto* form = mostra();
    escolhePlano(form, "DINHEIRO");
    // The plan pays at once, so a date typed by hand 10 days later leaves the receivable open with
    // no settlement date.
    form->component<QDateEdit>("DBDateEdit1")->setDate(QDate(2026, 3, 20));
    // F2 finishes, as the button says.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_F2);
    EXPECT_EQ(form->PegaVendaFechada(), "S");
    EXPECT_EQ(linhas(QStringLiteral("select CONREC, RECMEN, VENREC from receber where codven = %1").arg(cod)), QStringList{"N|-|20/03/2026"});
}

TEST_F(Fechamento, ClosedCashRegisterStopsBeforeAnythingIsWritten)
{
    // 'F' marks the register closed.
    exec("update caixa set CONFIRMACAI = 'F'");
    venda(50, {100.00});
    ScriptedDialogs dialogs;
    // No refuses the offer to open the register now.
    dialogs.answer(MsgResult::No);
    auto* form = mostra();
    escolhePlano(form, "CREDIARIO");
    finaliza(form);
    EXPECT_EQ(dialogs.messages(), QStringList({"É necessário abrir o caixa antes de prosseguir.", "Gostaria de Abrir o Caixa agora ?"}));
    EXPECT_EQ(form->PegaVendaFechada(), "N");
    // The checks run before any write, so instalments, receivables and the sale's flag are all
    // untouched.
    EXPECT_EQ(scalar("select count(*) from vendavenc"), "0");
    EXPECT_EQ(scalar("select count(*) from receber"), "0");
    EXPECT_EQ(scalar("select FECHADA from venda where codven = 50"), "N");
    // Esc leaves; the open sale keeps what was typed for the sale form.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dm->QuVenda->Editing());
    // Leaving with Esc keeps the plan chosen in the form on the still-open sale.
    EXPECT_EQ(dm->QuVenda->FieldByName("CODFLU")->AsInteger(), 1);
}

TEST_F(Fechamento, CreditLimitHoldsOnlyLaterDueDatesAndWritesNothing)
{
    // CARLA already owes 100 of her 150 limit.
    exec("insert into receber (NUMREC, CONREC, CODVEN, CODCLI, VLRREC, VLRMEN) values ('9/1', 'N', 9, 9, 100, 100)");
    venda(60, {100.00}, 9);
    ScriptedDialogs dialogs;
    QString janela;
    // The hook reads the message window's text and presses OK, so the window never blocks.
    TFrmVendaFecha::AoMostrarJanela = [&](TForm& f) {
        janela = f.findChild<QPlainTextEdit*>()->toPlainText();
        f.findChild<QPushButton*>("btnOK")->click();
    };
    auto* form = mostra();
    escolhePlano(form, "CREDIARIO");
    finaliza(form);
    EXPECT_TRUE(janela.startsWith("Limite de crédito atingido.")) << janela.toStdString();
    // 100 already owed plus the new 100 is 200, against a limit of 150: 50 over.
    EXPECT_TRUE(janela.contains("Total do valor excedido: R$ 50,00")) << janela.toStdString();
    // The caption still asks to finish, so the sale was not closed.
    EXPECT_EQ(form->component<QPushButton>("cxButton7")->text(), "&Finalizar Venda (F2)");
    EXPECT_EQ(scalar("select count(*) from receber where codven = 60"), "0");
    EXPECT_EQ(scalar("select count(*) from vendavenc where codven = 60"), "0");

    // Paid on the sale date it goes through.
    escolhePlano(form, "DINHEIRO");
    finaliza(form);
    EXPECT_EQ(form->PegaVendaFechada(), "S");
    EXPECT_EQ(linhas("select CONREC, VLRREC from receber where codven = 60"), QStringList{"S|100"});
}

TEST_F(Fechamento, DiscountSurchargeLimitsAndCardRate)
{
    venda(70, {120.00, 80.00}, 7);
    ScriptedDialogs dialogs;
    auto* form = mostra();
    auto* percentual = form->component<QDoubleSpinBox>("dxDBSpinEdit3");
    auto* valor = form->component<QDoubleSpinBox>("dxDBSpinEdit5");
    // VLRVEN reads as a currency with two decimals and '.', for example 180.00.
    auto total = [&] { return dm->QuVenda->FieldByName("VLRVEN")->AsCurrency().toString(2, u'.'); };

    // A negative percentage is a discount: -10 % of 200 is -20, leaving 180. +5 % adds 10, giving
    // 210.
    percentual->setValue(-10);
    EXPECT_EQ(valor->value(), -20.00);
    EXPECT_EQ(total(), "180.00");
    percentual->setValue(5);
    EXPECT_EQ(valor->value(), 10.00);
    EXPECT_EQ(total(), "210.00");

    // A customer with a 5 % limit: a larger discount typed as an amount falls back to the limit.
    auto* cliente = form->component<TDBLookupComboBox>("dxDBLookupEdit1");
    cliente->setCurrentIndex(cliente->findText("CARLA"));
    emit cliente->activated(cliente->currentIndex());
    // Choosing CARLA resets the percentage and sets its minimum to -5, her discount limit.
    EXPECT_EQ(percentual->value(), 0.0);
    EXPECT_EQ(percentual->minimum(), -5.0);
    // -30 on 200 is -15 %, past her limit, so it falls back to -5 %, that is -10, leaving 190.
    valor->setValue(-30);
    EXPECT_EQ(percentual->value(), -5.0);
    EXPECT_EQ(valor->value(), -10.00);
    EXPECT_EQ(total(), "190.00");
    // A surcharge is not held by the discount limit: +30 gives 230.
    valor->setValue(30);
    EXPECT_EQ(total(), "230.00");
    // The form is closed and the edit cancelled, so sale 70 is never posted before sale 71 is
    // loaded.
    form->Close();
    dm->QuVenda->Cancel();

    // A card plan adds its rate; a plan without one takes it off again.
    venda(71, {100.00});
    form = mostra();
    escolhePlano(form, "CARTAO CREDITO");
    // The plan's 3.5 rate on 100 adds 3.50, giving 103.50. A plan with rate 0 clears it again.
    EXPECT_EQ(form->component<QDoubleSpinBox>("dxDBSpinEdit3")->value(), 3.5);
    EXPECT_EQ(form->component<QDoubleSpinBox>("dxDBSpinEdit5")->value(), 3.5);
    EXPECT_EQ(total(), "103.50");
    escolhePlano(form, "DINHEIRO");
    EXPECT_EQ(form->component<QDoubleSpinBox>("dxDBSpinEdit3")->value(), 0.0);
    EXPECT_EQ(total(), "100.00");
    form->Close();
}

// decompoe works greedily from the largest note down. 388,91 = 200 + 100 + 50 + 20 + 10 + 5 + 2 +
// 1 + 0,50 + 0,25 + 0,10 + 0,05 + 0,01. A count above one takes the plural, as in 4 = 2 notes of
// 2, and a negative amount gives nothing.
TEST(Troco, NotesAndCoinsFromTheLargestDown)
{
    EXPECT_EQ(troco::decompoe(Currency::parse("100,50")), QStringList({"1 Cédula de Cem Reais", "1 Moeda de Cinquenta Centavos"}));
    EXPECT_EQ(troco::decompoe(Currency::parse("388,91")),
              QStringList({"1 Cédula de Duzentos Reais", "1 Cédula de Cem Reais", "1 Cédula de Cinquenta Reais",
                           "1 Cédula de Vinte Reais", "1 Cédula de Dez Reais", "1 Cédula de Cinco Reais", "1 Cédula de Dois Reais",
                           "1 Moeda de Um Real", "1 Moeda de Cinquenta Centavos", "1 Moeda de Vinte e Cinco Centavos",
                           "1 Moeda de Dez Centavos", "1 Moeda de Cinco Centavos", "1 Moeda de Um Centavo"}));
    EXPECT_EQ(troco::decompoe(Currency::parse("4")), QStringList{"2 Cédulas de Dois Reais"});
    EXPECT_EQ(troco::decompoe(Currency::parse("0,30")), QStringList({"1 Moeda de Vinte e Cinco Centavos", "1 Moeda de Cinco Centavos"}));
    EXPECT_TRUE(troco::decompoe(Currency::parse("-5")).isEmpty());
}

TEST_F(Fechamento, ChangeAidShowsTheBreakdown)
{
    // GERATROCO 'S' makes closing ask for the amount received.
    exec("update config set GERATROCO = 'S'");
    venda(80, {99.50});
    ScriptedDialogs dialogs;
    QStringList janelas;
    QString troco;
    // The first closing gets "abc", which is refused; the second gets 200.
    QStringList digitar{"abc", "200"};
    // A window with the edtRecebido field is the amount prompt, and any other is the change
    // window, whose text is kept.
    TFrmVendaFecha::AoMostrarJanela = [&](TForm& f) {
        janelas << f.windowTitle();
        if (auto* edit = f.findChild<QLineEdit*>("edtRecebido")) {
            f.grab().save(test::workDir() + "/auxilio-troco.png");
            QTest::keyClicks(edit, digitar.takeFirst());
            f.findChild<QPushButton*>("btnOk")->click();
        } else {
            troco = f.findChild<QPlainTextEdit*>()->toPlainText();
            f.grab().save(test::workDir() + "/troco.png");
            f.findChild<QPushButton*>("btnOK")->click();
        }
    };
    auto* form = mostra();
    escolhePlano(form, "DINHEIRO");
    finaliza(form);
    // After the refused amount the sale stays open, so finishing again shows the prompt a second
    // time.
    EXPECT_EQ(dialogs.messages(), QStringList{"O valor informado é inválido."});
    EXPECT_EQ(form->PegaVendaFechada(), "N");
    finaliza(form);
    EXPECT_EQ(janelas, QStringList({"Auxilio ao Troco", "Auxilio ao Troco", "Troco"}));
    // 200 - 99,50 = 100,50: one 100 note and one 50-cent coin.
    EXPECT_TRUE(troco.contains("Troco: R$ 100,50")) << troco.toStdString();
    EXPECT_TRUE(troco.contains("1 Cédula de Cem Reais")) << troco.toStdString();
    EXPECT_TRUE(troco.contains("1 Moeda de Cinquenta Centavos")) << troco.toStdString();
    EXPECT_EQ(linhas("select VRECEBIDO from venda where codven = 80"), QStringList{"200"});
}

TEST_F(Fechamento, UnpaidPixLeavesNothingBehind)
{
    // An active PIX charging row sends PIX plans through PagaPIX.
    exec("insert into cobrancapix (ATIVO) values ('S')");
    // A single PIX payment is taken before anything is written.
    venda(90, {100.00});
    ScriptedDialogs dialogs;
    auto* form = mostra();
    // Plan 4 is set straight on the sale without going through the combo.
    dm->QuVenda->FieldByName("CODFLU")->setAsInteger(4);
    respostasPix = {"N"};
    finaliza(form);
    // The whole 100 is asked for once, before any write. "N" cancels with a message and leaves no
    // receivable.
    EXPECT_EQ(pix, QList<double>{100.0});
    EXPECT_EQ(dialogs.messages(), QStringList{"PIX cancelado !!!  A venda não foi finalizada."});
    EXPECT_EQ(scalar("select count(*) from receber"), "0");
    respostasPix = {"S"};
    finaliza(form);
    EXPECT_EQ(form->PegaVendaFechada(), "S");

    // Per instalment: the second one unpaid removes the instalments and receivables just written.
    pix.clear();
    venda(91, {100.00});
    form = mostra();
    // Plan 5 with 2 instalments asks for 50 per instalment, one at a time.
    dm->QuVenda->FieldByName("CODFLU")->setAsInteger(5);
    form->component<QSpinBox>("dxDBSpinEdit4")->setValue(2);
    respostasPix = {"S", "N"};
    finaliza(form);
    // The second payment's "N" removes the instalments and receivables written for the first, and
    // the sale stays open.
    EXPECT_EQ(pix, QList<double>({50.0, 50.0}));
    EXPECT_EQ(form->PegaVendaFechada(), "N");
    EXPECT_EQ(scalar("select count(*) from receber where codven = 91"), "0");
    EXPECT_EQ(scalar("select count(*) from vendavenc where codven = 91"), "0");
    EXPECT_EQ(scalar("select FECHADA from venda where codven = 91"), "N");
    form->Close();
}

TEST_F(Fechamento, ReceivedInstalmentRefusesAnotherClosing)
{
    venda(95, {100.00});
    ScriptedDialogs dialogs;
    auto* form = mostra();
    escolhePlano(form, "CREDIARIO");
    finaliza(form);
    // The first instalment is marked as received.
    exec("update receber set CONREC = 'S', RECMEN = '2026-03-11', LOGUSU = 'ADMIN' where NUMREC = '95/1'");
    dm->QuVenda->Edit();
    mostra();
    finaliza(form);
    // Closing again is refused with one message, and the three receivables, the received one
    // included, stay as they were.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith("Esta venda já possui parcelas recebidas."));
    EXPECT_EQ(scalar("select count(*) from receber where codven = 95"), "3");
    EXPECT_EQ(scalar("select CONREC from receber where NUMREC = '95/1'"), "S");
    form->Close();
}

TEST_F(Fechamento, DebtButtonAndPhoneAppPlan)
{
    // The user is loaded again, so the debt button shows with the SALDODEV flag.
    exec("update usuario set SALDODEV = 'S' where codusu = 1");
    usuario(1);
    // An order from the phone app names its instalments by count and day offsets.
    exec("insert into fluxovenda (CODVEN, DESVEN, NUMVEN, PRAVEN, PRAVEN2, ATIVO) values (6, '30/60', 2, 30, 60, 'S')");
    venda(100, {100.00}, 9);
    // Two instalments at offsets "030/060" select plan 6, whose count and day offsets are the
    // same, and the first due date is 9 April.
    dm->QuVenda->FieldByName("PARCELANPEDOK")->setAsInteger(2);
    dm->QuVenda->FieldByName("PARCELADIASPEDOK")->setAsString("030/060");
    ScriptedDialogs dialogs;
    auto* form = mostra();
    EXPECT_EQ(dm->QuVenda->FieldByName("CODFLU")->AsInteger(), 6);
    EXPECT_EQ(form->component<QSpinBox>("dxDBSpinEdit4")->value(), 2);
    EXPECT_EQ(form->component<QDateEdit>("DBDateEdit1")->date(), QDate(2026, 4, 9));

    auto* saldo = form->component<QPushButton>("cxLimitCre");
    EXPECT_FALSE(saldo->isHidden());
    // The first click finds no debt. After a debt of 100 is inserted, the second click shows the
    // limit of 150, the debt of 100 and 50 still available.
    saldo->click();
    exec("insert into receber (NUMREC, CONREC, CODVEN, CODCLI, VLRREC, VLRMEN) values ('9/1', 'N', 9, 9, 100, 100)");
    saldo->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"Não há Saldo Devedor.",
                                               "Limite de crédito: R$ 150,00\r\n\r\nTotal do Saldo Devedor: R$ 100,00\r\n\r\n"
                                               "Limite Disponível: R$ 50,00\t"}));

    // Offsets of their own: 30 and 60 days after the sale.
    exec("update cliente set LIMITECREDITO = 0 where codcli = 9");
    reabre(dm->QuCliente);
    finaliza(form);
    // Each instalment is 100 / 2 = 50, due 30 and 60 days after 10 March.
    EXPECT_EQ(linhas("select NUMVEN, DATVEN, VLRVEN from vendavenc where codven = 100 order by numven"),
              QStringList({"1|09/04/2026|50", "2|09/05/2026|50"}));
}

// ------------------------------------------------------------------ hand-over

struct Tela : repasse::TelaVenda {
    // The scripted screen reports the sale as closed. It records each status as "title:message"
    // and returns the NFC-e transmit flag chosen by the test.
    bool lista = false;
    QString transmite = "N";
    QStringList status;
    bool ListaVisivel() const override { return lista; }
    QString VendaFechada() const override { return QStringLiteral("S"); }
    QString LegendaFechar() const override { return QStringLiteral("Fechada"); }
    QString TransmiteNFCe() const override { return transmite; }
    void MostraStatus(const QString& t, const QString& m) override { status << t + u':' + m; }
    void AtualizaLista() override {}
};

struct Repasse : Fechamento {
    /// Sale 125: two items, two instalments, a discount of 5.00.
    void venda125(int codcli = 7)
    {
        // The items come to 60 + 45 = 105. The sale is posted closed with a discount of 5 and a
        // total of 100, then given two instalments of 50.
        venda(125, {60.00, 45.00}, codcli);
        dm->QuVenda->FieldByName("VDESCVEN")->setAsFloat(-5);
        dm->QuVenda->FieldByName("DESVEN")->setAsFloat(-10);
        dm->QuVenda->FieldByName("VLRVEN")->setAsFloat(100);
        dm->QuVenda->FieldByName("FECHADA")->setAsString("S");
        dm->QuVenda->Post();
        exec("insert into vendavenc (CODVEN, NUMVEN, CODFLU, CODBAN, DATVEN, VLRVEN) values (125, 1, 1, 1, '2026-04-09', 50), (125, 2, 1, 1, '2026-05-09', 50)");
        reabre(dm->QuVendaVenc);
        reabre(dm->QuVendaProd);
    }
};

TEST_F(Repasse, NFeHeaderItemsInstalmentsCounterAndMark)
{
    venda125();
    ScriptedDialogs dialogs;
    Tela tela;
    repasse::GeraNFe(tela);
    // The invoice takes number 701 and the in-state 216. DESNFS holds the discount of 5, and the
    // extra data joins the configured message with the sale number.
    EXPECT_EQ(linhas("select NUMENFS, CODVEN, CODCLI, CODCOF, VLRNFS, TOTNFS, DESNFS, VOUTNFS, FATNFS, DADICNFS, NUMEROPED, TIPODOC,"
                     " FORMAPAG, TIPOTRANS, TIPOFRETENFS, TIPONFS, EMISNFS from nfsaida"),
              QStringList{"701|3|7|216|100|100|5|0|S|M Venda: 125 .PEDIDO|125|NFE|CREDIARIO|VEN|0 - Emitente|S|10/03/2026"});
    const QString codnfs = scalar("select CODNFS from nfsaida");
    EXPECT_EQ(linhas("select CODNFS, CODPRO, PREPRO, TOTPRO, UNPRO, CODIGONCM, cEAN from nfsaidaprod order by CODPRO"),
              QStringList({codnfs + "|1|60|60|UN|22030000|789.1", codnfs + "|2|45|45|UN|22030000|789.1"}));
    EXPECT_EQ(linhas("select CODNFS, NDUPLICATA, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN from nfsaidavenc order by NUMVEN"),
              QStringList({codnfs + "|1|1|1|1|09/04/2026|50", codnfs + "|2|2|1|1|09/05/2026|50"}));
    // The counter now holds the number just used, and the sale is marked CONFNFE 'S'.
    EXPECT_EQ(scalar("select NUMENFS from config"), "701");
    EXPECT_EQ(scalar("select CONFNFE from venda where codven = 125"), "S");
    EXPECT_EQ(tela.status, QStringList{"Confirmação:Operação efetuada com sucesso!"});

    // Again, after confirming: a second invoice with the next number.
    dialogs.answer(MsgResult::Yes);
    repasse::GeraNFe(tela);
    EXPECT_EQ(linhas("select NUMENFS from nfsaida order by CODNFS"), QStringList({"701", "702"}));
    EXPECT_EQ(dialogs.messages().first(), "Já encontra-se GERADA uma NF-e/NFC-e desta Venda, gostaria de gerar novamente ?");
}

TEST_F(Repasse, NFCeSpreadsTheDiscountOverItemsAndOpensTheDesk)
{
    venda125();
    // TFrmNFSaida is registered under its menu name so the hand-over can open it.
    FormCatalog::instance().add("NotaFiscaldeSada1", "TFrmNFSaida",
                                [](QWidget* owner) -> TForm* { return new test::MdiChildForm(owner, "FrmNFSaida"); });
    ScriptedDialogs dialogs;
    Tela tela;
    tela.transmite = "S";
    repasse::GeraNFCe(tela);
    // The NFC-e takes 901, and the header has no discount or other charges. Each item carries 10 %
    // less, matching DESVEN -10: 60 gives 54 and 45 gives 40,5.
    EXPECT_EQ(linhas("select NUMENFS, TIPODOC, CODCOF, DESNFS, VOUTNFS from nfsaida"), QStringList{"901|NFC|216|-|-"});
    EXPECT_EQ(linhas("select PREPRO, TOTPRO from nfsaidaprod order by CODPRO"), QStringList({"54|54", "40,5|40,5"}));
    EXPECT_EQ(scalar("select NUMENFC from config"), "901");
    EXPECT_NE(FormCatalog::instance().openForm("TFrmNFSaida"), nullptr);
    EXPECT_TRUE(tela.status.isEmpty());
}

TEST_F(Repasse, SaleWithoutInstalmentsAndAnInvoiceAbroad)
{
    venda125();
    // The sale's instalments are deleted, and BRUNO's state is changed to 'EX' before he is set as
    // the customer.
    exec("delete from vendavenc");
    reabre(dm->QuVendaVenc);
    exec("update cidade set UFCID = 'EX' where codcid = 90002");
    exec("insert ignore into cof (CODCOF, COFCOF) values (442, 7102)");
    exec("update venda set CODCLI = 8 where codven = 125");
    dm->QuVenda->Refresh();
    ScriptedDialogs dialogs;
    Tela tela;
    repasse::GeraNFe(tela);
    // With no instalments, FATNFS is null and FORMAPAG empty, and the invoice takes 442.
    EXPECT_EQ(linhas("select FATNFS, FORMAPAG, CODCOF from nfsaida"), QStringList{"-||442"});
    EXPECT_EQ(scalar("select count(*) from nfsaidavenc"), "0");
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod"), "2");
}

TEST_F(Repasse, RefusalsAndFailuresLeaveNothingWritten)
{
    // A customer of another state cannot get an NFC-e.
    venda125(8);
    ScriptedDialogs dialogs;
    Tela tela;
    // guarded reports the abort. The refusal names the customer's city and state, and no header is
    // written.
    EXPECT_EQ(guarded([&] { repasse::GeraNFCe(tela); }), HandlerOutcome::Aborted);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains("<<< NITEROI - RJ >>>")) << dialogs.messages().first().toStdString();
    EXPECT_EQ(scalar("select count(*) from nfsaida"), "0");

    // The NF-e for that customer takes the out-of-state CFOP.
    repasse::GeraNFe(tela);
    EXPECT_EQ(scalar("select CODCOF from nfsaida"), "331");
    exec("delete from nfsaida");
    exec("delete from nfsaidaprod");
    exec("delete from nfsaidavenc");
    // CONFNFE is reset so the next run asks no question about generating again.
    exec("update venda set CONFNFE = 'N'");
    dm->QuVenda->Refresh();

    // A failure after the header insert takes the header and the number back.
    exec("create trigger falha_item before insert on nfsaidaprod for each row signal sqlstate '45000' set message_text = 'falha'");
    EXPECT_ANY_THROW(repasse::GeraNFe(tela));
    exec("drop trigger falha_item");
    EXPECT_EQ(scalar("select count(*) from nfsaida"), "0");
    // The counter stays at 701 from the NF-e above, so the failed run's number is given back along
    // with its header.
    EXPECT_EQ(scalar("select NUMENFS from config"), "701");
    EXPECT_EQ(scalar("select CONFNFE from venda where codven = 125"), "N");
}

TEST_F(Repasse, MissingNcmIsTakenFromTheProductOrStops)
{
    venda125();
    // Item 1 has no NCM, and its product holds only a two-digit code.
    exec("update vendaprod set CODIGONCM = '' where CODPRO = 1");
    reabre(dm->QuVendaProd);
    exec("delete from produto where codpro in (1, 2)");
    exec("insert into produto (CODPRO, DESPRO, CODIGONCM) values (1, 'ITEM 1', '12'), (2, 'ITEM 2', '22030000')");
    ScriptedDialogs dialogs;
    Tela tela;
    dialogs.answer(MsgResult::No);
    EXPECT_EQ(guarded([&] { repasse::GeraNFe(tela); }), HandlerOutcome::Aborted);
    // The product's two-digit code is not taken. No to entering one stops with "Nota fiscal não
    // gerada." and no header.
    EXPECT_EQ(dialogs.messages(), QStringList({"Produto: ITEM 1\r\nCódigo NCM não informado, gostaria de informa-lo agora ?",
                                               "Nota fiscal não gerada."}));
    EXPECT_EQ(scalar("select count(*) from nfsaida"), "0");

    exec("update produto set CODIGONCM = '84713012' where codpro = 1");
    // With an eight-digit code on the product, it is copied into the sale item and both items are
    // written.
    repasse::GeraNFe(tela);
    EXPECT_EQ(scalar("select CODIGONCM from vendaprod where codven = 125 and codpro = 1"), "84713012");
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod"), "2");
}

} // namespace
