#include "app/FrmIP.h"

#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/os/SystemServices.h"
#include "platform/server/EmbeddedServer.h"

#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zedmar;

namespace {
const QString TextoInicial = QStringLiteral("\"Digite aqui o IP ou NOME DO COMPUTADOR/SERVIDOR\"");

QString localIp()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}
} // namespace

std::function<void()> TFrmIP::PreparaServidor = [] {
    EmbeddedServer server(ServerSettings::forProgramHome());
    if (server.status() != EmbeddedServer::Status::Running)
        server.start();
    TADOConnection admin;
    admin.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost"),
                                                                       DatabaseSettings::DefaultPort,
                                                                       QStringLiteral("mysql")));
    admin.Open();
    admin.Execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS Zedmar CHARACTER SET utf8mb4"));
    admin.Close();
    TADOConnection data;
    data.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost")));
    data.Open();
    SchemaUpdater(data).update();
};

TFrmIP::TFrmIP(QWidget* owner) : TForm(owner, QStringLiteral("FrmIP"))
{
    setWindowFlags(Qt::Window);
    setCaption(QStringLiteral("Zedmar"));
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Configurações de Conexão (Servidor | Terminal)"), this);
    title->setObjectName(QStringLiteral("Panel1"));
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    RadioButton1 = new QRadioButton(QStringLiteral("Servidor - Meus Dados/Cadastros serão gravados e acessados aqui neste Computador/Servidor."), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Terminal - Quero me conectar a outro Computador/Servidor para Compartilhar os mesmos dados que ele."), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    Edit1 = new QLineEdit(TextoInicial, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    layout->addWidget(Edit1);
    cxButton2 = new QPushButton(QStringLiteral("&Conectar / Entrar"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1 = new QPushButton(QStringLiteral("&Sair do Sistema"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    layout->addWidget(cxButton2);
    layout->addWidget(cxButton1);
    layout->addStretch(1);
    resize(1024, 720);

    bind(RadioButton1, &QRadioButton::clicked, this, [this] { Edit1->hide(); });
    bind(RadioButton2, &QRadioButton::clicked, this, [this] {
        if (terminal_.size() > 3)
            Edit1->setText(terminal_);
        Edit1->show();
        Edit1->setFocus();
        Edit1->selectAll();
    });
    bind(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == QLatin1String("192.") || text == QLatin1String("10."))
            RadioButton2->setChecked(true);
    });
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    bind(cxButton1, &QPushButton::clicked, this, [] { TFrmPrincipal::Terminate(); });
}

void TFrmIP::FormShow()
{
    Label1->setText(QStringLiteral("Meu IP: ") + localIp() + QStringLiteral(" | Nome deste computador: ")
                    + QHostInfo::localHostName());
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    const QString address = reg.ReadString(QStringLiteral("EndereçoIP"));
    if (reg.ValueExists(QStringLiteral("EndereçoIP")) && address != QLatin1String("localhost")) {
        Edit1->show();
        Edit1->setText(address);
        RadioButton2->setChecked(true);
    }
    const QString terminal = reg.ReadString(QStringLiteral("Terminal"));
    if (!terminal.isEmpty())
        terminal_ = terminal;
}

void TFrmIP::cxButton2Click()
{
    const QString text = Edit1->text();
    if (RadioButton2->isChecked()) {
        if (text == TextoInicial || text.startsWith(QLatin1Char('"')) || text.endsWith(QLatin1Char('"'))
            || text == QLatin1String("NOME DO COMPUTADOR/SERVIDOR") || text == QLatin1String("NOME")
            || text == QLatin1String("COMPUTADOR/SERVIDOR")) {
            MessageDlg(QStringLiteral("É necessário informar o IP ou NOME do Computador/Servidor para conectar-se a ele."),
                       MsgDlgType::Information, MsgButtons::OK);
            Edit1->setFocus();
            Abort();
        }
        if (text.trimmed().isEmpty()) {
            MessageDlg(QStringLiteral("É necessário informar o IP ou NOME do computador/servidor ao qual gostaria de se conectar."),
                       MsgDlgType::Information, MsgButtons::OK);
            Abort();
        }
    }
    TFrmStatusNFe progress(this);
    progress.Mostra(QStringLiteral("O ZDMR será reiniciado em seguida"), QStringLiteral("Aguarde..."));
    cxButton2->setText(QStringLiteral("Aguarde..."));
    if (DM() && DM()->Connect->Connected())
        DM()->Connect->Close();

    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    if (RadioButton1->isChecked()) {
        // No firewall rule is written: the instance's option file decides where it listens.
        try {
            if (PreparaServidor)
                PreparaServidor();
        } catch (const std::exception& e) {
            progress.Esconde();
            cxButton2->setText(QStringLiteral("&Conectar / Entrar"));
            ShowMessage(QStringLiteral("Não foi possível iniciar o banco de dados deste computador.\r\nErro:")
                        + QString::fromUtf8(e.what()));
            Abort();
        }
        reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));
        if (DM())
            DM()->SetServer(QStringLiteral("localhost"));
    } else {
        const QString address = text.trimmed();
        reg.WriteString(QStringLiteral("EndereçoIP"), address);
        reg.WriteString(QStringLiteral("Terminal"), address);
        if (DM())
            DM()->SetServer(address);
    }
    cxButton2->setText(QStringLiteral("&Conectar / Entrar"));
    progress.Esconde();
    SystemServices::instance().restartProgram(2000);
}
