/*
 * Configures PIX charging from the single row of the data module's PIX query, using an MDI form
 * with a general tab, a Sicoob tab and an Ailos tab over that row. The general tab also runs a
 * test: btPagarTeste builds a PSP object from the row and the secret store, creates a R$ 5,00
 * charge and polls it every five seconds until it stops being active, fails, or the poll limit is
 * reached. Access tokens, client secrets and private keys go to pixsegredos, while certificate
 * texts and file paths stay in the row. Files the user picks are copied into PastaPix, and the
 * Sicoob tab can extract key and certificate from a PFX. The navigator and F6, F7 and Esc call
 * Gravar, Alterar and Cancelar; closing stops the poll, cancels any pending edit and frees the
 * form.
 */
#include "collections/forms/FrmCobrancaPIX.h"

#include "collections/forms/FrmPIXPag.h"
#include "collections/forms/PixSegredos.h"
#include "collections/pix/PSPAilos.h"
#include "collections/pix/PSPSicoob.h"
#include "collections/pix/PixCD.h"
#include "collections/pix/PixEndPoints.h"
#include "collections/pix/PixException.h"
#include "collections/pix/PixUtil.h"
#include "data/DM.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/net/Pkcs12Pem.h"
#include "platform/net/TlsCredentials.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

// When set, receives each PSP the test panel builds, after its credentials are filled in and
// before the charge is created.
std::function<void(TZERuPSPCertificate&)> TFrmCobrancaPIX::ConfiguraPSP;

namespace {

// Every file picked or extracted is written here, and the written path is what the row stores.
const QString PastaPix = QStringLiteral("c:\\Zedmar\\pix\\");
// mostraTipoChave sets the combo's index from int(DetectKeyType(...)), so entry i here is shown
// for the key type whose value is i; tchNenhuma must stay first.
const QStringList TiposChave = {QStringLiteral("tchNenhuma"), QStringLiteral("tchEmail"), QStringLiteral("tchCPF"),
                                QStringLiteral("tchCNPJ"), QStringLiteral("tchCelular"), QStringLiteral("tchAleatoria")};

/// The status of a key or certificate text as OpenSSL reads it: "OK" or its error.
QString statusDoTexto(const QByteArray& dados, TFrmCobrancaPIX::Arquivo::Tipo tipo)
{
    // SoExiste files are not parsed; reaching here already means VerificaArquivo found and opened
    // the file.
    if (tipo == TFrmCobrancaPIX::Arquivo::SoExiste)
        return QStringLiteral("OK");
    HttpClientCertificate fonte;
    if (tipo == TFrmCobrancaPIX::Arquivo::ChavePrivada)
        fonte.privateKeyData = dados;
    else
        fonte.certificateData = dados; // PEM or DER
    TlsCredentials c;
    // A certificate accepts PEM or DER; when both fail, a PKCS#12 bundle without a password is
    // tried. The error returned is the one from the first attempt.
    if (c.load(fonte))
        return QStringLiteral("OK");
    if (tipo == TFrmCobrancaPIX::Arquivo::Certificado) {
        // A PKCS#12 bundle without password serves as well.
        HttpClientCertificate pfx;
        pfx.pfxData = dados;
        TlsCredentials p;
        if (p.load(pfx))
            return QStringLiteral("OK");
    }
    return c.error();
}

/// The last component of a typed path, with either separator, so a ".." never leaves the folder;
/// empty for "." and "..".
QString soNome(const QString& caminho)
{
    const QString nome = caminho.trimmed().section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    return nome == QLatin1String(".") || nome == QLatin1String("..") ? QString() : nome;
}

/// A file chosen by the user goes into the pix folder by its own name only.
QString nomeNaPasta(const QString& caminho) { return PastaPix + soNome(caminho); }

} // namespace

TFrmCobrancaPIX::TFrmCobrancaPIX(QWidget* owner) : TForm(owner, QStringLiteral("FrmCobrancaPIX"))
{
    setCaption(QStringLiteral("PIX - Configurações"));
    setFormStyle(fsMDIChild);
    KeyPreview = true;
    pix_ = DM()->QuCobrancaPIX;
    // The query is opened here only when closed, so an already open row keeps its position and
    // state.
    if (!pix_->Active())
        pix_->Open();
    // Runs on the open row before any widget reads it or mostraSegredos looks up the stored
    // secrets.
    pixsegredos::migraDaTabela(pix_);

    auto* main = new QVBoxLayout(this);
    auto* cabecalho = new QHBoxLayout();
    auto* titulo = new QLabel(QStringLiteral("PIX - Configurações"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    titulo->setFont(f);
    cabecalho->addWidget(titulo, 1);
    btEditarRelatorio = new QPushButton(QStringLiteral("Editar Relatório"), this);
    btEditarRelatorio->setObjectName(QStringLiteral("btEditarRelatorio"));
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    cabecalho->addWidget(btEditarRelatorio);
    cabecalho->addWidget(btFechar);
    main->addLayout(cabecalho);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(criaAbaPIX(), QStringLiteral("PIX"));
    PageControl1->addTab(criaAbaSicoob(), QStringLiteral("Sicoob"));
    PageControl1->addTab(criaAbaAilos(), QStringLiteral("Ailos"));
    main->addWidget(PageControl1, 1);

    DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DM()->DsCobrancaPIX);
    DBNavigator1->setVisibleButtons({TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    DBNavigator1->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar"));
    DBNavigator1->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar"));
    DBNavigator1->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar"));
    // handled is set for every button, so the navigator never acts on the row by itself; edit,
    // post and cancel all go through the form's own methods.
    DBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        if (button == TDBNavigator::nbEdit)
            Alterar();
        else if (button == TDBNavigator::nbPost)
            Gravar();
        else if (button == TDBNavigator::nbCancel)
            Cancelar();
    };
    main->addWidget(DBNavigator1, 0, Qt::AlignLeft);

    bind(btFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(btEditarRelatorio, &QPushButton::clicked, this,
         [] { FormCatalog::instance().editReport(QStringLiteral("PixPag.rtm")); });
    // Showing the Sicoob tab (index 1) rechecks its key and certificate files each time; the Ailos
    // files are checked only when edited or picked.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) {
            VerificaArquivo(sicoobChave);
            VerificaArquivo(sicoobCertificado);
        }
    });

    resize(900, 620);
    ScaleToUser(this, ScaleRule::Wide1024);

    // A new installation's row starts with the company's name.
    if (pix_->IsEmpty() || pix_->FieldByName(QStringLiteral("NOMERECEBEDOR"))->IsNull()) {
        if (pix_->IsEmpty())
            pix_->Append();
        else
            pix_->Edit();
        pix_->FieldByName(QStringLiteral("NOMERECEBEDOR"))
            ->setAsString(DM()->QuEmpresa->FieldByName(QStringLiteral("NOMEMP"))->AsString().toUpper());
        pix_->Post();
    }
    // The Ailos key type is refreshed at startup and on every key change, while Sicoob's is
    // refreshed only while editing.
    mostraTipoChave(edtAilosChavePIX, cbxAilosTipoChave, imgAilosErroChave);
    mostraSegredos();
    Show();
}

TFrmCobrancaPIX::~TFrmCobrancaPIX() = default;

QWidget* TFrmCobrancaPIX::criaAbaPIX()
{
    TDataSource* ds = DM()->DsCobrancaPIX;
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabPIX"));
    auto* grid = new QGridLayout(pagina);
    int row = 0;
    auto linha = [&](const QString& rotulo, QWidget* w) {
        auto* l = new QLabel(rotulo, pagina);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
    };
    cbxPSPAtual = new TDBComboBox(pagina, QStringLiteral("cbxPSPAtual"));
    cbxPSPAtual->setItems({QStringLiteral("Shipay"), QStringLiteral("Banco do Brasil"), QStringLiteral("Itaú"),
                           QStringLiteral("Santander"), QStringLiteral("Sicredi"), QStringLiteral("Sicoob"),
                           QStringLiteral("PagSeguro"), QStringLiteral("GerenciaNet"), QStringLiteral("Bradesco"),
                           QStringLiteral("PixPDV"), QStringLiteral("Inter"), QStringLiteral("Ailos"), QString()});
    cbxPSPAtual->setDataSource(ds);
    cbxPSPAtual->setDataField(QStringLiteral("PSP"));
    linha(QStringLiteral("PSP Atual - Banco:"), cbxPSPAtual);
    edtRecebedorNome = new TDBEdit(pagina, QStringLiteral("edtRecebedorNome"), ds, QStringLiteral("NOMERECEBEDOR"));
    // textEdited fires only on user typing, so the setText here does not trigger it again; the
    // cursor position is restored because setText moves it to the end.
    bind(edtRecebedorNome, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = edtRecebedorNome->cursorPosition();
            edtRecebedorNome->setText(t.toUpper());
            edtRecebedorNome->setCursorPosition(pos);
        }
    });
    linha(QStringLiteral("Recebedor - Nome que aparece em seu PIX:"), edtRecebedorNome);
    linha(QStringLiteral("Timeout - Conexão:"), new TDBEdit(pagina, QStringLiteral("edtTimeout"), ds, QStringLiteral("TIMEOUT")));
    linha(QStringLiteral("Timeout - Cobrança:"),
          new TDBEdit(pagina, QStringLiteral("edtTimeoutCobranca"), ds, QStringLiteral("TIMEOUTCOBRANCA")));
    chkAtivo = new TDBCheckBox(pagina, QStringLiteral("chkAtivo"));
    chkAtivo->setText(QStringLiteral("ATIVO"));
    chkAtivo->setDataSource(ds);
    chkAtivo->setDataField(QStringLiteral("ATIVO"));
    grid->addWidget(chkAtivo, row++, 1);

    // The test panel: one charge of R$ 5,00 at a time.
    auto* teste = new QWidget(pagina);
    teste->setObjectName(QStringLiteral("pnTeste"));
    auto* t = new QGridLayout(teste);
    lblStatusTeste = new QLabel(teste);
    lblStatusTeste->setObjectName(QStringLiteral("lblStatusTeste"));
    lblStatusTeste->setAlignment(Qt::AlignCenter);
    lblStatusTeste->setAutoFillBackground(true);
    t->addWidget(lblStatusTeste, 0, 0, 1, 3);
    t->addWidget(new QLabel(QStringLiteral("Informação opcional - O PIX sairá com os dados do Cliente/Pagador"), teste), 1, 0, 1, 3);
    edtPagadorDocumento = new QLineEdit(teste);
    edtPagadorDocumento->setObjectName(QStringLiteral("edtPagadorDocumento"));
    edtPagadorNome = new QLineEdit(teste);
    edtPagadorNome->setObjectName(QStringLiteral("edtPagadorNome"));
    t->addWidget(new QLabel(QStringLiteral("CPF/CNPJ:"), teste), 2, 0);
    t->addWidget(edtPagadorDocumento, 2, 1, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Cliente:"), teste), 3, 0);
    t->addWidget(edtPagadorNome, 3, 1, 1, 2);
    btPagarTeste = new QPushButton(QStringLiteral("PAGAR | R$5,00"), teste);
    btPagarTeste->setObjectName(QStringLiteral("btPagarTeste"));
    btCancelarTeste = new QPushButton(QStringLiteral("Cancelar Cobrança"), teste);
    btCancelarTeste->setObjectName(QStringLiteral("btCancelarTeste"));
    t->addWidget(btPagarTeste, 4, 1);
    t->addWidget(btCancelarTeste, 4, 2);
    imgQRCodeTeste = new QLabel(teste);
    imgQRCodeTeste->setObjectName(QStringLiteral("imgQRCodeTeste"));
    imgQRCodeTeste->setFixedSize(180, 180);
    imgQRCodeTeste->setStyleSheet(QStringLiteral("background: white"));
    t->addWidget(imgQRCodeTeste, 5, 0, 2, 1);
    mmCopiaECola = new QPlainTextEdit(teste);
    mmCopiaECola->setObjectName(QStringLiteral("mmCopiaECola"));
    mmCopiaECola->setReadOnly(true);
    t->addWidget(mmCopiaECola, 5, 1, 1, 2);
    btCopiaECola = new QPushButton(QStringLiteral("Copia e Cola"), teste);
    btCopiaECola->setObjectName(QStringLiteral("btCopiaECola"));
    t->addWidget(btCopiaECola, 6, 2);
    grid->addWidget(teste, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    // Started by btPagarTeste; each tick stops it, and tmConsultaTimer decides whether to start it
    // again.
    tmConsulta = new QTimer(this);
    tmConsulta->setInterval(5000);
    bind(tmConsulta, &QTimer::timeout, this, [this] { tmConsultaTimer(); });
    bind(btPagarTeste, &QPushButton::clicked, this, [this] { btPagarTesteClick(); });
    bind(btCancelarTeste, &QPushButton::clicked, this, [this] { btCancelarTesteClick(); });
    bind(btCopiaECola, &QPushButton::clicked, this,
         [this] { SystemServices::instance().setClipboardText(mmCopiaECola->toPlainText().trimmed()); });
    // Sets the status label and hides the QR code and charge buttons before the form is first
    // shown.
    zeraTeste();
    return pagina;
}

void TFrmCobrancaPIX::zeraTeste()
{
    // Clears the previous PSP's state when one exists; psp_ is kept for the next test.
    if (psp_)
        psp_->ClearPSP();
    emErro_ = false;
    txId_.clear();
    copiaECola_.clear();
    situacao_ = stcNENHUM;
    mostraStatusTeste();
}

void TFrmCobrancaPIX::mostraStatusTeste()
{
    QString texto = QStringLiteral("GERAR PIX TESTE");
    QColor cor(0, 147, 221);
    if (emErro_) {
        texto = QStringLiteral("ERRO AO CONSULTAR");
        cor = QColor(255, 0, 0);
    } else {
        switch (situacao_) {
        case stcATIVA:
            texto = QStringLiteral("AGUARDANDO PAGAMENTO");
            cor = QColor(227, 218, 26);
            break;
        case stcCONCLUIDA:
            texto = QStringLiteral("PAGAMENTO FINALIZADO");
            cor = QColor(31, 227, 9);
            break;
        case stcREMOVIDA_PELO_USUARIO_RECEBEDOR:
            texto = QStringLiteral("PAGAMENTO CANCELADO");
            cor = QColor(234, 0, 6);
            break;
        case stcREMOVIDA_PELO_PSP:
            texto = QStringLiteral("CANCELADO PELO PSP");
            cor = QColor(234, 0, 6);
            break;
        default: break;
        }
    }
    lblStatusTeste->setText(texto);
    lblStatusTeste->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3); color: white; font-weight: bold")
                                      .arg(cor.red())
                                      .arg(cor.green())
                                      .arg(cor.blue()));
    // The payer fields and the Pay button are usable only when idle and without an error; the QR
    // code, copy-paste text and Cancel show only while a charge is active.
    const bool nenhum = situacao_ == stcNENHUM && !emErro_;
    edtPagadorDocumento->setEnabled(nenhum);
    edtPagadorNome->setEnabled(nenhum);
    btPagarTeste->setVisible(nenhum);
    const bool ativa = situacao_ == stcATIVA && !emErro_;
    imgQRCodeTeste->setVisible(ativa);
    mmCopiaECola->setVisible(ativa);
    btCopiaECola->setVisible(ativa);
    btCancelarTeste->setVisible(ativa);
}

void TFrmCobrancaPIX::btPagarTesteClick()
{
    auto texto = [this](const char* c) { return pix_->FieldByName(QString::fromLatin1(c))->AsString().trimmed(); };
    // Shows the message, switches to the tab holding the missing field, focuses it when given,
    // then calls Abort.
    auto recusa = [this](const QString& mensagem, QWidget* campo, int aba) {
        ShowMessage(mensagem);
        PageControl1->setCurrentIndex(aba);
        if (campo)
            campo->setFocus();
        Abort();
    };
    // Copies text still in the widgets into the row before its fields are read.
    for (TDBEdit* e : findChildren<TDBEdit*>())
        e->UpdateRecord();
    for (TDBComboBox* c : findChildren<TDBComboBox*>())
        c->UpdateRecord();
    const QString psp = texto("PSP");
    if (texto("NOMERECEBEDOR").isEmpty())
        recusa(QStringLiteral("É necessário informar um NOME."), edtRecebedorNome, 0);
    if (psp.isEmpty())
        recusa(QStringLiteral("É necessário informar um PSP."), cbxPSPAtual, 0);
    if (texto("ATIVO") != QLatin1String("S"))
        recusa(QStringLiteral("É necessário ativar o serviço \"ATIVO\"."), chkAtivo, 0);
    // Only Sicoob and Ailos have a test path here; any other PSP reaches the throw below.
    const bool sicoob = psp == QLatin1String("Sicoob");
    const bool ailos = psp == QLatin1String("Ailos");
    if (sicoob || ailos) {
        const QString prefixo = sicoob ? QStringLiteral("SICOOB") : QStringLiteral("AILOS");
        if (pix_->FieldByName(prefixo + QStringLiteral("CHAVEPIX"))->AsString().trimmed().isEmpty())
            recusa(QStringLiteral("É necessário informar a CHAVE PIX."), sicoob ? edtSicoobChavePIX : edtAilosChavePIX, sicoob ? 1 : 2);
        if (pix_->FieldByName(prefixo + QStringLiteral("CLIENTEID"))->AsString().trimmed().isEmpty())
            recusa(QStringLiteral("É necessário informar o CLIENT ID."), nullptr, sicoob ? 1 : 2);
    }
    TADOQuery* empresa = DM()->QuEmpresa;
    // A new component and PSP are built for each test; psp_ owns the PSP, and the component only
    // gets its raw pointer.
    componente_ = std::make_unique<TZERuPixCD>();
    componente_->Recebedor.SetNome(edtRecebedorNome->text().trimmed());
    componente_->Recebedor.SetCEP(empresa->FieldByName(QStringLiteral("CEPEMP"))->AsString());
    componente_->Recebedor.SetCidade(empresa->FieldByName(QStringLiteral("cidade"))->AsString());
    componente_->Recebedor.SetUF(empresa->FieldByName(QStringLiteral("ufempresa"))->AsString());
    // Tests always run in the production environment.
    componente_->Ambiente = ambProducao;
    componente_->TimeOut = pix_->FieldByName(QStringLiteral("TIMEOUT"))->AsInteger();
    if (sicoob) {
        auto p = std::make_unique<TZERuPSPSicoob>();
        p->TokenSandbox = pixsegredos::valor(pixsegredos::SicoobAccessToken);
        psp_ = std::move(p);
        psp_->SetChavePIX(texto("SICOOBCHAVEPIX"));
        psp_->SetClientID(texto("SICOOBCLIENTEID"));
        // The private key and the Sicoob token come from the secret store, while the certificate
        // text comes from the row column written by EscolheArquivo or btExtrairClick.
        psp_->PrivateKeyData = pixsegredos::valor(pixsegredos::SicoobChavePrivada).toUtf8();
        psp_->CertificateData = pix_->FieldByName(QStringLiteral("SICOOBARQCERTIFICADOTXT"))->AsString().toUtf8();
    } else if (ailos) {
        auto p = std::make_unique<TZERuPSPAilos>();
        p->RootCrt = texto("AILOSARQCERTIFICADOROOT");
        psp_ = std::move(p);
        psp_->SetChavePIX(texto("AILOSCHAVEPIX"));
        psp_->SetClientID(texto("AILOSCLIENTEID"));
        psp_->SetClientSecret(pixsegredos::valor(pixsegredos::AilosClientSecret));
        psp_->PrivateKeyData = pixsegredos::valor(pixsegredos::AilosChavePrivada).toUtf8();
        psp_->CertificateData = pix_->FieldByName(QStringLiteral("AILOSARQCERTIFICADOTXT"))->AsString().toUtf8();
    } else {
        throw EZERuPixException(QStringLiteral("PSP configurado é inválido"));
    }
    componente_->SetPSP(psp_.get());
    if (ConfiguraPSP)
        ConfiguraPSP(*psp_);
    // The test refuses to run while the row has unsaved changes, so the charge is built only from
    // posted settings.
    if (editando() || texto("NOMERECEBEDOR").isEmpty() || psp_->ChavePIX().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário configurar os campos da PSP/Banco"), MsgDlgType::Warning, MsgButtons::OK);
        Abort();
    }
    auto& cob = psp_->epCob().CobSolicitada;
    cob.Clear();
    cob.setChave(psp_->ChavePIX());
    cob.calendario.expiracao = pix_->FieldByName(QStringLiteral("TIMEOUTCOBRANCA"))->AsInteger();
    const QString nome = edtPagadorNome->text().trimmed();
    // A payer is sent only when a name is given; a document without a name is ignored.
    if (!nome.isEmpty()) {
        QString digitos;
        for (QChar c : edtPagadorDocumento->text())
            if (c.isDigit())
                digitos += c;
        if (digitos.isEmpty()) {
            ShowMessage(QStringLiteral("Informe o Documento"));
            edtPagadorDocumento->setFocus();
            Abort();
        }
        cob.devedor.setNome(nome);
        // Only digits are counted: "123.456.789-01" has 11 digits and goes as a CPF, while
        // "12.345.678/0001-90" has 14 and goes as a CNPJ.
        if (digitos.size() < 12)
            cob.devedor.setCpf(digitos);
        else
            cob.devedor.setCnpj(digitos);
    }
    cob.valor.original = Currency::fromDouble(5.0);
    // Shown before the charge is created; mostraStatusTeste then sets it to match the resulting
    // state.
    btCancelarTeste->setVisible(true);
    btCancelarTeste->setEnabled(true);
    // Counts timer polls; the first consultation right after creation is not counted.
    qtdConsultas_ = 0;
    if (psp_->epCob().CriarCobrancaImediata()) {
        txId_ = psp_->epCob().CobGerada.txid;
        copiaECola_ = psp_->epCob().CobGerada.pixCopiaECola.trimmed();
        // When the PSP returns no copy-paste text, the dynamic QR payload is built from the
        // charge's location.
        if (copiaECola_.isEmpty())
            copiaECola_ = componente_->GerarQRCodeDinamico(psp_->epCob().CobGerada.location);
        mmCopiaECola->setPlainText(copiaECola_);
        const QImage qr = qrCodeImage(copiaECola_);
        imgQRCodeTeste->setPixmap(QPixmap::fromImage(qr.scaled(imgQRCodeTeste->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
        // The first consultation sets situacao_, normally to active, which is what lets the timer
        // keep polling.
        consultaTeste();
    } else {
        emErro_ = true;
        ShowMessage(QStringLiteral("Erro ao criar cobrança: \r\n") + psp_->epCob().Problema.AsJSON());
    }
    // Started even after a failed creation; its first tick then finds no txid, reports it and does
    // not restart.
    tmConsulta->start();
}

void TFrmCobrancaPIX::consultaTeste()
{
    if (txId_.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhum TxID para ser consultado"));
        return;
    }
    auto& ep = psp_->epCob();
    // A failed query sets emErro_, but situacao_ is still read from CobCompleta afterwards.
    if (!ep.ConsultarCobrancaImediata(txId_, 0)) {
        emErro_ = true;
        ShowMessage(QStringLiteral("Erro ao consultar cobrança\r\n") + ep.Problema.title + QStringLiteral("\r\n") + ep.Problema.detail);
    }
    situacao_ = ep.CobCompleta.status;
    mostraStatusTeste();
}

void TFrmCobrancaPIX::tmConsultaTimer()
{
    tmConsulta->stop();
    // The destructor restarts the timer on every way out, including the early return. Polling goes
    // on while the charge is active, no error has occurred and at most 36 polls were made: the
    // tick that raises the count to 37 is the last, about 185 seconds at five seconds each.
    struct Religa {
        TFrmCobrancaPIX* f;
        ~Religa()
        {
            if (f->situacao_ == stcATIVA && !f->emErro_ && f->qtdConsultas_ <= 36)
                f->tmConsulta->start();
        }
    } religa{this};
    if (txId_.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhuma cobrança a ser consultada"));
        return;
    }
    ++qtdConsultas_;
    consultaTeste();
}

void TFrmCobrancaPIX::btCancelarTesteClick()
{
    // Polling is paused while the status is refreshed and the user is asked; a paid charge refuses
    // cancellation and leaves polling stopped.
    tmConsulta->stop();
    consultaTeste();
    if (situacao_ == stcCONCLUIDA) {
        ShowMessage(QStringLiteral("Cobrança já foi PAGA. Impossível cancelar"));
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja realmente Cancelar a Cobrança?"), MsgDlgType::Confirmation, MsgButtons::OKCancel) != MsgResult::OK) {
        // Declining the confirmation resumes polling.
        tmConsulta->start();
        return;
    }
    auto& ep = psp_->epCob();
    ep.CobRevisada.Clear();
    // Cancellation is requested by revising the charge with only its status set to removed by the
    // receiver.
    ep.CobRevisada.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    if (ep.RevisarCobrancaImediata(txId_)) {
        // An optional pause gives the PSP time to apply the removal before the status is read
        // again.
        if (TFrmPIXPag::EsperaCancelamentoMs > 0)
            QThread::msleep(TFrmPIXPag::EsperaCancelamentoMs);
        consultaTeste();
        ShowMessage(QStringLiteral("Cobrança cancelada com sucesso"));
        zeraTeste();
    } else {
        ShowMessage(QStringLiteral("Falha ao Cancelar. Reiniciando Fluxo de Pagamento"));
        zeraTeste();
        // After a failed cancel the panel returns to idle but hides Pay, so no new test starts
        // from this state.
        btPagarTeste->setVisible(false);
    }
}

QWidget* TFrmCobrancaPIX::linhaArquivo(QWidget* parent, Arquivo& arquivo, const QString& nome)
{
    auto* linha = new QWidget(parent);
    auto* layout = new QVBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* topo = new QHBoxLayout();
    arquivo.edit = new TDBEdit(linha, QStringLiteral("edt") + nome, DM()->DsCobrancaPIX, arquivo.coluna);
    arquivo.procurar = new QPushButton(QStringLiteral("..."), linha);
    arquivo.procurar->setObjectName(QStringLiteral("bt") + nome);
    topo->addWidget(arquivo.edit, 1);
    topo->addWidget(arquivo.procurar);
    layout->addLayout(topo);
    arquivo.status = new QLabel(linha);
    arquivo.status->setObjectName(QStringLiteral("lbl") + nome + QStringLiteral("Status"));
    layout->addWidget(arquivo.status);
    // The lambdas keep a pointer to the Arquivo, which must outlive the row; the Arquivo members
    // of the form do.
    Arquivo* a = &arquivo;
    bind(arquivo.procurar, &QPushButton::clicked, this, [this, a] {
        // Picking a file enters edit mode first, because EscolheArquivo writes columns of the row.
        editar();
        const std::optional<QString> escolhido =
            OpenFileDialog(QStringLiteral("Selecione o arquivo"),
                           a->tipo == Arquivo::ChavePrivada ? QStringLiteral("Chave privada (*.key *.pem);;Todos (*)")
                                                            : QStringLiteral("Certificado (*.pem *.crt *.cer);;Todos (*)"));
        if (escolhido)
            EscolheArquivo(*a, *escolhido);
    });
    // Typing clears the stale status; leaving the field checks the typed path again.
    bind(arquivo.edit, &QLineEdit::textEdited, this, [a] { a->status->clear(); });
    bind(arquivo.edit, &TDBEdit::editingFinished, this, [this, a] { VerificaArquivo(*a); });
    return linha;
}

void TFrmCobrancaPIX::criaChave(QWidget* pagina, const std::function<void(const QString&, QWidget*)>& linha, const QString& provedor,
                                const QString& rotuloTipo, TDBEdit*& chave, TDBComboBox*& tipo, QLabel*& erro)
{
    TDataSource* ds = DM()->DsCobrancaPIX;
    // Column names come from the provider upper-cased, e.g. "Sicoob" gives SICOOBCHAVEPIX,
    // SICOOBTIPOCHAVE and SICOOBCLIENTEID.
    const QString coluna = provedor.toUpper();
    chave = new TDBEdit(pagina, QStringLiteral("edt%1ChavePIX").arg(provedor), ds, coluna + QStringLiteral("CHAVEPIX"));
    erro = new QLabel(QStringLiteral("⚠"), pagina);
    erro->setObjectName(QStringLiteral("img%1ErroChave").arg(provedor));
    // Shown by mostraTipoChave only when a key is typed but its type cannot be detected.
    erro->setVisible(false);
    auto* w = new QWidget(pagina);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(chave, 1);
    h->addWidget(erro);
    linha(QStringLiteral("Chave PIX:"), w);
    tipo = new TDBComboBox(pagina, QStringLiteral("cbx%1TipoChave").arg(provedor));
    tipo->setItems(TiposChave);
    tipo->setDataSource(ds);
    tipo->setDataField(coluna + QStringLiteral("TIPOCHAVE"));
    linha(rotuloTipo, tipo);
    linha(QStringLiteral("Client ID:"),
          new TDBEdit(pagina, QStringLiteral("edt%1ClientID").arg(provedor), ds, coluna + QStringLiteral("CLIENTEID")));
}

QWidget* TFrmCobrancaPIX::criaAbaSicoob()
{
    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("TabSicoob"));

    auto* credenciais = new QWidget(abas);
    auto* grid = new QGridLayout(credenciais);
    int row = 0;
    auto linha = [&](const QString& rotulo, QWidget* w) {
        auto* l = new QLabel(rotulo, credenciais);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
    };
    criaChave(credenciais, linha, QStringLiteral("Sicoob"), QStringLiteral("Tipo de Chave:"), edtSicoobChavePIX, cbxSicoobTipoChave,
              imgSicoobErroChave);
    bind(edtSicoobChavePIX, &QLineEdit::textChanged, this, [this] {
        if (editando())
            mostraTipoChave(edtSicoobChavePIX, cbxSicoobTipoChave, imgSicoobErroChave);
    });
    // Fields in order: path column, text column, secret name, kind. Sicoob's key text goes to the
    // secret store, and its certificate text goes to SICOOBARQCERTIFICADOTXT.
    sicoobChave = {QStringLiteral("SICOOBARQCHAVEPRI"), QString(), pixsegredos::SicoobChavePrivada, Arquivo::ChavePrivada};
    linha(QStringLiteral("Arquivo Chave Privada (.key):"), linhaArquivo(credenciais, sicoobChave, QStringLiteral("SicoobChavePrivada")));
    sicoobCertificado = {QStringLiteral("SICOOBARQCERTIFICADO"), QStringLiteral("SICOOBARQCERTIFICADOTXT"), QString(), Arquivo::Certificado};
    linha(QStringLiteral("Arquivo Certificado (.pem):"), linhaArquivo(credenciais, sicoobCertificado, QStringLiteral("SicoobCertificado")));
    // Not bound to the row: a typed token is stored by Gravar, and the field is cleared again by
    // mostraSegredos.
    edtSicoobAccessToken = new QLineEdit(credenciais);
    edtSicoobAccessToken->setObjectName(QStringLiteral("edtSicoobAccessToken"));
    edtSicoobAccessToken->setEchoMode(QLineEdit::Password);
    linha(QStringLiteral("Access Token (APENAS SANDBOX):"), edtSicoobAccessToken);
    grid->setRowStretch(row, 1);
    abas->addTab(credenciais, QStringLiteral("Credenciais"));

    auto* extrair = new QWidget(abas);
    auto* g = new QGridLayout(extrair);
    row = 0;
    auto linhaE = [&](const QString& rotulo, QWidget* w) {
        auto* l = new QLabel(rotulo, extrair);
        l->setBuddy(w);
        g->addWidget(l, row, 0);
        g->addWidget(w, row++, 1);
    };
    {
        auto* w = new QWidget(extrair);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtArquivoPFX = new QLineEdit(w);
        edtArquivoPFX->setObjectName(QStringLiteral("edtArquivoPFX"));
        btArquivoPFX = new QPushButton(QStringLiteral("..."), w);
        btArquivoPFX->setObjectName(QStringLiteral("btArquivoPFX"));
        h->addWidget(edtArquivoPFX, 1);
        h->addWidget(btArquivoPFX);
        linhaE(QStringLiteral("Arquivo Certificado PFX:"), w);
        bind(btArquivoPFX, &QPushButton::clicked, this, [this] {
            if (auto escolhido = OpenFileDialog(QStringLiteral("Certificado PFX"), QStringLiteral("Certificado (*.pfx *.p12);;Todos (*)")))
                edtArquivoPFX->setText(*escolhido);
        });
    }
    {
        auto* w = new QWidget(extrair);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtSenhaPFX = new QLineEdit(w);
        edtSenhaPFX->setObjectName(QStringLiteral("edtSenhaPFX"));
        edtSenhaPFX->setEchoMode(QLineEdit::Password);
        btVerSenha = new QPushButton(QStringLiteral("👁"), w);
        btVerSenha->setObjectName(QStringLiteral("btVerSenha"));
        h->addWidget(edtSenhaPFX, 1);
        h->addWidget(btVerSenha);
        linhaE(QStringLiteral("Senha Certificado:"), w);
        bind(btVerSenha, &QPushButton::clicked, this, [this] {
            edtSenhaPFX->setEchoMode(edtSenhaPFX->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
        });
    }
    // Only the name part of these defaults is used; btExtrairClick strips any folder with soNome.
    edtDestinoChave = new QLineEdit(QStringLiteral("SicoobChavePrivada.key"), extrair);
    edtDestinoChave->setObjectName(QStringLiteral("edtDestinoChave"));
    linhaE(QStringLiteral("Arquivo Chave Privada (.key):"), edtDestinoChave);
    edtDestinoCertificado = new QLineEdit(QStringLiteral("SicoobCertificado.pem"), extrair);
    edtDestinoCertificado->setObjectName(QStringLiteral("edtDestinoCertificado"));
    linhaE(QStringLiteral("Arquivo Certificado (.pem):"), edtDestinoCertificado);
    {
        auto* h = new QHBoxLayout();
        btExtrair = new QPushButton(QStringLiteral("Extrair Chave/Certificado"), extrair);
        btExtrair->setObjectName(QStringLiteral("btExtrair"));
        btInfoExtrair = new QPushButton(QStringLiteral("?"), extrair);
        btInfoExtrair->setObjectName(QStringLiteral("btInfoExtrair"));
        h->addWidget(btExtrair);
        h->addWidget(btInfoExtrair);
        h->addStretch(1);
        g->addLayout(h, row++, 1);
        bind(btExtrair, &QPushButton::clicked, this, [this] { btExtrairClick(); });
        bind(btInfoExtrair, &QPushButton::clicked, this, [] {
            MessageBox(QStringLiteral("Para utilizar o PSP Sicoob em ambiente de Produção é necessário extrair a Chave Privada e o "
                                      "Certificado PEM do Certificado PFX \r\nApós esse procedimento envie o arquivo PEM para o "
                                      "Sicoob pelo Internet Banking e receba seu Client ID para utilizar nas requisições"),
                       QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        });
    }
    g->setRowStretch(row, 1);
    abas->addTab(extrair, QStringLiteral("Extrair Chave/Certificado"));
    return abas;
}

QWidget* TFrmCobrancaPIX::criaAbaAilos()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabAilos"));
    auto* grid = new QGridLayout(pagina);
    int row = 0;
    auto linha = [&](const QString& rotulo, QWidget* w) {
        auto* l = new QLabel(rotulo, pagina);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
    };
    criaChave(pagina, linha, QStringLiteral("Ailos"), QStringLiteral("Tipo Chave:"), edtAilosChavePIX, cbxAilosTipoChave,
              imgAilosErroChave);
    bind(edtAilosChavePIX, &QLineEdit::textChanged, this,
         [this] { mostraTipoChave(edtAilosChavePIX, cbxAilosTipoChave, imgAilosErroChave); });
    edtAilosClientSecret = new QLineEdit(pagina);
    edtAilosClientSecret->setObjectName(QStringLiteral("edtAilosClientSecret"));
    edtAilosClientSecret->setEchoMode(QLineEdit::Password);
    linha(QStringLiteral("Client Secret:"), edtAilosClientSecret);
    ailosChave = {QStringLiteral("AILOSARQCHAVEPRI"), QString(), pixsegredos::AilosChavePrivada, Arquivo::ChavePrivada};
    linha(QStringLiteral("Arquivo Chave Privada (.key):"), linhaArquivo(pagina, ailosChave, QStringLiteral("AilosChavePrivada")));
    ailosCertificado = {QStringLiteral("AILOSARQCERTIFICADO"), QStringLiteral("AILOSARQCERTIFICADOTXT"), QString(), Arquivo::Certificado};
    linha(QStringLiteral("Arquivo Certificado (.crt):"), linhaArquivo(pagina, ailosCertificado, QStringLiteral("AilosCertificado")));
    // The root certificate is only checked for existence, and its text is kept in the row column,
    // not in the secret store.
    ailosRoot = {QStringLiteral("AILOSARQCERTIFICADOROOT"), QStringLiteral("AILOSARQCERTIFICADOROOTTXT"), QString(), Arquivo::SoExiste};
    linha(QStringLiteral("Arquivo Certificado Root (.crt):"), linhaArquivo(pagina, ailosRoot, QStringLiteral("AilosCertificadoRoot")));
    grid->setRowStretch(row, 1);
    return pagina;
}

bool TFrmCobrancaPIX::editando() const { return pix_->State() == dsEdit || pix_->State() == dsInsert; }

void TFrmCobrancaPIX::editar()
{
    if (!editando())
        pix_->Edit();
}

void TFrmCobrancaPIX::mostraTipoChave(TDBEdit* chave, TDBComboBox* tipo, QLabel* erro)
{
    // For example, a text of digits only gets the type the detector returns for it, and an
    // unrecognised non-empty text selects tchNenhuma and shows the warning.
    const QString texto = chave->text().trimmed();
    const TZERuPIXTipoChave t = ::DetectKeyType(texto);
    tipo->setCurrentIndex(int(t));
    erro->setVisible(!texto.isEmpty() && t == tchNenhuma);
}

void TFrmCobrancaPIX::mostraSegredos()
{
    // The fields show whether a secret is kept, never the secret itself.
    edtSicoobAccessToken->clear();
    // Only a masked form of the stored secret is shown as placeholder, so an empty field means
    // "keep the current one".
    edtSicoobAccessToken->setPlaceholderText(SecretStore::masked(pixsegredos::valor(pixsegredos::SicoobAccessToken)));
    edtAilosClientSecret->clear();
    edtAilosClientSecret->setPlaceholderText(SecretStore::masked(pixsegredos::valor(pixsegredos::AilosClientSecret)));
}

void TFrmCobrancaPIX::Alterar() { editar(); }

void TFrmCobrancaPIX::Gravar()
{
    if (!editando())
        return;
    for (TDBEdit* e : findChildren<TDBEdit*>())
        e->UpdateRecord();
    for (TDBComboBox* c : findChildren<TDBComboBox*>())
        c->UpdateRecord();
    // The key types are taken from the combos that mostraTipoChave set, and the keys are stored
    // trimmed, overriding whatever UpdateRecord copied.
    pix_->FieldByName(QStringLiteral("SICOOBTIPOCHAVE"))->setAsString(cbxSicoobTipoChave->currentText());
    pix_->FieldByName(QStringLiteral("SICOOBCHAVEPIX"))->setAsString(edtSicoobChavePIX->text().trimmed());
    pix_->FieldByName(QStringLiteral("AILOSTIPOCHAVE"))->setAsString(cbxAilosTipoChave->currentText());
    pix_->FieldByName(QStringLiteral("AILOSCHAVEPIX"))->setAsString(edtAilosChavePIX->text().trimmed());
    pix_->Post();
    // A typed secret replaces the kept one; an untouched field keeps it.
    if (!edtSicoobAccessToken->text().isEmpty())
        pixsegredos::guarda(pixsegredos::SicoobAccessToken, edtSicoobAccessToken->text());
    if (!edtAilosClientSecret->text().isEmpty())
        pixsegredos::guarda(pixsegredos::AilosClientSecret, edtAilosClientSecret->text());
    mostraSegredos();
}

void TFrmCobrancaPIX::Cancelar()
{
    if (editando())
        pix_->Cancel();
    // Also drops any secret typed but not saved.
    mostraSegredos();
}

void TFrmCobrancaPIX::EscolheArquivo(Arquivo& arquivo, const QString& caminho)
{
    editar();
    QFile origem(caminho);
    if (!origem.open(QIODevice::ReadOnly)) {
        arquivo.status->setText(QStringLiteral("Arquivo não encontrado"));
        return;
    }
    const QByteArray dados = origem.readAll();
    // Only the picked file's own name is kept, so "D:\\certs\\meu.crt" is stored as PastaPix +
    // "meu.crt", readable by its owner only.
    const QString destino = nomeNaPasta(caminho);
    if (!writeOwnerOnlyFile(ProgramHome::resolveForWrite(destino), dados)) {
        arquivo.status->setText(QStringLiteral("Não foi possível gravar ") + destino);
        return;
    }
    // A key's text goes to its secret; a certificate's text goes to its row column; a kind with
    // neither keeps only the path.
    if (!arquivo.segredo.isEmpty())
        pixsegredos::guarda(arquivo.segredo, QString::fromUtf8(dados));
    else if (!arquivo.colunaTexto.isEmpty())
        pix_->FieldByName(arquivo.colunaTexto)->setAsString(QString::fromUtf8(dados));
    pix_->FieldByName(arquivo.coluna)->setAsString(destino);
    VerificaArquivo(arquivo);
}

void TFrmCobrancaPIX::VerificaArquivo(Arquivo& arquivo)
{
    const QString nome = arquivo.edit->text().trimmed();
    QString status;
    if (nome.isEmpty()) {
        status = QStringLiteral("Arquivo não especificado");
    } else {
        QString caminho = nome;
        // A bare name is resolved under the folder given here; a name with any separator is
        // resolved as typed.
        if (!nome.contains(QLatin1Char('\\')) && !nome.contains(QLatin1Char('/')))
            caminho = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\") + nome);
        else
            caminho = ProgramHome::resolve(nome);
        QFile f(caminho);
        if (!f.exists())
            status = QStringLiteral("Arquivo não encontrado");
        else if (!f.open(QIODevice::ReadOnly))
            status = QStringLiteral("Arquivo não encontrado");
        else
            status = statusDoTexto(f.readAll(), arquivo.tipo);
    }
    arquivo.status->setText(status);
    // Any status other than "OK" is shown in red.
    arquivo.status->setStyleSheet(status == QLatin1String("OK") ? QString() : QStringLiteral("color: rgb(190,22,52)"));
}

void TFrmCobrancaPIX::btExtrairClick()
{
    editar();
    const QString pfx = edtArquivoPFX->text().trimmed();
    QFile arquivo(ProgramHome::resolve(pfx));
    if (pfx.isEmpty() || !arquivo.open(QIODevice::ReadOnly)) {
        MessageDlg(QStringLiteral("Arquivo PFX não informado/existe"), MsgDlgType::Error, MsgButtons::OK);
        Abort();
    }
    const QString nomeChave = soNome(edtDestinoChave->text());
    const QString nomeCertificado = soNome(edtDestinoCertificado->text());
    if (nomeChave.isEmpty()) {
        MessageDlg(QStringLiteral("Arquivo de destino da Chave Privada não informado"), MsgDlgType::Error, MsgButtons::OK);
        Abort();
    }
    if (nomeCertificado.isEmpty()) {
        MessageDlg(QStringLiteral("Arquivo de destino do Certificado PEM não informado"), MsgDlgType::Error, MsgButtons::OK);
        Abort();
    }
    PemPair pem;
    QString erro;
    // The password is the one typed; a wrong password or bad file throws with the converter's
    // error.
    if (!pkcs12ToPem(arquivo.readAll(), edtSenhaPFX->text(), pem, erro))
        throw std::runtime_error(erro.toStdString());
    // Both parts only in the pix folder, owner-only; the key's text in the secret store, the
    // certificate's in the row, as the payment window reads them.
    const QString chave = PastaPix + nomeChave;
    const QString certificado = PastaPix + nomeCertificado;
    if (!writeOwnerOnlyFile(ProgramHome::resolveForWrite(chave), pem.privateKey)
        || !writeOwnerOnlyFile(ProgramHome::resolveForWrite(certificado), pem.certificate))
        throw std::runtime_error("Não foi possível gravar os arquivos na pasta do PIX.");
    // Writing the key secret and the three columns leaves the row in edit, so the result is kept
    // only after Gravar.
    pixsegredos::guarda(pixsegredos::SicoobChavePrivada, QString::fromUtf8(pem.privateKey));
    pix_->FieldByName(QStringLiteral("SICOOBARQCHAVEPRI"))->setAsString(chave);
    pix_->FieldByName(QStringLiteral("SICOOBARQCERTIFICADO"))->setAsString(certificado);
    pix_->FieldByName(QStringLiteral("SICOOBARQCERTIFICADOTXT"))->setAsString(QString::fromUtf8(pem.certificate));
    // Rechecks both Sicoob file rows so their status reflects the new files at once.
    VerificaArquivo(sicoobChave);
    VerificaArquivo(sicoobCertificado);
    MessageDlg(QStringLiteral("- Chave Privada gerada em: ") + chave + QStringLiteral("\r\n- Certificado PEM gerado em: ") + certificado,
               MsgDlgType::Information, MsgButtons::OK);
}

void TFrmCobrancaPIX::FormClose(TCloseAction& action)
{
    // Stopping the timer first keeps a poll from firing into a form that is being freed.
    tmConsulta->stop();
    if (editando())
        pix_->Cancel();
    action = caFree;
}

void TFrmCobrancaPIX::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    switch (key) {
    case Qt::Key_F7:
        key = 0;
        Alterar();
        break;
    case Qt::Key_F6:
        // F6 is consumed only while editing; otherwise it passes on unhandled.
        if (editando()) {
            key = 0;
            Gravar();
        }
        break;
    case Qt::Key_Escape:
        // Esc is always consumed, and Cancelar also clears typed secrets when nothing is being
        // edited.
        key = 0;
        Cancelar();
        break;
    default: break;
    }
}

} // namespace zedmar
