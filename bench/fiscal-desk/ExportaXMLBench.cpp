// The monthly XML export of a busy month: 5,000 authorised NF-e whose files are on disk,
// gathered into the month folder and packed by the archiver (the save dialog is cancelled, so
// no copy is made). Run it with a test instance (see CMakeLists.txt).
#include "data/DM.h"
#include "data/Schema.h"
#include "fiscal/desk/tools/UExportaXML.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TForm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <benchmark/benchmark.h>

using namespace zedmar;
using namespace zedmar::desktools;

namespace {

// Number of authorised notes inserted, each with its own file.
constexpr int kNotas = 5000;

// Built once, through the static pointer in the benchmark, and never deleted.
struct Instalacao {
    TDM* dm = nullptr;
    ScriptedDialogs dialogs;
    TFrmExportaXML* form = nullptr;

    Instalacao()
    {
        // The program home sits under the temp directory and is wiped and recreated, so no files
        // from earlier runs end up in the month folder.
        ProgramHome::setRoot(QDir::tempPath() + QStringLiteral("/bench-exporta-xml-home"));
        QDir(ProgramHome::root()).removeRecursively();
        QDir().mkpath(ProgramHome::root());
        // A fixed clock gives every run the same current date. The notes below are all dated
        // 2026-05-15, in the month before it.
        Clock::setFixed(QDateTime(QDate(2026, 6, 3), QTime(9, 0)));
        dm = new TDM(nullptr);
        SetDM(dm);
        dm->Connect->setConnectionString(test::TestDatabase::instance().connectionString());
        {
            // The schema update runs on a separate connection that is closed at the end of the
            // block, before the data module's own connection opens.
            TADOConnection c;
            c.setConnectionString(test::TestDatabase::instance().connectionString());
            c.Open();
            SchemaUpdater(c).update();
        }
        dm->Connect->Open();
        TADOConnection& c = *dm->Connect;
        c.Execute(QStringLiteral("delete from nfsaida"));
        c.Execute(QStringLiteral("delete from cliente"));
        c.Execute(QStringLiteral("insert into cliente (CODCLI, NOMCLI) values (1, 'CLIENTE')"));
        c.Execute(QStringLiteral("update config set EMAILUSER = null"));
        // The Windows-style folder is mapped under the program home. The XML files are written
        // there, and the stored IDNFE paths name the same place.
        QDir().mkpath(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe")));
        // Every file holds the same 4,011 characters: 5 for the opening tag, 4,000 x's and 6 for
        // the closing tag.
        const QString nota = QStringLiteral("<NFe>") + QString(4000, u'x') + QStringLiteral("</NFe>");
        // All 5,000 inserts share one transaction, committed after the loop.
        c.Execute(QStringLiteral("start transaction"));
        for (int i = 1; i <= kNotas; ++i) {
            // i is zero-padded to nine digits, so 42 becomes "000000042".
            const QString n = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
            // The key is 25 fixed characters, then the nine digits, then "1", then the last eight
            // digits and a final "0", which makes 44 characters. For i = 42 the tail is
            // "000000042" + "1" + "00000042" + "0".
            const QString chave = QStringLiteral("3526051122233300018155001") + n + QStringLiteral("1") + n.right(8) + QStringLiteral("0");
            // The named placeholders :n, :c and :i are filled from the list that follows.
            c.Execute(QStringLiteral("insert into nfsaida (NUMENFS, TIPODOC, CODCLI, EMISNFS, TOTNFS, CHAVENFS, IDNFE, PROTOCOLONFE,"
                                     " CANCELADA) values (:n, 'NFE', 1, '2026-05-15', 10, :c, :i, '135260000000001', 'N')"),
                      {{QStringLiteral("n"), i},
                       {QStringLiteral("c"), chave},
                       {QStringLiteral("i"), QStringLiteral("c:\\Zedmar\\nfe\\") + chave + QStringLiteral("-nfe.xml")}});
            // The file is written at the path stored in IDNFE, resolved the same way, so each row
            // points at an existing file.
            QFile f(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\") + chave + QStringLiteral("-nfe.xml")));
            f.open(QIODevice::WriteOnly);
            f.write(nota.toUtf8());
        }
        c.Execute(QStringLiteral("commit"));
        TForm::setScreenSizeForTesting(QSize(1366, 768));
        form = new TFrmExportaXML(nullptr);
    }
};

void BM_ExportMonthOf5000NFe(benchmark::State& state)
{
    static Instalacao* i = new Instalacao;
    for (auto _ : state) {
        state.PauseTiming();
        // The month folder left by the previous export is removed while timing is paused, so every
        // timed run starts without earlier output.
        QDir(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\nfe"))).removeRecursively();
        state.ResumeTiming();
        i->form->cxSelecionarClick();
    }
    // The counter is the fixed number of notes, not a count read back from the export.
    state.counters["notas"] = kNotas;
}
BENCHMARK(BM_ExportMonthOf5000NFe)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
