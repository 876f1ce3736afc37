/*
 * Checks the built-in query catalog and its text parser against the built-in schema. The tests
 * cover how many queries carry data sources, that every master is listed before its details, and
 * the connect order with its unique names. They also check field lists derived from table columns,
 * lookup fields typed by their result, and display formats and edit masks computed from a column
 * alone. The last test checks that parse errors name the bad line or token. Each test reads
 * QueryCatalog::builtIn() or calls its static helpers; the parse test feeds small texts in the
 * catalog's line format and captures the runtime_error text.
 */
#include "data/QueryCatalog.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace zedmar;

TEST(QueryCatalog, HoldsTheSharedQueriesWithTheirDataSourcesMastersAndOpenOrder)
{
    const QueryCatalog& cat = QueryCatalog::builtIn();
    ASSERT_EQ(cat.queries().size(), 192u);

    // dataSources counts the main and the extra data source of each query separately, so a query
    // with both adds 2; the expected 176 is a count of filled slots over the 192 queries, not a
    // count of queries.
    int dataSources = 0, details = 0;
    QSet<QString> names;
    for (const auto& q : cat.queries()) {
        dataSources += !q.dataSource.isEmpty();
        dataSources += !q.extraDataSource.isEmpty();
        details += !q.master.isEmpty();
        EXPECT_FALSE(q.sql.isEmpty()) << q.name.toStdString();
        // Only main data source names go into the set, so uniqueness is checked among those alone;
        // extra data sources are neither checked nor added.
        if (!q.dataSource.isEmpty()) {
            EXPECT_FALSE(names.contains(q.dataSource)) << q.dataSource.toStdString();
            names.insert(q.dataSource);
        }
    }
    EXPECT_EQ(dataSources, 176);
    // Masters come before their details (the data module closes queries in reverse order).
    for (std::size_t i = 0; i < cat.queries().size(); ++i) {
        const QString& master = cat.queries()[i].master;
        if (master.isEmpty())
            continue;
        // m ends as the index of the first query that provides the master name, either as its main
        // or as its extra data source.
        std::size_t m = 0;
        while (cat.queries()[m].dataSource != master && cat.queries()[m].extraDataSource != master)
            ++m;
        // Requiring m < i puts the provider earlier in the list. Example: QuPedidoProd has master
        // DsPedido, so whichever query owns DsPedido must sit at a lower index than QuPedidoProd.
        EXPECT_LT(m, i) << cat.queries()[i].name.toStdString();
    }
    EXPECT_EQ(details, 62);
    EXPECT_EQ(cat.query(QStringLiteral("QuPedidoProdSomaQtdGroup"))->extraDataSource, QStringLiteral("DsOSProdSomaQtdGroup"));
    // A query may have no data source at all; QuCaixaSaldo is one, and such queries add nothing to
    // the count of 176.
    EXPECT_TRUE(cat.query(QStringLiteral("QuCaixaSaldo"))->dataSource.isEmpty());

    const QStringList& order = QueryCatalog::connectOrder();
    ASSERT_EQ(order.size(), 136);
    EXPECT_EQ(order.first(), QStringLiteral("QuEmpresa"));
    EXPECT_EQ(order[56], QStringLiteral("QuTributo"));
    EXPECT_EQ(order.last(), QStringLiteral("QuProdutoConfereQTD"));
    // Building a set from the list and finding 136 elements proves that no name in the connect
    // order repeats.
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), 136);
    for (const auto& n : order)
        EXPECT_NE(cat.query(n), nullptr) << n.toStdString();

    const QueryDef* prod = cat.query(QStringLiteral("QuPedidoProd"));
    EXPECT_EQ(prod->master, QStringLiteral("DsPedido"));
    // The SQL is kept as a list of source lines, each with its own spacing, including the trailing
    // space of the first line.
    EXPECT_EQ(prod->sql, (QStringList{QStringLiteral("select pedidoprod.* from pedidoprod "),
                                      QStringLiteral("where pedidoprod.codped =:codped"),
                                      QStringLiteral("order by pedidoprod.codaut desc;")}));
    EXPECT_EQ(cat.query(QStringLiteral("QuProduto"))->sql[1], QStringLiteral("where invisivel = \"N\""));
    EXPECT_FALSE(cat.query(QStringLiteral("QuEmpresa"))->paramCheck);
}

TEST(QueryCatalog, FieldListsFollowTheTablesAndLookupsTakeTheirResultType)
{
    const QueryCatalog& cat = QueryCatalog::builtIn();
    const QueryDef* empresa = cat.query(QStringLiteral("QuEmpresa"));
    // QuEmpresa lists every column of table empresa plus 2 more fields.
    EXPECT_EQ(empresa->fields.size(), Schema::builtIn().table(QStringLiteral("empresa"))->columns.size() + 2);
    const FieldDef* uf = empresa->field(QStringLiteral("ufempresa"));
    ASSERT_NE(uf, nullptr);
    EXPECT_EQ(uf->source, FieldDef::Source::Lookup);
    // The lookup field has no column of its own, so it takes kind and size from what the lookup
    // returns from QuCidade: a two-character value.
    EXPECT_EQ(uf->column.kind, ColumnKind::Char);
    EXPECT_EQ(uf->column.size, 2);
    EXPECT_EQ(uf->lookupQuery, QStringLiteral("QuCidade"));

    const QueryDef* consulta = cat.query(QStringLiteral("QuProdutoConsulta"));
    EXPECT_EQ(consulta->field(QStringLiteral("Unidade"))->column.size, 2);
    EXPECT_EQ(consulta->field(QStringLiteral("ULTALTPREPRO"))->displayFormat, QStringLiteral("dd/mm/yy"));
    EXPECT_EQ(consulta->field(QStringLiteral("ATAPRO"))->column.kind, ColumnKind::Decimal);

    const QueryDef* conta = cat.query(QStringLiteral("QuContaCli"));
    ASSERT_EQ(conta->fields.size(), 1u);
    EXPECT_EQ(conta->fields[0].column.size, -1); // large integer
    // An empty field list is valid; QuPedidoConferencia declares none.
    EXPECT_TRUE(cat.query(QStringLiteral("QuPedidoConferencia"))->fields.empty());
}

TEST(QueryCatalog, DerivesDisplayFormatsAndMasksFromTheColumn)
{
    // Dereferences the schema lookups directly, so every case must name an existing table and
    // column.
    const auto col = [](const char* table, const char* column) {
        return *Schema::builtIn().table(QLatin1String(table))->column(QLatin1String(column));
    };
    struct Case {
        const char* table;
        const char* column;
        const char* format;
        const char* mask;
    };
    // Each row pairs a column with the format and mask it should produce; an empty string means
    // none. Examples: QTDPRO gets "#0.000", DATPED "dd/mm/yyyy", HORAPED "hh:mm", and CEPCLI the
    // mask "99999-999;0;".
    const Case cases[] = {
        {"produto", "QTDPRO", "#0.000", ""},
        {"produto", "PREPRO", "", ""}, // money: currency flag, no pattern
        {"produto", "PICMSEFET", "#0.00", ""},
        {"pedido", "DATPED", "dd/mm/yyyy", ""},
        {"pedido", "HORAPED", "hh:mm", ""},
        {"cliente", "TELCLI", "", "(99)9999-9999;0;"},
        {"cliente", "CELCLI", "", "(99)99999-9999;0;"},
        {"cliente", "CEPCLI", "", "99999-999;0;"},
        {"empresa", "CNPEMP", "", "99.999.999/9999-99;0;"},
        {"cliente", "CPFCLI", "", "999999999-99;0;"},
        {"vendedor", "TELVEN", "", ""}, // 13 characters: no mask
        {"empresa", "CNPJCPFCONTADOR", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QueryCatalog::defaultDisplayFormat(col(c.table, c.column)), QLatin1String(c.format)) << c.column;
        EXPECT_EQ(QueryCatalog::defaultEditMask(col(c.table, c.column)), QLatin1String(c.mask)) << c.column;
    }
}

TEST(QueryCatalog, RejectsUnknownTablesColumnsAndLookups)
{
    // Returns the exception text, or an empty string when parse accepts the text, so empty() below
    // means success.
    const auto message = [](const char* text) -> std::string {
        try {
            QueryCatalog::parse(QString::fromUtf8(text), Schema::builtIn());
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    };
    // An unknown table on the third line of the text is reported with "Linha 3", capitalised,
    // unlike the schema parser's "linha".
    EXPECT_NE(message("query QuX\n  sql select 1\n  fields naoexiste\n").find("Linha 3"), std::string::npos);
    EXPECT_NE(message("query QuX\n  sql select 1\n  fields cidade NOMCID XYZ\n").find("XYZ"), std::string::npos);
    EXPECT_NE(message("query QuX\n  fields cidade\n  lookup a CODCID QuY CODCID NOMCID\n").find("QuY"), std::string::npos);
    // A master must name a known data source, so DsNada appears in the message.
    EXPECT_NE(message("query QuX master DsNada\n  sql select 1\n").find("DsNada"), std::string::npos);
    // A lookup may point at the query being defined, here QuX itself, and the text parses without
    // error.
    EXPECT_TRUE(message("query QuX\n  sql select 1\n  fields cidade\n  lookup a CODCID QuX CODCID NOMCID\n").empty());
}
