#pragma once
// The authorisation protocol of a document and the builder of its distributed form, the
// nfeProc element that joins the signed NFe and its protNFe.

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisGerador.h"

class TProcNFe {
public:
    TGerador Gerador;
    QString NFeFilePath;
    QString ReceiptResponseFilePath;
    QString StatusResponseFilePath;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString LayoutVersion;
    int cMsg = 0;
    QString xMsg;
    QString NFeXml;
    QString ProtocolXml;

    /// Builds nfeProc into Gerador.ArquivoFormatoXML; true when no alert was raised.
    bool BuildXml();
};
