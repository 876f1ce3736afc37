// The login's maintenance: the template set of the quantity mode copied once, the phone-app
// polling from config.ini, the folders the program writes to, and the tasks on the database
// with their markers (internal codes, depot stock, inventory, XML and cash reminders, welcome
// video, news page, first run).

#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/ShellFixture.h"
#include "app/TarefasLogin.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "data/DMDep.h"
#include "data/Schema.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DB.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TForm.h"
#include "support/TestDatabase.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

using namespace zedmar;

namespace {

struct LoginTasks : ::testing::Test {
    // Runs before each test, so every test starts with the path returned by test::freshProgramHome
    // for "tasks-home" stored in home; at, write and read all resolve paths below it.
    void SetUp() override { home = test::freshProgramHome(QStringLiteral("tasks-home")); }
    // Paths below the program home as the program resolves them (any case of a folder that exists).
    static QString at(const QString& relative) { return ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\") + relative); }
    // Creates any missing parent folders first, because opening a QFile for writing does not
    // create them; a failed open ends the test through ASSERT_TRUE, which is allowed here because
    // the function returns void.
    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(at(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QString home;
};

} // namespace

TEST_F(LoginTasks, TheTemplateSetOfTheQuantityModeIsCopiedWhileItsMarkerIsMissing)
{
    // Venda.rtm exists in both sets with different contents, so its text shows which set was
    // copied last; padrao.rtm and Fracionado.rtm each exist in only one set.
    write(QStringLiteral("Relatorios_Padrao/Padrao/padrao.rtm"), "inteiro");
    write(QStringLiteral("Relatorios_Padrao/Padrao/Venda.rtm"), "venda inteiro");
    write(QStringLiteral("Relatorios_Padrao/Fracionado/Fracionado.rtm"), "fracionado");
    write(QStringLiteral("Relatorios_Padrao/Fracionado/Venda.rtm"), "venda fracionado");
    QStringList shown;
    // Collects every status text the task reports, so the test can check that exactly one is
    // shown.
    auto status = [&](const QString& text) { shown << text; };

    // Whole units: only the "Padrao" set, and only the first time.
    EXPECT_TRUE(TarefasLogin::AtualizaRelatorios(QStringLiteral("N"), status));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Atualizando relatórios...")});
    EXPECT_EQ(read(QStringLiteral("Relatorios/padrao.rtm")), "inteiro");
    EXPECT_EQ(read(QStringLiteral("Relatorios/Venda.rtm")), "venda inteiro");
    // Fracionado.rtm is only in the other set, so its absence shows that only the "Padrao" folder
    // was copied.
    EXPECT_EQ(read(QStringLiteral("Relatorios/Fracionado.rtm")), "<none>");
    // The copied file is edited before the second call, so the unchanged "editado" afterwards
    // proves that nothing was copied again, not that the same bytes were copied over it.
    write(QStringLiteral("Relatorios/Venda.rtm"), "editado");
    EXPECT_FALSE(TarefasLogin::AtualizaRelatorios(QStringLiteral("N"), status));
    EXPECT_EQ(read(QStringLiteral("Relatorios/Venda.rtm")), "editado");

    // Fractional quantities: its own marker is missing, so its set replaces the templates.
    EXPECT_TRUE(TarefasLogin::AtualizaRelatorios(QStringLiteral("S"), status));
    // The fractional set overwrites the edited Venda.rtm, so a copy replaces files that already
    // exist.
    EXPECT_EQ(read(QStringLiteral("Relatorios/Venda.rtm")), "venda fracionado");
    // Fracionado.rtm now exists in Relatorios, so the fractional mode finds its marker and copies
    // nothing.
    EXPECT_FALSE(TarefasLogin::AtualizaRelatorios(QStringLiteral("S"), status));

}

TEST_F(LoginTasks, AFreshInstallationGetsTheShippedSetsBeforeTheSetIsCopied)
{
    // Nothing under the program home yet: the first login finds the shipped sets and puts the
    // one of its quantity mode in place, markers included; the next login leaves it alone.
    auto at = [](const QString& path) { return ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\") + path); };
    auto content = [&](const QString& path) {
        QFile file(at(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    // Each tuple holds the quantity-mode value, the set folder expected in Relatorios, the marker
    // file that must appear and the other set's marker that must not.
    for (const auto& [configqtd, set, marker, other] :
         {std::tuple{"N", "Padrao", "padrao.rtm", "Fracionado.rtm"}, std::tuple{"S", "Fracionado", "Fracionado.rtm", "padrao.rtm"}}) {
        SCOPED_TRACE(configqtd);
        // The home is wiped and recreated on each pass, so each mode starts with no shipped sets
        // and no copies, as a fresh installation.
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        // An empty status callback is passed, so the task must work without one.
        EXPECT_TRUE(TarefasLogin::AtualizaRelatorios(QLatin1String(configqtd), {}));
        EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Relatorios_Padrao\\Padrao\\padrao.rtm"))));
        EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Relatorios_Padrao\\Fracionado\\Fracionado.rtm"))));
        EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Relatorios\\") + QLatin1String(marker))));
        EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Relatorios\\") + QLatin1String(other))));
        const QByteArray venda = content(QStringLiteral("Relatorios\\Venda.rtm"));
        EXPECT_EQ(venda, content(QStringLiteral("Relatorios_Padrao\\") + QLatin1String(set) + QStringLiteral("\\Venda.rtm")));
        EXPECT_NE(venda, "<none>");
        EXPECT_FALSE(TarefasLogin::AtualizaRelatorios(QLatin1String(configqtd), {}));
    }
}

TEST_F(LoginTasks, FoldersAreCreated)
{
    TarefasLogin::CriaPastas();
    // Checked against home directly; "PIX/Cobrancas" also needs its parent "PIX", which is listed
    // separately.
    for (const char* folder : {"Exportado", "PIX", "PIX/Cobrancas"})
        EXPECT_TRUE(QDir(home + u'/' + QString::fromLatin1(folder)).exists()) << folder;
}

TEST_F(LoginTasks, PhoneAppPollingFollowsConfigIni)
{
    // The screen size is fixed before the main form is built, so its layout does not depend on the
    // machine running the test.
    TForm::setScreenSizeForTesting(QSize(1280, 800));
    auto* principal = new TFrmPrincipal(nullptr);
    struct Case {
        const char* mobileconf;
        const char* minutes;
        bool active;
        int interval;
    };
    // With both settings on and "5" minutes the timer runs at 5 × 60 × 1000 = 300000 ms; "N" or
    // "0" minutes leaves it stopped, and the interval is only checked when it runs.
    for (const Case& c : {Case{"S", "5", true, 300000}, Case{"N", "5", false, 0}, Case{"S", "0", false, 0}}) {
        // The ini object is made again for each case on the same path, and ConfiguraMobile reads
        // the values just written.
        TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
        ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONF"), QString::fromLatin1(c.mobileconf));
        ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONFMIN"), QString::fromLatin1(c.minutes));
        TarefasLogin::ConfiguraMobile(principal);
        // The same main form is used for every case, so the "N" case after the first one shows
        // that a running timer is stopped again.
        EXPECT_EQ(principal->TimerMobile->isActive(), c.active) << c.mobileconf << c.minutes;
        if (c.active) {
            EXPECT_EQ(principal->TimerMobile->interval(), c.interval);
        }
    }
    // Deleted by hand because it was built without a parent.
    delete principal;
}

// ---------------------------------------------------------------- tasks on the database

using zedmar::test::TestDatabase;

namespace {

/// A loopback web server answering every request with one status line (0: never answering,
/// the request held open). It serves from a thread of its own.
class LoopbackPage {
public:
    // The constructor waits on the future until the thread has bound a loopback port, so address()
    // is usable once construction returns; listening lives on the constructor's stack, and the
    // thread touches it only up to set_value, which the constructor waits for.
    explicit LoopbackPage(int status)
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        thread_ = std::thread([this, status, &listening] {
            // The server and its sockets are made inside the thread, so the blocking waitFor calls
            // work there without an event loop.
            QTcpServer server;
            std::vector<std::unique_ptr<QTcpSocket>> held; // goes before the server, their parent
            server.listen(QHostAddress::LocalHost);
            listening.set_value(server.serverPort());
            // Connections are polled in 20 ms slices, so the thread sees stop_ soon after the
            // destructor sets it.
            while (!stop_) {
                if (!server.waitForNewConnection(20))
                    continue;
                std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
                // A client that sends nothing within 2 s is dropped and not counted in requests.
                if (!socket->waitForReadyRead(2000))
                    continue;
                socket->readAll();
                // Counted for every request that was read, held ones included; tests poll it from
                // the main thread while this thread writes it, which is why it is atomic.
                ++requests;
                if (status == 0) { // a page that never answers: the request is held open
                    held.push_back(std::move(socket));
                    continue;
                }
                // The body "ok" is two bytes, matching Content-Length: 2; the reason phrase is a
                // placeholder the clients ignore.
                QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 2\r\n";
                // The redirect points at port 1 on loopback, yet
                // AnAddressIsAvailableWhenItAnswers200Or302 still expects a 302 to count as
                // available.
                if (status == 302)
                    answer += "Location: http://127.0.0.1:1/\r\n";
                socket->write(answer + "Connection: close\r\n\r\nok");
                socket->waitForBytesWritten(2000);
                // The socket is closed and the thread waits for the disconnect, so the client sees
                // the end of the answer before the socket is destroyed.
                socket->disconnectFromHost();
                if (socket->state() != QAbstractSocket::UnconnectedState)
                    socket->waitForDisconnected(1000);
            }
        });
        port_ = port.get();
    }
    // After stop_ is set, the loop ends within one connection wait, or within a read wait of up to
    // 2 s; join waits for that, and the held sockets are destroyed with the thread's locals.
    ~LoopbackPage()
    {
        stop_ = true;
        thread_.join();
    }
    LoopbackPage(const LoopbackPage&) = delete;
    LoopbackPage& operator=(const LoopbackPage&) = delete;

    QString address(const char* path = "/noticias") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }
    std::atomic<int> requests{0};

private:
    std::thread thread_;
    // Written by the destructor on the test thread and read by the server loop, so it is atomic.
    std::atomic<bool> stop_{false};
    quint16 port_ = 0;
};

// A ShellFixture over "tasks-db-home"; dm, principal, services, exec, scalar and usuario used by
// these tests are not declared here and come from that base.
struct LoginTasksDb : test::ShellFixture {
    LoginTasksDb() : ShellFixture(QStringLiteral("tasks-db-home")) {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        // The main connection is opened before the session begins on it with user 1 and the "T"
        // argument.
        dm->Connect->Open();
        // The administrator, who holds every right.
        Session::current().begin(dm->Connect, 1, QStringLiteral("T"));
        usuario(1);
    }
    void TearDown() override
    {
        // Restores the config and user-1 values the tests change: internal codes marked done, cash
        // control, XML reminder and depot copy off, and both user rights granted again.
        exec(QStringLiteral("update config set CODINTERNO = 'S', CAIXA = 'N', EXPXMLAVISO = 'N', DEPCONFIG = 'N'"));
        exec(QStringLiteral("update usuario set CAIXA = 'S', NFSAIDA = 'S' where CODUSU = 1"));
        ShellFixture::TearDown();
    }

    int notAvailableWindows() const
    {
        // Counts the "LblNaoDisponivel" labels under the main form's MDI area; tests expect
        // exactly one after an action that should open a window.
        return principal->Area->findChildren<QLabel*>(QStringLiteral("LblNaoDisponivel")).size();
    }
};

} // namespace

TEST_F(LoginTasksDb, InternalCodesAreFilledOnceForTheVisibleProducts)
{
    // The range also covers 9106, which is never inserted, so leftovers from any earlier run are
    // removed too.
    exec(QStringLiteral("delete from produto where CODPRO between 9101 and 9106"));
    // CODPRO, IDEPRO, CODIGO, DESCRICAO1, CODIGO1, DESCRICAO3, CODIGO3, invisible
    exec(QStringLiteral(
        "insert into produto (CODPRO, IDEPRO, DESPRO, CODIGO, DESCRICAO1, CODIGO1, DESCRICAO3, CODIGO3, INVISIVEL) values"
        " (9101, 'A1', 'PARAFUSO', null, null, null, 'CAIXA', null, 'N'),"
        " (9102, '7891234567890', 'CANETA', '', 'UN', 'X1', null, null, 'N'),"
        " (9103, '9103', 'LAPIS', 'L9', 'UN', 'Y1', 'CX', '', 'N'),"
        " (9104, 'B4', 'BORRACHA', 'MEU', 'UN', 'Z1', 'CX', 'TEM', 'N'),"
        " (9105, 'C5', 'OCULTO', null, null, null, 'CX', null, 'S')"));
    // A null marker means the task has not run on this installation, so the call below must do the
    // work.
    exec(QStringLiteral("update config set CODINTERNO = null"));
    // The product dataset is reopened so it holds the rows just inserted.
    dm->QuProduto->Close();
    dm->QuProduto->Open();
    // Records the messages the task would show, instead of showing them.
    ScriptedDialogs dialogs;

    EXPECT_TRUE(TarefasLogin::AtualizaCodigosInternos(dm));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Este processo pode levar alguns minutos.")});
    // The expected columns after the run; coalesce maps null to "" in the checks, so a null column
    // and an empty one compare alike.
    struct Row {
        int code;
        const char* codigo;
        const char* codigo1;
        const char* descricao1;
        const char* codigo3;
    };
    for (const Row& r : {Row{9101, "A1", "A1", "PARAFUSO", "A1"}, // short IDEPRO becomes the code
                         Row{9102, "9102", "X1", "UN", ""},       // a barcode-long IDEPRO gives CODPRO
                         Row{9103, "L9", "Y1", "UN", ""},         // IDEPRO equal to CODPRO fills no column
                         Row{9104, "MEU", "Z1", "UN", "TEM"},     // filled codes stay
                         Row{9105, "", "", "", ""}}) {            // hidden products are not touched
        const QString where = QStringLiteral(" from produto where CODPRO = %1").arg(r.code);
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(CODIGO, '')") + where), QLatin1String(r.codigo)) << r.code;
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(CODIGO1, '')") + where), QLatin1String(r.codigo1)) << r.code;
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(DESCRICAO1, '')") + where), QLatin1String(r.descricao1)) << r.code;
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(CODIGO3, '')") + where), QLatin1String(r.codigo3)) << r.code;
    }
    // The marker is written after the work, turning the task off for the next logins.
    EXPECT_EQ(scalar(QStringLiteral("select CODINTERNO from config")), QStringLiteral("S"));

    // Once per installation: the marker stops a second run, and no message is shown.
    exec(QStringLiteral("update produto set CODIGO = null where CODPRO = 9101"));
    dialogs.clear();
    EXPECT_FALSE(TarefasLogin::AtualizaCodigosInternos(dm));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // Still empty, so the marker alone stopped the second run.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(CODIGO, '') from produto where CODPRO = 9101")), QString());
    exec(QStringLiteral("delete from produto where CODPRO between 9101 and 9106"));
}

TEST_F(LoginTasksDb, DepotStockIsCopiedOnceADayWithTheDepotsCodesAsValues)
{
    // dep supplies ConnectDep for the copy; a second test database plays the depot.
    TDMDep dep;
    const QString depot = TestDatabase::instance().createExtraDatabase(QStringLiteral("deposito"));
    {
        TADOConnection setup;
        setup.setConnectionString(TestDatabase::instance().connectionString(depot));
        setup.Open();
        // The depot database gets the same schema as the main one before its rows are inserted.
        SchemaUpdater(setup).update();
        // The depot holds a visible D111 with 5.5, a code with a double quote, a hidden D222 with
        // 9, a code written as an SQL condition with 77, and "d111" with description "0" and
        // quantity 2.
        setup.Execute(QStringLiteral("insert into produto (IDEPRO, DESPRO, QTDPRO, INVISIVEL) values"
                                     " ('D111', 'A', 5.5, 'N'), ('D7\"89', 'B', 3, 'N'), ('D222', 'C', 9, 'S'),"
                                     " ('x\" or \"1\"=\"1', 'D', 77, 'N'), ('d111', '0', 2, 'N')"));
    }
    QString asked;
    // The connection-string hook is replaced, so the test can record the server name the task asks
    // for and send it to the depot database.
    TDMDep::TextoConexao = [&](const QString& server) {
        asked = server;
        return TestDatabase::instance().connectionString(depot);
    };
    exec(QStringLiteral("delete from produto where IDEPRO like 'D%'"));
    // Local starting quantities: D111 and D7"89 at 0 expect depot values; D222 at 1 has only a
    // hidden depot row; D333 at 2 has no depot row at all.
    exec(QStringLiteral("insert into produto (IDEPRO, DESPRO, QTDDEP, INVISIVEL) values"
                        " ('D111', 'A', 0, 'N'), ('D7\"89', 'B', 0, 'N'), ('D222', 'C', 1, 'N'), ('D333', 'E', 2, 'N')"));
    // CONFESTDEP is set to the day before the fixed clock below, so the daily copy is due.
    exec(QStringLiteral("update config set DEPCONFIG = 'S', CONFESTDEP = '2025-03-03'"));
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    // The depot address is read from this registry value; 318 shows it is the server name passed
    // to TextoConexao.
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("deposito.local"));
    Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(8, 0)));

    EXPECT_TRUE(TarefasLogin::AtualizaEstoqueDeposito(dm, &dep));
    EXPECT_EQ(asked, QStringLiteral("deposito.local"));
    struct Row {
        const char* idepro;
        const char* qtddep;
    };
    // Visible depot products give their quantity (a code listed twice, its last row in
    // description order); hidden ones and local-only codes keep theirs; a depot code written
    // like SQL is only a code.
    for (const Row& r : {Row{"D111", "5.5"}, Row{"D7\"89", "3"}, Row{"D222", "1"}, Row{"D333", "2"}}) {
        // A parameter is used because one IDEPRO contains a double quote that would break a
        // literal.
        TADOQuery q(nullptr, dm->Connect);
        q.SQL.Add(QStringLiteral("select QTDDEP from produto where IDEPRO = :i"));
        q.ParamByName(QStringLiteral("i")).setValue(QString::fromUtf8(r.idepro));
        q.Open();
        EXPECT_EQ(q.Fields(0)->AsFloat(), QString::fromLatin1(r.qtddep).toDouble()) << r.idepro;
    }
    // No local row received the 77 of the SQL-like depot code.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto where QTDDEP = 77")), QStringLiteral("0"));
    // The date marker moves to the fixed day both in the table and in the open QuConfig dataset.
    EXPECT_EQ(scalar(QStringLiteral("select cast(CONFESTDEP as char) from config")), QStringLiteral("2025-03-04"));
    EXPECT_EQ(dm->QuConfig->FieldByName(QStringLiteral("CONFESTDEP"))->AsDate(), QDate(2025, 3, 4));

    // Once a day: the same day does nothing, even with the connection closed again.
    dep.ConnectDep->Close();
    exec(QStringLiteral("update produto set QTDDEP = 0 where IDEPRO = 'D111'"));
    EXPECT_FALSE(TarefasLogin::AtualizaEstoqueDeposito(dm, &dep));
    EXPECT_EQ(scalar(QStringLiteral("select QTDDEP from produto where IDEPRO = 'D111'")), QStringLiteral("0"));

    // The next day, a depot that does not answer only leaves the connection closed.
    Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
    // Nothing listens on this port, so the connection fails; the task returns false and leaves
    // CONFESTDEP on 3-04, so the copy is tried again later.
    const int port = test::unusedLoopbackPort();
    TDMDep::TextoConexao = [port](const QString& server) { return TADOConnection::StandardConnectionString(server, port); };
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(TarefasLogin::AtualizaEstoqueDeposito(dm, &dep));
    EXPECT_FALSE(dep.ConnectDep->Connected());
    EXPECT_EQ(scalar(QStringLiteral("select cast(CONFESTDEP as char) from config")), QStringLiteral("2025-03-04"));

    // Switched off, or without a depot address, the task does not run.
    TDMDep::TextoConexao = [&](const QString&) { return TestDatabase::instance().connectionString(depot); };
    // An empty depot address stops the task before it connects.
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QString());
    EXPECT_FALSE(TarefasLogin::AtualizaEstoqueDeposito(dm, &dep));
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("deposito.local"));
    exec(QStringLiteral("update config set DEPCONFIG = 'N'"));
    EXPECT_FALSE(TarefasLogin::AtualizaEstoqueDeposito(dm, &dep));
    EXPECT_FALSE(dep.ConnectDep->Connected());
    exec(QStringLiteral("update config set DEPCONFIG = 'S'"));
    // With the setting and the address back, it runs, because 3-05 was never marked.
    EXPECT_TRUE(TarefasLogin::AtualizaEstoqueDeposito(dm, &dep));

    // ConnectDep left open on another company's server: the next day's copy still reads the
    // depot of the stored address, and leaves that connection as it was.
    const QString outra = TestDatabase::instance().createExtraDatabase(QStringLiteral("outraempresa"));
    {
        TADOConnection setup;
        setup.setConnectionString(TestDatabase::instance().connectionString(outra));
        setup.Open();
        SchemaUpdater(setup).update();
        setup.Execute(QStringLiteral("insert into produto (IDEPRO, DESPRO, QTDPRO, INVISIVEL) values ('D111', 'A', 99, 'N')"));
    }
    // The other database has D111 at 99; the result of 5.5 shows the copy read the depot at the
    // stored address, and the next checks show ConnectDep was restored to its own string and left
    // open.
    dep.ConnectDep->setConnectionString(TestDatabase::instance().connectionString(outra));
    dep.ConnectDep->Open();
    exec(QStringLiteral("update produto set QTDDEP = 0 where IDEPRO = 'D111'"));
    Clock::setFixed(QDateTime(QDate(2025, 3, 6), QTime(8, 0)));
    EXPECT_TRUE(TarefasLogin::AtualizaEstoqueDeposito(dm, &dep));
    EXPECT_EQ(scalar(QStringLiteral("select cast(QTDDEP as char) from produto where IDEPRO = 'D111'")), QStringLiteral("5.5"));
    EXPECT_EQ(dep.ConnectDep->ConnectionString(), TestDatabase::instance().connectionString(outra));
    EXPECT_TRUE(dep.ConnectDep->Connected());
    dep.ConnectDep->Close();

    // Puts back a standard connection-string hook for later tests, instead of leaving one that
    // points at this test's database.
    TDMDep::TextoConexao = [](const QString& server) { return TADOConnection::StandardConnectionString(server, 3307); };
    exec(QStringLiteral("delete from produto where IDEPRO like 'D%'"));
}

TEST_F(LoginTasksDb, TheInventoryOfThePreviousYearIsWrittenOnceAYear)
{
    // All products and inventory rows are removed, so the group_concat below sees only this test's
    // rows.
    exec(QStringLiteral("delete from produto"));
    exec(QStringLiteral("delete from inventario"));
    exec(QStringLiteral("delete from unidade where CODUNI = 91"));
    exec(QStringLiteral("insert into unidade (CODUNI, DESUNI) values (91, 'UNIDADE')"));
    // 9201 has an NCM and unit 91; 9202 has neither; 9203 is hidden and must not be written.
    exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, CODIGO, DESPRO, CODIGONCM, QTDPRO, CODUNI, CUSPRO, PREPRO, CODGRU, INVISIVEL) values"
                        " (9201, 'I1', 'C1', 'ARROZ', '10063021', 3, 91, 2.5, 4, 7, 'N'),"
                        " (9202, 'I2', 'C2', 'FEIJAO', null, 1.5, null, 3.33, 5, 8, 'N'),"
                        " (9203, 'I3', 'C3', 'OCULTO', null, 10, 91, 1, 1, 1, 'S')"));
    dm->QuUnidade->Close();
    dm->QuUnidade->Open();
    dm->QuProduto->Close();
    dm->QuProduto->Open();
    // The last year marked is 2024 while the clock is in 2025, so the snapshot is due; its rows
    // carry ANO 2024, the year that ended.
    exec(QStringLiteral("update config set INVENTANO = '2024'"));
    Clock::setFixed(QDateTime(QDate(2025, 1, 2), QTime(8, 0)));

    EXPECT_TRUE(TarefasLogin::GeraInventario(dm));
    EXPECT_EQ(scalar(QStringLiteral("select INVENTANO from config")), QStringLiteral("2025"));
    // TOTPRO is QTDPRO times CUSPRO: 3 × 2.5 = 7.50, and 1.5 × 3.33 = 4.995 stored as 5.00; UN
    // comes from the unit's description, and 9202's is empty rather than null, since coalesce
    // would show "-".
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat_ws('|', ANO, CODPRO, IDEPRO, CODIGO, DESPRO, coalesce(CODIGONCM, '-'),"
                                    " QTDPRO, coalesce(UN, '-'), CUSPRO, TOTPRO, PREPRO, CODGRU) order by CODPRO separator ';')"
                                    " from inventario")),
              QStringLiteral("2024|9201|I1|C1|ARROZ|10063021|3|UNI|2.50|7.50|4.00|7;"
                             "2024|9202|I2|C2|FEIJAO|-|1.5||3.33|5.00|5.00|8"));

    // A second login the same year adds nothing.
    EXPECT_FALSE(TarefasLogin::GeraInventario(dm));
    // Still the two rows of the first snapshot.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from inventario")), QStringLiteral("2"));

    // A snapshot that fails leaves neither rows nor the year marked: the next login tries again.
    Clock::setFixed(QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    exec(QStringLiteral("alter table inventario modify CODGRU int not null"));
    exec(QStringLiteral("update produto set CODGRU = null where CODPRO = 9202"));
    // The hook runs on the connection the task opens, so the strict SQL mode applies to the
    // snapshot's own statements.
    TarefasLogin::AposConectar = [](TADOConnection& c) { c.Execute(QStringLiteral("set session sql_mode = 'STRICT_ALL_TABLES'")); };
    EXPECT_ANY_THROW(TarefasLogin::GeraInventario(dm));
    TarefasLogin::AposConectar = nullptr;
    exec(QStringLiteral("alter table inventario modify CODGRU int null"));
    // Neither the year marker nor any new row remains, so the snapshot is all or nothing.
    EXPECT_EQ(scalar(QStringLiteral("select INVENTANO from config")), QStringLiteral("2025"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from inventario")), QStringLiteral("2"));
    // With the column nullable again, the retry writes both 2025 rows, four rows in all.
    EXPECT_TRUE(TarefasLogin::GeraInventario(dm));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from inventario where ANO = '2025'")), QStringLiteral("2"));
    exec(QStringLiteral("delete from produto"));
    exec(QStringLiteral("delete from inventario"));
}

TEST_F(LoginTasksDb, TheXmlReminderLooksAtLastMonthOnTheFirstAndAtThisMonthFromThe29th)
{
    exec(QStringLiteral("delete from nfsaida"));
    // The last exported month is January 2025, so February and March count as not yet exported.
    exec(QStringLiteral("update config set EXPXMLAVISO = 'S', EXPXMLMES = '2025-01-20', EXPXMLDALERTA = null"));
    struct Case {
        const char* today;
        const char* invoiceDate;
        const char* key;
        bool asks;
    };
    for (const Case& c : {Case{"2025-03-01", "2025-02-01", "K1", true},  // the previous month, from its first day
                          Case{"2025-03-01", "2025-02-28", "K1", true},  // ... to its last
                          Case{"2025-03-01", "2025-03-01", "K1", false}, // this month is not looked at yet
                          Case{"2025-03-01", "2025-02-10", "", false},   // an invoice without a key does not count
                          Case{"2025-03-29", "2025-02-27", "K1", false}, // from the 29th: this month only
                          Case{"2025-03-29", "2025-03-02", "K1", true},
                          Case{"2025-03-31", "2025-03-31", "K1", true}}) {
        // One invoice per case, so the result depends only on that case's date and key.
        exec(QStringLiteral("delete from nfsaida"));
        exec(QStringLiteral("insert into nfsaida (EMISNFS, CHAVENFS) values ('%1', '%2')")
                 .arg(QLatin1String(c.invoiceDate), QLatin1String(c.key)));
        // The day marker is cleared on every pass, so a question asked in one case does not
        // silence the next.
        exec(QStringLiteral("update config set EXPXMLDALERTA = null"));
        Clock::setFixed(QDateTime(QDate::fromString(QLatin1String(c.today), Qt::ISODate), QTime(9, 0)));
        ScriptedDialogs dialogs;
        // No is the answer, so no export window opens during the cases.
        dialogs.answer(MsgResult::No);
        EXPECT_EQ(TarefasLogin::AvisoExportacaoXML(dm, principal), c.asks) << c.today << " " << c.invoiceDate;
        EXPECT_EQ(dialogs.messages().size(), c.asks ? 1 : 0) << c.today << " " << c.invoiceDate;
    }

    // At most once a day; Yes opens the export; a month already exported asks nothing.
    exec(QStringLiteral("update config set EXPXMLDALERTA = null"));
    Clock::setFixed(QDateTime(QDate(2025, 3, 31), QTime(9, 0)));
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    EXPECT_TRUE(TarefasLogin::AvisoExportacaoXML(dm, principal));
    // ASSERT is used because dialogs.last() below needs one shown dialog.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O XML das Notas(NF-e/NFC-e) do mês passado ainda não foram enviados a "
                                                  "contabilidade.\r\n\r\nGostaria de envia-los agora ?"));
    // Yes opened exactly one window in the MDI area.
    EXPECT_EQ(notAvailableWindows(), 1);
    // The day of the question is stored, which silences the call on the next line.
    EXPECT_EQ(scalar(QStringLiteral("select cast(EXPXMLDALERTA as char) from config")), QStringLiteral("2025-03-31"));
    EXPECT_FALSE(TarefasLogin::AvisoExportacaoXML(dm, principal));
    // A month exported in March, the month looked at on the 31st, leaves nothing to ask.
    exec(QStringLiteral("update config set EXPXMLDALERTA = null, EXPXMLMES = '2025-03-02'"));
    EXPECT_FALSE(TarefasLogin::AvisoExportacaoXML(dm, principal));
    // Neither without the reminder setting nor for a user without the outgoing-invoice right.
    exec(QStringLiteral("update config set EXPXMLMES = '2025-01-20', EXPXMLAVISO = 'N'"));
    EXPECT_FALSE(TarefasLogin::AvisoExportacaoXML(dm, principal));
    exec(QStringLiteral("update config set EXPXMLAVISO = 'S'"));
    // Without the outgoing-invoice right nothing is asked; usuario(1) is called again after the
    // update.
    exec(QStringLiteral("update usuario set NFSAIDA = 'N' where CODUSU = 1"));
    usuario(1);
    EXPECT_FALSE(TarefasLogin::AvisoExportacaoXML(dm, principal));
    // Still the single dialog from the Yes case: none of the later calls asked anything.
    EXPECT_EQ(dialogs.shown().size(), 1);
    exec(QStringLiteral("delete from nfsaida"));
}

TEST_F(LoginTasksDb, CashControlOffersToCloseOrOpenAndSwitchesItselfOffAfterSixtyDays)
{
    exec(QStringLiteral("delete from caixa"));
    exec(QStringLiteral("delete from banco"));
    exec(QStringLiteral("insert into banco (CODBAN, NOMBAN) values (1, 'CAIXA')"));
    // Days are counted back from 2025-06-10.
    Clock::setFixed(QDateTime(QDate(2025, 6, 10), QTime(8, 0)));
    struct Case {
        const char* opened; ///< newest register's opening date, "" for no register
        const char* state;  ///< CONFIRMACAI
        const char* userCash;
        const char* question;
        const char* configAfter;
    };
    const char* fecha = "Seu caixa não foi fechado ontem, gostaria de fecha-lo agora ?";
    const char* abre = "Gostaria de abrir o caixa agora ?";
    // From 04-11 to 06-10 is 19 + 31 + 10 = 60 days, which switches control off; 04-12 gives 59
    // days, which keeps it on. Each register case also has an older closed one from January, so
    // the newest register decides.
    for (const Case& c : {Case{"", "", "S", "", "N"},               // no register at all
                          Case{"2025-04-11", "A", "S", "", "N"},    // 60 days without an opening
                          Case{"2025-04-12", "A", "S", fecha, "S"}, // 59 days: still in use
                          Case{"2025-06-09", "A", "S", fecha, "S"}, // yesterday's open register
                          Case{"2025-06-09", "F", "S", abre, "S"},  // closed yesterday: open today's
                          Case{"2025-06-10", "A", "S", "", "S"},    // already open today
                          Case{"2025-06-10", "F", "S", "", "S"},    // opened and closed today
                          Case{"2025-06-09", "A", "N", "", "S"}}) { // a user without the cash right
        exec(QStringLiteral("delete from caixa"));
        if (*c.opened)
            exec(QStringLiteral("insert into caixa (CODBAN, DABRECAI, CONFIRMACAI) values (1, '2025-01-01', 'F'),"
                                " (1, '%1', '%2')")
                     .arg(QLatin1String(c.opened), QLatin1String(c.state)));
        // Cash control is switched on again on every pass, because some cases switch it off.
        exec(QStringLiteral("update config set CAIXA = 'S'"));
        exec(QStringLiteral("update usuario set CAIXA = '%1' where CODUSU = 1").arg(QLatin1String(c.userCash)));
        usuario(1);
        // QuConfig is reopened so the task starts from the value just written, and 527 can see
        // whether the task updated it.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        ScriptedDialogs dialogs;
        dialogs.answer(MsgResult::No);
        TarefasLogin::ControleCaixa(dm, principal);
        // Joining the messages gives "" when nothing was asked, matching the cases with no
        // question.
        EXPECT_EQ(dialogs.messages().join(QString()), QString::fromUtf8(c.question)) << c.opened << c.state << c.userCash;
        if (!dialogs.shown().isEmpty()) {
            EXPECT_EQ(dialogs.last().caption, QStringLiteral("Seleção"));
        }
        EXPECT_EQ(scalar(QStringLiteral("select CAIXA from config")), QLatin1String(c.configAfter)) << c.opened;
        EXPECT_EQ(dm->QuConfig->FieldByName(QStringLiteral("CAIXA"))->AsString(), QLatin1String(c.configAfter));
    }

    // Without any bank the control switches off; switched off, nothing is asked.
    exec(QStringLiteral("delete from banco"));
    exec(QStringLiteral("update config set CAIXA = 'S'"));
    TarefasLogin::ControleCaixa(dm, principal);
    // With no bank at all, the control turns itself off.
    EXPECT_EQ(scalar(QStringLiteral("select CAIXA from config")), QStringLiteral("N"));

    // Yes goes to the closing form through its menu item.
    exec(QStringLiteral("insert into banco (CODBAN, NOMBAN) values (1, 'CAIXA')"));
    exec(QStringLiteral("delete from caixa"));
    exec(QStringLiteral("insert into caixa (CODBAN, DABRECAI, CONFIRMACAI) values (1, '2025-06-09', 'A')"));
    exec(QStringLiteral("update config set CAIXA = 'S'"));
    exec(QStringLiteral("update usuario set CAIXA = 'S' where CODUSU = 1"));
    usuario(1);
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    TarefasLogin::ControleCaixa(dm, principal);
    // Yes opens the closing form, seen as one window in the area.
    EXPECT_EQ(notAvailableWindows(), 1);
    exec(QStringLiteral("delete from caixa"));
}

TEST_F(LoginTasksDb, TheWelcomeVideoOpensOnTheFirstTwoLogins)
{
    // CODSERVEMP counts the welcome-video logins: null becomes "1", then "2", then stays at "2".
    exec(QStringLiteral("update empresa set CODSERVEMP = null"));
    struct Step {
        const char* after;
        int opened;
    };
    // The third call neither opens the video nor changes the count.
    for (const Step& s : {Step{"1", 1}, Step{"2", 2}, Step{"2", 2}}) {
        TarefasLogin::VideoBoasVindas(dm);
        EXPECT_EQ(scalar(QStringLiteral("select CODSERVEMP from empresa")), QLatin1String(s.after));
        EXPECT_EQ(services->opened.size(), s.opened) << s.after;
    }
    EXPECT_EQ(services->opened.first(), QUrl(QStringLiteral("https://ajuda.zedmar.com.br/videos/boas-vindas")));
    // The address is a setting of the workstation.
    exec(QStringLiteral("update empresa set CODSERVEMP = ''"));
    // The address written here in the workstation's config.ini replaces the default one.
    TIniFile(QStringLiteral("c:\\Zedmar\\config.ini"))
        .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOVIDEO"), QStringLiteral("http://127.0.0.1/video"));
    EXPECT_TRUE(TarefasLogin::VideoBoasVindas(dm));
    EXPECT_EQ(services->opened.last(), QUrl(QStringLiteral("http://127.0.0.1/video")));
    // Left at "2", so later tests that log in do not open the video.
    exec(QStringLiteral("update empresa set CODSERVEMP = '2'"));
}

TEST_F(LoginTasksDb, TheNewsPageOpensOnceADayWhenItAnswers)
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(8, 0)));
    // The last news day is the day before the fixed clock, so the page is due.
    exec(QStringLiteral("update config set DATANEWS = '2025-03-03'"));
    // Gives the background check time to finish, so a late open or mark would be seen by the
    // checks that follow.
    auto settle = [] { QTest::qWait(300); };

    // A page that does not answer, or answers with an error, is not opened and not marked.
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECONOTICIAS"),
                    QStringLiteral("http://127.0.0.1:%1/noticias").arg(test::unusedLoopbackPort()));
    // Returns true even though nothing answers, because the call only starts the check and the
    // outcome arrives later.
    EXPECT_TRUE(TarefasLogin::PaginaNoticias(dm));
    settle();
    LoopbackPage missing(404);
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECONOTICIAS"), missing.address());
    EXPECT_TRUE(TarefasLogin::PaginaNoticias(dm));
    // Waits until the 404 server has read the request, so the check really ran before the results
    // are inspected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return missing.requests == 1; }, 5000));
    settle();
    EXPECT_TRUE(services->opened.isEmpty());
    // Neither error case marked the day.
    EXPECT_EQ(scalar(QStringLiteral("select cast(DATANEWS as char) from config")), QStringLiteral("2025-03-03"));

    // The page that answers opens when its answer comes, and the day is marked.
    LoopbackPage page(200);
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECONOTICIAS"), page.address());
    EXPECT_TRUE(TarefasLogin::PaginaNoticias(dm));
    // The page opens only when the answer arrives, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services->opened.isEmpty(); }, 5000));
    EXPECT_EQ(services->opened, QList<QUrl>{QUrl(page.address())});
    EXPECT_EQ(scalar(QStringLiteral("select cast(DATANEWS as char) from config")), QStringLiteral("2025-03-04"));
    // Once a day: the page is not even asked again.
    EXPECT_FALSE(TarefasLogin::PaginaNoticias(dm));
    settle();
    // Still one request: the second call did not contact the server.
    EXPECT_EQ(page.requests, 1);
}

TEST_F(LoginTasksDb, ALoginNeverWaitsForTheNewsPage)
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    // silent reads each request and never answers; quick answers 200 at once.
    LoopbackPage silent(0), quick(200);
    exec(QStringLiteral("update empresa set CODSERVEMP = '2'")); // no welcome video in the way
    // Each login points the news setting at one server, clears DATANEWS so the page is due, and
    // closes the connection so the login opens it again; it returns how long the login click took.
    auto loginWith = [&](const LoopbackPage& news) {
        ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECONOTICIAS"), news.address());
        exec(QStringLiteral("update config set DATANEWS = null"));
        dm->Connect->Close();
        principal->setEnabled(false);
        auto* login = new TFrmLogin(principal);
        login->Show();
        login->Edit1->setText(QStringLiteral("QAXO"));
        login->Password->setText(QStringLiteral("QAXO"));
        QElapsedTimer clock;
        clock.start();
        // Measured around the click alone; the main form must be enabled again afterwards.
        login->cxButton2Click();
        const qint64 ms = clock.elapsed();
        EXPECT_TRUE(principal->isEnabled());
        // The login form is deleted later, so pending deletions are run before the next login
        // builds a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    };
    const qint64 answering = loginWith(quick);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services->opened.isEmpty(); }, 5000));
    const qint64 neverAnswering = loginWith(silent);
    // Waits until the silent server has the request, so the check was really sent during the timed
    // login.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.requests == 1; }, 5000));
    // The question waits up to ten seconds for its answer; the login does not wait for it.
    EXPECT_LT(neverAnswering, answering + 1500) << neverAnswering << " ms against " << answering << " ms";
    EXPECT_LT(neverAnswering, 10000);
    // Only the answering page was opened.
    EXPECT_EQ(services->opened, QList<QUrl>{QUrl(quick.address())});
}

TEST_F(LoginTasksDb, ATaskOverHalfASecondShowsItsNameWhileTheWindowKeepsPainting)
{
    // Titles of the TFrmStatusNFe windows visible at the moment of the call.
    auto progressWindows = [] {
        QStringList titles;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* status = qobject_cast<TFrmStatusNFe*>(w); status && status->isVisible())
                titles << status->LblTitulo->text();
        return titles;
    };
    const QString text = dm->Connect->ConnectionString();
    QStringList seen;
    int ticks = 0;
    // Ticks on the test thread every 100 ms; if the work blocked this thread, ticks would stop and
    // no titles would be seen.
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++ticks;
        for (const QString& t : progressWindows())
            if (!seen.contains(t))
                seen << t;
    });
    probe.start();
    // A 0.1 s task stays below the half-second threshold, so no window appears.
    TarefasLogin::ExecutaComProgresso(text, QStringLiteral("Rápida"), [](TADOConnection& c) { c.Execute(QStringLiteral("do sleep(0.1)")); });
    EXPECT_TRUE(seen.isEmpty());
    ticks = 0;
    // During 1.2 s the probe should tick about 12 times; at least 8 are required, and the window
    // must show the task's name.
    TarefasLogin::ExecutaComProgresso(text, QStringLiteral("Gerando Estoque de Inventário"),
                                      [](TADOConnection& c) { c.Execute(QStringLiteral("do sleep(1.2)")); });
    EXPECT_EQ(seen, QStringList{QStringLiteral("Gerando Estoque de Inventário")});
    EXPECT_GE(ticks, 8); // the window's thread went on running its timers
    // The window is gone once the call returns.
    EXPECT_TRUE(progressWindows().isEmpty());
    // An error of the work reaches the caller.
    EXPECT_THROW(TarefasLogin::ExecutaComProgresso(text, QStringLiteral("Falha"),
                                                   [](TADOConnection& c) { c.Execute(QStringLiteral("select * from nao_existe")); }),
                 EADOError);
}

TEST_F(LoginTasksDb, AnAddressIsAvailableWhenItAnswers200Or302)
{
    LoopbackPage ok(200), moved(302), missing(404), failing(500);
    struct Case {
        QString address;
        bool available;
    };
    for (const Case& c : {Case{ok.address(), true}, Case{moved.address(), true}, Case{missing.address(), false},
                          Case{failing.address(), false},
                          Case{ok.address().mid(7), true}, // without a scheme, http is assumed
                          Case{QStringLiteral("http://127.0.0.1:%1/").arg(test::unusedLoopbackPort()), false},
                          Case{QString(), false}})
        EXPECT_EQ(TFrmLogin::UrlDisponivel(c.address), c.available) << c.address.toStdString();
}

TEST_F(LoginTasksDb, AFirstRunOpensTheCompanyRegisterInEditing)
{
    struct Case {
        const char* codinterno;
        const char* cnpj;
        const char* razao;
        bool nova;
    };
    // Values are pasted into the SQL as written, so "null" is a null and "''" an empty string.
    for (const Case& c : {Case{"null", "null", "null", true}, Case{"'N'", "''", "''", true},
                          Case{"'S'", "null", "null", false},              // an installation that has run its first login
                          Case{"null", "'12345678000195'", "null", false}, // company data already there
                          Case{"null", "null", "'LOJA'", false}}) {
        exec(QStringLiteral("update config set CODINTERNO = %1").arg(QLatin1String(c.codinterno)));
        // CPFEMP and NOMEMP are cleared in every case, so only CNPEMP and RAZEMP vary.
        exec(QStringLiteral("update empresa set CNPEMP = %1, RAZEMP = %2, CPFEMP = null, NOMEMP = null")
                 .arg(QLatin1String(c.cnpj), QLatin1String(c.razao)));
        EXPECT_EQ(TarefasLogin::NovaInstalacao(dm), c.nova) << c.codinterno << c.cnpj << c.razao;
    }

    // The company dataset is reopened to pick up the cleared company data.
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    TarefasLogin::PrimeiroAcesso(dm, principal);
    EXPECT_EQ(notAvailableWindows(), 1);
    // The first-run task opens the company form with its dataset already in editing; Cancel then
    // discards the edit.
    EXPECT_EQ(dm->QuEmpresa->State(), dsEdit);
    dm->QuEmpresa->Cancel();
    // CNPEMP and RAZEMP are cleared again after the last case.
    exec(QStringLiteral("update empresa set CNPEMP = null, RAZEMP = null"));
}
