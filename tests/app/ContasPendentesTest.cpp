// The accounts written for documents whose instalments have no receivable or payable yet: the
// row rules of each source, the settlement by date and by plan, documents left alone, the
// per-call limits, a document cut by the limit, the plan query afterwards, a second
// workstation running at the same moment, and the main window's routines.

#include "app/ContasPendentes.h"
#include "app/FrmPrincipal.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QStringList>
#include <QTime>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace zedmar;

namespace {

// Every table the routines read or write, plus the plan, customer and supplier tables. SetUp
// copies each one into a temporary guarda_ table before emptying it, and TearDown puts the rows
// back, so any table a test here fills must be named in this list.
const char* const kTabelas[] = {"receber", "pagar", "pedido", "pedidovenc", "venda", "vendavenc", "os", "osvenc",
                                "pedido2", "pedidovenc2", "nfentrada", "nfentradavenc", "fluxovenda", "cliente",
                                "fornecedor"};

/// The test database through the program's data module, with three payment plans, one
/// customer and one supplier, and no documents or accounts.
struct ContasPendentes : ::testing::Test {
    // The order matters. The connection must be open before the copies are taken, and the copies
    // must exist before limpa() empties the tables; otherwise the seed rows that other tests
    // expect would be lost.
    void SetUp() override
    {
        // The routines called with no module or with nullptr are checked against this module's
        // queries (QuFluxoVenda, QuReceber). The two-workstation test builds a TDM of its own
        // instead.
        dm = test::shellDataModule();
        if (!dm->Connect->Connected())
            dm->Connect->Open();
        // The other tests of the program find these tables as they left them (seed rows too).
        for (const char* tabela : kTabelas)
            exec(QStringLiteral("create temporary table guarda_%1 as select * from %1").arg(QLatin1String(tabela)));
        limpa();
        // DESVEN becomes TIPREC/TIPPAG, and JUROS/JUROSDIA are carried into the receivables. Plan
        // 1 gives 0 and 0, plan 2 gives 2.5 and 3, and plan 3 gives 1 and 5, as the expected rows
        // of the first test show.
        exec("insert into fluxovenda (CODVEN, DESVEN, BAIXA, JUROS, JUROSDIA) values"
             " (1, 'A VISTA', '', 0, 0), (2, 'CARTAO', 'X', 2.5, 3), (3, '30 DIAS', 'N', 1, 5)");
        // Customer 1 and supplier 7 are the only parties. A document pointing at another code
        // (order 11, invoice 4 below) gets no account.
        exec("insert into cliente (CODCLI, NOMCLI) values (1, 'ANA')");
        exec("insert into fornecedor (CODFOR, FANFOR) values (7, 'ACME')");
    }
    void TearDown() override
    {
        limpa();
        // Copies go back only after limpa() has removed whatever the test wrote. Each temporary
        // copy is dropped so the next SetUp can create it again under the same name.
        for (const char* tabela : kTabelas) {
            exec(QStringLiteral("insert into %1 select * from guarda_%1").arg(QLatin1String(tabela)));
            exec(QStringLiteral("drop temporary table guarda_%1").arg(QLatin1String(tabela)));
        }
        dm->Connect->Close();
    }
    void limpa()
    {
        for (const char* tabela : kTabelas)
            exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
    }
    void exec(const QString& sql) { test::exec(*dm->Connect, sql); }
    int conta(const QString& sql) { return test::scalar(*dm->Connect, sql).toInt(); }

    /// Rows of `sql`, columns joined by "|", null as "-".
    QStringList linhas(const QString& sql)
    {
        // The query runs on the data module's own connection, so it sees the rows the routines
        // wrote through that module.
        TADOQuery q(nullptr, dm->Connect);
        q.SQL.Add(sql);
        q.Open();
        QStringList out;
        // Time values are formatted as hh:mm:ss so that HORAREC compares as "09:15:00". Nulls
        // become "-" so that empty columns stay visible in the joined row.
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cols;
            for (TField* f : q.FieldList())
                cols << (f->IsNull()                               ? QStringLiteral("-")
                         : f->Value().typeId() == QMetaType::QTime ? f->Value().toTime().toString(QStringLiteral("hh:mm:ss"))
                                                                   : f->Value().toString());
            out << cols.join(u'|');
        }
        return out;
    }

    TDM* dm = nullptr;
};

TEST_F(ContasPendentes, EachSalesSourceWritesItsInstalmentsWithItsOwnRules)
{
    // One document per source: an instalment due on the document date without a bank, one due
    // later on a plan that settles at once (bank 0), one due later on an ordinary plan.
    exec("insert into pedido (CODPED, DATPED, CODCLI, OBSPED, CODCAI, HORAPED) values (10, '2026-03-02', 1, 'entregar', 5, '09:15:00')");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values"
         " (10, 1, 1, null, '2026-03-02', 50), (10, 2, 2, 0, '2026-04-01', 30.5), (10, 3, 3, 6, '2026-05-01', 19.5)");
    exec("insert into venda (CODVEN, DATVEN, CODCLI, CODCAI, HORAVEN) values (20, '2026-03-03', 1, 8, '10:20:30')");
    // vendavenc names its plan column CODFLU, where the other instalment tables use CODVEN.
    exec("insert into vendavenc (CODVEN, NUMVEN, CODFLU, CODBAN, DATVEN, VLRVEN) values"
         " (20, 1, 1, null, '2026-03-03', 12), (20, 2, 3, 4, '2026-04-03', 8)");
    exec("insert into os (CODOS, DATOS, CODCLI, EFETUADO, CODCAI, HORAOS) values (30, '2026-03-04', 1, 'troca de tela', 9, '11:00:00')");
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (30, 1, 2, 0, '2026-04-04', 200)");
    exec("insert into pedido2 (CODPED, DATPED, CODCLI, CODCAI, HORAPED) values (40, '2026-03-05', 1, 3, '21:45:00')");
    exec("insert into pedidovenc2 (CODPED, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (40, 1, 3, 2, '2026-04-05', 75)");

    GeraContasReceberPendentes();

    // NUMREC is the document code, a slash and the instalment number, and CODPLA is 1 for pedido
    // and pedido2, 11 for venda and 4 for os. An instalment due on the document date (10/1) or
    // carrying bank 0 (10/2, 30/1) is written settled. Such a row has CONREC S, RECMEN equal to
    // its due date, and the document's time and cash box. Any other instalment stays N without
    // those fields and keeps its own bank; null and 0 become bank 1. OBSREC is "Conferido" plus
    // OBSPED or EFETUADO when the document has one.
    EXPECT_EQ(linhas("select NUMREC, CODPED, CODVEN, CODOS, CODPED2, CODPLA, TIPREC, CODCLI, EMIREC, VENREC, VLRREC, VLRMEN,"
                     " CONREC, RECMEN, HORAREC, CODCAI, CODBAN, JUROS, JUROSDIA, OBSREC from receber order by NUMREC"),
              QStringList({
                  "10/1|10|-|-|-|1|A VISTA|1|2026-03-02|2026-03-02|50|50|S|2026-03-02|09:15:00|5|1|0|0|Conferido entregar",
                  "10/2|10|-|-|-|1|CARTAO|1|2026-03-02|2026-04-01|30.5|30.5|S|2026-04-01|09:15:00|5|1|2.5|3|Conferido entregar",
                  "10/3|10|-|-|-|1|30 DIAS|1|2026-03-02|2026-05-01|19.5|19.5|N|-|-|-|6|1|5|Conferido entregar",
                  "20/1|-|20|-|-|11|A VISTA|1|2026-03-03|2026-03-03|12|12|S|2026-03-03|10:20:30|8|1|0|0|Conferido",
                  "20/2|-|20|-|-|11|30 DIAS|1|2026-03-03|2026-04-03|8|8|N|-|-|-|4|1|5|Conferido",
                  "30/1|-|-|30|-|4|CARTAO|1|2026-03-04|2026-04-04|200|200|S|2026-04-04|11:00:00|9|1|2.5|3|Conferido troca de tela",
                  "40/1|-|-|-|40|1|30 DIAS|1|2026-03-05|2026-04-05|75|75|N|-|-|-|2|1|5|Conferido",
              }));

    // Every document now has a row for each of its instalments, so the second call adds nothing.
    GeraContasReceberPendentes();
    EXPECT_EQ(conta("select count(*) from receber"), 7) << "a second call finds nothing missing";
}

TEST_F(ContasPendentes, InvoiceInstalmentsBecomePayablesSettledOnTheEntryDate)
{
    exec("insert into nfentrada (CODNFE, NUMENFE, CODFOR, ENTRNFE, CODCAI, HORANFE) values (3, 4512, 7, '2026-02-10', 6, '14:05:00')");
    exec("insert into nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values"
         " (3, 1, 1, '2026-02-10', 100, 0), (3, 2, 2, '2026-03-12', 100, null), (3, 3, 3, '2026-04-11', 99.9, 5)");

    GeraContasPagarPendentes();

    // NUMPAG is built from NUMENFE (4512), not from CODNFE (3). Bank 0 (4512/1) and null (4512/2)
    // both give a settled row on bank 1. Unlike RECMEN above, PAGAGO is the entry date even when
    // the instalment is due later. Bank 5 leaves 4512/3 open.
    EXPECT_EQ(linhas("select NUMPAG, CODNFE, CODFOR, TIPPAG, CODPLA, EMIPAG, VENPAG, VLRAGO, VLRPAG, CONPAG, PAGAGO, HORAPAG,"
                     " CODCAI, CODBAN, OBSPAG from pagar order by NUMPAG"),
              QStringList({
                  "4512/1|3|7|A VISTA|3|2026-02-10|2026-02-10|100|100|S|2026-02-10|14:05:00|6|1|Conferido",
                  "4512/2|3|7|CARTAO|3|2026-02-10|2026-03-12|100|100|S|2026-02-10|14:05:00|6|1|Conferido",
                  "4512/3|3|7|30 DIAS|3|2026-02-10|2026-04-11|99.9|99.9|N|-|-|-|5|Conferido",
              }));
    // The payable routine writes nothing into receber.
    EXPECT_EQ(conta("select count(*) from receber"), 0);
}

TEST_F(ContasPendentes, DocumentsWithAnyRowOrWithoutTheirPartyAreLeftAlone)
{
    // Order 10: three instalments, one of which has its receivable. Order 11: its customer is
    // gone. Invoice 3: one payable. Invoice 4: its supplier is gone.
    exec("insert into pedido (CODPED, DATPED, CODCLI) values (10, '2026-03-02', 1), (11, '2026-03-02', 99)");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) values"
         " (10, 1, 3, '2026-04-01', 10), (10, 2, 3, '2026-05-01', 10), (10, 3, 3, '2026-06-01', 10), (11, 1, 3, '2026-04-01', 10)");
    exec("insert into receber (NUMREC, CODPED, CONREC) values ('10/2', 10, 'N')");
    exec("insert into nfentrada (CODNFE, NUMENFE, CODFOR, ENTRNFE) values (3, 1, 7, '2026-02-10'), (4, 2, 98, '2026-02-10')");
    exec("insert into nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN) values (3, 1, 3, '2026-03-12', 5), (3, 2, 3, '2026-04-12', 5),"
         " (4, 1, 3, '2026-03-12', 5)");
    exec("insert into pagar (NUMPAG, CODNFE, CONPAG) values ('1/1', 3, 'N')");

    GeraContasReceberPendentes();
    GeraContasPagarPendentes();

    // Order 10 already has one of its three receivables, so the routine does not fill in 10/1 or
    // 10/3. Order 11 has no customer row, so it gets nothing.
    EXPECT_EQ(linhas("select NUMREC from receber"), QStringList({"10/2"}));
    EXPECT_EQ(linhas("select NUMPAG from pagar"), QStringList({"1/1"}));
}

TEST_F(ContasPendentes, ThePlanQueryListsThePlansAgainAfterwards)
{
    exec("insert into pedido (CODPED, DATPED, CODCLI) values (10, '2026-03-02', 1)");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) values (10, 1, 2, '2026-04-01', 10)");

    // Each routine is run with the plan query closed. Afterwards it must be open again on the
    // whole plan list ordered by DESVEN. That puts '30 DIAS' first, ahead of 'A VISTA' and
    // 'CARTAO', which the check at the first record relies on.
    for (auto routine : {&GeraContasReceberPendentes, &GeraContasPagarPendentes}) {
        dm->QuFluxoVenda->Close();
        routine(nullptr);
        EXPECT_EQ(dm->QuFluxoVenda->SQL.Text().trimmed(), QStringLiteral("select * from fluxovenda order by desven"));
        ASSERT_TRUE(dm->QuFluxoVenda->Active());
        EXPECT_EQ(dm->QuFluxoVenda->RecordCount(), 3);
        dm->QuFluxoVenda->First();
        EXPECT_EQ(dm->QuFluxoVenda->FieldByName(QStringLiteral("DESVEN"))->AsString().trimmed(), QStringLiteral("30 DIAS"));
    }
}

TEST_F(ContasPendentes, ABacklogTakesSeveralCallsNewestDocumentsFirst)
{
    // For one source: the rows that make the documents, their single instalments, the count of
    // that source's receivables, and the expected count after each of four calls.
    struct Caso {
        const char* documentos;
        const char* parcelas;
        const char* contagem;
        QList<int> porChamada;
    };
    // Orders are written 200 rows per call, so 450 of them give 200, 400, 450 and then 450.
    // pedido2 is written 50 per call, so 120 give 50, 100, 120 and 120. The pedido2 case runs
    // while the 450 order rows are still there, which is why each count filters on its own column.
    const Caso casos[] = {
        {"insert into pedido (CODPED, DATPED, CODCLI) select seq, '2026-03-01', 1 from seq_1_to_450",
         "insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) select seq, 1, 3, '2026-04-01', 1 from seq_1_to_450",
         "select count(*) from receber where CODPED is not null",
         {200, 400, 450, 450}},
        {"insert into pedido2 (CODPED, DATPED, CODCLI) select seq, '2026-03-01', 1 from seq_1_to_120",
         "insert into pedidovenc2 (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) select seq, 1, 3, '2026-04-01', 1 from seq_1_to_120",
         "select count(*) from receber where CODPED2 is not null",
         {50, 100, 120, 120}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.documentos);
        exec(QLatin1String(caso.documentos));
        exec(QLatin1String(caso.parcelas));
        for (int esperado : caso.porChamada) {
            GeraContasReceberPendentes();
            EXPECT_EQ(conta(QLatin1String(caso.contagem)), esperado);
        }
    }
    // The first 200 rows by CODREC are the first call's. Their lowest order is 251 = 450 - 200 +
    // 1, so with equal dates that call took the highest codes, 251 to 450.
    EXPECT_EQ(conta("select min(CODPED) from receber where CODPED is not null and CODREC <= "
                    "(select min(CODREC) + 199 from receber)"),
              251)
        << "the first call took the newest 200 orders";
}

TEST_F(ContasPendentes, ADocumentCutByTheLimitIsWrittenWhole)
{
    // 199 newer single-instalment orders and the oldest order with three instalments: the
    // limit of 200 rows falls inside the oldest order.
    exec("insert into pedido (CODPED, DATPED, CODCLI) select seq, '2026-03-01', 1 from seq_1_to_200");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) select seq, 1, 3, '2026-04-01', 1 from seq_1_to_200");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) values (1, 2, 3, '2026-05-01', 1), (1, 3, 3, '2026-06-01', 1)");
    exec("insert into nfentrada (CODNFE, NUMENFE, CODFOR, ENTRNFE) select seq, seq, 7, '2026-03-01' from seq_1_to_200");
    exec("insert into nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN) select seq, 1, 3, '2026-04-01', 1 from seq_1_to_200");
    exec("insert into nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN) values (1, 2, 3, '2026-05-01', 1)");

    GeraContasReceberPendentes();
    GeraContasPagarPendentes();

    EXPECT_EQ(linhas("select NUMREC from receber where CODPED = 1 order by NUMREC"), QStringList({"1/1", "1/2", "1/3"}));
    EXPECT_EQ(conta("select count(*) from receber"), 202);
    EXPECT_EQ(linhas("select NUMPAG from pagar where CODNFE = 1 order by NUMPAG"), QStringList({"1/1", "1/2"}));
    EXPECT_EQ(conta("select count(*) from pagar"), 201);
}

TEST_F(ContasPendentes, ASecondWorkstationWaitsAndFindsTheRowsOfTheFirst)
{
    exec("insert into pedido (CODPED, DATPED, CODCLI) values (10, '2026-03-02', 1)");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) values (10, 1, 3, '2026-04-01', 10), (10, 2, 3, '2026-05-01', 10)");

    // The other workstation is in the middle of its run: it holds the lock, writes the order's
    // rows a moment later and then ends.
    std::promise<void> travado;
    // The lock name is kContasPendentesLock, a dot and the database name, so workstations on other
    // databases do not wait on each other. The 400 ms pause keeps the main call waiting while the
    // rows appear.
    std::thread outra([&] {
        TADOConnection conexao;
        conexao.setConnectionString(test::TestDatabase::instance().connectionString());
        conexao.Open();
        const QString nome = QStringLiteral("concat('%1', '.', database())").arg(QLatin1String(kContasPendentesLock));
        TADOQuery trava(nullptr, &conexao);
        trava.SQL.Add(QStringLiteral("select get_lock(%1, 5) as t").arg(nome));
        trava.Open();
        travado.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        conexao.Execute(QStringLiteral("insert into receber (NUMREC, CODPED, CONREC) values ('10/1', 10, 'N'), ('10/2', 10, 'N')"));
        conexao.Execute(QStringLiteral("do release_lock(%1)").arg(nome));
    });
    // Without this wait the main call could take the lock first and write the rows itself.
    travado.get_future().wait();

    GeraContasReceberPendentes();
    outra.join();

    // OBSREC is null, not "Conferido", so both rows are the other workstation's. Once the lock was
    // free, the main call found order 10 complete and wrote nothing.
    EXPECT_EQ(linhas("select NUMREC, OBSREC from receber order by NUMREC"), QStringList({"10/1|-", "10/2|-"}));
}

TEST_F(ContasPendentes, TwoWorkstationsAtTheSameMomentWriteEachInstalmentOnce)
{
    // The 150 orders have 2 instalments each, making 300 receivables, more than one call's 200.
    // The two calls have to share the work with no instalment written twice. The 150
    // single-instalment invoices fit in one call.
    exec("insert into pedido (CODPED, DATPED, CODCLI) select seq, '2026-03-01', 1 from seq_1_to_150");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) select seq, 1, 3, '2026-04-01', 1 from seq_1_to_150");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) select seq, 2, 3, '2026-05-01', 1 from seq_1_to_150");
    exec("insert into nfentrada (CODNFE, NUMENFE, CODFOR, ENTRNFE) select seq, seq, 7, '2026-03-01' from seq_1_to_150");
    exec("insert into nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN) select seq, 1, 3, '2026-04-01', 1 from seq_1_to_150");

    // The other workstation: a data module of its own on its own connection, in its own thread.
    std::promise<void> pronta;
    // pronta tells the main thread that the second module is connected. sinal then starts both
    // workstations together, so that their calls overlap.
    std::promise<void> sinal;
    std::future<void> largada = sinal.get_future();
    QString erroOutra;
    std::thread outra([&] {
        // avisou keeps pronta from being set twice, since a second set_value throws. If the
        // connection fails before it is set, the catch still sets pronta so the main thread does
        // not wait forever.
        bool avisou = false;
        try {
            TDM segunda(nullptr);
            segunda.Connect->setConnectionString(test::TestDatabase::instance().connectionString());
            segunda.Connect->Open();
            avisou = true;
            pronta.set_value();
            largada.wait();
            GeraContasReceberPendentes(&segunda);
            GeraContasPagarPendentes(&segunda);
            segunda.Connect->Close();
        } catch (const EDatabaseError& e) {
            // The error is recorded and checked after join rather than thrown, because an
            // exception leaving the thread function would end the whole test program.
            erroOutra = e.Message;
            if (!avisou)
                pronta.set_value();
        }
    });
    pronta.get_future().wait();
    sinal.set_value();
    GeraContasReceberPendentes();
    GeraContasPagarPendentes();
    outra.join();

    EXPECT_EQ(erroOutra, QString());
    // Count and distinct count agree on both tables, so no NUMREC or NUMPAG was written by both
    // workstations.
    EXPECT_EQ(conta("select count(*) from receber"), 300);
    EXPECT_EQ(conta("select count(distinct NUMREC) from receber"), 300);
    EXPECT_EQ(conta("select count(*) from pagar"), 150);
    EXPECT_EQ(conta("select count(distinct NUMPAG) from pagar"), 150);
}

TEST_F(ContasPendentes, AFailedPostStopsTheWorkAndKeepsTheRowsBeforeIt)
{
    exec("insert into pedido (CODPED, DATPED, CODCLI) values (12, '2026-03-02', 1), (13, '2026-03-02', 1), (14, '2026-03-02', 1)");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) values"
         " (12, 1, 3, '2026-04-01', 10), (13, 1, 3, '2026-04-01', 10), (14, 1, 3, '2026-04-01', 10)");
    // The trigger refuses only order 13. Newest first, 14 is written, 13 fails and the work stops,
    // so 12 is never tried.
    exec("create trigger recusa_pedido_13 before insert on receber for each row"
         " if new.CODPED = 13 then signal sqlstate '45000' set message_text = 'pedido 13 recusado'; end if");

    QString erro;
    try {
        GeraContasReceberPendentes();
    } catch (const EDatabaseError& e) {
        erro = e.Message;
    }
    exec("drop trigger recusa_pedido_13");

    EXPECT_TRUE(erro.contains(QStringLiteral("pedido 13 recusado"))) << erro.toStdString();
    EXPECT_EQ(linhas("select NUMREC from receber"), QStringList({"14/1"}));
    // After the failure the shared receivable query is not left in insert, the plan query is back
    // on its list, and the named lock is free for the next call or workstation.
    EXPECT_NE(dm->QuReceber->State(), dsInsert);
    EXPECT_EQ(dm->QuFluxoVenda->SQL.Text().trimmed(), QStringLiteral("select * from fluxovenda order by desven"));
    EXPECT_EQ(test::scalar(*dm->Connect, QStringLiteral("select is_free_lock(concat('%1', '.', database()))")
                                             .arg(QLatin1String(kContasPendentesLock))),
              QStringLiteral("1"))
        << "the lock is given back";

    // With the trigger gone, 12 and 13 are written, and 14 is skipped because it already has its
    // row.
    GeraContasReceberPendentes();
    EXPECT_EQ(linhas("select NUMREC from receber order by NUMREC"), QStringList({"12/1", "13/1", "14/1"}));
}

TEST_F(ContasPendentes, AFailedInstalmentTakesBackItsDocumentsRowsSoTheNextCallWritesItWhole)
{
    exec("insert into pedido (CODPED, DATPED, CODCLI) values (21, '2026-03-02', 1)");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN) values"
         " (21, 1, 3, '2026-04-01', 10), (21, 2, 3, '2026-05-01', 10), (21, 3, 3, '2026-06-01', 10)");
    exec("insert into nfentrada (CODNFE, NUMENFE, CODFOR, ENTRNFE) values (31, 500, 7, '2026-03-02')");
    exec("insert into nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN) values"
         " (31, 1, 3, '2026-04-01', 10), (31, 2, 3, '2026-05-01', 10), (31, 3, 3, '2026-06-01', 10)");
    // Each trigger refuses the second instalment of a three-instalment document, after the first
    // one has already been posted.
    exec("create trigger recusa_receber before insert on receber for each row"
         " if new.NUMREC = '21/2' then signal sqlstate '45000' set message_text = 'parcela recusada'; end if");
    exec("create trigger recusa_pagar before insert on pagar for each row"
         " if new.NUMPAG = '500/2' then signal sqlstate '45000' set message_text = 'parcela recusada'; end if");

    // Both routines run in one loop through std::function, and each must let EDatabaseError out.
    for (const auto& gera : {std::function<void()>([] { GeraContasReceberPendentes(); }),
                             std::function<void()>([] { GeraContasPagarPendentes(); })})
        EXPECT_THROW(gera(), EDatabaseError);
    exec("drop trigger recusa_receber");
    exec("drop trigger recusa_pagar");

    // The 21/1 and 500/1 rows posted before the refusal are gone too, so a document is written
    // whole or not at all, and no transaction is left open.
    EXPECT_EQ(conta("select count(*) from receber"), 0);
    EXPECT_EQ(conta("select count(*) from pagar"), 0);
    EXPECT_FALSE(dm->Connect->InTransaction());
    // Reopening the shared query reads the table again, so it must not show a row the database
    // rolled back.
    dm->QuReceber->Open();
    EXPECT_EQ(dm->QuReceber->RecordCount(), 0) << "the shared list shows no row the database took back";

    GeraContasReceberPendentes();
    GeraContasPagarPendentes();
    EXPECT_EQ(linhas("select NUMREC from receber order by NUMREC"), QStringList({"21/1", "21/2", "21/3"}));
    EXPECT_EQ(linhas("select NUMPAG from pagar order by NUMPAG"), QStringList({"500/1", "500/2", "500/3"}));
}

// The shell fixture with the main window runs on the shared test database without emptying it.
// That is why this test uses codes 901 to 904 and removes every row it added at the end.
struct JanelaPrincipal : test::ShellFixture {
    JanelaPrincipal() : ShellFixture(QStringLiteral("pendentes")) {}
};

TEST_F(JanelaPrincipal, TheMainWindowsRoutinesWriteTheMissingAccounts)
{
    exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI) values (901, 'BIA')"));
    exec(QStringLiteral("insert into fornecedor (CODFOR, FANFOR) values (902, 'ZETA')"));
    exec(QStringLiteral("insert into venda (CODVEN, DATVEN, CODCLI) values (903, '2026-03-03', 901)"));
    // The instalment is due on the sale date, like 20/1 above, so it is expected settled (S). The
    // payable is numbered from NUMENFE 77, not from CODNFE 904.
    exec(QStringLiteral("insert into vendavenc (CODVEN, NUMVEN, CODFLU, DATVEN, VLRVEN) values (903, 1, 0, '2026-03-03', 5)"));
    exec(QStringLiteral("insert into nfentrada (CODNFE, NUMENFE, CODFOR, ENTRNFE) values (904, 77, 902, '2026-03-03')"));
    exec(QStringLiteral("insert into nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN) values (904, 1, 0, '2026-03-03', 5)"));

    // These are the main window's member routines, called through the shell's principal rather
    // than as free functions.
    principal->GeraContasReceberPendentes();
    principal->GeraContasPagarPendentes();

    EXPECT_EQ(scalar(QStringLiteral("select concat(NUMREC, ' ', CONREC) from receber where CODVEN = 903")), QStringLiteral("903/1 S"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(NUMPAG, ' ', CONPAG) from pagar where CODNFE = 904")), QStringLiteral("77/1 S"));

    // Accounts are deleted along with their documents and parties, so that the shared database is
    // left as the test found it.
    exec(QStringLiteral("delete from receber where CODVEN = 903"));
    exec(QStringLiteral("delete from pagar where CODNFE = 904"));
    exec(QStringLiteral("delete from venda where CODVEN = 903"));
    exec(QStringLiteral("delete from vendavenc where CODVEN = 903"));
    exec(QStringLiteral("delete from nfentrada where CODNFE = 904"));
    exec(QStringLiteral("delete from nfentradavenc where CODNFE = 904"));
    exec(QStringLiteral("delete from cliente where CODCLI = 901"));
    exec(QStringLiteral("delete from fornecedor where CODFOR = 902"));
}

} // namespace
