/*
 * Runs a loopback HTTPS peer that plays a tax authority's SOAP endpoint for tests, recording each
 * request and replying through registered answers. Each request passes through handle() on the
 * server's callback: it reads the client certificate's CNPJ, works out the SOAP action, extracts
 * the message inside nfeDadosMsg, and validates it against a schema chosen from the message's root
 * name and version. The request list and the answer table are shared between the test thread and
 * the server thread under one mutex. Tests register answers with on() and read what arrived with
 * received().
 */
#include "TaxAuthorityStandIn.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

namespace zedmar::test {

namespace {

// Per-thread slot for the first libxml2 error of the current validation, so validations on
// different threads do not mix their messages.
thread_local QString schemaMessage;

// Keeps only the first message of a run, because the first error usually explains the rest; later
// errors are dropped while the slot is filled.
void collect(void*, xmlErrorPtr error)
{
    if (error && error->message && schemaMessage.isEmpty())
        schemaMessage = QString::fromUtf8(error->message).trimmed();
}

// Validates `xml` against `schemaFile` without network or entity expansion.
bool validate(const QByteArray& xml, const QString& schemaFile, QString& error)
{
    // Cleared first so a message left over from an earlier call on this thread cannot be reported
    // for this one.
    schemaMessage.clear();
    xmlSetStructuredErrorFunc(nullptr, collect);
    // XML_PARSE_NONET forbids network access while parsing. If the message does not parse, doc is
    // null, ok stays false and the parser's message becomes the error.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    bool ok = false;
    if (doc) {
        const QByteArray path = schemaFile.toLocal8Bit();
        // The schema is compiled again on every call; nothing is cached between requests.
        xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(path.constData());
        xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
        if (schema) {
            xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
            // Validation errors go to the same sink as parse errors, so the caller sees whichever
            // came first.
            xmlSchemaSetValidStructuredErrors(vctx, collect, nullptr);
            // xmlSchemaValidateDoc returns 0 only when the document is valid; any other value
            // counts as invalid.
            ok = xmlSchemaValidateDoc(vctx, doc) == 0;
            xmlSchemaFreeValidCtxt(vctx);
            xmlSchemaFree(schema);
        }
        if (pctx)
            xmlSchemaFreeParserCtxt(pctx);
        xmlFreeDoc(doc);
    }
    // On success the error is emptied even if a harmless message was collected.
    error = ok ? QString() : schemaMessage;
    return ok;
}

} // namespace

namespace {

// The company's CNPJ as ICP-Brasil certificates carry it: an other-name of the subject
// alternative names with the OID 2.16.76.1.3.3.
QString icpCnpjOf(const QByteArray& der)
{
    // An empty DER means the client sent no certificate, so there is no CNPJ.
    if (der.isEmpty())
        return {};
    const auto* in = reinterpret_cast<const unsigned char*>(der.constData());
    X509* cert = d2i_X509(nullptr, &in, long(der.size()));
    if (!cert)
        return {};
    QString cnpj;
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    ASN1_OBJECT* cnpjOid = OBJ_txt2obj("2.16.76.1.3.3", 1);
    // If several other-names carry the CNPJ OID, the loop keeps overwriting, so the last one wins.
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        if (name->type != GEN_OTHERNAME || OBJ_cmp(name->d.otherName->type_id, cnpjOid) != 0)
            continue;
        const ASN1_TYPE* value = name->d.otherName->value;
        // Only value types that keep their data as an ASN1_STRING are read; boolean, null and
        // object values are skipped.
        if (value && value->type != V_ASN1_BOOLEAN && value->type != V_ASN1_NULL && value->type != V_ASN1_OBJECT) {
            const ASN1_STRING* text = value->value.asn1_string;
            cnpj = QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)), ASN1_STRING_length(text));
        }
    }
    // All three OpenSSL objects are freed on every path that reaches here, including when no name
    // matched.
    ASN1_OBJECT_free(cnpjOid);
    GENERAL_NAMES_free(names);
    X509_free(cert);
    return cnpj;
}

} // namespace

TaxAuthorityStandIn::TaxAuthorityStandIn(const TestCertificateAuthority& ca, const QString& schemaFolder)
    : TaxAuthorityStandIn(ca, schemaFolder, TestHttpsServer::Options{})
{
}

TaxAuthorityStandIn::TaxAuthorityStandIn(const TestCertificateAuthority& ca, const QString& schemaFolder,
                                         const TestHttpsServer::Options& options)
    : schemaFolder_(schemaFolder)
{
    server_ = std::make_unique<TestHttpsServer>(
        ca, [this](const TestHttpRequest& r) { return handle(r); }, options);
}

TaxAuthorityStandIn::~TaxAuthorityStandIn()
{
    // The server, whose callback reads mutex_, received_ and answers_, is released before any of
    // those members.
    server_.reset();
}

void TaxAuthorityStandIn::on(const QString& action, TaxAuthorityAnswer answer)
{
    QMutexLocker lock(&mutex_);
    // Answers are appended, never replaced, so a later registration for the same action outranks
    // an earlier one when handle() scans the list.
    answers_.append({action, std::move(answer)});
}

bool TaxAuthorityStandIn::waitForFailedHandshakes(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Polls every 5 ms against a deadline. For example, count 1 with the default 10000 ms gives up
    // after about ten seconds.
    while (server_->failedHandshakes() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

QList<TaxAuthorityRequest> TaxAuthorityStandIn::received() const
{
    QMutexLocker lock(&mutex_);
    return received_;
}

TestHttpResponse TaxAuthorityStandIn::handle(const TestHttpRequest& request)
{
    TaxAuthorityRequest r;
    r.path = request.path;
    r.envelope = request.body;
    r.contentType = request.header("Content-Type");
    r.clientCommonName = request.clientCommonName;
    r.clientCnpj = icpCnpjOf(request.clientCertificateDer);
    // The SOAPAction header wins when present; its surrounding quotes are stripped.
    QString action = QString::fromUtf8(request.header("SOAPAction")).remove(QLatin1Char('"')).trimmed();
    if (action.isEmpty()) {
        // SOAP 1.2 clients may send the action only as a Content-Type parameter. For example,
        // "application/soap+xml; action=\"urn:x/y\"" yields "urn:x/y", since the capture stops at
        // a quote or semicolon.
        static const QRegularExpression re(QStringLiteral("action=\"?([^\";]+)"));
        const auto m = re.match(QString::fromUtf8(r.contentType));
        if (m.hasMatch())
            action = m.captured(1);
    }
    r.soapAction = action;

    const QString body = QString::fromUtf8(request.body);
    // Any namespace prefix is accepted. The greedy capture with DotMatchesEverything spans from
    // the first opening tag to the last closing tag, across line breaks.
    static const QRegularExpression dados(QStringLiteral("<(?:\\w+:)?nfeDadosMsg[^>]*>(.*)</(?:\\w+:)?nfeDadosMsg>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = dados.match(body);
    if (m.hasMatch()) {
        r.message = m.captured(1).trimmed();
        // Reads the root's local name and its versao attribute. For a consStatServ root with
        // versao="4.00", the file becomes <folder>/consStatServ_v4.00.xsd.
        static const QRegularExpression root(QStringLiteral("^<(?:\\w+:)?(\\w+)[^>]*\\bversao=\"([0-9.]+)\""));
        const auto rm = root.match(r.message);
        if (rm.hasMatch()) {
            r.messageRoot = rm.captured(1);
            const QString file = schemaFolder_ + QLatin1Char('/') + rm.captured(1) + QStringLiteral("_v") + rm.captured(2) + QStringLiteral(".xsd");
            // When no such schema file exists, schemaFile stays empty and schemaValid stays false,
            // without any error text.
            if (QFileInfo::exists(file)) {
                r.schemaFile = file;
                r.schemaValid = validate(r.message.toUtf8(), file, r.schemaError);
            }
        }
    }

    TaxAuthorityAnswer answer;
    {
        // The request is recorded before any answer runs, so a test sees it even when the answer
        // fails.
        QMutexLocker lock(&mutex_);
        received_.append(r);
        for (const auto& a : answers_)
            if (a.first.isEmpty() ? action.isEmpty() : action.endsWith(a.first))
                answer = a.second;
    }
    // The answer is copied out and called after the lock is released, so a slow answer does not
    // block on() or received().
    if (answer)
        return answer(r);
    // Without a matching answer, the reply is status 500 with a SOAP fault naming the action it
    // did not recognise.
    TestHttpResponse fault;
    fault.status = 500;
    fault.headers.append("Content-Type: application/soap+xml; charset=utf-8");
    fault.body = soapFault(QStringLiteral("Servico nao reconhecido: ") + action);
    return fault;
}

QByteArray TaxAuthorityStandIn::soapAnswer(const QString& service, const QString& body)
{
    // The body is inserted as given, without escaping, and the service name completes the
    // nfeResultMsg namespace.
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
            + service + "\">" + body
            + "</nfeResultMsg></soap:Body></soap:Envelope>")
        .toUtf8();
}

QByteArray TaxAuthorityStandIn::soapFault(const QString& reason)
{
    // The reason is inserted as given, without escaping, under a soap:Receiver code.
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
            "<soap:Reason><soap:Text xml:lang=\"pt\">"
            + reason + "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>")
        .toUtf8();
}

} // namespace zedmar::test
