#pragma once
// Building blocks of the boleto layouts drawn in code: captions, values bound to the title's
// fields, ruled boxes, lines, cut lines, logos, barcodes and QR codes, in millimetres from the
// band's corner. Component names are made from the band's prefix and a running number.

#include "platform/print/ReportModel.h"

#include <QString>
#include <initializer_list>

namespace zedmar::boletoprint {

using print::Alignment;
using print::Band;
using print::Component;
using print::FontSpec;

FontSpec arial(double points, bool bold = false);
FontSpec courier(double points, bool bold = false);

/// What a box shows: a field of the title's row, a fixed text, or nothing (left for the
/// cashier).
struct Value {
    QString field;
    QString text;
    static Value of(const char* field) { return {QString::fromLatin1(field), {}}; }
    static Value fixed(const QString& text) { return {{}, text}; }
    static Value none() { return {}; }
};

/// An empty layout of detail bands over the titles' rows.
print::ReportLayout titleLayout(const char* name, const print::PageSetup& page);

class Kit {
public:
    Kit(Band& band, const QString& prefix) : band_(band), prefix_(prefix) {}
    Band& band() { return band_; }

    Component& label(double x, double y, double w, double h, const QString& text, const FontSpec& font,
                     Alignment align = Alignment::Left);
    Component& field(double x, double y, double w, double h, const char* field, const FontSpec& font,
                     Alignment align = Alignment::Left);
    /// Several lines inside its box (the lines that fit; it never grows the band).
    Component& memo(double x, double y, double w, double h, const char* field, const FontSpec& font,
                    Alignment align = Alignment::Left);
    Component& value(double x, double y, double w, double h, const Value& value, const FontSpec& font,
                     Alignment align = Alignment::Left);
    /// A 6-point caption at the top of a box.
    Component& caption(double x, double y, double w, const QString& text, double points = 6, bool bold = false);
    Component& hline(double x1, double x2, double y, print::LineStyle style = print::LineStyle::Solid);
    Component& vline(double x, double y1, double y2, print::LineStyle style = print::LineStyle::Solid);
    /// A picture of the field (a file path or the picture's bytes), scaled into its box.
    Component& image(double x, double y, double w, double h, const char* field, bool center = false);
    Component& frame(double x, double y, double w, double h);
    /// Interleaved 2 of 5 of the field, over the whole box.
    Component& barcode(double x, double y, double w, double h, const char* field);
    /// The QR code of the field (nothing when it is empty), square in its box.
    Component& qrCode(double x, double y, double side, const char* field);

    /// A ruled box: a line on its left side (none at the band's left edge), the caption at its
    /// top and the value under it.
    void box(double x, double y, double w, double h, const QString& caption, const Value& value, const FontSpec& font,
             Alignment align = Alignment::Left, bool boldCaption = false);
    /// A row of boxes between two rules from x1 to x2 (the rule above is the caller's).
    void rule(double x1, double x2, double y) { hline(x1, x2, y); }
    /// Boxes one under the other, each `h` high, with a rule between two of them, captioned
    /// and left empty for the bank's cashier.
    void cashierBoxes(double x, double y, double w, double h, std::initializer_list<const char*> captions, const FontSpec& font,
                      bool boldCaption = false);
    /// The nine reasons a delivery was not made, in `columns` columns filled top to bottom.
    void tickBoxes(double x, double y, int columns, double columnWidth, double rowHeight);
    /// A dotted cut line across the band, with the scissors mark at its left or right end.
    void cutLine(double x1, double x2, double y, bool scissors = true, bool scissorsAtRight = false);
    /// Bank logo, bank number box between two lines, and a rule under them.
    void bankHeader(double y, double logoWidth, double numberWidth, double height, double numberPoints, double right);

private:
    Component& add(Component c);
    Band& band_;
    QString prefix_;
    int count_ = 0;
};

} // namespace zedmar::boletoprint
