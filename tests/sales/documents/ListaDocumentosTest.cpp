// The list tab that service orders and quotes share, on the real database: the typed searches
// with their words bound, "Listar", the first list of a workstation, the title-click sort, the
// count, search choice and widths the workstation remembers, custom captions and row colours.

#include "sales/documents/ListaDocumentos.h"

#include "data/Schema.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::documentos;

namespace {

// One connection serves the whole suite and the rows are seeded once, so every expected count
// below assumes no test adds or deletes documents.
class ListaDocumentos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        conn_ = new TADOConnection;
        conn_->setConnectionString(test::TestDatabase::instance().connectionString());
        conn_->Open();
        // The schema update runs before the deletes so that the tables they empty exist even on a
        // fresh database.
        SchemaUpdater(*conn_).update();
        // Emptying the documents and the tables they join leaves only the rows inserted here,
        // which is what makes the exact counts in the tests hold.
        for (const char* t : {"orcamento", "os", "cliente", "vendedor", "funcionario"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The names cover two words in either order, a shared prefix, a literal '%' and an
        // apostrophe, written doubled inside the SQL literal.
        exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI) values (1, 'MARIA DA SILVA'), (2, 'SILVA MARIA JOSE'), "
                            "(3, 'MARIA SOUZA'), (4, 'JOAO 100% SILVA'), (5, 'ANA O''BRIEN')"));
        exec(QStringLiteral("insert into vendedor (CODVEN, NOMVEN) values (1, 'CARLOS'), (2, 'PAULA')"));
        exec(QStringLiteral("insert into funcionario (CODFUN, NOMFUN) values (1, 'TECNICO UM'), (2, 'TECNICO DOIS')"));
        // Quotes 1..1300, customers 1..5 in turn, two workstations.
        exec(QStringLiteral("insert into orcamento (CODORC, DATORC, CODCLI, CODVEN, VLRORC, CONFPED, NOMEPC) select seq, '2026-12-01', "
                            "1 + seq % 5, 1 + seq % 2, seq, 'N', if(seq % 3 = 0, 'CAIXA2', 'CAIXA1') from seq_1_to_1300"));
        // Forty service orders with customers and employees assigned as for quotes; the equipment
        // is 'EQ' plus the number, so EQ3 and EQ30 to EQ39 share the prefix EQ3.
        exec(QStringLiteral("insert into os (CODOS, EMIOS, CODCLI, CODFUN, VLROS, BAIXAOS, EQUIOS) select seq, '2026-12-01', "
                            "1 + seq % 5, 1 + seq % 2, seq, 'N', concat('EQ', seq) from seq_1_to_40"));
    }
    static void TearDownTestSuite()
    {
        delete conn_;
        conn_ = nullptr;
    }
    void SetUp() override
    {
        // Removing both ini files before each test means every stored count, search choice and
        // column width starts out absent, so no test depends on what an earlier one wrote.
        QFile::remove(QDir(ProgramHome::root()).filePath(QStringLiteral("Filtro.ini")));
        QFile::remove(QDir(ProgramHome::root()).filePath(QStringLiteral("ConfigGrid.ini")));
    }
    static void exec(const QString& sql) { test::exec(*conn_, sql); }
    /// The key column of the rows `b` lists, in order.
    static QStringList lista(const Busca& b, const QString& chave = QStringLiteral("codorc"))
    {
        // Each value of the search is bound to the parameter b1, b2 and so on in the order of
        // `valores`, so the searched words never become part of the SQL text.
        TADOQuery q(nullptr, conn_);
        q.SQL.Add(b.sql);
        for (int i = 0; i < b.valores.size(); ++i)
            q.ParamByName(QStringLiteral("b%1").arg(i + 1)).setValue(b.valores.at(i));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.FieldByName(chave)->AsString();
        return r;
    }
    // The distinct customer codes of the listed rows, sorted as strings, let a case compare which
    // customers were found regardless of row order.
    static QStringList clientes(const Busca& b)
    {
        QStringList r;
        for (const QString& cod : lista(b, QStringLiteral("codcli")))
            if (!r.contains(cod))
                r << cod;
        r.sort();
        return r;
    }
    // The connection exists only between SetUpTestSuite and TearDownTestSuite and is null outside
    // them.
    static inline TADOConnection* conn_ = nullptr;
};

} // namespace

TEST_F(ListaDocumentos, TypedSearchesFindByWordsPrefixesAndLiteralText)
{
    const TipoDocumento& o = Orcamentos();
    struct Caso {
        const char* texto;
        bool aproximada;
        QStringList clientes;
    };
    // Customer codes here map to the seeded names: for example " maria" matches only 2 because
    // only 'SILVA MARIA JOSE' has a blank before MARIA.
    const Caso casos[] = {
        {"silva maria", true, {"1", "2"}},      // two words in any order
        {"MARIA", false, {"1", "3"}},            // a prefix
        {"maria", true, {"1", "2", "3"}},
        {" maria", true, {"2"}},                 // a leading blank keeps one pattern with the blank
        {"maria silva a a a x", true, {"1", "2"}}, // the sixth word is ignored
        {"100%", true, {"4"}},                   // '%' matches itself
        {"O'BRIEN", true, {"5"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(clientes(Pesquisa(o, 0, QString::fromUtf8(c.texto), c.aproximada, 0)), c.clientes) << c.texto;

    // The prefix 12 on the code: 12, 120…129, 1200…1299, newest first, the count applied.
    const QStringList doze = lista(Pesquisa(o, 1, QStringLiteral("12"), false, 0));
    // From 1 to 1300 the prefix 12 matches 12, then 120 to 129, then 1200 to 1299, which gives 1 +
    // 10 + 100 = 111 rows; a count of 0 applies no limit.
    EXPECT_EQ(doze.size(), 1 + 10 + 100);
    EXPECT_EQ(doze.first(), QStringLiteral("1299"));
    EXPECT_TRUE(doze.contains(QStringLiteral("12")) && doze.contains(QStringLiteral("120")) && doze.contains(QStringLiteral("1234")));
    // The same search with a count of 5 returns only five rows.
    EXPECT_EQ(lista(Pesquisa(o, 1, QStringLiteral("12"), false, 5)).size(), 5);
    // "Listar" takes the text anywhere, whatever the switch: 12 is also in 312.
    EXPECT_TRUE(lista(Listar(o, 1, QStringLiteral("12"), 0)).contains(QStringLiteral("312")));
    // The salesperson choice joins the salesperson; the service order's responsible the employee.
    EXPECT_EQ(lista(Pesquisa(o, 4, QStringLiteral("PAU"), false, 3)), (QStringList{"1299", "1297", "1295"}));
    // Odd service orders have employee 2, 'TECNICO DOIS', so with a count of 2 the result is 39
    // and 37.
    EXPECT_EQ(lista(Pesquisa(OrdensServico(), 6, QStringLiteral("TECNICO D"), false, 2), QStringLiteral("codos")),
              (QStringList{"39", "37"}));
    EXPECT_EQ(lista(Pesquisa(OrdensServico(), 4, QStringLiteral("EQ3"), false, 0), QStringLiteral("codos")).size(), 1 + 10);
}

TEST_F(ListaDocumentos, FirstListOfAWorkstationAndOneDocument)
{
    const TipoDocumento& o = Orcamentos();
    // Only codes divisible by 3 belong to CAIXA2, so its three newest are 1299, 1296 and 1293; an
    // unknown workstation lists nothing.
    EXPECT_EQ(lista(Recentes(o, 3, QStringLiteral("CAIXA2"))), (QStringList{"1299", "1296", "1293"}));
    EXPECT_EQ(lista(Recentes(o, 2, QStringLiteral("CAIXA9"))), QStringList{});
    EXPECT_EQ(lista(Recentes(o, 2)), (QStringList{"1300", "1299"}));
    // A count of 0 lists all 1300 quotes.
    EXPECT_EQ(lista(Recentes(o, 0)).size(), 1300);
    EXPECT_EQ(lista(Documento(o, 77)), QStringList{"77"});
}

TEST_F(ListaDocumentos, TitleClickSortsByTheColumnAndBothWays)
{
    const TipoDocumento& o = Orcamentos();
    // The last argument flips the order: false puts 12 first and true puts 1299 first.
    EXPECT_EQ(lista(Ordenada(o, 1, QStringLiteral("12"), false, 6, false)).first(), QStringLiteral("12"));
    EXPECT_EQ(lista(Ordenada(o, 1, QStringLiteral("12"), false, 6, true)).first(), QStringLiteral("1299"));
    const QStringList porNome = lista(Ordenada(o, 0, QStringLiteral("ANA"), false, 2, false));
    // ANA matches only customer 5, which the quotes with seq % 5 equal to 4 use, and 1300 / 5
    // gives 260 rows.
    EXPECT_EQ(porNome.size(), 260);
    // A column that does not sort ("Telefone") orders by the key.
    EXPECT_EQ(lista(Ordenada(o, 1, QStringLiteral("13"), false, 3, false)).first(), QStringLiteral("13"));
}

TEST_F(ListaDocumentos, StoredCountChoiceAndSwitch)
{
    struct Caso {
        const char* valor;
        int limite;
    };
    // Stored values above 400 are capped at 400, while 0, text that is not a number and an empty
    // value fall back to the default passed in.
    for (const Caso c : {Caso{"500", 400}, Caso{"401", 400}, Caso{"400", 400}, Caso{"25", 25}, Caso{"0", 100}, Caso{"abc", 100},
                         Caso{"", 100}})
        EXPECT_EQ(LimiteDaLista(QString::fromLatin1(c.valor), 100), c.limite) << c.valor;

    const TipoDocumento& o = Orcamentos();
    EXPECT_EQ(LeLimite(o, 100), 100);
    TIniFile(QStringLiteral("Filtro.ini")).WriteString(QStringLiteral("FILTROS"), QStringLiteral("ORCAMENTO"), QStringLiteral("500"));
    // A value written directly to Filtro.ini goes through the same cap when it is read back.
    EXPECT_EQ(LeLimite(o, 100), 400);
    // Storing the count also writes the check flag "1" under the key ORCAMENTOCHECK.
    GravaLimite(o, 50, true);
    EXPECT_EQ(LeLimite(o, 100), 50);
    EXPECT_EQ(TIniFile(QStringLiteral("Filtro.ini")).ReadString(QStringLiteral("FILTROS"), QStringLiteral("ORCAMENTOCHECK")),
              QStringLiteral("1"));

    // The approximate flag is stored every time, but choice 5 leaves the stored choice alone; the
    // choice is kept as the field name vendedor.nomven.
    GravaFiltro(o, 4, true);
    EXPECT_EQ(LeFiltro(o).escolha, 4);
    EXPECT_TRUE(LeFiltro(o).aproximada);
    GravaFiltro(o, 5, false); // "Situação" is not remembered: the salesperson stays
    EXPECT_EQ(LeFiltro(o).escolha, 4);
    EXPECT_FALSE(LeFiltro(o).aproximada);
    EXPECT_EQ(TIniFile(QStringLiteral("Filtro.ini")).ReadString(QStringLiteral("ORCAMENTO"), QStringLiteral("FILTRO")),
              QStringLiteral("vendedor.nomven"));
    // The service order keeps its own section.
    EXPECT_EQ(LeFiltro(OrdensServico()).escolha, 0);
}

TEST_F(ListaDocumentos, ColumnWidthsStoredDefaultAndUnreadable)
{
    const TipoDocumento& o = Orcamentos();
    // With nothing stored the list of widths is empty, and the defaults for a total of 1000 give
    // nine quote columns.
    EXPECT_TRUE(LeLarguras(o).isEmpty());
    EXPECT_EQ(LargurasPadrao(o, 1000), (QList<int>{60, 110, 330, 90, 100, 80, 100, 30, 90}));
    // The width 3 is stored but read back as -1, which marks it as unset.
    GravaLarguras(o, {50, 3, 300, 90, 100, 80, 100, 30, 90});
    EXPECT_EQ(LeLarguras(o), (QList<int>{50, -1, 300, 90, 100, 80, 100, 30, 90}));
    // One unreadable value at TELEFONE makes that column and every column after it read back as
    // -1, while the earlier widths survive.
    TIniFile(QStringLiteral("ConfigGrid.ini")).WriteString(QStringLiteral("GRIDCONSULTAORC"), QStringLiteral("TELEFONE"), QStringLiteral("x"));
    EXPECT_EQ(LeLarguras(o), (QList<int>{50, -1, 300, -1, -1, -1, -1, -1, -1}));
    // Service orders have 13 default columns against the nine of quotes.
    EXPECT_EQ(LargurasPadrao(OrdensServico(), 1000).size(), 13);
}

TEST_F(ListaDocumentos, CustomCaptionsAndRowColours)
{
    // The expectations show that trailing colons are dropped from captions, that choice 7 shows
    // 'Alternativo 1' and that the customer choice keeps its built-in caption with its
    // accelerator.
    const TipoDocumento os = Legendas(OrdensServico(), {QStringLiteral("Veículo:"), QStringLiteral("Placa"), QString(), QStringLiteral("Km:")});
    EXPECT_EQ(os.escolhas.at(4).legenda, QStringLiteral("Veículo"));
    EXPECT_EQ(os.escolhas.at(5).legenda, QStringLiteral("Placa"));
    EXPECT_EQ(os.escolhas.at(7).legenda, QStringLiteral("Alternativo 1"));
    EXPECT_EQ(os.colunas.at(9).titulo, QStringLiteral("Veículo"));
    EXPECT_EQ(os.colunas.at(12).titulo, QStringLiteral("Km"));
    EXPECT_EQ(os.escolhas.at(0).legenda, QStringLiteral("C&liente"));

    // A colour that is not valid means the row keeps the default colour; for quotes, kind 1 is
    // coloured even with an empty flag and kind 2 is not.
    EXPECT_EQ(CorDaLinha(os, 2, QStringLiteral("N")), QColor(255, 217, 217));
    EXPECT_FALSE(CorDaLinha(os, 1, QStringLiteral("S")).isValid());
    EXPECT_EQ(CorDaLinha(Orcamentos(), 1, {}), QColor(192, 222, 250));
    EXPECT_FALSE(CorDaLinha(Orcamentos(), 2, {}).isValid());
}
