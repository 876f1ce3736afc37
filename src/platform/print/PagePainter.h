#pragma once
// Draws rendered pages on any paint device (PDF writer, printer, image).

#include "platform/print/RenderedDocument.h"

#include <QImage>
#include <QPainter>

namespace zedmar::print {

class PagePainter {
public:
    /// Paints the page with its top-left corner at the painter's origin. `dpi` is the device's
    /// resolution: millimetres become dpi / 25.4 device units; fonts keep their point sizes
    /// through the device's own resolution.
    static void paint(QPainter& painter, const RenderedPage& page, double dpi);
    /// The page on a white image of that resolution.
    static QImage toImage(const RenderedPage& page, double dpi);
};

} // namespace zedmar::print
