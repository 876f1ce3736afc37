#pragma once
// TFrmCobrancaPIX ("PIX - Configurações"): the one `cobrancapix` row (receiver, provider,
// time-outs, the active flag) and the credentials of the two providers the program speaks to.
// Private keys, the Ailos client secret and the Sicoob sandbox token go to the secret store,
// never into the row; key and certificate files chosen here are copied, owner-only, into the
// program's pix folder. A Sicoob PKCS#12 certificate is turned into the PEM key and
// certificate Sicoob asks for.

#include "collections/pix/PixSchemaBase.h"
#include "platform/forms/TForm.h"

#include <QImage>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TADOQuery;
class TZERuPixCD;
class TZERuPSPCertificate;

namespace zedmar {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBNavigator;

class TFrmCobrancaPIX : public TForm {
    Q_OBJECT
public:
    explicit TFrmCobrancaPIX(QWidget* owner);
    ~TFrmCobrancaPIX() override;

    /// One key or certificate field: its column, the column of its text (empty: none, or the
    /// secret store for private keys), its status line.
    struct Arquivo {
        QString coluna;
        QString colunaTexto;
        QString segredo; ///< secret-store name of a private key's text
        enum Tipo { Certificado,
                    ChavePrivada,
                    SoExiste } tipo = Certificado;
        TDBEdit* edit = nullptr;
        QPushButton* procurar = nullptr;
        QLabel* status = nullptr;
    };

    void Gravar();
    void Cancelar();
    void Alterar();
    /// Browse button of a key or certificate field, with the file the user chose.
    void EscolheArquivo(Arquivo& arquivo, const QString& caminho);
    /// The status line of a file field: "OK" or why the file cannot be used.
    void VerificaArquivo(Arquivo& arquivo);
    void btExtrairClick();
    /// "PAGAR | R$5,00": a charge of R$ 5,00 at the provider of the settings.
    void btPagarTesteClick();
    void btCancelarTesteClick();
    void tmConsultaTimer();

    QLabel* lblStatusTeste = nullptr;
    QLineEdit* edtPagadorDocumento = nullptr;
    QLineEdit* edtPagadorNome = nullptr;
    QPushButton* btPagarTeste = nullptr;
    QPushButton* btCancelarTeste = nullptr;
    QLabel* imgQRCodeTeste = nullptr;
    QPlainTextEdit* mmCopiaECola = nullptr;
    QPushButton* btCopiaECola = nullptr;
    QTimer* tmConsulta = nullptr;
    QString TxIdTeste() const { return txId_; }
    TZERuPIXStatusCobranca SituacaoTeste() const { return situacao_; }

    /// Runs once the provider of a test charge is configured (tests point it at a stand-in).
    static std::function<void(TZERuPSPCertificate&)> ConfiguraPSP;

    QTabWidget* PageControl1 = nullptr;
    TDBComboBox* cbxPSPAtual = nullptr;
    TDBEdit* edtRecebedorNome = nullptr;
    TDBCheckBox* chkAtivo = nullptr;
    TDBEdit* edtSicoobChavePIX = nullptr;
    TDBComboBox* cbxSicoobTipoChave = nullptr;
    QLabel* imgSicoobErroChave = nullptr;
    QLineEdit* edtSicoobAccessToken = nullptr;
    TDBEdit* edtAilosChavePIX = nullptr;
    TDBComboBox* cbxAilosTipoChave = nullptr;
    QLabel* imgAilosErroChave = nullptr;
    QLineEdit* edtAilosClientSecret = nullptr;
    Arquivo sicoobChave, sicoobCertificado, ailosChave, ailosCertificado, ailosRoot;
    QLineEdit* edtArquivoPFX = nullptr;
    QPushButton* btArquivoPFX = nullptr;
    QLineEdit* edtSenhaPFX = nullptr;
    QPushButton* btVerSenha = nullptr;
    QLineEdit* edtDestinoChave = nullptr;
    QLineEdit* edtDestinoCertificado = nullptr;
    QPushButton* btExtrair = nullptr;
    QPushButton* btInfoExtrair = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* btFechar = nullptr;
    QPushButton* btEditarRelatorio = nullptr;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    QWidget* criaAbaPIX();
    QWidget* criaAbaSicoob();
    QWidget* criaAbaAilos();
    /// The key, its type and the client id of a provider ("Sicoob", "Ailos"): the same fields
    /// on each provider's page, over its own columns.
    void criaChave(QWidget* pagina, const std::function<void(const QString&, QWidget*)>& linha, const QString& provedor,
                   const QString& rotuloTipo, TDBEdit*& chave, TDBComboBox*& tipo, QLabel*& erro);
    QWidget* linhaArquivo(QWidget* parent, Arquivo& arquivo, const QString& nome);
    void mostraTipoChave(TDBEdit* chave, TDBComboBox* tipo, QLabel* erro);
    void mostraSegredos();
    bool editando() const;
    void editar();

    void consultaTeste();
    void mostraStatusTeste();
    void zeraTeste();

    TADOQuery* pix_ = nullptr;
    std::unique_ptr<TZERuPixCD> componente_;
    std::unique_ptr<TZERuPSPCertificate> psp_;
    QString txId_;
    QString copiaECola_;
    TZERuPIXStatusCobranca situacao_ = stcNENHUM;
    bool emErro_ = false;
    int qtdConsultas_ = 0;
};

} // namespace zedmar
