/*
 * Converts report templates to and from JSON. This covers a Report's name, title, page setup,
 * output settings, data views and search fields, plus its band layout with each component inside.
 * Each writer helper in the anonymous namespace has a matching reader, and shared tables of enum
 * names serve both directions, so a name written by nameOf is read back by valueOf. Writers mostly
 * leave out keys that hold default values, and readers supply those defaults when a key is absent,
 * so files stay short and still round-trip. Readers throw PrintError on values they cannot accept,
 * and sub-reports recurse through layoutToJson and layoutFromJson.
 */
#include "platform/print/ReportTemplate.h"

#include "platform/print/PrintError.h"
#include "platform/print/Report.h"

#include <QJsonArray>

namespace zedmar::print {

namespace {

// Pairs one enum value with its JSON spelling. Arrays of these act as two-way lookup tables for
// nameOf and valueOf. An enumerator without a row is written as an empty name, which valueOf then
// rejects on load.
template <typename E>
struct EnumName {
    E value;
    const char* name;
};

// Each kind appears once, and its name becomes the "type" key of a component object.
const EnumName<ComponentKind> componentKinds[] = {
    {ComponentKind::Label, "label"},
    {ComponentKind::DataText, "dataText"},
    {ComponentKind::Memo, "memo"},
    {ComponentKind::Variable, "variable"},
    {ComponentKind::Image, "image"},
    {ComponentKind::Line, "line"},
    {ComponentKind::Frame, "frame"},
    {ComponentKind::FilledArea, "filledArea"},
    {ComponentKind::CheckBox, "checkBox"},
    {ComponentKind::Barcode, "barcode"},
    {ComponentKind::QrCode, "qrCode"},
    {ComponentKind::SystemVariable, "systemVariable"},
    {ComponentKind::SubReport, "subReport"},
};
// Used both by components and by fixed-length text columns, so a row added here is accepted in
// both places.
const EnumName<Alignment> alignments[] = {{Alignment::Left, "left"}, {Alignment::Center, "center"}, {Alignment::Right, "right"}};
// Kept apart from alignments even though both spell "center", because each table is searched on
// its own.
const EnumName<VerticalAlignment> verticalAlignments[] = {
    {VerticalAlignment::Top, "top"}, {VerticalAlignment::Center, "center"}, {VerticalAlignment::Bottom, "bottom"}};
const EnumName<CalcType> calcTypes[] = {{CalcType::Value, "value"}, {CalcType::Sum, "sum"}, {CalcType::Count, "count"}};
const EnumName<SystemVariableKind> systemVariables[] = {
    {SystemVariableKind::PageNumber, "pageNumber"},
    {SystemVariableKind::PageCount, "pageCount"},
    {SystemVariableKind::PageNofM, "pageNofM"},
    {SystemVariableKind::PrintDate, "printDate"},
    {SystemVariableKind::PrintDateTime, "printDateTime"},
};
const EnumName<BarcodeType> barcodeTypes[] = {
    {BarcodeType::Code128C, "code128C"},
    {BarcodeType::Code128, "code128"},
    {BarcodeType::Code39, "code39"},
    {BarcodeType::Ean13, "ean13"},
    {BarcodeType::Interleaved2of5, "interleaved2of5"},
};
const EnumName<LineStyle> lineStyles[] = {{LineStyle::Solid, "solid"}, {LineStyle::Dotted, "dotted"}, {LineStyle::Dashed, "dashed"}};
const EnumName<DataViewField::Aggregate> aggregates[] = {
    {DataViewField::Aggregate::None, "none"},
    {DataViewField::Aggregate::Sum, "sum"},
    {DataViewField::Aggregate::Max, "max"},
    {DataViewField::Aggregate::Min, "min"},
    {DataViewField::Aggregate::Count, "count"},
};
// Auto is the reader's fallback and is never written, since searchFieldToJson omits it.
const EnumName<SearchDataType> dataTypes[] = {
    {SearchDataType::Auto, "auto"},
    {SearchDataType::Text, "text"},
    {SearchDataType::Number, "number"},
    {SearchDataType::Date, "date"},
};
// Preview is the fallback when an output object has no "device" key.
const EnumName<OutputSettings::Device> devices[] = {
    {OutputSettings::Device::Preview, "preview"},
    {OutputSettings::Device::Printer, "printer"},
    {OutputSettings::Device::Pdf, "pdf"},
    {OutputSettings::Device::TextFile, "textFile"},
    {OutputSettings::Device::Jpeg, "jpeg"},
};
// TabSeparated, not Text, is the fallback when the text mode is missing.
const EnumName<TextExportOptions::Mode> textModes[] = {
    {TextExportOptions::Mode::Text, "text"},
    {TextExportOptions::Mode::TabSeparated, "tabSeparated"},
    {TextExportOptions::Mode::FixedLength, "fixedLength"},
};

// Linear search over the table. A value with no row gives an empty string, and valueOf throws on
// that later because no row has an empty name.
template <typename E, std::size_t N>
QString nameOf(const EnumName<E> (&table)[N], E value)
{
    for (const auto& e : table)
        if (e.value == value)
            return QString::fromLatin1(e.name);
    return {};
}

// An absent or null value yields the fallback. Anything else is read as a string and matched
// case-insensitively, so "Center" and "CENTER" both match "center". A non-string value reads as an
// empty name and throws. The what tag goes into the error message to show which key failed.
template <typename E, std::size_t N>
E valueOf(const EnumName<E> (&table)[N], const QJsonValue& json, E fallback, const char* what)
{
    if (json.isUndefined() || json.isNull())
        return fallback;
    const QString name = json.toString();
    for (const auto& e : table)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.value;
    throw PrintError(QStringLiteral("Valor inválido no arquivo de relatório (%1): %2").arg(QString::fromLatin1(what), name));
}

// Stores a rectangle as the array [x, y, width, height].
QJsonArray rectToJson(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Anything other than a four-element array gives a default-constructed QRectF rather than an
// error. Elements that are not numbers read as 0.
QRectF rectFromJson(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        return {};
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// Family and size are always written. Style flags are written only when set, since fontFromJson
// treats a missing flag as false.
QJsonObject fontToJson(const FontSpec& f)
{
    QJsonObject o{{QStringLiteral("family"), f.family}, {QStringLiteral("size"), f.pointSize}};
    if (f.bold)
        o[QStringLiteral("bold")] = true;
    if (f.italic)
        o[QStringLiteral("italic")] = true;
    if (f.underline)
        o[QStringLiteral("underline")] = true;
    return o;
}

// Starts from a default FontSpec, so a missing family or size keeps its default. A value that is
// not an object returns those defaults unchanged.
FontSpec fontFromJson(const QJsonValue& v)
{
    FontSpec f;
    if (!v.isObject())
        return f;
    const QJsonObject o = v.toObject();
    f.family = o.value(QStringLiteral("family")).toString(f.family);
    f.pointSize = o.value(QStringLiteral("size")).toDouble(f.pointSize);
    f.bold = o.value(QStringLiteral("bold")).toBool();
    f.italic = o.value(QStringLiteral("italic")).toBool();
    f.underline = o.value(QStringLiteral("underline")).toBool();
    return f;
}

// Skips empty strings. Readers call toString() on the missing key and get an empty string back, so
// the value still round-trips.
void putText(QJsonObject& o, const char* key, const QString& value)
{
    if (!value.isEmpty())
        o[QString::fromLatin1(key)] = value;
}

// Uses the Border flag enumerators, so each row is also a bit mask. Row order fixes the order of
// names in the written array.
const EnumName<Border> borderSides[] = {
    {BorderLeft, "left"},
    {BorderTop, "top"},
    {BorderRight, "right"},
    {BorderBottom, "bottom"},
};

/// Framed sides as names: ["left", "top", ...], or "all".
QJsonValue bordersToJson(int borders)
{
    // The shorthand applies only when every bit of BorderAll is set. Otherwise names follow
    // borderSides order, so BorderTop|BorderLeft is written as ["left", "top"].
    if ((borders & BorderAll) == BorderAll)
        return QStringLiteral("all");
    QJsonArray sides;
    for (const auto& side : borderSides)
        if (borders & side.value)
            sides.append(QString::fromLatin1(side.name));
    return sides;
}

// Accepts a missing or null value (no borders), the string "all" in any case, or an array of side
// names OR-ed together. For example, ["top", "bottom"] gives BorderTop|BorderBottom. A single side
// given as a bare string such as "left" is neither "all" nor an array, so it throws and names the
// component.
int bordersFromJson(const QJsonValue& json, const QString& component)
{
    if (json.isUndefined() || json.isNull())
        return BorderNone;
    if (json.isString() && json.toString().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return BorderAll;
    if (!json.isArray())
        throw PrintError(QStringLiteral("Bordas inválidas no componente %1").arg(component));
    int borders = BorderNone;
    for (const QJsonValue& side : json.toArray())
        borders |= valueOf(borderSides, side, BorderNone, "borders");
    return borders;
}

// Always emits type, name and rect. The other fields are compared against a default-constructed
// Component d and written only when they differ. Some fields are compared to literal values
// instead (visible, wordWrap, rotation, keepAspect, center), and componentFromJson reads those
// with literal fallbacks of true, false, 0, true and true.
QJsonObject componentToJson(const Component& c)
{
    const Component d;
    QJsonObject o;
    o[QStringLiteral("type")] = nameOf(componentKinds, c.kind);
    o[QStringLiteral("name")] = c.name;
    o[QStringLiteral("rect")] = rectToJson(c.rect);
    if (!c.visible)
        o[QStringLiteral("visible")] = false;
    if (!(c.font == d.font))
        o[QStringLiteral("font")] = fontToJson(c.font);
    if (c.alignment != d.alignment)
        o[QStringLiteral("align")] = nameOf(alignments, c.alignment);
    if (c.verticalAlignment != d.verticalAlignment)
        o[QStringLiteral("valign")] = nameOf(verticalAlignments, c.verticalAlignment);
    // QColor::name() writes the #RRGGBB form, so any alpha is not stored. The reader parses it
    // back with the QColor string constructor.
    if (c.color != d.color)
        o[QStringLiteral("color")] = c.color.name();
    // Fill is written only when valid, so "no fill" appears as an absent key. The reader then
    // leaves fill at the Component default.
    if (c.fill.isValid())
        o[QStringLiteral("fill")] = c.fill.name();
    if (c.penWidth != d.penWidth)
        o[QStringLiteral("pen")] = c.penWidth;
    if (c.lineStyle != d.lineStyle)
        o[QStringLiteral("lineStyle")] = nameOf(lineStyles, c.lineStyle);
    putText(o, "text", c.text);
    putText(o, "field", c.dataField);
    putText(o, "pipeline", c.pipeline);
    putText(o, "expression", c.expression);
    if (c.calc != d.calc)
        o[QStringLiteral("calc")] = nameOf(calcTypes, c.calc);
    putText(o, "reset", c.resetGroup);
    putText(o, "format", c.displayFormat);
    putText(o, "mask", c.mask);
    if (c.wordWrap)
        o[QStringLiteral("wordWrap")] = true;
    if (c.stretch)
        o[QStringLiteral("stretch")] = true;
    if (c.shrinkToFit)
        o[QStringLiteral("shrinkToFit")] = true;
    if (c.minFontSize != d.minFontSize)
        o[QStringLiteral("minFontSize")] = c.minFontSize;
    if (c.rotation != 0)
        o[QStringLiteral("rotation")] = c.rotation;
    if (c.autoSize)
        o[QStringLiteral("autoSize")] = true;
    if (c.borders != BorderNone)
        o[QStringLiteral("borders")] = bordersToJson(c.borders);
    putText(o, "shiftWith", c.shiftWith);
    putText(o, "stretchWith", c.stretchWith);
    putText(o, "rightOf", c.rightOf);
    if (c.shiftWithBand)
        o[QStringLiteral("shiftWithBand")] = true;
    if (c.stretchWithBand)
        o[QStringLiteral("stretchWithBand")] = true;
    // Kind-specific keys are written only for their kind. The reader reads them for every kind,
    // falling back to PageNumber and Code128 when absent.
    if (c.kind == ComponentKind::SystemVariable)
        o[QStringLiteral("system")] = nameOf(systemVariables, c.systemVariable);
    if (c.kind == ComponentKind::Barcode) {
        o[QStringLiteral("barcode")] = nameOf(barcodeTypes, c.barcodeType);
        if (c.showBarcodeText)
            o[QStringLiteral("showText")] = true;
        // A width or ratio of zero or below counts as unset and is omitted. The reader turns a
        // missing key back into 0.
        if (c.moduleWidth > 0)
            o[QStringLiteral("moduleWidth")] = c.moduleWidth;
        if (c.wideRatio > 0)
            o[QStringLiteral("wideRatio")] = c.wideRatio;
    }
    putText(o, "imageFile", c.imageFile);
    // Raw image bytes are embedded as base64 text. Latin-1 conversion is enough because base64
    // output is plain ASCII.
    if (!c.imageData.isEmpty())
        o[QStringLiteral("imageData")] = QString::fromLatin1(c.imageData.toBase64());
    if (!c.keepAspect)
        o[QStringLiteral("keepAspect")] = false;
    if (!c.center)
        o[QStringLiteral("center")] = false;
    // Nested layouts go through the public layoutToJson, which calls back into componentToJson for
    // every component in their bands.
    if (c.subReport)
        o[QStringLiteral("subReport")] = ReportTemplate::layoutToJson(*c.subReport);
    putText(o, "masterField", c.masterField);
    putText(o, "detailField", c.detailField);
    return o;
}

// Every key has a fallback, so an object with only "type" and "rect" is valid, and a missing type
// gives a Label. The name is read early so that later error messages for rotation, borders and
// barcode settings can name the component.
Component componentFromJson(const QJsonObject& o)
{
    Component c;
    c.kind = valueOf(componentKinds, o.value(QStringLiteral("type")), ComponentKind::Label, "type");
    c.name = o.value(QStringLiteral("name")).toString();
    // A malformed rect is not an error; it yields an empty rectangle.
    c.rect = rectFromJson(o.value(QStringLiteral("rect")));
    c.visible = o.value(QStringLiteral("visible")).toBool(true);
    // The font is replaced only when the key is present. An absent key therefore keeps Component's
    // default font rather than FontSpec's defaults.
    if (o.contains(QStringLiteral("font")))
        c.font = fontFromJson(o.value(QStringLiteral("font")));
    c.alignment = valueOf(alignments, o.value(QStringLiteral("align")), Alignment::Left, "align");
    c.verticalAlignment = valueOf(verticalAlignments, o.value(QStringLiteral("valign")), VerticalAlignment::Top, "valign");
    // A color string that cannot be parsed gives an invalid QColor rather than an error.
    if (o.contains(QStringLiteral("color")))
        c.color = QColor(o.value(QStringLiteral("color")).toString());
    if (o.contains(QStringLiteral("fill")))
        c.fill = QColor(o.value(QStringLiteral("fill")).toString());
    c.penWidth = o.value(QStringLiteral("pen")).toDouble(c.penWidth);
    c.lineStyle = valueOf(lineStyles, o.value(QStringLiteral("lineStyle")), LineStyle::Solid, "lineStyle");
    c.text = o.value(QStringLiteral("text")).toString();
    c.dataField = o.value(QStringLiteral("field")).toString();
    c.pipeline = o.value(QStringLiteral("pipeline")).toString();
    c.expression = o.value(QStringLiteral("expression")).toString();
    c.calc = valueOf(calcTypes, o.value(QStringLiteral("calc")), CalcType::Value, "calc");
    c.resetGroup = o.value(QStringLiteral("reset")).toString();
    c.displayFormat = o.value(QStringLiteral("format")).toString();
    c.mask = o.value(QStringLiteral("mask")).toString();
    c.wordWrap = o.value(QStringLiteral("wordWrap")).toBool();
    c.stretch = o.value(QStringLiteral("stretch")).toBool();
    c.shrinkToFit = o.value(QStringLiteral("shrinkToFit")).toBool();
    c.minFontSize = o.value(QStringLiteral("minFontSize")).toDouble(c.minFontSize);
    // A rotation that is not a whole number reads as 0. Only 0, 90 and 270 are allowed, so 180 or
    // 45 throws.
    c.rotation = o.value(QStringLiteral("rotation")).toInt(0);
    if (c.rotation != 0 && c.rotation != 90 && c.rotation != 270)
        throw PrintError(QStringLiteral("Rotação inválida no componente %1: %2").arg(c.name).arg(c.rotation));
    c.autoSize = o.value(QStringLiteral("autoSize")).toBool();
    c.borders = bordersFromJson(o.value(QStringLiteral("borders")), c.name);
    c.shiftWith = o.value(QStringLiteral("shiftWith")).toString();
    c.stretchWith = o.value(QStringLiteral("stretchWith")).toString();
    c.rightOf = o.value(QStringLiteral("rightOf")).toString();
    c.shiftWithBand = o.value(QStringLiteral("shiftWithBand")).toBool();
    c.stretchWithBand = o.value(QStringLiteral("stretchWithBand")).toBool();
    // Zero means unset and negative values throw. For wideRatio, 0 also means unset and any other
    // value must lie within [2, 3]. For example, 2.5 is accepted, while 1.5 or 4 throws.
    c.moduleWidth = o.value(QStringLiteral("moduleWidth")).toDouble(0);
    if (c.moduleWidth < 0)
        throw PrintError(QStringLiteral("Largura de barra inválida no componente %1").arg(c.name));
    c.wideRatio = o.value(QStringLiteral("wideRatio")).toDouble(0);
    if (c.wideRatio != 0 && (c.wideRatio < 2 || c.wideRatio > 3))
        throw PrintError(QStringLiteral("Proporção de barras inválida no componente %1").arg(c.name));
    c.systemVariable = valueOf(systemVariables, o.value(QStringLiteral("system")), SystemVariableKind::PageNumber, "system");
    c.barcodeType = valueOf(barcodeTypes, o.value(QStringLiteral("barcode")), BarcodeType::Code128, "barcode");
    c.showBarcodeText = o.value(QStringLiteral("showText")).toBool();
    c.imageFile = o.value(QStringLiteral("imageFile")).toString();
    // A missing key gives an empty string, which decodes to an empty array. componentToJson also
    // leaves an empty array out.
    c.imageData = QByteArray::fromBase64(o.value(QStringLiteral("imageData")).toString().toLatin1());
    c.keepAspect = o.value(QStringLiteral("keepAspect")).toBool(true);
    c.center = o.value(QStringLiteral("center")).toBool(true);
    // Only an object triggers the recursive parse; any other value leaves subReport null. The
    // shared_ptr owns a freshly built ReportLayout.
    if (o.value(QStringLiteral("subReport")).isObject())
        c.subReport = std::make_shared<ReportLayout>(ReportTemplate::layoutFromJson(o.value(QStringLiteral("subReport")).toObject()));
    c.masterField = o.value(QStringLiteral("masterField")).toString();
    c.detailField = o.value(QStringLiteral("detailField")).toString();
    return c;
}

// Paper width and height are written as plain numbers and orientation as a word. Margins are
// written in left, top, right, bottom order.
QJsonObject pageToJson(const PageSetup& p)
{
    return {{QStringLiteral("width"), p.paper.width()},
            {QStringLiteral("height"), p.paper.height()},
            {QStringLiteral("orientation"), p.orientation == PageSetup::Orientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")},
            {QStringLiteral("margins"), QJsonArray{p.marginLeft, p.marginTop, p.marginRight, p.marginBottom}}};
}

// Missing dimensions fall back to 210 by 297. Orientation is compared case-sensitively, so
// anything but exactly "landscape" (including "Landscape") gives portrait. Margins apply through
// setMarginsMm only when exactly four values are present; otherwise PageSetup's default margins
// stay.
PageSetup pageFromJson(const QJsonObject& o)
{
    PageSetup p;
    p.paper = QSizeF(o.value(QStringLiteral("width")).toDouble(210), o.value(QStringLiteral("height")).toDouble(297));
    p.orientation = o.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape") ? PageSetup::Orientation::Landscape
                                                                                                    : PageSetup::Orientation::Portrait;
    const QJsonArray m = o.value(QStringLiteral("margins")).toArray();
    if (m.size() == 4)
        p.setMarginsMm(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    return p;
}

QJsonValue variantToJson(const QVariant& v)
{
    // Dates are stored as ISO text (yyyy-MM-dd). criterionFromJson reads them back with toVariant,
    // which yields a QString rather than a QDate. Every other type goes through
    // QJsonValue::fromVariant.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return QJsonValue::fromVariant(v);
}

// Groups and single conditions share the Criterion type, and isGroup chooses the shape. A group
// writes its "or" flag and its items recursively. A condition writes field, op and a values array,
// plus otherField when set.
QJsonObject criterionToJson(const Criterion& c)
{
    if (c.isGroup) {
        QJsonArray items;
        for (const Criterion& i : c.items)
            items.append(criterionToJson(i));
        return {{QStringLiteral("or"), c.orGroup}, {QStringLiteral("items"), items}};
    }
    QJsonArray values;
    for (const QVariant& v : c.values)
        values.append(variantToJson(v));
    QJsonObject o{{QStringLiteral("field"), c.field}, {QStringLiteral("op"), c.op}, {QStringLiteral("values"), values}};
    putText(o, "otherField", c.otherField);
    return o;
}

Criterion criterionFromJson(const QJsonObject& o)
{
    // The presence of "items" alone picks the group branch, even if the object also carries
    // "field". A missing "or" reads as false.
    if (o.contains(QStringLiteral("items"))) {
        QList<Criterion> items;
        for (const QJsonValue& v : o.value(QStringLiteral("items")).toArray())
            items << criterionFromJson(v.toObject());
        return Criterion::group(o.value(QStringLiteral("or")).toBool(), items);
    }
    QVariantList values;
    for (const QJsonValue& v : o.value(QStringLiteral("values")).toArray())
        values << v.toVariant();
    // A missing op defaults to "=". A missing or non-array "values" gives an empty list.
    Criterion c = Criterion::condition(o.value(QStringLiteral("field")).toString(), o.value(QStringLiteral("op")).toString(QStringLiteral("=")), values);
    c.otherField = o.value(QStringLiteral("otherField")).toString();
    return c;
}

// Name and table are always written. Joins, fields, criteria, orderBy and groupBy are written only
// when non-empty, and the reader treats a missing key as an empty list.
QJsonObject viewToJson(const DataView& v)
{
    QJsonObject o{{QStringLiteral("name"), v.name}, {QStringLiteral("table"), v.table}};
    putText(o, "alias", v.alias);
    QJsonArray joins;
    for (const DataViewJoin& j : v.joins) {
        QJsonArray on;
        // Each join condition is stored as a two-element array [a, b] built from the pair.
        for (const auto& [a, b] : j.on)
            on.append(QJsonArray{a, b});
        QJsonObject jo{{QStringLiteral("type"), j.type == DataViewJoin::Type::Left ? QStringLiteral("left") : QStringLiteral("inner")},
                       {QStringLiteral("table"), j.table},
                       {QStringLiteral("on"), on}};
        putText(jo, "alias", j.alias);
        joins.append(jo);
    }
    if (!joins.isEmpty())
        o[QStringLiteral("joins")] = joins;
    QJsonArray fields;
    for (const DataViewField& f : v.fields) {
        QJsonObject fo{{QStringLiteral("field"), f.field}};
        putText(fo, "alias", f.alias);
        if (f.aggregate != DataViewField::Aggregate::None)
            fo[QStringLiteral("aggregate")] = nameOf(aggregates, f.aggregate);
        fields.append(fo);
    }
    if (!fields.isEmpty())
        o[QStringLiteral("fields")] = fields;
    // Criteria that carry nothing are skipped: a group with no items, or a condition with no
    // field. A default view therefore writes no "criteria" key.
    if (v.criteria.isGroup ? !v.criteria.items.isEmpty() : !v.criteria.field.isEmpty())
        o[QStringLiteral("criteria")] = criterionToJson(v.criteria);
    QJsonArray order;
    for (const OrderItem& i : v.orderBy) {
        QJsonObject io{{QStringLiteral("field"), i.field}};
        if (i.descending)
            io[QStringLiteral("desc")] = true;
        order.append(io);
    }
    if (!order.isEmpty())
        o[QStringLiteral("orderBy")] = order;
    if (!v.groupBy.isEmpty())
        o[QStringLiteral("groupBy")] = QJsonArray::fromStringList(v.groupBy);
    return o;
}

// Accepts both the object forms and a shorthand. A fields or orderBy entry may be a bare string,
// meaning that field with no alias, no aggregate and ascending order.
DataView viewFromJson(const QJsonObject& o)
{
    DataView v;
    v.name = o.value(QStringLiteral("name")).toString();
    v.table = o.value(QStringLiteral("table")).toString();
    v.alias = o.value(QStringLiteral("alias")).toString();
    for (const QJsonValue& jv : o.value(QStringLiteral("joins")).toArray()) {
        const QJsonObject jo = jv.toObject();
        DataViewJoin j;
        // Only an exact "left" gives a left join; a missing or unknown type gives inner.
        j.type = jo.value(QStringLiteral("type")).toString() == QLatin1String("left") ? DataViewJoin::Type::Left : DataViewJoin::Type::Inner;
        j.table = jo.value(QStringLiteral("table")).toString();
        j.alias = jo.value(QStringLiteral("alias")).toString();
        for (const QJsonValue& pair : jo.value(QStringLiteral("on")).toArray()) {
            const QJsonArray p = pair.toArray();
            // Pairs that are not two-element arrays are dropped without error.
            if (p.size() == 2)
                j.on.append({p[0].toString(), p[1].toString()});
        }
        v.joins << j;
    }
    for (const QJsonValue& fv : o.value(QStringLiteral("fields")).toArray()) {
        DataViewField f;
        if (fv.isString()) {
            f.field = fv.toString();
        } else {
            const QJsonObject fo = fv.toObject();
            f.field = fo.value(QStringLiteral("field")).toString();
            f.alias = fo.value(QStringLiteral("alias")).toString();
            f.aggregate = valueOf(aggregates, fo.value(QStringLiteral("aggregate")), DataViewField::Aggregate::None, "aggregate");
        }
        v.fields << f;
    }
    // Missing or non-object criteria leave the DataView default in place.
    if (o.value(QStringLiteral("criteria")).isObject())
        v.criteria = criterionFromJson(o.value(QStringLiteral("criteria")).toObject());
    for (const QJsonValue& iv : o.value(QStringLiteral("orderBy")).toArray()) {
        if (iv.isString()) {
            v.orderBy << OrderItem{iv.toString(), false};
        } else {
            const QJsonObject io = iv.toObject();
            v.orderBy << OrderItem{io.value(QStringLiteral("field")).toString(), io.value(QStringLiteral("desc")).toBool()};
        }
    }
    // Non-string groupBy entries become empty strings.
    for (const QJsonValue& g : o.value(QStringLiteral("groupBy")).toArray())
        v.groupBy << g.toString();
    return v;
}

// The operator is always written by name. dataType is written only when it is not Auto.
QJsonObject searchFieldToJson(const SearchField& s)
{
    QJsonObject o{{QStringLiteral("field"), s.field}, {QStringLiteral("operator"), searchOperatorName(s.op)}};
    putText(o, "pipeline", s.pipeline);
    putText(o, "caption", s.caption);
    if (s.dataType != SearchDataType::Auto)
        o[QStringLiteral("dataType")] = nameOf(dataTypes, s.dataType);
    putText(o, "expression", s.searchExpression);
    if (s.showAllValues)
        o[QStringLiteral("showAll")] = true;
    if (s.mandatory)
        o[QStringLiteral("mandatory")] = true;
    return o;
}

SearchField searchFieldFromJson(const QJsonObject& o)
{
    SearchField s;
    s.field = o.value(QStringLiteral("field")).toString();
    bool ok = true;
    // A missing operator reads as "equal". A name that searchOperatorFromName rejects throws, and
    // the error quotes the raw value.
    s.op = searchOperatorFromName(o.value(QStringLiteral("operator")).toString(QStringLiteral("equal")), &ok);
    if (!ok)
        throw PrintError(QStringLiteral("Operador de pesquisa inválido no arquivo de relatório: %1").arg(o.value(QStringLiteral("operator")).toString()));
    s.pipeline = o.value(QStringLiteral("pipeline")).toString();
    s.caption = o.value(QStringLiteral("caption")).toString();
    s.dataType = valueOf(dataTypes, o.value(QStringLiteral("dataType")), SearchDataType::Auto, "dataType");
    s.searchExpression = o.value(QStringLiteral("expression")).toString();
    s.showAllValues = o.value(QStringLiteral("showAll")).toBool();
    s.mandatory = o.value(QStringLiteral("mandatory")).toBool();
    return s;
}

// copies is omitted when it is 1 and lineEnd when it is "\r\n", matching outputFromJson's
// fallbacks. The text object and its bands array are always written, even when empty, so an empty
// band list survives a round trip.
QJsonObject outputToJson(const OutputSettings& out)
{
    QJsonObject o{{QStringLiteral("device"), nameOf(devices, out.device)}};
    putText(o, "fileName", out.fileName);
    putText(o, "author", out.author);
    putText(o, "printer", out.printer.printerName);
    if (out.printer.copies != 1)
        o[QStringLiteral("copies")] = out.printer.copies;
    if (out.printer.showPrintDialog)
        o[QStringLiteral("printDialog")] = true;
    QJsonObject text{{QStringLiteral("mode"), nameOf(textModes, out.text.mode)}};
    if (out.text.lineEnd != QLatin1String("\r\n"))
        text[QStringLiteral("lineEnd")] = out.text.lineEnd;
    if (out.text.latin1)
        text[QStringLiteral("latin1")] = true;
    QJsonArray bands;
    for (BandKind k : out.text.bands)
        bands.append(bandKindName(k));
    text[QStringLiteral("bands")] = bands;
    QJsonArray columns;
    for (const FixedColumn& c : out.text.columns) {
        QJsonObject co{{QStringLiteral("component"), c.component}, {QStringLiteral("start"), c.start}, {QStringLiteral("length"), c.length}};
        if (c.alignment != Alignment::Left)
            co[QStringLiteral("align")] = nameOf(alignments, c.alignment);
        // Padding is stored as a one-character string only when it is not a space.
        if (c.padding != u' ')
            co[QStringLiteral("padding")] = QString(c.padding);
        columns.append(co);
    }
    if (!columns.isEmpty())
        text[QStringLiteral("columns")] = columns;
    o[QStringLiteral("text")] = text;
    return o;
}

// Missing or malformed keys give defaults: Preview device, one copy, TabSeparated mode and "\r\n"
// line ends. A "text" value that is not an object reads as empty.
OutputSettings outputFromJson(const QJsonObject& o)
{
    OutputSettings out;
    out.device = valueOf(devices, o.value(QStringLiteral("device")), OutputSettings::Device::Preview, "device");
    out.fileName = o.value(QStringLiteral("fileName")).toString();
    out.author = o.value(QStringLiteral("author")).toString();
    out.printer.printerName = o.value(QStringLiteral("printer")).toString();
    out.printer.copies = o.value(QStringLiteral("copies")).toInt(1);
    out.printer.showPrintDialog = o.value(QStringLiteral("printDialog")).toBool();
    const QJsonObject text = o.value(QStringLiteral("text")).toObject();
    out.text.mode = valueOf(textModes, text.value(QStringLiteral("mode")), TextExportOptions::Mode::TabSeparated, "text mode");
    out.text.lineEnd = text.value(QStringLiteral("lineEnd")).toString(QStringLiteral("\r\n"));
    out.text.latin1 = text.value(QStringLiteral("latin1")).toBool();
    // Bands replace the defaults only when the key exists. An empty array clears them, while a
    // missing key keeps OutputSettings' default list. Any unknown band name throws.
    if (text.contains(QStringLiteral("bands"))) {
        out.text.bands.clear();
        for (const QJsonValue& b : text.value(QStringLiteral("bands")).toArray()) {
            bool ok = false;
            const BandKind kind = bandKindFromName(b.toString(), &ok);
            if (!ok)
                throw PrintError(QStringLiteral("Tipo de faixa inválido no arquivo de relatório: %1").arg(b.toString()));
            out.text.bands << kind;
        }
    }
    for (const QJsonValue& cv : text.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject co = cv.toObject();
        FixedColumn c;
        c.component = co.value(QStringLiteral("component")).toString();
        // Column positions are 1-based. start and length default to 1 and must each be at least 1,
        // so a start of 0 or a length of 0 throws. Only the first character of padding is used,
        // and an empty value keeps FixedColumn's default.
        c.start = co.value(QStringLiteral("start")).toInt(1);
        c.length = co.value(QStringLiteral("length")).toInt(1);
        c.alignment = valueOf(alignments, co.value(QStringLiteral("align")), Alignment::Left, "align");
        const QString padding = co.value(QStringLiteral("padding")).toString();
        if (!padding.isEmpty())
            c.padding = padding[0];
        if (c.start < 1 || c.length < 1)
            throw PrintError(QStringLiteral("Coluna inválida no arquivo de relatório: %1").arg(c.component));
        out.text.columns << c;
    }
    return out;
}

} // namespace

// Public so that component sub-reports can reuse it. It does not write the page setup, which
// toJson stores at the top level, so sub-report layouts carry no page. Groups are written only
// when present. Bands are always written, each with kind, height and a components array.
QJsonObject ReportTemplate::layoutToJson(const ReportLayout& layout)
{
    QJsonObject o;
    putText(o, "name", layout.name);
    putText(o, "pipeline", layout.pipeline);
    QJsonArray groups;
    for (const Group& g : layout.groups) {
        QJsonObject go{{QStringLiteral("name"), g.name}, {QStringLiteral("breakField"), g.breakField}};
        if (g.newPage)
            go[QStringLiteral("newPage")] = true;
        groups.append(go);
    }
    if (!groups.isEmpty())
        o[QStringLiteral("groups")] = groups;
    QJsonArray bands;
    for (const Band& b : layout.bands) {
        // The kind is read back by bandKindFromName, and a name it rejects throws on load.
        QJsonObject bo{{QStringLiteral("kind"), bandKindName(b.kind)}, {QStringLiteral("height"), b.height}};
        putText(bo, "name", b.name);
        putText(bo, "group", b.group);
        if (!b.visible)
            bo[QStringLiteral("visible")] = false;
        if (b.alignToBottom)
            bo[QStringLiteral("alignToBottom")] = true;
        if (b.newPageAfter)
            bo[QStringLiteral("newPageAfter")] = true;
        if (b.firstPageOnly)
            bo[QStringLiteral("firstPageOnly")] = true;
        if (b.columns != 1)
            bo[QStringLiteral("columns")] = b.columns;
        if (b.columnSpacing != 0)
            bo[QStringLiteral("columnSpacing")] = b.columnSpacing;
        QJsonArray actions;
        // Visible is written as "visible" and every other property as "text", matching the
        // reader's two-way choice.
        for (const BeforePrintAction& a : b.actions)
            actions.append(QJsonObject{{QStringLiteral("component"), a.component},
                                       {QStringLiteral("property"), a.property == BeforePrintAction::Property::Visible ? QStringLiteral("visible") : QStringLiteral("text")},
                                       {QStringLiteral("expression"), a.expression}});
        if (!actions.isEmpty())
            bo[QStringLiteral("beforePrint")] = actions;
        QJsonArray components;
        for (const Component& c : b.components)
            components.append(componentToJson(c));
        bo[QStringLiteral("components")] = components;
        bands.append(bo);
    }
    o[QStringLiteral("bands")] = bands;
    return o;
}

// Builds a fresh layout whose page stays at its default, which is why fromJson sets the page after
// this returns. Bands keep file order, and components keep their order within each band.
ReportLayout ReportTemplate::layoutFromJson(const QJsonObject& o)
{
    ReportLayout layout;
    layout.name = o.value(QStringLiteral("name")).toString();
    layout.pipeline = o.value(QStringLiteral("pipeline")).toString();
    for (const QJsonValue& gv : o.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject go = gv.toObject();
        layout.groups << Group{go.value(QStringLiteral("name")).toString(), go.value(QStringLiteral("breakField")).toString(),
                               go.value(QStringLiteral("newPage")).toBool()};
    }
    for (const QJsonValue& bv : o.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject bo = bv.toObject();
        bool ok = false;
        Band b;
        // An unknown band kind throws before the rest of the band is read.
        b.kind = bandKindFromName(bo.value(QStringLiteral("kind")).toString(), &ok);
        if (!ok)
            throw PrintError(QStringLiteral("Tipo de faixa inválido no arquivo de relatório: %1").arg(bo.value(QStringLiteral("kind")).toString()));
        b.height = bo.value(QStringLiteral("height")).toDouble(b.height);
        b.name = bo.value(QStringLiteral("name")).toString();
        b.group = bo.value(QStringLiteral("group")).toString();
        b.visible = bo.value(QStringLiteral("visible")).toBool(true);
        b.alignToBottom = bo.value(QStringLiteral("alignToBottom")).toBool();
        b.newPageAfter = bo.value(QStringLiteral("newPageAfter")).toBool();
        b.firstPageOnly = bo.value(QStringLiteral("firstPageOnly")).toBool();
        // columns is validated only when the key is present, and it must be from 1 to 100
        // inclusive. For example, 2.5 or the string "3" reads as 0 and throws, while 101 also
        // throws.
        if (const QJsonValue columns = bo.value(QStringLiteral("columns")); !columns.isUndefined()) {
            b.columns = columns.toInt(0); // 0 unless a whole number
            if (b.columns < 1 || b.columns > 100)
                throw PrintError(QStringLiteral("Número de colunas inválido no arquivo de relatório: %1").arg(columns.toVariant().toString()));
        }
        // Missing spacing reads as 0, and negative spacing throws.
        b.columnSpacing = bo.value(QStringLiteral("columnSpacing")).toDouble(0);
        if (b.columnSpacing < 0)
            throw PrintError(QStringLiteral("Espaço entre colunas inválido no arquivo de relatório: %1").arg(b.columnSpacing));
        for (const QJsonValue& av : bo.value(QStringLiteral("beforePrint")).toArray()) {
            const QJsonObject ao = av.toObject();
            BeforePrintAction a;
            a.component = ao.value(QStringLiteral("component")).toString();
            // Anything other than an exact "visible" maps to Text.
            a.property = ao.value(QStringLiteral("property")).toString() == QLatin1String("visible") ? BeforePrintAction::Property::Visible
                                                                                                     : BeforePrintAction::Property::Text;
            a.expression = ao.value(QStringLiteral("expression")).toString();
            b.actions << a;
        }
        for (const QJsonValue& cv : bo.value(QStringLiteral("components")).toArray())
            b.components << componentFromJson(cv.toObject());
        layout.bands << b;
    }
    return layout;
}

// Writes the "zedmar-report" marker and Version, which fromJson checks. The layout goes under
// "layout" and the page separately under "page".
QJsonObject ReportTemplate::toJson(const Report& report)
{
    QJsonObject o{{QStringLiteral("format"), QStringLiteral("zedmar-report")}, {QStringLiteral("version"), Version}};
    putText(o, "name", report.name);
    putText(o, "title", report.title);
    o[QStringLiteral("page")] = pageToJson(report.layout.page);
    o[QStringLiteral("output")] = outputToJson(report.output);
    if (report.showAutoSearchDialog)
        o[QStringLiteral("searchDialog")] = true;
    QJsonArray views;
    for (const DataView& v : report.dataViews)
        views.append(viewToJson(v));
    if (!views.isEmpty())
        o[QStringLiteral("dataViews")] = views;
    if (!report.externalPipelines.isEmpty())
        o[QStringLiteral("externalPipelines")] = QJsonArray::fromStringList(report.externalPipelines);
    QJsonArray search;
    for (const SearchField& s : report.searchFields)
        search.append(searchFieldToJson(s));
    if (!search.isEmpty())
        o[QStringLiteral("searchFields")] = search;
    o[QStringLiteral("layout")] = layoutToJson(report.layout);
    return o;
}

// Fills an existing Report in place. It rejects files without the marker and versions outside
// 1..Version; a missing or non-integer version reads as 0 and fails. Steps run in order, so a
// throw from a later step leaves the fields assigned before it already replaced.
void ReportTemplate::fromJson(const QJsonObject& o, Report& report)
{
    if (o.value(QStringLiteral("format")).toString() != QLatin1String("zedmar-report"))
        throw PrintError(QStringLiteral("O arquivo não é um modelo de relatório."));
    const int version = o.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > Version)
        throw PrintError(QStringLiteral("Versão do modelo de relatório não suportada: %1").arg(version));
    report.name = o.value(QStringLiteral("name")).toString();
    report.title = o.value(QStringLiteral("title")).toString();
    // The layout must be assigned before the page. layoutFromJson returns a layout with a default
    // page, which would overwrite a page set earlier.
    report.layout = layoutFromJson(o.value(QStringLiteral("layout")).toObject());
    report.layout.page = pageFromJson(o.value(QStringLiteral("page")).toObject());
    report.output = outputFromJson(o.value(QStringLiteral("output")).toObject());
    report.showAutoSearchDialog = o.value(QStringLiteral("searchDialog")).toBool();
    // Each list is cleared before appending, so entries from a previously loaded report are not
    // kept.
    report.dataViews.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("dataViews")).toArray())
        report.dataViews << viewFromJson(v.toObject());
    report.externalPipelines.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("externalPipelines")).toArray())
        report.externalPipelines << v.toString();
    report.searchFields.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("searchFields")).toArray())
        report.searchFields << searchFieldFromJson(v.toObject());
}

} // namespace zedmar::print
