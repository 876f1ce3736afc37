// A data-aware grid over a 100,000-row product list, as the register search shows it: time
// from a change of the data set (an open, a keystroke of search-as-you-type) to the grid
// painted on screen (offscreen platform, 1000×600 window).
//
//   bench_platform_grid [--benchmark_...]   (ZEDMAR_BENCH_DIR as bench_platform_data)
//
// Two ways of searching as the user types "FEIJA", one character at a time:
// - requery: each keystroke reopens the query with "where despro like :filtro", as the
//   register template's search tab does;
// - locate: the grid holds all 100,000 rows and each keystroke moves to the first match.
// BM_QueryOpenOnly is the same open without a grid: the difference is the grid's share.
// BM_Lookup*: a product lookup box over the same 100,000 rows (read once, then followed and
// searched as typed).
#include "BenchDatabase.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString kSelect = QStringLiteral("select codpro, despro, idepro, unipro, prepro, qtdpro from produtogrid");
const QString kWord = QStringLiteral("FEIJA");

struct Screen {
    TADOConnection conn;
    QWidget window;
    QLineEdit* edit = nullptr;
    zedmar::TDBGrid* grid = nullptr;
    std::unique_ptr<TADOQuery> query;
    std::unique_ptr<TDataSource> source;

    Screen()
    {
        conn.setConnectionString(zedmar::bench::benchConnection());
        conn.Open();
        query = std::make_unique<TADOQuery>(nullptr, &conn);
        query->setObjectName(QStringLiteral("QuProduto"));
        source = std::make_unique<TDataSource>(nullptr, query.get());
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        grid = new zedmar::TDBGrid(&window, QStringLiteral("RxDBGrid2"));
        layout->addWidget(edit);
        layout->addWidget(grid);
        grid->setDataSource(source.get());
        window.resize(1000, 600);
        window.show();
        settle();
    }
    ~Screen()
    {
        grid->setDataSource(nullptr);
    }
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // What the user sees: pending layouts done and the grid's rows painted.
    void paint()
    {
        settle();
        benchmark::DoNotOptimize(grid->viewport()->grab());
    }
    void openAll()
    {
        query->Close();
        query->SQL.Clear();
        query->SQL.Add(kSelect);
        query->SQL.Add(QStringLiteral("order by despro"));
        query->Open();
    }
};

Screen& screen()
{
    static Screen* s = new Screen; // lives to the end of the run, like a form
    return *s;
}

void BM_QueryOpenOnly(benchmark::State& state)
{
    TADOConnection conn;
    conn.setConnectionString(zedmar::bench::benchConnection());
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(kSelect);
    q.SQL.Add(QStringLiteral("order by despro"));
    for (auto _ : state) {
        q.Close();
        q.Open();
    }
}

void BM_GridShowsTheWholeList(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        s.openAll();
        s.paint();
    }
}

void requery(benchmark::State& state, const QString& word, bool anywhere)
{
    Screen& s = screen();
    QObject::disconnect(s.edit, nullptr, nullptr, nullptr);
    QObject::connect(s.edit, &QLineEdit::textEdited, s.edit, [&s, anywhere](const QString& typed) {
        s.query->Close();
        s.query->SQL.Clear();
        s.query->SQL.Add(kSelect);
        s.query->SQL.Add(QStringLiteral("where despro like :filtro"));
        s.query->SQL.Add(QStringLiteral("order by despro"));
        s.query->ParamByName(QStringLiteral("filtro")).setValue(anywhere ? zedmar::data::likeAnywhere(typed) : zedmar::data::likePrefix(typed));
        s.query->Open();
    });
    s.edit->clear();
    int typed = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        if (typed == word.size()) {
            state.PauseTiming();
            s.edit->clear();
            typed = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(s.edit, word[typed].toLatin1());
        ++typed;
        s.paint();
        rows += s.query->RecordCount();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.SetLabel("per keystroke");
}

// The register's search: rows whose description starts with what was typed.
void BM_SearchAsYouTypeRequery(benchmark::State& state)
{
    requery(state, kWord, false);
}

// A search that every row matches ("MARCA" is in every description): each keystroke
// reopens 100,000 rows, so the server's share dominates; the grid's is the rest.
void BM_SearchAsYouTypeRequeryAllRows(benchmark::State& state)
{
    requery(state, QStringLiteral("MARCA"), true);
}

void BM_SearchAsYouTypeLocate(benchmark::State& state)
{
    Screen& s = screen();
    s.openAll();
    s.paint();
    QObject::disconnect(s.edit, nullptr, nullptr, nullptr);
    QObject::connect(s.edit, &QLineEdit::textEdited, s.edit, [&s](const QString& typed) {
        s.query->Locate(QStringLiteral("DESPRO"), typed, loCaseInsensitive | loPartialKey);
    });
    s.edit->clear();
    int typed = 0;
    for (auto _ : state) {
        if (typed == kWord.size()) {
            state.PauseTiming();
            s.edit->clear();
            s.query->First();
            s.paint();
            typed = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(s.edit, kWord[typed].toLatin1());
        ++typed;
        s.paint();
    }
    state.SetLabel("per keystroke");
}

// A product lookup over the whole list, as the item entry of the invoice desk and the sales
// order show it: the code box (IDEPRO) bound to an item's CODPRO.
struct Lookup {
    TADOQuery items{nullptr, &screen().conn};
    TDataSource itemSource{nullptr, &items};
    QWidget window;
    zedmar::TDBLookupComboBox* box = nullptr;

    Lookup()
    {
        Screen& s = screen();
        s.openAll();
        items.SQL.Add(QStringLiteral("select codpro from produtogrid order by codpro desc limit 50"));
        items.Open();
        auto* layout = new QVBoxLayout(&window);
        box = new zedmar::TDBLookupComboBox(&window, QStringLiteral("dxDBLookupEdit4"), &itemSource, QStringLiteral("CODPRO"), s.source.get(),
                                            QStringLiteral("CODPRO"), QStringLiteral("IDEPRO"));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(17);
        if (auto* rows = qobject_cast<QListView*>(box->view()))
            rows->setUniformItemSizes(true);
        layout->addWidget(box);
        window.resize(400, 60);
        window.show();
        s.settle();
    }
};

Lookup& lookup()
{
    static Lookup* l = new Lookup;
    return *l;
}

// The list read from the open product rows: what opening the desk costs per product lookup.
void BM_LookupListFill(benchmark::State& state)
{
    Lookup& l = lookup();
    for (auto _ : state)
        l.box->RefreshList();
    state.counters["rows"] = l.box->count();
}

// The item moves to another row: the box shows that row's product.
void BM_LookupFollowsTheItem(benchmark::State& state)
{
    Lookup& l = lookup();
    for (auto _ : state) {
        l.items.Next();
        if (l.items.Eof())
            l.items.First();
    }
    benchmark::DoNotOptimize(l.box->currentIndex());
}

// The list dropped down over the whole catalogue and closed again.
void BM_LookupDropDown(benchmark::State& state)
{
    Lookup& l = lookup();
    for (auto _ : state) {
        l.box->showPopup();
        screen().settle();
        l.box->hidePopup();
        screen().settle();
    }
}

// A reader typing a 13-digit code into the box, one key at a time (the list is only searched).
void BM_LookupTypingACode(benchmark::State& state)
{
    Lookup& l = lookup();
    l.box->setFocus();
    const QString code = QStringLiteral("7777777750123");
    int typed = 0;
    for (auto _ : state) {
        if (typed == code.size()) {
            state.PauseTiming();
            l.box->setEditText(QString());
            typed = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(l.box, code[typed].toLatin1());
        ++typed;
    }
    state.SetLabel("per keystroke");
}

} // namespace

BENCHMARK(BM_LookupListFill)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LookupFollowsTheItem)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_LookupDropDown)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_LookupTypingACode)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_QueryOpenOnly)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GridShowsTheWholeList)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SearchAsYouTypeRequery)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SearchAsYouTypeRequeryAllRows)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SearchAsYouTypeLocate)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = zedmar::bench::runBenchmarks(argc, argv, [] { zedmar::bench::ensureProductList(zedmar::bench::benchConnection()); });
    return result;
}
