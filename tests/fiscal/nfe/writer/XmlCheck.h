#pragma once
// Schema validation of written documents and a test-only XML-DSig signer (enveloped
// signature, inclusive C14N, RSA-SHA1 over a key and certificate made at test time).

#include <QString>
#include <QStringList>
#include <ostream>

/// Lets test messages stream Qt texts.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

class TNFeW;

/// Folder of the official schemas shipped with the program.
QString SchemaFolder();
/// Every libxml2 error of validating the text against the schema file (empty when valid).
QStringList SchemaErrors(const QString& xml, const QString& schemaFile = QStringLiteral("nfe_v4.00.xsd"));
/// The text between the first `open` and the next `close`, both excluded; null when absent.
QString Between(const QString& text, const QString& open, const QString& close);

/// Signs the writer's document: builds it unsigned, digests infNFe, writes the Signature
/// element and signs SignedInfo. The writer's XML then holds the signed document.
class TestSigner {
public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    void Sign(TNFeW& writer);
    /// Recomputes the digest of infNFe and checks the RSA signature of SignedInfo.
    bool Verify(const QString& signedXml, QString* why = nullptr) const;

private:
    struct Keys;
    Keys* keys_;
};
