#pragma once
// The result of running a report: pages as lists of drawing items in millimetres, plus the
// texts of every printed band (for the text, tab-separated and fixed-length exports). Devices
// only read it.

#include "platform/print/ReportModel.h"

#include <QImage>
#include <QSizeF>
#include <functional>
#include <memory>
#include <vector>

namespace zedmar::print {

struct PageItem {
    enum class Kind { Text,
                      Line,
                      Rect,
                      Image,
                      Symbol };
    Kind kind = Kind::Text;
    QRectF rect; ///< mm on the page
    QString text;
    FontSpec font;
    Alignment alignment = Alignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    QColor color = Qt::black;
    QColor fill;
    double penWidth = 0.2;
    LineStyle lineStyle = LineStyle::Solid;
    int rotation = 0;
    int borders = BorderNone; ///< Text: sides of the rect drawn with the pen
    QImage image;
    bool keepAspect = true;
    bool center = true;
    std::shared_ptr<const std::vector<QRectF>> modules; ///< Symbol: dark areas in the unit box
};

struct RenderedPage {
    QSizeF size; ///< mm
    int documentIndex = 0;
    int pageNumber = 1; ///< within its document
    int pageCount = 1;  ///< of its document
    std::vector<PageItem> items;
};

/// Where finished pages go, one at a time (a device writing a long report as it runs).
using PageSink = std::function<void(const RenderedPage&)>;

struct BandText {
    QString component;
    QString text;
    double x = 0;     ///< mm from the left margin
    double width = 0; ///< mm
    Alignment alignment = Alignment::Left;
};

struct BandRecord {
    BandKind kind = BandKind::Detail;
    QString band;
    int level = 0; ///< 0: the main rows; 1 and more: sub-report rows
    int page = 0;  ///< index in pages
    std::vector<BandText> texts;
};

class RenderedDocument {
public:
    QString title;
    QString author;
    std::vector<RenderedPage> pages;
    std::vector<BandRecord> records;

    int pageCount() const { return int(pages.size()); }
    int documentCount() const { return pages.empty() ? 0 : pages.back().documentIndex + 1; }
    /// Chains another document after this one in the same job; each keeps its own page numbers.
    void append(RenderedDocument&& other);
    /// Every text of the records of one band kind, in print order (tests and exports).
    QStringList texts(BandKind kind) const;
};

} // namespace zedmar::print
