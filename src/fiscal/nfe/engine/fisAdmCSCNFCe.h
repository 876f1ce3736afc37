#pragma once
// The NFC-e security-code (CSC) administration request (admCscNFCe: list, ask for a new code,
// revoke one) and its answer (retAdmCscNFCe) with the codes.

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLeitor.h"
#include "fiscal/nfe/model/fisNFe.h"

class TAdmCSCNFCe {
public:
    TGerador Gerador;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    TCscOperation indOp = TCscOperation::coConsultar;
    QString raizCNPJ;
    /// Written only to revoke a code.
    int idCsc = 0;
    QString codigoCsc;

    bool BuildXml();
};

class TRetdadosCscCollectionItem {
public:
    int idCsc = 0;
    QString codigoCsc;
};
class TRetdadosCscCollection : public TZERuObjectList<TRetdadosCscCollectionItem> {};

class TRetAdmCSCNFCe {
public:
    TLeitor Leitor;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    TCscOperation indOp = TCscOperation::coConsultar;
    int cStat = 0;
    QString xMotivo;
    /// One empty entry when the answer lists no code.
    TRetdadosCscCollection dadosCsc;

    /// True when retAdmCscNFCe was found. Never raises.
    bool ReadXml();
};
