/*
 * Implements the dialog that prepares an NF-e e-mail. The E-mail page is filled from the invoice,
 * client, seller and config rows. The Configurações page edits the SMTP account on DM()->QuConfig,
 * with the password kept apart in SecretStore. Choosing a provider, or leaving the user or host
 * field, writes host, port and SSL/TLS flags into the config row. That row stays in edit mode
 * until Gravar posts it or Cancelar, Escape or closing cancels it. Enviar sends nothing itself: it
 * checks recipients and account, sets the file-level result to "S" and closes with mrOk.
 */
#include "fiscal/desk/tools/UEnviaEmail.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "platform/core/SecretStore.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"
#include "platform/os/SystemServices.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zedmar::desktools {

namespace {

// Outcome of the latest showing, read through ResultadoEnvioEmail after the window closes.
QString g_resultado = QStringLiteral("N");

// Account settings for one provider; ssl and tls are the "S"/"N" values written to EMAILSSL and
// EMAILTSL.
struct Preset {
    const char* host;
    int porta;
    const char* ssl;
    const char* tls;
};
// The provider's second host is what its user names are sent to when the page fills the host.
constexpr Preset kGmail{"smtp.gmail.com", 465, "S", "N"};
constexpr Preset kHotmail{"smtp.live.com", 587, "N", "S"};
constexpr Preset kHotmailUsuario{"smtp-mail.outlook.com", 587, "N", "S"};
constexpr Preset kYahoo{"smtp.mail.yahoo.com", 465, "S", "N"};

// Pages of the program's help site.
const char* const kVideoGmail = "email-gmail";
const char* const kVideoHotmail = "email-outlook";
const char* const kVideoAjuda = "email";

TADOQuery* config() { return DM()->QuConfig; }
TField* campoConfig(const char* nome) { return config()->FieldByName(QLatin1String(nome)); }
// Blank when the config query is closed or has no row, so callers treat a missing setting like an
// empty one.
QString textoConfig(const char* nome)
{
    return config()->Active() && !config()->IsEmpty() ? campoConfig(nome)->AsString() : QString();
}

// Puts the config row in edit mode first; nothing is saved until BtnGravarClick posts it.
void gravaPreset(const Preset& p)
{
    if (!config()->Editing())
        config()->Edit();
    campoConfig("EMAILSMTP")->setAsString(QLatin1String(p.host));
    campoConfig("EMAILPORTA")->setAsInteger(p.porta);
    campoConfig("EMAILSSL")->setAsString(QLatin1String(p.ssl));
    campoConfig("EMAILTSL")->setAsString(QLatin1String(p.tls));
}

// Does not enter edit mode itself; its only caller returns early unless the row is already being
// edited.
void gravaPorta(int porta, const char* ssl, const char* tls)
{
    campoConfig("EMAILPORTA")->setAsInteger(porta);
    campoConfig("EMAILSSL")->setAsString(QLatin1String(ssl));
    campoConfig("EMAILTSL")->setAsString(QLatin1String(tls));
}

/// First column of the first row of a bound statement; empty without rows.
QString primeiro(const QString& sql, const QString& chave)
{
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(sql);
    // A key that is not a number becomes 0 through toInt.
    q.ParamByName(QStringLiteral("c")).setValue(chave.toInt());
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
}

TDBEdit* editDeConfig(QWidget* parent, const char* nome, const char* campo)
{
    auto* e = new TDBEdit(parent, QLatin1String(nome));
    e->setDataSource(DM()->DsConfig);
    e->setDataField(QLatin1String(campo));
    return e;
}

TDBCheckBox* checkDeConfig(QWidget* parent, const char* nome, const char* campo, const char* texto)
{
    auto* c = new TDBCheckBox(parent, QLatin1String(nome));
    c->setText(QString::fromUtf8(texto));
    c->setDataSource(DM()->DsConfig);
    c->setDataField(QLatin1String(campo));
    return c;
}

} // namespace

Provedor ProvedorDoUsuario(const QString& usuario)
{
    Provedor p = Provedor::Outros;
    if (usuario.contains(QLatin1String("hotmail")) || usuario.contains(QLatin1String("outlook")))
        p = Provedor::Hotmail;
    if (usuario.contains(QLatin1String("gmail")))
        p = Provedor::Gmail;
    if (usuario.contains(QLatin1String("yahoo")))
        p = Provedor::Yahoo;
    return p;
}

TFrmEnviaEmail* FrmEnviaEmail()
{
    // Rebuilt on the next call if the window was deleted.
    static QPointer<TFrmEnviaEmail> janela;
    if (!janela)
        janela = new TFrmEnviaEmail(nullptr);
    return janela;
}

QString ResultadoEnvioEmail() { return g_resultado; }

TFrmEnviaEmail::TFrmEnviaEmail(QWidget* owner)
    : DialogoDesk(owner, QStringLiteral("FrmEnviaEmail"), QStringLiteral("Enviar E-mail"), 720, 560)
{
    auto* root = new QVBoxLayout(this);
    auto* titulo = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Envio de NF-e por E-mail"), this);
    rotulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = rotulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    rotulo->setFont(f);
    titulo->addWidget(rotulo, 1);
    BtnAjuda = new QToolButton(this);
    BtnAjuda->setObjectName(QStringLiteral("BtnAjuda"));
    BtnAjuda->setText(QStringLiteral("?"));
    BtnAjuda->setToolTip(QStringLiteral("Ajuda"));
    BtnFechar = new QToolButton(this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setText(QStringLiteral("X"));
    BtnFechar->setToolTip(QStringLiteral("Fechar"));
    titulo->addWidget(BtnAjuda);
    titulo->addWidget(BtnFechar);
    root->addLayout(titulo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);

    // ---- page "E-mail"
    TabEmail = new QWidget;
    TabEmail->setObjectName(QStringLiteral("TabEmail"));
    auto* email = new QFormLayout(TabEmail);
    EditPara = new QLineEdit(TabEmail);
    EditPara->setObjectName(QStringLiteral("EditPara"));
    email->addRow(QStringLiteral("Para"), EditPara);
    auto* dica = new QLabel(QStringLiteral("Para enviar a mais de um e-mail, separe-os por \",\" ou \";\".\n"
                                           "Exemplo: cliente@empresa.com.br, financeiro@empresa.com.br"),
                            TabEmail);
    dica->setObjectName(QStringLiteral("LblDicaPara"));
    email->addRow(QString(), dica);
    EditAssunto = new QLineEdit(TabEmail);
    EditAssunto->setObjectName(QStringLiteral("EditAssunto"));
    email->addRow(QStringLiteral("Assunto"), EditAssunto);
    MemoMensagem = new QPlainTextEdit(TabEmail);
    MemoMensagem->setObjectName(QStringLiteral("MemoMensagem"));
    // Enter here is left to FormKeyDown, which moves to the subject instead of adding a line.
    MemoMensagem->setProperty(KeyNavigation::KeepsEnter, true);
    email->addRow(QStringLiteral("Mensagem"), MemoMensagem);
    EditAnexo1 = new QLineEdit(TabEmail);
    EditAnexo1->setObjectName(QStringLiteral("EditAnexo1"));
    EditAnexo1->setReadOnly(true);
    EditAnexo2 = new QLineEdit(TabEmail);
    EditAnexo2->setObjectName(QStringLiteral("EditAnexo2"));
    EditAnexo2->setReadOnly(true);
    email->addRow(QStringLiteral("Anexos"), EditAnexo1);
    email->addRow(QString(), EditAnexo2);
    BtnEnviar = botao(QStringLiteral("BtnEnviar"), QStringLiteral("Enviar"));
    auto* envio = new QHBoxLayout;
    envio->addStretch(1);
    envio->addWidget(BtnEnviar);
    email->addRow(envio);
    PageControl1->addTab(TabEmail, QStringLiteral("E-mail"));

    // ---- page "Configurações"
    TabConfig = new QWidget;
    TabConfig->setObjectName(QStringLiteral("TabConfig"));
    auto* conf = new QVBoxLayout(TabConfig);
    auto* provedores = new QGroupBox(QStringLiteral("Provedor"), TabConfig);
    auto* lp = new QHBoxLayout(provedores);
    RadioOutros = new QRadioButton(QStringLiteral("Outros"), provedores);
    RadioOutros->setObjectName(QStringLiteral("RadioOutros"));
    RadioGmail = new QRadioButton(QStringLiteral("Gmail"), provedores);
    RadioGmail->setObjectName(QStringLiteral("RadioGmail"));
    RadioHotmail = new QRadioButton(QStringLiteral("Hotmail ou Outlook"), provedores);
    RadioHotmail->setObjectName(QStringLiteral("RadioHotmail"));
    RadioYahoo = new QRadioButton(QStringLiteral("Yahoo"), provedores);
    RadioYahoo->setObjectName(QStringLiteral("RadioYahoo"));
    RadioOutros->setChecked(true);
    for (QRadioButton* r : {RadioOutros, RadioGmail, RadioHotmail, RadioYahoo})
        lp->addWidget(r);
    conf->addWidget(provedores);

    auto* campos = new QGridLayout;
    DBEditSMTP = editDeConfig(TabConfig, "DBEditSMTP", "EMAILSMTP");
    DBEditPorta = editDeConfig(TabConfig, "DBEditPorta", "EMAILPORTA");
    DBEditUsuario = editDeConfig(TabConfig, "DBEditUsuario", "EMAILUSER");
    DBEditNome = editDeConfig(TabConfig, "DBEditNome", "EMAILNOME");
    EditSenha = new QLineEdit(TabConfig);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    // The password is never read from the config row. It is typed here and stored in SecretStore
    // by Gravar, 50 characters at most.
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setMaxLength(50);
    DBEditAssunto = editDeConfig(TabConfig, "DBEditAssunto", "EMAILASSUNTO");
    DBEditContador = editDeConfig(TabConfig, "DBEditContador", "EMAILCONTADOR");
    const std::pair<const char*, QWidget*> linhas[] = {
        {"SMTP:", DBEditSMTP},       {"Porta:", DBEditPorta},       {"Seu E-mail:", DBEditUsuario},
        {"Nome:", DBEditNome},       {"Senha:", EditSenha},         {"Assunto:", DBEditAssunto},
        {"Email Contador:", DBEditContador}};
    int linha = 0;
    for (const auto& [texto, campo] : linhas) {
        auto* l = new QLabel(QString::fromUtf8(texto), TabConfig);
        // Label names derive from the field names, so the SMTP label is LabelDBEditSMTP.
        l->setObjectName(QStringLiteral("Label") + campo->objectName());
        campos->addWidget(l, linha, 0);
        campos->addWidget(campo, linha, 1);
        ++linha;
    }
    auto* checks = new QVBoxLayout;
    DBCheckSSL = checkDeConfig(TabConfig, "DBCheckSSL", "EMAILSSL", "Conexão Criptografada SSL");
    DBCheckTSL = checkDeConfig(TabConfig, "DBCheckTSL", "EMAILTSL", "Conexão Criptografada TSL");
    DBCheckLeitura = checkDeConfig(TabConfig, "DBCheckLeitura", "EMAILCONFLEIT", "Confirmação leitura");
    DBCheckContador = checkDeConfig(TabConfig, "DBCheckContador", "EMAILCONTADORENV", "Enviar cópia para o CONTADOR");
    DBCheckVendedor = checkDeConfig(TabConfig, "DBCheckVendedor", "EMAILVENDENF", "Enviar cópia para o VENDEDOR");
    for (QWidget* c : {DBCheckSSL, DBCheckTSL, DBCheckLeitura, DBCheckContador, DBCheckVendedor})
        checks->addWidget(c);
    checks->addStretch(1);
    auto* meio = new QHBoxLayout;
    meio->addLayout(campos, 3);
    meio->addLayout(checks, 2);
    conf->addLayout(meio);
    auto* lblTexto = new QLabel(QStringLiteral("Mensagem Padrão"), TabConfig);
    lblTexto->setObjectName(QStringLiteral("LabelDBMemoTexto"));
    conf->addWidget(lblTexto);
    DBMemoTexto = new TDBMemo(TabConfig, QStringLiteral("DBMemoTexto"));
    DBMemoTexto->setDataSource(DM()->DsConfig);
    DBMemoTexto->setDataField(QStringLiteral("EMAILTEXTO"));
    DBMemoTexto->setProperty(KeyNavigation::KeepsEnter, true);
    conf->addWidget(DBMemoTexto, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnGravar = botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"));
    BtnCancelar = botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"));
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    conf->addLayout(botoes);
    PageControl1->addTab(TabConfig, QStringLiteral("Configurações"));

    bind(BtnEnviar, &QPushButton::clicked, this, [this] { BtnEnviarClick(); });
    bind(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    bind(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    bind(BtnFechar, &QToolButton::clicked, this, [this] { Close(); });
    bind(BtnAjuda, &QToolButton::clicked, this, [] { AbreVideo(QLatin1String(kVideoAjuda)); });
    // Opening the configuration page reloads the config row and may reapply the provider.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (PageControl1->widget(i) == TabConfig)
            mostraConfiguracoes();
    });
    // The Gmail, Hotmail and Yahoo buttons apply their preset on click; Outros only records the
    // choice and leaves the fields as they are.
    for (auto [r, p] : {std::pair{RadioGmail, Provedor::Gmail}, std::pair{RadioHotmail, Provedor::Hotmail},
                        std::pair{RadioYahoo, Provedor::Yahoo}}) {
        // A plain local so the lambda can capture it; structured bindings cannot be captured
        // before C++20.
        const Provedor provedor = p;
        bind(r, &QRadioButton::clicked, this, [this, provedor] { AplicaProvedor(provedor); });
    }
    bind(RadioOutros, &QRadioButton::clicked, this, [this] { selecionado_ = Provedor::Outros; });
    // Focus on the Gmail or Hotmail button offers the help video, and leaving the user or host
    // field fills in related settings; eventFilter handles all four.
    for (QObject* o : {static_cast<QObject*>(RadioGmail), static_cast<QObject*>(RadioHotmail),
                       static_cast<QObject*>(DBEditUsuario), static_cast<QObject*>(DBEditSMTP)})
        o->installEventFilter(this);
}

// Maps a provider to its button; Outros and any other value fall to RadioOutros.
QRadioButton* TFrmEnviaEmail::radio(Provedor p) const
{
    switch (p) {
    case Provedor::Gmail: return RadioGmail;
    case Provedor::Hotmail: return RadioHotmail;
    case Provedor::Yahoo: return RadioYahoo;
    case Provedor::Outros: break;
    }
    return RadioOutros;
}

void TFrmEnviaEmail::FormShow()
{
    // Each showing starts as not sent.
    g_resultado = QStringLiteral("N");
    BtnEnviar->setText(QStringLiteral("Enviar"));
    // The key from the file's name, wherever the NF-e folder lies.
    const QString idnfe = DM()->QuNFSaida->FieldByName(QStringLiteral("IDNFE"))->AsString();
    // Takes the 44 digits right before "-nfe.xml" at the end of IDNFE, in any case. Without a
    // match, both attachment names start with "-nfe" and no key.
    static const QRegularExpression chaveNoNome(QStringLiteral("(\\d{44})-nfe\\.xml$"), QRegularExpression::CaseInsensitiveOption);
    const QString chave = chaveNoNome.match(idnfe.trimmed()).captured(1);
    EditAnexo1->setText(chave + QStringLiteral("-nfe.xml"));
    EditAnexo2->setText(chave + QStringLiteral("-nfe.pdf"));

    // The number is padded to six digits: invoice 123 gives "NF: 000123", and with a default
    // subject X set, "NF: 000123 | X".
    QString assunto = QStringLiteral("NF: ")
        + QStringLiteral("%1").arg(DM()->QuNFSaida->FieldByName(QStringLiteral("NUMENFS"))->AsInteger(), 6, 10, QLatin1Char('0'));
    const QString assuntoPadrao = textoConfig("EMAILASSUNTO").trimmed();
    if (!assuntoPadrao.isEmpty())
        assunto += QStringLiteral(" | ") + assuntoPadrao;
    EditAssunto->setText(assunto);
    MemoMensagem->setPlainText(textoConfig("EMAILTEXTO"));

    // The accountant, when enabled, goes before the client, and the seller, when enabled, after
    // both, comma-separated. Client a, accountant b and seller c give "b,a,c". Blank addresses are
    // left out without stray commas.
    const QString cliente = primeiro(QStringLiteral("select EMACLI from cliente where CODCLI = :c"), nfsaida::PegaClienteNF()).trimmed();
    QString para = cliente;
    if (textoConfig("EMAILCONTADORENV") == QLatin1String("S")) {
        const QString contador = textoConfig("EMAILCONTADOR").trimmed();
        if (!contador.isEmpty())
            para = cliente.isEmpty() ? contador : contador + u',' + cliente;
    }
    if (textoConfig("EMAILVENDENF") == QLatin1String("S")) {
        const QString vendedor =
            primeiro(QStringLiteral("select EMAVEN from vendedor where CODVEN = :c"), nfsaida::PegaVendedorNF()).trimmed();
        if (!vendedor.isEmpty())
            para = para.isEmpty() ? vendedor : para + u',' + vendedor;
    }
    EditPara->setText(para);
    PageControl1->setCurrentWidget(TabEmail);
    EditPara->setFocus();
}

void TFrmEnviaEmail::BtnEnviarClick()
{
    if (EditPara->text().trimmed().isEmpty()) {
        PageControl1->setCurrentWidget(TabEmail);
        ShowMessage(QStringLiteral("É necessário informar pelo menos um e-mail para envio."));
        Abort();
    }
    // Host, port, user and name must all be non-blank, and a password must be stored.
    const bool contaCompleta = !textoConfig("EMAILSMTP").isEmpty() && !textoConfig("EMAILPORTA").isEmpty()
        && !textoConfig("EMAILUSER").isEmpty() && !textoConfig("EMAILNOME").isEmpty()
        && !SecretStore::value(QLatin1String(nfsaida::kSegredoEmail)).isEmpty();
    if (!contaCompleta) {
        ShowMessage(QStringLiteral("É necessário efetuar a configuração de sua conta de e-mail antes de prosseguir."));
        PageControl1->setCurrentWidget(TabConfig);
        Abort();
    }
    // The dialog itself sends nothing; "S" and mrOk tell the caller to go on.
    g_resultado = QStringLiteral("S");
    setModalResult(mrOk);
    Close();
}

void TFrmEnviaEmail::mostraConfiguracoes()
{
    // The row as the database has it now: another workstation may have changed the account.
    config()->Close();
    config()->Open();
    // The typed password is dropped on each visit. The placeholder only tells whether one is
    // stored and never shows it.
    EditSenha->clear();
    EditSenha->setPlaceholderText(SecretStore::value(QLatin1String(nfsaida::kSegredoEmail)).isEmpty()
                                      ? QString()
                                      : QStringLiteral("(senha guardada)"));
    // A recognised user address selects its provider and rewrites host, port and flags, unless
    // that provider is already selected. Outros never overrides the page.
    const Provedor p = ProvedorDoUsuario(textoConfig("EMAILUSER"));
    if (p != Provedor::Outros && p != selecionado_) {
        radio(p)->setChecked(true);
        AplicaProvedor(p);
    }
}

void TFrmEnviaEmail::AplicaProvedor(Provedor p)
{
    // Recorded first, so a later mostraConfiguracoes does not reapply the same provider.
    selecionado_ = p;
    radio(p)->setChecked(true);
    switch (p) {
    case Provedor::Gmail: gravaPreset(kGmail); break;
    case Provedor::Hotmail: gravaPreset(kHotmail); break;
    case Provedor::Yahoo: gravaPreset(kYahoo); break;
    // Outros keeps the current host and port and leaves the focus where it is.
    case Provedor::Outros: return;
    }
    DBEditUsuario->setFocus();
}

// Applies the provider, then asks about the help video. Gmail opens its own page; any other
// provider opens the Outlook one.
void TFrmEnviaEmail::ofereceVideo(Provedor p)
{
    AplicaProvedor(p);
    if (MessageBox(QStringLiteral("Gostaria de assistir o vídeo explicativo de como configurar seu E-mail no Zdmr ?"),
                   QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
        == MsgResult::Yes)
        AbreVideo(QLatin1String(p == Provedor::Gmail ? kVideoGmail : kVideoHotmail));
}

// Fills host, port and flags from the user address only while the row is being edited and no host
// exists, either in the field or typed in the edit. Hotmail or outlook is tested first, then
// gmail, then yahoo; the first match wins. Hotmail and outlook users get the second Microsoft
// host.
void TFrmEnviaEmail::saiuDoUsuario()
{
    if (!config()->Editing())
        return;
    const QString usuario = DBEditUsuario->text();
    const bool semHost = campoConfig("EMAILSMTP")->AsString().isEmpty() && DBEditSMTP->text().isEmpty();
    if (!semHost)
        return;
    if (usuario.contains(QLatin1String("hotmail")) || usuario.contains(QLatin1String("outlook")))
        gravaPreset(kHotmailUsuario);
    else if (usuario.contains(QLatin1String("gmail")))
        gravaPreset(kGmail);
    else if (usuario.contains(QLatin1String("yahoo")))
        gravaPreset(kYahoo);
}

// Sets port and flags from the typed host. Hotmail or outlook gives 587 with TLS, gmail or yahoo
// gives 465 with SSL, and other hosts keep what they have.
void TFrmEnviaEmail::saiuDoSmtp()
{
    if (!config()->Editing())
        return;
    const QString host = DBEditSMTP->text();
    if (host.contains(QLatin1String("hotmail")) || host.contains(QLatin1String("outlook")))
        gravaPorta(587, "N", "S");
    else if (host.contains(QLatin1String("gmail")) || host.contains(QLatin1String("yahoo")))
        gravaPorta(465, "S", "N");
}

bool TFrmEnviaEmail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == RadioGmail || watched == RadioHotmail)) {
        const Provedor p = watched == RadioGmail ? Provedor::Gmail : Provedor::Hotmail;
        // Deferred to the event loop, so the preset and the question box run after the focus
        // change completes rather than inside the focus event.
        QTimer::singleShot(0, this, [this, p] { guarded([&] { ofereceVideo(p); }); });
    } else if (event->type() == QEvent::FocusOut && watched == DBEditUsuario) {
        // UpdateRecord comes first, so the row holds the typed text before the check reads it.
        DBEditUsuario->UpdateRecord();
        guarded([this] { saiuDoUsuario(); });
    } else if (event->type() == QEvent::FocusOut && watched == DBEditSMTP) {
        DBEditSMTP->UpdateRecord();
        guarded([this] { saiuDoSmtp(); });
    }
    // The event is passed on to the base filter in every case.
    return DialogoDesk::eventFilter(watched, event);
}

void TFrmEnviaEmail::BtnGravarClick()
{
    // Writes the focused field into the row before posting.
    GravaCampoEmFoco();
    // A blank password box keeps the stored secret; only a typed password replaces it.
    if (!EditSenha->text().isEmpty()) {
        SecretStore::setValue(QLatin1String(nfsaida::kSegredoEmail), EditSenha->text());
        EditSenha->clear();
        EditSenha->setPlaceholderText(QStringLiteral("(senha guardada)"));
    }
    if (config()->Editing())
        config()->Post();
    // Shows "Gravando..." for two seconds. The QPointer, and the button as timer context, keep the
    // reset from touching a deleted button.
    BtnGravar->setText(QStringLiteral("Gravando..."));
    QPointer<QPushButton> b(BtnGravar);
    QTimer::singleShot(2000, BtnGravar, [b] {
        if (b)
            b->setText(QStringLiteral("&Gravar"));
    });
}

// Drops the typed password and pending config edits; the stored secret and anything already posted
// stay.
void TFrmEnviaEmail::BtnCancelarClick()
{
    EditSenha->clear();
    if (config()->Editing())
        config()->Cancel();
}

void TFrmEnviaEmail::FormClose(TCloseAction& action)
{
    Q_UNUSED(action);
    // Closing behaves like Cancelar, so unsaved account changes never carry over to the next
    // showing.
    EditSenha->clear();
    if (config()->Editing())
        config()->Cancel();
}

void TFrmEnviaEmail::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in the default-text memo stores it and moves to the default subject instead of
        // adding a line.
        if (DBMemoTexto->hasFocus()) {
            key = 0;
            DBMemoTexto->UpdateRecord();
            DBEditAssunto->setFocus();
            return;
        }
        if (MemoMensagem->hasFocus()) {
            key = 0;
            EditAssunto->setFocus();
            return;
        }
    }
    // Escape cancels the config edits and stops here, without reaching the base handler.
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnCancelarClick();
        return;
    }
    DialogoDesk::FormKeyDown(key, shift);
}

} // namespace zedmar::desktools
