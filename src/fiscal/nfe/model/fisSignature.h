#pragma once
// XML Signature values of a document and the writer of its Signature element.

#include "fiscal/nfe/model/fisGerador.h"

class TSignature {
public:
    TGerador Gerador;
    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;

    /// Copies the four values (not the generator).
    void Assign(const TSignature& source);
    /// Writes the Signature element into Gerador.ArquivoFormatoXML; true when the generator
    /// holds no alert afterwards (alerts are never cleared here).
    bool BuildXml();
};
