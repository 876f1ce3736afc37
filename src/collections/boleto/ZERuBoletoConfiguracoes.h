#pragma once
// The boleto component's settings sub-component "Configuracoes": the registry log settings
// and the bank web-service settings. This system creates and keeps them (the settings form and
// one bank read `VersaoDF`) but sends nothing to a bank's web service, so they are plain
// values: no certificate is loaded and no connection is made from here.

#include <QDate>
#include <QString>
#include <functional>

namespace zedmar {

/// Whether and where the component would log what it registers; nothing writes through it.
class TZERuArquivos {
public:
    bool LogRegistro = false;
    QString PathGravarRegistro;
    /// (text to log, allow writing it)
    std::function<void(const QString& text, bool& allow)> OnGravarLog;

    /// Copies the two settings; the event stays.
    void Assign(const TZERuArquivos& source);
};

enum class TZERuBoletoAmbiente { taProducao,
                                 taHomologacao };

enum class TZERuBoletoOperacao {
    tpInclui,
    tpAltera,
    tpBaixa,
    tpConsulta,
    tpConsultaDetalhe,
    tpPIXCriar,
    tpPIXCancelar,
    tpPIXConsultar,
    tpCancelar,
    tpTicket
};

/// The connection settings the web-service settings share with the NF-e engine's certificate
/// object, under the same names and with its defaults. Library choices keep the ordinals of
/// that object's enumerations (crypto: 1 OpenSSL; HTTP: 3 OpenSSL; signing: 4 libxml2; TLS:
/// 5 TLS 1.2; digest: 0 SHA-1; store: 2 current user).
struct TZERuWebServiceSSL {
    int SSLCryptLib = 1;
    int SSLHttpLib = 3;
    int SSLXmlSignLib = 4;
    int SSLType = 5;
    int SSLDgst = 0;
    int StoreLocation = 2;
    QString StoreName = QStringLiteral("MY");
    QString ArquivoPFX, DadosPFX, URLPFX, NumeroSerie;
    QString Senha;
    QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    int TimeOut = 5000;
    bool TimeOutPorThread = false;
    QString NameSpaceURI;
    bool UseCertificateHTTP = true;
};

class TZERuDataPeriodo {
public:
    QDate DataInicio, DataFinal;
};

/// Query filter of the web service; nothing fills or reads it.
class TZERuBoletoWSFiltroConsulta {
public:
    TZERuDataPeriodo DataVencimento, DataRegistro, DataMovimento;
    int ContaCaucao = 0;
    int CodigoEstadoTituloCobranca = 0;
    int IndicadorSituacao = 0;
    QString IndiceContinuidade;
    QString BoletoVencido;
};

class TZERuWebService : public TZERuWebServiceSSL {
public:
    TZERuBoletoAmbiente Ambiente = TZERuBoletoAmbiente::taHomologacao;
    TZERuBoletoOperacao Operacao = TZERuBoletoOperacao::tpInclui;
    QString VersaoDF = QStringLiteral("1.2");
    QString ArquivoCRT, ArquivoKEY;
    TZERuBoletoWSFiltroConsulta Filtro;

    const QString& Certificado() const { return certificado_; }
    const QString& ChavePrivada() const { return chavePrivada_; }
    /// A certificate given as text replaces the certificate file.
    void SetCertificado(const QString& value);
    /// A private key given as text replaces the key file.
    void SetChavePrivada(const QString& value);
    /// Sending to a bank's web service is not part of this system.
    [[noreturn]] void Enviar();

private:
    QString certificado_, chavePrivada_;
};

class TConfiguracoes {
public:
    TZERuArquivos Arquivos;
    TZERuWebService WebService;
};

} // namespace zedmar
