// Reports of 10,000 and 50,000 rows: time of the layout run, of the layout to PDF, and the peak
// memory of the process (VmHWM, reset before each PDF benchmark).

#include "platform/print/PdfDevice.h"
#include "platform/print/Renderer.h"
#include "platform/print/ReportModel.h"
#include "platform/print/RowSource.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace zedmar::print;

namespace {

std::shared_ptr<MemoryRowSource> rows(int count)
{
    auto r = std::make_shared<MemoryRowSource>(QStringList{"CODSEC", "DESSEC", "CODPRO", "DESPRO", "DESUNI", "QTDPRO", "PREPRO"});
    for (int i = 0; i < count; ++i)
        r->addRow({i / 500, QStringLiteral("SEÇÃO %1").arg(i / 500), i, QStringLiteral("PRODUTO DE TESTE NÚMERO %1").arg(i),
                   QStringLiteral("UN"), double(i % 37) + 0.5, 1.25 + (i % 100)});
    return r;
}

ReportLayout layout()
{
    ReportLayout l;
    l.pipeline = "produtos";
    l.groups << Group{"secao", "CODSEC", false};
    l.addBand(BandKind::PageHeader, 10).components << makeLabel("lblTitulo", QRectF(0, 0, 120, 6), "Lista de Preço");
    Band& gh = l.addBand(BandKind::GroupHeader, 6);
    gh.group = "secao";
    gh.components << makeDataText("txtSecao", QRectF(0, 0, 100, 5), "DESSEC");
    Band& d = l.addBand(BandKind::Detail, 4.5);
    d.components << makeDataText("txtCod", QRectF(0, 0, 15, 4), "CODPRO", "000000")
                 << makeDataText("txtDes", QRectF(17, 0, 90, 4), "DESPRO") << makeDataText("txtUn", QRectF(110, 0, 10, 4), "DESUNI")
                 << makeDataText("txtQtd", QRectF(122, 0, 20, 4), "QTDPRO", "#,0.000")
                 << makeDataText("txtPre", QRectF(145, 0, 25, 4), "PREPRO", "$#,0.00;-$#,0.00")
                 << makeVariable("varTot", QRectF(172, 0, 20, 4), "QTDPRO * PREPRO", CalcType::Value, {}, "#,0.00");
    Band& gf = l.addBand(BandKind::GroupFooter, 6);
    gf.group = "secao";
    gf.components << makeVariable("varSoma", QRectF(145, 0, 40, 5), "QTDPRO * PREPRO", CalcType::Sum, "secao", "$#,0.00");
    Component page;
    page.kind = ComponentKind::SystemVariable;
    page.systemVariable = SystemVariableKind::PageNofM;
    page.name = "varPagina";
    page.rect = QRectF(150, 0, 40, 5);
    l.addBand(BandKind::PageFooter, 6).components << page;
    return l;
}

long peakKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void BM_Render(benchmark::State& state)
{
    auto r = rows(int(state.range(0)));
    const ReportLayout l = layout();
    int pages = 0;
    for (auto _ : state) {
        RenderedDocument doc = renderReport(l, [&](const QString&) { return r.get(); });
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Render)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// The layout run alone with its pages handed on as they are finished (and dropped).
void BM_RenderToSink(benchmark::State& state)
{
    auto r = rows(int(state.range(0)));
    ReportLayout l = layout();
    l.findComponent("varPagina")->systemVariable = SystemVariableKind::PageNumber;
    int pages = 0;
    for (auto _ : state) {
        RenderOptions options;
        options.pageSink = [&](const RenderedPage&) { ++pages; };
        options.keepBandRecords = false;
        pages = 0;
        renderReport(
            l, [&](const QString&) { return r.get(); }, options);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RenderToSink)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// Invoice item rows: a description memo that wraps on every other row, a frame and the column
/// dividers growing with it, the rule under the row following the band, a unit after its
/// measured code: every placement rule at work on each row.
ReportLayout itemRowsLayout()
{
    ReportLayout l;
    l.pipeline = "produtos";
    l.addBand(BandKind::PageHeader, 10).components << makeLabel("lblTitulo", QRectF(0, 0, 120, 6), "DADOS DO PRODUTO / SERVIÇOS");
    Band& d = l.addBand(BandKind::Detail, 4.5);
    Component code = makeDataText("txtCod", QRectF(0, 0.3, 15, 3.8), "CODPRO", "000000");
    code.autoSize = true;
    d.add(code);
    d.add(makeDataText("txtUn", QRectF(16, 0.3, 8, 3.8), "DESUNI")).rightOf = "txtCod";
    Component memo = makeMemo("memDes", QRectF(26, 0.3, 60, 3.8), {});
    memo.dataField = "DESPRO";
    d.add(memo);
    d.add(makeShape(ComponentKind::Frame, "shpDes", QRectF(25.5, 0, 61, 4.5))).stretchWith = "memDes";
    for (int i = 0; i < 8; ++i)
        d.add(makeShape(ComponentKind::Line, QStringLiteral("linCol%1").arg(i), QRectF(90 + 12 * i, 0, 0, 4.5))).stretchWithBand = true;
    d.add(makeShape(ComponentKind::Line, "linBase", QRectF(0, 4.5, 190, 0))).shiftWithBand = true;
    d.add(makeDataText("txtQtd", QRectF(92, 0.3, 20, 3.8), "QTDPRO", "#,0.000")).shiftWith = "memDes";
    d.add(makeDataText("txtPre", QRectF(116, 0.3, 25, 3.8), "PREPRO", "#,0.00"));
    return l;
}

void BM_RenderItemRows10k(benchmark::State& state)
{
    auto r = std::make_shared<MemoryRowSource>(QStringList{"CODPRO", "DESPRO", "DESUNI", "QTDPRO", "PREPRO"});
    for (int i = 0; i < 10000; ++i) { // every other description wraps to three lines
        const QString description = i % 2 ? QStringLiteral("PRODUTO DE TESTE NÚMERO %1").arg(i)
                                          : QStringLiteral("PRODUTO DE TESTE COM DESCRIÇÃO LONGA QUE OCUPA MAIS DE UMA LINHA %1 ").repeated(2).arg(i);
        r->addRow({i, description, QStringLiteral("UN"), double(i % 37) + 0.5, 1.25 + (i % 100)});
    }
    const ReportLayout l = itemRowsLayout();
    int pages = 0;
    for (auto _ : state) {
        RenderedDocument doc = renderReport(l, [&](const QString&) { return r.get(); });
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RenderItemRows10k)->Unit(benchmark::kMillisecond);

/// Peak resident memory since the last reset: each benchmark reads its own high-water mark.
void resetPeak()
{
    malloc_trim(0);
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

/// A price list of `rows` rows to PDF. With "Página N" in the footer the pages go to the PDF as
/// they are finished; "Página N de M" keeps them until the last page is known. The rows
/// themselves (held in memory) count in the peak.
void reportToPdf(benchmark::State& state, bool pageTotal)
{
    const int count = int(state.range(0));
    resetPeak();
    auto r = rows(count);
    ReportLayout l = layout();
    if (!pageTotal)
        l.findComponent("varPagina")->systemVariable = SystemVariableKind::PageNumber;
    qint64 bytes = 0;
    for (auto _ : state) {
        // What Report::print does for a PDF: pages go to the file as the run finishes them.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PdfDevice::writePages(
            [&](const PageSink& sink) {
                RenderOptions options;
                options.pageSink = sink;
                options.keepBandRecords = false;
                renderReport(
                    l, [&](const QString&) { return r.get(); }, options);
            },
            &buffer);
        bytes = buffer.size();
    }
    state.counters["pdf_kb"] = double(bytes) / 1024;
    state.counters["peak_rss_mb"] = double(peakKb()) / 1024;
}

void BM_ReportToPdf(benchmark::State& state) { reportToPdf(state, false); }
BENCHMARK(BM_ReportToPdf)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReportToPdfWithPageTotal(benchmark::State& state) { reportToPdf(state, true); }
BENCHMARK(BM_ReportToPdfWithPageTotal)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
