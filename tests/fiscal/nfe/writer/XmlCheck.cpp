/*
 * Supports the writer tests with schema validation, text extraction between two markers, and a
 * signer that signs and checks a written NF-e. Schemas come from data/Schemas under
 * ZEDMAR_SOURCE_ROOT, are compiled on first use and stay in a mutex-guarded cache until exit. Each
 * TestSigner generates its own RSA key and self-signed certificate. Sign drives the same writer
 * through three builds: unsigned, to canonicalise infNFe and take its SHA-1 digest; with that
 * digest, so SignedInfo exists to be signed; and last with the RSA-SHA1 value. Verify recomputes
 * both from the signed text with the same key.
 */
#include "XmlCheck.h"

#include "fiscal/nfe/writer/fisNFeW.h"

#include <QByteArray>
#include <QMutex>
#include <QMap>
#include <QDir>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <stdexcept>

QString SchemaFolder()
{
    // With the variable unset the root is an empty path, which QDir takes as the current
    // directory.
    return QDir(qEnvironmentVariable("ZEDMAR_SOURCE_ROOT")).filePath(QStringLiteral("data/Schemas"));
}

namespace {

// The callback's parameter became const in later libxml2 releases; the cast below covers both.
void collectError(void* ctx, xmlErrorPtr error)
{
    // ctx is the error list handed over in SchemaErrors; each error becomes "linha N: message".
    auto* list = static_cast<QStringList*>(ctx);
    list->append(QStringLiteral("linha %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed()));
}

// Each schema is compiled once for the whole run and freed with the cache at exit.
struct SchemaCache {
    // The mutex serialises lookups and compiles on the shared map.
    QMutex mutex;
    QMap<QString, xmlSchemaPtr> schemas;
    ~SchemaCache()
    {
        for (xmlSchemaPtr schema : std::as_const(schemas))
            xmlSchemaFree(schema);
    }
};

xmlSchemaPtr loadSchema(const QString& file)
{
    // A function-local static, built at the first call and destroyed at exit, when its destructor
    // frees every compiled schema.
    static SchemaCache store;
    QMutexLocker lock(&store.mutex);
    QMap<QString, xmlSchemaPtr>& cache = store.schemas;
    // The key is the file name as given, not the resolved path.
    if (cache.contains(file))
        return cache.value(file);
    const QByteArray path = QDir(SchemaFolder()).filePath(file).toLocal8Bit();
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(path.constData());
    // A parser context that cannot be made and a parse that fails both end in an exception naming
    // the path; nothing is cached, so a later call tries again.
    xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
    if (pctx)
        xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        throw std::runtime_error("schema not loaded: " + path.toStdString());
    cache.insert(file, schema);
    return schema;
}

xmlDocPtr parse(const QString& xml)
{
    const QByteArray utf8 = xml.toUtf8();
    // XML_PARSE_NONET stops libxml2 from fetching anything over the network; malformed input gives
    // a null document.
    return xmlReadMemory(utf8.constData(), int(utf8.size()), "doc.xml", "UTF-8", XML_PARSE_NONET);
}

// Depth-first search in document order over the node, its descendants and its following siblings;
// the match is on the local name, whatever its namespace.
xmlNodePtr findElement(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0)
            return n;
        if (xmlNodePtr found = findElement(n->children, name))
            return found;
    }
    return nullptr;
}

// Visibility callback for xmlC14NExecute: a node is kept when it or an ancestor is the chosen
// root; a namespace node or a null node is judged by its parent.
int insideSubtree(void* root, xmlNodePtr node, xmlNodePtr parent)
{
    xmlNodePtr n = (node == nullptr || node->type == XML_NAMESPACE_DECL) ? parent : node;
    for (; n; n = n->parent)
        if (n == static_cast<xmlNodePtr>(root))
            return 1;
    return 0;
}

/// Inclusive C14N 1.0 of one element with the namespaces in scope.
QByteArray canonical(xmlDocPtr doc, xmlNodePtr element)
{
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    // XML_C14N_1_0 is the inclusive form, so namespaces declared above the element appear in the
    // output; the last argument 0 leaves comments out.
    if (xmlC14NExecute(doc, insideSubtree, element, XML_C14N_1_0, nullptr, 0, out) < 0) {
        xmlOutputBufferClose(out);
        throw std::runtime_error("c14n failed");
    }
    QByteArray bytes(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out)),
                     int(xmlOutputBufferGetSize(out)));
    xmlOutputBufferClose(out);
    return bytes;
}

QByteArray sha1(const QByteArray& data)
{
    // EVP_MAX_MD_SIZE fits any digest; for SHA-1 len becomes 20.
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.constData(), size_t(data.size()), md, &len, EVP_sha1(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(md), int(len));
}

QString text(xmlNodePtr element)
{
    // xmlNodeGetContent joins all text under the element, so an element with children returns
    // their text run together.
    xmlChar* c = xmlNodeGetContent(element);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return s;
}

} // namespace

QStringList SchemaErrors(const QString& xml, const QString& schemaFile)
{
    QStringList errors;
    // The schema is loaded before parsing, so a missing schema throws even for malformed input,
    // which then returns one message without validating.
    xmlSchemaPtr schema = loadSchema(schemaFile);
    xmlDocPtr doc = parse(xml);
    if (!doc)
        return {QStringLiteral("documento malformado")};
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    // The cast adapts collectError to libxml2's callback type; every validation error lands in
    // errors.
    xmlSchemaSetValidStructuredErrors(vctx, reinterpret_cast<xmlStructuredErrorFunc>(collectError), &errors);
    const int rc = xmlSchemaValidateDoc(vctx, doc);
    // A failure that reported no message still yields one entry with the return code, so the list
    // is empty only for a valid document.
    if (rc != 0 && errors.isEmpty())
        errors << QStringLiteral("validação falhou (%1)").arg(rc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    return errors;
}

QString Between(const QString& text, const QString& open, const QString& close)
{
    const int a = text.indexOf(open);
    if (a < 0)
        return QString();
    // The closing marker is searched only after the opening one, so Between("<b>x</b>", "<b>",
    // "</b>") gives "x"; a missing marker and empty content both give an empty string.
    const int b = text.indexOf(close, a + open.size());
    if (b < 0)
        return QString();
    return text.mid(a + open.size(), b - a - open.size());
}

// ---------------------------------------------------------------- signer

struct TestSigner::Keys {
    // The key and certificate are owned by TestSigner and freed in its destructor.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    QString certBase64;
};

TestSigner::TestSigner() : keys_(new Keys)
{
    keys_->key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
    X509* c = X509_new();
    // Version value 2 means X.509 v3; the certificate is valid for 365 days from now and is
    // self-signed, its subject serving as issuer.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    X509_gmtime_adj(X509_getm_notBefore(c), 0);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600L * 24 * 365);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("EMPRESA TESTE:11222333000181"), -1, -1, 0);
    X509_set_issuer_name(c, name);
    X509_set_pubkey(c, keys_->key);
    X509_sign(c, keys_->key, EVP_sha256());
    keys_->cert = c;
    unsigned char* der = nullptr;
    const int len = i2d_X509(c, &der);
    // The DER encoding in Base64 is what Sign places in X509Certificate.
    keys_->certBase64 = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(der), len).toBase64());
    OPENSSL_free(der);
}

TestSigner::~TestSigner()
{
    X509_free(keys_->cert);
    EVP_PKEY_free(keys_->key);
    delete keys_;
}

void TestSigner::Sign(TNFeW& writer)
{
    TNFe& nfe = *writer.NFe;
    // The caller's signature option is restored after the last build.
    const auto saved = writer.Opcoes.GerarTagAssinatura;
    nfe.Signature.DigestValue.clear();
    nfe.Signature.SignatureValue.clear();
    nfe.Signature.X509Certificate.clear();
    // Clearing the values and turning the signature tag off makes the first build hold only
    // infNFe, whose canonical form is digested.
    writer.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taNunca;
    writer.BuildXml();

    xmlDocPtr doc = parse(writer.Gerador.ArquivoFormatoXML);
    const QByteArray infNFe = canonical(doc, findElement(xmlDocGetRootElement(doc), "infNFe"));
    xmlFreeDoc(doc);
    nfe.Signature.DigestValue = QString::fromLatin1(sha1(infNFe).toBase64());
    // A short provisional value so that, with taSomenteSeAssinada, the second build writes the
    // Signature block and its SignedInfo with the real digest.
    nfe.Signature.SignatureValue = QStringLiteral("AA==");
    nfe.Signature.X509Certificate = keys_->certBase64;
    writer.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSomenteSeAssinada;
    writer.BuildXml();

    doc = parse(writer.Gerador.ArquivoFormatoXML);
    const QByteArray signedInfo = canonical(doc, findElement(xmlDocGetRootElement(doc), "SignedInfo"));
    xmlFreeDoc(doc);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    size_t len = 0;
    EVP_DigestSignInit(md, nullptr, EVP_sha1(), nullptr, keys_->key);
    // The first call with a null buffer only reports the maximum length; the second signs, and the
    // truncate keeps the length actually produced.
    EVP_DigestSign(md, nullptr, &len, reinterpret_cast<const unsigned char*>(signedInfo.constData()), size_t(signedInfo.size()));
    QByteArray sig(int(len), '\0');
    EVP_DigestSign(md, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(signedInfo.constData()), size_t(signedInfo.size()));
    EVP_MD_CTX_free(md);
    sig.truncate(int(len));
    nfe.Signature.SignatureValue = QString::fromLatin1(sig.toBase64());
    // The third build places the real signature; after Sign returns, the writer's output is the
    // signed document.
    writer.BuildXml();
    writer.Opcoes.GerarTagAssinatura = saved;
}

bool TestSigner::Verify(const QString& signedXml, QString* why) const
{
    auto fail = [&](const char* reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    xmlDocPtr doc = parse(signedXml);
    if (!doc)
        return fail("malformed");
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr sigNode = findElement(root, "Signature");
    xmlNodePtr infNFe = findElement(root, "infNFe");
    if (!sigNode || !infNFe) {
        xmlFreeDoc(doc);
        return fail("no Signature or infNFe");
    }
    // Both parts are recomputed from the text given, so any change to infNFe after signing shows
    // as a digest mismatch.
    const QByteArray digest = sha1(canonical(doc, infNFe)).toBase64();
    const QByteArray signedInfo = canonical(doc, findElement(sigNode, "SignedInfo"));
    const QByteArray stated = text(findElement(sigNode, "DigestValue")).toLatin1();
    const QByteArray sigValue = QByteArray::fromBase64(text(findElement(sigNode, "SignatureValue")).toLatin1());
    xmlFreeDoc(doc);
    // The digest is compared first; the RSA check runs only when it matches.
    if (digest != stated)
        return fail("digest differs");
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    // The public key of this signer's own certificate is used, so only documents signed by the
    // same TestSigner can verify.
    EVP_DigestVerifyInit(md, nullptr, EVP_sha1(), nullptr, X509_get0_pubkey(keys_->cert));
    const int ok = EVP_DigestVerify(md, reinterpret_cast<const unsigned char*>(sigValue.constData()), size_t(sigValue.size()),
                                    reinterpret_cast<const unsigned char*>(signedInfo.constData()), size_t(signedInfo.size()));
    EVP_MD_CTX_free(md);
    return ok == 1 ? true : fail("signature does not verify");
}
