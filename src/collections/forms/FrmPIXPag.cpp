/*
 * Runs a PIX payment window. Each showing reads the provider settings, creates an immediate
 * charge, shows its QR code and copy-and-paste text, and polls the charge until it is paid,
 * removed, in error or the poll count runs out. FormShow runs a fixed sequence: reset,
 * preparaComponentePIX, zeraFluxo, start the blink timer, criaCobranca. The charge's txid, text
 * and status then live in members that the poll timer, the cancel path and FormClose all read.
 * Status reads go through consultaCobrancaAtual into mostraSituacao, which paints the banner and,
 * through ajustaControles, shows the charge panels only for an active unpaid charge.
 */
#include "collections/forms/FrmPIXPag.h"

#include "collections/forms/PixSegredos.h"
#include "collections/pix/PSPSicoob.h"
#include "collections/pix/PixCD.h"
#include "collections/pix/PixEndPoints.h"
#include "collections/pix/PixException.h"
#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/os/SystemServices.h"
#include "platform/core/ProgramHome.h"
#include "platform/print/Report.h"
#include "platform/print/Symbols.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

std::function<void(TZERuPSPSicoob&)> TFrmPIXPag::ConfiguraPSP;
std::function<void(TFrmPIXPag&)> TFrmPIXPag::AoMostrar;
// cancelaCobranca sleeps this long on the calling thread before it reads the charge again. Zero or
// less skips the pause.
int TFrmPIXPag::EsperaCancelamentoMs = 1000;

namespace {

const QColor Verde(0, 189, 174);
const QColor Vermelho(190, 22, 52);
const QString Aguardando = QStringLiteral("AGUARDANDO PAGAMENTO");
const QString Efetuado = QStringLiteral("PAGAMENTO EFETUADO !");
const QString Cancelado = QStringLiteral("PAGAMENTO CANCELADO !");

// Gives the colour as a style-sheet value, e.g. Verde becomes "rgb(0,189,174)".
QString corCss(const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

QString texto(TADOQuery* q, const char* coluna) { return q->FieldByName(QString::fromLatin1(coluna))->AsString(); }

// Reads a whole file into memory. An empty path or a file that cannot be opened yields an empty
// array, and callers take that as "nothing configured".
QByteArray arquivo(const QString& caminho)
{
    QFile f(caminho);
    if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

// Rasterises the symbol shape into one pixel per module. The code treats bar coordinates as
// fractions of the symbol side, so the smallest bar side gives the module count.
QImage qrCodeImage(const QString& text)
{
    const print::SymbolShape shape = print::encodeQrCode(text);
    // Starting at 1.0 means a shape with no bars gives a 1×1 all-white picture.
    double menor = 1.0;
    for (const QRectF& r : shape.bars)
        menor = std::min({menor, r.width(), r.height()});
    // Example: a smallest side of 1/23 (about 0.0435) gives lround(23.0) = 23, so the picture is
    // 23×23. Rounding absorbs small floating-point drift in the fractions.
    const int modulos = std::max(1, int(std::lround(1.0 / menor)));
    QImage imagem(modulos, modulos, QImage::Format_Mono);
    // Format_Mono index 1 is the white background. Bars are then cleared to index 0, which is
    // black.
    imagem.fill(1);
    for (const QRectF& r : shape.bars) {
        // A bar at left 1/23 with width 3/23 maps to x0 = 1 and x1 = 4, so it fills columns 1 to
        // 3. The end bound is exclusive, so adjacent bars never overlap.
        const int x0 = int(std::lround(r.left() * modulos)), y0 = int(std::lround(r.top() * modulos));
        const int x1 = int(std::lround(r.right() * modulos)), y1 = int(std::lround(r.bottom() * modulos));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                imagem.setPixel(x, y, 0);
    }
    return imagem;
}

TFrmPIXPag::TFrmPIXPag(QWidget* owner) : TForm(owner, QStringLiteral("FrmPIXPag"))
{
    setCaption(QStringLiteral("PIX"));
    setWindowFlags(Qt::Dialog);
    // Lets the form see keys before the focused child does, so that FormKeyDown can catch Esc, F2
    // and Alt+F4 anywhere in the window.
    KeyPreview = true;

    auto* fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(0, 0, 0, 0);
    pnFluxoBackground = new QWidget(this);
    pnFluxoBackground->setObjectName(QStringLiteral("pnFluxoBackground"));
    pnFluxoBackground->setAutoFillBackground(true);
    fundo->addWidget(pnFluxoBackground);
    auto* layout = new QVBoxLayout(pnFluxoBackground);

    pnFluxoStatus = new QPushButton(QStringLiteral("PAGAR COM PIX"), pnFluxoBackground);
    pnFluxoStatus->setObjectName(QStringLiteral("pnFluxoStatus"));
    pnFluxoStatus->setFlat(true);
    pnFluxoStatus->setFocusPolicy(Qt::NoFocus);
    pnFluxoStatus->setMinimumHeight(48);
    QFont grande = pnFluxoStatus->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    pnFluxoStatus->setFont(grande);
    layout->addWidget(pnFluxoStatus);

    LBValorPIX = new QLabel(pnFluxoBackground);
    LBValorPIX->setObjectName(QStringLiteral("LBValorPIX"));
    LBValorPIX->setAlignment(Qt::AlignCenter);
    LBValorPIX->setFont(grande);
    layout->addWidget(LBValorPIX);

    pnFluxoQRCode = new QWidget(pnFluxoBackground);
    pnFluxoQRCode->setObjectName(QStringLiteral("pnFluxoQRCode"));
    auto* qrLayout = new QVBoxLayout(pnFluxoQRCode);
    imFluxoQRCode = new QLabel(pnFluxoQRCode);
    imFluxoQRCode->setObjectName(QStringLiteral("imFluxoQRCode"));
    imFluxoQRCode->setAlignment(Qt::AlignCenter);
    imFluxoQRCode->setMinimumSize(260, 260);
    imFluxoQRCode->setStyleSheet(QStringLiteral("background: white"));
    qrLayout->addWidget(imFluxoQRCode, 0, Qt::AlignHCenter);
    layout->addWidget(pnFluxoQRCode, 1);

    cxPagEfetuado = new QPushButton(QStringLiteral("✔"), pnFluxoBackground);
    cxPagEfetuado->setObjectName(QStringLiteral("cxPagEfetuado"));
    cxPagEfetuado->setMinimumSize(200, 200);
    QFont simbolo = cxPagEfetuado->font();
    simbolo.setPointSizeF(simbolo.pointSizeF() * 8);
    cxPagEfetuado->setFont(simbolo);
    cxPagEfetuado->setVisible(false);
    layout->addWidget(cxPagEfetuado, 0, Qt::AlignHCenter);

    pnFluxoCopiaECola = new QWidget(pnFluxoBackground);
    pnFluxoCopiaECola->setObjectName(QStringLiteral("pnFluxoCopiaECola"));
    auto* ccLayout = new QVBoxLayout(pnFluxoCopiaECola);
    edFluxoCopiaECola = new QPlainTextEdit(pnFluxoCopiaECola);
    edFluxoCopiaECola->setObjectName(QStringLiteral("edFluxoCopiaECola"));
    edFluxoCopiaECola->setReadOnly(true);
    edFluxoCopiaECola->setMaximumHeight(60);
    // The filter sits on the viewport, not the editor, because mouse events for a QPlainTextEdit
    // arrive at its viewport. See eventFilter.
    edFluxoCopiaECola->viewport()->installEventFilter(this);
    ccLayout->addWidget(edFluxoCopiaECola);
    auto* ccBotoes = new QHBoxLayout();
    btFluxoCopiaECola = new QPushButton(QStringLiteral("Copia e Cola PIX"), pnFluxoCopiaECola);
    btFluxoCopiaECola->setObjectName(QStringLiteral("btFluxoCopiaECola"));
    btFluxoCopiaEColaQRCode = new QPushButton(QStringLiteral("Copia e Cola QR-Code"), pnFluxoCopiaECola);
    btFluxoCopiaEColaQRCode->setObjectName(QStringLiteral("btFluxoCopiaEColaQRCode"));
    ccBotoes->addWidget(btFluxoCopiaECola);
    ccBotoes->addWidget(btFluxoCopiaEColaQRCode);
    ccLayout->addLayout(ccBotoes);
    layout->addWidget(pnFluxoCopiaECola);

    auto* botoes = new QHBoxLayout();
    cxImprimirQR = new QPushButton(QStringLiteral(" Imprimir QR-Code (F2)"), pnFluxoBackground);
    cxImprimirQR->setObjectName(QStringLiteral("cxImprimirQR"));
    btFluxoCancelarCobranca = new QPushButton(QStringLiteral("Cancelar (ESC)"), pnFluxoBackground);
    btFluxoCancelarCobranca->setObjectName(QStringLiteral("btFluxoCancelarCobranca"));
    botoes->addWidget(cxImprimirQR);
    botoes->addWidget(btFluxoCancelarCobranca);
    layout->addLayout(botoes);

    TimerPisca = new QTimer(this);
    TimerPisca->setObjectName(QStringLiteral("TimerPisca"));
    // The blink timer also serves as the delayed close: TimerPiscaTimer closes the window on its
    // next tick once fecharJanela_ is "S".
    TimerPisca->setInterval(1200);
    tmConsultarPagto = new QTimer(this);
    tmConsultarPagto->setObjectName(QStringLiteral("tmConsultarPagto"));
    // Polls every 5 s. tmConsultarPagtoTimer restarts it at most up to 37 timed reads, about three
    // minutes after the charge is created.
    tmConsultarPagto->setInterval(5000);

    bind(pnFluxoStatus, &QPushButton::clicked, this, [this] { pnFluxoStatusClick(); });
    bind(cxPagEfetuado, &QPushButton::clicked, this, [this] { Close(); });
    bind(btFluxoCancelarCobranca, &QPushButton::clicked, this, [this] { btFluxoCancelarCobrancaClick(); });
    bind(btFluxoCopiaECola, &QPushButton::clicked, this, [this] { btFluxoCopiaEColaClick(); });
    bind(btFluxoCopiaEColaQRCode, &QPushButton::clicked, this, [this] { btFluxoCopiaEColaQRCodeClick(); });
    bind(TimerPisca, &QTimer::timeout, this, [this] { TimerPiscaTimer(); });
    bind(tmConsultarPagto, &QTimer::timeout, this, [this] { tmConsultarPagtoTimer(); });
    bind(cxImprimirQR, &QPushButton::clicked, this, [this] { cxImprimirQRClick(); });

    resize(460, 640);
}

TFrmPIXPag::~TFrmPIXPag() = default;

void TFrmPIXPag::DefineOrigem(const QString& origem, double valor)
{
    // Any other origin leaves the amount unchanged, so the window charges the last accepted
    // amount, or 0 on first use.
    if (origem == QLatin1String("Venda") || origem == QLatin1String("Pedido"))
        valorCobranca_ = valor;
}

void TFrmPIXPag::pintaStatus(const QString& t, bool vermelho)
{
    pnFluxoStatus->setText(t);
    const QColor cor = vermelho ? Vermelho : Verde;
    pnFluxoStatus->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; }").arg(corCss(cor)));
    pnFluxoBackground->setStyleSheet(QStringLiteral("#pnFluxoBackground { background: %1; }").arg(corCss(cor)));
}

// Everything here runs synchronously inside the show, so the charge exists (or has failed) before
// the window first paints.
void TFrmPIXPag::FormShow()
{
    // Everything of the previous charge goes first: a show stopped below holds no charge.
    fecharJanela_ = QStringLiteral("N");
    resultadoPagamento_ = QStringLiteral("N");
    pago_ = false;
    cancelado_ = false;
    qtdConsultas_ = 0;
    TimerPisca->stop();
    tmConsultarPagto->stop();
    pix_.reset();
    sicoob_.reset();
    txIdAtual_.clear();
    copiaECola_.clear();
    situacao_ = stcNENHUM;
    emErro_ = false;
    qrCode_ = QImage();
    imFluxoQRCode->clear();
    edFluxoCopiaECola->clear();
    pintaStatus(QStringLiteral("PAGAR COM PIX"), false);
    LBValorPIX->setText(QStringLiteral("(R$ ") + FormatFloat(QStringLiteral("#,##0.00"), valorCobranca_) + QStringLiteral(")"));
    LBValorPIX->setVisible(true);
    cxPagEfetuado->setVisible(false);
    // Run before any charge exists, so situacao_ is stcNENHUM and this hides the QR,
    // copy-and-paste, cancel and print controls.
    ajustaControles();
    if (AoMostrar)
        QTimer::singleShot(0, this, [this] {
            if (AoMostrar && isVisible())
                AoMostrar(*this);
        });

    // preparaComponentePIX can throw, and it sits outside the try in criaCobranca, so the
    // exception leaves FormShow.
    preparaComponentePIX();
    zeraFluxo();
    // Started before criaCobranca so that a connection exception there, which only sets
    // fecharJanela_, still closes the window within one 1.2 s tick.
    TimerPisca->start();
    criaCobranca();
}

void TFrmPIXPag::preparaComponentePIX()
{
    TADOQuery* pix = DM()->QuCobrancaPIX;
    TADOQuery* empresa = DM()->QuEmpresa;
    // Opens the settings query only when needed, so a reused window keeps the already-open cursor
    // and its current row.
    if (!pix->Active())
        pix->Open();
    pixsegredos::migraDaTabela(pix);
    pix_ = std::make_unique<TZERuPixCD>();
    pix_->Recebedor.SetNome(texto(pix, "NOMERECEBEDOR"));
    pix_->Recebedor.SetCEP(texto(empresa, "CEPEMP"));
    pix_->Recebedor.SetCidade(texto(empresa, "cidade"));
    pix_->Recebedor.SetUF(texto(empresa, "ufempresa"));
    pix_->Ambiente = ambProducao;
    pix_->TimeOut = pix->FieldByName(QStringLiteral("TIMEOUT"))->AsInteger();
    // Only this one provider is supported. Any other value in the PSP column throws before a
    // provider object is built.
    if (texto(pix, "PSP") != QLatin1String("Sicoob"))
        throw EZERuPixException(QStringLiteral("PSP configurado é inválido"));
    sicoob_ = std::make_unique<TZERuPSPSicoob>();
    pix_->SetPSP(sicoob_.get());
    sicoob_->SetChavePIX(texto(pix, "SICOOBCHAVEPIX"));
    sicoob_->SetClientID(texto(pix, "SICOOBCLIENTEID"));
    sicoob_->TokenSandbox = pixsegredos::valor(pixsegredos::SicoobAccessToken);
    // Key and certificate in memory: the key from the secret store, the certificate from the
    // row; a workstation whose row has none of them uses the files the settings name.
    QByteArray chave = pixsegredos::valor(pixsegredos::SicoobChavePrivada).toUtf8();
    QByteArray certificado = texto(pix, "SICOOBARQCERTIFICADOTXT").toUtf8();
    // A key from the secret store wins. Only when it is empty is the file named in the row read.
    if (chave.isEmpty())
        chave = arquivo(texto(pix, "SICOOBARQCHAVEPRI"));
    // Certificate text stored in the row wins over the certificate file path.
    if (certificado.isEmpty())
        certificado = arquivo(texto(pix, "SICOOBARQCERTIFICADO"));
    sicoob_->PrivateKeyData = chave;
    sicoob_->CertificateData = certificado;
    // Called last so the hook can override anything set from the settings above, before the first
    // request.
    if (ConfiguraPSP)
        ConfiguraPSP(*sicoob_);
}

void TFrmPIXPag::zeraFluxo()
{
    // Clears the provider's request and response state, so nothing from an earlier charge is read
    // back.
    if (sicoob_)
        sicoob_->ClearPSP();
    emErro_ = false;
    txIdAtual_.clear();
    copiaECola_.clear();
    situacao_ = stcNENHUM;
    mostraSituacao(stcNENHUM);
}

void TFrmPIXPag::criaCobranca()
{
    try {
        auto& cob = sicoob_->epCob().CobSolicitada;
        cob.Clear();
        cob.setChave(sicoob_->ChavePIX());
        // The expiry comes from the settings row, independent of the request TIMEOUT read in
        // preparaComponentePIX.
        cob.calendario.expiracao = DM()->QuCobrancaPIX->FieldByName(QStringLiteral("TIMEOUTCOBRANCA"))->AsInteger();
        cob.valor.original = Currency::fromDouble(valorCobranca_);
        btFluxoCancelarCobranca->setVisible(true);
        btFluxoCancelarCobranca->setEnabled(true);
        cxImprimirQR->setVisible(true);
        cxImprimirQR->setEnabled(true);
        cxImprimirQR->setFocus();
        // On success the txid and text come from the provider's answer. When the answer carries no
        // copy-and-paste text, it is built locally from the returned location.
        if (sicoob_->epCob().CriarCobrancaImediata()) {
            txIdAtual_ = sicoob_->epCob().CobGerada.txid;
            copiaECola_ = sicoob_->epCob().CobGerada.pixCopiaECola.trimmed();
            if (copiaECola_.isEmpty())
                copiaECola_ = pix_->GerarQRCodeDinamico(sicoob_->epCob().CobGerada.location);
            edFluxoCopiaECola->setPlainText(copiaECola_);
            desenhaQRCode();
            // Reads the charge once straight away, so the banner shows its real status before the
            // first 5 s poll.
            consultaCobrancaAtual();
        } else {
            emErro_ = true;
            ShowMessage(QStringLiteral("Erro ao criar a cobrança, verifique sua conexão de internet ou tente novamente mais tarde. ")
                        + QStringLiteral("\r\n") + sicoob_->epCob().Problema.AsJSON());
            // Closing is queued so the message box returns and this call stack unwinds before
            // FormClose runs. FormClose finds emErro_ and an empty txid and so skips cancellation.
            QTimer::singleShot(0, this, [this] { Close(); });
        }
        tmConsultarPagto->start();
    } catch (const std::exception&) {
        // The window cannot close from inside the show, so the flag hands closing to
        // TimerPiscaTimer.
        fecharJanela_ = QStringLiteral("S");
        ShowMessage(QStringLiteral("Houve um erro de conexão, verifique sua conexão de internet ou tente novamente mais tarde."));
    }
}

void TFrmPIXPag::desenhaQRCode()
{
    qrCode_ = qrCodeImage(copiaECola_);
    // Uses the larger label side so the square picture fills it. FastTransformation keeps module
    // edges sharp. For example, 23 modules on 260 px gives about 11 px per module.
    const int lado = std::max(imFluxoQRCode->width(), imFluxoQRCode->height());
    imFluxoQRCode->setPixmap(QPixmap::fromImage(qrCode_.scaled(lado, lado, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void TFrmPIXPag::consultaCobrancaAtual()
{
    if (txIdAtual_.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhum TxID para ser consultado"));
        return;
    }
    auto& ep = sicoob_->epCob();
    // On failure emErro_ is set first, so the mostraSituacao call below paints "ERRO AO CONSULTAR"
    // instead of the stale status, and polling is not restarted.
    if (!ep.ConsultarCobrancaImediata(txIdAtual_, 0)) {
        emErro_ = true;
        ShowMessage(QStringLiteral("Erro ao consultar cobrança, verifique sua conexão de internet ou tente novamente mais tarde. ")
                    + QStringLiteral("\r\n") + ep.Problema.title + QStringLiteral("\r\n") + ep.Problema.detail);
        QTimer::singleShot(0, this, [this] { Close(); });
    }
    mostraSituacao(ep.CobCompleta.status);
}

void TFrmPIXPag::ajustaControles()
{
    // The charge panels and buttons show only for an active, unpaid charge. Every other status,
    // and a confirmed payment, hides them.
    const bool ativa = situacao_ == stcATIVA && !pago_;
    pnFluxoQRCode->setVisible(ativa);
    pnFluxoCopiaECola->setVisible(ativa);
    btFluxoCancelarCobranca->setVisible(ativa);
    cxImprimirQR->setVisible(ativa);
}

void TFrmPIXPag::mostraSituacao(TZERuPIXStatusCobranca status)
{
    // While in error, situacao_ keeps its last value, and the banner shows the error whatever
    // status was passed.
    if (emErro_) {
        pintaStatus(QStringLiteral("ERRO AO CONSULTAR"), true);
        ajustaControles();
        return;
    }
    situacao_ = status;
    ajustaControles();
    switch (status) {
    case stcATIVA: pintaStatus(Aguardando, false); break;
    case stcCONCLUIDA: mostraPago(); break;
    case stcREMOVIDA_PELO_USUARIO_RECEBEDOR: pintaStatus(Cancelado, false); break;
    case stcREMOVIDA_PELO_PSP: pintaStatus(QStringLiteral("CANCELADO PELO PSP"), true); break;
    default: pintaStatus(QStringLiteral("PAGAR COM PIX"), false); break;
    }
}

void TFrmPIXPag::mostraPago()
{
    // Set before ajustaControles so the charge panels are hidden even while situacao_ is still
    // stcATIVA, as happens after a manual confirmation.
    pago_ = true;
    TimerPisca->stop();
    tmConsultarPagto->stop();
    pintaStatus(Efetuado, false);
    ajustaControles();
    cxPagEfetuado->setVisible(true);
    LBValorPIX->setVisible(false);
}

void TFrmPIXPag::TimerPiscaTimer()
{
    if (fecharJanela_ == QLatin1String("S")) {
        Close();
        return;
    }
    // Toggles between empty and the waiting text. Whatever text was showing is replaced, and the
    // blank phase gives the blink.
    pnFluxoStatus->setText(pnFluxoStatus->text().isEmpty() ? Aguardando : QString());
}

void TFrmPIXPag::tmConsultarPagtoTimer()
{
    tmConsultarPagto->stop();
    // Its destructor runs on every exit path, including the early return. It re-arms the poll only
    // for an active, unpaid, error-free, visible charge with at most 36 reads so far. Read 37
    // therefore is the last one.
    struct Religa {
        TFrmPIXPag* f;
        ~Religa()
        {
            if (f->situacao_ == stcATIVA && !f->emErro_ && !f->pago_ && f->qtdConsultas_ <= 36 && f->isVisible())
                f->tmConsultarPagto->start();
        }
    } religa{this};
    if (txIdAtual_.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhuma cobrança a ser consultada"));
        return;
    }
    // Counted before the read, so the Religa check at scope exit sees this read included.
    ++qtdConsultas_;
    consultaCobrancaAtual();
}

void TFrmPIXPag::btFluxoCancelarCobrancaClick() { cancelaCobranca(false); }

void TFrmPIXPag::cancelaCobranca(bool fechando)
{
    TimerPisca->stop();
    tmConsultarPagto->stop();
    // Reads the charge first, so a payment that landed since the last poll blocks cancellation.
    consultaCobrancaAtual();
    if (situacao_ == stcCONCLUIDA) {
        ShowMessage(QStringLiteral("Cobrança já foi PAGA. Impossível cancelar"));
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja realmente cancelar a cobrança?"), MsgDlgType::Confirmation, MsgButtons::OKCancel)
        != MsgResult::OK) {
        // A window on its way out keeps no timer running behind it.
        if (!fechando) {
            // The operator declined, so polling and blinking resume where they stopped.
            TimerPisca->start();
            tmConsultarPagto->start();
        }
        return;
    }
    auto& ep = sicoob_->epCob();
    ep.CobRevisada.Clear();
    // A revision whose status is "removed by the receiver" is how the charge is cancelled at the
    // provider.
    ep.CobRevisada.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    if (ep.RevisarCobrancaImediata(txIdAtual_)) {
        cancelado_ = true;
        pnFluxoStatus->setText(Cancelado);
        if (EsperaCancelamentoMs > 0)
            QThread::msleep(EsperaCancelamentoMs);
        consultaCobrancaAtual();
        // Re-set because the consultation above repaints the banner through mostraSituacao.
        pnFluxoStatus->setText(Cancelado);
    } else {
        ShowMessage(QStringLiteral("Falha ao Cancelar. Reiniciando Fluxo de Pagamento"));
        // On a failed revision the provider state and txid are cleared. The window then still
        // closes unless it is already closing.
        zeraFluxo();
    }
    if (!fechando)
        QTimer::singleShot(0, this, [this] { Close(); });
}

void TFrmPIXPag::pnFluxoStatusClick()
{
    // A confirmed payment cannot be confirmed twice. The banner click acts only while unpaid.
    if (pago_)
        return;
    // The bank has not confirmed anything: the operator says the money is in.
    if (MessageBox(QStringLiteral("O banco ainda não confirmou este pagamento. Confirma que o PIX foi recebido?"),
                   QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    TimerPisca->stop();
    tmConsultarPagto->stop();
    mostraPago();
    pnFluxoQRCode->setVisible(false);
    pnFluxoCopiaECola->setVisible(false);
    btFluxoCancelarCobranca->setVisible(false);
    cxImprimirQR->setVisible(false);
}

void TFrmPIXPag::btFluxoCopiaEColaClick()
{
    // Copies the editor's text trimmed, and the label resets after 1 s. Using the button as the
    // context means the reset is dropped if the button is destroyed first.
    SystemServices::instance().setClipboardText(edFluxoCopiaECola->toPlainText().trimmed());
    btFluxoCopiaECola->setText(QStringLiteral("Copiado"));
    QTimer::singleShot(1000, btFluxoCopiaECola, [b = btFluxoCopiaECola] { b->setText(QStringLiteral("Copia e Cola PIX")); });
}

void TFrmPIXPag::btFluxoCopiaEColaQRCodeClick()
{
    if (!qrCode_.isNull())
        QApplication::clipboard()->setImage(qrCode_.convertToFormat(QImage::Format_RGB32));
    btFluxoCopiaEColaQRCode->setText(QStringLiteral("Copiado"));
    QTimer::singleShot(1000, btFluxoCopiaEColaQRCode,
                       [b = btFluxoCopiaEColaQRCode] { b->setText(QStringLiteral("Copia e Cola QR-Code")); });
}

void TFrmPIXPag::cxImprimirQRClick()
{
    print::Report relatorio;
    // ProgramHome::resolve maps the template path. The picture and the amount go into the
    // components named ppImage1 and ppLabel2.
    relatorio.loadFromFile(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\relatorios\\PixPag.rtm")));
    relatorio.showAutoSearchDialog = false;
    relatorio.setConnection(DM()->Connect);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded in memory. A null qrCode_ (no charge drawn) fails to save and leaves png
    // empty.
    qrCode_.save(&buffer, "PNG");
    relatorio.component(QStringLiteral("ppImage1")).imageData = png;
    relatorio.component(QStringLiteral("ppLabel2")).text =
        QStringLiteral("R$ ") + FormatFloat(QStringLiteral("#,##0.00"), valorCobranca_);
    relatorio.print(this);
}

bool TFrmPIXPag::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the copy-and-paste text selects all of it and is consumed, so the editor's
    // default word selection does not run.
    if (watched == edFluxoCopiaECola->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        edFluxoCopiaECola->selectAll();
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TFrmPIXPag::FormActivate()
{
    if (QScreen* tela = screen()) {
        const QRect r = tela->geometry();
        // Centres on every activation. For example, a 1920×1080 screen at (0,0) and a 460×640
        // window give (730, 220).
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }
}

void TFrmPIXPag::FormClose(TCloseAction& action)
{
    TimerPisca->stop();
    tmConsultarPagto->stop();
    // Only a charge of this showing is cancelled; a show that made none has nothing to cancel.
    if (!pago_ && !cancelado_ && !txIdAtual_.isEmpty() && sicoob_ && pnFluxoStatus->text() != Cancelado)
        guarded([this] { cancelaCobranca(true); });
    if (pago_)
        resultadoPagamento_ = QStringLiteral("S");
    // Hidden, not destroyed, so the same instance and its result survive for
    // PegaResultadoPagamento and the next showing.
    action = caHide;
}

void TFrmPIXPag::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        // Alt+F4 is routed through Close, so FormClose's cancellation of an unpaid charge still
        // runs.
        Close();
        return;
    }
    if (key == Qt::Key_Escape) {
        key = 0;
        // Esc cancels only while the cancel button shows, which ajustaControles ties to an active
        // unpaid charge. Otherwise the key is just swallowed.
        if (btFluxoCancelarCobranca->isVisible())
            btFluxoCancelarCobranca->click();
        return;
    }
    if (key == Qt::Key_F2) {
        key = 0;
        // F2 prints only under the same visibility as Esc, because ajustaControles shows and hides
        // the print and cancel buttons together.
        if (btFluxoCancelarCobranca->isVisible())
            cxImprimirQR->click();
    }
}

} // namespace zedmar
