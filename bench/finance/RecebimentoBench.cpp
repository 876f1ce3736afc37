// The receivables window over 500,000 receivables (two thirds open) of 5,000 customers, with
// 2,000 quick sales whose instalments have no receivable yet: opening the window through its
// menu item runs the activation's catch-up and reads the open list; a search as the user
// types by customer follows.
#include <QMdiSubWindow>

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "data/Schema.h"
#include "finance/FinanceForms.h"
#include "finance/receivables/Recebimento.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TMenuItem.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace zedmar;

namespace {

// Every third receivable (seq % 3 = 0) is inserted as settled, with CONREC 'S' and a RECMEN date.
// That makes 166,666 settled and 333,334 open.
constexpr int Receivables = 500000;

// Holds the data module and main window that both benchmarks share. It is built once by
// installation() and never deleted.
struct Installation {
    TDM* dm = nullptr;
    TFrmPrincipal* principal = nullptr;
    Installation()
    {
        test::TestDatabase& db = test::TestDatabase::instance();
        const QString text = db.connectionString();
        TADOConnection c;
        c.setConnectionString(text);
        c.Open();
        SchemaUpdater(c).update();
        // The REPLACE statements below overwrite rows with the same key, so they do not fail when
        // the seed rows already exist.
        c.Execute(QStringLiteral("update config set CAIXA = 'N'"));
        c.Execute(QStringLiteral("replace into cliente (CODCLI, NOMCLI) select seq, concat('CLIENTE ', seq) from seq_1_to_5000"));
        c.Execute(QStringLiteral("replace into plano (CODPLA, TIPPLA, DESPLA) values (5, 'Recebimento', 'OUTRAS RECEITAS'),"
                                 " (11, 'Recebimento', 'VENDA RAPIDA')"));
        c.Execute(QStringLiteral("replace into fluxovenda (CODVEN, DESVEN, BAIXA, JUROS, JUROSDIA) values (1, 'A PRAZO', 'N', 2, 30)"));
        // CODCLI 1 + seq % 5000 spreads the receivables over all 5,000 customers. For seq 7:
        // EMIREC is 2025-01-08, VENREC is 2025-02-08 and the value is 10 + 7 = 17, still open
        // because 7 % 3 is not 0.
        c.Execute(QStringLiteral("insert into receber (NUMREC, CONREC, TIPREC, CODCLI, CODPLA, EMIREC, VENREC, RECMEN, VLRREC,"
                                 " VLRMEN, CODBAN) select seq, if(seq % 3 = 0, 'S', 'N'), 'A PRAZO', 1 + seq % 5000, 5,"
                                 " '2025-01-01' + interval (seq % 500) day, '2025-02-01' + interval (seq % 500) day,"
                                 " if(seq % 3 = 0, '2025-03-01', null), 10 + seq % 90, 10 + seq % 90, 1 from seq_1_to_%1")
                      .arg(Receivables));
        dm = new TDM(nullptr);
        // The data module is registered through SetDM before the main window and forms are built.
        SetDM(dm);
        dm->Connect->setConnectionString(text);
        dm->Connect->Open();
        // QuUsuario is re-pointed at user 1's row, so code that reads it sees that user.
        dm->QuUsuario->Close();
        dm->QuUsuario->SQL.Clear();
        dm->QuUsuario->SQL.Add(QStringLiteral("select * from usuario where CODUSU = 1"));
        dm->QuUsuario->Open();
        // A fixed 1366×768 screen gives the offscreen windows the same sizes on every run.
        TForm::setScreenSizeForTesting(QSize(1366, 768));
        principal = new TFrmPrincipal(nullptr);
        // Terminate is replaced by a lambda that does nothing, so any call to it during the run
        // has no effect.
        TFrmPrincipal::Terminate = [] {};
        principal->setEnabled(true);
        principal->Show();
        // The finance forms are registered, so FormCatalog can resolve TFrmRecebimento when the
        // benchmarks ask for it.
        registerFinanceForms();
    }
    /// Quick sales whose two instalments have no receivable: the catch-up's work.
    void vendasSemReceber()
    {
        // Receivables tied to a sale are removed together with the sales and their instalments, so
        // each iteration's catch-up finds the same 4,000 uncovered instalments.
        dm->Connect->Execute(QStringLiteral("delete from receber where codven is not null"));
        dm->Connect->Execute(QStringLiteral("delete from vendavenc"));
        dm->Connect->Execute(QStringLiteral("delete from venda"));
        dm->Connect->Execute(QStringLiteral("insert into venda (CODVEN, DATVEN, CODCLI) select seq, '2026-01-10', 1 + seq % 5000 "
                                            "from seq_1_to_2000"));
        // seq 0..3999 gives two instalments for each sale. seq 0 gives CODVEN 1, NUMVEN 1. seq
        // 1999 gives CODVEN 2000, NUMVEN 1. seq 2000 gives CODVEN 1, NUMVEN 2. seq 3999 gives
        // CODVEN 2000, NUMVEN 2.
        dm->Connect->Execute(QStringLiteral("insert into vendavenc (CODVEN, NUMVEN, CODFLU, DATVEN, VLRVEN) select 1 + seq % 2000,"
                                            " 1 + seq div 2000, 1, '2026-02-10', 50 from seq_0_to_3999"));
    }
};

Installation& installation()
{
    static Installation* i = new Installation;
    return *i;
}

// The timed span is the menu click, the form lookup, the activation and one event pass. The reset,
// the row count and the closing are all paused.
void BM_OpenReceivablesList(benchmark::State& state)
{
    Installation& inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        inst.vendasSemReceber();
        state.ResumeTiming();
        inst.principal->MenuItem(QStringLiteral("RecebimentosdeContas1"))->Click();
        auto* form = static_cast<TFrmRecebimento*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRecebimento")));
        form->FormActivate(); // offscreen the window manager activates nothing by itself
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The counter holds QuReceber's row count after the last iteration's activation.
        state.counters["rows"] = inst.dm->QuReceber->RecordCount();
        form->Close();
        // Events are drained twice after Close while timing is still paused, so the closing work
        // is handled before the next timed click.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenReceivablesList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window is opened and activated once, outside the loop. Each iteration then types the search,
// counts the rows and clears the box, and the clearing is timed too.
void BM_SearchByCustomerAsTyped(benchmark::State& state)
{
    Installation& inst = installation();
    inst.principal->MenuItem(QStringLiteral("RecebimentosdeContas1"))->Click();
    auto* form = static_cast<TFrmRecebimento*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRecebimento")));
    form->FormActivate();
    for (auto _ : state) {
        form->ListaAbertas().busca->setText(QStringLiteral("CLIENTE 12"));
        QCoreApplication::processEvents();
        // The row count is read after one event pass, so it reflects whatever the search box's
        // change set off within that pass.
        state.counters["rows"] = inst.dm->QuReceber->RecordCount();
        form->ListaAbertas().busca->clear();
    }
    form->Close();
}
BENCHMARK(BM_SearchByCustomerAsTyped)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is the default unless the caller already set QT_QPA_PLATFORM. This
    // must happen before QApplication is built, because the platform is chosen then.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
