// CNAB 400 remittance of 100,000 Bradesco titles, and reading the bank's answer to it back
// into titles.

#include "collections/banks/BankTable.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/banks/BradescoStandIn.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

using namespace zedmar;

namespace {

constexpr int Titles = 100000;

void fill(TZERuBoleto& b)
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
}

void addTitles(TZERuBoleto& b)
{
    for (int i = 1; i <= Titles; ++i) {
        TZERuTitulo& t = b.AddTitle();
        t.StoreCarteira(QStringLiteral("09"));
        t.StoreNossoNumero(QString::number(i));
        t.DocumentNumber = QString::number(i);
        t.CompanyTitleId = QStringLiteral("VENDA %1").arg(i);
        t.StoreDueDate(QDate(2025, 3, 10).addDays(i % 60));
        t.DocumentDate = QDate(2025, 3, 1);
        t.StoreAmount(Currency::fromRaw(qint64(i) * 1234500));
        t.FinePercent = 2;
        t.Sacado.PersonKind = TZERuPessoa::pFisica;
        t.Sacado.Name = QStringLiteral("Cliente %1").arg(i);
        t.Sacado.Document = QStringLiteral("52998224725");
        t.Sacado.Street = QStringLiteral("Rua das Flores");
        t.Sacado.Number = QString::number(i % 900);
        t.Sacado.District = QStringLiteral("Centro");
        t.Sacado.PostalCode = QStringLiteral("13010100");
        t.Messages << QStringLiteral("Não receber após 30 dias");
    }
}

QByteArray remittance(TZERuBoleto& b)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    b.GenerateRemittanceToStream(1, buffer);
    return buffer.data();
}

void BM_Cnab400Remittance100k(benchmark::State& state)
{
    TZERuBoleto b;
    fill(b);
    addTitles(b);
    for (auto _ : state) {
        const QByteArray bytes = remittance(b);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = double(bytes.size());
    }
}
BENCHMARK(BM_Cnab400Remittance100k)->Unit(benchmark::kMillisecond);

void BM_Cnab400ReadBack100k(benchmark::State& state)
{
    TZERuBoleto writer;
    fill(writer);
    addTitles(writer);
    QStringList lines = QString::fromLatin1(remittance(writer)).split(QStringLiteral("\r\n"));
    lines.removeLast();
    QByteArray answer = test::BradescoReturnFor(lines);

    TZERuBoleto reader;
    fill(reader);
    for (auto _ : state) {
        QBuffer buffer(&answer);
        buffer.open(QIODevice::ReadOnly);
        reader.ReadReturn(&buffer);
        benchmark::DoNotOptimize(reader.ListadeBoletos().Count());
    }
    if (reader.ListadeBoletos().Count() != Titles)
        state.SkipWithError("títulos lidos não conferem");
}
BENCHMARK(BM_Cnab400ReadBack100k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
