// The quick sale's item panel over a catalogue of 100,000 products: what one keystroke in the
// description edit costs (the statement the panel builds, every word bound, opened with every
// column as the shared product list opens it), typing "PRODUTO 99 PARAF" from its third
// character on, and the code edit's search with a barcode prefix.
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

constexpr int Products = 100000;

struct Catalogo {
    TADOConnection c;
    Catalogo()
    {
        c.setConnectionString(test::TestDatabase::instance().connectionString());
        c.Open();
        SchemaUpdater(c).update();
        c.Execute(QStringLiteral("delete from produto"));
        c.Execute(QStringLiteral(
                      "insert into produto (despro, idepro, codigo, coduni, prepro, qtdpro, marpro, invisivel) "
                      "select concat('PRODUTO ', seq, if(seq % 3 = 0, ' PARAFUSO', ' TINTA')), lpad(seq, 13, '7'), "
                      "concat('P', seq), 1 + seq % 16, seq % 997 / 7, seq % 53, 'MARCA', "
                      "if(seq % 50 = 0, 'S', 'N') from seq_1_to_%1")
                      .arg(Products));
    }
};

Catalogo& catalogo()
{
    static Catalogo c;
    return c;
}

void abre(TADOQuery& q, const Busca& b)
{
    q.Close();
    q.SQL.Clear();
    for (const QString& linha : b.sql.split(u'\n'))
        q.SQL.Add(linha);
    for (int i = 0; i < b.valores.size(); ++i)
        q.ParamByName(QStringLiteral("b%1").arg(i + 1)).setValue(b.valores.at(i));
    q.Open();
}

// The whole word typed, one statement per keystroke; the time reported is per keystroke.
void digitacao(benchmark::State& state, TipoBusca tipo, const QString& texto, bool aproximada)
{
    TADOQuery q(nullptr, &catalogo().c);
    QList<Busca> teclas;
    for (int n = 3; n <= texto.size(); ++n)
        teclas << MontaBusca(tipo, texto.left(n), aproximada, false);
    qint64 linhas = 0;
    for (auto _ : state)
        for (const Busca& b : teclas) {
            abre(q, b);
            linhas += q.RecordCount();
        }
    state.SetItemsProcessed(state.iterations() * teclas.size());
    state.counters["teclas"] = double(teclas.size());
    state.counters["linhas_por_tecla"] = double(linhas) / double(state.iterations() * teclas.size());
}

void DescricaoInicio(benchmark::State& s) { digitacao(s, TipoBusca::Descricao, QStringLiteral("PRODUTO 99 PARAF"), false); }
void DescricaoAproximada(benchmark::State& s) { digitacao(s, TipoBusca::Descricao, QStringLiteral("PRODUTO 99 PARAF"), true); }
void CodigoDeBarras(benchmark::State& s) { digitacao(s, TipoBusca::CodigoDigitando, QStringLiteral("7777777712345"), false); }

BENCHMARK(DescricaoInicio)->Unit(benchmark::kMillisecond);
BENCHMARK(DescricaoAproximada)->Unit(benchmark::kMillisecond);
BENCHMARK(CodigoDeBarras)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
