#pragma once
// Reads one NF-e / NFC-e XML text (a bare NFe or an nfeProc, layouts 2.00, 3.10 and 4.00)
// into a TNFe. Groups are found by their tag text; absent fields read as empty or zero.

#include "fiscal/nfe/model/fisLeitor.h"
#include "fiscal/nfe/model/fisNFe.h"

class TNFeR {
public:
    /// The model is borrowed, never freed or cleared as a whole.
    explicit TNFeR(TNFe& nfe) : NFe(&nfe) {}

    TLeitor Leitor;
    TNFe* NFe;

    /// Fills the model from Leitor.Arquivo (default NF-e namespace declarations removed).
    /// Returns true; every failure raises (EZERuException for a missing Id or versao,
    /// EConvertError for malformed dates and numbers).
    bool ReadXml();

private:
    QChar quote_ = u'"';

    /// Reads a decimal of Grupo into `member`, noting an explicit zero in the model.
    void readDecimal(zedmar::Currency& member, const QString& tag);
    void readHeaderAndParties();
    void readItems();
    void readItem(TDetCollectionItem& item);
    void readTrailer();
};
