// The quote list tab over 200,000 quotes: the typed search by customer, one statement per
// keystroke as the list runs it (every word bound, newest 400), with the approximate search,
// the code prefix, and "Todos" (every quote, newest first) opened whole.
#include "data/Schema.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "sales/documents/ListaDocumentos.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace zedmar;
using namespace zedmar::documentos;

namespace {

// Used both as the upper bounds of the seq tables and as the moduli that spread quotes over
// customers.
constexpr int Orcamentos_ = 200000;
constexpr int Clientes = 5000;

// Deleting orcamento, cliente and vendedor before the inserts lets a reused test database start
// each run from the same rows and keys.
struct Movimento {
    TADOConnection c;
    Movimento()
    {
        c.setConnectionString(test::TestDatabase::instance().connectionString());
        c.Open();
        SchemaUpdater(c).update();
        for (const char* t : {"orcamento", "cliente", "vendedor"})
            c.Execute(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        c.Execute(QStringLiteral("insert into vendedor (codven, nomven) select seq, concat('VENDEDOR ', seq) from seq_1_to_20"));
        // Names come from seq: for seq 3, elt(4) gives "DANIEL" and elt(4) gives "COSTA", so the
        // name is "DANIEL COSTA 3". "CARLA LIMA" needs seq % 35 = 2, so "CARLA LIMA 3" matches a
        // customer such as seq 317.
        c.Execute(QStringLiteral("insert into cliente (codcli, nomcli) select seq, concat(elt(1 + seq % 5, 'ANA', 'BRUNO', 'CARLA', "
                                 "'DANIEL', 'EVA'), ' ', elt(1 + seq % 7, 'SILVA', 'SOUZA', 'LIMA', 'COSTA', 'ALVES', 'ROCHA', 'DIAS'), "
                                 "' ', seq) from seq_1_to_%1")
                      .arg(Clientes));
        // Each quote is dated seq % 1500 days before the fixed date, with customer 1 + seq % 5000.
        // nomepc cycles through CAIXA0 to CAIXA3, so "CAIXA2" holds the quarter of quotes with seq
        // % 4 = 2.
        c.Execute(QStringLiteral("insert into orcamento (codorc, datorc, codcli, codven, vlrorc, vbrutoorc, qtdorc, confped, nomepc, "
                                 "situacao) select seq, date_sub('2026-12-10', interval seq % 1500 day), 1 + seq % %2, 1 + seq % 20, "
                                 "seq % 1000 + 0.5, seq % 1000, 1 + seq % 7, if(seq % 9 = 0, 'S', 'N'), "
                                 "concat('CAIXA', seq % 4), '1-Aberto' from seq_1_to_%1")
                      .arg(Orcamentos_)
                      .arg(Clientes));
    }
};

Movimento& movimento()
{
    static Movimento m;
    return m;
}

// Closing first lets the SQL be replaced. The values bind in order to parameters b1, b2, ..., so a
// Busca must name its parameters that way.
void abre(TADOQuery& q, const Busca& b)
{
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(b.sql);
    for (int i = 0; i < b.valores.size(); ++i)
        q.ParamByName(QStringLiteral("b%1").arg(i + 1)).setValue(b.valores.at(i));
    q.Open();
}

// The text typed from its first character; the time reported is per keystroke.
void digitacao(benchmark::State& state, int escolha, const QString& texto, bool aproximada)
{
    TADOQuery q(nullptr, &movimento().c);
    QList<Busca> teclas;
    // One statement per prefix, all built before timing. "CARLA LIMA 3" gives 12 statements: "C",
    // "CA", and so on up to the whole text.
    for (int n = 1; n <= texto.size(); ++n)
        teclas << Pesquisa(Orcamentos(), escolha, texto.left(n), aproximada, 400);
    qint64 linhas = 0;
    for (auto _ : state)
        for (const Busca& b : teclas) {
            abre(q, b);
            // Rows are summed over every iteration and keystroke and later divided by both counts
            // to give the average per keystroke.
            linhas += q.RecordCount();
        }
    state.SetItemsProcessed(state.iterations() * teclas.size());
    state.counters["teclas"] = double(teclas.size());
    state.counters["linhas_por_tecla"] = double(linhas) / double(state.iterations() * teclas.size());
}

void ClienteInicio(benchmark::State& s) { digitacao(s, 0, QStringLiteral("CARLA LIMA 3"), false); }
void ClienteAproximado(benchmark::State& s) { digitacao(s, 0, QStringLiteral("lima carla 3"), true); }
void CodigoPrefixo(benchmark::State& s) { digitacao(s, 1, QStringLiteral("12345"), false); }

// "Todos": every quote, newest first, opened whole.
void Todos(benchmark::State& state)
{
    TADOQuery q(nullptr, &movimento().c);
    for (auto _ : state) {
        // Iterations(3) below caps the runs, since every call fetches all 200,000 quotes.
        abre(q, Listar(Orcamentos(), 0, QString(), 0));
        benchmark::DoNotOptimize(q.RecordCount());
    }
    // The query is still open after the loop, so this counts the rows of the last opening.
    state.counters["linhas"] = double(q.RecordCount());
}

// The form's first list: this workstation's newest quotes.
void DoComputador(benchmark::State& state)
{
    TADOQuery q(nullptr, &movimento().c);
    for (auto _ : state) {
        // Under the seeding above, this is the quarter of quotes stamped CAIXA2, capped at the 400
        // passed in.
        abre(q, Recentes(Orcamentos(), 400, QStringLiteral("CAIXA2")));
        benchmark::DoNotOptimize(q.RecordCount());
    }
}

BENCHMARK(ClienteInicio)->Unit(benchmark::kMillisecond);
BENCHMARK(ClienteAproximado)->Unit(benchmark::kMillisecond);
BENCHMARK(CodigoPrefixo)->Unit(benchmark::kMillisecond);
BENCHMARK(DoComputador)->Unit(benchmark::kMillisecond);
BENCHMARK(Todos)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
