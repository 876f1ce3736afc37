// Writing a 500-item NF-e and validating the written text against the official schema, in
// the same run. The document is signed once by the test signer so that it is valid; the
// schema is parsed once before the timed validations.
#include "fiscal/nfe/writer/fisNFeW.h"

#include "fiscal/nfe/writer/Fixtures.h"
#include "fiscal/nfe/writer/XmlCheck.h"

#include <benchmark/benchmark.h>
#include <iostream>

namespace {

constexpr int Items = 500;

// Built once and shared by the three benchmarks; writer is bound to nfe, which is declared first
// so it already exists when writer is constructed.
struct Document {
    TNFe nfe;
    TNFeW writer{nfe};
    QString xml;
    Document()
    {
        FillLargeNFe(nfe, Items);
        TestSigner signer;
        // xml keeps the signed text; later BuildXml calls overwrite Gerador.ArquivoFormatoXML but
        // not this copy.
        signer.Sign(writer);
        xml = writer.Gerador.ArquivoFormatoXML;
        const QStringList errors = SchemaErrors(xml);
        // Schema errors and writer alerts are only printed; the benchmarks run anyway.
        if (!errors.isEmpty() || !writer.Gerador.ListaDeAlertas.isEmpty())
            std::cerr << "document not valid: " << (errors + writer.Gerador.ListaDeAlertas).join(u'\n').toStdString() << '\n';
    }
};

Document& document()
{
    // The first call pays for filling, signing and checking, before any timed loop starts.
    static Document d;
    return d;
}

void BM_Write500Items(benchmark::State& state)
{
    Document& d = document();
    for (auto _ : state) {
        d.writer.BuildXml();
        benchmark::DoNotOptimize(d.writer.Gerador.ArquivoFormatoXML.size());
    }
    state.counters["items"] = Items;
    // Size in kB of the UTF-8 form of the last text written, e.g. 512,000 bytes gives 500.
    state.counters["kB"] = double(d.writer.Gerador.ArquivoFormatoXML.toUtf8().size()) / 1024.0;
}
BENCHMARK(BM_Write500Items)->Unit(benchmark::kMillisecond);

void BM_Validate500Items(benchmark::State& state)
{
    Document& d = document();
    for (auto _ : state) {
        const QStringList errors = SchemaErrors(d.xml);
        // The stored signed text is checked; a failure stops this benchmark at the first pass.
        if (!errors.isEmpty()) {
            state.SkipWithError("the document does not validate");
            break;
        }
    }
}
BENCHMARK(BM_Validate500Items)->Unit(benchmark::kMillisecond);

void BM_WriteAndValidate500Items(benchmark::State& state)
{
    Document& d = document();
    for (auto _ : state) {
        d.writer.BuildXml();
        benchmark::DoNotOptimize(SchemaErrors(d.writer.Gerador.ArquivoFormatoXML).size());
    }
}
BENCHMARK(BM_WriteAndValidate500Items)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Filled from the build-time ZEDMAR_SOURCE_DIR only when unset or empty, so a value already in
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("ZEDMAR_SOURCE_ROOT"))
        qputenv("ZEDMAR_SOURCE_ROOT", ZEDMAR_SOURCE_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
