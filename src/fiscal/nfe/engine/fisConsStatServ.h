#pragma once
// The service-status query (consStatServ) and its answer (retConsStatServ).

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLeitor.h"

class TConsStatServ {
public:
    /// `namespaceAttribute` is the whole attribute text ("xmlns=\"...\""), `suffix` is appended
    /// to the root tag.
    TConsStatServ(const QString& versao, bool writeCUF, const QString& suffix, const QString& namespaceAttribute);

    TGerador Gerador;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    int cUF = 0;
    QString versao;

    /// Writes the message into Gerador.ArquivoFormatoXML; true when no alert was raised.
    bool BuildXml();

private:
    bool writeCUF_;
    QString suffix_;
    QString namespace_;
};

class TRetConsStatServ {
public:
    explicit TRetConsStatServ(const QString& suffix = QString()) : suffix_(suffix) {}

    TLeitor Leitor;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int tMed = 0;
    QDateTime dhRetorno;
    QString xObs;

    /// Reads Leitor.Arquivo; false when the root group is missing or reading fails. Never raises.
    bool ReadXml();

private:
    QString suffix_;
};
