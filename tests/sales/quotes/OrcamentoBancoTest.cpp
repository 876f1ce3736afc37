// The quote's writes on the real database: the delete with its rows, the stored plan and its
// spread, the conversion into a sales order or a quick sale in one transaction (stock weighed
// per product), and the copy.

#include "data/Schema.h"
#include "platform/data/ADOConnection.h"
#include "sales/quotes/OrcamentoBanco.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace zedmar;
using namespace zedmar::orcamento;

// gtest looks for a PrintTo overload to show a QString in a failed expectation; this one prints it
// as quoted UTF-8 text instead of raw bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Every test shares one connection, opened and brought to the current schema once for the suite,
// while SetUp empties the quote, order, sale, receivable, product, plan, unit and customer tables
// and reloads two customers, two units and two products, so each test starts from the same rows.
class OrcamentoBanco : public ::testing::Test {
protected:
    // Runs once before the first test; the connection has to be open before SchemaUpdater works on
    // it.
    static void SetUpTestSuite()
    {
        conn_ = new TADOConnection;
        conn_->setConnectionString(test::TestDatabase::instance().connectionString());
        conn_->Open();
        SchemaUpdater(*conn_).update();
    }
    static void TearDownTestSuite()
    {
        // The connection is deleted and the pointer reset so nothing refers to it once the suite
        // ends.
        delete conn_;
        conn_ = nullptr;
    }
    void SetUp() override
    {
        // Every table a conversion writes is emptied too, so the later counts of zero rows and the
        // expected new codes depend only on what the running test inserts.
        for (const char* t : {"orcamento", "orcamentoprod", "orcamentovenc", "pedido", "pedidoprod", "pedidovenc", "venda",
                              "vendaprod", "vendavenc", "receber", "produto", "fluxovenda", "unidade", "cliente"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Stock moves for orders and sales are on here; a test later sets NAOMOVESTPED to 'S' to
        // show that nothing is weighed without them.
        exec("update config set NAOMOVESTPED = 'N', NAOMOVESTVEN = 'N', ESTNEGATIVO = 'N', ATACADO = 'S'");
        exec("insert into cliente (CODCLI, NOMCLI) values (1, 'CONSUMIDOR'), (7, 'MARIA')");
        exec("insert into unidade (CODUNI, DESUNI) values (1, 'UN'), (2, 'KG')");
        // Product 1 has stock for only 2, a comma in its description and double quotes in
        // INFORMACAO, so both the text cleaning and the stock check show in the results; product
        // 2's stock of 10 covers every test's quantities.
        exec("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, CUSPRO, LUCPRO, PESOB, PESOL, CODUNI, CODIGONCM, "
             "INFORMACAO, ESTNEGATIVO, INVISIVEL) values "
             "(1, 'AR01', 'ARROZ, TIPO 1', 2, 20, 12.5, 60, 5.1, 5, 2, '10063021', 'Safra \"nova\"', 'N', 'N'), "
             "(2, 'FE01', 'FEIJAO', 10, 8.5, 4, 112.5, 1, 1, 1, '07133399', '', 'N', 'N')");
    }
    // The helpers run on the shared connection; the char overloads read literals as UTF-8 so
    // accented text reaches the database intact.
    static void exec(const QString& sql) { test::exec(*conn_, sql); }
    static void exec(const char* sql) { exec(QString::fromUtf8(sql)); }
    static QString scalar(const QString& sql) { return test::scalar(*conn_, sql); }
    static QString scalar(const char* sql) { return scalar(QString::fromUtf8(sql)); }
    TADOConnection& conn() { return *conn_; }
    /// Quote `cod` of customer 7 with `itens` (product, quantity, price) and `parcelas` (plan, due, value).
    void orcamento(qint64 cod, const QList<std::tuple<int, double, double>>& itens,
                   const QList<std::tuple<int, QDate, double>>& parcelas, const QString& obs = QStringLiteral("Obs."))
    {
        // soma gathers quantity times price per line so the header's VLRORC and VBRUTOORC match
        // the items: lines (1, 1, 20) and (2, 2, 8.5) give 20 + 17 = 37.
        double soma = 0;
        for (const auto& [p, q, v] : itens) {
            exec(QStringLiteral("insert into orcamentoprod (CODORC, CODPRO, QTDPRO, PREPRO, TOTPRO) values (%1, %2, %3, %4, %5)")
                     .arg(cod).arg(p).arg(q).arg(v).arg(q * v));
            soma += q * v;
        }
        // Instalments are numbered from 1 in the order they are listed.
        int n = 0;
        for (const auto& [plano, data, valor] : parcelas)
            exec(QStringLiteral("insert into orcamentovenc (CODORC, NUMVEN, CODVEN, DATVEN, VLRVEN) values (%1, %2, %3, '%4', %5)")
                     .arg(cod).arg(++n).arg(plano).arg(data.toString(Qt::ISODate)).arg(valor));
        // The header goes through bound parameters, so an observation with quotes or apostrophes
        // is stored as written; it always carries seller 3, customer 7, CONFPED 'N', workstation
        // CAIXA1 and no discount, with QTDORC counting lines, not units.
        conn().Execute(QStringLiteral("insert into orcamento (CODORC, DATORC, CODVEN, CODCLI, DESORC, VLRORC, VBRUTOORC, VDESCORC, "
                                      "QTDORC, OBSORC, CONFPED, NOMEPC, ATACADO) values (:c, '2026-12-10', 3, 7, 0, :v, :v, 0, :q, "
                                      ":obs, 'N', 'CAIXA1', 'S')"),
                       {{QStringLiteral("c"), cod}, {QStringLiteral("v"), soma}, {QStringLiteral("q"), double(itens.size())},
                        {QStringLiteral("obs"), obs}});
    }
    // Builds the conversion options with cash register 4 and workstation CAIXA1; agora is fixed at
    // hoje 10:15:30, which the order test reads back as HORAPED.
    Conversao conversao(Destino d, bool naoFecha = false)
    {
        Conversao c;
        c.destino = d;
        c.naoFecha = naoFecha;
        c.caixa = QStringLiteral("4");
        c.nomePc = QStringLiteral("CAIXA1");
        c.agora = QDateTime(hoje, QTime(10, 15, 30));
        return c;
    }
    QStringList rows(const char* sql) { return test::rows(conn(), QString::fromUtf8(sql)); }
    QStringList rows(const QString& sql) { return test::rows(conn(), sql); }
    const QDate hoje{2026, 12, 14};
    // Inline static, so the class itself holds the one definition of the pointer the static
    // helpers use.
    static inline TADOConnection* conn_ = nullptr;
};

} // namespace

TEST_F(OrcamentoBanco, DeletingAQuoteTakesItsItemsAndInstalmentsAndNothingElse)
{
    // Both quotes use the same products, so only a delete filtered by quote code leaves quote 6's
    // rows in place.
    orcamento(5, {{1, 1, 20}, {2, 2, 8.5}}, {{2, hoje, 37}});
    orcamento(6, {{2, 1, 8.5}}, {{2, hoje, 8.5}});
    ExcluiOrcamento(conn(), 5);
    EXPECT_EQ(rows("select codorc from orcamento"), QStringList{"6"});
    EXPECT_EQ(rows("select distinct codorc from orcamentoprod"), QStringList{"6"});
    EXPECT_EQ(rows("select distinct codorc from orcamentovenc"), QStringList{"6"});
}

TEST_F(OrcamentoBanco, StoredPlanAndItsSpreadAddUpToTheTotal)
{
    orcamento(5, {{1, 5, 20}}, {});
    // A total of 100 over 3 instalments of plan 2 gives 33,33, 33,33 and 33,34, a month apart from
    // the first due date, the last taking the remainder.
    GravaParcelas(conn(), 5, 2, GeraParcelas(Currency(100), 3, QDate(2027, 2, 9), {30, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rows("select numven, codven, datven, vlrven from orcamentovenc where codorc = 5 order by numven"),
              (QStringList{"1|2|09/02/2027|33,33", "2|2|09/03/2027|33,33", "3|2|09/04/2027|33,34"}));
    // Spreading 50.00 over the three stored rows gives 16,67, 16,67 and 16,66: the last again
    // takes what is left.
    RespalhaParcelas(conn(), 5, Currency::parse(QStringLiteral("50.00")));
    EXPECT_EQ(rows("select vlrven from orcamentovenc where codorc = 5 order by numven"), (QStringList{"16,67", "16,67", "16,66"}));
    // SomaItens counts units, so QTDORC becomes 5 here where the helper stored 1; a percentage of
    // -10 on 100 gives an adjustment of -10 and a total of 90, and the percentage itself lands in
    // DESORC.
    const Somas s = SomaItens(conn(), 5);
    GravaTotais(conn(), 5, CalculaTotais(s.quantidade, s.valor, -10), -10);
    EXPECT_EQ(rows("select qtdorc, vbrutoorc, vdescorc, vlrorc, desorc from orcamento where codorc = 5"),
              QStringList{"5|100|-10|90|-10"});
}

TEST_F(OrcamentoBanco, ConversionToAClosedOrderWritesHeaderItemsInstalmentsAndStock)
{
    // The observation mixes parentheses, a comma, apostrophes and a hyphen; the expected OBSPED
    // keeps the words, drops the parentheses, comma, hyphen and final period, and turns each
    // apostrophe into a space, hence the double spaces around sr.
    orcamento(5, {{1, 1, 20}, {2, 2, 8.5}}, {{1, hoje, 17}, {2, hoje.addDays(30), 20}}, QStringLiteral("Ligar (antes), 'sr' Jo-ão."));
    // With order 40 already stored the conversion is expected to take 41.
    exec("insert into pedido (CODPED, DATPED, CODCLI) values (40, '2026-01-01', 7)"); // an older order, no instalments
    const qint64 cod = TransformaOrcamento(conn(), 5, conversao(Destino::Pedido));
    EXPECT_EQ(cod, 41);
    // VLRPED 37 is 20 + 2 × 8.5; FATPED 'S' with SITUACAO 'F' is the closed form, while CODCAI 4
    // and the time come from the conversion options.
    EXPECT_EQ(rows("select codped, datped, codven, codcli, vlrped, fatped, situacao, confnfe, codcai, frete, atacado, horaped "
                   "from pedido where codped = 41"),
              QStringList{"41|14/12/2026|3|7|37|S|F|N|4|0|S|10:15:30"});
    EXPECT_EQ(scalar("select obsped from pedido where codped = 41"), QStringLiteral("Gerado do Orçamento: 5  Ligar antes  sr  João"));
    // The order lines come out in reverse of the quote's entry order; MARGEMPRO and CUSTOPRO carry
    // the product's LUCPRO and CUSPRO, QTDESTOQUE equals the quantity and CUSTOTOTAL is cost times
    // quantity: 4 × 2 = 8 and 12,5 × 1 = 12,5.
    EXPECT_EQ(rows("select codpro, qtdpro, prepro, totpro, margempro, custopro, qtdestoque, custototal from pedidoprod "
                   "where codped = 41 order by codaut"),
              (QStringList{"2|2|8,5|17|112,5|4|8|8", "1|1|20|20|60|12,5|1|12,5"}));
    // The weights match one PESOB and one PESOL per line, 5.1 + 1 and 5 + 1, without the quantity.
    EXPECT_EQ(rows("select pesob, pesol from pedido where codped = 41"), QStringList{"6,1|6"});
    // Each instalment keeps its plan, date and value and gets CODBAN 1.
    EXPECT_EQ(rows("select numven, codven, datven, vlrven, codban from pedidovenc where codped = 41 order by numven"),
              (QStringList{"1|1|14/12/2026|17|1", "2|2|13/01/2027|20|1"}));
    EXPECT_EQ(scalar("select count(*) from receber"), QStringLiteral("0")); // written by the catch-up after it
    // Stock falls by the quantities converted: 2 − 1 = 1 and 10 − 2 = 8.
    EXPECT_EQ(rows("select codpro, qtdpro from produto order by codpro"), (QStringList{"1|1", "2|8"}));
    // 'S' marks the quote as turned into an order; the quick sale marks it 'V'.
    EXPECT_EQ(scalar("select confped from orcamento where codorc = 5"), QStringLiteral("S"));
}

TEST_F(OrcamentoBanco, OpenVariantsCarryNoInstalments)
{
    struct Caso {
        bool naoFecha;
        bool comParcelas;
    };
    // The cases are an open conversion of a quote with instalments and a closed one of a quote
    // without any; both are expected to give an open order without instalments.
    for (const Caso c : {Caso{true, true}, Caso{false, false}}) {
        SCOPED_TRACE(c.naoFecha);
        // The loop runs twice inside one SetUp, so each round clears what the previous one wrote;
        // product 2's stock is not reset, but 10 covers both rounds.
        exec("delete from pedido");
        exec("delete from pedidovenc");
        exec("delete from orcamento");
        exec("delete from orcamentoprod");
        exec("delete from orcamentovenc");
        orcamento(5, {{2, 1, 8.5}}, c.comParcelas ? QList<std::tuple<int, QDate, double>>{{2, hoje, 8.5}}
                                                   : QList<std::tuple<int, QDate, double>>{});
        const qint64 cod = TransformaOrcamento(conn(), 5, conversao(Destino::Pedido, c.naoFecha));
        // Open orders carry '-' and 'A', and a single space after the quote number where the
        // closed order had two.
        EXPECT_EQ(rows("select fatped, situacao, obsped from pedido"),
                  QStringList{QStringLiteral("-|A|Gerado do Orçamento: 5 Obs")});
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from pedidovenc where codped = %1").arg(cod)), QStringLiteral("0"));
    }
}

TEST_F(OrcamentoBanco, LinesOfOneProductAreWeighedTogetherAndAShortConversionWritesNothing)
{
    // Three lines of a product with stock for two: each alone fits.
    orcamento(5, {{1, 1, 20}, {2, 1, 8.5}, {1, 1, 20}, {1, 1, 20}}, {{1, hoje, 68.5}});
    // Both destinations must refuse before writing anything and report the product with its total
    // across lines.
    for (Destino d : {Destino::Pedido, Destino::Venda}) {
        try {
            TransformaOrcamento(conn(), 5, conversao(d));
            // Reached only if no EstoqueInsuficiente was thrown.
            ADD_FAILURE() << "the conversion went through";
        } catch (const EstoqueInsuficiente& e) {
            EXPECT_EQ(e.falta.descricao, QStringLiteral("ARROZ, TIPO 1"));
            EXPECT_DOUBLE_EQ(e.falta.quantidade, 3);
        }
    }
    // No transaction may stay open after the throw, and every destination table, the stock and the
    // quote's CONFPED must be as before.
    EXPECT_FALSE(conn().InTransaction());
    for (const char* t : {"pedido", "pedidoprod", "pedidovenc", "venda", "vendaprod", "vendavenc", "receber"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    EXPECT_EQ(rows("select codpro, qtdpro from produto order by codpro"), (QStringList{"1|2", "2|10"}));
    EXPECT_EQ(scalar("select confped from orcamento"), QStringLiteral("N"));
    // Without stock moves for orders nothing is weighed.
    exec("update config set NAOMOVESTPED = 'S'");
    // With NAOMOVESTPED on, the order goes through though product 1 is short, and the stock stays
    // at 2 and 10.
    EXPECT_GT(TransformaOrcamento(conn(), 5, conversao(Destino::Pedido)), 0);
    EXPECT_EQ(rows("select codpro, qtdpro from produto order by codpro"), (QStringList{"1|2", "2|10"}));
}

TEST_F(OrcamentoBanco, ConversionToAQuickSale)
{
    // The instalments add up to the items: 10 + 20 + 18,5 = 48,5 = 2 × 20 + 8,5.
    orcamento(5, {{1, 2, 20}, {2, 1, 8.5}}, {{1, hoje, 10}, {3, hoje.addDays(30), 20}, {2, hoje.addDays(60), 18.5}},
              QStringLiteral("Nota, \"sem\" caixa"));
    exec("insert into venda (CODVEN, DATVEN, CODCLI, FECHADA) values (9, '2026-11-01', 7, 'S')");
    const qint64 cod = TransformaOrcamento(conn(), 5, conversao(Destino::Venda));
    // Sale 9 already exists, so the new one is expected to be 10.
    EXPECT_EQ(cod, 10);
    // CODVENDEDOR is the quote's seller, PARCELA the number of instalments and CODFLU the plan of
    // the first; in OBSVEN the comma became a period and each double quote a space, a different
    // cleaning from the order's.
    EXPECT_EQ(rows("select datven, codvendedor, codcli, vlrven, fechada, parcela, codflu, nomepc, confnfe, codcai, datvenc, "
                   "atacado, obsven from venda where codven = 10"),
              QStringList{"14/12/2026|3|7|48,5|S|3|1|CAIXA1|N|4|14/12/2026|S|Nota.  sem  caixa"});
    // Product texts are cleaned the same way as OBSVEN; UN comes from the product's unit and
    // CUSTOTOTAL is cost times quantity: 12,5 × 2 = 25 and 4 × 1 = 4.
    EXPECT_EQ(rows("select codpro, qtdpro, idenpro, despro, codigoncm, informacao, un, custototal from vendaprod "
                   "where codven = 10 order by codaut"),
              (QStringList{"2|1|FE01|FEIJAO|07133399||UN|4", "1|2|AR01|ARROZ. TIPO 1|10063021|Safra  nova |KG|25"}));
    // Each sale instalment keeps its own plan in CODFLU.
    EXPECT_EQ(rows("select numven, codflu, datven, vlrven, codban from vendavenc where codven = 10 order by numven"),
              (QStringList{"1|1|14/12/2026|10|1", "2|3|13/01/2027|20|1", "3|2|12/02/2027|18,5|1"}));
    // 2 − 2 = 0 and 10 − 1 = 9.
    EXPECT_EQ(rows("select codpro, qtdpro from produto order by codpro"), (QStringList{"1|0", "2|9"}));
    EXPECT_EQ(scalar("select confped from orcamento where codorc = 5"), QStringLiteral("V"));
    // The open variant: one instalment of plan 1, no rows.
    exec("update config set NAOMOVESTVEN = 'S'");
    // Product 1 is now at 0; with stock moves for sales turned off just before, the same quote can
    // be converted a second time.
    const qint64 aberta = TransformaOrcamento(conn(), 5, conversao(Destino::Venda, true));
    EXPECT_EQ(rows(QStringLiteral("select fechada, parcela, codflu from venda where codven = %1").arg(aberta)), QStringList{"N|1|1"});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from vendavenc where codven = %1").arg(aberta)), QStringLiteral("0"));
}

TEST_F(OrcamentoBanco, CopyKeepsItemsInEntryOrderAndInstalments)
{
    // Product 2, then 1, then 2 again, so ordering by product would differ from the entry order
    // the copy must keep.
    orcamento(5, {{2, 1, 8.5}, {1, 1.5, 20}, {2, 3, 8.5}}, {{2, QDate(2026, 12, 20), 30}, {2, QDate(2027, 1, 20), 34}},
              QStringLiteral("Frete (FOB), pago."));
    // The source is marked converted; the copy must start unconverted and the source must keep its
    // mark.
    exec("update orcamento set confped = 'S' where codorc = 5");
    struct Caso {
        bool configAtacado;
        const char* atacado;
    };
    // The configAtacado argument alone decides ATACADO of the copy.
    for (const Caso c : {Caso{true, "S"}, Caso{false, "N"}}) {
        // The workstation name with a comma and double quotes is expected back cleaned as CAIXA. 2
        // followed by a space, the same cleaning as the sale's texts.
        const qint64 novo = CopiaOrcamento(conn(), 5, c.configAtacado, QStringLiteral("CAIXA,\"2\""), QDateTime(hoje, QTime(11, 0)));
        ASSERT_GT(novo, 5);
        // VLRORC 64 is 8,5 + 30 + 25,5; the date and time come from the argument, and the
        // observation loses its parentheses, comma and period.
        EXPECT_EQ(rows(QStringLiteral("select datorc, codven, codcli, vlrorc, obsorc, confped, atacado, nomepc, horaorc from "
                                      "orcamento where codorc = %1").arg(novo)),
                  QStringList{QStringLiteral("14/12/2026|3|7|64|Frete FOB pago|N|%1|CAIXA. 2 |11:00:00").arg(QLatin1String(c.atacado))});
        EXPECT_EQ(rows(QStringLiteral("select codpro, qtdpro, prepro, totpro from orcamentoprod where codorc = %1 order by codor")
                           .arg(novo)),
                  (QStringList{"2|1|8,5|8,5", "1|1,5|20|30", "2|3|8,5|25,5"}));
        EXPECT_EQ(rows(QStringLiteral("select numven, codven, datven, vlrven from orcamentovenc where codorc = %1 order by numven")
                           .arg(novo)),
                  (QStringList{"1|2|20/12/2026|30", "2|2|20/01/2027|34"}));
    }
    EXPECT_EQ(scalar("select confped from orcamento where codorc = 5"), QStringLiteral("S"));
    // Copying a quote that does not exist returns 0.
    EXPECT_EQ(CopiaOrcamento(conn(), 99, true, QStringLiteral("X"), QDateTime(hoje, QTime(11, 0))), 0);
}
