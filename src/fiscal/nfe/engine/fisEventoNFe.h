#pragma once
// The event model shared by the event batch, the answers to it and the events listed in a
// protocol-query answer: the event (TInfEvento with its detail TDetEvento) and the authority's
// answer to one event (TRetInfEvento). The batch writer and the event service build on these.

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"
#include "fiscal/nfe/model/fisNFe.h"

class TDestinatario {
public:
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

class TitemPedidoCollectionItem {
public:
    int numItem = 0;
    zedmar::Currency qtdeItem;
};
class TitemPedidoCollection : public TZERuObjectList<TitemPedidoCollectionItem> {};

class TDetEvento {
public:
    QString descEvento;
    QString xCorrecao;
    QString xCondUso() const { return xCondUso_; }
    /// An empty value becomes the fixed conditions text of the correction letter.
    void SetCondUso(const QString& value);
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    TEventAuthorType tpAutor = TEventAuthorType::atEmpresaEmitente;
    QString verAplic;
    QDateTime dhEmi;
    TOperationType tpNF = TOperationType::tnEntrada;
    QString IE;
    TDestinatario dest;
    zedmar::Currency vNF, vICMS, vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;
    QString chNFeRef;
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    QDateTime dhHashComprovante;
    QString nProtEvento;
    TautXMLCollection autXML;
    TAuthorizationType tpAutorizacao = TAuthorizationType::taNaoPermite;

    static QString CorrectionLetterConditions();

private:
    QString xCondUso_;
};

class TInfEvento {
public:
    QString Id;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    /// The author's CNPJ or CPF; only its digits are written.
    QString CNPJ;
    /// 0: taken from the access key.
    int cOrgao = 0;
    QString chNFe;
    QDateTime dhEvento;
    TEventTypeDFe tpEvento = TEventTypeDFe::teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    int GetOrgaoCode() const;
    /// The six-digit code, empty for a type without one.
    QString GetEventCode() const;
    /// The fixed description written as descEvento; empty for a type without one.
    QString GetEventDescription() const;
};

class TRetchNFePendCollectionItem {
public:
    QString ChavePend;
};
class TRetchNFePendCollection : public TZERuObjectList<TRetchNFePendCollectionItem> {};

/// The authority's answer to one event.
class TRetInfEvento {
public:
    QString Id;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TEventTypeDFe tpEvento = TEventTypeDFe::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    /// The CPF when the answer names a CPF recipient.
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
    TRetchNFePendCollection chNFePend;
    /// The answer's infEvento group, with the UTF-8 declaration in front; after an event send,
    /// the event's procEventoNFe.
    QString XML;
    /// Folder and name of the procEventoNFe file written for the event.
    QString FileName;
};

class TInfEventoCollectionItem {
public:
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    /// The event file's text when the item was loaded from one.
    QString XML;
};
class TInfEventoCollection : public TZERuObjectList<TInfEventoCollectionItem> {};

/// One event batch (envEvento): batch number, the events in sending order and the layout
/// version written in the batch and in every event.
class TEventoNFe {
public:
    TGerador Gerador;
    qint64 idLote = 0;
    TInfEventoCollection Evento;
    QString versao;

    /// Writes the envEvento batch into Gerador.ArquivoFormatoXML and stores each event's Id;
    /// true when no alert was raised (the text is complete all the same).
    bool BuildXml();
    /// Appends one event read from a stored event text (the item is appended even when the
    /// text cannot be read); the reader's result.
    bool LoadFromXml(const QString& text);
    /// Raises EZERuException when the file cannot be read.
    bool LoadFromFile(const QString& fileName);

private:
    void writeAuthorDocument(const TInfEvento& event, const QString& key);
    void writeDetail(const TInfEvento& event, const QString& model);
    void writeEpecDest(const TDetEvento& d, bool full);
};
