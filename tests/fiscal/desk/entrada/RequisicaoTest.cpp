// Purchase requisitions against the real database: the header's sums follow every item write
// and the payable it generates carries the requisition's total, with typed texts bound.

#include "fiscal/desk/entrada/Requisicao.h"

#include "data/Schema.h"
#include "platform/data/ADOConnection.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::requisicao;

namespace {

// Parses a Latin-1 literal into a Currency, so expected values and inputs go through the same
// parser.
Currency c(const char* texto) { return Currency::parse(QString::fromLatin1(texto)); }

TADOConnection& conexao()
{
    // A single connection is opened and the schema updated on first use. Later calls return the
    // same connection.
    static TADOConnection* conn = [] {
        auto* created = new TADOConnection;
        created->setConnectionString(test::TestDatabase::instance().connectionString());
        created->Open();
        SchemaUpdater(*created).update();
        return created;
    }();
    return *conn;
}

TEST(Requisicao, SumsFollowTheItemsAndThePayableCarriesTheTotalEachTimeItIsGenerated)
{
    TADOConnection& db = conexao();
    for (const char* t : {"requisicao", "requisicaoprod", "pagar"})
        test::exec(db, QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // The SQL literal's escaped quotes and doubled apostrophe store the text Entregar "já";
    // O'Brien.
    test::exec(db, QStringLiteral("insert into requisicao (codreq, datreq, codfor, codven, baixa, obsreq) "
                                  "values (12, '2025-01-15', 3, 1, 'N', 'Entregar \\\"já\\\"; O''Brien')"));
    ItemRequisicao a;
    a.codreq = 12;
    a.despro = QStringLiteral("CAIXA D'AGUA \"500L\"; TAMPA");
    a.quantidade = c("2");
    a.custo = c("10");
    // gravaItem returns the new item's codaut, which is used below to read the item and to delete
    // it.
    const qint64 primeiro = gravaItem(db, a);
    ItemRequisicao b = a;
    b.despro = QStringLiteral("PARAFUSO");
    b.quantidade = c("1.5");
    b.custo = c("4");
    gravaItem(db, b);
    // The header follows each write: 2 + 1.5 = 3.5, and 2 × 10 + 1.5 × 4 = 26.
    EXPECT_EQ(test::scalar(db, QStringLiteral("select concat_ws('|', qtdreq, vlrreq) from requisicao where codreq = 12")), "3.5|26");
    EXPECT_EQ(test::scalar(db, QStringLiteral("select despro from requisicaoprod where codaut = %1").arg(primeiro)),
              QStringLiteral("CAIXA D'AGUA \"500L\"; TAMPA"));

    // Each call adds a new payable row, so two calls leave two identical rows.
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_GT(geraContaPagar(db, 12), 0);
    EXPECT_EQ(test::rows(db, QStringLiteral("select numpag, conpag, tippag, codfor, codpla, codnfe, vlrpag, vlrago, codban, obspag from pagar")),
              (QStringList{QStringLiteral("Cód.=12|N|Requisição|3|6|-|26|26|1|Entregar \"já\"; O'Brien"),
                           QStringLiteral("Cód.=12|N|Requisição|3|6|-|26|26|1|Entregar \"já\"; O'Brien")}));

    // Deleting the first item recomputes the header to that of the remaining item: 1.5 and 1.5 × 4
    // = 6.
    excluiItem(db, primeiro);
    EXPECT_EQ(test::scalar(db, QStringLiteral("select concat_ws('|', qtdreq, vlrreq) from requisicao where codreq = 12")), "1.5|6");
    // The item total keeps four decimal places: 3.3333 × 3 = 9.9999, not rounded to cents.
    EXPECT_EQ(totalDoItem(c("3.3333"), c("3")), c("9.9999"));
}

} // namespace
