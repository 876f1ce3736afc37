#pragma once
// A stand-in for a state tax authority's SOAP web services, on the shared loopback HTTPS peer
// (client certificate demanded). It records every request, validates the message inside the
// SOAP body against the layout schemas, and answers by SOAP action.

#include "platform/net/TestHttpsServer.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

namespace zedmar::test {

struct TaxAuthorityRequest {
    QByteArray path;
    QString soapAction; ///< from the SOAPAction header or the action of Content-Type
    QByteArray contentType;
    QByteArray envelope; ///< the whole body
    QString message;     ///< the element inside nfeDadosMsg, empty when none
    QString messageRoot; ///< its local name ("consStatServ")
    QString schemaFile;  ///< schema used, empty when none matched
    bool schemaValid = false;
    QString schemaError;
    QString clientCommonName;
    QString clientCnpj; ///< other-name 2.16.76.1.3.3 of the client certificate, empty when none
};

using TaxAuthorityAnswer = std::function<TestHttpResponse(const TaxAuthorityRequest&)>;

class TaxAuthorityStandIn {
public:
    TaxAuthorityStandIn(const TestCertificateAuthority& ca, const QString& schemaFolder);
    TaxAuthorityStandIn(const TestCertificateAuthority& ca, const QString& schemaFolder,
                        const TestHttpsServer::Options& options);
    ~TaxAuthorityStandIn();

    /// Answers requests whose SOAP action ends with `action` (e.g. "nfeStatusServicoNF"); an
    /// empty `action` answers requests sent without one. The last matching answer wins.
    void on(const QString& action, TaxAuthorityAnswer answer);
    QString url(const QString& path) const { return server_->baseUrl() + path; }
    QList<TaxAuthorityRequest> received() const;
    TestHttpsServer& server() { return *server_; }
    /// Waits until the server has counted `count` failed handshakes. The client may learn of a
    /// refusal before the server's thread has counted it, so a test waits for the server's
    /// outcome instead of reading the counter at once. False when the time runs out.
    bool waitForFailedHandshakes(int count, int timeoutMs = 10000);

    /// A SOAP 1.2 envelope around `body` (the answer's nfeResultMsg content).
    static QByteArray soapAnswer(const QString& service, const QString& body);
    /// The SOAP fault the authorities send with status 500.
    static QByteArray soapFault(const QString& reason);

private:
    TestHttpResponse handle(const TestHttpRequest& request);
    QString schemaFolder_;
    mutable QMutex mutex_;
    QList<TaxAuthorityRequest> received_;
    QList<QPair<QString, TaxAuthorityAnswer>> answers_;
    std::unique_ptr<TestHttpsServer> server_;
};

} // namespace zedmar::test
