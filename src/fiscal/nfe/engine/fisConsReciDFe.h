#pragma once
// The batch-send answer (retEnviNFe), the receipt query (consReciNFe) and its answer
// (retConsReciNFe) with one protocol per document of the batch.

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLeitor.h"
#include "fiscal/nfe/model/fisNFe.h"

class TInfREC {
public:
    QString nRec;
    QDateTime dhRecbto;
    int tMed = 0;
};

class TretEnvNFe {
public:
    TLeitor Leitor;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TInfREC infRec;

    /// Reads Leitor.Arquivo; false (nothing changed) without a retEnviNFe group. Never raises.
    bool ReadXml();
};

class TConsReciDFe {
public:
    TConsReciDFe(const QString& versao, const QString& suffix, const QString& namespaceAttribute);

    TGerador Gerador;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString nRec;
    QString versao;

    bool BuildXml();

private:
    QString suffix_;
    QString namespace_;
};

class TProtDFeCollectionItem {
public:
    QString Id;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    /// The whole protocol group as it stood in the answer.
    QString XML;
};
class TProtDFeCollection : public TZERuObjectList<TProtDFeCollectionItem> {};

class TRetConsReciDFe {
public:
    explicit TRetConsReciDFe(const QString& suffix) : suffix_(suffix) {}

    TLeitor Leitor;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    /// Appended to by every ReadXml, never emptied: read a new answer with a new object.
    TProtDFeCollection ProtDFe;

    /// Protocols are read only for a processed batch (cStat 104). Never raises.
    bool ReadXml();

private:
    QString suffix_;
};
