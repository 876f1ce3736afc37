// The PIX window polls a charge every few seconds and draws its QR code from the BR Code:
// these measure the text work around each request (BR Code, CRC, JSON both ways).
#include "collections/pix/BRCode.h"
#include "collections/pix/PixException.h"
#include "collections/pix/PixJson.h"
#include "collections/pix/PixSchemasCob.h"
#include "collections/pix/PixUtil.h"

#include <benchmark/benchmark.h>

using zedmar::Currency;

static void BM_BRCodeBuild(benchmark::State& state)
{
    TZERuPIXQRCodeDinamico code;
    for (auto _ : state) {
        // Cleared each pass so every build starts empty; the setters and AsString are timed
        // together.
        code.Clear();
        code.SetMerchantName(QStringLiteral("Padaria Sao Jose"));
        code.SetMerchantCity(QStringLiteral("Sao Paulo"));
        code.SetURL(QStringLiteral("https://pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25"));
        // Parsed from text in each pass, so the conversion is part of the timed build.
        code.SetTransactionAmount(Currency::parse(QStringLiteral("123.45")));
        benchmark::DoNotOptimize(code.AsString());
    }
}
BENCHMARK(BM_BRCodeBuild);

static void BM_BRCodeParse(benchmark::State& state)
{
    TZERuPIXQRCodeDinamico code;
    code.SetMerchantName(QStringLiteral("Padaria Sao Jose"));
    code.SetMerchantCity(QStringLiteral("Sao Paulo"));
    // Built once with a URL without scheme; each pass parses this same text into the reused
    // object.
    code.SetURL(QStringLiteral("pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25"));
    const QString text = code.AsString();
    TZERuBRCode parsed;
    for (auto _ : state) {
        parsed.SetAsString(text);
        benchmark::DoNotOptimize(parsed.URL());
    }
}
BENCHMARK(BM_BRCodeParse);

// A shop's static QR codes (key, name, city, amount): build 100,000 and read each back.
static void BM_StaticBuildAndParse100k(benchmark::State& state)
{
    TZERuBRCode code;
    TZERuBRCode parsed;
    const QString name = QStringLiteral("Padaria Sao Jose");
    const QString city = QStringLiteral("Sao Paulo");
    const QString key = QStringLiteral("+5511987654321");
    for (auto _ : state) {
        // One pass is 100,000 build-and-parse round trips, hence milliseconds.
        for (int i = 0; i < 100000; ++i) {
            code.Clear();
            code.SetChavePix(key);
            code.SetMerchantName(name);
            code.SetMerchantCity(city);
            // A different amount each time: raw 10000 for i = 0, 10100 for i = 1, up to 10009900
            // for the last, well inside int.
            code.SetTransactionAmount(Currency::fromRaw(10000 + i * 100));
            // Parses the text just built, so build and parse are timed together.
            parsed.SetAsString(code.AsString());
            benchmark::DoNotOptimize(parsed.TransactionAmount());
        }
    }
}
BENCHMARK(BM_StaticBuildAndParse100k)->Unit(benchmark::kMillisecond);

static void BM_CRC16(benchmark::State& state)
{
    // A fixed 200-character text of '7's; only the CRC is timed.
    const QString text(200, u'7');
    for (auto _ : state)
        benchmark::DoNotOptimize(PixCRC16(text));
}
BENCHMARK(BM_CRC16);

static void BM_ChargeAnswerRead(benchmark::State& state)
{
    QString answer = QStringLiteral(R"({"calendario":{"criacao":"2026-12-12T10:00:00.000-03:00","expiracao":3600},"txid":"ZEDMARTESTE00000000000000000001",)"
                                    R"("revisao":0,"loc":{"id":7,"location":"pix.exemplo.com.br/qr/v2/x","tipoCob":"cob"},"status":"CONCLUIDA",)"
                                    R"("valor":{"original":"10.50"},"chave":"+5511987654321","pix":[)");
    // Ten payments; the first gets no leading comma so the array stays valid JSON: i = 0 gives
    // "{…0}", i = 1 gives ",{…1}".
    for (int i = 0; i < 10; ++i)
        answer += QStringLiteral(R"(%1{"endToEndId":"E12345678202612121000ABCDEFGHIJ%2","valor":"1.05","horario":"2026-12-12T10:01:00.000-03:00","infoPagador":""})")
                      .arg(i ? QStringLiteral(",") : QString())
                      .arg(i);
    answer += QStringLiteral("]}");
    TZERuPIXCobCompleta cob;
    for (auto _ : state) {
        // Read and written back in each pass.
        cob.SetAsJSON(answer);
        benchmark::DoNotOptimize(cob.AsJSON());
    }
}
BENCHMARK(BM_ChargeAnswerRead);

// An answer with a very wide object: read up to the limit by hash, refused beyond it.
static void BM_JsonWideObject(benchmark::State& state)
{
    // For range n, members "m0":0 … "m(n−1)":n−1, each followed by a comma; the last comma becomes
    // the closing brace below, e.g. n = 2 gives {"m0":0,"m1":1}.
    QString text = QStringLiteral("{");
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("\"m%1\":%1,").arg(i);
    text.back() = u'}';
    for (auto _ : state) {
        // Where parsing throws EZERuPixException the pass still counts, so the refusal itself is
        // timed.
        try {
            benchmark::DoNotOptimize(zedmar::pix::JsonObject::parse(text).members().size());
        } catch (const EZERuPixException&) {
        }
    }
}
BENCHMARK(BM_JsonWideObject)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
