/*
 * Implements the plain-data report model: page set-up factories and page size, band and component
 * lookup, deep copying of a layout, component factories, and translation between band kinds and
 * their template names. Every lookup compares names without regard to case and returns the first
 * match in design order. findBand and findComponent also search sub-report layouts, looking inside
 * a band's sub-reports before moving to the next band. clone copies by value, then gives each
 * sub-report its own copy, recursively. The factories set only the fields they take; every other
 * field keeps the Component default.
 */
#include "platform/print/ReportModel.h"

namespace zedmar::print {

PageSetup PageSetup::a4(Orientation o)
{
    PageSetup p;
    p.orientation = o;
    return p;
}

// Orientation stays portrait and the margins stay at 10 mm; a height of 0 or less makes the page a
// roll (isRoll).
PageSetup PageSetup::custom(double widthMm, double heightMm)
{
    PageSetup p;
    p.paper = QSizeF(widthMm, heightMm);
    return p;
}

PageSetup PageSetup::roll(double widthMm)
{
    PageSetup p;
    // Height 0 marks an unlimited roll; the margins shrink to 2 mm on every side for narrow
    // receipt paper.
    p.paper = QSizeF(widthMm, 0);
    p.setMarginsMm(2, 2, 2, 2);
    return p;
}

QSizeF PageSetup::pageSize() const
{
    // Rolls are never swapped, or their 0 height would become the width. For example, A4 landscape
    // turns 210x297 into 297x210.
    if (orientation == Orientation::Landscape && !isRoll())
        return QSizeF(paper.height(), paper.width());
    return paper;
}

void PageSetup::setMarginsMm(double left, double top, double right, double bottom)
{
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
}

void PageSetup::setMarginsInches(double left, double top, double right, double bottom)
{
    // 25.4 mm per inch, so 0.5 in becomes 12.7 mm.
    setMarginsMm(left * 25.4, top * 25.4, right * 25.4, bottom * 25.4);
}

Component& Band::add(const Component& component)
{
    // The returned reference stays valid while more components are appended, because StableList
    // never moves what it holds.
    return components.append(component);
}

Component* Band::component(const QString& name)
{
    for (Component& c : components)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Band& ReportLayout::addBand(BandKind kind, double height, const QString& name)
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.name = name;
    return bands.append(std::move(b));
}

Band* ReportLayout::band(BandKind kind, const QString& group)
{
    // An empty group matches the first band of that kind, whatever its group.
    for (Band& b : bands)
        if (b.kind == kind && (group.isEmpty() || b.group.compare(group, Qt::CaseInsensitive) == 0))
            return &b;
    return nullptr;
}

Band* ReportLayout::findBand(const QString& name)
{
    for (Band& b : bands) {
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
        for (Component& c : b.components)
            if (c.subReport)
                if (Band* inner = c.subReport->findBand(name))
                    return inner;
    }
    return nullptr;
}

Component* ReportLayout::findComponent(const QString& name)
{
    // Delegates to the const overload. *this is not const here, so casting the result back gives a
    // writable pointer.
    return const_cast<Component*>(std::as_const(*this).findComponent(name));
}

const Component* ReportLayout::findComponent(const QString& name) const
{
    for (const Band& b : bands) {
        for (const Component& c : b.components) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
            // The component's own name is checked before its sub-report, so an outer component
            // shadows an inner one of the same name.
            if (c.subReport)
                if (const Component* inner = std::as_const(*c.subReport).findComponent(name))
                    return inner;
        }
    }
    return nullptr;
}

ReportLayout ReportLayout::clone() const
{
    // The copy still shares sub-report pointers with this layout until the loop below replaces
    // each one.
    ReportLayout copy = *this;
    for (Band& b : copy.bands)
        for (Component& c : b.components)
            if (c.subReport)
                c.subReport = std::make_shared<ReportLayout>(c.subReport->clone());
    return copy;
}

Component makeLabel(const QString& name, const QRectF& rect, const QString& text, const FontSpec& font)
{
    Component c;
    c.kind = ComponentKind::Label;
    c.name = name;
    c.rect = rect;
    c.text = text;
    c.font = font;
    return c;
}

Component makeDataText(const QString& name, const QRectF& rect, const QString& field, const QString& format)
{
    Component c;
    c.kind = ComponentKind::DataText;
    c.name = name;
    c.rect = rect;
    c.dataField = field;
    c.displayFormat = format;
    return c;
}

Component makeVariable(const QString& name, const QRectF& rect, const QString& expression, CalcType calc,
                       const QString& resetGroup, const QString& format)
{
    Component c;
    c.kind = ComponentKind::Variable;
    c.name = name;
    c.rect = rect;
    c.expression = expression;
    c.calc = calc;
    c.resetGroup = resetGroup;
    c.displayFormat = format;
    return c;
}

Component makeShape(ComponentKind kind, const QString& name, const QRectF& rect)
{
    Component c;
    c.kind = kind;
    c.name = name;
    c.rect = rect;
    return c;
}

Component makeMemo(const QString& name, const QRectF& rect, const QString& text, const FontSpec& font, bool stretch)
{
    // Built as a label so it gets the same fields, then retyped as a memo.
    Component c = makeLabel(name, rect, text, font);
    c.kind = ComponentKind::Memo;
    c.stretch = stretch;
    return c;
}

Component makeBarcode(const QString& name, const QRectF& rect, BarcodeType type, const QString& text)
{
    Component c = makeShape(ComponentKind::Barcode, name, rect);
    c.barcodeType = type;
    c.text = text;
    return c;
}

Component makeQrCode(const QString& name, const QRectF& rect, const QString& text)
{
    Component c = makeShape(ComponentKind::QrCode, name, rect);
    c.text = text;
    return c;
}

namespace {
struct KindName {
    BandKind kind;
    const char* name;
};
// These are the template spellings of the kinds; lookups in both directions walk this table in
// this order.
const KindName bandNames[] = {
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
    {BandKind::Background, "background"},
};
} // namespace

QString bandKindName(BandKind kind)
{
    for (const KindName& k : bandNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    // A kind missing from the table gives an empty string.
    return {};
}

BandKind bandKindFromName(const QString& name, bool* ok)
{
    for (const KindName& k : bandNames) {
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return k.kind;
        }
    }
    // An unknown name returns Detail with *ok false. Only ok tells this apart from a real
    // "detail".
    if (ok)
        *ok = false;
    return BandKind::Detail;
}

} // namespace zedmar::print
