// The login's maintenance with 100,000 products, through the real tasks and the real login
// window on a real database. Beside each task, the way it was done before (one statement or
// one post per product), kept here only to measure against and to check that the snapshot
// rows are the same.
#include <QMdiSubWindow>

#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/PasswordHash.h"
#include "app/TarefasLogin.h"
#include "data/DM.h"
#include "data/DMDep.h"
#include "data/Schema.h"
#include "platform/core/Clock.h"
#include "platform/core/Currency.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOQuery.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TForm.h"
#include "support/RecordingSystemServices.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace zedmar;

namespace {

// One hundred thousand products in each of the two databases; every fiftieth is invisible.
constexpr int Products = 100000;

// Returns the first column of the first row as text, or an empty string when the statement gives
// no row.
QString scalar(TADOConnection& c, const QString& sql)
{
    TADOQuery q(nullptr, &c);
    q.setParamCheck(false);
    q.SQL.Add(sql);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
}

// Fills produto from a sequence table. For seq 10 this gives stock 10 + 3/8 = 10.375, cost 1.0 and
// price 10/7. Every fiftieth product is invisible, every third has a second description, and
// qtddep starts at 0.
void fillProducts(TADOConnection& c)
{
    c.Execute(QStringLiteral(
                  "insert into produto (despro, idepro, codigo, codsec, codgru, coduni, cuspro, prepro, qtdpro, marpro, codigoncm, "
                  "invisivel, descricao2, qtddep) "
                  "select concat('PRODUTO ', seq), lpad(seq, 13, '7'), concat('P', seq), 1 + seq % 20, 1 + seq % 50, 1 + seq % 16, "
                  "seq % 997 / 10, seq % 997 / 7, seq % 53 + (seq % 7) / 8, 'MARCA', '84713012', if(seq % 50 = 0, 'S', 'N'), "
                  "if(seq % 3 = 0, 'FORNECEDOR', null), 0 from seq_1_to_%1")
                  .arg(Products));
}

// Builds the setup once: a scratch program home, registry and ini settings, the store database and
// a second 'deposito' database, the data modules and the main window. Every benchmark shares it,
// so config flags written by one benchmark are seen by the next.
struct Installation {
    test::TestDatabase& db = test::TestDatabase::instance();
    QString text;
    QString depot;
    TDM* dm = nullptr;
    TDMDep* dep = nullptr;
    TFrmPrincipal* principal = nullptr;
    RecordingSystemServices services;
    ScriptedDialogs dialogs;

    Installation()
    {
        // The program home under the temp directory is removed and recreated, so files left by an
        // earlier run are not read.
        ProgramHome::setRoot(QDir::tempPath() + QStringLiteral("/bench-login-home"));
        QDir(ProgramHome::root()).removeRecursively();
        QDir().mkpath(ProgramHome::root());
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("127.0.0.1"));
        reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("deposito"));
        TIniFile(QStringLiteral("c:\\Zedmar\\config.ini"))
            .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECONOTICIAS"), QStringLiteral("http://127.0.0.1:1/"));
        text = db.connectionString();
        TADOConnection c;
        c.setConnectionString(text);
        c.Open();
        SchemaUpdater(c).update();
        fillProducts(c);
        // The stored password is a hash of the same text the benchmarks type into the login form.
        c.Execute(QStringLiteral("update usuario set SENUSU = :s where CODUSU = 1"),
                  {{QStringLiteral("s"), PasswordHash::make(QStringLiteral("QAXO"))}});
        // Baseline flags for the login. The depot copy stays off (DEPCONFIG = 'N') until
        // BM_DepotCopy turns it on.
        c.Execute(QStringLiteral("update config set CODINTERNO = 'S', WHATSCONF = 'S', DEPCONFIG = 'N', CAIXA = 'N',"
                                 " EXPXMLAVISO = 'N', LEMBRETE = 'N', DATANEWS = null"));
        c.Execute(QStringLiteral("update empresa set CODSERVEMP = '2', RAZEMP = 'LOJA'"));
        // The depot database has the same schema and the same products, filled the same way, so
        // IDEPRO values match the store's. Each depot product holds one unit more than in the
        // store.
        depot = db.createExtraDatabase(QStringLiteral("deposito"));
        TADOConnection d;
        d.setConnectionString(db.connectionString(depot));
        d.Open();
        SchemaUpdater(d).update();
        fillProducts(d);
        d.Execute(QStringLiteral("update produto set qtdpro = qtdpro + 1"));
        // Whatever name the depot module asks for, it is connected to the extra database.
        TDMDep::TextoConexao = [this](const QString&) { return test::TestDatabase::instance().connectionString(depot); };

        // SetDM registers the data module before the main window is built. Only the store
        // connection string is set here; the connection itself is not opened.
        dm = new TDM(nullptr);
        SetDM(dm);
        dm->Connect->setConnectionString(text);
        dep = new TDMDep(nullptr);
        TForm::setScreenSizeForTesting(QSize(1366, 768));
        principal = new TFrmPrincipal(nullptr);
        // Replaced with a no-op, so a call to Terminate during a benchmark does nothing.
        TFrmPrincipal::Terminate = [] {};
    }
    // Reopens the store connection when a benchmark left it closed for the login to reconnect.
    void exec(const QString& sql)
    {
        if (!dm->Connect->Connected())
            dm->Connect->Open();
        dm->Connect->Execute(sql);
    }
    // Row count and crc32 sum over the snapshot's columns. A third sum weights each row's
    // crc32(IDEPRO) by its CODINV offset from the smallest CODINV, so the label also changes when
    // the same rows carry their CODINV values in a different relative order.
    QString checksum()
    {
        return scalar(*dm->Connect, QStringLiteral(
                                        "select concat(count(*), '/', sum(crc32(concat_ws('|', ANO, CODPRO, CODIGO, IDEPRO, DESPRO, CODIGONCM, QTDPRO, UN,"
                                        " CUSPRO, TOTPRO, PREPRO, CODGRU))), '/',"
                                        " sum((CODINV - (select min(CODINV) from inventario)) * crc32(IDEPRO))) from inventario"));
    }
};

Installation& installation()
{
    static Installation* i = new Installation;
    return *i;
}

// ---- the tasks as they were done before, for comparison ----------------------------------

void inventarioPorLinha(TDM* dm, const QString& ano)
{
    // All inserts go in one transaction, committed after the last product.
    TransactionGuard transaction(*dm->Connect);
    // Walks dm->QuProduto from its first row, whatever its query selects at that moment.
    TADOQuery* q = dm->QuProduto;
    for (q->First(); !q->Eof(); q->Next()) {
        // Quantity times cost in Currency, rounded to three places. For example, 10.375 × 1.0
        // gives 10.375, bound as text with a '.' separator.
        const Currency total = (Currency::fromDouble(q->FieldByName(QStringLiteral("QTDPRO"))->AsFloat())
                                * Currency::fromDouble(q->FieldByName(QStringLiteral("CUSPRO"))->AsFloat()))
                                   .rounded(3);
        // The unit column is optional. Without a 'Unidade' field an empty string is bound;
        // otherwise its first three characters are bound.
        TField* unidade = q->FindField(QStringLiteral("Unidade"));
        dm->Connect->Execute(
            QStringLiteral("insert into inventario (ANO, CODPRO, CODIGO, IDEPRO, DESPRO, CODIGONCM, QTDPRO, UN, CUSPRO, TOTPRO, PREPRO, CODGRU)"
                           " values (:ano, :codpro, :codigo, :idepro, :despro, :codigoncm, :qtdpro, :un, :cuspro, :totpro, :prepro, :codgru)"),
            {{QStringLiteral("ano"), ano},
             {QStringLiteral("codpro"), q->FieldByName(QStringLiteral("CODPRO"))->Value()},
             {QStringLiteral("codigo"), q->FieldByName(QStringLiteral("CODIGO"))->Value()},
             {QStringLiteral("idepro"), q->FieldByName(QStringLiteral("IDEPRO"))->Value()},
             {QStringLiteral("despro"), q->FieldByName(QStringLiteral("DESPRO"))->Value()},
             {QStringLiteral("codigoncm"), q->FieldByName(QStringLiteral("CODIGONCM"))->Value()},
             {QStringLiteral("qtdpro"), q->FieldByName(QStringLiteral("QTDPRO"))->Value()},
             {QStringLiteral("un"), unidade ? unidade->AsString().left(3) : QString()},
             {QStringLiteral("cuspro"), q->FieldByName(QStringLiteral("CUSPRO"))->Value()},
             {QStringLiteral("totpro"), total.toString(3, u'.')},
             {QStringLiteral("prepro"), q->FieldByName(QStringLiteral("PREPRO"))->Value()},
             {QStringLiteral("codgru"), q->FieldByName(QStringLiteral("CODGRU"))->Value()}});
    }
    transaction.commit();
}

void depositoPorLinha(TDM* dm, TDMDep* dep)
{
    // Reopens the depot's product query on visible products only. The 2,000 invisible ones keep
    // the qtddep the reset left (0).
    TADOQuery* produtos = dep->QuProduto;
    produtos->Close();
    produtos->SQL.Clear();
    produtos->SQL.Add(QStringLiteral("select * from produto where invisivel = \"N\" order by despro"));
    produtos->Open();
    TransactionGuard transaction(*dm->Connect);
    // One update per depot product, matched to the store by IDEPRO; the depot's qtdpro becomes the
    // store's qtddep.
    for (produtos->First(); !produtos->Eof(); produtos->Next())
        dm->Connect->Execute(QStringLiteral("update produto set qtddep = :qtddep where IDEPRO = :idepro"),
                             {{QStringLiteral("qtddep"), dep->QuProdutoqtdpro->AsFloat()},
                              {QStringLiteral("idepro"), dep->QuProdutoIDEPRO->AsString()}});
    transaction.commit();
}

void codigosPorLinha(TDM* dm)
{
    TADOQuery* q = dm->QuProduto;
    TransactionGuard transaction(*dm->Connect);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString codpro = q->FieldByName(QStringLiteral("CODPRO"))->AsString();
        const QString idepro = q->FieldByName(QStringLiteral("IDEPRO"))->AsString();
        QString codigo = q->FieldByName(QStringLiteral("CODIGO"))->AsString();
        QMap<QString, QString> changes;
        if (codigo.isEmpty()) {
            // An empty CODIGO becomes CODPRO when IDEPRO has 13 or more characters, otherwise
            // IDEPRO. Product 4, with IDEPRO '7777777777774', gets CODIGO '4'.
            codigo = idepro.size() >= 13 ? codpro : idepro;
            changes.insert(QStringLiteral("CODIGO"), codigo);
        }
        // Each filled description among the ten slots whose code is empty gets IDEPRO as its code,
        // unless IDEPRO equals CODPRO. After the reset in BM_InternalCodes, this fills CODIGO2 on
        // the products that have a second description (every third).
        for (int n = 1; n <= 10; ++n)
            if (!q->FieldByName(QStringLiteral("DESCRICAO%1").arg(n))->AsString().isEmpty()
                && q->FieldByName(QStringLiteral("CODIGO%1").arg(n))->AsString().isEmpty() && idepro != codpro)
                changes.insert(QStringLiteral("CODIGO%1").arg(n), idepro);
        // Pending changes count here: CODIGO1 is empty only if neither the row nor the step above
        // filled it. In that case the first slot takes the product's code and description.
        if (q->FieldByName(QStringLiteral("DESCRICAO1"))->AsString().isEmpty()
            && changes.value(QStringLiteral("CODIGO1"), q->FieldByName(QStringLiteral("CODIGO1"))->AsString()).isEmpty()) {
            changes.insert(QStringLiteral("CODIGO1"), codigo);
            changes.insert(QStringLiteral("DESCRICAO1"), q->FieldByName(QStringLiteral("DESPRO"))->AsString());
        }
        if (changes.isEmpty())
            continue;
        q->Edit();
        // QMap walks its keys in sorted order, so fields are set in key order rather than in the
        // order they were decided.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            q->FieldByName(it.key())->setAsString(it.value());
        q->Post();
    }
    transaction.commit();
}

// ---- benchmarks ------------------------------------------------------------------------------

const QDate Hoje(2025, 1, 2);

void BM_FirstLoginOfTheYear(benchmark::State& state)
{
    // Each iteration clears the snapshot and sets INVENTANO to 2024, with the clock at 9:00 on 2
    // January 2025. Only the login click is timed.
    Installation& i = installation();
    Clock::setFixed(QDateTime(Hoje, QTime(9, 0)));
    QString snapshot;
    for (auto _ : state) {
        state.PauseTiming();
        if (i.dm->Connect->Connected())
            i.dm->Connect->Close();
        i.exec(QStringLiteral("delete from inventario"));
        i.exec(QStringLiteral("update config set INVENTANO = '2024'"));
        // exec reopened the connection; closing it again leaves the connecting to the timed login.
        i.dm->Connect->Close();
        auto* login = new TFrmLogin(i.principal);
        login->Show();
        login->Edit1->setText(QStringLiteral("QAXO"));
        login->Password->setText(QStringLiteral("QAXO"));
        // The main window is disabled before the click. Finding it enabled afterwards is taken as
        // the login having finished.
        i.principal->setEnabled(false);
        state.ResumeTiming();
        login->cxButton2Click(); // connects (136 queries) and runs the login's tasks
        state.PauseTiming();
        if (!i.principal->isEnabled())
            state.SkipWithError("the login did not finish");
        // Runs the deletions queued by deleteLater during the login, before the snapshot is read
        // and the next form is built.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        snapshot = i.checksum();
        state.ResumeTiming();
    }
    state.SetLabel(snapshot.toStdString());
}
BENCHMARK(BM_FirstLoginOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// The login of any other day: the same connection and tasks, no snapshot.
void BM_LoginOfAnotherDay(benchmark::State& state)
{
    Installation& i = installation();
    // Unlike the first-login benchmark, this leaves inventario and INVENTANO as earlier benchmarks
    // left them and does not check the login's result.
    Clock::setFixed(QDateTime(Hoje, QTime(9, 0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (i.dm->Connect->Connected())
            i.dm->Connect->Close();
        auto* login = new TFrmLogin(i.principal);
        login->Show();
        login->Edit1->setText(QStringLiteral("QAXO"));
        login->Password->setText(QStringLiteral("QAXO"));
        state.ResumeTiming();
        login->cxButton2Click();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoginOfAnotherDay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InventorySnapshot(benchmark::State& state)
{
    Installation& i = installation();
    Clock::setFixed(QDateTime(Hoje, QTime(9, 0)));
    if (!i.dm->Connect->Connected())
        i.dm->Connect->Open();
    // Argument 1 times the per-row insert and argument 0 the set task. Both start from an empty
    // inventario and INVENTANO 2024.
    const bool byRow = state.range(0) == 1;
    QString snapshot;
    for (auto _ : state) {
        state.PauseTiming();
        i.exec(QStringLiteral("delete from inventario"));
        i.exec(QStringLiteral("update config set INVENTANO = '2024'"));
        state.ResumeTiming();
        if (byRow) {
            // Inside the timed part, the per-row path writes INVENTANO = '2025' and tags its rows
            // with ANO '2024'.
            i.exec(QStringLiteral("update config set INVENTANO = '2025'"));
            inventarioPorLinha(i.dm, QStringLiteral("2024"));
        } else {
            TarefasLogin::GeraInventario(i.dm);
        }
        state.PauseTiming();
        snapshot = i.checksum();
        state.ResumeTiming();
    }
    state.SetLabel((byRow ? "row by row " : "by set ") + snapshot.toStdString());
}
BENCHMARK(BM_InventorySnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DepotCopy(benchmark::State& state)
{
    Installation& i = installation();
    if (!i.dm->Connect->Connected())
        i.dm->Connect->Open();
    const bool byRow = state.range(0) == 1;
    int day = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Before each timed run, store qtddep goes back to 0 and the depot copy is enabled with
        // CONFESTDEP set far in the past.
        i.exec(QStringLiteral("update produto set qtddep = 0"));
        i.exec(QStringLiteral("update config set DEPCONFIG = 'S', CONFESTDEP = '2000-01-01'"));
        i.dep->ConnectDep->Close();
        // Each iteration runs one day later than the previous one, starting on 3 January 2025,
        // after the depot connection is closed.
        Clock::setFixed(QDateTime(Hoje.addDays(++day), QTime(9, 0)));
        // Only the per-row path gets a depot module connected to 'deposito'; the set task gets it
        // with its connection closed.
        if (byRow)
            i.dep->Conecta(QStringLiteral("deposito"));
        state.ResumeTiming();
        if (byRow)
            depositoPorLinha(i.dm, i.dep);
        else
            TarefasLogin::AtualizaEstoqueDeposito(i.dm, i.dep);
        state.PauseTiming();
        state.SetLabel((byRow ? "row by row " : "by set ")
                       + scalar(*i.dm->Connect, QStringLiteral("select sum(qtddep) from produto")).toStdString());
        state.ResumeTiming();
    }
    // DEPCONFIG returns to the installation's 'N' and the depot connection is closed for the
    // benchmarks that follow.
    i.exec(QStringLiteral("update config set DEPCONFIG = 'N'"));
    i.dep->ConnectDep->Close();
}
BENCHMARK(BM_DepotCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InternalCodes(benchmark::State& state)
{
    Installation& i = installation();
    if (!i.dm->Connect->Connected())
        i.dm->Connect->Open();
    const bool byRow = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Even products lose their CODIGO, and all lose CODIGO1, DESCRICAO1 and CODIGO2. The
        // product query is requeried so it sees the cleared values.
        i.exec(QStringLiteral("update produto set codigo = if(codpro % 2 = 0, null, codigo), codigo1 = null, descricao1 = null,"
                              " codigo2 = null"));
        i.exec(QStringLiteral("update config set CODINTERNO = 'N'"));
        i.dm->QuProduto->Requery();
        state.ResumeTiming();
        if (byRow)
            codigosPorLinha(i.dm);
        else
            TarefasLogin::AtualizaCodigosInternos(i.dm);
        state.PauseTiming();
        // Label: how many products have CODIGO1 and CODIGO2, plus a crc32 sum over the four code
        // and description columns, for comparing the two paths.
        state.SetLabel((byRow ? "row by row " : "by set ")
                       + scalar(*i.dm->Connect, QStringLiteral("select concat(count(codigo1), '/', count(codigo2), '/', sum(crc32(concat_ws("
                                                               "'|', codigo, codigo1, codigo2, descricao1)))) from produto"))
                             .toStdString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InternalCodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Keeps any platform already set and otherwise uses offscreen, so the forms can be created
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
