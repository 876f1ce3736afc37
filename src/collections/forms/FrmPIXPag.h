#pragma once
// TFrmPIXPag: a sale paid by PIX at the counter. The window creates an immediate charge at the
// provider, shows its QR code and copy-and-paste text, polls it until it is paid, lets the
// operator cancel it, and hands "S" back when it was paid.
//
// Created once and reused: every showing starts a new charge with a clean state (the previous
// charge, the poll count, the result), so closing never reports an older payment.
//
//   TFrmPIXPag* pix = FrmPIXPag();
//   pix->DefineOrigem("Venda", total);
//   pix->ShowModal();
//   if (pix->PegaResultadoPagamento() == "S") ...
//
// The provider receives its private key and certificate in memory (the key from the secret
// store); no file is written for a request.

#include "collections/pix/PixSchemaBase.h"
#include "platform/forms/TForm.h"

#include <QImage>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TZERuPixCD;
class TZERuPSPSicoob;

namespace zedmar {

/// The QR code of `text` (UTF-8, byte mode, quiet zone of one module) as a picture of one pixel
/// per module, black on white.
QImage qrCodeImage(const QString& text);

class TFrmPIXPag : public TForm {
    Q_OBJECT
public:
    explicit TFrmPIXPag(QWidget* owner);
    ~TFrmPIXPag() override;

    void DefineOrigem(const QString& origem, double valor);
    QString PegaResultadoPagamento() const { return resultadoPagamento_; }

    // ---- handlers
    void btFluxoCancelarCobrancaClick();
    void pnFluxoStatusClick();
    void tmConsultarPagtoTimer();
    void TimerPiscaTimer();
    void btFluxoCopiaEColaClick();
    void btFluxoCopiaEColaQRCodeClick();
    /// The QR receipt: template "PixPag.rtm" with the picture and the amount, on the printer
    /// the template names.
    void cxImprimirQRClick();

    QString TxIdAtual() const { return txIdAtual_; }
    QString CopiaECola() const { return copiaECola_; }
    TZERuPIXStatusCobranca SituacaoCobranca() const { return situacao_; }
    int QtdConsultas() const { return qtdConsultas_; }
    const QImage& QRCode() const { return qrCode_; }

    QWidget* pnFluxoBackground = nullptr;
    QPushButton* pnFluxoStatus = nullptr;
    QWidget* pnFluxoQRCode = nullptr;
    QLabel* imFluxoQRCode = nullptr;
    QWidget* pnFluxoCopiaECola = nullptr;
    QPlainTextEdit* edFluxoCopiaECola = nullptr;
    QPushButton* btFluxoCopiaECola = nullptr;
    QPushButton* btFluxoCopiaEColaQRCode = nullptr;
    QLabel* LBValorPIX = nullptr;
    QPushButton* btFluxoCancelarCobranca = nullptr;
    QPushButton* cxImprimirQR = nullptr;
    QPushButton* cxPagEfetuado = nullptr;
    QTimer* TimerPisca = nullptr;
    QTimer* tmConsultarPagto = nullptr;

    /// Runs after the provider is configured from the settings, before any request (tests
    /// point it at a stand-in here).
    static std::function<void(TZERuPSPSicoob&)> ConfiguraPSP;
    /// Runs once the window is showing (tests act on it here).
    static std::function<void(TFrmPIXPag&)> AoMostrar;
    /// Pause after a cancellation before the charge is read again, so the provider has
    /// settled it (tests: 0).
    static int EsperaCancelamentoMs;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void preparaComponentePIX();
    void zeraFluxo();
    void criaCobranca();
    void consultaCobrancaAtual();
    void mostraSituacao(TZERuPIXStatusCobranca status);
    void ajustaControles();
    void mostraPago();
    void pintaStatus(const QString& texto, bool vermelho);
    void desenhaQRCode();
    void cancelaCobranca(bool fechando);

    std::unique_ptr<TZERuPixCD> pix_;
    std::unique_ptr<TZERuPSPSicoob> sicoob_;
    double valorCobranca_ = 0;
    QString resultadoPagamento_ = QStringLiteral("N");
    QString fecharJanela_ = QStringLiteral("N");
    QString txIdAtual_;
    QString copiaECola_;
    TZERuPIXStatusCobranca situacao_ = stcNENHUM;
    bool emErro_ = false;
    int qtdConsultas_ = 0;
    bool pago_ = false;
    bool cancelado_ = false;
    QImage qrCode_;
};

} // namespace zedmar
