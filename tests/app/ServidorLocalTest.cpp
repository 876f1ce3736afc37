// The server workstation ("localhost") starts its own database instance when it is not
// running, gives a server of an older version its own accounts, and the first login of that
// new installation chooses the administrator's password and runs the login's maintenance in
// its three groups. The instance lives in a scratch program folder on a free loopback port.

#include "app/FrmIP.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/Clock.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/DB.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TForm.h"
#include "platform/server/EmbeddedServer.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "platform/services/Session.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

struct LocalServer : test::ShellFixture {
    LocalServer() : ShellFixture(QStringLiteral("local-server-home")) {}

    void SetUp() override
    {
        settings = test::scratchLocalServer(homeName());
        ShellFixture::SetUp();
        const ServerSettings chosen = settings;
        TFrmLogin::ServidorLocal = [chosen] { return chosen; };
    }
    void TearDown() override
    {
        TFrmIP::IPLocal = savedIp;
        ShellFixture::TearDown();
        TFrmLogin::ServidorLocal = [] { return ServerSettings::forProgramHome(); };
        EmbeddedServer server(settings);
        if (server.status() == EmbeddedServer::Status::Running)
            server.stop();
        // The instance's files are large; the next run creates them again. Its root password
        // goes with the home.
        QDir(home).removeRecursively();
        // The data module goes back to the test database from the instance the login chose.
        dm->Connect->setConnectionString(test::TestDatabase::instance().connectionString());
    }

    ServerSettings settings;
    std::function<QString()> savedIp = TFrmIP::IPLocal;
};

} // namespace

TEST_F(LocalServer, TheServerWorkstationStartsItsOwnDatabaseWhenItIsNotRunning)
{
    // The program's instance exists with a new installation's database, and is stopped.
    {
        EmbeddedServer server(settings);
        server.start();
        TADOConnection setup;
        setup.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost"), settings.port, QString()));
        setup.Open();
        setup.Execute(QStringLiteral("create database Zedmar character set utf8mb4"));
        setup.Close();
        setup.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost"), settings.port));
        setup.Open();
        SchemaUpdater(setup).update();
        // Work for the reminders of the second group: last month's invoices not exported and
        // yesterday's register still open.
        setup.Execute(QStringLiteral("update config set EXPXMLAVISO = 'S', CAIXA = 'S'"));
        setup.Execute(QStringLiteral("insert into nfsaida (EMISNFS, CHAVENFS) values ('2025-02-10', 'K')"));
        setup.Execute(QStringLiteral("insert into caixa (CODBAN, DABRECAI, CONFIRMACAI) values (1, '2025-02-28', 'A')"));
        setup.Close();
        server.stop();
        ASSERT_EQ(server.status(), EmbeddedServer::Status::Stopped);
    }
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));
    dm->SetServer(QStringLiteral("localhost"), settings.port);
    Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(10, 0)));

    ScriptedDialogs dialogs;
    // The administrator's first login chooses a new password.
    dialogs.type(QStringLiteral("Loja77")).type(QStringLiteral("Loja77"));
    dialogs.answer(MsgResult::No).answer(MsgResult::No);
    TFrmIP::IPLocal = [] { return QStringLiteral("192.168.0.5"); };
    auto* login = new TFrmLogin(principal);
    login->Show();
    login->Edit1->setText(QStringLiteral("QAXO"));
    login->Password->setText(QStringLiteral("QAXO"));
    QTest::mouseClick(login->cxButton2, Qt::LeftButton);

    EXPECT_EQ(EmbeddedServer(settings).status(), EmbeddedServer::Status::Running);
    EXPECT_EQ(Session::current().mode(), QStringLiteral("L"));
    ASSERT_TRUE(principal->isEnabled());
    EXPECT_EQ(principal->StatusPanel(3), QStringLiteral("  Usuário: ADMINISTRADOR  |  Empresa: ( 1 )"));
    // The server made by an older version still had the password every installation shared:
    // it got its own accounts, told on the set-up's last screen; then the first group's
    // one-time conversion and the second group's reminders, in order.
    ASSERT_EQ(dialogs.messages().size(), 4);
    const QString contas = dialogs.messages().first();
    EXPECT_TRUE(contas.startsWith(QStringLiteral("Este computador agora é o servidor do Zedmar."))) << qPrintable(contas);
    EXPECT_TRUE(contas.contains(QStringLiteral("Usuário do banco de dados: terminal"))) << qPrintable(contas);
    EXPECT_TRUE(contas.contains(DatabaseSettings::terminalPassword())) << qPrintable(contas);
    EXPECT_EQ(dialogs.messages().mid(1),
              (QStringList{QStringLiteral("Este processo pode levar alguns minutos."),
                           QStringLiteral("O XML das Notas(NF-e/NFC-e) do mês passado ainda não foram enviados a contabilidade.\r\n\r\n"
                                          "Gostaria de envia-los agora ?"),
                           QStringLiteral("Seu caixa não foi fechado ontem, gostaria de fecha-lo agora ?")}));
    // Root has a password of its own now and the shared one opens nothing.
    EXPECT_TRUE(DatabaseSettings::hasStoredRootPassword());
    EXPECT_NE(DatabaseSettings::rootPassword(), DatabaseSettings::defaultRootPassword());
    EXPECT_TRUE(EmbeddedServer(settings).hasAccount(DatabaseSettings::terminalUser()));
    {
        TADOConnection shared;
        shared.setConnectionString(QStringLiteral("SERVER=127.0.0.1;UID=root;PASSWORD=%1;PORT=%2")
                                       .arg(DatabaseSettings::defaultRootPassword())
                                       .arg(settings.port));
        EXPECT_THROW(shared.Open(), EADOError);
    }
    EXPECT_EQ(services->opened.size(), 1); // the welcome video
    // The third group: a new installation opens the company register ready for its data.
    EXPECT_EQ(principal->Area->findChildren<QLabel*>(QStringLiteral("LblNaoDisponivel")).size(), 1);
    EXPECT_EQ(dm->QuEmpresa->State(), dsEdit);
    dm->QuEmpresa->Cancel();

    // The next login of the same installation is no first run.
    auto* again = new TFrmLogin(principal);
    again->Show();
    again->Edit1->setText(QStringLiteral("QAXO"));
    again->Password->setText(QStringLiteral("LOJA77"));
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    QTest::mouseClick(again->cxButton2, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Seu caixa não foi fechado ontem, gostaria de fecha-lo agora ?")});
    EXPECT_EQ(principal->Area->findChildren<QLabel*>(QStringLiteral("LblNaoDisponivel")).size(), 1);
    EXPECT_EQ(dm->QuEmpresa->State(), dsBrowse);
}

TEST_F(LocalServer, SetUpAsServerOnANewComputerMakesItsOwnAccounts)
{
    ASSERT_EQ(EmbeddedServer(settings).status(), EmbeddedServer::Status::NotCreated);
    const TFrmIP::ServidorPreparado feito = TFrmIP::PreparaServidor(settings);
    EXPECT_TRUE(feito.baseNova);
    EXPECT_EQ(feito.usuarioTerminais, QStringLiteral("terminal"));
    EXPECT_EQ(feito.senhaTerminais.size(), 20);
    EXPECT_TRUE(DatabaseSettings::hasStoredRootPassword());
    EXPECT_NE(DatabaseSettings::rootPassword(), DatabaseSettings::defaultRootPassword());

    auto abre = [&](const QString& user, const QString& password) {
        TADOConnection c;
        c.setConnectionString(QStringLiteral("SERVER=127.0.0.1;DATABASE=Zedmar;UID=%1;PASSWORD=%2;PORT=%3")
                                  .arg(user, password)
                                  .arg(settings.port));
        c.Open();
        return test::scalar(c, QStringLiteral("select count(*) from cidade"));
    };
    // The database is there with its reference tables; the terminals' account reaches it, the
    // shared built-in password reaches nothing.
    EXPECT_EQ(abre(feito.usuarioTerminais, feito.senhaTerminais), QStringLiteral("5571"));
    EXPECT_EQ(abre(QStringLiteral("root"), DatabaseSettings::rootPassword()), QStringLiteral("5571"));
    EXPECT_THROW(abre(QStringLiteral("root"), DatabaseSettings::defaultRootPassword()), EADOError);
    EXPECT_THROW(abre(QStringLiteral("terminal"), DatabaseSettings::defaultRootPassword()), EADOError);

    // Set up again, the server keeps its database and the terminals keep their password.
    const TFrmIP::ServidorPreparado denovo = TFrmIP::PreparaServidor(settings);
    EXPECT_FALSE(denovo.baseNova);
    EXPECT_EQ(denovo.senhaTerminais, feito.senhaTerminais);
    EXPECT_EQ(abre(denovo.usuarioTerminais, denovo.senhaTerminais), QStringLiteral("5571"));
}
