// The service order's multi-row writes on the real database: stock moved by items, the header
// totals and the re-spread of a closed order, the closing with its receivables and balance,
// its undo, and deleting an order with everything that hangs on it.

#include "app/ShellFixture.h"

#include "platform/data/ADOConnection.h"
#include "sales/service-orders/OsBanco.h"
#include "sales/service-orders/OsRepasse.h"
#include "sales/service-orders/OsDocumentos.h"
#include "platform/core/ProgramHome.h"

#include <QDir>
#include <QFile>
#include "support/TestSql.h"

#include <gtest/gtest.h>

using namespace zedmar;

// gtest picks up this PrintTo for QString values, so a failed expectation shows the text in quotes
// instead of raw bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Builds a Currency from a decimal literal such as "20.00", so money values in these tests come
// from a string and not from a double.
Currency c(const char* v) { return Currency::parse(QString::fromLatin1(v)); }

struct OsBanco : test::ShellFixture {
    OsBanco() : ShellFixture(QStringLiteral("os-banco")) {}
    // SetUp gives each test the same starting rows: bank 1 holds 100, and product 7 has 10 in
    // stock at price 20 and cost 5 and may not go negative. The closing tests measure receipts
    // against that 100, for example 180 after a received 80.
    void SetUp() override
    {
        ShellFixture::SetUp();
        for (const char* t : {"os", "osprod", "osvenc", "receber", "produto", "boleto", "boleto3"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("update config set NAOMOVESTOS = 'N'");
        exec("update banco set SALBAN = 100 where CODBAN = 1");
        exec("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, CUSPRO, LUCPRO, ESTNEGATIVO) values (7, 'P7', 'PARAFUSO', 10, 20, 5, 30, 'N')");
    }
    // Every os:: call and every test::rows query here runs on this one connection of the shell's
    // data module.
    TADOConnection& conn() { return *dm->Connect; }
    // Inserts an open header issued 2024-01-31 and due 2024-02-05, with gross and net both vlros
    // and no percentage. The extra argument is a raw SET clause run afterwards, such as "DESOS =
    // -10, BAIXAOS = 'S'".
    void ordem(int codos, double vlros, const QString& extra = {})
    {
        exec(QStringLiteral("insert into os (CODOS, EMIOS, DATOS, CODCLI, CODFUN, VLROS, VBRUTOOS, DESOS, VDESCOS, QTDOS, BAIXAOS, HORAOS, EFETUADO) "
                            "values (%1, '2024-01-31', '2024-02-05', 1, 1, %2, %2, 0, 0, 0, 'N', '10:15:00', 'troca de \"tela\"')")
                 .arg(codos)
                 .arg(vlros));
        if (!extra.isEmpty())
            exec(QStringLiteral("update os set %1 where CODOS = %2").arg(extra).arg(codos));
    }
    // Saves one item of product 7 through os::GravaItem at price 20, cost 5 and margin 30.456. An
    // empty codo inserts a row and a given codo updates it. movimento is the change in quantity
    // the stock follows: 2 for a new item of 2, then 3 when it becomes 5.
    os::ResultadoItem item(int codos, QVariant codo, double q, double movimento)
    {
        os::Item i;
        i.codos = codos;
        i.codo = codo;
        i.codpro = 7;
        i.quantidade = q;
        i.preco = c("20.00");
        i.margem = 30.456;
        i.custo = c("5.00");
        i.movimento = movimento;
        i.previsao = QDate(2024, 2, 5);
        return os::GravaItem(conn(), i);
    }
    // Reads product 7's stock as the text the database returns, so the tests compare against "8".
    QString estoque() { return scalar("select qtdpro from produto where codpro = 7"); }
    // Builds a closing of order codos for customer 1 under plan 2, named "30 DIAS", paid into bank
    // 1. percentual is the header percentage, negative for a discount. The observation holds
    // double quotes so the tests can see how the receivables store them.
    os::Fechamento fechamento(int codos, const QList<vendas::Parcela>& parcelas, bool gerada, double percentual = 0)
    {
        os::Fechamento f;
        f.codos = codos;
        f.codcli = 1;
        f.emissao = QDate(2024, 1, 31);
        f.hora = QTime(10, 15);
        f.observacao = QStringLiteral("troca de \"tela\"");
        f.plano = 2;
        f.nomePlano = QStringLiteral("30 DIAS");
        f.banco = 1;
        f.parcelas = parcelas;
        f.gerada = gerada;
        f.percentual = percentual;
        return f;
    }
};

TEST_F(OsBanco, ItemSavesAndDeleteMoveTheStockByTheChangeUnlessStockIsNotMoved)
{
    // Runs twice, first with NAOMOVESTOS 'N' and then with 'S'. Each round empties the order and
    // items and resets the stock to 10, so both rounds start equal.
    for (const bool naoMove : {false, true}) {
        SCOPED_TRACE(naoMove);
        exec("delete from os");
        exec("delete from osprod");
        exec("update produto set qtdpro = 10 where codpro = 7");
        exec(QStringLiteral("update config set NAOMOVESTOS = '%1'").arg(naoMove ? "S" : "N"));
        ordem(1, 0);
        const qint64 codo = item(1, {}, 2, 2).codo;
        // With stock moving, 10 - 2 = 8. The change to 5 takes 3 more (5), and the change to 1
        // gives 4 back (9). With NAOMOVESTOS 'S' the stock stays at 10 throughout.
        EXPECT_EQ(estoque(), naoMove ? "10" : "8");
        item(1, codo, 5, 3);
        EXPECT_EQ(estoque(), naoMove ? "10" : "5");
        item(1, codo, 1, -4);
        EXPECT_EQ(estoque(), naoMove ? "10" : "9");
        // The updates leave a single osprod row: total 1 x 20, margin 30.456 kept to two places as
        // 30,46, and cost total 1 x 5.
        EXPECT_EQ(test::rows(conn(), "select QTDPRO, TOTPRO, MARGEMPRO, CUSTOTOTAL from osprod"), QStringList{"1|20|30,46|5"});
        // The header follows its item: quantity 1, and gross and net both 20 because there is no
        // percentage.
        EXPECT_EQ(test::rows(conn(), "select QTDOS, VBRUTOOS, VLROS from os"), QStringList{"1|20|20"});
        // Deleting gives back the remaining 1 (9 -> 10). In the round where stock does not move,
        // the delete leaves it at 10 as well.
        os::ExcluiItem(conn(), 1, codo);
        EXPECT_EQ(estoque(), "10");
        os::ExcluiItem(conn(), 1, codo); // a second delete finds nothing to give back
        EXPECT_EQ(estoque(), "10");
        EXPECT_EQ(scalar("select count(*) from osprod"), "0");
    }
    // The last sale date comes from the item's previsao, 2024-02-05, not from the header's issue
    // date of 2024-01-31.
    EXPECT_EQ(scalar("select date_format(ultimavenda, '%Y-%m-%d') from produto where codpro = 7"), "2024-02-05");
}

TEST_F(OsBanco, AnItemChangeOnAClosedOrderSpreadsTheTotalWithTheRemainderOnTheLast)
{
    // Sets up a closed order at -10% with three instalments and three open receivables of 1 each,
    // so that an item change has something to re-spread.
    ordem(3, 0, "DESOS = -10, BAIXAOS = 'S'");
    for (int n = 1; n <= 3; ++n) {
        exec(QStringLiteral("insert into osvenc (CODOS, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (3, %1, 1, 1, '2024-03-01', 1)").arg(n));
        exec(QStringLiteral("insert into receber (NUMREC, CONREC, CODOS, CODPLA, VLRMEN, VLRREC) values ('3/%1', 'N', 3, 4, 1, 1)").arg(n));
    }
    // The item gives 10 x 20 = 200 gross. At -10% that is an adjustment of -20 and a net of 180,
    // which spreads as 60 per instalment.
    const auto r = item(3, {}, 10, 10);
    EXPECT_FALSE(r.parcelasBaixadas);
    EXPECT_EQ(test::rows(conn(), "select VBRUTOOS, VDESCOS, VLROS from os"), QStringList{"200|-20|180"});
    EXPECT_EQ(test::rows(conn(), "select VLRVEN from osvenc order by numven"), (QStringList{"60", "60", "60"}));

    // The percentage goes back to 0 so the next change spreads a plain total. 5 x 20 = 100 over 3
    // instalments is 33,33 twice, with the remainder 33,34 on the last, in osvenc and in both
    // receivable columns alike.
    exec("update os set DESOS = 0");
    item(3, r.codo, 5, -5);
    EXPECT_EQ(test::rows(conn(), "select VLRVEN from osvenc order by numven"), (QStringList{"33,33", "33,33", "33,34"}));
    EXPECT_EQ(test::rows(conn(), "select NUMREC, VLRMEN, VLRREC from receber order by numrec"),
              (QStringList{"3/1|33,33|33,33", "3/2|33,33|33,33", "3/3|33,34|33,34"}));

    // a received instalment keeps every instalment as it was; the item stands
    exec("update receber set CONREC = 'S' where NUMREC = '3/1'");
    // The quantity 1 is still written. Only the re-spread is skipped, and parcelasBaixadas tells
    // the caller why.
    const auto r2 = item(3, r.codo, 1, -4);
    EXPECT_TRUE(r2.parcelasBaixadas);
    EXPECT_EQ(test::rows(conn(), "select VLRVEN from osvenc order by numven"), (QStringList{"33,33", "33,33", "33,34"}));
    EXPECT_EQ(scalar("select QTDPRO from osprod"), "1");
}

TEST_F(OsBanco, ClosingWritesInstalmentsAndReceivablesByThePlan)
{
    ordem(5, 100);
    // Splits 100 into 4 instalments of 25 with monthly dates from 2024-03-01. Each becomes an
    // osvenc row under plan 2 and bank 1, plus a receivable numbered order/instalment.
    const auto parcelas = vendas::ExpandeParcelas(c("100.00"), 4, QDate(2024, 3, 1), {30, 0, 0, 0, 0, 0, 0});
    os::GravaFechamento(conn(), fechamento(5, parcelas, true));
    EXPECT_EQ(test::rows(conn(), "select NUMVEN, CODVEN, date_format(DATVEN, '%Y-%m-%d'), VLRVEN, CODBAN from osvenc order by numven"),
              (QStringList{"1|2|2024-03-01|25|1", "2|2|2024-04-01|25|1", "3|2|2024-05-01|25|1", "4|2|2024-06-01|25|1"}));
    // Receivables carry CODPLA 4, the plan name as TIPREC, and the observation with each double
    // quote turned into a space ("troca de  tela ").
    EXPECT_EQ(test::rows(conn(), "select NUMREC, CONREC, CODOS, CODPLA, TIPREC, CODCLI, date_format(VENREC, '%Y-%m-%d'), VLRREC, OBSREC "
                                 "from receber order by numrec"),
              (QStringList{"5/1|N|5|4|30 DIAS|1|2024-03-01|25|troca de  tela ", "5/2|N|5|4|30 DIAS|1|2024-04-01|25|troca de  tela ",
                           "5/3|N|5|4|30 DIAS|1|2024-05-01|25|troca de  tela ", "5/4|N|5|4|30 DIAS|1|2024-06-01|25|troca de  tela "}));
    EXPECT_EQ(test::rows(conn(), "select BAIXAOS, VLROS, DESOS from os"), QStringList{"S|100|0"});
    // No instalment falls due on the issue date, so none is received and the bank stays at 100.
    EXPECT_EQ(scalar("select SALBAN from banco where CODBAN = 1"), "100");
}

TEST_F(OsBanco, ASingleInstalmentDueOnTheIssueDateIsReceivedAndMovesTheBalance)
{
    struct Caso { QDate vencimento; QString conrec; QString recmen; QString saldo; };
    // In the first case the due date equals the closing's issue date, 2024-01-31: the instalment
    // is received at once with RECMEN on that day, and the 80 lifts the balance to 180. In the
    // second case it is due a day later: it stays open, gets no receipt date, and the balance
    // stays at 100.
    for (const Caso& k : {Caso{QDate(2024, 1, 31), "S", "2024-01-31", "180"}, Caso{QDate(2024, 2, 1), "N", "-", "100"}}) {
        SCOPED_TRACE(k.vencimento.toString().toStdString());
        exec("delete from os");
        exec("delete from osvenc");
        exec("delete from receber");
        exec("update banco set SALBAN = 100 where CODBAN = 1");
        ordem(8, 80);
        os::GravaFechamento(conn(), fechamento(8, {{1, k.vencimento, c("80.00")}}, false));
        EXPECT_EQ(test::rows(conn(), "select CONREC, date_format(RECMEN, '%Y-%m-%d') from receber"), QStringList{k.conrec + "|" + k.recmen});
        EXPECT_EQ(scalar("select SALBAN from banco where CODBAN = 1"), k.saldo);
    }
}

TEST_F(OsBanco, UndoingAClosingRestoresTheTotalAndRemovesItsOpenReceivables)
{
    ordem(9, 200);
    // Order 9 has three boleto rows: an unsent and a sent one of type OS, and an unsent one of
    // type PED with the same code. The undo must tell these apart.
    exec("insert into boleto (MODCOD, MODTIP, ENVIADO) values (9, 'OS', 'N'), (9, 'OS', 'S'), (9, 'PED', 'N')");
    // Closes at -10% over 200: net 180, VDESCOS -20, gross 200.
    os::GravaFechamento(conn(), fechamento(9, vendas::ExpandeParcelas(c("180.00"), 2, QDate(2024, 3, 1), {}), true, -10));
    EXPECT_EQ(test::rows(conn(), "select VLROS, DESOS, VDESCOS, VBRUTOOS, BAIXAOS from os"), QStringList{"180|-10|-20|200|S"});
    // The percentage is passed in so the undo can recover the earlier total: 180 / 0.9 = 200.
    os::ExcluiVencimentos(conn(), 9, -10);
    EXPECT_EQ(test::rows(conn(), "select VLROS, DESOS, VDESCOS, BAIXAOS from os"), QStringList{"200|0|0|N"});
    EXPECT_EQ(scalar("select count(*) from osvenc"), "0");
    EXPECT_EQ(scalar("select count(*) from receber"), "0");
    // Only the unsent OS boleto is removed. The sent one, and the PED row sharing MODCOD 9, both
    // stay.
    EXPECT_EQ(test::rows(conn(), "select MODTIP, ENVIADO from boleto order by MODTIP, ENVIADO"), (QStringList{"OS|S", "PED|N"}));

    // closing again writes one set
    os::GravaFechamento(conn(), fechamento(9, vendas::ExpandeParcelas(c("200.00"), 2, QDate(2024, 3, 1), {}), true));
    EXPECT_EQ(scalar("select count(*) from receber"), "2");
    // and a closing made again replaces the earlier one instead of adding to it
    os::GravaFechamento(conn(), fechamento(9, vendas::ExpandeParcelas(c("180.00"), 3, QDate(2024, 3, 1), {}), true, -10));
    EXPECT_EQ(scalar("select count(*) from receber"), "3");
    // The second -10% closing computes net 180 from the gross 200, not from an earlier net.
    EXPECT_EQ(test::rows(conn(), "select VLROS, VBRUTOOS from os"), QStringList{"180|200"});

    // a received instalment refuses the undo, before anything is written
    exec("update receber set CONREC = 'S' where NUMREC = '9/1'");
    EXPECT_THROW(os::ExcluiVencimentos(conn(), 9, -10), os::ParcelaRecebida);
    // Nothing was touched: three instalments and the closed flag remain.
    EXPECT_EQ(scalar("select count(*) from osvenc"), "3");
    EXPECT_EQ(scalar("select BAIXAOS from os"), "S");
}

TEST_F(OsBanco, DeletingAnOrderTakesWhatHangsOnItInOneGoAndRefusesAReceivedOne)
{
    ordem(11, 40);
    // Order 12 is a bystander with its own instalment and receivable, and it must survive the
    // delete of order 11.
    ordem(12, 10);
    item(11, {}, 2, 2);
    exec("insert into osvenc (CODOS, NUMVEN, VLRVEN) values (11, 1, 40), (12, 1, 10)");
    exec("insert into receber (NUMREC, CONREC, CODOS) values ('11/1', 'N', 11), ('12/1', 'N', 12)");
    // One boleto3 row has ENVIADO '' and is treated as unsent; the row with 'S' is sent.
    exec("insert into boleto3 (MODCOD, MODTIP, ENVIADO) values (11, 'OS', ''), (11, 'OS', 'S')");
    EXPECT_EQ(estoque(), "8");
    exec("update receber set CONREC = 'S' where CODOS = 11");
    // A received receivable blocks the whole delete. The item row and the unchanged stock of 8
    // show that nothing was done in part.
    EXPECT_THROW(os::ExcluiOS(conn(), 11), os::ParcelaRecebida);
    EXPECT_EQ(scalar("select count(*) from osprod"), "1");
    EXPECT_EQ(estoque(), "8");

    exec("update receber set CONREC = 'N' where CODOS = 11");
    // The delete returns the item's 2 to stock (8 -> 10). It removes order 11's header, item,
    // instalment, receivable and unsent boleto3 row, and keeps the sent one.
    os::ExcluiOS(conn(), 11);
    EXPECT_EQ(estoque(), "10");
    EXPECT_EQ(test::rows(conn(), "select CODOS from os"), QStringList{"12"});
    EXPECT_EQ(test::rows(conn(), "select CODOS from osvenc"), QStringList{"12"});
    EXPECT_EQ(test::rows(conn(), "select CODOS from receber"), QStringList{"12"});
    EXPECT_EQ(test::rows(conn(), "select ENVIADO from boleto3"), QStringList{"S"});
    EXPECT_EQ(scalar("select count(*) from osprod"), "0");
}

TEST_F(OsBanco, EmptyTermsAndSituationsGetTheirDefaults)
{
    exec("delete from oslabel");
    exec("delete from ossituacao");
    // GaranteTermos answers true only when it had to write the terms row. The second call finds
    // the row and answers false.
    EXPECT_TRUE(os::GaranteTermos(conn()));
    EXPECT_FALSE(os::GaranteTermos(conn()));
    EXPECT_EQ(test::rows(conn(), "select LABEL1, LABEL2, LABEL3, LABEL4, LABELGRUPO1, LABELGRUPO2, IMPRIMEVALOR, TITULO from oslabel"),
              QStringList{QStringLiteral("Equipamento:|Nº de Série:|Marca:|Modelo:|Produto/Defeito Constatado|Serviço Efetuado|S|Ordem de Serviço")});
    exec("update oslabel set TITULO = ''");
    // An emptied TITULO is filled back with the default even though the call answers false,
    // because the row already existed.
    EXPECT_FALSE(os::GaranteTermos(conn()));
    EXPECT_EQ(scalar("select TITULO from oslabel"), QStringLiteral("Ordem de Serviço"));
    os::GaranteSituacoes(conn());
    // Two calls still leave each of the three situations once.
    os::GaranteSituacoes(conn());
    EXPECT_EQ(test::rows(conn(), "select DESSIT from ossituacao order by codsit"), (QStringList{"1-Aberta", "2-Aguardando", "3-Fechada"}));
}

TEST_F(OsBanco, HandOverWritesTheInvoiceRowsAndTakesTheNextNumberAtOnce)
{
    for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // The counters start at 41 for NF-e and 7 for NF-Ce. The message's comma must reach DADICNFS
    // as a dot.
    exec("update config set NUMENFS = 41, NUMENFC = 7, MENSAGEM = 'Obrigado, volte sempre', ENVIANPED = 'S'");
    // The comma in INFORMACAO reaches the invoice item as a dot ("peça. nova").
    exec("update produto set CODIGONCM = '84713012', cEAN = '789123', INFORMACAO = 'peça, nova' where codpro = 7");
    // Header: gross 40 (2 x 20) and net 36. Each case below overwrites only VDESCOS.
    ordem(57, 40, "DESOS = -10, VDESCOS = -4, VLROS = 36");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (57, 7, 2, 20, 40)");

    struct Caso { os::Documento documento; const char* vdescos; QString desconto; QString preco; };
    // An NF-e with -15 writes DESNFS 15 and VOUTNFS 0. An NF-e with a positive 8.5 writes it as
    // VOUTNFS. An NF-Ce writes neither and folds the net into the item prices instead: 40 becomes
    // 36, or 18 each for 2 units.
    for (const Caso& k : {Caso{os::Documento::NFe, "-15", "15|0", "20|40"}, Caso{os::Documento::NFe, "8.5", "0|8.5", "20|40"},
                          Caso{os::Documento::NFCe, "-4", "-|-", "18|36"}}) {
        exec(QStringLiteral("update os set VDESCOS = %1 where codos = 57").arg(QLatin1String(k.vdescos)));
        os::Repasse r;
        r.codos = 57;
        r.documento = k.documento;
        r.codcof = 5102;
        r.mensagem = QStringLiteral("Obrigado, volte sempre");
        r.citaOS = true;
        const qint64 codnfs = os::GravaRepasse(conn(), r);
        ASSERT_GT(codnfs, 0);
        const QString onde = QStringLiteral(" where codnfs = %1").arg(codnfs);
        EXPECT_EQ(scalar("select concat_ws('|', coalesce(DESNFS, '-'), coalesce(VOUTNFS, '-')) from nfsaida" + onde), k.desconto) << k.vdescos;
        EXPECT_EQ(test::rows(conn(), "select PREPRO, TOTPRO, cEAN, INFORMACAO from nfsaidaprod" + onde), QStringList{k.preco + "|789123|peça. nova"});
        // citaOS appends " OS: 57" to the message, followed by ".PEDIDO".
        EXPECT_EQ(scalar("select DADICNFS from nfsaida" + onde), "Obrigado. volte sempre OS: 57 .PEDIDO");
        // In every case NUMEROPED is 57 with TIPOTRANS 'OS' and VLRNFS the net 36. With no
        // instalments, FATNFS stays empty and FORMAPAG is blank.
        EXPECT_EQ(scalar("select concat_ws('|', NUMEROPED, TIPOTRANS, coalesce(FATNFS, '-'), FORMAPAG, VLRNFS) from nfsaida" + onde), "57|OS|-||36");
    }
    // Each hand-over takes the next number of its own counter: NF-e 42 and then 43, NF-Ce 8.
    // config then holds the last numbers used.
    EXPECT_EQ(test::rows(conn(), "select NUMENFS, TIPODOC from nfsaida order by codnfs"), (QStringList{"42|NFE", "43|NFE", "8|NFC"}));
    EXPECT_EQ(scalar("select concat(NUMENFS, '/', NUMENFC) from config"), "43/8");

    // with instalments the header is invoiced and carries the plan's name
    exec("insert into fluxovenda (CODVEN, DESVEN) values (9, '30, 60 DIAS') on duplicate key update DESVEN = '30, 60 DIAS'");
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (57, 1, 9, 1, '2024-03-01', 18), (57, 2, 9, 1, '2024-04-01', 18)");
    os::Repasse r;
    r.codos = 57;
    const qint64 codnfs = os::GravaRepasse(conn(), r);
    const QString onde = QStringLiteral(" where codnfs = %1").arg(codnfs);
    EXPECT_EQ(scalar("select concat_ws('|', FATNFS, FORMAPAG) from nfsaida" + onde), "S|30. 60 DIAS");
    // Each osvenc row becomes an nfsaidavenc row, with its instalment number as NDUPLICATA.
    EXPECT_EQ(test::rows(conn(), "select NDUPLICATA, CODVEN, VLRVEN from nfsaidavenc" + onde + " order by numven"), (QStringList{"1|9|18", "2|9|18"}));
}

TEST_F(OsBanco, BoletosGoToTheFutureInstalmentsWithConsecutiveNumbersOfTheChosenProfile)
{
    // Profile 1 starts at 100 with a fee of 2.5 and 10 days. Profile 2 starts at 500 with no fee
    // and no days.
    exec("update config set NUMEROBOLETO = 100, NUMEROBOLETO3 = 500, BOLETOTAXA = 2.5, BOLETOTAXA3 = 0, PRAZODEV = 10, PRAZODEV3 = 0");
    exec("update empresa set BOLETOJUROS = 2, BancoInstrucoes = 'Não receber após o vencimento', BOLETOJUROS3 = 0");
    ordem(42, 450);
    // The first instalment falls due on the issue date passed to GeraBoletos, so only instalments
    // 2 and 3 get a boleto.
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (42, 1, 1, 1, '2024-01-31', 150), "
         "(42, 2, 1, 1, '2024-03-05', 150), (42, 3, 1, 1, '2024-04-05', 150)");
    const auto gerados = os::GeraBoletos(conn(), 42, 1, QDate(2024, 1, 31), false);
    EXPECT_EQ(gerados.numeros, (QList<qint64>{100, 101}));
    // Numbers 100 and 101 come from the counter, which is left at the next free number, 102.
    EXPECT_EQ(scalar("select NUMEROBOLETO from config"), "102");
    // Each value is 150 + 2.5 = 152,5. JURBOL 3 is 2% of 150. PRAZODEV is the due date plus 10
    // days (2024-03-05 -> 2024-03-15). OBSBOL names the order and the instalment.
    EXPECT_EQ(test::rows(conn(), "select NUMBOL, NOSBOL, VLRBOL, JURBOL, date_format(PRAZODEV, '%Y-%m-%d'), OBSBOL, MODTIP, MODCOD, CONBOL from boleto "
                                 "order by codbol"),
              (QStringList{"100|100|152,5|3|2024-03-15|O.S: 42 / 2|OS|42|N", "101|101|152,5|3|2024-04-15|O.S: 42 / 3|OS|42|N"}));
    // INSBOL starts with the order code padded to six digits, then CRLF, then the company's
    // instructions.
    EXPECT_EQ(scalar("select INSBOL from boleto order by codbol limit 1"), QStringLiteral("O.S: 000042 / 2\r\nNão receber após o vencimento"));
    EXPECT_TRUE(os::TemBoleto(conn(), 42, 1));

    // the second profile takes its own counter; a new issue replaces only the unsent titles
    exec("update boleto set ENVIADO = 'S' where NUMBOL = '100'");
    // Reissuing with true removes the unsent 101 and writes both future instalments again as 102
    // and 103. The sent 100 stays.
    os::GeraBoletos(conn(), 42, 1, QDate(2024, 1, 31), true);
    EXPECT_EQ(test::rows(conn(), "select NUMBOL from boleto order by codbol"), (QStringList{"100", "102", "103"}));
    // Profile 2 writes to boleto3 and draws from NUMEROBOLETO3 (500, 501). Profile 1's counter
    // stays at 104.
    const auto segundo = os::GeraBoletos(conn(), 42, 2, QDate(2024, 1, 31), false);
    EXPECT_EQ(segundo.numeros, (QList<qint64>{500, 501}));
    EXPECT_EQ(test::rows(conn(), "select concat(NUMEROBOLETO, '/', NUMEROBOLETO3) from config"), QStringList{"104/502"});
    // With a zero rate and zero days, interest is 0 and no PRAZODEV is written.
    EXPECT_EQ(test::rows(conn(), "select JURBOL, coalesce(PRAZODEV, '-') from boleto3 order by codbol limit 1"), QStringList{"0|-"});
}

TEST_F(OsBanco, ACopyMovesTheStockOfItsItemsAndStartsOpenAndNotInvoiced)
{
    exec("update produto set QTDPRO = 10");
    // Product 8 has only 1 in stock while order 20 needs 2 of it.
    exec("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, ESTNEGATIVO) values (8, 'P8', 'CABO', 1, 5, 'N')");
    exec("delete from ossituacao");
    // The situations are inserted out of order, so the copy has to find "1-Aberta" even though it
    // is not the first row.
    exec("insert into ossituacao (DESSIT) values ('2-Aguardando'), ('1-Aberta')");
    // The source is invoiced and closed, and its DEFEITO holds single quotes.
    ordem(20, 70, "FATOS = 'S', BAIXAOS = 'S', DEFEITO = 'tela \\'quebrada\\''");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (20, 7, 1, 20, 20), (20, 7, 2, 20, 40), (20, 8, 2, 5, 10)");
    exec("insert into osvenc (CODOS, NUMVEN, VLRVEN) values (20, 1, 70)");
    // The shortage refuses the whole copy: no second header is written.
    EXPECT_THROW(os::CopiaOS(conn(), 20, QDate(2024, 2, 1), QTime(8, 0)), os::EstoqueInsuficiente);
    EXPECT_EQ(scalar("select count(*) from os"), "1");

    exec("update produto set QTDPRO = 3 where codpro = 8");
    const qint64 novo = os::CopiaOS(conn(), 20, QDate(2024, 2, 1), QTime(8, 0));
    const QString onde = QStringLiteral(" where codos = %1").arg(novo);
    // The copy is issued on the given date. It is open and not invoiced, sits in "1-Aberta", keeps
    // the net 70, and has the quotes in DEFEITO turned into spaces.
    EXPECT_EQ(scalar("select concat_ws('|', date_format(EMIOS, '%Y-%m-%d'), BAIXAOS, coalesce(FATOS, ''), SITUACAO, VLROS, DEFEITO) from os" + onde),
              "2024-02-01|N||1-Aberta|70|tela  quebrada ");
    // Items are copied one row per source row and in order, even when two rows share a product.
    EXPECT_EQ(test::rows(conn(), "select CODPRO, QTDPRO from osprod" + onde + " order by codo"), (QStringList{"7|1", "7|2", "8|2"}));
    EXPECT_EQ(scalar("select count(*) from osvenc" + onde), "0");
    // Stock is taken for the copy: product 7 goes 10 - 3 = 7 and product 8 goes 3 - 2 = 1.
    // Instalments are not copied.
    EXPECT_EQ(test::rows(conn(), "select QTDPRO from produto order by codpro"), (QStringList{"7", "1"}));
}

TEST_F(OsBanco, EachOrderKeepsItsOwnAttachmentCopyAndOnlyCopiesInTheFolderOpen)
{
    // CopiaAnexo keeps only the file name, from either a Windows or a Unix path, and places it in
    // the order's folder OS<codos>. A name of ".." falls back to "anexo".
    EXPECT_EQ(os::CopiaAnexo(5, QStringLiteral("C:\\Laudos\\laudo.pdf")), QStringLiteral("c:\\Zedmar\\Anexos\\OS5\\laudo.pdf"));
    EXPECT_EQ(os::CopiaAnexo(6, QStringLiteral("/home/ana/laudo.pdf")), QStringLiteral("c:\\Zedmar\\Anexos\\OS6\\laudo.pdf"));
    EXPECT_EQ(os::CopiaAnexo(7, QStringLiteral("C:\\x\\..")), QStringLiteral("c:\\Zedmar\\Anexos\\OS7\\anexo"));

    // resolveForWrite maps the stored Windows path onto a local file, which the test then creates.
    const QString guardada = ProgramHome::resolveForWrite(os::CopiaAnexo(5, QStringLiteral("laudo.pdf")));
    QFile f(guardada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pdf");
    f.close();
    // CopiaAnexoLocal answers the canonical path only for a file that exists inside the
    // attachments folder. A ".." escape, a path elsewhere, or an order with no kept file gives an
    // empty string.
    EXPECT_EQ(os::CopiaAnexoLocal(os::CopiaAnexo(5, QStringLiteral("laudo.pdf"))), QFileInfo(guardada).canonicalFilePath());
    EXPECT_EQ(os::CopiaAnexoLocal(QStringLiteral("c:\\Zedmar\\Anexos\\..\\config.ini")), QString());
    EXPECT_EQ(os::CopiaAnexoLocal(QStringLiteral("/etc/passwd")), QString());
    EXPECT_EQ(os::CopiaAnexoLocal(os::CopiaAnexo(6, QStringLiteral("laudo.pdf"))), QString()) << "not kept";
}

TEST_F(OsBanco, AHandOverThatFailsLeavesNoInvoiceRowAndTheCounterAsItWas)
{
    for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    exec("update config set NUMENFS = 41");
    ordem(58, 40);
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (58, 7, 2, 20, 40)");
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (58, 1, 1, 1, '2024-03-01', 40)");
    exec("drop trigger if exists falha_nfsaidavenc");
    // The trigger makes any nfsaidavenc insert fail, so the hand-over fails on its instalment
    // rows.
    exec("create trigger falha_nfsaidavenc before insert on nfsaidavenc for each row signal sqlstate '45000' set message_text = 'falha'");
    os::Repasse r;
    r.codos = 58;
    EXPECT_ANY_THROW(os::GravaRepasse(conn(), r));
    // The trigger is dropped before the checks, so later tests see a normal table.
    exec("drop trigger falha_nfsaidavenc");
    // No header, no item, and the counter still at 41: the invoice rows and the counter are
    // written together or not at all.
    EXPECT_EQ(scalar("select count(*) from nfsaida") + "/" + scalar("select count(*) from nfsaidaprod"), "0/0");
    EXPECT_EQ(scalar("select NUMENFS from config"), "41");
}

TEST(OsRepasse, AnNFeToAnotherStateTakesTheSecondCFOP)
{
    // An NF-e takes the second CFOP (6102) only when the two states differ. An NF-Ce keeps the
    // first even across states.
    EXPECT_EQ(os::CFOPDoRepasse(os::Documento::NFe, "SP", "MG", 5102, 6102), QVariant(6102));
    EXPECT_EQ(os::CFOPDoRepasse(os::Documento::NFe, "MG", "MG", 5102, 6102), QVariant(5102));
    EXPECT_EQ(os::CFOPDoRepasse(os::Documento::NFCe, "SP", "MG", 5102, 6102), QVariant(5102));
}

} // namespace
