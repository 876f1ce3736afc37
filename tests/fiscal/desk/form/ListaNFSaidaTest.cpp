// The desk's list statements on the real database: word searches in any order, the first five
// words, the row limit, the CPF/CNPJ search of NFC-e and typed text matching itself.

#include "fiscal/desk/form/ListaNFSaida.h"

#include "app/ShellFixture.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

class ListaNFSaidaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::shellDataModule(); // the schema
        conn = new TADOConnection;
        conn->setConnectionString(test::TestDatabase::instance().connectionString());
        conn->Open();
        test::exec(*conn, "delete from nfsaida");
        test::exec(*conn, "delete from cliente where codcli between 801 and 806");
        test::exec(*conn, "delete from vendedor where codven in (801, 802)");
        test::exec(*conn, "insert into vendedor (codven, nomven) values (801, 'MARIA'), (802, 'JOSE')");
        test::exec(*conn,
                   "insert into cliente (codcli, nomcli, razcli) values (801, 'ANA SILVA', 'A'), (802, 'SILVA ANA PAULA', 'B'), "
                   "(803, 'ANA PAULA SOUZA', 'C'), (804, 'A B C D E F', 'D'), (805, 'A B C D E', 'E'), (806, 'LOJA \"50%\" OFF', 'F')");
        // 120 invoices: customer 801 on the odd ones, NFC-e with a consumer document on every third.
        for (int n = 1; n <= 120; ++n) {
            const int cliente = n <= 6 ? 800 + n : 801;
            test::exec(*conn, QStringLiteral("insert into nfsaida (numenfs, codcli, codven, tipodoc, nfccpfcnpj, emisnfs) "
                                             "values (%1, %2, %3, '%4', '%5', '2026-03-10')")
                                  .arg(n)
                                  .arg(cliente)
                                  .arg(n % 2 ? 801 : 802)
                                  .arg(n % 3 == 0 ? QStringLiteral("NFC") : QStringLiteral("NFE"))
                                  .arg(n % 3 == 0 ? QStringLiteral("12345678909") : QStringLiteral("12345678909")));
        }
    }
    static void TearDownTestSuite()
    {
        delete conn;
        conn = nullptr;
    }

    static QStringList numeros(const ListaNFSaida::Consulta& c)
    {
        TADOQuery q(nullptr, conn);
        ListaNFSaida::aplica(q, c);
        QStringList n;
        for (q.First(); !q.Eof(); q.Next())
            n << q.FieldByName(QStringLiteral("numenfs"))->AsString();
        return n;
    }

    static inline TADOConnection* conn = nullptr;
};

TEST_F(ListaNFSaidaTest, WordsMatchInAnyOrderAndOnlyTheFirstFiveCount)
{
    ListaNFSaida::Opcoes o;
    o.limite = 9999;
    struct Caso {
        const char* texto;
        ListaNFSaida::Modo modo;
        const char* notas;
    };
    const Caso casos[] = {
        // both words, any order: ANA SILVA (1 and every later invoice of 801) and SILVA ANA PAULA
        {"silva ana", ListaNFSaida::Modo::Aproximada, "1,2"},
        // a leading blank searches the text as one piece
        {" souza paula", ListaNFSaida::Modo::Aproximada, ""},
        {"souza paula", ListaNFSaida::Modo::Aproximada, "3"},
        // six words: the sixth is ignored
        {"a b c d e zzz", ListaNFSaida::Modo::Aproximada, "4,5"},
        {"ana p", ListaNFSaida::Modo::Prefixo, "3"},
        // quotes and percent signs are text
        {"loja \"50%\"", ListaNFSaida::Modo::Prefixo, "6"},
        {"50%", ListaNFSaida::Modo::Contem, "6"},
        {"%", ListaNFSaida::Modo::Prefixo, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        QStringList achadas = numeros(ListaNFSaida::busca(o, QString::fromUtf8(c.texto), c.modo));
        achadas.removeIf([](const QString& n) { return n.toInt() > 6; });
        std::sort(achadas.begin(), achadas.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(achadas.join(u','), QLatin1String(c.notas));
    }
}

TEST_F(ListaNFSaidaTest, LimitKindAndConsumerDocument)
{
    ListaNFSaida::Opcoes o;
    o.limite = 50;
    QStringList n = numeros(ListaNFSaida::inicial(o));
    ASSERT_EQ(n.size(), 50);
    EXPECT_EQ(n.first(), QStringLiteral("120"));
    EXPECT_EQ(n.last(), QStringLiteral("71"));
    o.limite = 0;
    EXPECT_TRUE(numeros(ListaNFSaida::inicial(o)).isEmpty());
    o.todos = true;
    EXPECT_EQ(numeros(ListaNFSaida::busca(o, QString(), ListaNFSaida::Modo::Contem)).size(), 120);
    // The consumer's document searches NFC-e only, whatever kind is chosen.
    o.cpfCnpj = true;
    n = numeros(ListaNFSaida::busca(o, QStringLiteral("123"), ListaNFSaida::Modo::Prefixo));
    EXPECT_EQ(n.size(), 40);
    for (const QString& x : n)
        EXPECT_EQ(x.toInt() % 3, 0) << x.toStdString();
    // The salesperson column joins the salespeople.
    o.cpfCnpj = false;
    o.campo = QStringLiteral("vendedor.nomven");
    o.tipo = ListaNFSaida::Tipo::NFe;
    n = numeros(ListaNFSaida::busca(o, QStringLiteral("MAR"), ListaNFSaida::Modo::Aproximada));
    EXPECT_EQ(n.size(), 40); // odd numbers that are not multiples of three
    // A column outside the list is never put into the statement.
    o.campo = QStringLiteral("1=1; drop table nfsaida");
    EXPECT_FALSE(ListaNFSaida::busca(o, QString(), ListaNFSaida::Modo::Prefixo).sql.join(u' ').contains(QStringLiteral("drop")));
}

TEST_F(ListaNFSaidaTest, TitleSortAlternatesAndIgnoresTheLimit)
{
    ListaNFSaida::Opcoes o;
    o.limite = 5;
    QStringList n = numeros(ListaNFSaida::ordenada(o, QStringLiteral("ANA"), false, 0, false));
    EXPECT_EQ(n.first(), QStringLiteral("1"));
    EXPECT_GT(n.size(), 5);
    n = numeros(ListaNFSaida::ordenada(o, QStringLiteral("ANA"), false, 0, true));
    EXPECT_EQ(n.first(), QStringLiteral("120"));
    EXPECT_TRUE(ListaNFSaida::ordenada(o, QString(), false, 3, false).sql.isEmpty());
}

} // namespace
