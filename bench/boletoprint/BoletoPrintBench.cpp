// A thousand Bradesco titles to one PDF file on the standard, PIX and carnê layouts: the time of
// the whole export and the peak memory it takes, beside the same run with every page held
// before the PDF is written.

#include "collections/banks/BankTable.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/boletoprint/ZERuBoletoFCFortes.h"
#include "platform/print/PdfDevice.h"
#include "platform/print/Renderer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace zedmar;

namespace {

// Reads VmHWM, the peak resident set in kB, from /proc/self/status. Returns 0 when the file cannot
// be opened or has no such line.
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

/// Peak resident memory since the last reset: each benchmark reads its own high-water mark.
void resetPeak()
{
    // Free heap is returned to the system first. Writing 5 to clear_refs then resets the peak to
    // the current resident size, so the next reading covers only what follows.
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Registers the bank classes before choosing the collection type and sets one assignor. It then
// adds count titles that differ by number: due dates cycle over 60 days from 10 March 2025,
// instalments run 1..12 of 12, and each PIX text carries the title's number.
void fill(TZERuBoleto& b, int count)
{
    RegisterBankClasses();
    b.Banco().SetTipoCobranca(TZERuTipoCobranca::cobBradesco);
    TZERuCedente& c = b.Cedente();
    c.Nome = QStringLiteral("Loja Exemplo Ltda");
    c.SetCNPJCPF(QStringLiteral("11222333000181"));
    c.SetAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.SetConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("6");
    c.CodigoCedente = QStringLiteral("4567890");
    c.Logradouro = QStringLiteral("Rua XV de Novembro");
    c.NumeroRes = QStringLiteral("1500");
    c.Bairro = QStringLiteral("Centro");
    c.Cidade = QStringLiteral("Campinas");
    c.UF = QStringLiteral("SP");
    c.CEP = QStringLiteral("13010000");
    for (int i = 1; i <= count; ++i) {
        TZERuTitulo& t = b.AddTitle();
        t.StoreCarteira(QStringLiteral("09"));
        t.StoreNossoNumero(QString::number(i));
        t.DocumentNumber = QString::number(i);
        t.StoreDueDate(QDate(2025, 3, 10).addDays(i % 60));
        t.DocumentDate = QDate(2025, 3, 1);
        // Amounts grow linearly with i, so no two titles share one.
        t.StoreAmount(Currency::fromRaw(qint64(i) * 1234500));
        t.InstalmentNumber = i % 12 + 1;
        t.InstalmentCount = 12;
        TZERuSacado& s = t.Sacado();
        s.PersonKind = TZERuPessoa::pFisica;
        s.Name = QStringLiteral("Cliente ") + QString::number(i);
        s.Document = QStringLiteral("52998224725");
        s.Street = QStringLiteral("Rua das Flores");
        s.Number = QString::number(i % 900);
        s.District = QStringLiteral("Centro");
        s.City = QStringLiteral("Campinas");
        s.State = QStringLiteral("SP");
        s.PostalCode = QStringLiteral("13010100");
        t.Messages << QStringLiteral("Não receber após 30 dias");
        t.PixQRCode().Emv = QStringLiteral("00020101021226470014br.gov.bcb.pix2525pix.example.com/qr/v2/") + QString::number(i)
                            + QStringLiteral("5204000053039865802BR5917Loja Exemplo Ltda6008Campinas62070503***6304ABCD");
    }
}

/// Every title to one PDF through the component, as the control forms export them.
void titlesToPdf(benchmark::State& state, TZERuBolLayOut layout)
{
    // The peak is reset before the titles are built, so peak_rss_mb covers filling them as well as
    // every export.
    const int count = int(state.range(0));
    QTemporaryDir dir;
    resetPeak();
    TZERuBoleto boleto;
    fill(boleto, count);
    TZERuBoletoFCFortes fc;
    fc.SetZERuBoleto(&boleto);
    fc.LayOut = layout;
    fc.MostrarProgresso = false;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Each export writes to the same file name, overwriting the last; pdf_kb reports the size
        // of the final file.
        fc.SetNomeArquivo(dir.filePath(QStringLiteral("boletos.pdf")));
        bytes = QFileInfo(fc.GeneratePdf()).size();
    }
    state.counters["pdf_kb"] = double(bytes) / 1024;
    state.counters["peak_rss_mb"] = double(peakKb()) / 1024;
}

void BM_StandardToPdf(benchmark::State& state) { titlesToPdf(state, TZERuBolLayOut::lPadrao); }
BENCHMARK(BM_StandardToPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PixToPdf(benchmark::State& state) { titlesToPdf(state, TZERuBolLayOut::lPadraoPIX); }
BENCHMARK(BM_PixToPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CarneToPdf(benchmark::State& state) { titlesToPdf(state, TZERuBolLayOut::lCarne); }
BENCHMARK(BM_CarneToPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

/// The same titles with every page rendered and held before the PDF is written (how a whole
/// RenderedDocument goes to PdfDevice::write).
void BM_StandardPagesHeldToPdf(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    resetPeak();
    TZERuBoleto boleto;
    fill(boleto, count);
    TZERuBoletoFCFortes fc;
    fc.SetZERuBoleto(&boleto);
    fc.LayOut = TZERuBolLayOut::lPadrao;
    for (auto _ : state) {
        // The report form is rebuilt each iteration. The whole document is rendered into memory
        // and only then written, so its peak can be set beside the streamed export's.
        TZERuBoletoFCFortesFr form(fc);
        print::RenderOptions options;
        options.keepBandRecords = false;
        const print::RenderedDocument doc = print::renderReport(
            form.report(), [&form](const QString&) { return &form.rows(); }, options);
        print::PdfDevice::write(doc, dir.filePath(QStringLiteral("boletos.pdf")));
    }
    // Only the peak is reported here; this benchmark has no pdf_kb counter.
    state.counters["peak_rss_mb"] = double(peakKb()) / 1024;
}
BENCHMARK(BM_StandardPagesHeldToPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the environment already chose one, so rendering runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
