/*
 * Draws a rendered page's items in order on any QPainter, in device units: millimetre coordinates
 * are multiplied by dpi / 25.4 as each item is drawn. paint picks the drawing by item kind and
 * uses makePen and paintBorders for lines; toImage makes a white image the page's size and hands
 * it to paint. The outer save and restore keep settings changed by one item, such as antialiasing,
 * from outlasting the page.
 */
#include "platform/print/PagePainter.h"

#include "platform/print/TextMetrics.h"

#include <QPaintEngine>

namespace zedmar::print {

namespace {

QPen makePen(const PageItem& item, double scale)
{
    QPen pen(item.color);
    // The width is in millimetres, scaled to device units and kept at least half a unit: 0.1 mm at
    // 96 dpi gives 0.38, drawn as 0.5.
    pen.setWidthF(std::max(0.5, item.penWidth * scale));
    switch (item.lineStyle) {
    case LineStyle::Solid:
        break;
    case LineStyle::Dotted:
        pen.setStyle(Qt::DotLine);
        break;
    case LineStyle::Dashed:
        pen.setStyle(Qt::DashLine);
        break;
    }
    return pen;
}

void paintBorders(QPainter& painter, const PageItem& item, double scale)
{
    const QRectF r(item.rect.left() * scale, item.rect.top() * scale, item.rect.width() * scale, item.rect.height() * scale);
    // Restored afterwards so the border pen does not carry over to the text drawn next.
    painter.save();
    painter.setPen(makePen(item, scale));
    if (item.borders & BorderLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.borders & BorderTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.borders & BorderRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.borders & BorderBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.restore();
}

} // namespace

void PagePainter::paint(QPainter& painter, const RenderedPage& page, double dpi)
{
    // Device units per millimetre: about 3.78 at 96 dpi and 23.6 at 600 dpi.
    const double s = dpi / 25.4;
    auto px = [s](const QRectF& r) { return QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s); };
    // Without a paint engine this is false, so the text rescaling below is not applied.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    painter.save();
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text: {
            // Borders are drawn even when the text is empty, so an empty box keeps its frame.
            if (item.borders != BorderNone)
                paintBorders(painter, item, s);
            if (item.text.isEmpty())
                break;
            int flags = Qt::TextDontClip;
            flags |= item.verticalAlignment == VerticalAlignment::Center   ? Qt::AlignVCenter
                     : item.verticalAlignment == VerticalAlignment::Bottom ? Qt::AlignBottom
                                                                           : Qt::AlignTop;
            flags |= item.alignment == Alignment::Center  ? Qt::AlignHCenter
                     : item.alignment == Alignment::Right ? Qt::AlignRight
                                                          : Qt::AlignLeft;
            // A pixel image lays text out with glyph advances rounded to its own pixels, so at
            // screen resolution a line comes out wider than it was measured and runs over its
            // box. There the text is laid out at the measuring resolution and scaled down.
            const double k = raster && dpi < TextMetrics::resolution ? TextMetrics::resolution / dpi : 1.0;
            // The font and the box grow by k while the painter shrinks by 1 / k, so the drawn size
            // stays the same and only the layout resolution changes; with k at 1 these steps
            // change nothing.
            QFont font = TextMetrics::font(item.font);
            font.setPointSizeF(font.pointSizeF() * k);
            const QRectF box = px(item.rect);
            const QRectF scaled(box.left() * k, box.top() * k, box.width() * k, box.height() * k);
            painter.save();
            painter.scale(1 / k, 1 / k);
            painter.setFont(font);
            painter.setPen(item.color);
            // A rotation of 90 turns the text counter-clockwise, reading upwards from the box's
            // bottom-left corner; any other non-zero value reads downwards from its top-right
            // corner.
            if (item.rotation == 0) {
                painter.drawText(scaled, flags, item.text);
            } else {
                // Turned text: drawn in a rect whose sides are swapped, around the box's corner.
                if (item.rotation == 90) {
                    painter.translate(scaled.left(), scaled.bottom());
                    painter.rotate(-90);
                } else {
                    painter.translate(scaled.right(), scaled.top());
                    painter.rotate(90);
                }
                // In the turned frame the rect's width is the box's height and its height the
                // box's width.
                painter.drawText(QRectF(0, 0, scaled.height(), scaled.width()), flags, item.text);
            }
            painter.restore();
            break;
        }
        case PageItem::Kind::Line:
            painter.setPen(makePen(item, s));
            // The line runs from the rect's top-left to its bottom-right corner, so a horizontal
            // rule is a rect of zero height.
            painter.drawLine(QPointF(item.rect.left() * s, item.rect.top() * s),
                             QPointF(item.rect.right() * s, item.rect.bottom() * s));
            break;
        case PageItem::Kind::Rect:
            // The fill goes first so the outline lands on top of it; an invalid colour skips the
            // fill and a zero pen width skips the outline.
            if (item.fill.isValid())
                painter.fillRect(px(item.rect), item.fill);
            if (item.penWidth > 0) {
                painter.setPen(makePen(item, s));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(px(item.rect));
            }
            break;
        case PageItem::Kind::Image: {
            const QRectF box = px(item.rect);
            QRectF target = box;
            // The image is fitted inside the box at its own proportions and kept at the box's
            // top-left unless center is set: 200 by 100 pixels in a 100 by 100 box draws 100 by
            // 50.
            if (item.keepAspect && !item.image.isNull()) {
                QSizeF size = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                target = QRectF(box.topLeft(), size);
                if (item.center)
                    target.moveCenter(box.center());
            }
            painter.drawImage(target, item.image);
            break;
        }
        case PageItem::Kind::Symbol: {
            if (!item.modules)
                break;
            const QRectF box = px(item.rect);
            // Module edges stay sharp: a blurred edge is what makes scanners misread a bar.
            painter.setRenderHint(QPainter::Antialiasing, false);
            // Modules are given in fractions of the box: a module at left 0.5 in a box 200 units
            // wide starts 100 units in.
            for (const QRectF& m : *item.modules)
                painter.fillRect(QRectF(box.left() + m.left() * box.width(), box.top() + m.top() * box.height(),
                                        m.width() * box.width(), m.height() * box.height()),
                                 item.color);
            break;
        }
        }
    }
    painter.restore();
}

QImage PagePainter::toImage(const RenderedPage& page, double dpi)
{
    // Rounded to the nearest pixel: an A4 page at 96 dpi is 210 / 25.4 * 96 = 793.7, so 794 pixels
    // wide, and 1123 high.
    const QSize size(int(page.size.width() / 25.4 * dpi + 0.5), int(page.size.height() / 25.4 * dpi + 0.5));
    QImage image(size, QImage::Format_RGB32);
    // The resolution is stored in the image as dots per metre: 96 dpi is 3779.5, stored as 3780.
    const int dpm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paint(painter, page, dpi);
    painter.end();
    return image;
}

} // namespace zedmar::print
