#pragma once
// The distribution request (distDFeInt: the slice after the last NSU, one NSU or one access
// key) and its answer (retDistDFeInt), whose docZip items carry Base64 of a compressed
// document or event that the reader unpacks and summarises.

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLeitor.h"
#include "fiscal/nfe/model/fisNFe.h"

class TDistDFeInt {
public:
    TDistDFeInt(const QString& versao, bool writeCUFAutor, const QString& keyTag, const QString& keyGroupTag,
                const QString& outerGroupTag, const QString& namespaceAttribute);

    TGerador Gerador;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chDFe;
    QString versao;

    bool BuildXml();

private:
    bool writeCUFAutor_;
    QString keyTag_, keyGroupTag_, outerGroupTag_, namespace_;
};

class TresDFe {
public:
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QDateTime dhEmi;
    TOperationType tpNF = TOperationType::tnEntrada;
    zedmar::Currency vNF;
    QString digVal;
    QDateTime dhRecbto;
    QString nProt;
    TDocSituation cSitDFe = TDocSituation::snAutorizado;
};

class TresEvento {
public:
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    QDateTime dhEvento;
    TEventTypeDFe tpEvento = TEventTypeDFe::teNaoMapeado;
    quint8 nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto;
    QString nProt;
};

class TDetEventoCTe {
public:
    QString chCTe;
    TTransportModal modal{};
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

class TDetEventoEmit {
public:
    QString CNPJ;
    QString IE;
    QString xNome;
};

class TitensAverbadosCollectionItem {
public:
    QDateTime dhEmbarque;
    QDateTime dhAverbacao;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    int qItem = 0;
    int motAlteracao = 0;
};
class TitensAverbadosCollection : public TZERuObjectList<TitensAverbadosCollectionItem> {};

class TprocEvento_DetEvento {
public:
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    QString verAplic;
    int tpAutor = 0;
    TDetEventoCTe CTe;
    TDetEventoEmit emit_;
    TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento {
public:
    QString Id;
    QString verAplic;
    QString xMotivo;
    QString chDFe;
    QString xEvento;
    QString CNPJDest;
    QString nProt;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    int cOrgao = 0;
    int cStat = 0;
    int nSeqEvento = 0;
    TEventTypeDFe tpEvento = TEventTypeDFe::teNaoMapeado;
    QDateTime dhRegEvento;
};

class TprocEvento {
public:
    QString Id;
    QString CNPJ;
    QString chDFe;
    QString verEvento;
    int cOrgao = 0;
    int nSeqEvento = 0;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QDateTime dhEvento;
    TEventTypeDFe tpEvento = TEventTypeDFe::teNaoMapeado;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetInfEvento;
};

class TdocZipCollectionItem {
public:
    QString NSU;
    TSchemaDFe schema = TSchemaDFe::schresNFe;
    /// Base64 of the compressed document, as received.
    QString InfZip;
    /// The unpacked group that was recognised, with an XML declaration.
    QString XML;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
};
class TdocZipCollection : public TZERuObjectList<TdocZipCollectionItem> {};

class TRetDistDFeInt {
public:
    /// `suffix`: the document family ("NFe").
    explicit TRetDistDFeInt(const QString& suffix);

    TLeitor Leitor;
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhResp;
    QString ultNSU;
    QString maxNSU;
    QString XML;
    TdocZipCollection docZip;
    /// What one docZip may inflate to; a larger document is refused.
    qsizetype MaxDocumentSize = qsizetype(16) * 1024 * 1024;

    /// True when retDistDFeInt was found and read, false when it is absent. Unlike the other
    /// answer readers it raises on a failure (bad Base64, failed or oversized decompression,
    /// an unknown schema); the items read before stay in the list.
    bool ReadXml();

private:
    void readItem(TdocZipCollectionItem& item);
    QString suffix_;
};
