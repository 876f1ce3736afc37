#pragma once
// SOAP transports on libcurl. Every choice of the settings runs on the same client; the
// classes keep the header and status habits of the choice they stand for. The server's
// certificate and host name are always verified against the facade's authorities (or the
// system's store), with TLS 1.2 or newer unless an older version is chosen explicitly.

#include "fiscal/nfe/engine/ZERuDFeSSL.h"

class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
public:
    explicit TDFeHttpOpenSSL(TDFeSSL* owner);
    ~TDFeHttpOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeHttpOpenSSL"); }
    std::unique_ptr<TDFeSSLHttpClass> CreateSame(TDFeSSL* owner) const override;
    void ConfigConnection() override;
    QString GetErrorMessage() override;
    void Execute() override;
    void Abort() override { abort_ = true; }

protected:
    /// Header lines of the request besides the extra ones.
    virtual QList<QByteArray> RequestHeaders() const;
    /// Runs the request; false when the client failed (connection, TLS, time-out, abort).
    bool Perform(bool alwaysPost);
    QString ownError_;
    QString clientError_;
    std::atomic<bool> abort_{false};
};

/// Stand-in of the WinINet/WinHTTP request object: the charset travels in Content-Type and
/// Accept-Charset.
class TDFeHttpWinHttp : public TDFeHttpOpenSSL {
public:
    TDFeHttpWinHttp(TDFeSSL* owner, TSSLHttpLib flavour);
    QString ClassName() const override { return QStringLiteral("TDFeHttpWinHttp"); }
    std::unique_ptr<TDFeSSLHttpClass> CreateSame(TDFeSSL* owner) const override;
    TSSLHttpLib Flavour() const { return flavour_; }

protected:
    QList<QByteArray> RequestHeaders() const override;

private:
    TSSLHttpLib flavour_;
};

/// Stand-in of the SOAP request object: always posts, and has no real status: a non-empty
/// answer reads as 200, an empty one as 0.
class TDFeHttpIndy : public TDFeHttpOpenSSL {
public:
    explicit TDFeHttpIndy(TDFeSSL* owner);
    QString ClassName() const override { return QStringLiteral("TDFeHttpIndy"); }
    std::unique_ptr<TDFeSSLHttpClass> CreateSame(TDFeSSL* owner) const override;
    QString GetErrorMessage() override { return {}; }
    void Execute() override;
};
