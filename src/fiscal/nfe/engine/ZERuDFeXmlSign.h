#pragma once
// Enveloped XML signatures and schema validation on libxml2. Outside XML is parsed without
// entity expansion, DTD loading or network access.

#include "fiscal/nfe/engine/ZERuDFeSSL.h"

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignLibXml2(TDFeSSL* owner);

    QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignLibXml2"); }
    QString Assinar(const QString& ConteudoXML, const QString& docElement,
                    const QString& infElement, const QString& SignatureNode,
                    const QString& SelectionNamespaces, const QString& IdSignature,
                    const QString& IdAttribute) override;
    bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro) override;
    bool ValidarAssinatura(const QString& ConteudoXML, QString& MsgErro,
                           const QString& infElement, const QString& SignatureNode,
                           const QString& SelectionNamespaces) override;

    /// The signature is always looked up as "Signature" in the XML Signature namespace.
    virtual void AdjustSignatureSelection(QString& SignatureNode, QString& SelectionNamespaces);

    /// Canonical XML 1.0 (no comments) of the first element named `name` (prefix ignored),
    /// or of the whole document when `name` is empty.
    static QByteArray CanonicalizeElement(const QString& xml, const QString& name);

protected:
    void Init();
    bool initialised_ = false;
};

/// Stand-in for the DOM signer: the same libxml2 work, finished with the clean-up of its
/// output.
class TDFeSSLXmlSignMsXml : public TDFeSSLXmlSignLibXml2 {
public:
    explicit TDFeSSLXmlSignMsXml(TDFeSSL* owner) : TDFeSSLXmlSignLibXml2(owner) {}
    QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignMsXml"); }
    QString Assinar(const QString& ConteudoXML, const QString& docElement,
                    const QString& infElement, const QString& SignatureNode,
                    const QString& SelectionNamespaces, const QString& IdSignature,
                    const QString& IdAttribute) override;
};
