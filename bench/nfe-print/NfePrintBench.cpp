// Fiscal prints to PDF: an NFC-e receipt of 300 items on the 80 mm roll; a portrait DANFE of 990
// items.

#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/print/ZERuDANFCeFortesFr.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "fiscal/nfe/writer/Fixtures.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

// Adds items − 1 products to the fixture FillNFCe builds, numbered from 2: for 300, i runs 1…299
// and the descriptions say 2…300. Every seventh added product (i = 7, 14, …, 294, so 42 of them)
// gets a discount of Currency(1).
void fillReceipt(TNFe& nfe, int items)
{
    FillNFCe(nfe);
    for (int i = 1; i < items; ++i) {
        TDetCollectionItem& it = AddItem(nfe, QStringLiteral("PRODUTO DE MERCEARIA NÚMERO %1 EMBALAGEM 500G").arg(i + 1));
        if (i % 7 == 0)
            it.prod.vDesc = zedmar::Currency(1);
    }
    // The ID is "NFe" plus the access key built from the note's own fields; the QR text below
    // drops those three letters with mid(3) so it carries the bare key.
    nfe.infNFe.ID = QStringLiteral("NFe")
                    + BuildAccessKey(nfe.ide.cUF, nfe.ide.dEmi, nfe.Emit.CNPJCPF, nfe.ide.serie, nfe.ide.nNF, 1, nfe.ide.cNF, 65);
    nfe.protNFe.cStat = 100;
    nfe.protNFe.nProt = QStringLiteral("135260000123456");
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") + nfe.infNFe.ID.mid(3)
                            + QStringLiteral("|2|1|1|3A4F9C0D1E2B7A6C5D4E3F2A1B0C9D8E7F6A5B4C");
    nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
}

// Filling the note and creating the printer stay outside the loop, so only the PDF output is
// timed.
void BM_ReceiptToPdf(benchmark::State& state)
{
    TNFe nfe;
    fillReceipt(nfe, int(state.range(0)));
    TZERuNFeDANFCeFortes danfce;
    for (auto _ : state) {
        // A new buffer each pass keeps the output from piling up across iterations.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        danfce.ImprimirDANFEPDF(&buffer, &nfe);
        benchmark::DoNotOptimize(buffer.data().size());
    }
}
BENCHMARK(BM_ReceiptToPdf)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_DanfeToPdf(benchmark::State& state)
{
    TNFe nfe;
    FillLargeNFe(nfe, int(state.range(0)));
    nfe.infNFe.ID = QStringLiteral("NFe")
                    + BuildAccessKey(nfe.ide.cUF, nfe.ide.dEmi, nfe.Emit.CNPJCPF, nfe.ide.serie, nfe.ide.nNF, 1, nfe.ide.cNF, 55);
    nfe.protNFe.cStat = 100;
    nfe.protNFe.nProt = QStringLiteral("135260000123456");
    TZERuNFeDANFeRL danfe;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        danfe.ImprimirDANFEPDF(&buffer, &nfe);
        benchmark::DoNotOptimize(buffer.data().size());
    }
    // The page count comes from one more render after the loop, so it is not part of the timing.
    state.counters["pages"] = double(danfe.RenderDocuments(danfe.LayoutClass(), {&nfe}).pageCount());
}
BENCHMARK(BM_DanfeToPdf)->Arg(990)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object exists, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
