#pragma once
// The one object through which the NF-e component reaches certificates, signing, schema
// validation, digests and the tax authorities' web services. It holds three replaceable
// implementation objects (crypto, transport, XML signer) and forwards to them, so the
// configuration can swap a back-end without the callers noticing.

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/ZERuDFeUtil.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

enum class TSSLCryptLib : std::uint8_t { cryNone,
                                         cryOpenSSL,
                                         cryCapicom,
                                         cryWinCrypt };
enum class TSSLHttpLib : std::uint8_t { httpNone,
                                        httpWinINet,
                                        httpWinHttp,
                                        httpOpenSSL,
                                        httpIndy };
enum class TSSLXmlSignLib : std::uint8_t { xsNone,
                                           xsXmlSec,
                                           xsMsXml,
                                           xsMsXmlCapicom,
                                           xsLibXml2 };
enum class TSSLStoreLocation : std::uint8_t {
    slMemory,
    slLocalMachine,
    slCurrentUser,
    slActiveDirectory,
    slSmartCard
};
enum class TSSLType : std::uint8_t {
    LT_all,
    LT_SSLv2,
    LT_SSLv3,
    LT_TLSv1,
    LT_TLSv1_1,
    LT_TLSv1_2,
    LT_TLSv1_3,
    LT_SSHv2
};
enum class CertificateKind : std::uint8_t { ckUnknown,
                                            ckA1,
                                            ckA3 };

QString SSLTypeToName(TSSLType type);
QString DgstToName(TSSLDgst digest);

/// Scrambles `value` with `key` (the same call unscrambles): each character is XORed with the
/// key character at its position unless both are equal, so no zero character ever appears.
QString StrCrypt(const QString& value, const QString& key);

/// The data of one certificate. Setting the subject or the issuer derives the holder's name,
/// CNPJ and the short name of the issuing authority.
class TDadosCertificado {
public:
    QString Thumbprint;
    QString CertificationAuthority;
    QString Cnpj;
    QDateTime ValidTo;
    QString SerialNumber;
    QString CompanyName;
    CertificateKind Kind = CertificateKind::ckUnknown;
    QString DerBase64;
    QDateTime ValidFrom;

    QString IssuerName() const { return issuerName_; }
    void SetIssuerName(const QString& name);
    QString SubjectName() const { return subjectName_; }
    void SetSubjectName(const QString& name);
    void Clear();

private:
    QString issuerName_;
    QString subjectName_;
};

class TListaCertificados {
public:
    TDadosCertificado* New();
    TDadosCertificado* GetItem(int index) const { return items_.at(std::size_t(index)).get(); }
    int Count() const { return int(items_.size()); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TDadosCertificado>> items_;
};

class TDFeSSL;

/// Certificate and crypto back-end. The base refuses every operation it cannot do.
class TDFeSSLCryptClass {
public:
    explicit TDFeSSLCryptClass(TDFeSSL* owner);
    virtual ~TDFeSSLCryptClass();
    TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
    TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLCryptClass"); }

    /// The loaded certificate as a platform certificate handle; none here.
    virtual void* GetCertContext() { return nullptr; }
    virtual QByteArray GetCertPFXData();
    virtual void LoadFromPfxFile();
    virtual void LoadFromPfxUrl();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void ReadCertificateInfo() {}
    virtual void Clear();
    virtual QString GetVersion() { return {}; }
    virtual QByteArray CalcHash(QIODevice* stream, TSSLDgst digest, bool sign);
    virtual bool ValidarHash(QIODevice* stream, TSSLDgst digest, bool sign, const QByteArray& hash);
    virtual void UnloadCertificate();
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QString& derBase64);

    /// Loads from the first source set on the facade (URL, bytes, file, serial number).
    void CarregarCertificado();
    bool CertificateLoaded() const { return certificateLoaded_; }
    TDadosCertificado& DadosCertificado() { return dados_; }
    TListaCertificados& ListaCertificados() { return lista_; }

protected:
    [[noreturn]] void RefuseNotSupported(const QString& operation) const;
    TDFeSSL* FpDFeSSL;
    TDadosCertificado dados_;
    TListaCertificados lista_;
    bool certificateLoaded_ = false;
};

/// Transport of one request. The base only keeps the request and the codes; the send logic
/// that all transports share is Send().
class TDFeSSLHttpClass {
public:
    explicit TDFeSSLHttpClass(TDFeSSL* owner);
    virtual ~TDFeSSLHttpClass();
    TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
    TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLHttpClass"); }
    /// A new transport of the same class, for a worker thread.
    virtual std::unique_ptr<TDFeSSLHttpClass> CreateSame(TDFeSSL* owner) const;

    void Clear();
    void Execute(const QString& method, const QString& url);
    /// Sends `message` (POST; an empty message makes a GET) and returns the answer body.
    QString Send(const QString& message, const QString& url, bool checkHttpStatus,
                 const QString& authorizationHeader, const QString& mimeType,
                 const QString& soapAction);

    virtual void ConfigConnection();
    virtual QString GetErrorMessage() { return {}; }
    virtual void Execute();
    /// May be called from another thread while a request runs.
    virtual void Abort() {}

    QByteArray DataReq;
    QByteArray DataResp;
    QList<QByteArray> HeaderReq;
    QList<QByteArray> HeaderResp;
    QString URL;
    QString Method;
    QString MimeType;
    QString SoapAction;
    int HTTPResultCode = 0;
    int InternalErrorCode = 0;

protected:
    TDFeSSL* FpDFeSSL;
};

/// XML signer and schema validator. The base refuses.
class TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL* owner) : FpDFeSSL(owner) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
    TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLXmlSignClass"); }

    virtual QString Assinar(const QString& ConteudoXML, const QString& docElement,
                            const QString& infElement, const QString& SignatureNode,
                            const QString& SelectionNamespaces, const QString& IdSignature,
                            const QString& IdAttribute);
    virtual bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro);
    virtual bool ValidarAssinatura(const QString& ConteudoXML, QString& MsgErro,
                                   const QString& infElement, const QString& SignatureNode,
                                   const QString& SelectionNamespaces);

    /// The document with an empty signature template before the closing tag of `docElement`.
    QString AddSignatureElement(const QString& ConteudoXML, bool withX509Data,
                                const QString& docElement, const QString& IdSignature,
                                const QString& IdAttribute) const;
    /// Line breaks removed and the certificate data of the signature made exactly one
    /// certificate (`x509Certificate`, when given).
    static QString AdjustSignedXml(const QString& signedXml, const QString& x509Certificate);
    static TSSLDgst GetSignDigestAlgorithm(const QString& signatureXml);

protected:
    TDFeSSL* FpDFeSSL;
};

/// Called before signing; a handler that changes `ConteudoXML` replaces the signer.
using TDFeSSLAntesDeAssinar = std::function<void(
    QString& ConteudoXML, QString& docElement, QString& infElement, QString& SignatureNode,
    QString& SelectionNamespaces, QString& IdSignature)>;

class TDFeSSL {
public:
    TDFeSSL();
    ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    // ---- implementation choices
    TSSLCryptLib SSLCryptLib() const { return cryptLib_; }
    void SetSSLCryptLib(TSSLCryptLib value);
    TSSLHttpLib SSLHttpLib() const { return httpLib_; }
    void SetSSLHttpLib(TSSLHttpLib value);
    TSSLXmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
    void SetSSLXmlSignLib(TSSLXmlSignLib value);

    TDFeSSLCryptClass& SSLCryptClass() { return *crypt_; }
    TDFeSSLHttpClass& SSLHttpClass() { return *http_; }
    TDFeSSLXmlSignClass& SSLXmlSignClass() { return *xmlSign_; }

    // ---- settings
    TSSLType SSLType() const { return sslType_; }
    void SetSSLType(TSSLType value) { sslType_ = value; }
    TSSLDgst SSLDgst() const { return dgst_; }
    void SetSSLDgst(TSSLDgst value) { dgst_ = value; }
    TSSLStoreLocation StoreLocation() const { return storeLocation_; }
    void SetStoreLocation(TSSLStoreLocation value) { storeLocation_ = value; }
    QString StoreName() const { return storeName_; }
    void SetStoreName(const QString& value) { storeName_ = value; }

    QString ArquivoPFX() const { return arquivoPFX_; }
    void SetArquivoPFX(const QString& value);
    QByteArray DadosPFX() const { return dadosPFX_; }
    void SetDadosPFX(const QByteArray& value);
    QString URLPFX() const { return urlPFX_; }
    void SetURLPFX(const QString& value);
    QString NumeroSerie() const { return numeroSerie_; }
    void SetNumeroSerie(const QString& value);
    /// The password in clear; it is held scrambled in memory.
    QString Senha() const;
    void SetSenha(const QString& value);

    QString ProxyHost() const { return proxyHost_; }
    void SetProxyHost(const QString& v) { proxyHost_ = v; }
    QString ProxyPort() const { return proxyPort_; }
    void SetProxyPort(const QString& v) { proxyPort_ = v; }
    QString ProxyUser() const { return proxyUser_; }
    void SetProxyUser(const QString& v) { proxyUser_ = v; }
    QString ProxyPass() const { return StrCrypt(proxyPass_, proxyPassKey_); }
    void SetProxyPass(const QString& v);

    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int ms) { timeOut_ = ms; }
    bool TimeOutPorThread() const { return timeOutPorThread_; }
    void SetTimeOutPorThread(bool v) { timeOutPorThread_ = v; }
    QString NameSpaceURI() const { return nameSpaceURI_; }
    void SetNameSpaceURI(const QString& v) { nameSpaceURI_ = v; }
    bool UseCertificateHTTP() const { return useCertificateHTTP_; }
    void SetUseCertificateHTTP(bool v) { useCertificateHTTP_ = v; }
    TDFeSSLAntesDeAssinar AntesDeAssinar;

    /// Authorities trusted for the servers' certificates: a PEM file and/or PEM bytes. With
    /// neither, the system's store applies. Server certificates and host names are always
    /// verified.
    QString ArquivoCA() const { return caFile_; }
    void SetArquivoCA(const QString& v) { caFile_ = v; }
    QByteArray DadosCA() const { return caData_; }
    void SetDadosCA(const QByteArray& v) { caData_ = v; }

    // ---- certificate
    TDFeSSLCryptClass& LoadCertificate();
    void LoadCertificateIfNeeded();
    void UnloadCertificate();
    bool CertificateLoaded() const { return crypt_ && crypt_->CertificateLoaded(); }
    void ReadStoreCertificates() { crypt_->LerCertificadosStore(); }
    TListaCertificados& GetCertificateList() { return crypt_->ListaCertificados(); }
    TDadosCertificado& CertificateData() { return crypt_->DadosCertificado(); }
    void* GetCertContext();
    QDateTime GetCertificateExpiry();
    QString GetCertCnpj();
    void CheckCertificateCnpj(const QString& documentCnpj);
    bool CarregarCertificadoPublico(const QString& derBase64);

    // ---- signing and validation
    QString Assinar(const QString& ConteudoXML, const QString& docElement,
                    const QString& infElement, const QString& SignatureNode = QString(),
                    const QString& SelectionNamespaces = QString(),
                    const QString& IdSignature = QString(), const QString& IdAttribute = QString());
    bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro);
    bool ValidarAssinatura(const QString& ConteudoXML, QString& MsgErro,
                           const QString& infElement, const QString& SignatureNode = QString(),
                           const QString& SelectionNamespaces = QString());

    // ---- digests: output 0 upper-case hexadecimal, 1 Base64, other the raw bytes
    QByteArray CalcHash(QIODevice* stream, TSSLDgst digest, int output = 0, bool sign = false);
    QByteArray CalcHash(const QByteArray& data, TSSLDgst digest, int output = 0, bool sign = false);
    bool ValidarHash(QIODevice* stream, TSSLDgst digest, const QByteArray& hash, bool sign = false);
    bool ValidarHash(const QByteArray& data, TSSLDgst digest, const QByteArray& hash, bool sign = false);

    // ---- transport
    QString Send(const QString& envelope, const QString& url, const QString& soapAction,
                 const QString& mimeType = QString(), const QString& authorizationHeader = QString(),
                 bool checkHttpStatus = true);
    QString Download(const QString& url);
    int HTTPResultCode() const { return http_->HTTPResultCode; }
    int InternalErrorCode() const { return http_->InternalErrorCode; }

    /// The send lock: every send of this facade, direct or in a worker, holds it.
    std::mutex& SendLock() { return sendLock_; }

private:
    QString SendInThread(const QString& envelope, const QString& url, const QString& soapAction,
                         const QString& mimeType);
    void UnloadIfLoaded();

    TSSLCryptLib cryptLib_ = TSSLCryptLib::cryNone;
    TSSLHttpLib httpLib_ = TSSLHttpLib::httpNone;
    TSSLXmlSignLib xmlSignLib_ = TSSLXmlSignLib::xsNone;
    std::unique_ptr<TDFeSSLCryptClass> crypt_;
    std::unique_ptr<TDFeSSLHttpClass> http_;
    std::unique_ptr<TDFeSSLXmlSignClass> xmlSign_;

    TSSLType sslType_ = TSSLType::LT_TLSv1_2;
    TSSLDgst dgst_ = TSSLDgst::dgstSHA1;
    TSSLStoreLocation storeLocation_ = TSSLStoreLocation::slCurrentUser;
    QString storeName_ = QStringLiteral("My");
    QString arquivoPFX_;
    QByteArray dadosPFX_;
    QString urlPFX_;
    QString numeroSerie_;
    QString senha_;
    QString senhaKey_;
    QString proxyHost_, proxyPort_, proxyUser_, proxyPass_, proxyPassKey_;
    int timeOut_ = 5000;
    bool timeOutPorThread_ = false;
    QString nameSpaceURI_;
    bool useCertificateHTTP_ = true;
    QString caFile_;
    QByteArray caData_;

    std::mutex sendLock_;
    struct Worker;
    std::vector<std::shared_ptr<Worker>> workers_;
};
