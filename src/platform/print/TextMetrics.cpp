/*
 * Measures text in millimetres through QFontMetricsF bound to a 1×1 image set to
 * TextMetrics::resolution, so results do not depend on any screen. Metrics are kept in a static
 * hash keyed by family, size and style. font() builds the QFont with face substitution, no hinting
 * and no kerning. wrap and shrinkToFit measure through widthMm.
 */
#include "platform/print/TextMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <memory>

namespace zedmar::print {

namespace {

constexpr double measureDpi = TextMetrics::resolution;

const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // 1200 dpi / 0.0254 m per inch is 47244.09, rounded to 47244 dots per metre.
        const int dpm = int(measureDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

QString fontKey(const FontSpec& s)
{
    // Style flags are packed as bits: bold 1, italic 2, underline 4. Bold italic Arial at 10 pt
    // gives "Arial|10|3".
    return s.family + u'|' + QString::number(s.pointSize) + u'|' + QString::number(int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2);
}

const QFontMetricsF& metrics(const FontSpec& fontSpec)
{
    // Reports measure the same few fonts thousands of times.
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = fontKey(fontSpec);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(TextMetrics::font(fontSpec), &measuringDevice()));
    return *it.value();
}

// Device pixels to millimetres: 1200 px is 25.4 mm.
double toMm(double px) { return px * 25.4 / measureDpi; }

} // namespace

namespace {

/// Faces the layouts name that fontconfig would replace with a proportional face: each maps to
/// an installed face of the same kind and advance. The item lines of the receipt are drawn in a
/// monospaced face, whose columns a proportional one would not keep.
QString installedFace(const QString& family)
{
    if (family.compare(QLatin1String("Lucida Console"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return family;
}

} // namespace

QFont TextMetrics::font(const FontSpec& fontSpec)
{
    QFont f(installedFace(fontSpec.family));
    // A zero or negative size becomes 1 pt instead of an invalid font size.
    f.setPointSizeF(fontSpec.pointSize > 0 ? fontSpec.pointSize : 1.0);
    f.setBold(fontSpec.bold);
    f.setItalic(fontSpec.italic);
    f.setUnderline(fontSpec.underline);
    // Without hinting and kerning, advances scale linearly with size, so widths measured here
    // match any output resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double TextMetrics::widthMm(const FontSpec& fontSpec, const QString& text)
{
    return toMm(metrics(fontSpec).horizontalAdvance(text));
}

double TextMetrics::lineHeightMm(const FontSpec& fontSpec) { return toMm(metrics(fontSpec).lineSpacing()); }

double TextMetrics::ascentMm(const FontSpec& fontSpec) { return toMm(metrics(fontSpec).ascent()); }

QStringList TextMetrics::wrap(const FontSpec& fontSpec, const QString& text, double widthMm)
{
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    for (const QString& paragraph : normalized.split(u'\n')) {
        // An empty paragraph keeps its blank line.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QString line;
        const QStringList words = paragraph.split(u' ');
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            // A width of zero or less means no limit: each paragraph stays one line.
            if (widthMm <= 0 || TextMetrics::widthMm(fontSpec, candidate) <= widthMm) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line = word;
            // A single word wider than the line is cut where it overflows.
            while (line.size() > 1 && TextMetrics::widthMm(fontSpec, line) > widthMm) {
                // fit never drops below 1, so each pass removes at least one character and the
                // loop ends.
                int fit = int(line.size()) - 1;
                while (fit > 1 && TextMetrics::widthMm(fontSpec, line.left(fit)) > widthMm)
                    --fit;
                lines << line.left(fit);
                line = line.mid(fit);
            }
        }
        lines << line;
    }
    return lines;
}

FontSpec TextMetrics::shrinkToFit(const FontSpec& fontSpec, const QString& text, double widthMm, double minimum)
{
    FontSpec f = fontSpec;
    const double floor = std::max(1.0, minimum);
    // Example: 10 pt with minimum 7 tries 9, 8 and 7 at most, stopping at the first size that
    // fits; a minimum below 1 counts as 1.
    while (f.pointSize - 1.0 >= floor && TextMetrics::widthMm(f, text) > widthMm)
        f.pointSize -= 1.0;
    return f;
}

} // namespace zedmar::print
