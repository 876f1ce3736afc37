// The quick sale's list tab over 200,000 sales: the typed search by customer, one statement
// per keystroke as the list runs it (every word bound, newest 400), with the approximate
// search, for a user tied to a salesperson, and "Todas" (every sale, newest first) opened
// whole as the shared sale list opens it.
#include "data/Schema.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "sales/quicksale/VendaRegras.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace zedmar;
using namespace zedmar::venda;

namespace {

// Upper bounds of the seq tables and the moduli that spread sales over customers.
constexpr int Vendas = 200000;
constexpr int Clientes = 5000;

// The same seeding as the quote list, but on venda. Emptying venda, cliente and vendedor first
// gives each run identical rows.
struct Movimento {
    TADOConnection c;
    Movimento()
    {
        c.setConnectionString(test::TestDatabase::instance().connectionString());
        c.Open();
        SchemaUpdater(c).update();
        for (const char* t : {"venda", "cliente", "vendedor"})
            c.Execute(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        c.Execute(QStringLiteral("insert into vendedor (codven, nomven) select seq, concat('VENDEDOR ', seq) from seq_1_to_20"));
        // Customer names come from seq % 5 and seq % 7. "CARLA LIMA" therefore holds only the
        // customers with seq % 35 = 2, for example 317, which also starts with "3".
        c.Execute(QStringLiteral("insert into cliente (codcli, nomcli) select seq, concat(elt(1 + seq % 5, 'ANA', 'BRUNO', 'CARLA', "
                                 "'DANIEL', 'EVA'), ' ', elt(1 + seq % 7, 'SILVA', 'SOUZA', 'LIMA', 'COSTA', 'ALVES', 'ROCHA', 'DIAS'), "
                                 "' ', seq) from seq_1_to_%1")
                      .arg(Clientes));
        // Every ninth sale has fechada 'N' and all others 'S'. The salesperson is 1 + seq % 20 and
        // every sale carries the same nomepc 'CAIXA'.
        c.Execute(QStringLiteral("insert into venda (codven, datven, fechada, codcli, codvendedor, vlrven, vbrutoven, qtdven, nomepc) "
                                 "select seq, date_sub('2026-03-10', interval seq % 1500 day), if(seq % 9 = 0, 'N', 'S'), "
                                 "1 + seq % %2, 1 + seq % 20, seq % 1000 + 0.5, seq % 1000, 1 + seq % 7, 'CAIXA' from seq_1_to_%1")
                      .arg(Vendas)
                      .arg(Clientes));
    }
};

Movimento& movimento()
{
    static Movimento m;
    return m;
}

// Closing first lets the SQL be replaced. The values bind in order to b1, b2, ..., matching how
// the Busca numbers its parameters.
void abre(TADOQuery& q, const Busca& b)
{
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(b.sql);
    for (int i = 0; i < b.valores.size(); ++i)
        q.ParamByName(QStringLiteral("b%1").arg(i + 1)).setValue(b.valores.at(i));
    q.Open();
}

// The customer's name typed from its first character; the time reported is per keystroke.
void digitacao(benchmark::State& state, const QString& texto, bool aproximada, int vendedor)
{
    TADOQuery q(nullptr, &movimento().c);
    QList<Busca> teclas;
    // One statement per prefix, built before timing. The fourth field is the 400-row cap and the
    // fifth is the salesperson passed in.
    for (int n = 1; n <= texto.size(); ++n)
        teclas << ListaDigitada({CampoLista::Cliente, texto.left(n), aproximada, 400, vendedor});
    qint64 linhas = 0;
    for (auto _ : state)
        for (const Busca& b : teclas) {
            abre(q, b);
            // This sum, divided below by iterations times keystrokes, gives the reported average
            // rows per keystroke.
            linhas += q.RecordCount();
        }
    state.SetItemsProcessed(state.iterations() * teclas.size());
    state.counters["teclas"] = double(teclas.size());
    state.counters["linhas_por_tecla"] = double(linhas) / double(state.iterations() * teclas.size());
}

void ClienteInicio(benchmark::State& s) { digitacao(s, QStringLiteral("CARLA LIMA 3"), false, 0); }
void ClienteAproximado(benchmark::State& s) { digitacao(s, QStringLiteral("lima carla 3"), true, 0); }
// With salesperson 7, only sales with seq % 20 = 6 belong to that seller, one in twenty, on top of
// the name filter.
void ClienteDoVendedor(benchmark::State& s) { digitacao(s, QStringLiteral("CARLA LIMA 3"), false, 7); }

// "Todas": every sale, newest first, opened whole.
void Todas(benchmark::State& state)
{
    TADOQuery q(nullptr, &movimento().c);
    for (auto _ : state) {
        // Empty text and zeros in both numeric fields, unlike the 400 and salesperson that
        // digitacao passes.
        abre(q, ListaPrefixo({CampoLista::Venda, QString(), false, 0, 0}));
        benchmark::DoNotOptimize(q.RecordCount());
    }
    // The query stays open after the loop, so this is the row count of the last opening.
    state.counters["linhas"] = double(q.RecordCount());
}

BENCHMARK(ClienteInicio)->Unit(benchmark::kMillisecond);
BENCHMARK(ClienteAproximado)->Unit(benchmark::kMillisecond);
BENCHMARK(ClienteDoVendedor)->Unit(benchmark::kMillisecond);
// Three iterations only, since each opening fetches the whole venda table.
BENCHMARK(Todas)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
