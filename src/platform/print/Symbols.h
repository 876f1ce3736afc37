#pragma once
// Barcode and QR-code geometry: the dark modules of a symbol as rectangles in a unit box
// (0..1 on both axes), so any device can draw them at any size.

#include "platform/print/ReportModel.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace zedmar::print {

struct SymbolShape {
    std::vector<QRectF> bars; ///< dark areas, in units of the whole symbol (0..1)
    double aspect = 1.0;      ///< natural width / height (QR codes are square)
    double modules = 0;       ///< linear codes: width in narrow bars
};

/// Encodes a linear barcode. Code 128 C takes an even number of digits only; Interleaved 2 of 5
/// an even number of digits, wide bars three times the narrow ones, no check digit added;
/// EAN-13 twelve or thirteen digits. Invalid data throws PrintError. `wideRatio` (2 to 3) sets
/// Interleaved 2 of 5's wide bars and spaces to that many narrow ones (0: 3).
SymbolShape encodeBarcode(BarcodeType type, const QString& data, double wideRatio = 0);
/// QR code of the text's UTF-8 bytes in byte mode, error correction M, with a quiet zone of
/// one module around it.
SymbolShape encodeQrCode(const QString& text);

} // namespace zedmar::print
