#pragma once
// Reads an event text with one routine: the answer to an event batch (retEnvEvento), a stored
// processed event (procEventoNFe: the signed evento and its retEvento) and the procEventoNFe
// groups of a protocol-query answer. The event goes to InfEvento and signature, the answers to
// retEvento.

#include "fiscal/nfe/engine/fisEventoNFe.h"
#include "fiscal/nfe/model/fisLeitor.h"

class TRetInfEventoCollectionItem {
public:
    TRetInfEvento RetInfEvento;
};
class TRetInfEventoCollection : public TZERuObjectList<TRetInfEventoCollectionItem> {};

class TRetEventoNFe {
public:
    TLeitor Leitor;
    qint64 idLote = 0;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento;
    TSignature signature;
    /// Set by the caller (the protocol query keeps the procEventoNFe group here).
    QString XML;

    /// Reads Leitor.Arquivo; true when an evento group or an answer group was found. Never
    /// raises: a failure half-way gives false with what was read until then.
    bool ReadXml();

private:
    void readEvent();
    void readAnswer(const QString& tag);
};
