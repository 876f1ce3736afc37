#pragma once
// Text measuring in millimetres, independent of the screen: fonts are measured on a fixed
// high-resolution device without hinting, so a layout breaks lines the same way on paper,
// in PDF and in the preview.

#include "platform/print/ReportModel.h"

#include <QFont>
#include <QStringList>

namespace zedmar::print {

class TextMetrics {
public:
    /// Dots per inch of the measuring device.
    static constexpr double resolution = 1200.0;

    static QFont font(const FontSpec& fontSpec);
    static double widthMm(const FontSpec& fontSpec, const QString& text);
    static double lineHeightMm(const FontSpec& fontSpec);
    static double ascentMm(const FontSpec& fontSpec);
    /// Breaks the text into lines no wider than the width (at blanks; a word wider than the
    /// line is cut); line breaks in the text are kept.
    static QStringList wrap(const FontSpec& fontSpec, const QString& text, double widthMm);
    /// The font lowered a point at a time (not below `minimum`) until the text fits the width.
    static FontSpec shrinkToFit(const FontSpec& fontSpec, const QString& text, double widthMm, double minimum);
};

} // namespace zedmar::print
