/*
 * The login window connects the data module to the server whose address is stored in the registry,
 * then checks the typed user and password against the users table and opens the main window to
 * that user. When the stored address is localhost it first starts the embedded server and can
 * protect it before opening the connection. A first login with the default password must choose a
 * new password, and a password still stored as plain text is replaced by its hash. Connection
 * failures end in falhaConexao, and Abort stops the click handler at each failure. Two file-level
 * values set during login are read back through the static TotalProdutos and AtualizacaoPendente.
 */
#include "app/FrmLogin.h"

#include "app/FrmIP.h"
#include "app/FrmPrincipal.h"
#include "app/TarefasLogin.h"
#include "app/FrmStatusNFe.h"
#include "app/PasswordHash.h"
#include "app/Permissoes.h"
#include "data/DM.h"
#include "platform/services/Session.h"
#include "data/DMDep.h"
#include "platform/core/Clock.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/core/IniFile.h"
#include "platform/core/Registry.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TMenuItem.h"
#include "platform/os/SystemServices.h"
#include "platform/server/EmbeddedServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

using namespace zedmar;

namespace {
// The number of records in QuProduto at login, or 0 when that query is not open.
int g_totalProdutos = 0;
// Set to "S" when a connection error names QuTributo or contains "expecting"; falhaConexao then
// opens the updates menu item instead of the address window.
QString g_atualizacaoPendente;

// One text for both an unknown name and a wrong password, so the screen does not tell which of the
// two failed.
const QString Incorreta = QStringLiteral("Usuário e/ou Senha Incorreta.");

// A line edit of at most 50 characters that turns what is typed into capitals; for the password
// the typed characters are hidden.
QLineEdit* upperEdit(QWidget* parent, const char* name, bool password)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(50);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    MaiusculasAoDigitar(edit);
    return edit;
}

// Case-sensitive search for a fixed piece of text in an error message.
bool contains(const QString& text, const char* part)
{
    return text.contains(QLatin1String(part), Qt::CaseSensitive);
}
} // namespace

// Each change that contains lowercase letters is written back in capitals. The setText call raises
// textChanged again, but the text is then already upper case, so the change stops after one round.
void zedmar::MaiusculasAoDigitar(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // The cursor is saved and restored because setText puts it at the end of the text.
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
    // Text that was already in the edit before the connection is converted once here.
    if (edit->text() != edit->text().toUpper())
        edit->setText(edit->text().toUpper());
}

// When the typed password is this default and the stored value is not yet a hash, the login forces
// a change of password through trocaSenhaPadrao.
QString TFrmLogin::LoginPadrao() { return QStringLiteral("QAXO"); }
QString TFrmLogin::SenhaPadrao() { return QStringLiteral("QAXO"); }

// A replaceable hook that gives the embedded server's settings; the fallback below uses the
// program home if the hook is cleared.
std::function<ServerSettings()> TFrmLogin::ServidorLocal = [] { return ServerSettings::forProgramHome(); };

// Starts the embedded server only when it is not already running.
std::function<void()> TFrmLogin::IniciaServidorLocal = [] {
    EmbeddedServer server(ServidorLocal ? ServidorLocal() : ServerSettings::forProgramHome());
    if (server.status() != EmbeddedServer::Status::Running)
        server.start();
};

// Returns true only when it has just prepared the server: there is no stored root password yet and
// PreparaServidor is set. The prepared result is then shown together with the local IP. A true
// result makes cxButton2Click rebuild the connection text.
std::function<bool()> TFrmLogin::ProtegeServidorLocal = [] {
    if (DatabaseSettings::hasStoredRootPassword() || !TFrmIP::PreparaServidor)
        return false;
    const TFrmIP::ServidorPreparado preparado =
        TFrmIP::PreparaServidor(ServidorLocal ? ServidorLocal() : ServerSettings::forProgramHome());
    MessageDlg(TFrmIP::TextoServidorPronto(preparado, TFrmIP::IPLocal()), MsgDlgType::Information, MsgButtons::OK);
    return true;
};

namespace {
// The final HTTP status of `url` (0 when nothing answered); runs in the calling thread's own
// event loop.
int httpStatus(const QUrl& url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // AlwaysNetwork keeps a cached answer from standing in for the server's reply, and the
    // transfer timeout limits how long an idle wait can last.
    request.setRawHeader("User-Agent", "InetURL:/1.0");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    int status = 0;
    int redirect = 0;
    // Remembers the status of the last redirection, which is used only when its target never gives
    // a status of its own.
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl&) {
        redirect = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    });
    // The status line is all that counts: the page itself is not read. A redirection is
    // followed to the page it names.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The first status outside the 3xx range ends the wait as soon as the headers arrive.
        // Example: 301 followed by 200 gives 200. If the target of a 301 cannot be reached, status
        // stays 0 or 3xx, and the code below returns 301.
        if (code != 0 && (code < 300 || code >= 400)) {
            status = code;
            loop.quit();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        if (status == 0)
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        loop.quit();
    });
    // A reply that is already finished, for example after an immediate error, would never quit the
    // loop, so the loop is not entered.
    if (!reply->isFinished())
        loop.exec();
    // Stops the transfer after an early quit and deletes the reply while its manager still exists.
    reply->abort();
    delete reply;
    // A redirection whose target cannot be reached still says the page was there.
    if (status == 0 || (status >= 300 && status < 400))
        status = redirect ? redirect : status;
    return status;
}
} // namespace

namespace {
// The address to ask: "http://" goes before an address without a scheme ("https://" stays).
QUrl enderecoPagina(const QString& address)
{
    QString text = address.trimmed();
    const QString lower = text.toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}
} // namespace

// Runs the question on a new thread and does not block. When the thread finishes, resposta runs
// through a queued connection in the thread of context, with true only for 200 or 302. The status
// lives in a shared_ptr because both lambdas outlive this call. If context is destroyed first,
// resposta never runs. An empty address finishes at once with false.
void TFrmLogin::PerguntaUrl(const QString& address, QObject* context, std::function<void(bool)> resposta, int timeoutMs)
{
    const QUrl url = enderecoPagina(address);
    auto status = std::make_shared<int>(0);
    QThread* worker = QThread::create([url, status, timeoutMs] {
        if (!url.isEmpty())
            *status = httpStatus(url, timeoutMs);
    });
    // The thread object deletes itself once it has finished.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(worker, &QThread::finished, context, [status, resposta = std::move(resposta)] {
        resposta(*status == 200 || *status == 302);
    });
    worker->start();
}

// The blocking form of PerguntaUrl: the result is true only for 200 or 302, so other redirections
// count as unavailable.
bool TFrmLogin::UrlDisponivel(const QString& address, int timeoutMs)
{
    const QUrl url = enderecoPagina(address);
    if (url.isEmpty())
        return false;
    // The question runs on a thread of its own and the login waits for it as for a blocking
    // call: no timer of the main window and no click runs in the middle of the login.
    int status = 0;
    // Capturing by reference is sound here because wait below returns only after the thread has
    // ended.
    std::unique_ptr<QThread> worker(QThread::create([&] { status = httpStatus(url, timeoutMs); }));
    worker->start();
    worker->wait();
    return status == 200 || status == 302;
}

// Read-only access to the values this file sets during cxButton2Click.
int TFrmLogin::TotalProdutos() { return g_totalProdutos; }
QString TFrmLogin::AtualizacaoPendente() { return g_atualizacaoPendente; }

// Builds the dialog. The group with the two companies stays hidden until FormShow finds a second
// address. Enter in the password field logs in.
TFrmLogin::TFrmLogin(QWidget* owner) : TForm(owner, QStringLiteral("FrmLogin"))
{
    setWindowFlags(Qt::Dialog);
    setCaption(QStringLiteral("Login"));
    KeyPreview = true;
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    font.setBold(true);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnl1"));
    strip->setFixedHeight(4);
    strip->setStyleSheet(QStringLiteral("background: navy;"));
    layout->addWidget(strip);
    auto* label1 = new QLabel(QStringLiteral("Usuário:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = upperEdit(this, "Edit1", false);
    auto* label2 = new QLabel(QStringLiteral("Senha:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Password = upperEdit(this, "Password", true);
    layout->addWidget(label1);
    layout->addWidget(Edit1);
    layout->addWidget(label2);
    layout->addWidget(Password);
    GroupConectar = new QGroupBox(QStringLiteral("Conectar em:"), this);
    GroupConectar->setObjectName(QStringLiteral("GroupConectar"));
    auto* group = new QVBoxLayout(GroupConectar);
    RBServidor1 = new QRadioButton(QStringLiteral("Empresa (1)"), GroupConectar);
    RBServidor1->setObjectName(QStringLiteral("RBServidor1"));
    RBServidor1->setChecked(true);
    RBServidor2 = new QRadioButton(QStringLiteral("Empresa (2)"), GroupConectar);
    RBServidor2->setObjectName(QStringLiteral("RBServidor2"));
    group->addWidget(RBServidor1);
    group->addWidget(RBServidor2);
    GroupConectar->hide();
    layout->addWidget(GroupConectar);
    auto* buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("&Fechar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("&Entrar"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setDefault(true);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    layout->addLayout(buttons);
    pnl4 = new QLabel(this);
    pnl4->setObjectName(QStringLiteral("pnl4"));
    pnl4->setFixedHeight(19);
    layout->addWidget(pnl4);
    // The window grows to 226 in FormShow when the second company's group is shown.
    resize(318, 170);
    // Closing before a successful login goes through FormClose, which ends the program.
    bind(cxButton1, &QPushButton::clicked, this, [this] { Close(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    // Enter in the password logs in, as on any login screen; in the user name it moves on.
    Password->setProperty(KeyNavigation::KeepsEnter, true);
    bind(Password, &QLineEdit::returnPressed, this, [this] { cxButton2Click(); });
}

void TFrmLogin::FormShow()
{
    // The fields start empty: no credentials are offered to whoever sits at the workstation.
    TRegistry reg;
    // A non-empty value under the second-address name is what shows the choice of company.
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    if (!reg.ReadString(QStringLiteral("EndereçoIP2")).isEmpty()) {
        resize(width(), 226);
        GroupConectar->show();
    }
    Edit1->setFocus();
}

void TFrmLogin::FormClose(TCloseAction& action)
{
    // The window is always freed. released_ becomes true only after a successful login, so closing
    // at any earlier point terminates the program.
    action = caFree;
    if (!released_)
        TFrmPrincipal::Terminate();
}

void TFrmLogin::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Escape puts the focus back on the user name; Shift+F3 shows a main-window menu item that is
    // otherwise hidden.
    if (key == Qt::Key_Escape)
        Edit1->setFocus();
    if (key == Qt::Key_F3 && (shift & Qt::ShiftModifier) && FrmPrincipal())
        FrmPrincipal()->setComponentVisible(QStringLiteral("EliminarVendaseNFs1"), true);
}

void TFrmLogin::status(const QString& text)
{
    pnl4->setText(text);
    // Repaints at once because the steps that follow block and no event loop runs to paint the
    // text.
    pnl4->repaint();
}

QString TFrmLogin::SaudacaoLogin(const QTime& time)
{
    return TFrmPrincipal::Saudacao(time).toUpper();
}

QString TFrmLogin::LePermissaoRede()
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    // Any value other than "N", including a missing key, counts as "S".
    return ini.ReadString(QStringLiteral("PERMISSAO"), QStringLiteral("USUARIOREDE"), QString()) == QLatin1String("N")
               ? QStringLiteral("N")
               : QStringLiteral("S");
}

// Writes the user's REDE value to the ini file only when it switches between S and N. Example:
// rede "N" with no key in the file leaves the file unchanged, because the empty key is not "S".
void TFrmLogin::SincronizaUsuarioRede(const QString& rede)
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    const QString key = ini.ReadString(QStringLiteral("PERMISSAO"), QStringLiteral("USUARIOREDE"), QString());
    if (rede == QLatin1String("N") && key == QLatin1String("S"))
        ini.WriteString(QStringLiteral("PERMISSAO"), QStringLiteral("USUARIOREDE"), QStringLiteral("N"));
    else if (rede == QLatin1String("S") && key == QLatin1String("N"))
        ini.WriteString(QStringLiteral("PERMISSAO"), QStringLiteral("USUARIOREDE"), QStringLiteral("S"));
}

void TFrmLogin::falhaConexao()
{
    // With network permission "S", the address window opens when no update is pending; otherwise
    // the login hides and the updates menu item is clicked. Abort then ends the click before
    // Terminate. With "N" the program ends.
    if (LePermissaoRede() == QLatin1String("S")) {
        if (g_atualizacaoPendente != QLatin1String("S")) {
            auto* ip = new TFrmIP(this);
            ip->Show();
        } else {
            hide();
            if (FrmPrincipal())
                FrmPrincipal()->MenuItem(QStringLiteral("ProcurarAtualizaes1"))->Click();
        }
        Abort();
    }
    TFrmPrincipal::Terminate();
    Abort();
}

bool TFrmLogin::trocaSenhaPadrao(int codigo, const QString& login)
{
    const QString titulo = QStringLiteral("Nova senha");
    const std::optional<QString> nova = DialogService::instance().input(
        {titulo, QStringLiteral("Primeiro acesso com a senha padrão.\nInforme uma nova senha para o usuário %1:").arg(login), {}, true});
    // Cancelling either question gives false, and the caller aborts the login.
    if (!nova)
        return false;
    const std::optional<QString> confirma =
        DialogService::instance().input({titulo, QStringLiteral("Confirme a nova senha:"), {}, true});
    if (!confirma)
        return false;
    // The login types in capitals: the new password is kept as it will be typed.
    const QString senha = nova->trimmed().toUpper();
    // The check is made on the trimmed capitals, so lowercase or padded forms of the default
    // password are rejected too.
    if (senha.isEmpty() || senha == SenhaPadrao()) {
        ShowMessage(QStringLiteral("A nova senha não pode ficar em branco nem ser igual à senha padrão."));
        return false;
    }
    if (senha != confirma->trimmed().toUpper()) {
        ShowMessage(QStringLiteral("Senha não confere"));
        return false;
    }
    // Only the hash is stored. A true result means the new password was written.
    DM()->Connect->Execute(QStringLiteral("update usuario set SENUSU = :senusu where CODUSU = :codusu"),
                           {{QStringLiteral("senusu"), PasswordHash::make(senha)}, {QStringLiteral("codusu"), codigo}});
    return true;
}

void TFrmLogin::cxButton2Click()
{
    TDM* dm = DM();
    status(QStringLiteral("Conectando-se a base de dados, aguarde..."));
    // The database client library is linked into the program: there is no driver to install.

    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    QString valueName = QStringLiteral("EndereçoIP");
    bool segunda = false;
    // The second company is used only while its group is visible, so a checked radio button
    // without a stored second address has no effect.
    if (RBServidor2->isChecked() && GroupConectar->isVisible()) {
        valueName = QStringLiteral("EndereçoIP2");
        segunda = true;
        if (reg.OpenKey(QStringLiteral("Software\\Zedmar"), true)) {
            if (FrmPrincipal())
                FrmPrincipal()->setComponentVisible(QStringLiteral("ImportarPedidosdoServidor11"), true);
            // An empty port value in the registry falls back to 3307.
            QString port = reg.ReadString(QStringLiteral("EndereçoIP2Porta"));
            if (port.isEmpty())
                port = QStringLiteral("3307");
            try {
                // The open connection is closed before SetServer so that the next Open goes to the
                // second server. Any error other than EAbort restarts the program and ends this
                // instance.
                if (dm->Connect->Connected())
                    dm->Connect->Close();
                dm->SetServer(reg.ReadString(valueName), port.toInt());
            } catch (const EAbort&) {
                throw;
            } catch (...) {
                SystemServices::instance().restartProgram(0);
                TFrmPrincipal::Terminate();
                Abort();
            }
        } else if (FrmPrincipal()) {
            FrmPrincipal()->setComponentVisible(QStringLiteral("ImportarPedidosdoServidor11"), false);
        }
    }

    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    const QString address = reg.ReadString(valueName);
    // Only the exact text "localhost" takes the embedded-server path (mode "L"); any other
    // address, empty included, is treated as a remote server (mode "T").
    if (address == QLatin1String("localhost")) {
        // The session starts with user 0 because no user is known yet; it is started again below
        // with the user's code.
        Session::current().begin(dm->Connect, 0, QStringLiteral("L"), segunda ? 2 : 1);
        try {
            if (IniciaServidorLocal) {
                // The progress window lasts only for this block, while the server starts.
                TFrmStatusNFe progress(this);
                progress.Mostra(QStringLiteral("Estabelecendo conexão com o Banco de Dados"), QStringLiteral("Aguarde..."));
                IniciaServidorLocal();
            }
            // Runs only when the server was protected just now and the connection is still closed.
            // The connection text is rebuilt from its server, port (default 3307) and database
            // (default Zedmar).
            if (ProtegeServidorLocal && ProtegeServidorLocal() && !dm->Connect->Connected()) {
                // The connection text was made with the password root had before.
                const auto partes = TADOConnection::ParseConnectionString(dm->Connect->ConnectionString());
                dm->Connect->setConnectionString(TADOConnection::StandardConnectionString(
                    partes.value(QStringLiteral("SERVER")), partes.value(QStringLiteral("PORT"), QStringLiteral("3307")).toInt(),
                    partes.value(QStringLiteral("DATABASE"), QStringLiteral("Zedmar"))));
            }
            if (!dm->Connect->Connected())
                dm->Connect->Open();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            const QString error = QString::fromUtf8(e.what());
            // These errors only mark an update as pending and show no message, so falhaConexao can
            // lead to the updates menu item.
            if (contains(error, "QuTributo") || contains(error, "expecting")) {
                g_atualizacaoPendente = QStringLiteral("S");
            } else {
                ShowMessage(QStringLiteral("Servidor do banco de dados (MySql) não disponível.\r\nErro:") + error
                            + QStringLiteral("\r\n\r\nPossíveis soluções:\r\n1 - Desativar o Antivírus temporariamente ele pode estar bloqueando a inicialização do banco de dados;")
                            + QStringLiteral("\r\n2 - Tente abrir o ZDMR novamente;\r\n3 - Reinicie o computador e tente novamente."));
            }
            falhaConexao();
        }
    } else {
        Session::current().begin(dm->Connect, 0, QStringLiteral("T"), segunda ? 2 : 1);
        try {
            if (!dm->Connect->Connected())
                dm->Connect->Open();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            const QString error = QString::fromUtf8(e.what());
            if (contains(error, "QuTributo") || contains(error, "expecting")) {
                g_atualizacaoPendente = QStringLiteral("S");
            } else if (contains(error, "Field")) {
                // A database older than the program: bring its structure up to date in place
                // of the old external script, then the user starts the program again.
                TFrmStatusNFe progress(this);
                progress.Mostra(QStringLiteral("Testando conexão com o Servidor"), QStringLiteral("Aguarde..."));
                try {
                    SchemaUpdater(*dm->Connect).update();
                } catch (...) {
                }
                progress.Esconde();
                ShowMessage(QStringLiteral("A aplicação deverá ser reiniciada."));
                TFrmPrincipal::Terminate();
                Abort();
            } else {
                ShowMessage(QStringLiteral("Servidor do banco de dados não disponível;\r\nCertifique-se que a Rede esteja funcionando e ambos estejam na mesma rede/Wi-Fi;\r\nCertifique-se que o Servidor esteja ligado.\r\nErro:") + error);
            }
            falhaConexao();
        }
    }

    const QString nome = Edit1->text().trimmed();
    const QString senha = Password->text().trimmed();
    // Emptiness is tested on the untrimmed text, while the query below uses the trimmed values.
    if (Edit1->text().isEmpty() || Password->text().isEmpty()) {
        status(QStringLiteral("Necessário informar Usuário/Senha"));
        Edit1->setFocus();
        Abort();
    }

    // The typed name is a bound parameter; the password is checked against the stored hash.
    TADOQuery* q = dm->QuUsuario;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from usuario"));
    q->SQL.Add(QStringLiteral("where usuario.logusu = :logusu order by usuario.CODUSU"));
    q->ParamByName(QStringLiteral("logusu")).setValue(nome);
    q->Open();
    // Taken at this point, after the connection is open; 0 when QuProduto is not active.
    g_totalProdutos = dm->QuProduto->Active() ? dm->QuProduto->RecordCount() : 0;

    int codigo = 0;
    QString armazenada;
    // Rows come in CODUSU order and the first row whose name and password both match wins, so the
    // lowest code is used among users sharing a login.
    for (q->First(); !q->Eof(); q->Next()) {
        if (q->FieldByName(QStringLiteral("LOGUSU"))->AsString() != nome)
            continue;
        const QString stored = q->FieldByName(QStringLiteral("SENUSU"))->AsString();
        if (PasswordHash::verify(senha, stored)) {
            codigo = q->FieldByName(QStringLiteral("CODUSU"))->AsString().toInt();
            armazenada = stored;
            break;
        }
    }
    // A code of 0 means no row matched. A plain return, not Abort, keeps the window open for
    // another attempt.
    if (codigo == 0) {
        status(Incorreta);
        Edit1->setFocus();
        return;
    }
    // The first login of a new installation (the administrator's published password, still
    // as the set-up stored it) chooses a new password before anything else runs.
    bool trocada = false;
    // Failing or cancelling the change clears the password and aborts, so no task below runs.
    if (senha == SenhaPadrao() && !PasswordHash::isHash(armazenada)) {
        if (!trocaSenhaPadrao(codigo, nome)) {
            status(QStringLiteral("É necessário definir uma nova senha."));
            Password->clear();
            Password->setFocus();
            Abort();
        }
        trocada = true;
    }
    q->Locate(QStringLiteral("CODUSU"), codigo);
    SincronizaUsuarioRede(q->FieldByName(QStringLiteral("REDE"))->AsString());
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    // A password still stored as plain text is replaced by its hash after a successful check,
    // unless it was just changed.
    if (!trocada && !PasswordHash::isHash(armazenada))
        dm->Connect->Execute(QStringLiteral("update usuario set SENUSU = :senusu where CODUSU = :codusu"),
                             {{QStringLiteral("senusu"), PasswordHash::make(senha)}, {QStringLiteral("codusu"), codigo}});
    // User 1 gets every user in QuUsuario; every other user gets only their own row. Locate then
    // sets the current record on the logged-in user.
    if (codigo == 1) {
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("select * from usuario"));
        q->Open();
    } else {
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("select * from usuario where usuario.CODUSU = :codusu"));
        q->ParamByName(QStringLiteral("codusu")).setValue(codigo);
        q->Open();
    }
    q->Locate(QStringLiteral("CODUSU"), codigo);

    const QString nomusu = q->FieldByName(QStringLiteral("NOMUSU"))->AsString();
    status(SaudacaoLogin(Clock::time()) + QStringLiteral("   ") + nomusu);
    // The session starts again with the real user code, keeping the mode chosen above.
    Session::current().begin(dm->Connect, codigo, Session::current().mode(), segunda ? 2 : 1);
    TField* resolucao = q->FindField(QStringLiteral("RESOLUCAO"));
    // An empty RESOLUCAO is saved as 1024x768 on the user's row.
    if (resolucao && resolucao->IsNull()) {
        q->Edit();
        resolucao->setValue(QStringLiteral("1024x768"));
        q->Post();
    }

    TFrmPrincipal* principal = FrmPrincipal();
    // First group of the login's maintenance, before the user's rights reach the menu.
    const bool novaInstalacao = TarefasLogin::NovaInstalacao(dm);
    TarefasLogin::ConfiguraMobile(principal);
    {
        TField* qtd = dm->QuConfig->FindField(QStringLiteral("CONFIGQTD"));
        const QString configqtd = qtd ? qtd->AsString() : QString();
        // A CONFIGQTD value of "N" turns on whole-unit quantities; any other value, or a missing
        // field, turns them off.
        dm->SetWholeUnitQuantities(configqtd == QLatin1String("N"));
        TarefasLogin::AtualizaRelatorios(configqtd, [this](const QString& text) { status(text); });
    }
    TarefasLogin::AtualizaCodigosInternos(dm);
    TarefasLogin::AtualizaContatos(dm->Connect);
    TarefasLogin::AtualizaEstoqueDeposito(dm, DMDep());
    TarefasLogin::GeraInventario(dm);
    if (principal) {
        // Rights are applied before the main window is enabled. The timer's first tick is also run
        // at once, so the status bar fills without waiting for the first interval.
        AplicaPermissoesMenu(principal);
        principal->setEnabled(true);
        principal->sbDataHora->show();
        principal->setStatusPanel(3, QStringLiteral("  Usuário: ") + nomusu
                                         + (segunda ? QStringLiteral("  |  Empresa: ( 2 )") : QStringLiteral("  |  Empresa: ( 1 )")));
        principal->Timer1->start();
        principal->Timer1Timer();
    }
    // Second group, with the main window enabled.
    auto config = [dm](const char* column) {
        TField* field = dm->QuConfig->FindField(QString::fromLatin1(column));
        return field ? field->AsString() : QString();
    };
    // The mobile message timer starts only when all four mobile settings are filled.
    if (principal && principal->TimerMobileMSG && !config("MOBILEDOMINIO").isEmpty() && !config("MOBILEUSUARIO").isEmpty()
        && !config("MOBILESENHA").isEmpty() && !config("MOBILEPORTA").isEmpty())
        principal->TimerMobileMSG->start();
    TarefasLogin::AvisoExportacaoXML(dm, principal);
    TarefasLogin::ControleCaixa(dm, principal);
    TarefasLogin::VideoBoasVindas(dm);
    TarefasLogin::PaginaNoticias(dm);
    const bool lembrete = config("LEMBRETE") == QLatin1String("S");
    // Set before Release so that the close it triggers does not terminate the program.
    released_ = true;
    Release();
    // Third group, once the login window is on its way out.
    // The reminder opens through its menu item, so that the user's right and open-or-focus apply.
    if (lembrete && principal)
        if (TMenuItem* item = principal->MenuItem(QStringLiteral("Lembrete2")))
            item->Click();
    TarefasLogin::CriaPastas();
    if (novaInstalacao)
        TarefasLogin::PrimeiroAcesso(dm, principal);
}
