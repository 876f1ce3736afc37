/*
 * Keeps the second company's server address, port and optional database account in the per-user
 * registry and tests them on the depot connection. FormShow loads the stored address, port and
 * account into the fields. cxButton2Click checks the address, stores it, opens the depot
 * connection through TextoConexao and leaves it open when that works. cxButton1Click forgets the
 * address, the port and the account stored for that server. ConexaoDep returns the data module's
 * connection once the module exists, and before that one connection made on first use, so this
 * window and the depot code use the same object.
 */
#include "app/FrmIP2.h"

#include "data/DMDep.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ServerAddress.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/os/SystemServices.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace zedmar;

namespace {
// The text the address box starts with; cxButton2Click refuses it as an address.
const QString TextoInicial = QStringLiteral("\"IP ou NOME\"");
// The per-user registry key under which the address and port values are read, written and deleted.
const QString Chave = QStringLiteral("Software\\Zedmar");
const QString DicaVideo = QStringLiteral("Assista o Vídeo Demonstrativo de como colocar o Zdmr em Rede.");
} // namespace

// The port text goes through toInt, so text that is not a number gives port 0; the combo box
// itself only offers 3307 to 3317.
std::function<QString(const QString&, const QString&)> TFrmIP2::TextoConexao = [](const QString& server,
                                                                                  const QString& port) {
    return TADOConnection::StandardConnectionString(server, port.toInt());
};

TADOConnection* TFrmIP2::ConexaoDep()
{
    // The depot data module's connection once the program has created it, so the login's
    // depot tasks see what this window connected.
    if (TDMDep* dep = DMDep())
        return dep->ConnectDep;
    // Made once, with no parent, by the first call that comes before the data module exists; later
    // calls return this same object until DMDep() returns a module.
    static TADOConnection* connection = [] {
        auto* made = new TADOConnection(nullptr);
        made->setObjectName(QStringLiteral("ConnectDep"));
        return made;
    }();
    return connection;
}

TFrmIP2::TFrmIP2(QWidget* owner) : TForm(owner, QStringLiteral("FrmIP2"))
{
    setWindowFlags(Qt::Dialog);
    setCaption(QStringLiteral("Zedmar"));
    KeyPreview = true;
    // Scales the 922 by 459 design to screens that are not 1024 wide: on 1366 by 768,
    // 922*1366/1024 gives 1229 and 459*768/720 gives 489. A width of 1024, or of zero, keeps the
    // design size whatever the height.
    const QSize screen = screenSize();
    if (screen.width() != 1024 && screen.width() > 0)
        setFixedSize(922 * screen.width() / 1024, 459 * screen.height() / 720);
    else
        setFixedSize(922, 459);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Configurações de Conexão com o Servidor (2)"), this);
    title->setObjectName(QStringLiteral("Panel1"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(16);
    title->setFont(big);
    layout->addWidget(title);
    Label2 = new QLabel(QStringLiteral("Digite o IP ou NOME do Servidor (2)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);
    Edit1 = new QLineEdit(TextoInicial, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    Label1 = new QLabel(QStringLiteral("Porta"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Eleven ports, 3307 to 3317; the first is the default and also the fallback when the stored
    // port is not among them.
    for (int port = 3307; port <= 3317; ++port)
        ComboBox2->addItem(QString::number(port));
    ComboBox2->setCurrentIndex(0);
    layout->addWidget(ComboBox2);
    // That server lets this workstation in with an account its set-up made (its terminals'
    // account); empty fields use this workstation's own account.
    LabelUsuario = new QLabel(QStringLiteral("Usuário do banco de dados do Servidor (2)"), this);
    LabelUsuario->setObjectName(QStringLiteral("LabelUsuario"));
    layout->addWidget(LabelUsuario);
    EditUsuario = new QLineEdit(this);
    EditUsuario->setObjectName(QStringLiteral("EditUsuario"));
    EditUsuario->setMaxLength(32);
    layout->addWidget(EditUsuario);
    LabelSenha = new QLabel(QStringLiteral("Senha do banco de dados do Servidor (2)"), this);
    LabelSenha->setObjectName(QStringLiteral("LabelSenha"));
    layout->addWidget(LabelSenha);
    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setMaxLength(64);
    layout->addWidget(EditSenha);
    cxButton2 = new QPushButton(QStringLiteral("&Conectar"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1 = new QPushButton(QStringLiteral("Desconectar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton3 = new QPushButton(this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setToolTip(DicaVideo);
    layout->addWidget(cxButton2);
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton3);
    layout->addStretch(1);

    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    // Hands the demonstration video's address to SystemServices::openUrl; the button has no
    // caption, only its tool tip.
    bind(cxButton3, &QPushButton::clicked, this, [] {
        SystemServices::instance().openUrl(QUrl(QStringLiteral("https://zedmar.com.br/video-rede")));
    });
}

void TFrmIP2::FormShow()
{
    const QSize screen = screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    // The key is opened without being created: with no key the fields keep their first text and
    // port 3307.
    if (reg.OpenKey(Chave, false)) {
        if (reg.ValueExists(QStringLiteral("EndereçoIP2")))
            Edit1->setText(reg.ReadString(QStringLiteral("EndereçoIP2")));
        const QString port = reg.ValueExists(QStringLiteral("EndereçoIP2Porta"))
                                 ? reg.ReadString(QStringLiteral("EndereçoIP2Porta"))
                                 : QString();
        // findText gives -1 for an empty or unknown port, and that falls back to the first port.
        const int index = ComboBox2->findText(port);
        ComboBox2->setCurrentIndex(index >= 0 ? index : 0);
        const QString server = reg.ReadString(QStringLiteral("EndereçoIP2")).trimmed();
        // The user box is filled only when this server has a stored account that differs from the
        // workstation's own account; the password never goes into its box, which only gets a hint
        // that leaving it blank keeps it.
        if (!server.isEmpty() && DatabaseSettings::accountFor(server) != DatabaseSettings::account()) {
            EditUsuario->setText(DatabaseSettings::accountFor(server).user);
            EditSenha->setPlaceholderText(QStringLiteral("(senha gravada: deixe em branco para mantê-la)"));
        }
    }
    cxButton3->setFocus();
}

void TFrmIP2::cxButton2Click()
{
    const QString text = Edit1->text();
    // Refuses the starting text, any text that starts or ends with a quote, the word
    // COMPUTADOR/SERVIDOR, blank text and anything ValidServerAddress rejects; the message is
    // shown and focus goes back to the box before Abort().
    if (text == TextoInicial || text.startsWith(QLatin1Char('"')) || text.endsWith(QLatin1Char('"'))
        || text == QLatin1String("COMPUTADOR/SERVIDOR") || text.trimmed().isEmpty()
        || !data::ValidServerAddress(text)) {
        MessageDlg(QStringLiteral("É necessário informar o IP ou NOME do Computador/Servidor (2)."),
                   MsgDlgType::Information, MsgButtons::OK);
        Edit1->setFocus();
        Abort();
    }
    const QString server = text.trimmed();
    const QString port = ComboBox2->currentText();
    cxButton2->setText(QStringLiteral("Aguarde..."));
    // Works on the shared connection from ConexaoDep, so the depot code sees whatever this click
    // connects.
    TADOConnection* dep = ConexaoDep();
    // Closing is synchronous here: no pause is needed before the new server is tried.
    dep->Close();
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    // The key is created if missing; the address and port are written before the connection is
    // tried, so they stay stored even when the test below fails.
    reg.OpenKey(Chave, true);
    reg.WriteString(QStringLiteral("EndereçoIP2"), server);
    reg.WriteString(QStringLiteral("EndereçoIP2Porta"), port);
    const QString usuario = EditUsuario->text().trimmed();
    // With an empty user box, the account stored for this server is left as it was.
    if (!usuario.isEmpty()) {
        const DatabaseAccount gravada = DatabaseSettings::accountFor(server);
        // A blank password keeps the stored one only for the same user: with stored user "caixa"
        // and password "x", typing "caixa" and no password keeps "x"; typing "loja" and no
        // password stores an empty password.
        const QString senha = EditSenha->text().isEmpty() && gravada.user == usuario ? gravada.password : EditSenha->text();
        DatabaseSettings::storeAccountFor(server, {usuario, senha});
    }
    // The port goes in as the combo box text, and TextoConexao builds the connection text from the
    // server and that port.
    dep->setConnectionString(TextoConexao(server, port));
    try {
        // On failure the button text is put back, the error is shown with its possible causes and
        // the click is aborted, so the window stays open.
        dep->Open();
    } catch (const std::exception& e) {
        cxButton2->setText(QStringLiteral("&Conectar"));
        ShowMessage(QStringLiteral("Servidor do banco de dados (MySql) não disponível.\r\nErro:") + QString::fromUtf8(e.what())
                    + QStringLiteral("\r\n\r\nPossíveis causas:\r\n1 - O Servidor (2) pode estar Desligado;")
                    + QStringLiteral("\r\n2 - Verifique se sua Rede/WiFi esta funcionando;\r\n3 - Verifique o Nome ou IP do Servidor (2) se esta correto."));
        Abort();
    }
    // On success the connection stays open for the depot code and the window closes.
    cxButton2->setText(QStringLiteral("&Conectar"));
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
    Close();
}

void TFrmIP2::cxButton1Click()
{
    // Any answer other than Yes leaves the stored values as they are.
    if (MessageBox(QStringLiteral("Gostaria de Desconectar do servidor (2) ?"), QStringLiteral("Aviso"),
                   mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    Edit1->clear();
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (reg.OpenKey(Chave, false)) {
        const QString server = reg.ReadString(QStringLiteral("EndereçoIP2")).trimmed();
        // The account for that server is cleared by storing an empty one, while the address that
        // names it can still be read.
        if (!server.isEmpty())
            DatabaseSettings::storeAccountFor(server, {});
        reg.DeleteValue(QStringLiteral("EndereçoIP2"));
        reg.DeleteValue(QStringLiteral("EndereçoIP2Porta"));
    }
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
    Close();
}

void TFrmIP2::FormClose(TCloseAction& action)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    // The window is freed only when the key exists; otherwise the close action keeps the value it
    // came in with.
    if (reg.KeyExists(Chave))
        action = caFree;
}
