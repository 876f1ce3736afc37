// Bradesco CNAB 400 files of 10,000 and 100,000 titles: the whole remittance job (building the
// titles and writing the file) beside a plain buffered write of the same bytes, and reading the
// bank's answer back into titles with the peak memory it takes. Caixa's CNAB 400 remittance and
// its return of the same sizes beside them.

#include "collections/banks/BankTable.h"
#include "collections/banks/BradescoStandIn.h"
#include "collections/boleto/ZERuBoleto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <string>

using namespace zedmar;

namespace {

void fill(TZERuBoleto& b, const QString& dir)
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
    b.DataArquivo = QDate(2025, 3, 5);
    b.DirArqRemessa = dir;
    b.NomeArqRemessa = QStringLiteral("remessa.rem");
}

void addTitles(TZERuBoleto& b, int count)
{
    for (int i = 1; i <= count; ++i) {
        TZERuTitulo& t = b.AddTitle();
        t.StoreCarteira(QStringLiteral("09"));
        t.StoreNossoNumero(QString::number(i));
        t.DocumentNumber = QString::number(i);
        t.CompanyTitleId = QStringLiteral("VENDA ") + QString::number(i);
        t.StoreDueDate(QDate(2025, 3, 10).addDays(i % 60));
        t.DocumentDate = QDate(2025, 3, 1);
        t.StoreAmount(Currency::fromRaw(qint64(i) * 1234500));
        t.FinePercent = 2;
        TZERuSacado& s = t.Sacado();
        s.PersonKind = TZERuPessoa::pFisica;
        s.Name = QStringLiteral("Cliente ") + QString::number(i);
        s.Document = QStringLiteral("52998224725");
        s.Street = QStringLiteral("Rua das Flores");
        s.Number = QString::number(i % 900);
        s.District = QStringLiteral("Centro");
        s.PostalCode = QStringLiteral("13010100");
        t.Messages << QStringLiteral("Não receber após 30 dias");
    }
}

// The whole job a user waits for: titles built from the rows, then the file written.
QString writeRemittance(const QString& dir, int count)
{
    TZERuBoleto b;
    fill(b, dir);
    addTitles(b, count);
    return b.GenerateRemittance(1);
}

void BM_RemittanceJob(benchmark::State& state)
{
    QTemporaryDir dir;
    qint64 size = 0;
    for (auto _ : state)
        size = QFile(writeRemittance(dir.path(), int(state.range(0)))).size();
    state.counters["bytes"] = double(size);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemittanceJob)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The two halves of the job apart: making the titles, and writing the file of titles made.
void BM_TitlesOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        TZERuBoleto b;
        fill(b, dir.path());
        addTitles(b, int(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TitlesOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FileOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    TZERuBoleto b;
    fill(b, dir.path());
    addTitles(b, int(state.range(0)));
    for (auto _ : state)
        b.GenerateRemittance(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FileOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reference: the same bytes, already made, written line by line through a buffered file.
void BM_PlainBufferedWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile made(writeRemittance(dir.path(), int(state.range(0))));
    made.open(QIODevice::ReadOnly);
    QList<QByteArray> lines;
    while (!made.atEnd())
        lines << made.readLine();
    const QString path = dir.filePath(QStringLiteral("plain.rem"));
    for (auto _ : state) {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        for (const QByteArray& line : lines)
            out.write(line);
        out.close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainBufferedWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

qint64 statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ':';
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    return 0;
}

// Freed memory goes back to the system first, so what the read holds is what the peak grows by.
void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Reads the bank's answer to a remittance of N titles from its file; reports the growth of the
// peak resident memory over what the process held before, beside the file's size.
void BM_ReturnRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const int count = int(state.range(0));
    const QString returnPath = dir.filePath(QStringLiteral("retorno.ret"));
    {
        QFile sent(writeRemittance(dir.path(), count));
        sent.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromLatin1(sent.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        QFile answer(returnPath);
        answer.open(QIODevice::WriteOnly);
        answer.write(test::BradescoReturnFor(lines));
    }
    const double fileSize = double(QFileInfo(returnPath).size());
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TZERuBoleto reader;
        fill(reader, dir.path());
        reader.NomeArqRetorno = returnPath;
        resetPeak();
        const qint64 before = statusKiB("VmRSS");
        state.ResumeTiming();
        reader.ReadReturn();
        state.PauseTiming();
        growth = double(statusKiB("VmHWM") - before) * 1024.0;
        if (reader.ListadeBoletos().Count() != count)
            state.SkipWithError("títulos lidos não conferem");
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = fileSize / 1048576.0;
    state.counters["peak_growth_MiB"] = growth / 1048576.0;
    state.counters["peak_per_file"] = growth / fileSize;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReturnRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Caixa --------------------------------------------------------------------------------

void fillCaixa(TZERuBoleto& b, const QString& dir)
{
    fill(b, dir);
    b.Banco().SetTipoCobranca(TZERuTipoCobranca::cobCaixaEconomica);
    b.Cedente().SetAgencia(QStringLiteral("1234"));
    b.Cedente().CodigoCedente = QStringLiteral("123456");
}

QString writeCaixaRemittance(const QString& dir, int count)
{
    TZERuBoleto b;
    fillCaixa(b, dir);
    addTitles(b, count);
    for (int i = 0; i < count; ++i)
        b.ListadeBoletos()[i].StoreCarteira(QStringLiteral("SR"));
    return b.GenerateRemittance(1);
}

/// The bank's answer to a Caixa remittance: every title settled, with the fields a return
/// carries at their positions.
QByteArray caixaReturnFor(const QString& remittancePath)
{
    QFile sent(remittancePath);
    sent.open(QIODevice::ReadOnly);
    QByteArray out;
    QByteArray header(400, ' ');
    header.replace(0, 19, "02RETORNO01COBRANCA");
    header.replace(26, 10, "1234123456");
    header.replace(76, 3, "104");
    header.replace(94, 6, "060325");
    out += header + "\r\n";
    int sequence = 1;
    while (!sent.atEnd()) {
        const QByteArray line = sent.readLine();
        if (!line.startsWith('1'))
            continue;
        QByteArray d(400, ' ');
        d[0] = '1';
        d.replace(31, 25, line.mid(31, 25));   // seu número
        d.replace(56, 17, line.mid(56, 17));   // modality and nosso número
        d.replace(108, 8, "21060325");         // settled on 6 March
        d.replace(116, 10, line.mid(110, 10)); // document
        d.replace(146, 6, line.mid(120, 6));   // due date
        d.replace(152, 13, line.mid(126, 13)); // amount
        d.replace(253, 13, line.mid(126, 13)); // received
        d.replace(293, 6, "070325");           // credit
        d.replace(394, 6, QByteArray::number(++sequence).rightJustified(6, '0'));
        out += d + "\r\n";
    }
    QByteArray trailer(400, ' ');
    trailer[0] = '9';
    out += trailer + "\r\n";
    return out;
}

// Caixa's CNAB 400 job: the remittance written, then the bank's answer read back into titles.
void BM_CaixaRemittanceAndReturn(benchmark::State& state)
{
    QTemporaryDir dir;
    const int count = int(state.range(0));
    const QString returnPath = dir.filePath(QStringLiteral("retorno.ret"));
    for (auto _ : state) {
        const QString sent = writeCaixaRemittance(dir.path(), count);
        state.PauseTiming();
        QFile answer(returnPath);
        answer.open(QIODevice::WriteOnly);
        answer.write(caixaReturnFor(sent));
        answer.close();
        TZERuBoleto reader;
        fillCaixa(reader, dir.path());
        reader.NomeArqRetorno = returnPath;
        state.ResumeTiming();
        reader.ReadReturn();
        if (reader.ListadeBoletos().Count() != count)
            state.SkipWithError("títulos lidos não conferem");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CaixaRemittanceAndReturn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
