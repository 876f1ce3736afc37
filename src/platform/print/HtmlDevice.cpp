/*
 * Turns rendered pages into one HTML file in which each page is an inline SVG whose width and
 * height are in millimetres and whose viewBox uses the same numbers, so item rectangles are used
 * as they are. writePage sends each item by its kind to text, line, frame, image or symbol markup.
 * toHtml joins head, pages and tail in memory, while Writer streams the same pieces into a
 * QSaveFile. Writer calls go open, then any number of appends, then close, and the file appears
 * under its name only when close commits it.
 */
#include "platform/print/HtmlDevice.h"

#include "platform/print/PrintError.h"
#include "platform/print/TextMetrics.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zedmar::print {

namespace {

// QString::number ignores the locale, so decimals always use a point, as SVG needs; three decimals
// give thousandths of a millimetre.
QString num(double v) { return QString::number(v, 'f', 3); }

// Escapes markup characters and double quotes, so a font family cannot end the attribute it sits
// in.
QString attr(const QString& text) { return text.toHtmlEscaped(); }

// Builds the stroke attributes shared by lines, frames and text borders. Dash lengths follow the
// pen width, with 0.2 as the least width so a hairline still shows its pattern: a 0.5 pen gives
// dotted "0.5 0.5" and dashed "2 1".
QString stroke(const PageItem& item)
{
    QString s = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(item.color.name(), num(item.penWidth));
    switch (item.lineStyle) {
    case LineStyle::Solid:
        break;
    case LineStyle::Dotted:
        s += QStringLiteral(" stroke-dasharray=\"%1 %1\"").arg(num(std::max(0.2, item.penWidth)));
        break;
    case LineStyle::Dashed:
        s += QStringLiteral(" stroke-dasharray=\"%1 %2\"").arg(num(std::max(0.2, item.penWidth) * 4), num(std::max(0.2, item.penWidth) * 2));
        break;
    }
    return s;
}

// Draws a text item inside a group whose transform moves the origin to where reading starts, so
// borders and text use coordinates of the unturned box. For 90 the origin is the bottom-left
// corner and text reads upward; for 270 it is the top-right corner and text reads downward. A 10
// by 40 box at (5, 5) turned 90 is laid out 40 wide and 10 high from (5, 45).
void writeText(QString& out, const PageItem& item)
{
    const QRectF r = item.rect;
    // Turned text is laid out in a box with its sides swapped, as on paper.
    const double width = item.rotation == 0 ? r.width() : r.height();
    const double height = item.rotation == 0 ? r.height() : r.width();
    QString transform;
    if (item.rotation == 90)
        transform = QStringLiteral("translate(%1 %2) rotate(-90)").arg(num(r.left()), num(r.bottom()));
    else if (item.rotation == 270)
        transform = QStringLiteral("translate(%1 %2) rotate(90)").arg(num(r.right()), num(r.top()));
    else
        transform = QStringLiteral("translate(%1 %2)").arg(num(r.left()), num(r.top()));
    out += QStringLiteral("<g transform=\"%1\">").arg(transform);
    if (item.borders != BorderNone) {
        // Each row is one side of the local box as x1 y1 x2 y2, matched to the flag at the same
        // index, so both arrays must keep the order left, top, right, bottom.
        const QString sides[4][4] = {{num(0), num(0), num(0), num(height)},
                                     {num(0), num(0), num(width), num(0)},
                                     {num(width), num(0), num(width), num(height)},
                                     {num(0), num(height), num(width), num(height)}};
        const int flags[4] = {BorderLeft, BorderTop, BorderRight, BorderBottom};
        for (int i = 0; i < 4; ++i)
            if (item.borders & flags[i])
                out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>")
                           .arg(sides[i][0], sides[i][1], sides[i][2], sides[i][3], stroke(item));
    }
    // Lines stack from the top: in a 20 mm box holding three 5 mm lines, Center starts at 2.5 and
    // Bottom at 5, while Top stays at 0; text taller than the box gives a negative start and
    // spills above it.
    if (!item.text.isEmpty()) {
        const QStringList lines = item.text.split(u'\n');
        const double lineHeight = TextMetrics::lineHeightMm(item.font);
        double top = 0;
        if (item.verticalAlignment == VerticalAlignment::Center)
            top = (height - lines.size() * lineHeight) / 2;
        else if (item.verticalAlignment == VerticalAlignment::Bottom)
            top = height - lines.size() * lineHeight;
        // x is the point that text-anchor refers to: 0 for start, half the width for middle, the
        // right edge for end.
        const double x = item.alignment == Alignment::Center ? width / 2 : item.alignment == Alignment::Right ? width
                                                                                                              : 0;
        const char* anchor = item.alignment == Alignment::Center ? "middle" : item.alignment == Alignment::Right ? "end"
                                                                                                                 : "start";
        // One text element per line: every viewer places it, not only those that place spans.
        const QString style = QStringLiteral(" font-family=\"%1\" font-size=\"%2\" fill=\"%3\" text-anchor=\"%4\"%5%6%7")
                                  .arg(attr(item.font.family), num(item.font.pointSize * 25.4 / 72), item.color.name(), QLatin1String(anchor),
                                       item.font.bold ? QStringLiteral(" font-weight=\"bold\"") : QString(),
                                       item.font.italic ? QStringLiteral(" font-style=\"italic\"") : QString(),
                                       item.font.underline ? QStringLiteral(" text-decoration=\"underline\"") : QString());
        // The font size above turns points into millimetres, the viewBox unit: 10 pt becomes
        // 3.528.
        const double ascent = TextMetrics::ascentMm(item.font);
        // SVG places text by its baseline, so line i sits at top plus ascent plus i line heights.
        // xml:space keeps runs of spaces, and each line is escaped so a field value never becomes
        // markup.
        for (int i = 0; i < lines.size(); ++i)
            out += QStringLiteral("<text x=\"%1\" y=\"%2\" xml:space=\"preserve\"%3>%4</text>")
                       .arg(num(x), num(top + ascent + i * lineHeight), style, lines[i].toHtmlEscaped());
    }
    out += QStringLiteral("</g>");
}

// Embeds the picture as a PNG data URI, so the HTML needs no files beside it; a null image writes
// nothing.
void writeImage(QString& out, const PageItem& item)
{
    if (item.image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    item.image.save(&buffer, "PNG");
    // Without keepAspect the picture stretches to the box; with it the picture fits inside, either
    // centred or pinned to the top-left.
    const QString aspect = !item.keepAspect ? QStringLiteral("none") : item.center ? QStringLiteral("xMidYMid meet")
                                                                                   : QStringLiteral("xMinYMin meet");
    out += QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" preserveAspectRatio=\"%5\" href=\"data:image/png;base64,%6\"/>")
               .arg(num(item.rect.left()), num(item.rect.top()), num(item.rect.width()), num(item.rect.height()), aspect,
                    QString::fromLatin1(png.toBase64()));
}

// A white rectangle comes first to stand for the paper, and items follow in list order, so later
// items paint over earlier ones.
void writePage(QString& out, const RenderedPage& page)
{
    const QSizeF size = page.size;
    out += QStringLiteral("<div class=\"page\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\">")
               .arg(num(size.width()), num(size.height()));
    out += QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"#ffffff\"/>").arg(num(size.width()), num(size.height()));
    for (const PageItem& item : page.items) {
        const QRectF& r = item.rect;
        switch (item.kind) {
        case PageItem::Kind::Text:
            writeText(out, item);
            break;
        case PageItem::Kind::Line:
            out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>")
                       .arg(num(r.left()), num(r.top()), num(r.right()), num(r.bottom()), stroke(item));
            break;
        // With no valid fill the frame stays hollow; with a zero pen width no stroke attributes
        // are written, so SVG draws no outline.
        case PageItem::Kind::Rect:
            out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"%6/>")
                       .arg(num(r.left()), num(r.top()), num(r.width()), num(r.height()),
                            item.fill.isValid() ? item.fill.name() : QStringLiteral("none"),
                            item.penWidth > 0 ? stroke(item) : QString());
            break;
        case PageItem::Kind::Image:
            writeImage(out, item);
            break;
        case PageItem::Kind::Symbol:
            // Modules are given relative to the item box, where 1 is its full width or height: a
            // module at 0.5 in a 20 mm box whose left edge is 10 lands at 20. Four decimals keep
            // neighbouring modules touching. With no modules nothing is drawn.
            if (!item.modules)
                break;
            out += QStringLiteral("<g fill=\"%1\" shape-rendering=\"crispEdges\">").arg(item.color.name());
            for (const QRectF& m : *item.modules)
                out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
                           .arg(QString::number(r.left() + m.left() * r.width(), 'f', 4), QString::number(r.top() + m.top() * r.height(), 'f', 4),
                                QString::number(m.width() * r.width(), 'f', 4), QString::number(m.height() * r.height(), 'f', 4));
            out += QStringLiteral("</g>");
            break;
        }
    }
    out += QStringLiteral("</svg></div>\n");
}

} // namespace

namespace {

// The style sheet shows pages on grey with a shadow on screen and, when printed, drops both and
// breaks after each page.
QString head(const QString& title)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"/><title>%1</title>"
                          "<style>body{background:#808080;margin:0;padding:5mm 0}"
                          ".page{width:fit-content;margin:0 auto 5mm auto;box-shadow:0 0 2mm #404040}"
                          ".page svg{display:block}"
                          "@media print{body{background:none;padding:0}.page{margin:0;box-shadow:none;page-break-after:always}}"
                          "</style></head><body>\n")
        .arg(title.toHtmlEscaped());
}

// Closes what head opens; both toHtml and Writer::close append it.
const QString tail = QStringLiteral("</body></html>\n");

} // namespace

// An empty title falls back to the document's own title.
QByteArray HtmlDevice::toHtml(const RenderedDocument& doc, const QString& title)
{
    QString out = head(title.isEmpty() ? doc.title : title);
    for (const RenderedPage& page : doc.pages)
        writePage(out, page);
    out += tail;
    return out.toUtf8();
}

// The name is kept for error messages. QSaveFile writes to a temporary file and replaces the
// target only on commit.
struct HtmlDevice::Writer::State {
    QString name;
    QSaveFile file;
    explicit State(const QString& fileName) : name(fileName), file(fileName) {}
};

HtmlDevice::Writer::Writer() = default;
HtmlDevice::Writer::~Writer() = default;

void HtmlDevice::Writer::open(const QString& fileName, const QString& title)
{
    // A file that is already open is dropped without commit, so its pages are discarded and the
    // earlier file stays as it was.
    state_.reset();
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        throw PrintError(QStringLiteral("Arquivo não informado"));
    QDir().mkpath(QFileInfo(name).absolutePath());
    auto state = std::make_unique<State>(name);
    if (!state->file.open(QIODevice::WriteOnly))
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(name));
    // state_ is set only after the open succeeds, so a failed open leaves the writer closed.
    state_ = std::move(state);
    put(head(title));
}

// Every write goes through here; without an open file it throws rather than writing nowhere.
void HtmlDevice::Writer::put(const QString& text)
{
    if (!state_)
        throw PrintError(QStringLiteral("Arquivo não informado"));
    if (state_->file.write(text.toUtf8()) < 0)
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(state_->name));
}

void HtmlDevice::Writer::append(const RenderedPage& page)
{
    QString out;
    writePage(out, page);
    put(out);
}

void HtmlDevice::Writer::append(const RenderedDocument& doc)
{
    for (const RenderedPage& page : doc.pages)
        append(page);
}

// The sink captures this, so the writer must outlive every call to the sink.
PageSink HtmlDevice::Writer::sink()
{
    return [this](const RenderedPage& page) { append(page); };
}

// Closing twice does nothing the second time. state_ is moved out before commit, so the writer
// counts as closed even when commit throws.
void HtmlDevice::Writer::close()
{
    if (!state_)
        return;
    put(tail);
    std::unique_ptr<State> state = std::move(state_);
    if (!state->file.commit())
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(state->name));
}

// If an append throws, the writer is destroyed without commit and its temporary file is discarded,
// so no partial output replaces an existing file.
void HtmlDevice::write(const RenderedDocument& doc, const QString& fileName, const QString& title)
{
    Writer writer;
    writer.open(fileName, title.isEmpty() ? doc.title : title);
    writer.append(doc);
    writer.close();
}

} // namespace zedmar::print
