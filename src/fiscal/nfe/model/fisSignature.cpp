/*
 * Writes an XML Signature element into Gerador with fixed algorithms: canonical XML 1.0, an
 * enveloped-signature transform, a SHA-1 digest and an RSA-SHA1 signature. Only the Reference URI,
 * the digest, the signature value and the certificate vary. These are the four fields that Assign
 * copies from another signature, so values signed elsewhere can be written out here.
 */
#include "fiscal/nfe/model/fisSignature.h"

void TSignature::Assign(const TSignature& source)
{
    URI = source.URI;
    DigestValue = source.DigestValue;
    SignatureValue = source.SignatureValue;
    X509Certificate = source.X509Certificate;
}

bool TSignature::BuildXml()
{
    const QString c14n = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    // Only the output text is cleared and the alert list is kept, so alerts raised earlier on this
    // generator also make BuildXml return false.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    Gerador.IndentSkipList = QStringLiteral("|Reference URI|SignatureMethod|Transform Algorithm=\"")
                             + c14n + QStringLiteral("\"|/Transforms|/Reference|");

    Gerador.WriteGroup(QStringLiteral("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\""), QStringLiteral("XS01"));
    Gerador.WriteGroup(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    Gerador.WriteGroup(QStringLiteral("CanonicalizationMethod Algorithm=\"") + c14n + QStringLiteral("\"/"), QStringLiteral("XS03"));
    Gerador.WriteGroup(QStringLiteral("SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/"), QStringLiteral("XS05"));
    // URI is the only value written through XmlAttr; the algorithm attributes are fixed literals.
    Gerador.WriteGroup(QStringLiteral("Reference ") + XmlAttr(QStringLiteral("URI"), URI), QStringLiteral("XS07"));
    Gerador.WriteGroup(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    Gerador.WriteGroup(QStringLiteral("Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/"), QStringLiteral("SX12"));
    Gerador.WriteGroup(QStringLiteral("Transform Algorithm=\"") + c14n + QStringLiteral("\"/"), QStringLiteral("SX12"));
    Gerador.WriteGroup(QStringLiteral("/Transforms"));
    Gerador.WriteGroup(QStringLiteral("DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/"), QStringLiteral("XS15"));
    // Following the xmldsig structure, DigestValue closes the Reference inside SignedInfo, while
    // SignatureValue and KeyInfo come after SignedInfo is closed, so the order of these calls
    // fixes the element nesting.
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1, DigestValue, QStringLiteral("Digest Value"), false);
    Gerador.WriteGroup(QStringLiteral("/Reference"));
    Gerador.WriteGroup(QStringLiteral("/SignedInfo"));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, 999, 1, SignatureValue, QStringLiteral("Signature Value"), false);
    Gerador.WriteGroup(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    Gerador.WriteGroup(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, 999, 1, X509Certificate, QStringLiteral("X509 Certificate"), false);
    Gerador.WriteGroup(QStringLiteral("/X509Data"));
    Gerador.WriteGroup(QStringLiteral("/KeyInfo"));
    Gerador.WriteGroup(QStringLiteral("/Signature"));
    return Gerador.ListaDeAlertas.isEmpty();
}
