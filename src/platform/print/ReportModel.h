#pragma once
// The layout of a banded report: page set-up, bands, groups and the components printed in
// them. Everything is in millimetres from the band's top-left corner. The model is plain
// data so that a layout built in code and one read from a template file are the same thing
// (and a designer can edit, save and load it).

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zedmar::print {

class PrintContext;
class ReportLayout;

/// The bands of a layout and the components of a band. Appending never moves what the list
/// already holds, so a layout built in code may keep the `Band&` of `addBand` and the
/// `Component&` of `Band::add` while it adds more (a header, then the detail, then the header's
/// captions). Removing elements does move the ones after them.
template <typename T>
class StableList {
public:
    using value_type = T;
    using iterator = typename std::deque<T>::iterator;
    using const_iterator = typename std::deque<T>::const_iterator;

    StableList() = default;
    StableList(std::initializer_list<T> items) : items_(items) {}

    qsizetype size() const { return qsizetype(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    T& operator[](qsizetype i) { return items_[std::size_t(i)]; }
    const T& operator[](qsizetype i) const { return items_[std::size_t(i)]; }
    T& first() { return items_.front(); }
    const T& first() const { return items_.front(); }
    T& last() { return items_.back(); }
    const T& last() const { return items_.back(); }
    /// Appending an element of the list itself is safe: nothing already held moves.
    T& append(const T& item) { return items_.push_back(item), items_.back(); }
    T& append(T&& item) { return items_.push_back(std::move(item)), items_.back(); }
    StableList& operator<<(const T& item)
    {
        append(item);
        return *this;
    }
    void removeAt(qsizetype i) { items_.erase(items_.begin() + i); }
    void clear() { items_.clear(); }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::deque<T> items_;
};

/// `Background` bands take no room: they print on every page from the top-left margin corner,
/// under everything else, once the page is complete (watermarks, cut lines across the page, texts
/// outside the bands); a hook may move their components page by page.
enum class BandKind { Title,
                      PageHeader,
                      ColumnHeader,
                      GroupHeader,
                      Detail,
                      GroupFooter,
                      Summary,
                      PageFooter,
                      Background };

enum class ComponentKind {
    Label,          ///< fixed text (`text`)
    DataText,       ///< one field of the current row (`dataField`)
    Memo,           ///< text or field on several lines; grows the band when `stretch`
    Variable,       ///< computed value (`expression`, `calc`, `resetGroup`)
    Image,          ///< picture from `imageFile`, `imageData` or a field holding bytes or a path
    Line,           ///< a line along the rect (height 0: horizontal, width 0: vertical)
    Frame,          ///< a rectangle outline, filled with `fill` when it is valid
    FilledArea,     ///< a rectangle painted with `fill`
    CheckBox,       ///< a box, crossed when the value is "S" or "X"
    Barcode,        ///< linear barcode of `barcodeType`
    QrCode,         ///< QR code, byte mode, quiet zone of one module
    SystemVariable, ///< page number, last page number, print date
    SubReport,      ///< detail rows of another pipeline printed under the band
};

enum class Alignment { Left,
                       Center,
                       Right };
enum class VerticalAlignment { Top,
                               Center,
                               Bottom };
enum class CalcType { Value,
                      Sum,
                      Count };
enum class SystemVariableKind { PageNumber,
                                PageCount,
                                PageNofM,
                                PrintDate,
                                PrintDateTime };
enum class BarcodeType { Code128C,
                         Code128,
                         Code39,
                         Ean13,
                         Interleaved2of5 };
enum class LineStyle { Solid,
                       Dotted,
                       Dashed };

/// Sides of a text's box drawn with its pen (`Component::borders`), combined with `|`.
enum Border : int { BorderNone = 0,
                    BorderLeft = 1,
                    BorderTop = 2,
                    BorderRight = 4,
                    BorderBottom = 8,
                    BorderAll = 15 };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

struct Component {
    ComponentKind kind = ComponentKind::Label;
    QString name;
    QRectF rect; ///< mm within the band
    bool visible = true;
    FontSpec font;
    Alignment alignment = Alignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top; ///< texts, within the rect
    QColor color = Qt::black;
    QColor fill;           ///< frames and filled areas; invalid = none
    double penWidth = 0.2; ///< mm
    LineStyle lineStyle = LineStyle::Solid;

    QString text;       ///< label caption, memo text, constant barcode/QR text
    QString dataField;  ///< field of the row ("DESPRO" or "produto.DESPRO")
    QString pipeline;   ///< pipeline of the field; empty = the band's own
    QString expression; ///< variable; also barcode, QR and check-box values when set
    CalcType calc = CalcType::Value;
    QString resetGroup;       ///< sums and counts: "" never, "page", or a group's name
    QString displayFormat;    ///< "#,0.00", "dd/mm/yyyy" ...
    QString mask;             ///< edit mask for texts ("99.999.999/9999-99")
    bool wordWrap = false;    ///< labels and data texts may wrap inside their rect
    bool stretch = false;     ///< memos (and wrapped texts) grow the band to fit; without it they show
                              ///< the whole lines that fit their rect (at least one)
    bool shrinkToFit = false; ///< lower the font size until the text fits the width
    double minFontSize = 5.0;
    int rotation = 0;         ///< texts: 0, 90 (reads upwards) or 270 degrees; drawn inside the rect
    bool autoSize = false;    ///< texts: the width becomes the text's measured width (the left edge stays;
                              ///< right-aligned: the right edge; centred: the centre)
    int borders = BorderNone; ///< texts: sides of the box drawn with the pen, round the grown box

    // Placement that follows other components of the same band (by name) or the band itself.
    // Each keeps the distance the layout gives it: the rect is where the component prints when
    // nothing grows, and it moves or grows by as much as the one it follows. When the one it
    // follows is not printed (hidden), it takes that one's place (lines that show only when
    // they have text close up).
    QString shiftWith;            ///< moves down as far as that component's bottom moves (it grew or moved)
    QString stretchWith;          ///< its bottom moves as far as that component's bottom (a frame round a memo)
    QString rightOf;              ///< moves sideways as far as that component's right edge (a value after its caption)
    bool shiftWithBand = false;   ///< moves down as far as the band grows (the rule under a row)
    bool stretchWithBand = false; ///< grows with the band (column dividers, a row's background)

    SystemVariableKind systemVariable = SystemVariableKind::PageNumber;
    BarcodeType barcodeType = BarcodeType::Code128;
    bool showBarcodeText = false;
    double moduleWidth = 0; ///< barcodes: narrow bar in mm; the width then follows the code (0: fills the rect)
    double wideRatio = 0;   ///< Interleaved 2 of 5: wide to narrow (2 to 3; 0: the code's own 3)

    QString imageFile;
    QByteArray imageData;
    bool keepAspect = true;
    bool center = true;

    std::shared_ptr<ReportLayout> subReport; ///< the child layout of a SubReport
    QString masterField;                     ///< field of this band's row ...
    QString detailField;                     ///< ... matched by this field of the child's rows
};

/// A band's before-print rule kept in the template: sets a component's text or visibility
/// from an expression each time the band prints.
struct BeforePrintAction {
    enum class Property { Text,
                          Visible };
    QString component;
    Property property = Property::Text;
    QString expression;
};

struct Band {
    BandKind kind = BandKind::Detail;
    QString name;
    double height = 5.0; ///< mm (grows with stretching components)
    bool visible = true;
    bool alignToBottom = false; ///< printed at the bottom of the page's body (slips, receipts)
    bool newPageAfter = false;  ///< the next band starts a new page
    /// Page headers and footers printed on the first page only; later pages keep no room for
    /// them, so their body runs down to the bottom margin.
    bool firstPageOnly = false;
    /// Detail bands: rows side by side, across then down (label sheets). Each column is
    /// (printable width - spacings) / columns wide, components placed from its left edge; a row
    /// of columns is as high as its tallest band, and any other band starts below it.
    int columns = 1;
    double columnSpacing = 0; ///< mm between two columns
    QString group;            ///< group header and footer: the group's name
    StableList<Component> components;

    /// Appends a component and returns it (it stays valid while more are added), for layouts
    /// built in code: `band.add(makeLabel(...)).shiftWith = "memObs";`.
    Component& add(const Component& component);
    /// The band's component by name (without regard to case); nullptr when absent.
    Component* component(const QString& name);
    QList<BeforePrintAction> actions;
    /// Code hook run before the band prints; it may change any component of the layout
    /// (text, visibility) or suppress the band.
    std::function<void(PrintContext&)> beforePrint;
    /// Code hook run once the band is on the page (alternating row shades, remembering what
    /// printed); its changes show from the next band on.
    std::function<void(PrintContext&)> afterPrint;
};

struct Group {
    QString name;
    QString breakField; ///< a new group starts when this field's value changes
    bool newPage = false;
};

struct PageSetup {
    enum class Orientation { Portrait,
                             Landscape };
    QSizeF paper{210.0, 297.0}; ///< mm, portrait; height 0 = receipt roll of unlimited length
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10.0, marginTop = 10.0, marginRight = 10.0, marginBottom = 10.0; ///< mm

    static PageSetup a4(Orientation o = Orientation::Portrait);
    static PageSetup custom(double widthMm, double heightMm);
    static PageSetup roll(double widthMm);
    bool isRoll() const { return paper.height() <= 0; }
    /// Page size as printed (landscape swaps the sides).
    QSizeF pageSize() const;
    void setMarginsMm(double left, double top, double right, double bottom);
    void setMarginsInches(double left, double top, double right, double bottom);
};

class ReportLayout {
public:
    QString name;
    QString pipeline; ///< the rows that drive the detail band; empty = one pass without rows
    PageSetup page;
    QList<Group> groups;    ///< outermost first
    StableList<Band> bands; ///< in design order

    /// Appends a band and returns it; it stays valid while more bands are added.
    Band& addBand(BandKind kind, double height, const QString& name = {});
    Band* band(BandKind kind, const QString& group = {});
    /// Finds a band by name (without regard to case), sub-reports included.
    Band* findBand(const QString& name);
    /// Finds a component by name (without regard to case) in every band, sub-reports included.
    Component* findComponent(const QString& name);
    const Component* findComponent(const QString& name) const;
    /// A deep copy: sub-report layouts are copied too, so a run may change its copy freely.
    ReportLayout clone() const;
};

/// What a before-print hook may see and change.
class PrintContext {
public:
    virtual ~PrintContext() = default;
    virtual Component& component(const QString& name) = 0; ///< throws PrintError when absent
    virtual QVariant field(const QString& name) const = 0;
    /// A band by name (sub-reports included), to hide it or change its height. Throws PrintError
    /// when absent.
    virtual Band& band(const QString& name) = 0;
    virtual int pageNumber() const = 0;
    /// Where the band starts on the page, in mm from the top of the paper (a band that does not
    /// fit may still move to the next page; page footers see their pinned place).
    virtual double position() const = 0;
    /// Set to false to leave the band out this time.
    bool printBand = true;
    /// Set to true to print the band at the top of a new page (when the page already holds
    /// something).
    bool newPageBefore = false;
};

/// Component factories for layouts built in code.
Component makeLabel(const QString& name, const QRectF& rect, const QString& text, const FontSpec& font = {});
Component makeDataText(const QString& name, const QRectF& rect, const QString& field, const QString& format = {});
Component makeVariable(const QString& name, const QRectF& rect, const QString& expression, CalcType calc = CalcType::Value,
                       const QString& resetGroup = {}, const QString& format = {});
Component makeShape(ComponentKind kind, const QString& name, const QRectF& rect);
/// A memo of fixed text; with `stretch` it grows its band to show every line.
Component makeMemo(const QString& name, const QRectF& rect, const QString& text, const FontSpec& font = {}, bool stretch = true);
Component makeBarcode(const QString& name, const QRectF& rect, BarcodeType type, const QString& text = {});
Component makeQrCode(const QString& name, const QRectF& rect, const QString& text = {});

QString bandKindName(BandKind kind);
BandKind bandKindFromName(const QString& name, bool* ok = nullptr);

} // namespace zedmar::print
