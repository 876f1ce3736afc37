#pragma once
// The protocol (situation) query of one document by its access key (consSitNFe) and its
// answer (retConsSitNFe): status, authorisation protocol, an old-style cancellation and the
// events registered for the key. The batch send also reads a synchronous answer with it.

#include "fiscal/nfe/engine/fisRetEnvEventoNFe.h"
#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLeitor.h"
#include "fiscal/nfe/model/fisProcNFe.h"

#include <memory>

class TConsSitNFe {
public:
    TGerador Gerador;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString chNFe;
    QString versao;

    bool BuildXml();
};

class TRetCancNFe {
public:
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
};

class TRetEventoNFeCollectionItem {
public:
    TRetEventoNFe RetEventoNFe;
};
class TRetEventoNFeCollection : public TZERuObjectList<TRetEventoNFeCollectionItem> {};

class TRetConsSitNFe {
public:
    TLeitor Leitor;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString chNFe;
    TProcNFe protNFe;
    QString XMLprotNFe;
    TRetCancNFe retCancNFe;
    /// Made anew by every ReadXml; null before the first.
    std::unique_ptr<TRetEventoNFeCollection> procEventoNFe;

    /// Reads Leitor.Arquivo; false when the root group is missing (nothing changed) or reading
    /// fails half-way (what was read stays). Never raises.
    bool ReadXml();
};
