/*
 * Looks a company up by its 14-digit CNPJ through an HTTP service, then offers to update the
 * matching customer row or create a new one. The Consultar button strips the mask from the typed
 * text and passes the digits to ConsultaCNPJws::consulta. consulta validates them, builds the
 * address with serviceUrl, runs the request on a QThread while a local event loop waits, and
 * decodes the JSON answer with parse into a DadosCNPJ. The dialog shows those values and reopens
 * DM()->QuCliente on that CNPJ. preenche writes the values into that query's current row, which
 * the caller has already put in Edit or Append state and posts afterwards.
 */
#include "registers/UConsultaCNPJ.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/CheckDigits.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/HttpClient.h"

#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Default of config.ini [CONFIGURACOES] ENDERECOCNPJ: a public CNPJ service answering in JSON.
const QString DefaultService = QStringLiteral("https://receitaws.com.br/v1/cnpj/");

// Keeps only the characters QChar counts as digits, dropping dots, slashes, dashes and mask
// blanks: "12.345.678/0001-95" gives "12345678000195", and an empty text gives an empty string.
QString digitos(const QString& texto)
{
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

// Formats one activity object as "code - text", or as the code alone when the text is empty. A
// value that is not an object has neither key, so it gives an empty string.
QString atividade(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    const QString codigo = o.value(QLatin1String("code")).toString();
    const QString texto = o.value(QLatin1String("text")).toString();
    return texto.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + texto;
}

// Every read and write of a customer column in this file goes through here, so it acts on whatever
// row DM()->QuCliente is on at that moment.
TField* campo(const char* nome)
{
    return DM()->QuCliente->FieldByName(QString::fromLatin1(nome));
}

} // namespace

// By default each lookup gets a new CurlHttpTransport. Replacing this function changes the
// transport that every later consulta call uses.
std::function<std::unique_ptr<HttpTransport>()> ConsultaCNPJws::transport = [] {
    return std::unique_ptr<HttpTransport>(new CurlHttpTransport);
};

// Reads config.ini at its fixed path on every call, so a change to the file applies to the next
// lookup. A blank or missing entry falls back to DefaultService.
QString ConsultaCNPJws::serviceUrl(const QString& digits)
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    QString base = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOCNPJ")).trimmed();
    if (base.isEmpty())
        base = DefaultService;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + digits;
}

// Checks the answer in three stages, each setting erro and returning false: a failed transport (ok
// false), a body that is not a JSON object, and a refusal shown by a status other than 200 or a
// body "status" of "ERROR". dados is written only after all three pass, so on failure it keeps its
// earlier contents.
bool ConsultaCNPJws::parse(const HttpResponse& response, DadosCNPJ& dados, QString& erro)
{
    if (!response.ok) {
        erro = QStringLiteral("Não foi possível consultar o CNPJ: ") + response.statusText;
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &parseError);
    const QJsonObject o = doc.object();
    // The HTTP status goes into this message because a body that is not JSON has no message of its
    // own to show.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        erro = QStringLiteral("A consulta de CNPJ respondeu de forma inesperada (status %1).").arg(response.status);
        return false;
    }
    // Each value is read as a string and trimmed, so a missing key or a value that is not a string
    // becomes an empty string.
    auto texto = [&o](const char* chave) { return o.value(QLatin1String(chave)).toString().trimmed(); };
    // The service's own "message" is preferred as the error text. The generic text with the status
    // number is used only when that message is blank.
    if (response.status != 200 || texto("status") == QLatin1String("ERROR")) {
        erro = texto("message");
        if (erro.isEmpty())
            erro = QStringLiteral("A consulta de CNPJ recusou o pedido (status %1).").arg(response.status);
        return false;
    }
    dados.razaoSocial = texto("nome");
    dados.abertura = texto("abertura");
    dados.fantasia = texto("fantasia");
    dados.logradouro = texto("logradouro");
    dados.numero = texto("numero");
    dados.complemento = texto("complemento");
    dados.bairro = texto("bairro");
    dados.municipio = texto("municipio");
    dados.uf = texto("uf");
    dados.cep = texto("cep");
    dados.situacao = texto("situacao");
    dados.email = texto("email");
    dados.telefone = texto("telefone");
    // Only the first entry of atividade_principal is kept. An absent or empty array leaves
    // cnaePrincipal empty.
    const QJsonArray principal = o.value(QLatin1String("atividade_principal")).toArray();
    dados.cnaePrincipal = principal.isEmpty() ? QString() : atividade(principal.first());
    // Cleared first because the caller may pass a DadosCNPJ that already holds values. Each
    // secondary activity becomes one list entry.
    dados.cnaesSecundarios.clear();
    for (const QJsonValue& v : o.value(QLatin1String("atividades_secundarias")).toArray())
        dados.cnaesSecundarios << atividade(v);
    return true;
}

// Blocking for the caller: it returns only after the request has ended, while the GUI thread keeps
// running an event loop in the meantime.
bool ConsultaCNPJws::consulta(const QString& digits, DadosCNPJ& dados, QString& erro)
{
    // Refuses anything but exactly 14 characters that pass isValidCnpj, before any network access.
    // "123", or fourteen digits with a wrong check digit, both give "CNPJ Inválido".
    if (digits.size() != 14 || !isValidCnpj(digits)) {
        erro = QStringLiteral("CNPJ Inválido");
        return false;
    }
    HttpRequest request;
    request.url = serviceUrl(digits);
    request.headers << QByteArray("Accept: application/json");
    // Limits in milliseconds: 10 s to connect and 30 s for the whole request.
    request.connectTimeoutMs = 10000;
    request.timeoutMs = 30000;
    std::shared_ptr<HttpTransport> client(transport());
    auto response = std::make_shared<HttpResponse>();
    // The lambda captures the request, transport and response by value. The shared_ptrs keep the
    // transport and response alive for the thread, and the worker writes only into *response,
    // which is read only after wait().
    QThread* worker = QThread::create([request, client, response] { *response = client->perform(request); });
    QEventLoop espera;
    // The connection is made before start(), so even a very fast request cannot finish before the
    // loop is set to quit.
    QObject::connect(worker, &QThread::finished, &espera, &QEventLoop::quit);
    worker->start();
    // The user's input is held off meanwhile; the window still paints.
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    // finished can arrive just before the thread has fully returned, so wait() is needed before
    // the QThread is deleted.
    worker->wait();
    delete worker;
    return parse(*response, dados, erro);
}

// ---- dialog

TFrmConsultaCNPJ* TFrmConsultaCNPJ::instance()
{
    // QPointer becomes null when the dialog is destroyed, so a dialog that was freed is built
    // again on the next call instead of being returned as a dangling pointer.
    static QPointer<TFrmConsultaCNPJ> janela;
    if (!janela)
        janela = new TFrmConsultaCNPJ(nullptr);
    return janela;
}

// Builds a search row plus a form of read-only line edits, one per result value, and a list for
// the secondary activities. The only handler bound here is the Consultar click.
TFrmConsultaCNPJ::TFrmConsultaCNPJ(QWidget* owner) : TForm(owner, QStringLiteral("FrmConsultaCNPJ"))
{
    KeyPreview = true;
    setCaption(QStringLiteral("Consulta CNPJ (Receita / Fazenda)"));
    auto* root = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Consulta CNPJ (Receita / Fazenda)"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    root->addWidget(titulo);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Digite o CNPJ"), this));
    EditCNPJ = new QLineEdit(this);
    EditCNPJ->setObjectName(QStringLiteral("EditCNPJ"));
    // With this mask, text() carries the punctuation and '_' blanks, so every reader of EditCNPJ
    // strips them first.
    EditCNPJ->setInputMask(QStringLiteral("00.000.000/0000-00;_"));
    EditCNPJ->setMaxLength(18);
    busca->addWidget(EditCNPJ);
    cxSelecionar = new QPushButton(QStringLiteral(" &Consultar"), this);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    busca->addWidget(cxSelecionar);
    busca->addStretch(1);
    root->addLayout(busca);
    auto* grade = new QFormLayout;
    auto edit = [this, grade](const char* nome, const char* rotulo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        grade->addRow(QString::fromUtf8(rotulo), e);
        return e;
    };
    EditRazaoSocial = edit("EditRazaoSocial", "Razão Social");
    EditAbertura = edit("EditAbertura", "Abertura");
    EditFantasia = edit("EditFantasia", "Fantasia");
    EditEndereco = edit("EditEndereco", "Endereço:");
    EditNumero = edit("EditNumero", "Número");
    EditComplemento = edit("EditComplemento", "Complemento");
    EditBairro = edit("EditBairro", "Bairro");
    EditCidade = edit("EditCidade", "Cidade");
    EditUF = edit("EditUF", "UF");
    EditCEP = edit("EditCEP", "CEP");
    EditSituacao = edit("EditSituacao", "Situação");
    EditCNAE1 = edit("EditCNAE1", "CNAE Principal");
    EditEmail = edit("EditEmail", "Endereço Eletrônico");
    EditTelefone = edit("EditTelefone", "Telefone");
    ListCNAE2 = new QListWidget(this);
    ListCNAE2->setObjectName(QStringLiteral("ListCNAE2"));
    ListCNAE2->setMaximumHeight(90);
    grade->addRow(QStringLiteral("CNAE Secundário(s)"), ListCNAE2);
    root->addLayout(grade);
    resize(720, 600);
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
}

// These are the fields FormShow clears. ListCNAE2 is not among them, so secondary activities from
// an earlier lookup stay listed.
QList<QLineEdit*> TFrmConsultaCNPJ::resultados() const
{
    return {EditRazaoSocial, EditAbertura, EditFantasia, EditEndereco, EditNumero, EditComplemento, EditBairro,
            EditCidade, EditUF, EditCEP, EditSituacao, EditCNAE1, EditEmail, EditTelefone};
}

// Prefills the CNPJ with the current customer's CNPCLI when the customer query is open and has a
// row; otherwise the field is blanked.
void TFrmConsultaCNPJ::FormShow()
{
    TADOQuery* c = DM()->QuCliente;
    const QString cnpj = c->Active() && !c->IsEmpty() ? campo("CNPCLI")->AsString() : QString();
    // The results of the last lookup stay while the dialog is opened on that same company.
    if (digitos(EditCNPJ->text()) != cnpj) {
        for (QLineEdit* e : resultados()) {
            e->clear();
            // Clearing the style sheet also removes the red colour a dissolved company may have
            // left on EditSituacao.
            e->setStyleSheet(QString());
        }
    }
    EditCNPJ->setText(cnpj);
    EditCNPJ->setFocus();
    EditCNPJ->selectAll();
}

// Alt+F4 closes the dialog. Setting key to 0 marks the key as handled.
void TFrmConsultaCNPJ::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

void TFrmConsultaCNPJ::cxSelecionarClick()
{
    // Besides TiraPontuacao, the mask's '_' blanks are removed. A partly typed number therefore
    // ends up shorter than 14 characters and is refused by consulta.
    const QString d = TiraPontuacao(EditCNPJ->text()).remove(QLatin1Char('_')).trimmed();
    DadosCNPJ dados;
    QString erro;
    // The dialog is disabled for the lookup and enabled again before any message is shown, whether
    // the lookup succeeded or failed.
    setEnabled(false);
    const bool achou = ConsultaCNPJws::consulta(d, dados, erro);
    setEnabled(true);
    if (!achou) {
        ShowMessage(erro);
        Abort();
    }
    EditRazaoSocial->setText(dados.razaoSocial);
    EditAbertura->setText(dados.abertura);
    EditFantasia->setText(dados.fantasia);
    EditEndereco->setText(dados.logradouro);
    EditNumero->setText(dados.numero);
    EditComplemento->setText(dados.complemento);
    EditBairro->setText(dados.bairro);
    EditCidade->setText(dados.municipio);
    EditUF->setText(dados.uf);
    EditCEP->setText(dados.cep);
    EditSituacao->setText(dados.situacao);
    // The red colour is reset here. It is set again below only for a known customer whose
    // situation is BAIXADA.
    EditSituacao->setStyleSheet(QString());
    EditCNAE1->setText(dados.cnaePrincipal);
    EditEmail->setText(dados.email);
    EditTelefone->setText(dados.telefone);
    ListCNAE2->clear();
    ListCNAE2->addItems(dados.cnaesSecundarios);

    // Reopens the shared customer query filtered on the digits-only CNPJ, which moves it away from
    // the customer that was current before. campo and preenche then act on the row found, if there
    // is one.
    TADOQuery* c = DM()->QuCliente;
    c->Close();
    c->SQL.Clear();
    c->SQL.Add(QStringLiteral("select * from cliente"));
    c->SQL.Add(QStringLiteral("where cnpcli = :cnpj"));
    c->ParamByName(QStringLiteral("cnpj")).setValue(d);
    c->Open();
    // A row with a non-null CODCLI counts as an existing customer. Otherwise the user is offered a
    // new registration.
    if (!c->IsEmpty() && !campo("CODCLI")->IsNull()) {
        // A dissolved company (BAIXADA, matched without regard to case) is only flagged in red;
        // the user is not offered an update of its record.
        if (dados.situacao.toUpper() == QLatin1String("BAIXADA")) {
            EditSituacao->setStyleSheet(QStringLiteral("color: red;"));
            return;
        }
        if (MessageBox(QStringLiteral("Gostaria de atualizar os dados de cadastro deste cliente de acordo com o "
                                      "consultado na Receita/Fazenda ?"),
                       QStringLiteral("Atenção"), mb::YesNo + mb::IconQuestion)
            != MsgResult::Yes)
            return;
        // For an existing customer, preenche runs with novo false, so the admission date, type and
        // stored CNPJ stay and only the looked-up data fields are overwritten.
        c->Edit();
        preenche(dados, false, d);
        c->Post();
        return;
    }
    if (MessageBox(QStringLiteral("Este Cliente não encontra-se cadastrado.\nGostaria de cadastra-lo agora ?"),
                   QStringLiteral("Atenção"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    // For a new customer, Append starts a row, preenche sets the defaults and the CNPJ, and Post
    // saves it; the dialog then closes.
    c->Append();
    preenche(dados, true, d);
    c->Post();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
    Close();
}

// With novo true it first sets today's admission date, PERMISVENDA "N", type "Jurídica" and the
// digits-only CNPJ. The caller must have the row in Edit or Append state and posts afterwards.
void TFrmConsultaCNPJ::preenche(const DadosCNPJ& dados, bool novo, const QString& digitosCnpj)
{
    if (novo) {
        campo("ADMCLI")->setAsDate(Clock::today());
        campo("PERMISVENDA")->setAsString(QStringLiteral("N"));
        campo("TIPCLI")->setAsString(QStringLiteral("Jurídica"));
        campo("CNPCLI")->setAsString(digitosCnpj);
    }
    // Cuts each text to the field's Size when that is positive: a 60-character street written to a
    // 50-character column keeps its first 50 characters. A Size of 0 writes the text whole.
    auto cabe = [](const char* nome, const QString& valor) {
        TField* f = campo(nome);
        f->setAsString(f->Size() > 0 ? valor.left(f->Size()) : valor);
    };
    // The trade name becomes the customer name unless it is empty or starts with '*'; in those
    // cases the company name is used.
    cabe("NOMCLI", dados.fantasia.startsWith(QLatin1Char('*')) || dados.fantasia.isEmpty() ? dados.razaoSocial
                                                                                           : dados.fantasia);
    cabe("RAZCLI", dados.razaoSocial);
    cabe("ENDCLI", dados.logradouro);
    cabe("COMCLI", dados.complemento);
    cabe("BAICLI", dados.bairro);
    cabe("EMACLI", dados.email);
    // An empty number clears NUMCLI. A number that SoNumeros rejects is stored as 0, and any other
    // number as its integer value.
    if (dados.numero.isEmpty())
        campo("NUMCLI")->Clear();
    else
        campo("NUMCLI")->setAsInteger(SoNumeros(dados.numero) ? dados.numero.toInt() : 0);
    // CEP and phone keep digits only. The CEP is cut to 8 digits after cleaning, but the phone is
    // cut to 14 characters before cleaning, so fewer than 14 digits may remain.
    cabe("CEPCLI", digitos(dados.cep).left(8));
    cabe("TELCLI", digitos(dados.telefone.left(14)));
    // Looks up the city by exact name in table cidade. When no row matches, CODCID keeps whatever
    // value it already had.
    TADOQuery cidade(nullptr, DM()->Connect);
    cidade.SQL.Add(QStringLiteral("select codcid from cidade where nomcid = :nome"));
    cidade.ParamByName(QStringLiteral("nome")).setValue(dados.municipio);
    cidade.Open();
    if (!cidade.IsEmpty())
        campo("CODCID")->setValue(cidade.FieldByName(QStringLiteral("codcid"))->Value());
}

} // namespace zedmar
