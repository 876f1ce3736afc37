// The safety copy and the restore on the server workstation's own instance, in a scratch
// program folder on a free loopback port: each step checked, a failed step reported and the
// data in use kept, config.DATABACKUP written only after a good copy.

#include "app/CopiaSeguranca.h"
#include "platform/forms/FormCatalog.h"
#include "app/FrmAlteraBD.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/Manutencao.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TMenuItem.h"
#include "platform/server/EmbeddedServer.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// Runs the program's own embedded server in a scratch folder. TFrmLogin::ServidorLocal is
// redirected to those settings, and the registry's EndereçoIP is set to localhost, so the data
// module connects to this instance.
struct ServidorProprio : test::ShellFixture {
    ServidorProprio() : ShellFixture(QStringLiteral("copia-seguranca")) {}

    void SetUp() override
    {
        settings = test::scratchLocalServer(homeName());
        ShellFixture::SetUp();
        const ServerSettings chosen = settings;
        TFrmLogin::ServidorLocal = [chosen] { return chosen; };
        principal->setEnabled(true);
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));

        // The database is created on a connection string given an empty database name, then the
        // connection is reopened on the default string so that the schema update runs inside it.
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
        setup.Close();
        dm->SetServer(QStringLiteral("localhost"), settings.port);
        dm->Connect->Open();
        // User 1 with kind L; the first test switches to T for the terminal case.
        usuario(1, QStringLiteral("L"));
        registerManutencaoForms();
        // The fixed clock gives the copy folder Data5_10032025-09-15 and the DATABACKUP value
        // 2025-03-10 checked below.
        Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 15)));
    }
    // The shell is torn down first, and the server is stopped before its folder is removed. Last,
    // the data module is pointed back at the shared test database for the other tests.
    void TearDown() override
    {
        ShellFixture::TearDown();
        TFrmLogin::ServidorLocal = [] { return ServerSettings::forProgramHome(); };
        EmbeddedServer server(settings);
        if (server.status() == EmbeddedServer::Status::Running)
            server.stop();
        QDir(home).removeRecursively();
        dm->Connect->setConnectionString(test::TestDatabase::instance().connectionString());
    }
    // "-" stands for a null DATABACKUP.
    QString dataBackup() { return scalar(QStringLiteral("select coalesce(DATABACKUP, '-') from config")); }

    ServerSettings settings;
};

TEST_F(ServidorProprio, TheSafetyCopyChecksEachStepAndWritesTheDateOnlyAfterAGoodCopy)
{
    ScriptedDialogs dialogs;
    exec(QStringLiteral("update config set DATABACKUP = '2025-03-09'"));
    exec(QStringLiteral("insert into cidade (CODCID, NOMCID) values (9977, 'ANTES')"));

    // The copy's folder cannot be made (a file holds its name): the copy fails and says so.
    const QString copia = PastaCopiaDados(Clock::now());
    EXPECT_TRUE(copia.endsWith(QStringLiteral("Data5_10032025-09-15"))) << copia.toStdString();
    {
        // A file at the copy's path keeps the folder from being made. After the failure there is
        // no restart, the server still runs, the date stays 2025-03-09 and the row is unchanged.
        QFile bloqueio(copia);
        ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    }
    dialogs.answer(MsgResult::Yes);
    CopiaSegurancaDados(principal);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Não foi possível fazer o backup dos dados."))) << dialogs.last().text.toStdString();
    EXPECT_TRUE(services->restarts.isEmpty());
    EXPECT_EQ(EmbeddedServer(settings).status(), EmbeddedServer::Status::Running);
    EXPECT_EQ(dataBackup(), QStringLiteral("2025-03-09"));
    EXPECT_EQ(scalar(QStringLiteral("select NOMCID from cidade where CODCID = 9977")), QStringLiteral("ANTES"));
    QFile::remove(copia);

    // A good copy: every file of the data folder, the date, and the program restarts.
    dialogs.answer(MsgResult::Yes);
    CopiaSegurancaDados(principal);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso.\r\nO Zdmr será reiniciado."));
    // One restart is requested, with 2000 as its argument. The copy holds the zedmar and mysql
    // folders.
    EXPECT_EQ(services->restarts, QList<int>({2000}));
    EXPECT_EQ(dataBackup(), QStringLiteral("2025-03-10"));
    EXPECT_TRUE(QFileInfo(copia + QStringLiteral("/zedmar")).isDir());
    EXPECT_TRUE(QFileInfo(copia + QStringLiteral("/mysql")).isDir());

    // Today's copy is made: no question.
    dialogs.clear();
    // DATABACKUP now equals today, so nothing is asked.
    CopiaSegurancaDados(principal);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // A terminal only gets the notice.
    usuario(1, QStringLiteral("T"));
    // With an older date, a terminal gets exactly one message: the notice to copy on the server.
    exec(QStringLiteral("update config set DATABACKUP = '2025-03-01'"));
    CopiaSegurancaDados(principal);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Por precaução faça o backup dos dados no SERVIDOR")));
}

TEST_F(ServidorProprio, TheRestoreRefusesTheLiveFolderAndPutsItBackWhenACopyFails)
{
    ScriptedDialogs dialogs;
    exec(QStringLiteral("insert into cidade (CODCID, NOMCID) values (9978, 'ANTIGA')"));
    // A copy made while the server is stopped, then a row that the copy does not have.
    QString erro;
    // The reference copy is taken with the server stopped. The connection is reopened after the
    // restart, then row 9979 is added, which exists only in the live data.
    ASSERT_TRUE(ParaServidorLocal(erro)) << erro.toStdString();
    const QString boa = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Data5_01032025-08-00\\x"));
    ASSERT_TRUE(CopiaPastaConferida(PastaDadosAtiva(), QFileInfo(boa).path(), erro)) << erro.toStdString();
    ASSERT_TRUE(IniciaServidorLocal(erro)) << erro.toStdString();
    dm->Connect->Close();
    dm->Connect->Open();
    exec(QStringLiteral("insert into cidade (CODCID, NOMCID) values (9979, 'NOVA')"));

    principal->MenuItem(QStringLiteral("Backup2"))->Click();
    // The Backup2 menu item opens the data-base form, and page 1 holds the restore controls.
    auto* form = dynamic_cast<TFrmAlteraBD*>(FormCatalog::instance().openForm(QStringLiteral("TFrmAlteraBD")));
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentIndex(1);

    // The live folder itself.
    form->AbrePastaRestauracao(PastaDadosAtiva());
    dialogs.answer(MsgResult::Yes);
    form->Restaura();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Não é possível restaurar essa Base de Dados pois esta mesma é a que esta sendo usada."));

    // A folder that looks like data but holds none: the server cannot start on it, and the
    // data in use comes back with the server.
    const QString quebrada = QFileInfo(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Quebrada\\x"))).path();
    // Folders that only look like data: VerificaPastaDados accepts them and enables the button,
    // but the server cannot start on them.
    for (const char* nome : {"mysql", "zedmar", "performance_schema"})
        QDir().mkpath(quebrada + u'/' + QLatin1String(nome));
    form->AbrePastaRestauracao(quebrada);
    form->VerificaPastaDados();
    ASSERT_TRUE(form->cxButton2->isEnabled());
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->cxButton2, Qt::LeftButton);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Ocorreu um erro ao tentar restaurar este backup."))) << dialogs.last().text.toStdString();
    // After the failed restore, the live data comes back with the server: both rows are there and
    // the program does not end.
    EXPECT_EQ(EmbeddedServer(settings).status(), EmbeddedServer::Status::Running);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(NOMCID order by CODCID) from cidade where CODCID in (9978, 9979)")),
              QStringLiteral("ANTIGA,NOVA"));
    EXPECT_EQ(terminations, 0);

    // The good copy: the data as it was, the folder in use saved aside, the program ends.
    form->AbrePastaRestauracao(QFileInfo(boa).path());
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->cxButton2, Qt::LeftButton);
    // The folder in use is saved under the fixed clock's name and recorded as ULTIMOBD. The
    // restored data lacks NOVA because the copy predates it.
    const QString guardada = QStringLiteral("C:\\Zedmar\\Data5_10032025-09-15");
    EXPECT_EQ(dialogs.messages().mid(dialogs.messages().size() - 2),
              QStringList({QStringLiteral("Operação efetuada com sucesso.\r\nCaso queira restaurar ao backup anterior o mesmo encontra-se disponível na pasta << ") + ProgramHome::resolve(guardada) + QStringLiteral(" >>."),
                           QStringLiteral("O Zdmr - Controle de Estoque deverá ser reiniciado.")}));
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ULTIMOBD")), guardada);
    EXPECT_TRUE(QFileInfo(ProgramHome::resolve(guardada) + QStringLiteral("/zedmar")).isDir());
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(NOMCID order by CODCID) from cidade where CODCID in (9978, 9979)")),
              QStringLiteral("ANTIGA"));
}

} // namespace
