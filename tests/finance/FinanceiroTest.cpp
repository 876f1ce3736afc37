// The money rules shared by documents and finance windows: interest, instalments, receipts and
// payments with their balances and reversals, the open register and the closing balance.

#include "app/ShellFixture.h"
#include "finance/Financeiro.h"
#include "finance/FinanceFixture.h"
#include "platform/data/ADOConnection.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::financeiro;

namespace {

// One row of the interest table: a rate, a period length in days, how many days past due the
// amount is, and whether interest was already computed today; mensal is the expected amount with
// interest.
struct CasoJuros {
    const char* caso;
    double taxa;
    int periodo;
    int diasAtraso;
    bool calculadoHoje;
    double juros; // < 0: none
    double mensal;
};

TEST(Juros, OverdueRowsOweSimpleInterestPerWholePeriod)
{
    const QDate hoje(2026, 6, 30);
    // Rates below 1 round to zero, with 0.5 rounding to the even 0, so no interest is due; a zero
    // period and a row due today give none either, and a row computed today is not computed twice.
    const CasoJuros casos[] = {
        {"10 days into the first period", 2, 30, 10, false, 2.00, 102.00},
        {"exactly one period late still owes one period", 2, 30, 30, false, 2.00, 102.00},
        {"31 days: one whole period up to yesterday", 2, 30, 31, false, 2.00, 102.00},
        {"61 days: two periods", 2, 30, 61, false, 4.00, 104.00},
        {"a rate that rounds below 1", 0.4, 30, 10, false, -1, 0},
        {"a rate of 0.5 rounds to the even 0", 0.5, 30, 10, false, -1, 0},
        {"no period length", 2, 0, 10, false, -1, 0},
        {"due today", 2, 30, 0, false, -1, 0},
        {"already computed today", 2, 30, 61, true, -1, 0},
    };
    for (const CasoJuros& c : casos) {
        // Each case starts from 100.00 falling due diasAtraso days before the fixed day, last
        // computed either today or five days ago. At 2 per 30-day period, 61 days late makes two
        // whole periods, 4.00 of interest and 104.00 due; 10, 30 and 31 days make one period.
        const auto j = calculaJuros(100.0, c.taxa, c.periodo, hoje.addDays(-c.diasAtraso), hoje,
                                    c.calculadoHoje ? hoje : hoje.addDays(-5));
        if (c.juros < 0) {
            EXPECT_FALSE(j.has_value()) << c.caso;
            continue;
        }
        // ASSERT stops the case here so an empty optional is never dereferenced.
        ASSERT_TRUE(j.has_value()) << c.caso;
        EXPECT_DOUBLE_EQ(j->valor, c.juros) << c.caso;
        EXPECT_DOUBLE_EQ(j->valorMensal, c.mensal) << c.caso;
    }
}

TEST(Parcelas, TheLastInstalmentTakesTheRemainderAndDatesRunMonthByMonth)
{
    // 100 over three: the first two instalments take 33.33 each and the last takes 100 - 66.66 =
    // 33.34, so the sum is exact; due dates step one month from the first.
    const auto tres = divideParcelas(100.0, 3, QDate(2026, 1, 15));
    ASSERT_EQ(tres.size(), 3);
    EXPECT_DOUBLE_EQ(tres[0].valor, 33.33);
    EXPECT_DOUBLE_EQ(tres[1].valor, 33.33);
    EXPECT_DOUBLE_EQ(tres[2].valor, 33.34);
    EXPECT_EQ(tres[1].vencimento, QDate(2026, 2, 15));
    EXPECT_EQ(tres[2].vencimento, QDate(2026, 3, 15));

    // Starting on a 31st, a month without that day overflows into the next month, so the test
    // expects the 3rd of the following months rather than the last day of the month.
    const auto fimDoMes = divideParcelas(90.0, 3, QDate(2026, 1, 31));
    EXPECT_EQ(fimDoMes[1].vencimento, QDate(2026, 3, 3));
    EXPECT_EQ(fimDoMes[2].vencimento, QDate(2026, 4, 3));
    for (const Parcela& p : fimDoMes)
        EXPECT_DOUBLE_EQ(p.valor, 30.0);

    // Five cents over seven instalments cannot be split evenly, and the last instalment takes
    // whatever remains so the total stays 0.05.
    const auto sete = divideParcelas(0.05, 7, QDate(2026, 1, 1));
    double soma = 0;
    for (const Parcela& p : sete)
        soma += p.valor;
    EXPECT_NEAR(soma, 0.05, 1e-9) << "cents that do not divide still add up";
}

TEST(Estorno, TheLogEntryHasTheUserTheMomentAndTheSettlementDate)
{
    // Two-digit years, two spaces before each separator and a closing CRLF; the reversal test
    // below compares against this exact text.
    EXPECT_EQ(entradaEstorno(QStringLiteral("ANA"), QDateTime(QDate(2026, 6, 30), QTime(14, 5)), QStringLiteral("Recebido em"),
                             QDate(2026, 6, 29)),
              QStringLiteral("(ANA | Data do Estorno: 30/06/26 14:05  | Recebido em: 29/06/26  )  \r\n"));
}

struct Servico : test::FinanceFixture {};

TEST_F(Servico, APartialReceiptLeavesARestAndItsReversalPutsEverythingBack)
{
    // Cheques with CODREC 1; the receipt below is expected to return their numbers and mark them
    // settled on its date.
    exec("insert into cheque (CODCLI, NUMCHE, VLRCHE, CONCHE, CODREC) values (1, '000123', 30, 'N', 1), (1, '000124', 30, 'N', 1)");
    // Created with CODOS 77 so the test can check that the rest row copies the origin.
    const qint64 cod = receivable("15/1", 100, "CODOS", "77");
    Recebimento r;
    r.codigo = cod;
    r.valorRecebido = 60;
    r.data = QDate(2026, 6, 30);
    r.logUsuario = QStringLiteral("ADMIN - 30/06/26 10:00");
    r.hora = QTime(10, 0);
    r.caixa = 4;
    r.resto = Recebimento::Resto{QDate(2026, 7, 30), 40, QStringLiteral("resto")};
    EXPECT_EQ(recebe(conn(), r), QStringList({"000123", "000124"}));

    // Receiving 60 of 100 with a rest marks the original settled with VLRMEN 60, and adds an open
    // row numbered "15/1 /2" with the 40, the rest's due date and note, the receipt date as issue
    // date, and the same CODOS and account. Account 1 rises by the 60 received.
    EXPECT_EQ(rows("select NUMREC, CONREC, VLRREC, VLRMEN, CODOS, CODBAN, VENREC, EMIREC, OBSREC from receber order by codrec"),
              QStringList({"15/1|S|100|60|77|1|2026-01-10|2026-01-10|-",
                           "15/1 /2|N|40|40|77|1|2026-07-30|2026-06-30|resto"}));
    EXPECT_EQ(balance(1), "1060");
    EXPECT_EQ(rows("select CONCHE, DATABAICHE from cheque"), QStringList({"S|2026-06-30", "S|2026-06-30"}));

    // The reversal must delete the rest, reopen the original with its full 100, record the log
    // entry in ESTORNO, take the 60 off account 1 and unsettle both cheques.
    estornaRecebimento(conn(), cod, entradaEstorno("ADMIN", QDateTime(QDate(2026, 7, 1), QTime(9, 0)), "Recebido em", r.data),
                       QStringLiteral("ADMIN - 01/07/26 09:00"), QTime(9, 0), 4);
    EXPECT_EQ(rows("select NUMREC, CONREC, VLRMEN, RECMEN, ESTORNO from receber"),
              QStringList({"15/1|N|100|2026-06-30|(ADMIN | Data do Estorno: 01/07/26 09:00  | Recebido em: 30/06/26  )  \r\n"}));
    EXPECT_EQ(balance(1), "1000");
    EXPECT_EQ(rows("select CONCHE, DATABAICHE from cheque"), QStringList({"N|-", "N|-"}));
}

TEST_F(Servico, AReversalIsRefusedWhileItsRestIsSettled)
{
    const qint64 cod = receivable("20", 100, nullptr, nullptr);
    Recebimento r;
    r.codigo = cod;
    r.valorRecebido = 60;
    r.data = QDate(2026, 6, 30);
    r.resto = Recebimento::Resto{QDate(2026, 7, 30), 40, {}};
    recebe(conn(), r);
    Recebimento resto;
    resto.codigo = scalar("select codrec from receber where numrec = '20 /2'").toLongLong();
    resto.valorRecebido = 40;
    resto.data = QDate(2026, 7, 2);
    // The rest of 40 is settled too, so account 1 stands at 1000 + 60 + 40.
    recebe(conn(), resto);
    ASSERT_EQ(balance(1), "1100");

    // The reversal must throw an EDatabaseError whose message names the settled rest; ADD_FAILURE
    // fails the test if nothing is thrown.
    try {
        estornaRecebimento(conn(), cod, QStringLiteral("x"), {}, {}, 0);
        ADD_FAILURE() << "reversal accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message.contains(QStringLiteral("20 /2"))) << e.Message.toStdString();
    }
    EXPECT_EQ(rows("select NUMREC, CONREC, VLRMEN from receber order by codrec"), QStringList({"20|S|60", "20 /2|S|40"}));
    EXPECT_EQ(balance(1), "1100") << "nothing moved";
}

TEST_F(Servico, BalancesMoveRelativelySoAnotherWorkstationsMovementIsKept)
{
    // The payment subtracts 150 from the balance as stored when it runs, not from a value read
    // earlier, so 1000 + 25 - 150 = 875; the reversal adds the 150 back, giving 1025.
    const qint64 cod = payable("P1", 150);
    // Another workstation's receipt lands after this one read the balance for its screen.
    exec("update banco set salban = salban + 25 where codban = 1");
    paga(conn(), cod, QDate(2026, 6, 30), QTime(8, 0), 3);
    EXPECT_EQ(balance(1), "875");
    EXPECT_EQ(rows("select CONPAG, PAGAGO, CODCAI from pagar"), QStringList({"S|2026-06-30|3"}));

    // With a null date, PAGAGO keeps the payment date, and the given text is stored in ESTORNO as
    // it is.
    estornaPagamento(conn(), cod, QStringLiteral("E1\r\n"), QDate(), QTime(9, 0), 3);
    EXPECT_EQ(balance(1), "1025");
    EXPECT_EQ(rows("select CONPAG, PAGAGO, ESTORNO from pagar"), QStringList({"N|2026-06-30|E1\r\n"}));
}

TEST_F(Servico, AFailedReceiptLeavesNeitherRowNorBalance)
{
    const qint64 cod = receivable("30", 100, nullptr, nullptr);
    // The trigger makes the insert of the rest row fail; afterwards no part of the receipt may
    // remain and no transaction may be left open.
    exec("create trigger recusa_resto before insert on receber for each row"
         " signal sqlstate '45000' set message_text = 'resto recusado'");
    Recebimento r;
    r.codigo = cod;
    r.valorRecebido = 70;
    r.data = QDate(2026, 6, 30);
    r.resto = Recebimento::Resto{QDate(2026, 7, 30), 30, {}};
    EXPECT_THROW(recebe(conn(), r), EDatabaseError);
    // Dropped before the checks so that later inserts into receber are not refused.
    exec("drop trigger recusa_resto");
    EXPECT_EQ(rows("select CONREC, VLRMEN from receber"), QStringList({"N|100"}));
    EXPECT_EQ(balance(1), "1000");
    EXPECT_FALSE(conn().InTransaction());
}

TEST_F(Servico, TheClosingCountsWhatWasPaidAndEveryDayTheRegisterWasOpen)
{
    exec("update config set caixa = 'S'");
    // Opening the register sets account 1 to the opening value of 100 instead of adding it to the
    // 1000.
    const int caixa = abreCaixa(conn(), 1, 1, QStringLiteral("ADMIN"), QDate(2026, 6, 29), QDateTime(QDate(2026, 6, 29), QTime(8, 0)), 100);
    EXPECT_EQ(balance(1), "100");
    const EstadoCaixa estado = estadoCaixa(conn());
    EXPECT_TRUE(estado.aberto);
    EXPECT_EQ(estado.codigo, caixa);
    // Account 2 has no open register and gets 0; with no account given, the open register's code
    // is returned.
    EXPECT_EQ(estado.codigoPara(2), 0);
    EXPECT_EQ(estado.codigoPara(QVariant()), caixa);

    Recebimento r;
    r.codigo = receivable("40", 50, nullptr, nullptr);
    r.valorRecebido = 50;
    r.data = QDate(2026, 6, 29);
    r.caixa = caixa;
    recebe(conn(), r);
    const qint64 pag = payable("P2", 30);
    // The issued amount becomes 25 while VLRPAG stays 30, and the closing must count the 30
    // actually paid.
    exec("update pagar set vlrago = 25 where codpag = " + QString::number(pag)); // paid with interest
    paga(conn(), pag, QDate(2026, 6, 30), QTime(9, 0), caixa);
    // Staff pay and a transfer on the second day of the register, and one before it opened.
    exec("insert into pagarfun (CODBAN, CONPAG, PAGAGO, VLRPAG) values (1, 'S', '2026-06-30', 10), (1, 'S', '2026-06-28', 99)");
    exec("insert into transferencia (DATTRA, BAN1TRA, BAN2TRA, SALTRA) values ('2026-06-30', 1, 2, 5), ('2026-06-28', 2, 1, 99)");

    const auto ultimo = ultimoCaixa(conn(), 1);
    ASSERT_TRUE(ultimo.has_value());
    const Fechamento f = calculaFechamento(conn(), *ultimo, QDate(2026, 6, 30));
    EXPECT_DOUBLE_EQ(f.recebido, 50);
    EXPECT_DOUBLE_EQ(f.pago, 30);
    EXPECT_DOUBLE_EQ(f.funcionarios, 10);
    EXPECT_DOUBLE_EQ(f.transferidoSai, 5);
    EXPECT_DOUBLE_EQ(f.transferidoEntra, 0);
    // 100 opening + 50 received - 30 paid - 10 staff pay - 5 transferred out = 105.
    EXPECT_DOUBLE_EQ(f.saldo, 105);

    // Closing writes the computed balance to account 1 and marks the register 'F' with its closing
    // value and day.
    fechaCaixa(conn(), *ultimo, f.saldo, 1, QStringLiteral("ADMIN"), QDateTime(QDate(2026, 6, 30), QTime(18, 0)));
    EXPECT_EQ(balance(1), "105");
    EXPECT_EQ(rows("select CONFIRMACAI, VFECHACAI, DFECHACAI from caixa"), QStringList({"F|105|2026-06-30"}));
    EXPECT_FALSE(estadoCaixa(conn()).aberto);
    EXPECT_THROW(fechaCaixa(conn(), *ultimo, 1, 1, {}, QDateTime::currentDateTime()), EDatabaseError)
        << "a register closed by another workstation is not closed again";

    // A new register can open once the last one is closed, but a second opening on the same
    // account while one is open must throw.
    abreCaixa(conn(), 1, 1, QStringLiteral("ADMIN"), QDate(2026, 7, 1), QDateTime(QDate(2026, 7, 1), QTime(8, 0)), 105);
    EXPECT_THROW(abreCaixa(conn(), 1, 1, {}, QDate(2026, 7, 1), QDateTime(), 0), EDatabaseError);
}

TEST_F(Servico, ADocumentMessageNamesTheFirstOriginFound)
{
    // The first key with a value names the document: CODOS gives the O.S message with its code,
    // and CODNFS gives the NF-e message numbered by NUMREC. A key whose value is null gives an
    // empty message.
    EXPECT_EQ(mensagemDocumento({{"CODOS", 12}, {"CODVEN", 3}}),
              QStringLiteral("Operação não permitida.\r\nExiste uma O.S (Código: 12) vinculada a esta conta."));
    EXPECT_EQ(mensagemDocumento({{"CODNFS", 9}, {"NUMREC", "1500/1"}}),
              QStringLiteral("Operação não permitida.\r\nExiste uma NF-e (Nº: 1500/1) vinculada a esta conta."));
    EXPECT_TRUE(mensagemDocumento({{"CODOS", QVariant()}}).isEmpty());
}

} // namespace
