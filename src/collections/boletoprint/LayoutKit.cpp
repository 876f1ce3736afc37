/*
 * Implements the layout kit in three parts. Two font helpers build font specs. Each primitive
 * adder builds one Component with the print model's make functions and passes it to add. The
 * composites box, cashierBoxes, tickBoxes, cutLine and bankHeader are drawn only through those
 * primitives. add names every component from the Kit's prefix and a counter that is incremented
 * before use, so a Kit with prefix "cab" produces cab1, cab2 and so on in call order. The counter
 * belongs to the Kit, not the band. Every adder returns the reference from band_.add, so callers
 * can adjust alignment or flags right away.
 */
#include "collections/boletoprint/LayoutKit.h"

#include "collections/boletoprint/BoletoFields.h"
#include "collections/boletoprint/Layouts.h"

namespace zedmar::boletoprint {

using namespace print;

FontSpec arial(double points, bool bold)
{
    FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = points;
    f.bold = bold;
    return f;
}

FontSpec courier(double points, bool bold)
{
    // courier starts from arial and replaces only the family, so the size and bold flag are kept.
    FontSpec f = arial(points, bold);
    f.family = QStringLiteral("Courier New");
    return f;
}

Component& Kit::add(Component c)
{
    // Every adder here passes an empty name, so each component gets the next counter value. A
    // non-empty name would be kept as given.
    if (c.name.isEmpty())
        c.name = prefix_ + QString::number(++count_);
    return band_.add(c);
}

Component& Kit::label(double x, double y, double w, double h, const QString& text, const FontSpec& font, Alignment align)
{
    Component c = makeLabel({}, QRectF(x, y, w, h), text, font);
    c.alignment = align;
    return add(std::move(c));
}

Component& Kit::field(double x, double y, double w, double h, const char* field, const FontSpec& font, Alignment align)
{
    Component c = makeDataText({}, QRectF(x, y, w, h), QString::fromLatin1(field));
    c.font = font;
    c.alignment = align;
    return add(std::move(c));
}

Component& Kit::memo(double x, double y, double w, double h, const char* field, const FontSpec& font, Alignment align)
{
    Component c = makeMemo({}, QRectF(x, y, w, h), {}, font, false);
    c.dataField = QString::fromLatin1(field);
    c.alignment = align;
    return add(std::move(c));
}

Component& Kit::value(double x, double y, double w, double h, const Value& value, const FontSpec& font, Alignment align)
{
    // A non-empty field takes precedence over text. The field is converted back to Latin-1 bytes
    // because field takes a const char*, and the local array outlives that call.
    if (!value.field.isEmpty()) {
        const QByteArray name = value.field.toLatin1();
        return field(x, y, w, h, name.constData(), font, align);
    }
    return label(x, y, w, h, value.text, font, align);
}

Component& Kit::caption(double x, double y, double w, const QString& text, double points, bool bold)
{
    // Captions always get a fixed height of 2.6 mm, whatever their point size.
    return label(x, y, w, 2.6, text, arial(points, bold));
}

Component& Kit::hline(double x1, double x2, double y, LineStyle style)
{
    Component c = makeShape(ComponentKind::Line, {}, QRectF(x1, y, x2 - x1, 0));
    c.lineStyle = style;
    // Dotted lines, which cutLine uses, get a 0.3 pen, and solid rules get 0.2. vline follows the
    // same rule.
    c.penWidth = style == LineStyle::Solid ? 0.2 : 0.3;
    return add(std::move(c));
}

Component& Kit::vline(double x, double y1, double y2, LineStyle style)
{
    Component c = makeShape(ComponentKind::Line, {}, QRectF(x, y1, 0, y2 - y1));
    c.lineStyle = style;
    c.penWidth = style == LineStyle::Solid ? 0.2 : 0.3;
    return add(std::move(c));
}

Component& Kit::image(double x, double y, double w, double h, const char* field, bool center)
{
    Component c = makeShape(ComponentKind::Image, {}, QRectF(x, y, w, h));
    c.dataField = QString::fromLatin1(field);
    // Images always keep their aspect ratio, so a logo may leave part of its box empty. center
    // decides where it sits in that space.
    c.keepAspect = true;
    c.center = center;
    return add(std::move(c));
}

Component& Kit::frame(double x, double y, double w, double h)
{
    return add(makeShape(ComponentKind::Frame, {}, QRectF(x, y, w, h)));
}

Component& Kit::barcode(double x, double y, double w, double h, const char* field)
{
    Component c = makeBarcode({}, QRectF(x, y, w, h), BarcodeType::Interleaved2of5);
    c.dataField = QString::fromLatin1(field);
    // The barcode is drawn without its human-readable digits under the bars.
    c.showBarcodeText = false;
    return add(std::move(c));
}

Component& Kit::qrCode(double x, double y, double side, const char* field)
{
    Component c = makeQrCode({}, QRectF(x, y, side, side));
    c.dataField = QString::fromLatin1(field);
    return add(std::move(c));
}

void Kit::box(double x, double y, double w, double h, const QString& captionText, const Value& v, const FontSpec& font, Alignment align,
              bool boldCaption)
{
    // No left line is drawn at the band's left edge. The 0.01 tolerance treats x values that are
    // effectively 0 as that edge.
    if (x > 0.01)
        vline(x, y, y + h);
    // The caption sits 0.2 below the box top, inset 0.8 per side. The value starts at y + 2.4 with
    // height h - 2.5, so a 6 mm box gives the value 3.5 mm, centred vertically.
    caption(x + 0.8, y + 0.2, w - 1.6, captionText, 6, boldCaption);
    // With Value::none() only the left line and caption are drawn, which leaves the box blank for
    // handwriting.
    if (!v.field.isEmpty() || !v.text.isEmpty())
        value(x + 0.8, y + 2.4, w - 1.6, h - 2.5, v, font, align).verticalAlignment = print::VerticalAlignment::Center;
}

void Kit::cashierBoxes(double x, double y, double w, double h, std::initializer_list<const char*> captions, const FontSpec& font,
                       bool boldCaption)
{
    int i = 0;
    for (const char* text : captions) {
        // A rule is drawn only above the second and later boxes. The rule above the first box and
        // the rule below the last are left to the caller.
        if (i > 0)
            hline(x, x + w, y + i * h);
        box(x, y + i * h, w, h, QString::fromUtf8(text), Value::none(), font, Alignment::Left, boldCaption);
        ++i;
    }
}

void Kit::tickBoxes(double x, double y, int columns, double columnWidth, double rowHeight)
{
    const QStringList reasons = deliveryReasons();
    // rows = ceil(reasons / columns), and items fill each column top to bottom. With nine reasons
    // and 3 columns there are 3 rows, and item 5 lands in column 1, row 2. With 2 columns there
    // are 5 rows, so the second column holds four items.
    const int rows = (int(reasons.size()) + columns - 1) / columns;
    for (int i = 0; i < reasons.size(); ++i)
        label(x + (i / rows) * columnWidth, y + (i % rows) * rowHeight, columnWidth, rowHeight, reasons[i], arial(6));
}

ReportLayout titleLayout(const char* name, const PageSetup& page)
{
    ReportLayout l;
    l.name = QString::fromLatin1(name);
    // Every layout built through this function uses the "titulos" pipeline and starts with no
    // bands.
    l.pipeline = QStringLiteral("titulos");
    l.page = page;
    return l;
}

void Kit::cutLine(double x1, double x2, double y, bool scissors, bool scissorsAtRight)
{
    hline(x1, x2, y, LineStyle::Dotted);
    if (!scissors)
        return;
    // The scissors of the symbol fonts, drawn from a face that has the character.
    FontSpec mark;
    mark.family = QStringLiteral("DejaVu Sans");
    mark.pointSize = 10;
    const double w = 4.5;
    // The mark is 4.5 wide and 4.6 high, starting 2.3 above the line so that it is centred on it.
    // At the right end it starts at x2 - 4.5, so it ends at x2.
    Component& c = label(scissorsAtRight ? x2 - w : x1, y - 2.3, w, 4.6, QStringLiteral("\u2702"), mark, Alignment::Center);
    c.verticalAlignment = print::VerticalAlignment::Center;
}

void Kit::bankHeader(double y, double logoWidth, double numberWidth, double height, double numberPoints, double right)
{
    // The logo is 1 mm shorter than the header, so it clears the rule drawn at y + height.
    image(0, y, logoWidth, height - 1, F::LogoBanco);
    // Both vertical lines start 1.5 below the header's top and run down to its rule, framing the
    // bank number box.
    vline(logoWidth, y + 1.5, y + height);
    vline(logoWidth + numberWidth, y + 1.5, y + height);
    field(logoWidth, y, numberWidth, height, F::BancoNumero, arial(numberPoints, true), Alignment::Center).verticalAlignment =
        print::VerticalAlignment::Bottom;
    hline(0, right, y + height);
}

} // namespace zedmar::boletoprint
