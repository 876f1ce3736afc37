// The network search of the set-up window, the list of computers found and the second
// company's server. Only loopback addresses are ever contacted: the search runs over an
// address range given by the test, and every connection goes to the test run's MariaDB.

#include "app/FrmIP.h"
#include "app/FrmIP2.h"
#include "app/FrmIPNomePC.h"
#include "app/ShellFixture.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "support/ScriptedDialogs.h"
#include "support/RecordingSystemServices.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace zedmar;
using zedmar::test::TestDatabase;

namespace {

const QString Falha = QStringLiteral("Não foi possível conectar-se ao Servidor.");

struct NetworkSetup : ::testing::Test {
    void SetUp() override
    {
        // Each test starts from its own program home. The registry key is created here because
        // value() later opens it without creating it.
        home = test::freshProgramHome(QStringLiteral("network-home"));
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        services = std::make_unique<RecordingSystemServices>();
        // The static hooks are saved so TearDown can restore them. The replacements capture this
        // fixture and must not outlive it.
        savedIp = TFrmIP::IPLocal;
        savedLookup = TFrmIP::NomeDoHost;
        savedText = TFrmIPNomePC::TextoConexao;
        savedText2 = TFrmIP2::TextoConexao;
        // Every server name reaches the test database unless the test refuses it; a refused
        // one is sent to a loopback port where nothing listens.
        TFrmIPNomePC::TextoConexao = [this](const QString& server) {
            tried << server;
            return reach(server);
        };
        TFrmIP2::TextoConexao = [this](const QString& server, const QString& port) {
            tried << server + u':' + port;
            return reach(server);
        };
    }
    void TearDown() override
    {
        TFrmIP::IPLocal = savedIp;
        TFrmIP::NomeDoHost = savedLookup;
        TFrmIPNomePC::TextoConexao = savedText;
        TFrmIP2::TextoConexao = savedText2;
        // The second company's connection is static, so the success case in the last test would
        // otherwise leave it open for later tests.
        TFrmIP2::ConexaoDep()->Close();
        // Every form still alive is deleted, including the list returned by FrmIPNomePC(), so each
        // test gets fresh forms.
        for (TForm* form : TForm::forms())
            delete form;
    }
    // Turns a server name into a connection string for the test database. A refused name gets
    // loopback port 1, so the connection fails. A denied name reaches the real server as root with
    // a wrong password, so the server answers but rejects the login. Refused is checked first, so
    // a name in both lists counts as refused.
    QString reach(const QString& server) const
    {
        const TestDatabase& db = TestDatabase::instance();
        if (refused.contains(server))
            return TADOConnection::StandardConnectionString(QStringLiteral("127.0.0.1"), 1, db.name());
        if (denied.contains(server))
            return QStringLiteral("SERVER=%1;PORT=%2;UID=root;PASSWORD=outra").arg(db.host()).arg(db.port());
        return TADOConnection::StandardConnectionString(db.host(), db.port(), db.name());
    }
    QString value(const QString& name) const
    {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), false);
        return reg.ValueExists(name) ? reg.ReadString(name) : QStringLiteral("<none>");
    }

    QString home;
    std::unique_ptr<RecordingSystemServices> services;
    // Every server passed to either hook, in call order. Tests clear or set tried, refused and
    // denied between steps.
    QStringList tried;
    QStringList refused;
    QStringList denied;
    std::function<QString()> savedIp;
    std::function<QString(const QString&)> savedLookup;
    std::function<QString(const QString&)> savedText;
    std::function<QString(const QString&, const QString&)> savedText2;
};

} // namespace

// Each case is a window of 16 addresses ending at the machine's own number, without that number.
// For .120 that is 105 to 120 minus 120, giving 15 addresses. When the window would fall below 2
// it starts at 2 instead, so .5 gives 2 to 17 minus 5.
TEST_F(NetworkSetup, TheSearchCoversSixteenAddressesBelowThisOne)
{
    struct Case {
        const char* ip;
        int first;
        int last;
        int own;
    };
    for (const Case& c : {Case{"192.168.0.5", 2, 17, 5}, Case{"192.168.0.120", 105, 119, 120},
                          Case{"10.0.0.16", 2, 17, 16}, Case{"172.16.1.254", 239, 253, 254}}) {
        const QString ip = QString::fromLatin1(c.ip);
        // The prefix keeps everything up to the last dot, e.g. "10.0.0.", and each number is
        // appended to it.
        const QString prefix = ip.left(ip.lastIndexOf(u'.') + 1);
        QStringList expected;
        for (int n = c.first; n <= c.last; ++n)
            if (n != c.own)
                expected << prefix + QString::number(n);
        EXPECT_EQ(TFrmIP::CandidatosDaRede(ip), expected) << c.ip;
    }
    // Text with no dot yields no candidates at all.
    EXPECT_TRUE(TFrmIP::CandidatosDaRede(QStringLiteral("sem-endereco")).isEmpty());
}

// The lookup is the real one here, because SetUp replaces only the connection hooks. A failed
// lookup returning Falha or echoing the address would fail this test.
TEST_F(NetworkSetup, TheReverseLookupNamesThisMachine)
{
    // 127.0.0.1 is named by the hosts file: no name server is asked.
    const QString name = TFrmIP::NomeDoHost(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_NE(name, Falha);
    EXPECT_NE(name, QStringLiteral("127.0.0.1"));
}

TEST_F(NetworkSetup, AServerFoundAndConnectedBecomesTheTerminalsAddressAndTheProgramRestarts)
{
    QStringList asked;
    TFrmIP::IPLocal = [] { return QStringLiteral("127.0.0.5"); };
    TFrmIP::NomeDoHost = [&](const QString& ip) {
        asked << ip;
        if (ip == QLatin1String("127.0.0.7"))
            return QStringLiteral("SERVIDOR");
        if (ip == QLatin1String("127.0.0.12"))
            return QStringLiteral("CAIXA2");
        return Falha;
    };
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    auto* ip = new TFrmIP(nullptr);
    ip->Show();
    QStringList rows;
    // The progress window lets events through while the search runs: act only once the list
    // is on screen as a modal window.
    QTimer whenModal;
    // The list is polled every 10 ms because, once modal, it holds the mouse release below until
    // the list is closed.
    whenModal.setInterval(10);
    QObject::connect(&whenModal, &QTimer::timeout, [&] {
        // The list is found through FrmIPNomePC(), the same global instance the search shows.
        TFrmIPNomePC* list = FrmIPNomePC();
        if (!list->isShownModal())
            return;
        whenModal.stop();
        for (int r = 0; r < list->StringGrid1->rowCount(); ++r)
            if (auto* item = list->StringGrid1->item(r, 0))
                rows << item->text() + u' ' + list->StringGrid1->item(r, 1)->text();
        // Selecting row 0 and clicking connect closes the modal list. The release call then
        // returns and the checks below see the finished state.
        list->StringGrid1->setCurrentCell(0, 0);
        QTest::mouseClick(list->cxButton1, Qt::LeftButton);
    });
    whenModal.start();
    // Activating the second radio button asks the confirmation question, answered Yes, and then
    // runs the search.
    QTest::mousePress(ip->RadioButton2, Qt::LeftButton);
    QTest::mouseRelease(ip->RadioButton2, Qt::LeftButton);

    EXPECT_EQ(dialogs.shown().value(0).text, QStringLiteral("Gostaria que o Zdmr procure os computadores na rede para você ?"));
    EXPECT_EQ(dialogs.shown().value(0).caption, QStringLiteral("Confirmação"));
    // Every candidate is looked up, in the order CandidatosDaRede gives, even after names have
    // been found.
    EXPECT_EQ(asked, TFrmIP::CandidatosDaRede(QStringLiteral("127.0.0.5")));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("127.0.0.7 SERVIDOR"), QStringLiteral("127.0.0.12 CAIXA2")}));
    EXPECT_EQ(tried, QStringList{QStringLiteral("SERVIDOR")});
    EXPECT_EQ(TFrmIPNomePC::NomeConectado(), QStringLiteral("SERVIDOR"));
    EXPECT_TRUE(TFrmIPNomePC::IPConectado().isEmpty());
    // Timer1 is left running after the connection. The test calls Timer1Timer directly instead of
    // waiting for it to fire.
    EXPECT_TRUE(ip->Timer1->isActive());

    // The server's account for terminals, as its set-up showed it.
    EXPECT_TRUE(ip->EditSenha->isVisible());
    EXPECT_EQ(ip->EditUsuario->text(), QStringLiteral("terminal"));
    ip->EditSenha->setText(QStringLiteral("Kq7hT2mWx9"));
    // One tick stops the timer and stores the server as address and terminal. It also keeps the
    // account typed in the form for that server and asks for a restart.
    ip->Timer1Timer();
    EXPECT_FALSE(ip->Timer1->isActive());
    EXPECT_EQ(ip->Edit1->text(), QStringLiteral("SERVIDOR"));
    EXPECT_EQ(DatabaseSettings::accountFor(QStringLiteral("SERVIDOR")),
              (DatabaseAccount{QStringLiteral("terminal"), QStringLiteral("Kq7hT2mWx9")}));
    EXPECT_EQ(value(QStringLiteral("EndereçoIP")), QStringLiteral("SERVIDOR"));
    EXPECT_EQ(value(QStringLiteral("Terminal")), QStringLiteral("SERVIDOR"));
    // Exactly one restart request is recorded, with the value 2000.
    EXPECT_EQ(services->restarts, QList<int>{2000});
}

TEST_F(NetworkSetup, ASearchThatFindsNothingSaysSoAndAnsweringNoSearchesNothing)
{
    int lookups = 0;
    TFrmIP::IPLocal = [] { return QStringLiteral("127.0.0.120"); };
    TFrmIP::NomeDoHost = [&](const QString&) {
        ++lookups;
        return Falha;
    };
    auto* ip = new TFrmIP(nullptr);
    ip->Show();
    {
        ScriptedDialogs dialogs;
        dialogs.answer(MsgResult::No);
        ip->ProcuraComputadores();
        EXPECT_EQ(lookups, 0);
        EXPECT_EQ(dialogs.shown().size(), 1);
    }
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    ip->ProcuraComputadores();
    EXPECT_EQ(lookups, 15);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nenhum computador foi localizado na rede.\r\n\r\nCertifique-se que o outro computador esteja LIGADO e na mesma REDE|INTERNET"));
    // With nothing found the list is never shown and the timer is not started.
    EXPECT_FALSE(FrmIPNomePC()->isVisible());
    EXPECT_FALSE(ip->Timer1->isActive());
}

TEST_F(NetworkSetup, TheListTriesTheNameThenTheIpAndSaysWhenNeitherAnswers)
{
    ScriptedDialogs dialogs;
    TFrmIPNomePC* list = FrmIPNomePC();
    list->Show();
    // The list opens at a fixed 543 by 392.
    EXPECT_EQ(list->size(), QSize(543, 392));
    list->StringGrid1->clearContents();
    // With no current cell the connect button has no row to use, and it only shows the message.
    list->StringGrid1->setCurrentCell(-1, -1);
    QTest::mouseClick(list->cxButton1, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nenhum computador foi selecionado/localizado."));

    list->StringGrid1->setItem(0, 0, new QTableWidgetItem(QStringLiteral("127.0.0.1")));
    list->StringGrid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("CAIXA2")));
    list->StringGrid1->setCurrentCell(0, 1);
    refused = QStringList{QStringLiteral("CAIXA2")};
    list->cxButton1Click();
    // A refused name is retried once by the row's IP. A success by IP leaves NomeConectado empty
    // and records IPConectado.
    EXPECT_EQ(tried, (QStringList{QStringLiteral("CAIXA2"), QStringLiteral("127.0.0.1")}));
    EXPECT_TRUE(TFrmIPNomePC::NomeConectado().isEmpty());
    EXPECT_EQ(TFrmIPNomePC::IPConectado(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(list->PanelMsg->text(), QStringLiteral("Conexão realizada com sucesso."));
    // After the attempt the button is back to its own caption.
    EXPECT_EQ(list->cxButton1->text(), QStringLiteral("&Conectar"));

    // A server that answers but does not take this workstation's account is there all the
    // same: the terminal's own account is asked for afterwards.
    list->Show();
    tried.clear();
    refused.clear();
    denied = QStringList{QStringLiteral("CAIXA2")};
    list->cxButton1Click();
    // A login rejection still counts as a connection by name, with no retry by IP.
    EXPECT_EQ(tried, QStringList{QStringLiteral("CAIXA2")});
    EXPECT_EQ(TFrmIPNomePC::NomeConectado(), QStringLiteral("CAIXA2"));
    denied.clear();

    list->Show();
    // By the time the list is shown again, the IP from the first connection is no longer held.
    EXPECT_TRUE(TFrmIPNomePC::IPConectado().isEmpty());
    list->StringGrid1->setCurrentCell(0, 0);
    refused = QStringList{QStringLiteral("CAIXA2"), QStringLiteral("127.0.0.1")};
    list->cxButton1Click();
    EXPECT_TRUE(TFrmIPNomePC::IPConectado().isEmpty());
    EXPECT_EQ(list->PanelMsg->text(), QStringLiteral("Não foi possível conectar-se ao computador \"CAIXA2\"."));
    // When both the name and the IP fail, the list stays open with the failure in its panel.
    EXPECT_TRUE(list->isVisible());
}

TEST_F(NetworkSetup, TheSecondCompanysServerIsStoredTestedAndDisconnected)
{
    ScriptedDialogs dialogs;
    auto* ip = new TFrmIP(nullptr);
    ip->Show();
    ip->RadioButton2->click();
    EXPECT_TRUE(ip->cxButton4->isVisible());
    ip->cxButton4->click();
    TFrmIP2* second = ip->findChild<TFrmIP2*>();
    ASSERT_NE(second, nullptr);
    // A new form shows a placeholder as the server and 3307 as the port, chosen from eleven ports.
    EXPECT_EQ(second->Edit1->text(), QStringLiteral("\"IP ou NOME\""));
    EXPECT_EQ(second->ComboBox2->currentText(), QStringLiteral("3307"));
    EXPECT_EQ(second->ComboBox2->count(), 11);

    // Both placeholders, an empty name and names with ";" or "=" are all rejected with the same
    // message. Nothing is written to the registry for any of them.
    for (const QString& bad : {QStringLiteral("\"IP ou NOME\""), QStringLiteral("COMPUTADOR/SERVIDOR"), QString(), QStringLiteral("srv;PORT=1"), QStringLiteral("srv=x")}) {
        second->Edit1->setText(bad);
        QTest::mouseClick(second->cxButton2, Qt::LeftButton);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar o IP ou NOME do Computador/Servidor (2).")) << bad.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("EndereçoIP2")), QStringLiteral("<none>"));

    // A server that does not answer: the message, and the values stay written, with the
    // account typed for that server.
    refused = QStringList{QStringLiteral("DEPOSITO")};
    second->Edit1->setText(QStringLiteral("DEPOSITO"));
    second->ComboBox2->setCurrentText(QStringLiteral("3310"));
    second->EditUsuario->setText(QStringLiteral("terminal"));
    second->EditSenha->setText(QStringLiteral("Loja2pw"));
    // A picture of the filled form is saved in the work directory.
    second->grab().save(test::workDir() + QStringLiteral("/servidor2.png"));
    QTest::mouseClick(second->cxButton2, Qt::LeftButton);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Servidor do banco de dados (MySql) não disponível.\r\nErro:")));
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("3 - Verifique o Nome ou IP do Servidor (2) se esta correto.")));
    EXPECT_EQ(value(QStringLiteral("EndereçoIP2")), QStringLiteral("DEPOSITO"));
    EXPECT_EQ(value(QStringLiteral("EndereçoIP2Porta")), QStringLiteral("3310"));
    // The account typed for "DEPOSITO" is found when asked with the lower-case name.
    EXPECT_EQ(DatabaseSettings::accountFor(QStringLiteral("deposito")),
              (DatabaseAccount{QStringLiteral("terminal"), QStringLiteral("Loja2pw")}));
    EXPECT_EQ(second->cxButton2->text(), QStringLiteral("&Conectar"));
    EXPECT_TRUE(second->isVisible());

    second->Edit1->setText(QStringLiteral("127.0.0.1"));
    // The user is cleared, but the port chosen earlier stays in the combo box, as the tried entry
    // below shows.
    second->EditUsuario->clear();
    QTest::mouseClick(second->cxButton2, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    EXPECT_EQ(tried.last(), QStringLiteral("127.0.0.1:3310"));
    EXPECT_TRUE(TFrmIP2::ConexaoDep()->Connected());
    EXPECT_EQ(value(QStringLiteral("EndereçoIP2")), QStringLiteral("127.0.0.1"));
    // Success schedules the form for deletion, so it is gone only after the deferred deletes are
    // run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ip->findChild<TFrmIP2*>(), nullptr);

    // Shown again it reads the stored values; "Desconectar" removes them.
    auto* again = new TFrmIP2(ip);
    again->Show();
    EXPECT_EQ(again->Edit1->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(again->ComboBox2->currentText(), QStringLiteral("3310"));
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(again->cxButton1, Qt::LeftButton);
    // The confirmation is the second-to-last dialog shown, since one more follows it.
    // Disconnecting removes both values.
    EXPECT_EQ(dialogs.shown().value(dialogs.shown().size() - 2).text, QStringLiteral("Gostaria de Desconectar do servidor (2) ?"));
    EXPECT_EQ(value(QStringLiteral("EndereçoIP2")), QStringLiteral("<none>"));
    EXPECT_EQ(value(QStringLiteral("EndereçoIP2Porta")), QStringLiteral("<none>"));
}
