/*
 * Helpers and the fixture that give each shell test its own scratch program home, a main window
 * and the program's data module on the test database. A fresh home is made first and the registry
 * file is kept inside it, so registry writes in SetUp land in that home. The data module is built
 * once per process and shared by every test; SetUp only closes its connection and points it back
 * at the test database. SetUp replaces the main window's terminate hook and TearDown puts it back,
 * after freeing every form.
 */
#include "app/ShellFixture.h"

#include "platform/forms/FormCatalog.h"
#include "app/PasswordHash.h"
#include "data/Schema.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "platform/services/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>

namespace zedmar::test {

QString workDir()
{
    // ZEDMAR_TEST_WORK wins when set; otherwise the folder is the temp path plus the test
    // program's file name, so each test program has a folder of its own.
    QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK");
    if (dir.isEmpty())
        dir = QDir::tempPath() + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // mkpath also succeeds when the folder already exists, so every call returns a usable path.
    QDir().mkpath(dir);
    return dir;
}

QString freshProgramHome(const QString& name)
{
    const QString home = workDir() + u'/' + name;
    // Emptying before making again means nothing from an earlier run, such as registry values or
    // server files, carries into the new home.
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    ProgramHome::setRoot(home);
    // The registry follows the home, so a new home starts with an empty registry.
    TRegistry::setStorageFile(home + QStringLiteral("/registry.ini"));
    return home;
}

int unusedLoopbackPort()
{
    QTcpServer probe;
    // Listening on the default port lets the system choose a free one; the probe stops listening
    // when it is destroyed on return, so the port is free only at that moment. When listening
    // fails, serverPort gives 0.
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

TDM* shellDataModule()
{
    // A function-local static runs its initializer once per process, so every test shares this
    // data module, which is never freed.
    static TDM* dm = [] {
        auto* made = new TDM(nullptr);
        SetDM(made);
        made->Connect->setConnectionString(TestDatabase::instance().connectionString());
        TADOConnection setup;
        setup.setConnectionString(TestDatabase::instance().connectionString());
        setup.Open();
        // The schema is brought up to date on a separate connection, so the data module's own
        // connection stays closed.
        SchemaUpdater(setup).update();
        // The second user is a copy of user 1's row with only the listed columns changed, so every
        // other column keeps the administrator's values; the temporary table exists only in this
        // connection's session.
        setup.Execute(QStringLiteral("create temporary table u2 as select * from usuario where CODUSU = 1"));
        setup.Execute(QStringLiteral("update u2 set CODUSU = 2, LOGUSU = 'JOAO', SENUSU = '123', NOMUSU = 'JOAO',"
                                     " CLIENTE = 'N', VENDARAPIDA = 'N', RELCOMPRA = 'N', REQUISICAO = 'N', NFENTRADA = 'N'"));
        setup.Execute(QStringLiteral("insert into usuario select * from u2"));
        // An installation in use: the one-time code filling has run and the administrator's
        // first login has replaced the set-up's password, so no login here is a first run.
        setup.Execute(QStringLiteral("update config set CODINTERNO = 'S'"));
        // The hash goes in as a bound parameter rather than as text spliced into the SQL.
        setup.Execute(QStringLiteral("update usuario set SENUSU = :senha where CODUSU = 1"),
                      {{QStringLiteral("senha"), PasswordHash::make(QStringLiteral("QAXO"))}});
        return made;
    }();
    return dm;
}

MdiChildForm::MdiChildForm(QWidget* owner, const QString& name) : TForm(owner, name)
{
    setFormStyle(fsMDIChild);
    // Shown at once, so a catalog factory that returns it hands back a form already open in the
    // main window's area.
    Show();
}

void MdiChildForm::FormClose(TCloseAction& action)
{
    // caFree makes closing delete the form, which is why a second menu click after a close builds
    // it again.
    action = caFree;
}

ServerSettings scratchLocalServer(const QString& homeName)
{
    // The instance's settings follow the program home, which the fixture empties: a server
    // still running there from an earlier run is stopped first.
    ProgramHome::setRoot(workDir() + u'/' + homeName);
    // The settings start from those of the current program home, just set above; only port, bind
    // address and buffer pool are changed for the test.
    ServerSettings settings = ServerSettings::forProgramHome();
    settings.port = unusedLoopbackPort();
    settings.bindAddress = QStringLiteral("127.0.0.1");
    settings.bufferPool = QStringLiteral("16M");
    // A server left running in this home by an earlier run would hold the files the fixture is
    // about to remove, so it is stopped here.
    EmbeddedServer leftover(settings);
    if (leftover.status() == EmbeddedServer::Status::Running)
        leftover.stop();
    return settings;
}

ShellFixture::ShellFixture(QString homeName) : homeName_(std::move(homeName)) {}

void ShellFixture::SetUp()
{
    // The home must come first: it also sets the registry file that the writes below go to.
    home = freshProgramHome(homeName_);
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("127.0.0.1"));
    // The news page the login looks for is a loopback port where nothing listens.
    TIniFile(QStringLiteral("c:\\Zedmar\\config.ini"))
        .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECONOTICIAS"), QStringLiteral("http://127.0.0.1:1/"));

    dm = shellDataModule();
    // The connection is closed and pointed back at the test database because a test may have
    // opened it or pointed it at another instance.
    if (dm->Connect->Connected())
        dm->Connect->Close();
    dm->Connect->setConnectionString(TestDatabase::instance().connectionString());
    services = std::make_unique<RecordingSystemServices>();
    terminations = 0;
    // The saved hook is restored in TearDown; meanwhile a request to end the program only counts
    // up terminations.
    savedTerminate_ = TFrmPrincipal::Terminate;
    TFrmPrincipal::Terminate = [this] { ++terminations; };
    // Clearing the catalog drops form factories a previous test added.
    FormCatalog::instance().clear();
    TForm::setScreenSizeForTesting(QSize(1280, 800));
    beforeMainWindow();
    // beforeMainWindow has already run, so whatever it set is in place while the window is being
    // built.
    principal = new TFrmPrincipal(nullptr);
    principal->resize(1280, 800);
    principal->Show();
}

void ShellFixture::TearDown()
{
    // Ends any fixed clock a test set, so the next test runs on real time unless it fixes its own.
    Clock::reset();
    // Every other form is freed before the main window, which many of them were given as owner.
    for (TForm* form : TForm::forms())
        if (form != principal)
            delete form;
    delete principal;
    principal = nullptr;
    FormCatalog::instance().clear();
    TFrmPrincipal::Terminate = savedTerminate_;
    if (dm->Connect->Connected())
        dm->Connect->Close();
}

void ShellFixture::exec(const QString& sql)
{
    test::exec(*dm->Connect, sql);
}

QString ShellFixture::scalar(const QString& sql)
{
    return test::scalar(*dm->Connect, sql);
}

// The code is formatted into the SQL as a number. With `mode` empty the session keeps the mode of
// the last login, e.g. "L" after a login on the server workstation; the company is always kept.
void ShellFixture::usuario(int code, const QString& mode)
{
    dm->QuUsuario->Close();
    dm->QuUsuario->SQL.Clear();
    dm->QuUsuario->SQL.Add(QStringLiteral("select * from usuario where CODUSU = %1").arg(code));
    dm->QuUsuario->Open();
    Session::current().begin(dm->Connect, code, mode.isEmpty() ? Session::current().mode() : mode,
                             Session::current().company());
}

void ShellFixture::telaDeTrabalho(const QDateTime& agora)
{
    // Enabled as a successful login leaves it, and set to 1366×768 in place of the 1280×800 that
    // SetUp gives it.
    principal->setEnabled(true);
    principal->showNormal();
    principal->setGeometry(0, 0, 1366, 768);
    Clock::setFixed(agora);
}

} // namespace zedmar::test
