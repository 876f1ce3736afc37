#pragma once
// Documents the writer tests build on.

#include "fiscal/nfe/model/fisNFe.h"

/// Issuer, header and totals of a plain document with one goods item; layout `version`
/// (0 leaves versao unset), model 55 or 65.
void FillBasic(TNFe& nfe, double version = 4.0, int model = 55);
/// Adds a goods item numbered after the last one.
TDetCollectionItem& AddItem(TNFe& nfe, const QString& description = QStringLiteral("PRODUTO TESTE"));
/// The NFC-e of the acceptance: model 65, CST 00 with FCP, a cash payment of 50 with 10 of
/// change, no buyer.
void FillNFCe(TNFe& nfe);
/// A 4.00 NF-e that fills most groups of the layout.
void FillRichNFe(TNFe& nfe);
/// A 4.00 NF-e with `items` goods items of realistic content (for size tests and benchmarks).
void FillLargeNFe(TNFe& nfe, int items);
