#include "platform/print/Renderer.h"

#include "platform/core/Clock.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/Expression.h"
#include "platform/print/PrintError.h"
#include "platform/print/Symbols.h"
#include "platform/print/TextMetrics.h"

#include <QFile>
#include <QHash>
#include <optional>
#include <utility>

namespace zedmar::print {

namespace {

struct PendingPageVariable {
    int page;
    std::size_t item;
    int record;
    int text;
    SystemVariableKind kind;
    QString format;
};

/// The items one component of a band gave, and how it grew by itself.
struct Span {
    int component = 0; ///< index in the band
    std::size_t item0 = 0, item1 = 0, text0 = 0, text1 = 0;
    double grow = 0;      ///< height added by stretching text
    double rightMove = 0; ///< move of the right edge by a measured width
};

/// Works out how far each component of a band moves and grows when it follows another
/// component (`shiftWith`, `stretchWith`, `rightOf`) or the band (`shiftWithBand`,
/// `stretchWithBand`). Followers may follow followers; a circle is an error.
class Arrangement {
public:
    struct Move {
        double dx = 0, dy = 0;
        double heightMove = 0; ///< its own growth or more, when it stretches with another
        double rightMove = 0;  ///< of its right edge, on top of dx
        bool followsBand = false;
    };

    Arrangement(const Band& band, const std::vector<Span>& spans)
        : band_(band), spanOf_(std::size_t(band.components.size()), -1)
    {
        for (std::size_t k = 0; k < spans.size(); ++k)
            spanOf_[std::size_t(spans[k].component)] = int(k);
        spans_ = &spans;
        for (int i = 0; i < band.components.size(); ++i) {
            const QString key = band.components[i].name.toLower();
            if (!key.isEmpty() && !names_.contains(key))
                names_.insert(key, i);
        }
    }

    void solve(double bandGrowth)
    {
        bandGrowth_ = bandGrowth;
        state_.assign(std::size_t(band_.components.size()), 0);
        moves_.assign(std::size_t(band_.components.size()), Move{});
        for (int i = 0; i < band_.components.size(); ++i)
            resolve(i);
    }

    const Move& move(int i) const { return moves_[std::size_t(i)]; }
    bool shown(int i) const { return spanOf_[std::size_t(i)] >= 0; }
    double bottomMove(int i) const { return move(i).dy + move(i).heightMove; }
    double rightEdgeMove(int i) const { return move(i).dx + move(i).rightMove; }

private:
    int indexOf(const QString& name, const Component& follower) const
    {
        auto it = names_.constFind(name.toLower());
        if (it == names_.constEnd())
            throw PrintError(QStringLiteral("Componente %1 segue %2, que não está na faixa %3.").arg(follower.name, name, band_.name));
        return it.value();
    }

    void resolve(int i)
    {
        int& state = state_[std::size_t(i)];
        const Component& c = band_.components[i];
        if (state == 2)
            return;
        if (state == 1)
            throw PrintError(QStringLiteral("Posição circular entre componentes: %1").arg(c.name));
        state = 1;
        Move m;
        const int span = spanOf_[std::size_t(i)];
        const bool printed = c.visible && span >= 0;
        const Span none;
        const Span& own = printed ? (*spans_)[std::size_t(span)] : none;
        // A component that does not print still moves with what it follows, so that what
        // follows it can take its place.
        if (!c.shiftWith.isEmpty()) {
            const int j = indexOf(c.shiftWith, c);
            resolve(j);
            const Component& leader = band_.components[j];
            if (shown(j)) {
                m.dy = bottomMove(j);
            } else { // takes the place of the one that is not printed
                m.dy = move(j).dy + leader.rect.top() - c.rect.top();
            }
            m.followsBand = move(j).followsBand;
        }
        if (!c.rightOf.isEmpty()) {
            const int j = indexOf(c.rightOf, c);
            resolve(j);
            const Component& leader = band_.components[j];
            m.dx = shown(j) ? rightEdgeMove(j) : move(j).dx + leader.rect.left() - c.rect.left();
        }
        if (printed) {
            if (c.shiftWithBand) {
                m.dy = std::max(m.dy, bandGrowth_);
                m.followsBand = true;
            }
            m.heightMove = own.grow;
            if (!c.stretchWith.isEmpty()) {
                const int j = indexOf(c.stretchWith, c);
                resolve(j);
                if (shown(j))
                    m.heightMove = std::max(m.heightMove, bottomMove(j) - m.dy);
                m.followsBand = m.followsBand || move(j).followsBand;
            }
            if (c.stretchWithBand) {
                m.heightMove = std::max(m.heightMove, bandGrowth_ - m.dy);
                m.followsBand = true;
            }
            m.rightMove = own.rightMove;
        }
        moves_[std::size_t(i)] = m;
        state = 2;
    }

    const Band& band_;
    const std::vector<Span>* spans_ = nullptr;
    std::vector<int> spanOf_;
    QHash<QString, int> names_;
    std::vector<int> state_;
    std::vector<Move> moves_;
    double bandGrowth_ = 0;
};

class Run : public ExpressionScope, public PrintContext {
public:
    Run(const ReportLayout& layout, const PipelineResolver& pipelines, const RenderOptions& options)
        : layout_(layout.clone()), pipelines_(pipelines), sink_(options.pageSink), keepRecords_(options.keepBandRecords)
    {
        printTime_ = options.printTime.isValid() ? options.printTime : Clock::now();
        doc_.title = options.title;
        doc_.author = options.author;
        collectVariables(layout_);
    }

    RenderedDocument run()
    {
        const QSizeF size = layout_.page.pageSize();
        if (size.width() <= 0)
            throw PrintError(QStringLiteral("Tamanho de papel inválido."));
        // The first page starts once the first row is read: title and headers may show it.
        renderLevel(layout_, 0, QString(), QVariant());
        finishPage();
        const int count = pagesStarted();
        for (RenderedPage& p : doc_.pages)
            p.pageCount = count;
        resolvePageVariables(count);
        if (sink_) {
            for (const RenderedPage& p : doc_.pages)
                sink_(p);
            sentPages_ += int(doc_.pages.size());
            doc_.pages.clear();
        }
        return std::move(doc_);
    }

    // ExpressionScope
    bool lookup(const QString& name, QVariant& value) const override
    {
        if (const VariableState* variable = variableNamed(name)) {
            value = variableValue(*variable);
            return true;
        }
        for (int i = int(levels_.size()) - 1; i >= 0; --i) {
            const Level& level = levels_[std::size_t(i)];
            if (!level.source)
                continue;
            const int index = fieldIndex(level, name);
            if (index >= 0) {
                value = level.hasRow ? level.row.value(index) : QVariant();
                return true;
            }
        }
        if (name.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("pagina"), Qt::CaseInsensitive) == 0) {
            value = QVariant::fromValue(Currency(pagesStarted()));
            return true;
        }
        return false;
    }

    // PrintContext
    Component& component(const QString& name) override
    {
        Component* c = layout_.findComponent(name);
        if (!c)
            throw PrintError(QStringLiteral("Componente não encontrado no relatório: %1").arg(name));
        return *c;
    }

    QVariant field(const QString& name) const override
    {
        QVariant v;
        if (!lookup(name, v))
            throw PrintError(QStringLiteral("Campo não encontrado: %1").arg(name));
        return v;
    }

    Band& band(const QString& name) override
    {
        Band* b = layout_.findBand(name);
        if (!b)
            throw PrintError(QStringLiteral("Faixa não encontrada no relatório: %1").arg(name));
        return *b;
    }

    int pageNumber() const override { return pagesStarted(); }
    double position() const override { return y_; }

private:
    struct Level {
        ReportLayout* layout = nullptr;
        RowSource* source = nullptr;
        QString pipeline;
        QVector<QVariant> row;
        bool hasRow = false;
        /// Field index by the name as the layout writes it (-1: not a field of these rows),
        /// worked out the first time: rows are then read by position.
        mutable QHash<QString, int> indexCache;
        double xOffset = 0;
        bool headerShown = false; ///< its column header printed once: it repeats on new pages
    };

    struct VariableState {
        const Component* component = nullptr;
        const ReportLayout* owner = nullptr;
        Currency sum;
        qint64 count = 0;
    };

    static bool hasSubReport(const Band& band)
    {
        for (const Component& c : band.components)
            if (c.kind == ComponentKind::SubReport && c.subReport)
                return true;
        return false;
    }

    static int fieldIndex(const Level& level, const QString& name)
    {
        auto it = level.indexCache.constFind(name);
        if (it != level.indexCache.constEnd())
            return it.value();
        QString fieldName = name;
        if (!level.pipeline.isEmpty() && name.startsWith(level.pipeline + u'.', Qt::CaseInsensitive))
            fieldName = name.mid(level.pipeline.size() + 1);
        const int index = level.source->fieldIndex(fieldName);
        level.indexCache.insert(name, index);
        return index;
    }

    /// The variable a name stands for (nullptr: none), by the name as written.
    const VariableState* variableNamed(const QString& name) const
    {
        auto it = variableNames_.constFind(name);
        if (it == variableNames_.constEnd())
            it = variableNames_.insert(name, variables_.value(name.toLower()).get());
        return it.value();
    }

    void collectVariables(const ReportLayout& layout)
    {
        for (const Band& b : layout.bands) {
            for (const Component& c : b.components) {
                if (c.kind == ComponentKind::Variable) {
                    auto state = std::make_shared<VariableState>();
                    state->component = &c;
                    state->owner = &layout;
                    variables_.insert(c.name.toLower(), state);
                    states_.push_back(state);
                }
                if (c.subReport)
                    collectVariables(*c.subReport);
            }
        }
    }

    const Expression& expression(const QString& text) const
    {
        auto it = expressions_.constFind(text);
        if (it == expressions_.constEnd())
            it = expressions_.insert(text, Expression::parse(text));
        return it.value();
    }

    QVariant variableValue(const VariableState& v) const
    {
        switch (v.component->calc) {
        case CalcType::Sum:
            return QVariant::fromValue(v.sum);
        case CalcType::Count:
            return QVariant::fromValue(Currency::fromRaw(v.count * Currency::Scale));
        case CalcType::Value:
            break;
        }
        if (evaluating_.contains(v.component))
            throw PrintError(QStringLiteral("Variável depende de si mesma: %1").arg(v.component->name));
        evaluating_.insert(v.component);
        QVariant value;
        try {
            value = expression(v.component->expression).evaluate(*this);
        } catch (...) {
            evaluating_.remove(v.component);
            throw;
        }
        evaluating_.remove(v.component);
        return value;
    }

    void accumulate(const ReportLayout& layout)
    {
        for (const auto& v : states_) {
            if (v->owner != &layout)
                continue;
            if (v->component->calc == CalcType::Sum)
                v->sum = checkedAdd(v->sum, toCurrency(expression(v->component->expression).evaluate(*this)));
            else if (v->component->calc == CalcType::Count)
                ++v->count;
        }
    }

    void resetVariables(const ReportLayout* layout, const QString& resetOn, bool all = false)
    {
        for (const auto& v : states_) {
            if (layout && v->owner != layout)
                continue;
            if (all || v->component->resetGroup.compare(resetOn, Qt::CaseInsensitive) == 0) {
                v->sum = Currency();
                v->count = 0;
            }
        }
    }

    QVariant componentValue(const Component& c) const
    {
        if (!c.expression.isEmpty())
            return expression(c.expression).evaluate(*this);
        if (!c.dataField.isEmpty()) {
            QString name = c.dataField;
            if (!c.pipeline.isEmpty())
                name = c.pipeline + u'.' + c.dataField;
            QVariant v;
            if (lookup(name, v))
                return v;
            if (!c.pipeline.isEmpty() && otherPipelineValue(c.pipeline, c.dataField, v))
                return v;
            throw PrintError(QStringLiteral("Campo não encontrado: %1 (componente %2)").arg(c.dataField, c.name));
        }
        return c.text;
    }

    /// A field of a pipeline that does not drive any band (a company header over the list):
    /// its first row.
    bool otherPipelineValue(const QString& pipeline, const QString& field, QVariant& value) const
    {
        const QString key = pipeline.toLower();
        auto it = firstRows_.find(key);
        if (it == firstRows_.end()) {
            RowSource* source = pipelines_ ? pipelines_(pipeline) : nullptr;
            if (!source)
                throw PrintError(QStringLiteral("Fonte de dados não informada: %1").arg(pipeline));
            std::pair<QStringList, QVector<QVariant>> first;
            source->setLink({}, {});
            source->rewind();
            first.first = source->fieldNames();
            if (!source->fetch(first.second))
                first.second = QVector<QVariant>(first.first.size());
            it = firstRows_.insert(key, first);
        }
        MemoryRowSource names(it.value().first);
        const int index = names.fieldIndex(field);
        if (index < 0)
            return false;
        value = it.value().second.value(index);
        return true;
    }

    QString pageVariableText(SystemVariableKind kind, const QString& format, int page, int count) const
    {
        switch (kind) {
        case SystemVariableKind::PageNumber:
            return format.isEmpty() ? QString::number(page) : formatNumber(format, Currency(page));
        case SystemVariableKind::PageCount:
            return format.isEmpty() ? QString::number(count) : formatNumber(format, Currency(count));
        case SystemVariableKind::PageNofM:
            return (format.isEmpty() ? QStringLiteral("Página %1 de %2") : format).arg(page).arg(count);
        case SystemVariableKind::PrintDate:
            return formatDateTime(format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format, printTime_);
        case SystemVariableKind::PrintDateTime:
            return formatDateTime(format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : format, printTime_);
        }
        return {};
    }

    static bool canGrow(const Band& band)
    {
        for (const Component& c : band.components)
            if (c.visible && (c.stretch || c.rect.bottom() > band.height || !c.shiftWith.isEmpty() || !c.stretchWith.isEmpty()))
                return true;
        return false;
    }

    /// Room the page footers take: a footer whose texts grow is measured, once a page, with
    /// what it would print then (its hooks run only when it prints), so the body stops above
    /// the grown footer.
    double footerHeight()
    {
        const int page = pagesStarted();
        double total = 0;
        for (const Band& b : layout_.bands) {
            if (b.kind != BandKind::PageFooter || !b.visible || (b.firstPageOnly && page > 1))
                continue;
            if (!canGrow(b)) {
                total += b.height;
                continue;
            }
            auto it = footerHeights_.find(&b);
            if (it == footerHeights_.end() || it->first != page)
                it = footerHeights_.insert(&b, {page, layoutBand(b, 0).height});
            total += it->second;
        }
        return total;
    }

    double pageBodyLimit() { return layout_.page.pageSize().height() - layout_.page.marginBottom - footerHeight(); }

    void newPage()
    {
        finishPage();
        columnRow_ = {};
        RenderedPage page;
        page.size = layout_.page.pageSize();
        page.pageNumber = pagesStarted() + 1;
        doc_.pages.push_back(std::move(page));
        y_ = layout_.page.marginTop;
        resetVariables(nullptr, QStringLiteral("page"));
        inPageFrame_ = true;
        for (Band& b : layout_.bands)
            if (b.kind == BandKind::PageHeader && !(b.firstPageOnly && pagesStarted() > 1))
                emitBand(b, 0);
        pageHasTitle_ = false;
        if (pagesStarted() == 1)
            for (Band& b : layout_.bands)
                if (b.kind == BandKind::Title && emitBand(b, 0))
                    pageHasTitle_ = true;
        for (Band& b : layout_.bands)
            if (b.kind == BandKind::ColumnHeader)
                emitBand(b, 0);
        // Sub-report rows that go on over the page keep their column header above them.
        for (std::size_t i = 1; i < levels_.size(); ++i) {
            if (!levels_[i].headerShown)
                continue;
            for (Band& b : levels_[i].layout->bands)
                if (b.kind == BandKind::ColumnHeader)
                    emitBand(b, int(i), levels_[i].xOffset);
        }
        inPageFrame_ = false;
        pageHasBody_ = false;
    }

    void finishPage()
    {
        if (doc_.pages.empty() || pageFinished_ == pagesStarted())
            return;
        pageFinished_ = pagesStarted();
        inPageFrame_ = true;
        RenderedPage& current = doc_.pages.back();
        if (!layout_.page.isRoll())
            y_ = current.size.height() - layout_.page.marginBottom - footerHeight(); // what their hooks see
        // Footers are laid out first: their grown height decides where the stack starts.
        std::vector<std::pair<Band*, Placed>> footers;
        double footerTotal = 0;
        for (Band& b : layout_.bands) {
            if (b.kind != BandKind::PageFooter || (b.firstPageOnly && pagesStarted() > 1))
                continue;
            if (std::optional<Placed> placed = prepareBand(b, 0)) {
                footerTotal += placed->height;
                footers.emplace_back(&b, std::move(*placed));
            }
        }
        RenderedPage& page = doc_.pages.back();
        if (layout_.page.isRoll())
            page.size.setHeight(y_ + footerTotal + layout_.page.marginBottom);
        else
            y_ = page.size.height() - layout_.page.marginBottom - footerTotal; // pinned to the bottom
        for (auto& [band, placed] : footers)
            placeBand(*band, placed, 0);
        printBackground();
        inPageFrame_ = false;
        handOut();
    }

    /// Pages the run has started, those already handed to the sink included.
    int pagesStarted() const { return sentPages_ + int(doc_.pages.size()); }

    /// Writes the page numbers (and, once the run is over, the page total) into the pages and
    /// band records still held.
    void resolvePageVariables(int count)
    {
        for (const PendingPageVariable& v : pending_) {
            const QString text = pageVariableText(v.kind, v.format, v.page + 1, count);
            doc_.pages[std::size_t(v.page - sentPages_)].items[v.item].text = text;
            if (v.record >= 0 && v.text >= 0)
                doc_.records[std::size_t(v.record)].texts[std::size_t(v.text)].text = text;
        }
        pending_.clear();
    }

    /// A finished page goes to the sink at once, and the run forgets it, unless it shows the
    /// page total (known only at the end) or an earlier page still waits for it: pages leave
    /// in order.
    void handOut()
    {
        if (!sink_ || doc_.pages.size() != 1)
            return;
        for (const PendingPageVariable& v : pending_)
            if (v.kind != SystemVariableKind::PageNumber)
                return;
        resolvePageVariables(0);
        RenderedPage& page = doc_.pages.front();
        page.pageCount = 0; // not known yet
        sink_(page);
        doc_.pages.clear();
        ++sentPages_;
    }

    /// Background bands go under everything else on the page, from the top-left margin corner.
    void printBackground()
    {
        const int pageIndex = pagesStarted() - 1;
        std::vector<PageItem> items;
        std::vector<PendingPageVariable> variables;
        for (Band& b : layout_.bands) {
            if (b.kind != BandKind::Background)
                continue;
            std::optional<Placed> placed = prepareBand(b, 0);
            if (!placed)
                continue;
            for (const PlacedPageVariable& v : placed->pageVariables)
                variables.push_back(PendingPageVariable{pageIndex, items.size() + v.item, -1, -1, v.component->systemVariable,
                                                        v.component->displayFormat});
            for (PageItem& item : placed->items) {
                item.rect.translate(0, layout_.page.marginTop);
                items.push_back(std::move(item));
            }
        }
        if (items.empty())
            return;
        std::vector<PageItem>& pageItems = doc_.pages.back().items;
        // The page's own variables are the last ones waiting.
        for (auto v = pending_.rbegin(); v != pending_.rend() && v->page == pageIndex; ++v)
            v->item += items.size();
        pageItems.insert(pageItems.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        pending_.insert(pending_.end(), variables.begin(), variables.end());
    }

    struct PlacedPageVariable {
        std::size_t item;
        int text;
        const Component* component;
    };

    struct Placed {
        std::vector<PageItem> items;
        std::vector<PlacedPageVariable> pageVariables;
        std::vector<BandText> texts;
        std::vector<Span> spans;
        double baseHeight = 0; ///< the band's design height
        double height = 0;     ///< grown by stretching components
        double grow = 0;       ///< of the component being laid out
        double rightMove = 0;  ///< of the component being laid out
    };

    void layoutText(const Component& c, const QString& text, Placed& out, double xOffset, bool pageVariable)
    {
        PageItem item;
        item.kind = PageItem::Kind::Text;
        item.rect = c.rect.translated(xOffset, 0);
        item.font = c.font;
        item.alignment = c.alignment;
        item.verticalAlignment = c.verticalAlignment;
        item.color = c.color;
        item.rotation = c.rotation;
        item.borders = c.borders;
        item.penWidth = c.penWidth;
        item.lineStyle = c.lineStyle;
        item.text = text;
        // Page numbers are known only when the run ends: they keep their box.
        const bool autoSize = c.autoSize && c.rotation == 0 && !pageVariable;
        if (c.shrinkToFit && !autoSize && !text.contains(u'\n'))
            item.font = TextMetrics::shrinkToFit(c.font, text, c.rect.width(), c.minFontSize);
        const bool multiLine = (c.kind == ComponentKind::Memo || c.wordWrap) && !autoSize;
        if (multiLine && !pageVariable) {
            // Turned text wraps along its box's height.
            const double along = c.rotation == 0 ? c.rect.width() : c.rect.height();
            const double across = c.rotation == 0 ? c.rect.height() : c.rect.width();
            QStringList lines = TextMetrics::wrap(item.font, text, along);
            const double lineHeight = TextMetrics::lineHeightMm(item.font);
            const double needed = lines.size() * lineHeight;
            if (c.stretch && c.rotation == 0) {
                if (needed > c.rect.height()) {
                    item.rect.setHeight(needed);
                    out.grow = needed - c.rect.height();
                }
            } else if (needed > across + 1e-6) {
                // A box that does not grow shows the whole lines that fit it, not text over its
                // neighbours.
                lines = lines.mid(0, std::max(1, int((across + 1e-6) / lineHeight)));
            }
            item.text = lines.join(u'\n');
        }
        if (autoSize) {
            double width = 0;
            for (const QString& line : item.text.split(u'\n'))
                width = std::max(width, TextMetrics::widthMm(item.font, line));
            const QRectF design = item.rect;
            item.rect.setWidth(width);
            if (c.alignment == Alignment::Right)
                item.rect.moveRight(design.right());
            else if (c.alignment == Alignment::Center)
                item.rect.moveLeft(design.center().x() - width / 2);
            out.rightMove = item.rect.right() - design.right();
        }
        if (pageVariable)
            out.pageVariables.push_back(PlacedPageVariable{out.items.size(), int(out.texts.size()), &c});
        out.items.push_back(std::move(item));
        const PageItem& placed = out.items.back();
        out.texts.push_back(BandText{c.name, placed.text, placed.rect.left(), placed.rect.width(), c.alignment});
    }

    void layoutComponent(const Component& c, Placed& out, double xOffset)
    {
        const QRectF rect = c.rect.translated(xOffset, 0);
        PageItem item;
        item.rect = rect;
        item.color = c.color;
        item.fill = c.fill;
        item.penWidth = c.penWidth;
        item.lineStyle = c.lineStyle;
        switch (c.kind) {
        case ComponentKind::Label:
            layoutText(c, c.text, out, xOffset, false);
            return;
        case ComponentKind::DataText:
        case ComponentKind::Memo:
            layoutText(c, formatValue(componentValue(c), c.displayFormat, c.mask), out, xOffset, false);
            return;
        case ComponentKind::Variable: {
            layoutText(c, formatValue(variableValue(*variableNamed(c.name)), c.displayFormat, c.mask), out, xOffset, false);
            return;
        }
        case ComponentKind::SystemVariable: {
            const bool perPage = c.systemVariable == SystemVariableKind::PageNumber
                                 || c.systemVariable == SystemVariableKind::PageCount || c.systemVariable == SystemVariableKind::PageNofM;
            layoutText(c, perPage ? QString() : pageVariableText(c.systemVariable, c.displayFormat, 0, 0), out, xOffset, perPage);
            return;
        }
        case ComponentKind::Line:
            item.kind = PageItem::Kind::Line;
            break;
        case ComponentKind::Frame:
            item.kind = PageItem::Kind::Rect;
            break;
        case ComponentKind::FilledArea:
            item.kind = PageItem::Kind::Rect;
            item.penWidth = 0;
            if (!item.fill.isValid())
                item.fill = c.color;
            break;
        case ComponentKind::CheckBox: {
            const double side = std::min(rect.width(), rect.height());
            item.kind = PageItem::Kind::Rect;
            item.rect = QRectF(rect.left(), rect.top(), side, side);
            item.fill = QColor();
            out.items.push_back(item);
            const QString value = componentValue(c).toString().trimmed();
            if (value.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 || value.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0) {
                const QRectF box = item.rect.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                PageItem cross = item;
                cross.kind = PageItem::Kind::Line;
                cross.rect = box;
                out.items.push_back(cross);
                cross.rect = QRectF(box.bottomLeft(), box.topRight()); // negative height: the other diagonal
                out.items.push_back(std::move(cross));
            }
            out.texts.push_back(BandText{c.name, value, rect.left(), rect.width(), Alignment::Left});
            return;
        }
        case ComponentKind::Barcode:
        case ComponentKind::QrCode: {
            const QString data = formatValue(componentValue(c)).trimmed();
            if (data.isEmpty())
                return;
            const SymbolShape shape = c.kind == ComponentKind::QrCode ? encodeQrCode(data) : encodeBarcode(c.barcodeType, data, c.wideRatio);
            item.kind = PageItem::Kind::Symbol;
            item.modules = std::make_shared<const std::vector<QRectF>>(shape.bars);
            if (c.kind == ComponentKind::QrCode) { // square, centred in its box
                const double side = std::min(rect.width(), rect.height());
                item.rect = QRectF(rect.left() + (rect.width() - side) / 2, rect.top(), side, side);
            } else if (c.moduleWidth > 0 && shape.modules > 0) { // the code decides the width
                item.rect.setWidth(shape.modules * c.moduleWidth);
                out.rightMove = item.rect.right() - rect.right();
            }
            const double symbolWidth = item.rect.width();
            out.items.push_back(std::move(item));
            if (c.kind == ComponentKind::Barcode && c.showBarcodeText) {
                PageItem caption;
                caption.kind = PageItem::Kind::Text;
                caption.font = c.font;
                caption.alignment = Alignment::Center;
                caption.text = data;
                caption.rect = QRectF(rect.left(), rect.bottom(), symbolWidth, TextMetrics::lineHeightMm(c.font));
                out.items.push_back(std::move(caption));
            }
            return;
        }
        case ComponentKind::Image: {
            QImage image;
            if (!c.imageData.isEmpty()) {
                image.loadFromData(c.imageData);
            } else if (!c.imageFile.isEmpty()) {
                image = cachedImage(c.imageFile);
            } else if (!c.dataField.isEmpty() || !c.expression.isEmpty()) {
                const QVariant v = componentValue(c);
                if (v.typeId() == QMetaType::QByteArray)
                    image.loadFromData(v.toByteArray());
                else if (!v.toString().isEmpty())
                    image = cachedImage(v.toString());
            }
            if (image.isNull())
                return; // a missing picture leaves the box empty
            item.kind = PageItem::Kind::Image;
            item.image = image;
            item.keepAspect = c.keepAspect;
            item.center = c.center;
            break;
        }
        case ComponentKind::SubReport:
            return;
        }
        out.items.push_back(std::move(item));
    }

    QImage cachedImage(const QString& file)
    {
        auto it = images_.constFind(file);
        if (it == images_.constEnd())
            it = images_.insert(file, QImage(file));
        return it.value();
    }

    void runActions(Band& band)
    {
        for (const BeforePrintAction& a : band.actions) {
            Component& target = component(a.component);
            const QVariant value = expression(a.expression).evaluate(*this);
            if (a.property == BeforePrintAction::Property::Visible)
                target.visible = isTrue(value);
            else
                target.text = formatValue(value, target.displayFormat);
        }
    }

    /// Lays a band out where it stands in the layout (items from the band's corner at y 0).
    Placed layoutBand(const Band& band, double xOffset)
    {
        Placed placed;
        placed.baseHeight = placed.height = band.height;
        const double x = layout_.page.marginLeft + xOffset;
        for (int i = 0; i < band.components.size(); ++i) {
            const Component& c = band.components[i];
            if (!c.visible)
                continue;
            Span span;
            span.component = i;
            span.item0 = placed.items.size();
            span.text0 = placed.texts.size();
            placed.grow = placed.rightMove = 0;
            layoutComponent(c, placed, x);
            span.item1 = placed.items.size();
            span.text1 = placed.texts.size();
            span.grow = placed.grow;
            span.rightMove = placed.rightMove;
            placed.spans.push_back(span);
        }
        arrange(band, placed);
        return placed;
    }

    /// Moves and grows the components that follow others or the band, and gives the band its
    /// height: it keeps the distance below every component that grew or moved down.
    static void arrange(const Band& band, Placed& placed)
    {
        bool related = false;
        for (const Component& c : band.components)
            related = related || !c.shiftWith.isEmpty() || !c.stretchWith.isEmpty() || !c.rightOf.isEmpty() || c.shiftWithBand
                      || c.stretchWithBand;
        if (!related) {
            double grow = 0;
            for (const Span& s : placed.spans)
                grow = std::max(grow, s.grow);
            placed.height = placed.baseHeight + grow;
            containItems(band, placed);
            return;
        }
        Arrangement a(band, placed.spans);
        // First without the band's growth: what follows the band cannot make it grow.
        a.solve(0);
        double grow = 0;
        for (int i = 0; i < band.components.size(); ++i)
            if (a.shown(i) && !a.move(i).followsBand)
                grow = std::max(grow, a.bottomMove(i));
        placed.height = placed.baseHeight + grow;
        a.solve(grow);
        for (const Span& s : placed.spans) {
            const Component& c = band.components[s.component];
            const Arrangement::Move& m = a.move(s.component);
            const double extra = m.heightMove - s.grow;
            for (std::size_t k = s.item0; k < s.item1; ++k) {
                PageItem& item = placed.items[k];
                item.rect.translate(m.dx, m.dy);
                if (extra != 0 && stretches(c, item))
                    item.rect.setHeight(item.rect.height() + extra);
            }
            for (std::size_t k = s.text0; k < s.text1; ++k)
                placed.texts[k].x += m.dx;
        }
        containItems(band, placed);
    }

    /// A band is at least as high as what it prints: a component placed below its height (a
    /// grid row more than the band was sized for) pushes the next band down instead of being
    /// printed over it. Background bands take no room.
    static void containItems(const Band& band, Placed& placed)
    {
        if (band.kind == BandKind::Background)
            return;
        for (const PageItem& item : placed.items)
            placed.height = std::max(placed.height, std::max(item.rect.top(), item.rect.bottom()));
    }

    /// Symbols and check boxes keep their shape; a horizontal rule stays a rule.
    static bool stretches(const Component& c, const PageItem& item)
    {
        switch (c.kind) {
        case ComponentKind::CheckBox:
        case ComponentKind::Barcode:
        case ComponentKind::QrCode:
        case ComponentKind::SubReport:
            return false;
        case ComponentKind::Line:
            return item.rect.width() == 0;
        default:
            return true;
        }
    }

    /// Runs the band's template actions and code hook; nothing when the band is left out.
    /// Starts the new page a previous band or the hook asked for.
    std::optional<Placed> prepareBand(Band& band, double xOffset)
    {
        if (!band.visible)
            return std::nullopt;
        runActions(band);
        newPageBefore = false;
        if (band.beforePrint) {
            printBand = true;
            band.beforePrint(*this);
            if (!printBand) {
                newPageBefore = false;
                return std::nullopt;
            }
        }
        const bool requested = newPageBefore && pageHasBody_;
        newPageBefore = false;
        if ((breakPending_ || requested) && !inPageFrame_) {
            breakPending_ = false;
            newPage();
        }
        return layoutBand(band, xOffset);
    }

    /// Puts a laid-out band at the current position.
    /// `last` is false for the parts of a band that goes on over the next page: its after-print
    /// hook and its new-page request wait for the last part. A `continuation` part adds no band
    /// record of its own (the exports see the band once).
    void placeBand(Band& band, Placed& placed, int level, bool last = true, bool continuation = false)
    {
        const int pageIndex = pagesStarted() - 1;
        RenderedPage& page = doc_.pages.back();
        const std::size_t firstItem = page.items.size();
        for (PageItem& item : placed.items) {
            item.rect.translate(0, y_);
            page.items.push_back(std::move(item));
        }
        const bool record = keepRecords_ && !continuation;
        const int recordIndex = record ? int(doc_.records.size()) : -1;
        for (const PlacedPageVariable& v : placed.pageVariables)
            pending_.push_back(PendingPageVariable{pageIndex, firstItem + v.item, recordIndex, v.text,
                                                   v.component->systemVariable, v.component->displayFormat});
        if (record) {
            BandRecord r;
            r.kind = band.kind;
            r.band = band.name;
            r.level = level;
            r.page = pageIndex;
            for (BandText& t : placed.texts)
                t.x -= layout_.page.marginLeft;
            r.texts = std::move(placed.texts);
            doc_.records.push_back(std::move(r));
        }
        y_ += placed.height;
        if (!inPageFrame_)
            pageHasBody_ = true;
        if (!last)
            return;
        if (band.newPageAfter && !inPageFrame_)
            breakPending_ = true;
        if (band.afterPrint)
            band.afterPrint(*this);
    }

    /// Prints one band at the current position; returns false when it was left out.
    bool emitBand(Band& band, int level, double xOffset = 0)
    {
        const bool columned = band.kind == BandKind::Detail && band.columns > 1 && !band.alignToBottom && !inPageFrame_;
        const bool nextColumn = columned && columnRow_.band == &band && columnRow_.next < band.columns;
        if (nextColumn)
            y_ = columnRow_.top; // what its hooks see
        std::optional<Placed> placed = prepareBand(band, xOffset);
        if (!placed) {
            if (columnRow_.band)
                y_ = columnRow_.top + columnRow_.height;
            return false;
        }
        if (!nextColumn) // any other band starts below the row of columns (y_ is there already)
            columnRow_ = {};
        // Title bands fill the first page like the body does: a row that no longer fits after
        // them starts the next page instead of printing over the page footer.
        if (!inPageFrame_ && !layout_.page.isRoll() && (pageHasBody_ || pageHasTitle_) && y_ + placed->height > pageBodyLimit()) {
            newPage();
            // The new page's header hooks may have changed this band (rows that widen from page
            // 2 on): it is laid out again for the page it prints on.
            placed = layoutBand(band, xOffset);
        }
        if (columned) {
            if (!columnRow_.band)
                columnRow_ = ColumnRow{&band, y_, 0, 0};
            const double dx = columnRow_.next * columnPitch(band, xOffset);
            for (PageItem& item : placed->items)
                item.rect.translate(dx, 0);
            for (BandText& t : placed->texts)
                t.x += dx;
            placeBand(band, *placed, level);
            columnRow_.height = std::max(columnRow_.height, placed->height);
            ++columnRow_.next;
            y_ = columnRow_.top + columnRow_.height;
            return true;
        }
        if (band.alignToBottom && !inPageFrame_ && !layout_.page.isRoll())
            y_ = std::max(y_, pageBodyLimit() - placed->height);
        // A band that grew taller than the rest of the page (a memo of several pages) goes on
        // over the next pages instead of running off the paper. A band drawn that tall prints
        // as drawn (a full-page back of a form).
        const bool grew = placed->height > band.height + 1e-6;
        bool continued = false;
        while (grew && !inPageFrame_ && !layout_.page.isRoll() && y_ + placed->height > pageBodyLimit() + 1e-6) {
            const double before = placed->height;
            Placed rest = splitAt(*placed, pageBodyLimit() - y_);
            if (rest.height >= before - 1e-6) { // nothing fits this page
                if (!pageHasBody_)
                    break; // nor an empty one: printed as it is
                newPage();
                *placed = std::move(rest);
                continue;
            }
            placeBand(band, *placed, level, false, continued);
            continued = true;
            newPage();
            *placed = std::move(rest);
        }
        placeBand(band, *placed, level, true, continued);
        return true;
    }

    /// Distance from one column of a multi-column band to the next.
    double columnPitch(const Band& band, double xOffset) const
    {
        const PageSetup& page = layout_.page;
        const double width = page.pageSize().width() - page.marginLeft - page.marginRight - xOffset;
        const double column = (width - (band.columns - 1) * band.columnSpacing) / band.columns;
        if (column <= 0)
            throw PrintError(QStringLiteral("As %1 colunas da faixa %2 não cabem na largura da página.").arg(band.columns).arg(band.name));
        return column + band.columnSpacing;
    }

    /// Cuts a laid-out band to fit a height: what lies below goes to the returned part, from its
    /// top. Texts are cut between lines, frames and vertical lines in two; other items that
    /// cross the cut go whole to the second part. The band's texts for the exports stay with
    /// the first part.
    static Placed splitAt(Placed& first, double room)
    {
        // The cut goes between two lines of every text it crosses, so what lies below keeps its
        // distance to the text's last line.
        const double eps = 1e-6;
        double cut = room;
        for (const PageItem& item : first.items) {
            if (item.kind != PageItem::Kind::Text || item.rotation != 0 || item.rect.top() >= cut - eps || item.rect.bottom() <= cut + eps)
                continue;
            const double lineHeight = TextMetrics::lineHeightMm(item.font);
            cut = std::min(cut, item.rect.top() + std::floor((cut - item.rect.top() + eps) / lineHeight) * lineHeight);
        }
        Placed rest;
        rest.baseHeight = rest.height = std::max(0.0, first.height - cut);
        std::vector<PageItem> kept;
        std::vector<std::ptrdiff_t> newIndex(first.items.size(), -1); // kept: >= 0; moved: -2 - index in rest
        for (std::size_t k = 0; k < first.items.size(); ++k) {
            PageItem& item = first.items[k];
            const QRectF r = item.rect;
            if (std::min(r.top(), r.bottom()) >= cut - eps) {
                item.rect.translate(0, -cut);
                newIndex[k] = -2 - std::ptrdiff_t(rest.items.size());
                rest.items.push_back(std::move(item));
                continue;
            }
            if (std::max(r.top(), r.bottom()) <= cut + eps) {
                newIndex[k] = std::ptrdiff_t(kept.size());
                kept.push_back(std::move(item));
                continue;
            }
            PageItem tail = item;
            const bool vertical = item.kind == PageItem::Kind::Line && r.width() == 0;
            if (item.kind == PageItem::Kind::Text && item.rotation == 0) {
                const QStringList lines = item.text.split(u'\n');
                const double lineHeight = TextMetrics::lineHeightMm(item.font);
                const int fit = std::clamp(int((cut - r.top() + eps) / lineHeight), 0, int(lines.size()));
                item.text = lines.mid(0, fit).join(u'\n');
                item.rect.setBottom(cut);
                tail.text = lines.mid(fit).join(u'\n');
                tail.rect = QRectF(r.left(), 0, r.width(), std::max(r.bottom() - cut, (lines.size() - fit) * lineHeight));
            } else if (item.kind == PageItem::Kind::Rect || vertical) {
                item.rect.setBottom(cut);
                tail.rect = QRectF(r.left(), 0, r.width(), r.bottom() - cut);
            } else { // whole to the next part
                tail.rect.moveTop(0);
                newIndex[k] = -2 - std::ptrdiff_t(rest.items.size());
                rest.items.push_back(std::move(tail));
                continue;
            }
            newIndex[k] = std::ptrdiff_t(kept.size());
            kept.push_back(std::move(item));
            rest.items.push_back(std::move(tail));
        }
        first.items = std::move(kept);
        first.height = cut;
        std::vector<PlacedPageVariable> variables;
        for (PlacedPageVariable v : first.pageVariables) {
            const std::ptrdiff_t index = newIndex[v.item];
            if (index >= 0) {
                v.item = std::size_t(index);
                variables.push_back(v);
            } else {
                v.item = std::size_t(-2 - index);
                v.text = -1;
                rest.pageVariables.push_back(v);
            }
        }
        first.pageVariables = std::move(variables);
        return rest;
    }

    /// Bands aligned to the bottom that follow one another sit together at the bottom of the
    /// page, in their order (a receipt over the compensation slip).
    void emitBottomRun(const std::vector<Band*>& run, int level, double xOffset)
    {
        columnRow_ = {};
        if (run.size() == 1) {
            emitBand(*run.front(), level, xOffset);
            return;
        }
        std::vector<std::pair<Band*, Placed>> prepared;
        double total = 0;
        for (Band* b : run) {
            if (std::optional<Placed> placed = prepareBand(*b, xOffset)) {
                total += placed->height;
                prepared.emplace_back(b, std::move(*placed));
            }
        }
        if (prepared.empty())
            return;
        if (!inPageFrame_ && !layout_.page.isRoll()) {
            if (pageHasBody_ && y_ + total > pageBodyLimit())
                newPage();
            y_ = std::max(y_, pageBodyLimit() - total);
        }
        for (auto& [band, placed] : prepared)
            placeBand(*band, placed, level);
    }

    void printBands(ReportLayout& layout, BandKind kind, const QString& group, int level, double xOffset)
    {
        std::vector<Band*> run;
        for (Band& b : layout.bands) {
            if (b.kind != kind || !(group.isNull() || b.group.compare(group, Qt::CaseInsensitive) == 0))
                continue;
            if (b.alignToBottom && b.visible && !inPageFrame_) {
                run.push_back(&b);
                continue;
            }
            if (!run.empty())
                emitBottomRun(std::exchange(run, {}), level, xOffset);
            emitBand(b, level, xOffset);
        }
        if (!run.empty())
            emitBottomRun(run, level, xOffset);
    }

    void renderLevel(ReportLayout& layout, int level, const QString& linkField, const QVariant& linkValue, double xOffset = 0)
    {
        Level state;
        state.layout = &layout;
        state.pipeline = layout.pipeline;
        state.xOffset = xOffset;
        if (!layout.pipeline.isEmpty()) {
            state.source = pipelines_ ? pipelines_(layout.pipeline) : nullptr;
            if (!state.source)
                throw PrintError(QStringLiteral("Fonte de dados não informada: %1").arg(layout.pipeline));
            state.source->setLink(linkField, linkValue);
            state.source->rewind();
        }
        levels_.push_back(state);
        struct Pop {
            std::vector<Level>& v;
            ~Pop() { v.pop_back(); }
        } pop{levels_};
        if (level > 0) {
            resetVariables(&layout, {}, true);
            printBands(layout, BandKind::Title, QString(), level, xOffset);
            printBands(layout, BandKind::ColumnHeader, QString(), level, xOffset);
            levels_.back().headerShown = true;
        }
        for (const Group& g : layout.groups)
            if (!layout.band(BandKind::GroupHeader, g.name) && !layout.band(BandKind::GroupFooter, g.name) && g.breakField.isEmpty())
                throw PrintError(QStringLiteral("Grupo sem campo de quebra: %1").arg(g.name));

        QVector<QVariant> previousKeys;
        bool any = false;
        auto fetch = [&]() -> bool {
            Level& current = levels_.back();
            if (!current.source) {
                if (any)
                    return false;
                current.hasRow = true;
                return true;
            }
            QVector<QVariant> row;
            if (!current.source->fetch(row))
                return false;
            current.row = std::move(row);
            current.hasRow = true;
            return true;
        };
        auto groupKeys = [&]() {
            QVector<QVariant> keys;
            for (const Group& g : layout.groups)
                keys << field(g.breakField);
            return keys;
        };
        QVector<QVariant> lastRow;
        while (fetch()) {
            if (level == 0 && pagesStarted() == 0)
                newPage();
            const QVector<QVariant> keys = groupKeys();
            int firstChanged = any ? int(layout.groups.size()) : 0;
            if (any) {
                for (int g = 0; g < layout.groups.size(); ++g) {
                    if (!sameKey(keys[g], previousKeys[g])) {
                        firstChanged = g;
                        break;
                    }
                }
                if (firstChanged < layout.groups.size()) {
                    // Footers print with the values of the group's last row.
                    QVector<QVariant> newRow = levels_.back().row;
                    levels_.back().row = lastRow;
                    for (int g = int(layout.groups.size()) - 1; g >= firstChanged; --g)
                        printBands(layout, BandKind::GroupFooter, layout.groups[g].name, level, xOffset);
                    levels_.back().row = newRow;
                }
            }
            for (int g = firstChanged; g < layout.groups.size(); ++g) {
                resetVariables(&layout, layout.groups[g].name);
                if (layout.groups[g].newPage && any && level == 0 && pageHasBody_)
                    newPage();
                printBands(layout, BandKind::GroupHeader, layout.groups[g].name, level, xOffset);
            }
            previousKeys = keys;
            any = true;
            accumulate(layout);
            std::vector<Band*> bottomRun;
            for (Band& b : layout.bands) {
                if (b.kind != BandKind::Detail)
                    continue;
                if (b.alignToBottom && b.visible && !hasSubReport(b)) {
                    bottomRun.push_back(&b);
                    continue;
                }
                if (!bottomRun.empty())
                    emitBottomRun(std::exchange(bottomRun, {}), level, xOffset);
                if (!emitBand(b, level, xOffset))
                    continue;
                for (Component& c : b.components) {
                    if (c.kind != ComponentKind::SubReport || !c.visible || !c.subReport)
                        continue;
                    const QVariant masterValue = c.masterField.isEmpty() ? QVariant() : field(c.masterField);
                    renderLevel(*c.subReport, level + 1, c.masterField.isEmpty() ? QString() : c.detailField, masterValue,
                                xOffset + c.rect.left());
                }
            }
            if (!bottomRun.empty())
                emitBottomRun(bottomRun, level, xOffset);
            lastRow = levels_.back().row;
        }
        if (level == 0 && pagesStarted() == 0)
            newPage();
        if (any && !layout.groups.isEmpty()) {
            for (int g = int(layout.groups.size()) - 1; g >= 0; --g)
                printBands(layout, BandKind::GroupFooter, layout.groups[g].name, level, xOffset);
        }
        printBands(layout, BandKind::Summary, QString(), level, xOffset);
    }

    ReportLayout layout_;
    PipelineResolver pipelines_;
    PageSink sink_;
    bool keepRecords_ = true;
    RenderedDocument doc_;
    int sentPages_ = 0; ///< handed to the sink: doc_.pages starts after them
    /// The row of a multi-column detail band being filled (none: band is null).
    struct ColumnRow {
        const Band* band = nullptr;
        double top = 0;
        double height = 0;
        int next = 0; ///< the column the band's next row takes
    } columnRow_;
    QDateTime printTime_;
    double y_ = 0;
    bool pageHasBody_ = false;
    bool pageHasTitle_ = false; ///< the first page printed title bands
    bool inPageFrame_ = false;
    bool breakPending_ = false;
    int pageFinished_ = 0;
    std::vector<Level> levels_;
    QHash<QString, std::shared_ptr<VariableState>> variables_; ///< by lower-case name
    mutable QHash<QString, const VariableState*> variableNames_;
    std::vector<std::shared_ptr<VariableState>> states_;
    mutable QHash<QString, Expression> expressions_;
    mutable QSet<const Component*> evaluating_;
    QHash<QString, QImage> images_;
    mutable QHash<QString, std::pair<QStringList, QVector<QVariant>>> firstRows_;
    std::vector<PendingPageVariable> pending_;
    QHash<const Band*, std::pair<int, double>> footerHeights_; ///< page, measured height
};

} // namespace

RenderedDocument renderReport(const ReportLayout& layout, const PipelineResolver& pipelines, const RenderOptions& options)
{
    Run run(layout, pipelines, options);
    return run.run();
}

} // namespace zedmar::print
