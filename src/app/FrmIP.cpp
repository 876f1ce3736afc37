/*
 * Sets up this computer either as the database server or as a terminal of another one, then
 * restarts the program to use the choice. In server mode, PreparaServidor starts or secures the
 * embedded server, creates and updates the database and makes the terminals' account, and
 * TextoServidorPronto reports what terminals must type. In terminal mode, the address, user and
 * password are checked, then written to the registry and DatabaseSettings. A left click on the
 * terminal option can scan nearby addresses into the FrmIPNomePC list, and Timer1 watches that
 * list for a choice and connects with it. IPLocal, NomeDoHost and PreparaServidor are replaceable
 * function objects, so the scan and server setup can be swapped out.
 */
#include "app/FrmIP.h"

#include "app/FrmIP2.h"
#include "app/FrmIPNomePC.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/os/SystemServices.h"
#include "platform/server/EmbeddedServer.h"

#include <QHostInfo>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zedmar;

namespace {
// Starting text of Edit1. cxButton2Click rejects it, fragments of it, and any text that begins or
// ends with a quote.
const QString TextoInicial = QStringLiteral("\"Digite aqui o IP ou NOME DO COMPUTADOR/SERVIDOR\"");
// NomeDoHost returns this text on failure, and ProcuraComputadores compares against it to skip
// addresses without a name.
const QString FalhaNome = QStringLiteral("Não foi possível conectar-se ao Servidor.");
const QString DicaVideo = QStringLiteral("Assista o Vídeo Demonstrativo de como colocar o Zdmr em Rede.");

QString localIp()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}
} // namespace

// Used by the network scan and the server-ready message. FormShow calls localIp directly instead.
std::function<QString()> TFrmIP::IPLocal = [] { return localIp(); };

// Blocking reverse lookup. A lookup error, an empty name, or a name equal to the address itself
// all count as failure.
std::function<QString(const QString&)> TFrmIP::NomeDoHost = [](const QString& ip) {
    const QHostInfo info = QHostInfo::fromName(ip);
    const QString name = info.hostName();
    if (info.error() != QHostInfo::NoError || name.isEmpty() || name == ip)
        return FalhaNome;
    return name;
};

QStringList TFrmIP::CandidatosDaRede(const QString& ip)
{
    const int point = ip.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return {};
    const QString prefix = ip.left(point + 1);
    bool ok = false;
    const int last = ip.mid(point + 1).toInt(&ok);
    if (!ok)
        return {};
    // The lower bound of 2 stops low addresses such as .3 from producing zero or negative numbers.
    // For .1 nothing is skipped, so it gives 16 candidates.
    const int first = std::max(last - 15, 2);
    QStringList candidates;
    for (int n = first; n < first + 16; ++n)
        if (n != last)
            candidates << prefix + QString::number(n);
    return candidates;
}

// Order matters here: the root password is settled first, then the existing database is detected,
// then the database is created and the schema updated, and last the terminals' account is set.
// Exceptions are left to cxButton2Click, which reports them.
std::function<TFrmIP::ServidorPreparado(const ServerSettings&)> TFrmIP::PreparaServidor = [](const ServerSettings& settings) {
    EmbeddedServer server(settings);
    // A new server starts with a password of its own; one made by an older version, still on
    // the password every installation shared, gets one now.
    if (!server.isCreated() && !DatabaseSettings::hasStoredRootPassword())
        DatabaseSettings::storeRootPassword(DatabaseSettings::randomPassword());
    // A stopped server is started. One that is already running has its root access restricted
    // instead.
    if (server.status() != EmbeddedServer::Status::Running)
        server.start();
    else
        server.restrictRoot();
    // The server's password is changed before the new one is stored. If the change throws, nothing
    // is saved, and the next run tries again.
    if (!DatabaseSettings::hasStoredRootPassword()) {
        const QString password = DatabaseSettings::randomPassword();
        server.changeRootPassword(password);
        DatabaseSettings::storeRootPassword(password);
    }

    ServidorPreparado preparado;
    TADOConnection admin;
    admin.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost"), settings.port,
                                                                       QStringLiteral("mysql")));
    admin.Open();
    {
        TADOQuery existe(nullptr, &admin);
        existe.SQL.Add(QStringLiteral("select count(*) from information_schema.SCHEMATA where SCHEMA_NAME = :nome"));
        existe.ParamByName(QStringLiteral("nome")).setValue(DatabaseSettings::databaseName());
        existe.Open();
        // This is read before CREATE DATABASE below. Reading it afterwards would always find the
        // database and never report a new one.
        preparado.baseNova = existe.Fields(0)->AsInteger() == 0;
    }
    admin.Execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS Zedmar CHARACTER SET utf8mb4"));
    admin.Close();
    TADOConnection data;
    // Unlike the admin connection, no database name is given here. SchemaUpdater works on this
    // connection.
    data.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost"), settings.port));
    data.Open();
    SchemaUpdater(data).update();
    data.Close();

    preparado.usuarioTerminais = DatabaseSettings::terminalUser();
    QString senha = DatabaseSettings::terminalPassword();
    // A stored password is reused while the server still has the account, so terminals set up
    // earlier keep working. A missing password or a missing account gets a fresh random password.
    if (senha.isEmpty() || !server.hasAccount(preparado.usuarioTerminais)) {
        senha = DatabaseSettings::randomPassword();
        DatabaseSettings::storeTerminalPassword(senha);
    }
    server.setProgramAccount(preparado.usuarioTerminais, senha, DatabaseSettings::databaseName());
    // Returned so that TextoServidorPronto can show it. It is the only place this password reaches
    // the user.
    preparado.senhaTerminais = senha;
    return preparado;
};

QString TFrmIP::TextoServidorPronto(const ServidorPreparado& preparado, const QString& endereco)
{
    QString texto = QStringLiteral("Este computador agora é o servidor do Zedmar.");
    if (preparado.baseNova)
        texto += QStringLiteral("\r\n\r\nPrimeiro acesso: usuário %1 e senha %2. No primeiro acesso o sistema pede uma nova "
                                "senha para o administrador.")
                     .arg(TFrmLogin::LoginPadrao(), TFrmLogin::SenhaPadrao());
    if (!preparado.senhaTerminais.isEmpty())
        texto += QStringLiteral("\r\n\r\nPara ligar um terminal a este servidor, informe na configuração do terminal:"
                                "\r\n    Servidor: %1\r\n    Usuário do banco de dados: %2\r\n    Senha do banco de dados: %3"
                                "\r\nAnote estes dados. Eles voltam a ser mostrados ao configurar este computador como "
                                "servidor outra vez.")
                     .arg(endereco, preparado.usuarioTerminais, preparado.senhaTerminais);
    return texto;
}

// Builds the window with server mode selected. The address field, the two extra buttons and the
// database user/password fields stay hidden until mostraTerminal shows them. Timer1 gets a
// 2-second interval but only starts in ProcuraComputadores.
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
    LabelUsuario = new QLabel(QStringLiteral("Usuário do banco de dados do servidor:"), this);
    LabelUsuario->setObjectName(QStringLiteral("LabelUsuario"));
    EditUsuario = new QLineEdit(DatabaseSettings::terminalUser(), this);
    EditUsuario->setObjectName(QStringLiteral("EditUsuario"));
    EditUsuario->setMaxLength(32);
    LabelSenha = new QLabel(QStringLiteral("Senha do banco de dados do servidor (mostrada na configuração do servidor):"), this);
    LabelSenha->setObjectName(QStringLiteral("LabelSenha"));
    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setMaxLength(64);
    for (QWidget* w : {static_cast<QWidget*>(LabelUsuario), static_cast<QWidget*>(EditUsuario),
                       static_cast<QWidget*>(LabelSenha), static_cast<QWidget*>(EditSenha)}) {
        w->hide();
        layout->addWidget(w);
    }
    cxButton2 = new QPushButton(QStringLiteral("&Conectar / Entrar"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1 = new QPushButton(QStringLiteral("&Sair do Sistema"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton3 = new QPushButton(this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setToolTip(DicaVideo);
    cxButton3->hide();
    cxButton4 = new QPushButton(QStringLiteral("Servidor (2)"), this);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    cxButton4->setToolTip(DicaVideo);
    cxButton4->hide();
    layout->addWidget(cxButton2);
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton3);
    layout->addWidget(cxButton4);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    // The filter catches a left press on the terminal option, so the network scan can be offered,
    // see eventFilter.
    RadioButton2->installEventFilter(this);
    layout->addStretch(1);
    resize(1024, 720);

    // Choosing server mode hides the same seven widgets that mostraTerminal shows.
    bind(RadioButton1, &QRadioButton::clicked, this, [this] {
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(cxButton3), static_cast<QWidget*>(cxButton4),
                           static_cast<QWidget*>(LabelUsuario), static_cast<QWidget*>(EditUsuario),
                           static_cast<QWidget*>(LabelSenha), static_cast<QWidget*>(EditSenha)})
            w->hide();
    });
    // Puts back the last terminal address kept by FormShow, but only if it is longer than 3
    // characters.
    bind(RadioButton2, &QRadioButton::clicked, this, [this] {
        if (terminal_.size() > 3)
            Edit1->setText(terminal_);
        mostraTerminal();
        Edit1->setFocus();
        Edit1->selectAll();
    });
    // Opens the demonstration video, then shows this window again, maximized.
    bind(cxButton3, &QPushButton::clicked, this, [this] {
        SystemServices::instance().openUrl(QUrl(QStringLiteral("https://zedmar.com.br/video-rede")));
        Show();
        setWindowState(wsMaximized);
    });
    bind(cxButton4, &QPushButton::clicked, this, [this] { (new TFrmIP2(this))->Show(); });
    bind(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Only the exact texts "192." or "10." switch to terminal mode, that is, while someone is
    // typing the start of such an address.
    bind(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == QLatin1String("192.") || text == QLatin1String("10."))
            RadioButton2->setChecked(true);
    });
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    // Leaving here ends the whole program.
    bind(cxButton1, &QPushButton::clicked, this, [] { TFrmPrincipal::Terminate(); });
}

// Shows this computer's address and name. A stored address other than "localhost" reopens terminal
// mode with that address.
void TFrmIP::FormShow()
{
    Label1->setText(QStringLiteral("Meu IP: ") + localIp() + QStringLiteral(" | Nome deste computador: ")
                    + QHostInfo::localHostName());
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    const QString address = reg.ReadString(QStringLiteral("EndereçoIP"));
    if (reg.ValueExists(QStringLiteral("EndereçoIP")) && address != QLatin1String("localhost")) {
        mostraTerminal();
        Edit1->setText(address);
        RadioButton2->setChecked(true);
    }
    const QString terminal = reg.ReadString(QStringLiteral("Terminal"));
    if (!terminal.isEmpty())
        terminal_ = terminal;
    // The stored account's user is offered again; its password is never shown.
    const DatabaseAccount conta = DatabaseSettings::account();
    // The root account belongs to a server workstation, so it is never offered as the terminal
    // user. The placeholder only appears when a non-root password is already stored.
    if (conta.user != QLatin1String("root"))
        EditUsuario->setText(conta.user);
    EditSenha->setPlaceholderText(conta.user != QLatin1String("root") && !conta.password.isEmpty()
                                      ? QStringLiteral("(senha gravada: deixe em branco para mantê-la)")
                                      : QString());
}

// Each failed check below shows a message and ends with Abort(). Past the checks, the current
// connection is closed, the chosen mode is saved, and the program is restarted.
void TFrmIP::cxButton2Click()
{
    const QString text = Edit1->text();
    if (RadioButton2->isChecked()) {
        // Catches the untouched starting text and the pieces of it a user might leave after a
        // partial edit.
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
        // The server lets terminals in with their own account only.
        const DatabaseAccount gravada = DatabaseSettings::account();
        // A blank password field is accepted only for the same non-root user that is already
        // stored with a password. For example, with {"term","x"} stored and user "term", the blank
        // field keeps "x" (see the terminal branch).
        const bool mantemSenha = EditSenha->text().isEmpty() && gravada.user == EditUsuario->text().trimmed()
                                 && gravada.user != QLatin1String("root") && !gravada.password.isEmpty();
        if (EditUsuario->text().trimmed().isEmpty() || (EditSenha->text().isEmpty() && !mantemSenha)) {
            MessageDlg(QStringLiteral("É necessário informar o usuário e a senha do banco de dados do servidor. "
                                      "Eles são mostrados no servidor ao final da sua configuração."),
                       MsgDlgType::Information, MsgButtons::OK);
            (EditUsuario->text().trimmed().isEmpty() ? EditUsuario : EditSenha)->setFocus();
            Abort();
        }
        // Terminals may not use root, whatever password is given.
        if (EditUsuario->text().trimmed() == QLatin1String("root")) {
            MessageDlg(QStringLiteral("O administrador do banco de dados (root) só entra no próprio servidor. "
                                      "Informe o usuário dos terminais."),
                       MsgDlgType::Information, MsgButtons::OK);
            EditUsuario->setFocus();
            Abort();
        }
    }
    TFrmStatusNFe progress(this);
    progress.Mostra(QStringLiteral("O ZDMR será reiniciado em seguida"), QStringLiteral("Aguarde..."));
    cxButton2->setText(QStringLiteral("Aguarde..."));
    // The open connection is closed before the server is prepared or the stored connection
    // settings change.
    if (DM() && DM()->Connect->Connected())
        DM()->Connect->Close();

    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    if (RadioButton1->isChecked()) {
        // No firewall rule is written: the instance's option file decides where it listens.
        ServidorPreparado preparado;
        // If preparation fails, the error is shown and the method aborts before the registry or
        // the stored account are written. The earlier settings stay in place.
        try {
            if (PreparaServidor)
                preparado = PreparaServidor(ServerSettings::forProgramHome());
        } catch (const std::exception& e) {
            progress.Esconde();
            cxButton2->setText(QStringLiteral("&Conectar / Entrar"));
            ShowMessage(QStringLiteral("Não foi possível iniciar o banco de dados deste computador.\r\nErro:")
                        + QString::fromUtf8(e.what()));
            Abort();
        }
        reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));
        // This workstation reaches its own server as root from now on.
        DatabaseSettings::storeAccount({});
        if (DM())
            DM()->SetServer(QStringLiteral("localhost"));
        cxButton2->setText(QStringLiteral("&Conectar / Entrar"));
        progress.Esconde();
        // The address given to terminals is IPLocal's address followed by this computer's name in
        // parentheses.
        MessageDlg(TextoServidorPronto(preparado, QStringLiteral("%1 (%2)").arg(IPLocal(), QHostInfo::localHostName())),
                   MsgDlgType::Information, MsgButtons::OK);
    } else {
        // The trimmed address is written both as the active server and as the remembered terminal
        // address, which RadioButton2 puts back later.
        const QString address = text.trimmed();
        reg.WriteString(QStringLiteral("EndereçoIP"), address);
        reg.WriteString(QStringLiteral("Terminal"), address);
        const QString usuario = EditUsuario->text().trimmed();
        // This blank-field case is reachable only when mantemSenha held above, so the stored
        // password is carried over.
        const QString senha = EditSenha->text().isEmpty() ? DatabaseSettings::account().password : EditSenha->text();
        DatabaseSettings::storeAccount({usuario, senha});
        if (DM())
            DM()->SetServer(address);
    }
    // Clears the waiting state on both paths, then asks for a restart after 2000 ms so the new
    // settings are loaded.
    cxButton2->setText(QStringLiteral("&Conectar / Entrar"));
    progress.Esconde();
    SystemServices::instance().restartProgram(2000);
}

void TFrmIP::mostraTerminal()
{
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(cxButton3), static_cast<QWidget*>(cxButton4),
                       static_cast<QWidget*>(LabelUsuario), static_cast<QWidget*>(EditUsuario),
                       static_cast<QWidget*>(LabelSenha), static_cast<QWidget*>(EditSenha)})
        w->show();
}

// A left press on the terminal option runs the scan through guarded before the press is passed on
// to TForm's filter. The press is not consumed here.
bool TFrmIP::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RadioButton2 && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        guarded([this] { ProcuraComputadores(); });
    return TForm::eventFilter(watched, event);
}

// Asks first, then starts Timer1 before scanning, so its polling runs while the list is shown
// modally. Each candidate is looked up one after another with a blocking lookup, so the window
// waits for the whole scan.
void TFrmIP::ProcuraComputadores()
{
    if (MessageDlg(QStringLiteral("Gostaria que o Zdmr procure os computadores na rede para você ?"),
                   MsgDlgType::Confirmation, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    Timer1->start();
    TFrmStatusNFe progress(this);
    progress.Mostra(QStringLiteral("Procurando computadores na rede"),
                    QStringLiteral("Este processo pode levar alguns minutos, aguarde..."));
    TFrmIPNomePC* list = FrmIPNomePC();
    QTableWidget* grid = list->StringGrid1;
    // clearContents empties the cells but keeps the row count. Rows left over from an earlier scan
    // stay blank.
    grid->clearContents();
    int row = 0;
    for (const QString& ip : CandidatosDaRede(IPLocal())) {
        const QString name = NomeDoHost(ip);
        if (name == FalhaNome)
            continue;
        // The grid grows one row at a time, only when the found names outnumber the existing rows.
        if (row >= grid->rowCount())
            grid->setRowCount(row + 1);
        grid->setItem(row, 0, new QTableWidgetItem(ip));
        grid->setItem(row, 1, new QTableWidgetItem(name));
        ++row;
    }
    progress.Esconde();
    // With nothing found, the timer is stopped here, because no list is shown for it to watch.
    if (row == 0) {
        Timer1->stop();
        MessageDlg(QStringLiteral("Nenhum computador foi localizado na rede.\r\n\r\nCertifique-se que o outro computador esteja LIGADO e na mesma REDE|INTERNET"),
                   MsgDlgType::Information, MsgButtons::OK);
        return;
    }
    grid->setCurrentCell(0, 0);
    list->ShowModal();
    list->setWindowState(wsNormal);
}

// Every 2 s, reads the choice made in FrmIPNomePC. When both are set, the address replaces the
// name. The method then stops polling and clicks Connect, which runs cxButton2Click in terminal
// mode with that text.
void TFrmIP::Timer1Timer()
{
    const QString name = TFrmIPNomePC::NomeConectado();
    const QString ip = TFrmIPNomePC::IPConectado();
    if (name.isEmpty() && ip.isEmpty())
        return;
    setWindowState(wsMaximized);
    RadioButton2->setChecked(true);
    mostraTerminal();
    Edit1->setText(name);
    if (!ip.isEmpty())
        Edit1->setText(ip);
    Timer1->stop();
    cxButton2->click();
}
