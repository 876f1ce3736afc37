#pragma once
// The taxpayer registry query (ConsCad) by IE, CNPJ or CPF and its answer (retConsCad) with
// one entry per registration found.

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLeitor.h"
#include "fiscal/nfe/model/fisNFe.h"

class TConsCad {
public:
    TGerador Gerador;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;

    /// Writes one identifier, the first given of IE, CNPJ and CPF; true when no alert was raised.
    bool BuildXml();
};

class TInfCadCollectionItem {
public:
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    QDateTime dIniAtiv;
    QDateTime dUltSit;
    QDateTime dBaixa;
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
};
class TInfCadCollection : public TZERuObjectList<TInfCadCollectionItem> {};

class TRetConsCad {
public:
    TLeitor Leitor;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QDateTime dhCons;
    int cUF = 0;
    /// Always at least one entry after a successful read.
    TInfCadCollection InfCad;

    /// True when infCons was found. Never raises.
    bool ReadXml();
};
