#include "fiscal/nfe/engine/ZERuDFeXmlSign.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlsave.h>
#include <memory>
#include <mutex>

namespace {

const char* const kDsigNs = "http://www.w3.org/2000/09/xmldsig#";

// Outside text: no entity expansion (XML_PARSE_NOENT), no DTD loading (XML_PARSE_DTDLOAD)
// and no network (XML_PARSE_NONET).
constexpr int kSafeParse = XML_PARSE_NONET;

// The last error of this thread's libxml2 work, kept instead of being printed.
thread_local int lastErrorCode = 0;
thread_local QString lastErrorMessage;

void keepError(void*, const xmlError* error)
{
    if (!error)
        return;
    lastErrorCode = error->code;
    lastErrorMessage = QString::fromUtf8(error->message ? error->message : "").trimmed();
}

void keepErrorMutable(void* ctx, xmlErrorPtr error) { keepError(ctx, error); }

void resetErrors()
{
    lastErrorCode = 0;
    lastErrorMessage.clear();
    xmlSetStructuredErrorFunc(nullptr, keepErrorMutable);
}

QString withLibError(const QString& text)
{
    if (lastErrorCode == 0)
        return text;
    return text + QStringLiteral(" --> ") + QString::number(lastErrorCode) + QStringLiteral(" - ") + lastErrorMessage;
}

struct DocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

DocPtr parse(const QByteArray& bytes, int extraOptions = 0)
{
    return DocPtr(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, kSafeParse | extraOptions));
}

// An entity of outside text is left unexpanded (see kSafeParse). The parser nests at most 256
// levels, so the walk stays shallow.
bool holdsEntityReference(const xmlNode* node)
{
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_ENTITY_REF_NODE)
            return true;
        if (n->type == XML_ELEMENT_NODE && holdsEntityReference(n->children))
            return true;
    }
    return false;
}

QString localName(const QString& name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon >= 0 ? name.mid(colon + 1) : name;
}

bool nameIs(xmlNode* node, const QString& name, const char* ns)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return false;
    if (QString::fromUtf8(reinterpret_cast<const char*>(node->name)) != name)
        return false;
    if (!ns)
        return true;
    return node->ns && node->ns->href && qstrcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0;
}

// Depth-first in document order, the start node included. Walks the tree without recursion,
// so no nesting of outside XML can exhaust the stack here.
xmlNode* findElement(xmlNode* start, const QString& name, const char* ns = nullptr)
{
    if (!start)
        return nullptr;
    if (name.trimmed().isEmpty())
        return start;
    xmlNode* n = start;
    while (n) {
        if (nameIs(n, name, ns))
            return n;
        xmlNode* child = n->type == XML_ELEMENT_NODE ? n->children : nullptr;
        while (child && child->type != XML_ELEMENT_NODE)
            child = child->next;
        if (child) {
            n = child;
            continue;
        }
        // Next element after n, climbing back up but never above start.
        while (n && n != start) {
            xmlNode* next = n->next;
            while (next && next->type != XML_ELEMENT_NODE)
                next = next->next;
            if (next) {
                n = next;
                break;
            }
            n = n->parent;
        }
        if (!n || n == start)
            return nullptr;
    }
    return nullptr;
}

xmlNode* findSignature(xmlDoc* doc, const QString& infElement)
{
    xmlNode* root = xmlDocGetRootElement(doc);
    const QString inf = localName(infElement);
    xmlNode* signedElement = inf.isEmpty() ? nullptr : findElement(root, inf);
    if (signedElement) {
        xmlNode* parent = signedElement->parent;
        if (parent && parent->type == XML_ELEMENT_NODE) {
            for (xmlNode* n = parent->last; n && n != signedElement; n = n->prev)
                if (nameIs(n, QStringLiteral("Signature"), kDsigNs))
                    return n;
        }
        for (xmlNode* n = signedElement->next; n; n = n->next)
            if (nameIs(n, QStringLiteral("Signature"), kDsigNs))
                return n;
    }
    if (root) {
        if (nameIs(root->last, QStringLiteral("Signature"), kDsigNs))
            return root->last;
        for (xmlNode* n = root->next; n; n = n->next)
            if (nameIs(n, QStringLiteral("Signature"), kDsigNs))
                return n;
    }
    return nullptr;
}

// Calls f on `top` and every node below it (elements, text, everything), without recursion.
template <class F>
void forEachNodeBelow(xmlNode* top, F f)
{
    xmlNode* n = top;
    while (n) {
        f(n);
        if (n->children && n->type != XML_ENTITY_REF_NODE) {
            n = n->children;
            continue;
        }
        while (n != top && !n->next)
            n = n->parent;
        if (n == top)
            return;
        n = n->next;
    }
}

// The nodes of a subset carry this mark in their application slot while it is canonicalised,
// so the library's question "is this node in the subset?", asked for every node of the
// document, is answered at once instead of by walking up to the subset's top.
char subsetMark;

int isInSubset(void*, xmlNodePtr node, xmlNodePtr parent)
{
    if (!node)
        return 0;
    const xmlNode* n = node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE ? parent : node;
    return n && n->_private == &subsetMark ? 1 : 0;
}

// Canonical XML 1.0 without comments of `node` (the whole document when null or the root).
QByteArray canonicalize(xmlDoc* doc, xmlNode* node)
{
    xmlOutputBufferPtr buffer = xmlAllocOutputBuffer(nullptr);
    if (!buffer)
        throw EZERuDFeException(withLibError(QStringLiteral("Erro ao aplicar transformação C14N")));
    int rc;
    if (!node || node == xmlDocGetRootElement(doc)) {
        rc = xmlC14NExecute(doc, nullptr, nullptr, XML_C14N_1_0, nullptr, 0, buffer);
    } else {
        forEachNodeBelow(node, [](xmlNode* n) { n->_private = &subsetMark; });
        rc = xmlC14NExecute(doc, isInSubset, nullptr, XML_C14N_1_0, nullptr, 0, buffer);
        forEachNodeBelow(node, [](xmlNode* n) { n->_private = nullptr; });
    }
    QByteArray out;
    if (rc >= 0) {
        out = QByteArray(reinterpret_cast<const char*>(xmlOutputBufferGetContent(buffer)),
                         qsizetype(xmlOutputBufferGetSize(buffer)));
    }
    xmlOutputBufferClose(buffer);
    if (rc < 0 || out.isEmpty())
        throw EZERuDFeException(withLibError(QStringLiteral("Erro ao aplicar transformação C14N")));
    return out;
}

bool declaresUtf8(const QString& xml)
{
    const QString head = xml.left(50).toLower();
    const qsizetype enc = head.indexOf(QLatin1String("encoding"));
    return enc >= 0 && head.indexOf(QLatin1String("utf-8"), enc) >= 0;
}

QString removeDeclaration(const QString& xml)
{
    const qsizetype start = xml.indexOf(QLatin1String("<?"));
    if (start < 0)
        return xml;
    const qsizetype end = xml.indexOf(QLatin1String("?>"), start);
    if (end < 0)
        return xml;
    QString out = xml;
    out.remove(start, end + 2 - start);
    return out;
}

const QString kUtf8Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

void setContent(xmlNode* node, const QByteArray& text)
{
    xmlNodeSetContent(node, nullptr);
    xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar*>(text.constData()), int(text.size()));
}

QString nodeText(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

} // namespace

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSL* owner) : TDFeSSLXmlSignClass(owner) {}

void TDFeSSLXmlSignLibXml2::Init()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    resetErrors();
    // Empty elements are written with start and end tag, as the authorities expect; the
    // library keeps this switch per thread, so it is set on every call.
    xmlSaveNoEmptyTags = 1;
    initialised_ = true;
}

void TDFeSSLXmlSignLibXml2::AdjustSignatureSelection(QString& SignatureNode, QString& SelectionNamespaces)
{
    SignatureNode = QStringLiteral("Signature");
    SelectionNamespaces = QString::fromLatin1(kDsigNs);
}

QByteArray TDFeSSLXmlSignLibXml2::CanonicalizeElement(const QString& xml, const QString& name)
{
    resetErrors();
    DocPtr doc = parse(xml.toUtf8());
    if (!doc)
        throw EZERuDFeException(withLibError(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")));
    xmlNode* node = nullptr;
    if (!localName(name).isEmpty()) {
        node = findElement(xmlDocGetRootElement(doc.get()), localName(name));
        if (!node)
            throw EZERuDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
    }
    return canonicalize(doc.get(), node);
}

QString TDFeSSLXmlSignLibXml2::Assinar(const QString& ConteudoXML, const QString& docElement,
                                       const QString& infElement, const QString& SignatureNode,
                                       const QString& SelectionNamespaces, const QString& IdSignature,
                                       const QString& IdAttribute)
{
    Init();
    QString node = SignatureNode, namespaces = SelectionNamespaces;
    AdjustSignatureSelection(node, namespaces);
    const bool utf8 = declaresUtf8(ConteudoXML);
    const QString xml = utf8 ? ConteudoXML : kUtf8Declaration + removeDeclaration(ConteudoXML);

    const QString id = ExtractSignatureUri(xml, docElement, IdAttribute);
    DocPtr doc = parse(xml.toUtf8());
    if (!doc || !xmlDocGetRootElement(doc.get()))
        throw EZERuDFeException(withLibError(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")));
    xmlNode* root = xmlDocGetRootElement(doc.get());

    if (xmlNode* old = findSignature(doc.get(), infElement)) {
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }

    xmlNode* signedNode = nullptr;
    if (!id.isEmpty()) {
        signedNode = findElement(root, localName(infElement));
        if (!signedNode)
            throw EZERuDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
    }
    const QByteArray canonical = canonicalize(doc.get(), signedNode);

    // The template goes in as the last child of the document element.
    const QByteArray wrapped = "<a>" + BuildSignatureTemplate(id, true, IdSignature, FpDFeSSL->SSLDgst()).toUtf8() + "</a>";
    DocPtr templ = parse(wrapped);
    if (!templ)
        throw EZERuDFeException(withLibError(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")));
    xmlNode* target = localName(docElement).isEmpty() ? root : findElement(root, localName(docElement));
    if (!target)
        throw EZERuDFeException(QStringLiteral("Nenhum elemento encontrado"));
    xmlNode* signature = nullptr;
    for (xmlNode* child = xmlDocGetRootElement(templ.get())->children; child; child = child->next) {
        xmlNode* copy = xmlDocCopyNode(child, doc.get(), 1);
        xmlAddChild(target, copy);
        if (!signature && copy->type == XML_ELEMENT_NODE)
            signature = copy;
    }
    if (!signature)
        throw EZERuDFeException(QStringLiteral("Nenhum elemento encontrado"));

    xmlNode* digestValue = findElement(signature, QStringLiteral("DigestValue"), kDsigNs);
    if (!digestValue)
        throw EZERuDFeException(QStringLiteral("Node DigestValue não encontrado"));
    setContent(digestValue, FpDFeSSL->CalcHash(canonical, FpDFeSSL->SSLDgst(), 1, false));

    xmlNode* signedInfo = findElement(signature, QStringLiteral("SignedInfo"), kDsigNs);
    if (!signedInfo)
        throw EZERuDFeException(QStringLiteral("Node SignedInfo não encontrado"));
    const QByteArray signedInfoText = canonicalize(doc.get(), signedInfo);
    xmlNode* signatureValue = findElement(signature, QStringLiteral("SignatureValue"), kDsigNs);
    if (!signatureValue)
        throw EZERuDFeException(QStringLiteral("Node SignatureValue não encontrado"));
    setContent(signatureValue, FpDFeSSL->CalcHash(signedInfoText, FpDFeSSL->SSLDgst(), 1, true));

    xmlNode* certificate = findElement(signature, QStringLiteral("X509Certificate"), kDsigNs);
    if (!certificate)
        throw EZERuDFeException(QStringLiteral("Node X509Certificate não encontrado"));
    setContent(certificate, FpDFeSSL->CertificateData().DerBase64.toLatin1());

    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc.get(), &mem, &size, "UTF-8");
    QString out = QString::fromUtf8(reinterpret_cast<const char*>(mem), size);
    xmlFree(mem);
    if (!utf8)
        out = removeDeclaration(out);
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

namespace {

struct SchemaDeleter {
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};
using SchemaPtr = std::shared_ptr<xmlSchema>;

/// The compiled schema of `file`, loaded once per process and shared by every thread (a
/// compiled schema is only read while validating; each validation has a context of its own).
/// A file changed on disk since it was loaded is loaded again. Null with `failure` set when
/// the schema cannot be loaded; a failure is not kept, so a repaired file is tried again.
SchemaPtr compiledSchema(const QString& file, QString& failure)
{
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        SchemaPtr schema;
    };
    static std::mutex mutex;
    static auto* cache = new QHash<QString, Entry>(); // lives as long as the process
    const QFileInfo info(file);
    const QString key = info.absoluteFilePath();
    std::lock_guard lock(mutex);
    const auto it = cache->constFind(key);
    if (it != cache->constEnd() && it->modified == info.lastModified() && it->size == info.size())
        return it->schema;

    const QByteArray path = file.toLocal8Bit();
    xmlSchemaParserCtxtPtr parserCtx = xmlSchemaNewParserCtxt(path.constData());
    if (!parserCtx) {
        failure = withLibError(QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema"));
        return nullptr;
    }
    xmlSchemaSetParserStructuredErrors(parserCtx, keepErrorMutable, nullptr);
    xmlSchemaPtr schema = xmlSchemaParse(parserCtx);
    xmlSchemaFreeParserCtxt(parserCtx);
    if (!schema) {
        failure = withLibError(QStringLiteral("Erro: Schema inválido"));
        return nullptr;
    }
    SchemaPtr shared(schema, SchemaDeleter());
    cache->insert(key, Entry{info.lastModified(), info.size(), shared});
    return shared;
}

} // namespace

namespace {

void ignoreError(void*, xmlErrorPtr) {}

/// True when `bytes` are well formed and valid against `schema`, checked while they are
/// parsed, without building the document's tree (most of the cost of a large document).
/// Only for a document without a DOCTYPE: with no DTD there is no entity to load or expand,
/// and the parse reads nothing but the bytes given. Any failure is left to the tree's
/// validation, which words the message.
bool validWhileParsing(const QByteArray& bytes, xmlSchema* schema)
{
    if (bytes.contains("<!DOCTYPE"))
        return false;
    xmlSchemaValidCtxtPtr validCtx = xmlSchemaNewValidCtxt(schema);
    if (!validCtx)
        return false;
    xmlSchemaSetValidStructuredErrors(validCtx, ignoreError, nullptr);
    // The parser's own errors go to this thread's handler; the caller resets it afterwards.
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateMem(bytes.constData(), int(bytes.size()), XML_CHAR_ENCODING_NONE);
    const int rc = input ? xmlSchemaValidateStream(validCtx, input, XML_CHAR_ENCODING_NONE, nullptr, nullptr) : -1;
    xmlSchemaFreeValidCtxt(validCtx);
    return rc == 0;
}

} // namespace

bool TDFeSSLXmlSignLibXml2::Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro)
{
    Init();
    MsgErro.clear();
    const QByteArray bytes = ConteudoXML.toUtf8();
    {
        QString failure;
        const SchemaPtr schema = compiledSchema(ArqSchema, failure);
        if (schema && validWhileParsing(bytes, schema.get()))
            return true;
    }
    resetErrors();
    // Only read here: the compact form of small text nodes saves most of the parse's
    // allocations (a compact tree must not be changed afterwards).
    DocPtr doc = parse(bytes, XML_PARSE_COMPACT);
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        MsgErro = withLibError(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
        return false;
    }
    // The schema validator cannot walk an unexpanded entity: it stops with an internal error
    // and loses memory on the way. Such a document is refused before it gets there.
    if (holdsEntityReference(xmlDocGetRootElement(doc.get()))) {
        MsgErro = QStringLiteral("Erro: O XML contém referência a entidade, que não é aceita na validação");
        return false;
    }
    QString failure;
    const SchemaPtr schema = compiledSchema(ArqSchema, failure);
    if (!schema) {
        MsgErro = failure;
        return false;
    }
    xmlSchemaValidCtxtPtr validCtx = xmlSchemaNewValidCtxt(schema.get());
    if (!validCtx) {
        MsgErro = withLibError(QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema"));
        return false;
    }
    resetErrors();
    xmlSchemaSetValidStructuredErrors(validCtx, keepErrorMutable, nullptr);
    const int rc = xmlSchemaValidateDoc(validCtx, doc.get());
    xmlSchemaFreeValidCtxt(validCtx);
    if (rc == 0)
        return true;
    MsgErro = lastErrorCode != 0
                  ? QStringLiteral(" --> ") + QString::number(lastErrorCode) + QStringLiteral(" - ") + lastErrorMessage
                  : QStringLiteral("Erro indefinido, ao validar o Documento com o Schema");
    return false;
}

bool TDFeSSLXmlSignLibXml2::ValidarAssinatura(const QString& ConteudoXML, QString& MsgErro,
                                              const QString& infElement, const QString& SignatureNode,
                                              const QString& SelectionNamespaces)
{
    Init();
    MsgErro.clear();
    QString node = SignatureNode, namespaces = SelectionNamespaces;
    AdjustSignatureSelection(node, namespaces);
    DocPtr doc = parse(ConteudoXML.toUtf8());
    if (!doc)
        throw EZERuDFeException(withLibError(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        throw EZERuDFeException(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));
    xmlNode* signature = findSignature(doc.get(), infElement);
    if (!signature)
        throw EZERuDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));

    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, doc.get(), signature, 0, 0);
    const QString signatureXml = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)));
    xmlBufferFree(buf);

    QString id;
    const qsizetype ref = signatureXml.indexOf(QLatin1String("<Reference"));
    const qsizetype uri = signatureXml.indexOf(QLatin1String("URI="), ref);
    if (ref >= 0 && uri >= 0) {
        const qsizetype q1 = signatureXml.indexOf(QLatin1Char('"'), uri);
        const qsizetype q2 = signatureXml.indexOf(QLatin1Char('"'), q1 + 1);
        id = signatureXml.mid(q1 + 1, q2 - q1 - 1);
    }
    const TSSLDgst digest = GetSignDigestAlgorithm(signatureXml);

    QByteArray canonical;
    if (!id.isEmpty()) {
        xmlNode* signedNode = findElement(root, localName(infElement));
        if (!signedNode)
            throw EZERuDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
        canonical = canonicalize(doc.get(), signedNode);
    } else {
        xmlUnlinkNode(signature);
        canonical = canonicalize(doc.get(), nullptr);
        xmlAddChild(root, signature);
    }

    xmlNode* digestValue = findElement(signature, QStringLiteral("DigestValue"), kDsigNs);
    xmlNode* signatureValue = findElement(signature, QStringLiteral("SignatureValue"), kDsigNs);
    xmlNode* certificate = findElement(signature, QStringLiteral("X509Certificate"), kDsigNs);
    xmlNode* signedInfo = findElement(signature, QStringLiteral("SignedInfo"), kDsigNs);
    bool ok = false;
    try {
        if (digestValue && FpDFeSSL->ValidarHash(canonical, digest, QByteArray::fromBase64(nodeText(digestValue).toLatin1()), false)) {
            if (certificate && signedInfo && signatureValue
                && FpDFeSSL->CarregarCertificadoPublico(nodeText(certificate).trimmed())) {
                ok = FpDFeSSL->ValidarHash(canonicalize(doc.get(), signedInfo), digest,
                                           QByteArray::fromBase64(nodeText(signatureValue).toLatin1()), true);
            }
        } else {
            MsgErro = QStringLiteral("DigestValue não confere. Conteúdo de \"") + infElement + QStringLiteral("\" foi alterado");
        }
    } catch (...) {
        FpDFeSSL->UnloadCertificate();
        throw;
    }
    FpDFeSSL->UnloadCertificate();
    return ok;
}

QString TDFeSSLXmlSignMsXml::Assinar(const QString& ConteudoXML, const QString& docElement,
                                     const QString& infElement, const QString& SignatureNode,
                                     const QString& SelectionNamespaces, const QString& IdSignature,
                                     const QString& IdAttribute)
{
    FpDFeSSL->LoadCertificateIfNeeded();
    const QString signedXml = TDFeSSLXmlSignLibXml2::Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                                             SelectionNamespaces, IdSignature, IdAttribute);
    return AdjustSignedXml(signedXml, FpDFeSSL->CertificateData().DerBase64);
}
