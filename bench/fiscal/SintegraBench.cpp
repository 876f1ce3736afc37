// A month of a busy shop: 100,000 invoices of five items each, with the product records the
// Sintegra form adds for every item, written to a file whose every line is checked.

#include "fiscal/desk/sintegra/ZERuSintegra.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using zedmar::Currency;

namespace {

// With five items per invoice there are 500,000 type-54 records and 500,000 type-75 records. There
// are 3,000 type-74 stock records.
constexpr int Invoices = 100000;
constexpr int ItemsPerInvoice = 5;
constexpr int Products = 3000;

// Builds the whole month in memory. Three benchmarks use it: one fills alone, one writes alone and
// one does both.
void fillMonth(TZERuSintegra& s)
{
    const QDate first(2025, 3, 1);
    s.Registro10 = {"12.345.678/0001-90", "3", "1", "3", "Loja Modelo Ltda", "123.456.789.110", "Campinas",
                    QDate(2025, 3, 31), first, "(19) 3232-1000", "SP"};
    s.Registro11 = {"Maria", "Centro", "13010-000", "100", "", "Rua Direita", "(19) 3232-1000"};
    for (int n = 1; n <= Invoices; ++n) {
        const QString number = QString::number(n);
        // n % 31 keeps dates within March. n = 30 gives March 31, and n = 31 gives March 1.
        const QDate date = first.addDays(n % 31);
        TRegistro50 r;
        r.CpfCnpj = "98.765.432/0001-10";
        r.StateRegistration = "ISENTO";
        r.IssueDate = date;
        r.Uf = "SP";
        r.Model = "55";
        r.Series = "1";
        r.Number = number;
        r.Cfop = "5.102";
        r.Issuer = "P";
        // Each invoice's total differs from the next by one raw unit, so no two totals are equal.
        r.TotalValue = Currency::fromRaw(1500000 + n);
        r.IcmsBase = r.TotalValue;
        r.IcmsValue = Currency::fromRaw(270000);
        r.IcmsRate = Currency(18);
        r.Status = "N";
        s.Registros50.Add(std::move(r));
        for (int i = 1; i <= ItemsPerInvoice; ++i) {
            // Codes cycle through 0..2999, the same range as the stock records below. For n = 1, i
            // = 1 the code is 6. For n = 599, i = 5 it is 3000 % 3000 = 0.
            const QString code = QString::number((n * ItemsPerInvoice + i) % Products);
            TRegistro54 it;
            it.CpfCnpj = "98765432000110";
            it.Model = "55";
            it.Series = "1";
            it.Number = number;
            it.Cfop = "5102";
            it.Cst = "000";
            it.ItemNumber = i;
            it.ProductCode = code;
            it.Quantity = Currency::fromRaw(25000);
            it.ProductValue = Currency::fromRaw(300000);
            it.IcmsBase = it.ProductValue;
            it.IcmsRate = Currency(18);
            s.Registros54.Add(std::move(it));
            // One type-75 record is added per item, so the same product code repeats many times
            // among the 500,000 records.
            TRegistro75 p;
            p.ProductCode = code;
            p.Description = "Produto de teste " + code;
            p.Unit = "UN";
            p.IcmsRate = Currency(18);
            p.StartDate = first;
            p.EndDate = QDate(2025, 3, 31);
            s.Registros75.Add(std::move(p));
        }
    }
    // One stock record is added per product code, 0 through 2999.
    for (int p = 0; p < Products; ++p) {
        TRegistro74 stock;
        stock.InventoryDate = QDate(2025, 3, 31);
        stock.ProductCode = QString::number(p);
        stock.Quantity = Currency(10);
        stock.Value = Currency(100);
        stock.PossessionCode = "1";
        stock.OwnerCnpj = "12345678000190";
        stock.OwnerStateRegistration = "123456789110";
        stock.OwnerUf = "SP";
        s.Registros74.Add(std::move(stock));
    }
}

void BM_SintegraFillMonth(benchmark::State& state)
{
    for (auto _ : state) {
        TZERuSintegra s;
        fillMonth(s);
        // Using the item count keeps the filled structure from being optimised away.
        benchmark::DoNotOptimize(s.Registros54.Count());
    }
}
BENCHMARK(BM_SintegraFillMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

// Filling and reading the file size are paused, so only GenerateFile is timed.
void BM_SintegraWriteMonth(benchmark::State& state)
{
    QTemporaryDir dir;
    qint64 size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TZERuSintegra s;
        s.FileName = dir.filePath("SINTEGRA.TXT");
        fillMonth(s);
        state.ResumeTiming();
        s.GenerateFile();
        state.PauseTiming();
        size = QFileInfo(s.FileName).size();
        state.ResumeTiming();
    }
    // Lines are estimated as the size divided by 128 bytes, so 128,000,000 bytes reports 1,000,000
    // lines.
    state.counters["lines"] = double(size / 128);
    // Megabytes here are decimal (10^6 bytes), unlike the MiB of the data benchmark.
    state.counters["MB"] = double(size) / 1e6;
}
BENCHMARK(BM_SintegraWriteMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SintegraFillAndWriteMonth(benchmark::State& state)
{
    // The temporary directory and its file are removed when dir goes out of scope, after the last
    // iteration.
    QTemporaryDir dir;
    for (auto _ : state) {
        TZERuSintegra s;
        s.FileName = dir.filePath("SINTEGRA.TXT");
        fillMonth(s);
        s.GenerateFile();
    }
}
BENCHMARK(BM_SintegraFillAndWriteMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// This entry point creates no Qt application object, and none of the benchmarks above creates one.
BENCHMARK_MAIN();
