#pragma once
// The seven boleto layouts, built in code. Each band is a detail band printed once per title,
// its boxes bound to the fields of the title's row (BoletoFields.h).

#include "collections/boleto/BoletoTypes.h"
#include "platform/print/ReportModel.h"

#include <QString>
#include <functional>

namespace zedmar {

class TZERuTitulo;

namespace boletoprint {

/// What the layouts take from the print component when they are made.
struct LayoutOptions {
    TZERuBolLayOut layOut = TZERuBolLayOut::lPadrao;
    bool cip = false;          ///< the CIP boxes show (Bradesco and Bradesco SICOOB)
    bool orientations = false; ///< the bank has orientation lines (their separator shows)
    QString softwareHouse;
    /// The title being printed (bands that show or hide by a title's flag).
    std::function<const TZERuTitulo&()> currentTitle;
};

/// Standard A4: one title per page, with the optional delivery receipts and PIX block.
print::ReportLayout layoutBoleto(const LayoutOptions& options);
/// Carnê: three titles per A4 page, stub and compensation section.
print::ReportLayout boletoCarne(const LayoutOptions& options);
/// Receipt on top: two titles per A4 page; always its own margins.
print::ReportLayout boletoReciboTopo(const LayoutOptions& options);
/// Detailed invoice with the optional postal back page.
print::ReportLayout layoutFaturaDetal(const LayoutOptions& options);
/// Services invoice.
print::ReportLayout layoutServicos(const LayoutOptions& options);
/// 80 mm thermal roll, one title per 270 mm page.
print::ReportLayout layoutTermica(const LayoutOptions& options);
/// Carnê on A5 landscape, one title per page.
print::ReportLayout layoutCarneA5(const LayoutOptions& options);

/// The nine reasons a delivery was not made, as the tick boxes print them.
QStringList deliveryReasons();

} // namespace boletoprint
} // namespace zedmar
