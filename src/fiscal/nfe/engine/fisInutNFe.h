#pragma once
// The number-range voiding request (inutNFe, with the Id built from its fields) and its
// answer (retInutNFe), which also reads a stored processed voiding (ProcInutNFe).

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLeitor.h"
#include "fiscal/nfe/model/fisSignature.h"

class TRetInutNFe {
public:
    TLeitor Leitor;
    QString Id;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int mod = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto;
    QString nProt;

    /// Reads Leitor.Arquivo (an answer, or a processed voiding read from its infInut);
    /// false without either group. Never raises.
    bool ReadXml();
};

class TinutNFe {
public:
    TGerador Gerador;
    TLeitor Leitor;
    TRetInutNFe RetInutNFe;
    TSignature signature;

    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    int cUF = 0;
    /// Four-digit years are written (and kept) as two digits.
    int ano = 0;
    QString CNPJ;
    int mod = 55;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString ID;
    QString versao;

    /// Builds ID and writes the request; true when no alert was raised.
    bool BuildXml();
};
