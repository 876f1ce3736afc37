#pragma once
// Documents and helpers of the fiscal print tests: realistic notes with their key, protocol
// and QR code, scratch folders, and the poppler and zbar tools.

#include "fiscal/nfe/model/fisNFe.h"
#include "platform/print/RenderedDocument.h"

#include <QString>
#include <QStringList>

namespace printfix {

/// An authorised NFC-e of a small shop: three items (one with a discount), cash and card
/// payments, change, key, protocol and QR code; number 123, series 1.
void FillReceipt(TNFe& nfe);
/// An authorised NF-e (model 55) of `items` goods items, key and protocol.
void FillDanfe(TNFe& nfe, int items = 3, int number = 1001);
/// Gives the note its access key (infNFe Id) from its header.
void SetKey(TNFe& nfe);

/// The texts drawn on one page (every page for -1), one a line, in drawing order.
QString drawnTexts(const zedmar::print::RenderedDocument& doc, int page = -1);

QString workDir(const QString& sub);
bool haveTool(const QString& program);
QString run(const QString& program, const QStringList& args);
/// pdftotext with the layout kept.
QString pdfText(const QString& pdf);
/// The first page as PNG at `dpi` (pdftoppm); the PNG's name.
QString pdfPage(const QString& pdf, int dpi = 200, int page = 1);
/// What zbarimg reads in the picture, one "TYPE:data" per line.
QStringList decodeSymbols(const QString& png);
/// Width and height of the first page in points (pdfinfo).
QSizeF pdfPageSize(const QString& pdf);
int pdfPageCount(const QString& pdf);

} // namespace printfix
