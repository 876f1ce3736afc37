// A 10,000-row report to PDF: time of the layout run, of the PDF writing, and the peak
// memory of the process (VmHWM) after the whole job.

#include "platform/print/PdfDevice.h"
#include "platform/print/Renderer.h"
#include "platform/print/ReportModel.h"
#include "platform/print/RowSource.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <benchmark/benchmark.h>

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

void BM_Render10k(benchmark::State& state)
{
    auto r = rows(10000);
    const ReportLayout l = layout();
    int pages = 0;
    for (auto _ : state) {
        RenderedDocument doc = renderReport(l, [&](const QString&) { return r.get(); });
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Render10k)->Unit(benchmark::kMillisecond);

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

void BM_Report10kToPdf(benchmark::State& state)
{
    auto r = rows(10000);
    const ReportLayout l = layout();
    qint64 bytes = 0;
    for (auto _ : state) {
        RenderedDocument doc = renderReport(l, [&](const QString&) { return r.get(); });
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PdfDevice::write(doc, &buffer);
        bytes = buffer.size();
    }
    state.counters["pdf_kb"] = double(bytes) / 1024;
    state.counters["peak_rss_mb"] = double(peakKb()) / 1024;
}
BENCHMARK(BM_Report10kToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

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
