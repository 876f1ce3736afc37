#include "platform/print/Symbols.h"

#include "platform/print/PrintError.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <memory>

namespace zedmar::print {

namespace {

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

/// Interleaved 2 of 5 with wide bars and spaces of `ratio` narrow ones instead of three: every
/// element (bar or the space before it) keeps its order and its narrow or wide kind.
SymbolShape withWideRatio(const SymbolShape& shape, double ratio)
{
    const double unit = 1.0 / shape.modules; // one narrow module, in units of the symbol
    const auto widthOf = [&](double w) { return w > 2 * unit ? ratio : 1.0; };
    std::vector<QRectF> bars = shape.bars;
    std::sort(bars.begin(), bars.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    SymbolShape out;
    double x = 0, end = 0;
    std::vector<std::pair<double, double>> placed; // start and width, in narrow modules
    for (const QRectF& bar : bars) {
        if (bar.left() - end > unit / 2)
            x += widthOf(bar.left() - end);
        placed.emplace_back(x, widthOf(bar.width()));
        x += widthOf(bar.width());
        end = bar.right();
    }
    out.modules = x;
    for (const auto& [start, width] : placed)
        out.bars.emplace_back(start / x, 0.0, width / x, 1.0);
    out.aspect = shape.aspect * x / shape.modules;
    return out;
}

} // namespace

SymbolShape encodeBarcode(BarcodeType type, const QString& data, double wideRatio)
{
    const QString invalid = QStringLiteral("Código de barras inválido: %1").arg(data);
    int symbology = BARCODE_CODE128;
    switch (type) {
    case BarcodeType::Code128C:
        // Digits in pairs: the encoder then keeps to subset C throughout.
        if (!allDigits(data) || data.size() % 2 != 0)
            throw PrintError(invalid);
        symbology = BARCODE_CODE128;
        break;
    case BarcodeType::Code128:
        symbology = BARCODE_CODE128;
        break;
    case BarcodeType::Code39:
        symbology = BARCODE_CODE39;
        break;
    case BarcodeType::Ean13:
        if (!allDigits(data) || (data.size() != 12 && data.size() != 13))
            throw PrintError(invalid);
        symbology = BARCODE_EANX;
        break;
    case BarcodeType::Interleaved2of5:
        if (!allDigits(data) || data.size() % 2 != 0)
            throw PrintError(invalid);
        symbology = BARCODE_C25INTER;
        break;
    }
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw PrintError(invalid);
    symbol->symbology = symbology;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->height = 50;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector)
        throw PrintError(invalid);
    SymbolShape shape;
    const double w = symbol->vector->width, h = symbol->vector->height;
    if (w <= 0 || h <= 0)
        throw PrintError(invalid);
    // EAN guard bars reach lower than the others; every bar is drawn over the full height so
    // the symbol fills the box the layout gives it.
    double top = h, bottom = 0;
    for (zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        top = std::min<double>(top, r->y);
        bottom = std::max<double>(bottom, r->y + r->height);
    }
    const double barHeight = bottom > top ? bottom - top : h;
    double narrow = w;
    for (zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        shape.bars.emplace_back(r->x / w, 0.0, r->width / w, 1.0);
        if (r->width > 0)
            narrow = std::min<double>(narrow, r->width);
    }
    shape.aspect = w / barHeight;
    // Every one of these codes has narrow bars: the narrowest bar is one module.
    shape.modules = w / narrow;
    if (type == BarcodeType::Interleaved2of5 && wideRatio > 0 && wideRatio != 3)
        shape = withWideRatio(shape, wideRatio);
    return shape;
}

SymbolShape encodeQrCode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return {};
    QRcode* code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M);
    if (!code)
        throw PrintError(QStringLiteral("Não foi possível gerar o QR Code."));
    SymbolShape shape;
    const int modules = code->width;
    const double total = modules + 2; // quiet zone of one module on each side
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules;) {
            if (!(code->data[y * modules + x] & 1)) {
                ++x;
                continue;
            }
            int run = 1; // neighbouring dark modules of a row become one rectangle
            while (x + run < modules && (code->data[y * modules + x + run] & 1))
                ++run;
            shape.bars.emplace_back((x + 1) / total, (y + 1) / total, run / total, 1.0 / total);
            x += run;
        }
    }
    QRcode_free(code);
    return shape;
}

} // namespace zedmar::print
