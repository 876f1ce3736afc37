// The application shell offscreen on the test run's MariaDB: start-up choice of window, login,
// the user's rights on the menu and on clicks, open-or-focus, timers at fixed clock times,
// the exit's cash check, and a picture of the main window after login.

#include "platform/forms/FormCatalog.h"
#include "app/FrmCalculadora.h"
#include "app/FrmIP.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/PasswordHash.h"
#include "app/ShellFixture.h"
#include "app/TarefasLogin.h"
#include "app/Startup.h"
#include "data/DM.h"
#include "data/DMDep.h"
#include "platform/core/Clock.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TMenuItem.h"
#include "platform/data/ADOConnection.h"
#include "platform/server/EmbeddedServer.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// Each test here runs in the program home folder named "home" below the scratch folder, emptied
// and made again by SetUp.
struct Shell : test::ShellFixture {
    Shell() : ShellFixture(QStringLiteral("home")) {}

    // The returned form may already be queued for deletion after a successful login; tests only
    // use it again before posted deletions are processed, or check it with TForm::exists.
    TFrmLogin* login(const QString& user, const QString& password)
    {
        auto* form = new TFrmLogin(principal);
        form->Show();
        form->Edit1->setText(user);
        form->Password->setText(password);
        QTest::mouseClick(form->cxButton2, Qt::LeftButton);
        return form;
    }
};

} // namespace

// Two rounds: without the registry's address the set-up form shows and no login form exists; with
// it, the reverse. In both rounds the main window is visible, disabled and without its toolbar.
TEST_F(Shell, StartShowsSetUpOnANewWorkstationAndLoginOnAConfiguredOne)
{
    struct Case {
        bool configured;
        const char* visible;
        const char* hidden;
    };
    for (const Case& c : {Case{false, "FrmIP", "FrmLogin"}, Case{true, "FrmLogin", "FrmIP"}}) {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        if (c.configured)
            reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("127.0.0.1"));
        else
            reg.DeleteValue(QStringLiteral("EndereçoIP"));
        // startProgram builds its own main window and data modules, separate from the fixture's;
        // they are freed at the end of each round so the next round starts from none.
        StartedProgram started = startProgram();
        QWidget* shown = nullptr;
        bool other = false;
        for (TForm* form : TForm::forms()) {
            if (form->objectName() == QLatin1String(c.visible) && form->isVisible())
                shown = form;
            // Any form of the other name counts, visible or not: that form must not be built at
            // all.
            if (form->objectName() == QLatin1String(c.hidden))
                other = true;
        }
        EXPECT_NE(shown, nullptr) << c.visible;
        EXPECT_FALSE(other) << c.hidden;
        EXPECT_TRUE(started.principal->isVisible());
        EXPECT_FALSE(started.principal->isEnabled());
        EXPECT_FALSE(started.principal->ToolBarprincipal->isVisible());
        delete shown;
        delete started.dep;
        delete started.dm;
        delete started.principal;
    }
}

// With the storage file cleared the registry picks its own file in the home, registro.json as the
// check below shows, so its content depends on which home is current.
TEST_F(Shell, ANewHomeIsANewInstallationThatRunsTheSetUp)
{
    // The registry lives in the home: another home knows nothing of this one's set-up.
    TRegistry::setStorageFile({});
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/registro.json")));
    // A second fresh home: its registry has no address, so the program started next must show the
    // set-up.
    test::freshProgramHome(QStringLiteral("home-nova"));
    TRegistry::setStorageFile({});
    StartedProgram started = startProgram();
    bool setUp = false;
    for (TForm* form : TForm::forms())
        setUp = setUp || (form->objectName() == QLatin1String("FrmIP") && form->isVisible());
    EXPECT_TRUE(setUp);
    delete started.dep;
    delete started.dm;
    delete started.principal;
    // Pointing the registry back at the fixture's home file leaves what TearDown and later tests
    // read as SetUp made it.
    TRegistry::setStorageFile(home + QStringLiteral("/registry.ini"));
}

TEST_F(Shell, SetUpAsServerPreparesTheLocalDatabaseStoresLocalhostShowsHowToLogInAndRestarts)
{
    // The stored terminal account with an old password must show its user but never its password
    // on the form.
    int prepared = 0;
    DatabaseSettings::storeAccount({QStringLiteral("terminal"), QStringLiteral("Antiga1")});
    // Restoring in a destructor puts the hooks back even when an ASSERT ends the test early.
    struct Restore {
        decltype(TFrmIP::PreparaServidor) prepara = TFrmIP::PreparaServidor;
        decltype(TFrmIP::IPLocal) ip = TFrmIP::IPLocal;
        ~Restore()
        {
            TFrmIP::PreparaServidor = prepara;
            TFrmIP::IPLocal = ip;
        }
    } restore;
    // The preparation is replaced so no real server is made; it counts its calls, expects port
    // 3307 and returns a new database with a known terminal password.
    TFrmIP::PreparaServidor = [&](const ServerSettings& settings) {
        ++prepared;
        EXPECT_EQ(settings.port, 3307);
        return TFrmIP::ServidorPreparado{true, QStringLiteral("terminal"), QStringLiteral("Kq7hT2mWx9")};
    };
    TFrmIP::IPLocal = [] { return QStringLiteral("192.168.0.5"); };
    ScriptedDialogs dialogs;
    auto* ip = new TFrmIP(principal);
    ip->Show();
    // A workstation that was a terminal shows its address, its account's user and the terminal
    // choice; the stored password is never shown.
    EXPECT_TRUE(ip->RadioButton2->isChecked());
    EXPECT_EQ(ip->Edit1->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ip->EditUsuario->text(), QStringLiteral("terminal"));
    EXPECT_TRUE(ip->EditSenha->text().isEmpty());
    ip->RadioButton1->click();
    EXPECT_FALSE(ip->EditSenha->isVisible());
    // Pictures are saved in the scratch folder for a look by eye; nothing checks them.
    ip->grab().save(test::workDir() + QStringLiteral("/setup-servidor.png"));
    QTest::mouseClick(ip->cxButton2, Qt::LeftButton);
    EXPECT_EQ(prepared, 1);
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), false);
    EXPECT_EQ(reg.ReadString(QStringLiteral("EndereçoIP")), QStringLiteral("localhost"));
    // One restart, with the 2000 the form asked for recorded by the service.
    EXPECT_EQ(services->restarts, QList<int>{2000});
    // The last screen: the first login and what a terminal's set-up asks for.
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString last = dialogs.messages().first();
    // Each part is checked alone, so a failure names the missing part and prints the whole
    // message.
    for (const char* part : {"usuário QAXO e senha QAXO", "nova senha", "Servidor: 192.168.0.5", "Usuário do banco de dados: terminal",
                             "Senha do banco de dados: Kq7hT2mWx9"})
        EXPECT_TRUE(last.contains(QString::fromUtf8(part))) << part << "\n"
                                                            << qPrintable(last);
    // This workstation now reaches its server as root.
    EXPECT_EQ(DatabaseSettings::account().user, QStringLiteral("root"));

    // A terminal needs an address typed over the initial text, and the server's account.
    ip->RadioButton2->click();
    // The form's initial text, quotes included, counts as no address.
    ip->Edit1->setText(QStringLiteral("\"Digite aqui o IP ou NOME DO COMPUTADOR/SERVIDOR\""));
    QTest::mouseClick(ip->cxButton2, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar o IP ou NOME do Computador/Servidor para conectar-se a ele."));
    ip->Edit1->setText(QStringLiteral("servidor"));
    ip->EditSenha->clear();
    QTest::mouseClick(ip->cxButton2, Qt::LeftButton);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("É necessário informar o usuário e a senha do banco de dados do servidor.")));
    // root is refused for a terminal and no restart happens: the count stays at the server
    // choice's one.
    ip->EditUsuario->setText(QStringLiteral("root"));
    ip->EditSenha->setText(QStringLiteral("qwp8362"));
    QTest::mouseClick(ip->cxButton2, Qt::LeftButton);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("O administrador do banco de dados (root) só entra no próprio servidor.")));
    EXPECT_EQ(services->restarts.size(), 1);
    ip->EditUsuario->setText(QStringLiteral("terminal"));
    ip->EditSenha->setText(QStringLiteral("Kq7hT2mWx9"));
    ip->grab().save(test::workDir() + QStringLiteral("/setup-terminal.png"));
    QTest::mouseClick(ip->cxButton2, Qt::LeftButton);
    EXPECT_EQ(services->restarts.size(), 2);
    // The account is stored for the server's name, and the standard connection string for that
    // name carries its user and password.
    EXPECT_EQ(DatabaseSettings::accountFor(QStringLiteral("servidor")),
              (DatabaseAccount{QStringLiteral("terminal"), QStringLiteral("Kq7hT2mWx9")}));
    const auto pieces = TADOConnection::ParseConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("servidor")));
    EXPECT_EQ(pieces.value(QStringLiteral("UID")), QStringLiteral("terminal"));
    EXPECT_EQ(pieces.value(QStringLiteral("PASSWORD")), QStringLiteral("Kq7hT2mWx9"));
    // An empty account is stored so the one set here does not stay behind.
    DatabaseSettings::storeAccount({});
}

TEST_F(Shell, TheFirstLoginOfANewInstallationChoosesTheAdministratorsPassword)
{
    // The set-up stored the published password; its first use asks for a new one.
    exec(QStringLiteral("update usuario set SENUSU = 'QAXO' where CODUSU = 1"));
    ScriptedDialogs dialogs;
    // Cancelling the new-password prompt keeps the login open, the window disabled and the old
    // password stored, as the checks below show.
    dialogs.cancelInput();
    TFrmLogin* form = login(QStringLiteral("qaxo"), QStringLiteral("qaxo"));
    EXPECT_EQ(form->pnl4->text(), QStringLiteral("É necessário definir uma nova senha."));
    EXPECT_FALSE(principal->isEnabled());
    EXPECT_EQ(scalar(QStringLiteral("select SENUSU from usuario where CODUSU = 1")), QStringLiteral("QAXO"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Nova senha"));

    struct Attempt {
        const char* nova;
        const char* confirma;
        const char* message;
    };
    // Three refusals: the default password, blanks, and a confirmation that differs only beyond
    // letter case ("Caixa1" against "caixa2"). The login's password is typed again before each
    // try.
    for (const Attempt& a : {Attempt{"qaxo", "qaxo", "A nova senha não pode ficar em branco nem ser igual à senha padrão."},
                             Attempt{"  ", "  ", "A nova senha não pode ficar em branco nem ser igual à senha padrão."},
                             Attempt{"Caixa1", "caixa2", "Senha não confere"}}) {
        dialogs.clear();
        dialogs.type(QString::fromUtf8(a.nova)).type(QString::fromUtf8(a.confirma));
        form->Password->setText(QStringLiteral("QAXO"));
        QTest::mouseClick(form->cxButton2, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(a.message)}) << a.nova;
        EXPECT_FALSE(principal->isEnabled());
    }

    // The new password is kept as the login types it, in capitals, and the old one is gone.
    dialogs.clear();
    // The two entries differ only in case and are accepted: both count as "LOJA2025", the only
    // form the stored hash verifies.
    dialogs.type(QStringLiteral("Loja2025")).type(QStringLiteral("loja2025"));
    form->Password->setText(QStringLiteral("QAXO"));
    QTest::mouseClick(form->cxButton2, Qt::LeftButton);
    // Closed forms are freed by deferred deletion; sending those events now makes the checks see
    // the state after the login form is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(principal->isEnabled());
    const QString stored = scalar(QStringLiteral("select SENUSU from usuario where CODUSU = 1"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("LOJA2025"), stored));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("QAXO"), stored));
    // The window is disabled again so the old password's login starts from the state a fresh login
    // sees.
    principal->setEnabled(false);
    TFrmLogin* old = login(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    EXPECT_EQ(old->pnl4->text(), QStringLiteral("Usuário e/ou Senha Incorreta."));
    // The shared database keeps what a test writes, so the administrator gets back the hashed QAXO
    // the other tests log in with.
    exec(QStringLiteral("update usuario set SENUSU = '%1' where CODUSU = 1").arg(PasswordHash::make(QStringLiteral("QAXO"))));
}

TEST_F(Shell, EnterInThePasswordLogsIn)
{
    // KeyNavigation turns Enter in a field into a move to the next field; the checks below show
    // that it also lets Enter in the password log in.
    KeyNavigation::install();
    auto* form = new TFrmLogin(principal);
    form->Show();
    // Key clicks reach the focused widget only while the form is the active window.
    QApplication::setActiveWindow(form);
    form->Edit1->setFocus();
    QTest::keyClicks(form->Edit1, QStringLiteral("qaxo"));
    // Enter in the user name moves on to the password, as everywhere.
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->Password);
    QTest::keyClicks(form->Password, QStringLiteral("qaxo"));
    QTest::keyClick(form->Password, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TForm::exists(form));
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_EQ(Session::current().user(), 1);
}

TEST_F(Shell, LoginRefusesAWrongPasswordThenLogsInAndStoresTheHash)
{
    exec(QStringLiteral("update usuario set SENUSU = 'QAXO' where CODUSU = 1"));
    ScriptedDialogs dialogs;
    // The name typed in small letters shows in capitals after the attempt.
    TFrmLogin* form = login(QStringLiteral("qaxo"), QStringLiteral("errada"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("QAXO"));
    EXPECT_EQ(form->pnl4->text(), QStringLiteral("Usuário e/ou Senha Incorreta."));
    EXPECT_FALSE(principal->isEnabled());

    // A name typed with quotes is a value, not SQL.
    form->Edit1->setText(QStringLiteral("X\" OR \"1\"=\"1"));
    QTest::mouseClick(form->cxButton2, Qt::LeftButton);
    EXPECT_EQ(form->pnl4->text(), QStringLiteral("Usuário e/ou Senha Incorreta."));

    // The first login with the published password chooses a new one (typed in small letters,
    // kept as the login types it).
    form->Edit1->setText(QStringLiteral("QAXO"));
    form->Password->setText(QStringLiteral("QAXO"));
    dialogs.type(QStringLiteral("segura1")).type(QStringLiteral("segura1"));
    QTest::mouseClick(form->cxButton2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TForm::exists(form));
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_EQ(principal->StatusPanel(3), QStringLiteral("  Usuário: ADMINISTRADOR  |  Empresa: ( 1 )"));
    EXPECT_EQ(Session::current().user(), 1);
    EXPECT_EQ(Session::current().mode(), QStringLiteral("T"));
    EXPECT_TRUE(principal->Timer1->isActive());
    // The login's maintenance made the folders the program writes to.
    EXPECT_TRUE(QDir(home + QStringLiteral("/PIX/Cobrancas")).exists());
    EXPECT_TRUE(QDir(home + QStringLiteral("/Exportado")).exists());
    // Fractional quantities (the seed's CONFIGQTD "S") keep their decimals; whole units
    // show none from the next login on.
    ASSERT_NE(dm->FindField(QStringLiteral("QuProdutoqtdpro")), nullptr);
    EXPECT_EQ(dm->FindField(QStringLiteral("QuProdutoqtdpro"))->DisplayFormat(), QStringLiteral("#0.000"));
    const QString stored = scalar(QStringLiteral("select SENUSU from usuario where CODUSU = 1"));
    EXPECT_TRUE(PasswordHash::isHash(stored)) << stored.toStdString();
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("SEGURA1"), stored));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("QAXO"), stored));

    // The converted hash lets the same password in again; a stored lower-case name never matches.
    EXPECT_FALSE(principal->TimerMobileMSG->isActive());
    EXPECT_TRUE(principal->findChildren<QMdiSubWindow*>().isEmpty());
    // For the next login: whole units drop decimals, the reminder is turned on and the mobile
    // settings are filled, which starts the mobile messages timer.
    exec(QStringLiteral("update config set CONFIGQTD = 'N', LEMBRETE = 'S', MOBILEDOMINIO = 'app.local',"
                        " MOBILEUSUARIO = 'loja', MOBILESENHA = 'x', MOBILEPORTA = 8080"));
    TFrmLogin* again = login(QStringLiteral("QAXO"), QStringLiteral("SEGURA1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TForm::exists(again));
    EXPECT_EQ(dm->FindField(QStringLiteral("QuProdutoqtdpro"))->DisplayFormat(), QStringLiteral("#0"));
    EXPECT_TRUE(principal->TimerMobileMSG->isActive());
    // The reminder's item was clicked: its window (here the not-yet-available one) is open.
    EXPECT_EQ(principal->findChildren<QMdiSubWindow*>().size(), 1);
    // The timer is stopped and every setting is put back, so the next test finds the seed's
    // values.
    principal->TimerMobileMSG->stop();
    exec(QStringLiteral("update config set CONFIGQTD = 'S', LEMBRETE = 'N', MOBILEDOMINIO = null, MOBILEUSUARIO = null,"
                        " MOBILESENHA = null, MOBILEPORTA = null"));
    // The display format lives in the shared data module, so it is set back here as well as in the
    // table.
    dm->SetWholeUnitQuantities(false);
    // Names are matched as the login types them, in capitals, so a stored "joao" can never match.
    exec(QStringLiteral("update usuario set LOGUSU = 'joao' where CODUSU = 2"));
    TFrmLogin* lower = login(QStringLiteral("joao"), QStringLiteral("123"));
    EXPECT_EQ(lower->pnl4->text(), QStringLiteral("Usuário e/ou Senha Incorreta."));
    exec(QStringLiteral("update usuario set LOGUSU = 'JOAO' where CODUSU = 2"));

    // A password an older installation stored in clear is accepted once and hashed.
    exec(QStringLiteral("update usuario set SENUSU = 'ABC123' where CODUSU = 2"));
    // A password stored in clear matches once and is replaced by its hash, which then verifies
    // "ABC123".
    login(QStringLiteral("joao"), QStringLiteral("abc123"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("ABC123"), scalar(QStringLiteral("select SENUSU from usuario where CODUSU = 2"))));
    exec(QStringLiteral("update usuario set SENUSU = '123' where CODUSU = 2"));
    // Both users get back the passwords the fixture and the other tests expect.
    exec(QStringLiteral("update usuario set SENUSU = '%1' where CODUSU = 1").arg(PasswordHash::make(QStringLiteral("QAXO"))));
}

TEST_F(Shell, EmptyFieldsAreAskedFor)
{
    // Both fields empty get their own message before any check of the user.
    TFrmLogin* form = login(QString(), QString());
    EXPECT_EQ(form->pnl4->text(), QStringLiteral("Necessário informar Usuário/Senha"));
}

TEST_F(Shell, RefusedFlagsHideTheirItemsAndARefusedClickStopsTheCaller)
{
    exec(QStringLiteral("update usuario set SENUSU = '123' where CODUSU = 2"));
    // User 2 has the rights the fixture removed from it: the customer, quick-sale and purchase
    // items are hidden, and the other items stay visible.
    login(QStringLiteral("JOAO"), QStringLiteral("123"));
    ASSERT_TRUE(principal->isEnabled());
    EXPECT_EQ(principal->StatusPanel(3), QStringLiteral("  Usuário: JOAO  |  Empresa: ( 1 )"));
    for (const char* hidden : {"Clientes1", "cxclientes", "VendaRpida1", "cxVenda", "Compras1"})
        EXPECT_FALSE(principal->isComponentVisible(QLatin1String(hidden))) << hidden;
    for (const char* shown : {"Produtos1", "cxProdutos", "Vendas1", "PedidosdeVenda1"})
        EXPECT_TRUE(principal->isComponentVisible(QLatin1String(shown))) << shown;

    // A document form's handler that clicks the hidden customer item stops with it.
    ScriptedDialogs dialogs;
    bool continued = false;
    // guarded runs the handler and reports Aborted when the refused click aborts it; `continued`
    // staying false shows the rest of the handler never ran.
    const HandlerOutcome outcome = guarded([&] {
        principal->MenuItem(QStringLiteral("Clientes1"))->Click();
        continued = true;
    });
    EXPECT_EQ(outcome, HandlerOutcome::Aborted);
    EXPECT_FALSE(continued);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão!")});

    // Empty and null flags pass; only "N" refuses.
    for (const char* value : {"''", "null", "'S'"}) {
        exec(QStringLiteral("update usuario set CLIENTE = %1 where CODUSU = 2").arg(QLatin1String(value)));
        dm->QuUsuario->Close();
        dm->QuUsuario->Open();
        EXPECT_EQ(guarded([&] { principal->ChecaPermissao(QStringLiteral("cliente")); }), HandlerOutcome::Completed) << value;
    }
    // The fixture's "N" comes back for the tests that expect the customer right refused.
    exec(QStringLiteral("update usuario set CLIENTE = 'N' where CODUSU = 2"));
}

TEST_F(Shell, ASecondRequestBringsTheOpenFormToTheFrontAndAnUnbuiltFeatureSaysSo)
{
    login(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    int created = 0;
    // The factory counts each form it builds, so a second click that only brings the form forward
    // leaves the count at 1.
    FormCatalog::instance().add(QStringLiteral("Clientes1"), QStringLiteral("TFrmCliente"), [&](QWidget* owner) {
        ++created;
        return new test::MdiChildForm(owner, QStringLiteral("FrmClienteTeste"));
    });
    principal->MenuItem(QStringLiteral("Clientes1"))->Click();
    TForm* first = FormCatalog::instance().openForm(QStringLiteral("TFrmCliente"));
    ASSERT_NE(first, nullptr);
    // Another window comes in front and the first is minimized, so the second click has to restore
    // it and make it the active child.
    principal->MenuItem(QStringLiteral("Bancos1"))->trigger();
    first->setWindowState(wsMinimized);
    principal->MenuItem(QStringLiteral("Clientes1"))->Click();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first->WindowState(), wsNormal);
    EXPECT_EQ(TForm::activeMdiChild(), first);

    auto* bancos = principal->Area->findChild<QLabel*>(QStringLiteral("LblNaoDisponivel"));
    ASSERT_NE(bancos, nullptr);
    EXPECT_EQ(bancos->text(), QStringLiteral("Recurso não disponível nesta versão."));
    // A second request for a feature not yet built adds no second notice.
    principal->MenuItem(QStringLiteral("Bancos1"))->Click();
    EXPECT_EQ(principal->Area->findChildren<QLabel*>(QStringLiteral("LblNaoDisponivel")).size(), 1);

    principal->grab().save(test::workDir() + QStringLiteral("/principal.png"));
}

TEST_F(Shell, ToolbarButtonsShowTheIconThemesPicturesUnderTheirNamesAndHints)
{
    struct Case {
        const char* name;
        const char* hint;
        const char* icon;
    };
    // Each button's name, hint and the icon theme name its icon must carry.
    const Case cases[] = {
        {"cxclientes", "Clientes", "system-users"},
        {"cxProdutos", "Produtos", "package-x-generic"},
        {"cxCalculadora", "Calculadora", "accessories-calculator"},
        {"cxSair", "Sair do Sistema", "application-exit"},
        // A name the installed theme has only in its monochrome form.
        {"cxLogoff", "Trocar Usuário", "system-switch-user-symbolic"},
    };
    for (const Case& c : cases) {
        auto* button = principal->ToolBarprincipal->findChild<QToolButton*>(QLatin1String(c.name));
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint)) << c.name;
        EXPECT_EQ(button->icon().name(), QLatin1String(c.icon)) << c.name;
    }
    // Every button has a picture of the theme, none the drawn stand-in.
    for (auto* button : principal->ToolBarprincipal->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        // Unnamed buttons and Qt's own internal ones, whose names start with "qt_", are skipped.
        if (!button->objectName().isEmpty() && !button->objectName().startsWith(QLatin1String("qt_"))) {
            EXPECT_FALSE(button->icon().name().isEmpty()) << button->objectName().toStdString();
        }
    }
    // The whole bar on a 1366×768 screen, for a look by eye.
    login(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    principal->showNormal();
    principal->resize(1366, 768);
    QCoreApplication::processEvents();
    principal->grab().save(test::workDir() + QStringLiteral("/principal-1366.png"));
}

TEST_F(Shell, TheKeepAliveRunsOnceInItsMinute)
{
    // The window's own timer may tick during the login: on a fixed clock away from the minutes
    // of the keep-alive, so a run of the suite at 09:00 does not take that minute first.
    Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(8, 30)));
    login(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    exec(QStringLiteral("update config set INVENTANOPERIODO = '2024-01-01'"));
    // An empty file is made where the inventory program is looked for; with the inventory date
    // set, the run at 09:00 records a start.
    QFile program(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\ZDMRInventario.exe")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // Starts during the login are dropped, so only the timer's own count.
    services->started.clear();
    struct Tick {
        const char* time;
        int started;
    };
    // Nothing before 09:00, one start at 09:00:00, and no more during the rest of that minute or
    // at 09:01.
    for (const Tick& t : {Tick{"08:59:59", 0}, Tick{"09:00:00", 1}, Tick{"09:00:30", 1}, Tick{"09:00:59", 1}, Tick{"09:01:00", 1}}) {
        Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime::fromString(QLatin1String(t.time), QStringLiteral("HH:mm:ss"))));
        principal->Timer1Timer();
        EXPECT_EQ(services->started.size(), t.started) << t.time;
    }
    // The last keep-alive minute is remembered as "09:00", which is why the later ticks start
    // nothing.
    EXPECT_EQ(principal->UltimaManutencaoConexao(), QStringLiteral("09:00"));
    EXPECT_EQ(principal->StatusPanel(1), QStringLiteral("Terça-Feira,4 de Março de 2025"));
    EXPECT_EQ(principal->StatusPanel(0), QStringLiteral("Bom-dia!"));
    EXPECT_EQ(principal->StatusPanel(2), QStringLiteral("04/03/2025"));
}

TEST_F(Shell, TheDashboardNoticeStartsOnceADayFromFivePmOnFifteenDaysAtMost)
{
    login(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    // The count and last date are cleared and both queries reopened, so the timer reads a
    // dashboard never shown and a user allowed to see it.
    exec(QStringLiteral("update config set CENTRODADOSDATA = null, CENTRODADOSCONTA = 0"));
    exec(QStringLiteral("update usuario set RESUMOVENDA = 'S' where CODUSU = 1"));
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    dm->QuUsuario->Close();
    dm->QuUsuario->Open();
    struct Tick {
        int day;
        const char* time;
        const char* count;
    };
    // On the 4th nothing at 16:59:59, the first at 17:05, none again at 18:00 the same day, and
    // the second at 17:00 on the 5th.
    for (const Tick& t : {Tick{4, "16:59:59", "0"}, Tick{4, "17:05:00", "1"}, Tick{4, "18:00:00", "1"}, Tick{5, "17:00:00", "2"}}) {
        Clock::setFixed(QDateTime(QDate(2025, 3, t.day), QTime::fromString(QLatin1String(t.time), QStringLiteral("HH:mm:ss"))));
        principal->Timer1Timer();
        EXPECT_EQ(scalar(QStringLiteral("select CENTRODADOSCONTA from config")), QLatin1String(t.count)) << t.day << t.time;
    }
    EXPECT_TRUE(principal->TimerCentroDeDados->isActive());
    // At 15 the count stops: a tick past 17:00 on a new day leaves it at 15.
    exec(QStringLiteral("update config set CENTRODADOSCONTA = 15"));
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    Clock::setFixed(QDateTime(QDate(2025, 3, 6), QTime(17, 30)));
    principal->Timer1Timer();
    EXPECT_EQ(scalar(QStringLiteral("select CENTRODADOSCONTA from config")), QStringLiteral("15"));
}

TEST_F(Shell, GreetingAndDateTexts)
{
    struct Case {
        const char* time;
        const char* greeting;
    };
    // The edges: night until 05:59:59, morning from 06:00 to 11:59:59, afternoon from 12:00 to
    // 19:11:59, night again from 19:12:00.
    for (const Case& c : {Case{"05:59:59", "Boa-noite!"}, Case{"06:00:00", "Bom-dia!"}, Case{"11:59:59", "Bom-dia!"},
                          Case{"12:00:00", "Boa-tarde!"}, Case{"19:11:59", "Boa-tarde!"}, Case{"19:12:00", "Boa-noite!"}})
        EXPECT_EQ(TFrmPrincipal::Saudacao(QTime::fromString(QLatin1String(c.time), QStringLiteral("HH:mm:ss"))),
                  QLatin1String(c.greeting))
            << c.time;
    // The login's greeting is the same text in capitals.
    EXPECT_EQ(TFrmLogin::SaudacaoLogin(QTime(13, 0)), QStringLiteral("BOA-TARDE!"));
    EXPECT_EQ(TFrmPrincipal::DataPorExtenso(QDate(2024, 3, 5)), QStringLiteral("Terça-Feira,5 de Março de 2024"));
}

TEST_F(Shell, SwitchingUserDisablesTheWindowAndShowsANewLogin)
{
    login(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_TRUE(principal->isEnabled());
    ScriptedDialogs dialogs;
    // "No" to the switch question keeps the window enabled; only "Yes" disables it and opens a new
    // login.
    dialogs.answer(MsgResult::No);
    principal->MenuItem(QStringLiteral("Lo1"))->Click();
    EXPECT_TRUE(principal->isEnabled());
    dialogs.answer(MsgResult::Yes);
    principal->MenuItem(QStringLiteral("Lo1"))->Click();
    EXPECT_FALSE(principal->isEnabled());
    EXPECT_FALSE(principal->sbDataHora->isVisible());
    TFrmLogin* second = nullptr;
    for (TForm* form : TForm::forms())
        if (auto* l = qobject_cast<TFrmLogin*>(form))
            second = l;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // The new login starts with both fields empty.
    EXPECT_TRUE(second->Edit1->text().isEmpty());
    EXPECT_TRUE(second->Password->text().isEmpty());
}

TEST_F(Shell, ExitAfterAQuarterToSixWithAnOpenRegisterAsksToCloseIt)
{
    login(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    exec(QStringLiteral("update config set CAIXA = 'S'"));
    exec(QStringLiteral("update usuario set CAIXA = 'S' where CODUSU = 1"));
    // Only bank 7 and one open register remain, and the queries are reopened, so the exit finds
    // exactly that register open.
    exec(QStringLiteral("delete from caixa"));
    exec(QStringLiteral("delete from banco"));
    exec(QStringLiteral("insert into banco (CODBAN, NOMBAN) values (7, 'CAIXA LOJA')"));
    exec(QStringLiteral("insert into caixa (CODBAN, CONFIRMACAI) values (7, 'A')"));
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    dm->QuUsuario->Close();
    dm->QuUsuario->Open();
    struct Case {
        const char* time;
        bool asks;
    };
    // 17:45:00 does not ask about the register, one second later does; either way "Yes" to leaving
    // and "No" to the register end the program once.
    for (const Case& c : {Case{"17:45:00", false}, Case{"17:45:01", true}}) {
        Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime::fromString(QLatin1String(c.time), QStringLiteral("HH:mm:ss"))));
        ScriptedDialogs dialogs;
        dialogs.answer(MsgResult::Yes).answer(MsgResult::No);
        terminations = 0;
        principal->close();
        QStringList expected{QStringLiteral(" Sair do Sistema?")};
        if (c.asks)
            expected << QStringLiteral("Deseja fechar o Caixa ?");
        EXPECT_EQ(dialogs.messages(), expected) << c.time;
        EXPECT_EQ(terminations, 1) << c.time;
        // The window stays visible because the fixture's terminate hook only counts.
        EXPECT_TRUE(principal->isVisible());
    }

    // Yes to the cash question keeps the program with the closing form.
    Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(18, 0)));
    ScriptedDialogs dialogs;
    // "Yes" twice: the program stays and the register-closing feature opens, here as the
    // not-yet-available notice.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes);
    terminations = 0;
    principal->close();
    EXPECT_EQ(terminations, 0);
    EXPECT_NE(principal->Area->findChild<QLabel*>(QStringLiteral("LblNaoDisponivel")), nullptr);
}

TEST_F(Shell, ContactNumbersBecomeWhatsAppNumbersOnce)
{
    exec(QStringLiteral("update config set WHATSCONF = 'N'"));
    exec(QStringLiteral("delete from cliente where CODCLI between 9001 and 9004"));
    // Four customers: no fax, a short fax, a fax with a country already set, and an empty fax with
    // a short mobile number.
    exec(QStringLiteral("insert into cliente (CODCLI, FAXCLI, CELCLI, CODPAIS) values"
                        " (9001, null, '11987654321', null), (9002, '12345', '11912345678', null),"
                        " (9003, '119999', '11911112222', 1), (9004, '', '1234567', null)"));
    EXPECT_TRUE(TarefasLogin::AtualizaContatos(dm->Connect));
    struct Case {
        int code;
        const char* fax;
        const char* country;
    };
    // The first two get the mobile number and country "55"; the one with country 1 and the last
    // keep what they had.
    for (const Case& c : {Case{9001, "11987654321", "55"}, Case{9002, "11912345678", "55"},
                          Case{9003, "119999", "1"}, Case{9004, "", ""}}) {
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(FAXCLI, '') from cliente where CODCLI = %1").arg(c.code)),
                  QString::fromLatin1(c.fax))
            << c.code;
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(CODPAIS, '') from cliente where CODCLI = %1").arg(c.code)),
                  QString::fromLatin1(c.country))
            << c.code;
    }
    // The task marks itself done in config, so the next run returns false and does not fill the
    // cleared fax again.
    EXPECT_EQ(scalar(QStringLiteral("select WHATSCONF from config")), QStringLiteral("S"));
    exec(QStringLiteral("update cliente set FAXCLI = null where CODCLI = 9001"));
    EXPECT_FALSE(TarefasLogin::AtualizaContatos(dm->Connect));
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(FAXCLI, '') from cliente where CODCLI = 9001")), QString());
    exec(QStringLiteral("delete from cliente where CODCLI between 9001 and 9004"));
}

TEST_F(Shell, TheCalculatorIsTheDesktopsOrTheProgramsOwn)
{
    principal->setEnabled(true);
    // Begins user 1's session without the login form, in the last login's mode.
    usuario(1);
    // A desktop with a calculator: the first that starts is used, with no window of ours.
    principal->MenuItem(QStringLiteral("Calculadora1"))->Click();
    ASSERT_EQ(services->started.size(), 1);
    // Only the first desktop calculator is started, with no arguments, and no calculator form of
    // the program is made.
    EXPECT_EQ(services->started.first().program, TFrmPrincipal::Calculadoras().first());
    EXPECT_TRUE(services->started.first().arguments.isEmpty());
    EXPECT_EQ(principal->findChildren<TFrmCalculadora*>().size(), 0);

    // None starts: every one was tried, then the program's own calculator opens.
    services->started.clear();
    // With every start failing, each listed calculator is tried once before the program's own form
    // opens.
    services->startResult = false;
    principal->MenuItem(QStringLiteral("Calculadora1"))->Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(services->started.size(), TFrmPrincipal::Calculadoras().size());
    const auto abertas = principal->findChildren<TFrmCalculadora*>();
    ASSERT_EQ(abertas.size(), 1);
    TFrmCalculadora* calc = abertas.first();
    calc->grab().save(test::workDir() + QStringLiteral("/calculadora.png"));

    // Typed on the keyboard as on a desk calculator, decimal comma included.
    struct Conta {
        const char* teclas;
        const char* visor;
    };
    // Escape clears before each case; a comma is the decimal mark, division by zero shows "Erro",
    // an operator alone shows the first operand and "c" clears.
    for (const Conta& c : {Conta{"12+30=", "42"}, Conta{"0,1+0,2=", "0,3"}, Conta{"7*6-2=", "40"}, Conta{"1/4=", "0,25"},
                           Conta{"7/0=", "Erro"}, Conta{"5+", "5"}, Conta{"9c", "0"}}) {
        SCOPED_TRACE(c.teclas);
        QTest::keyClick(calc, Qt::Key_Escape);
        QTest::keyClicks(calc, QString::fromLatin1(c.teclas));
        EXPECT_EQ(calc->Visor(), QString::fromLatin1(c.visor));
    }
    QTest::keyClicks(calc, QStringLiteral("123"));
    QTest::keyClick(calc, Qt::Key_Backspace);
    EXPECT_EQ(calc->Visor(), QStringLiteral("12"));
    // A click on the "+" button mixes with typed keys: 12, "+", 8 and Return give 20.
    calc->findChild<QPushButton*>(QStringLiteral("Botao43"))->click(); // "+"
    QTest::keyClicks(calc, QStringLiteral("8"));
    QTest::keyClick(calc, Qt::Key_Return);
    EXPECT_EQ(calc->Visor(), QStringLiteral("20"));

    // Asked for again, the open one comes to the front; Alt+F4 closes it.
    principal->MenuItem(QStringLiteral("Calculadora1"))->Click();
    EXPECT_EQ(principal->findChildren<TFrmCalculadora*>().size(), 1);
    QTest::keyClick(calc, Qt::Key_F4, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(TForm::exists(calc));
}

TEST(Startup, ARestartGoesOnInTheSameProcessWithOnlyTheStandardStreams)
{
    // The restart replaces the running copy in place: whatever waits for the program (a
    // terminal, xvfb-run's display) waits for the new copy. A stand-in program reports its
    // process id and whether a file this copy had open reached it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The shell exits 7 only when it runs with the same process id as the copy that called
    // execInPlace and the descriptor opened without close-on-exec is not open in it; std::_Exit(1)
    // is reached only if the exec returns.
    EXPECT_EXIT(
        {
            const int fd = ::open("/dev/null", O_RDONLY); // without close-on-exec
            zedmar::execInPlace(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("[ $$ -eq %1 ] && [ ! -e /proc/$$/fd/%2 ] && exit 7; exit 3")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(fd)});
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(7), "");
    // A program that cannot be run leaves this copy to end by itself.
    zedmar::execInPlace(QStringLiteral("/nao/existe/zedmar"), {});
    SUCCEED();
}
