#include "platform/print/Renderer.h"

#include "platform/print/DisplayFormat.h"
#include "platform/print/Expression.h"
#include "platform/print/PrintError.h"
#include "platform/print/Symbols.h"
#include "platform/print/TextMetrics.h"

#include <QFile>
#include <QHash>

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

class Run : public ExpressionScope, public PrintContext {
public:
    Run(const ReportLayout& layout, const PipelineResolver& pipelines, const RenderOptions& options)
        : layout_(layout.clone()), pipelines_(pipelines)
    {
        printTime_ = options.printTime.isValid() ? options.printTime : QDateTime::currentDateTime();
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
        const int count = int(doc_.pages.size());
        for (RenderedPage& p : doc_.pages)
            p.pageCount = count;
        for (const PendingPageVariable& v : pending_) {
            const QString text = pageVariableText(v.kind, v.format, v.page + 1, count);
            doc_.pages[std::size_t(v.page)].items[v.item].text = text;
            if (v.record >= 0)
                doc_.records[std::size_t(v.record)].texts[std::size_t(v.text)].text = text;
        }
        return std::move(doc_);
    }

    // ExpressionScope
    bool lookup(const QString& name, QVariant& value) const override
    {
        const QString key = name.toLower();
        if (auto it = variables_.find(key); it != variables_.end()) {
            value = variableValue(*it.value());
            return true;
        }
        for (int i = int(levels_.size()) - 1; i >= 0; --i) {
            const Level& level = levels_[std::size_t(i)];
            if (!level.source)
                continue;
            QString fieldName = name;
            if (!level.pipeline.isEmpty() && name.startsWith(level.pipeline + u'.', Qt::CaseInsensitive))
                fieldName = name.mid(level.pipeline.size() + 1);
            const int index = fieldIndex(level, fieldName);
            if (index >= 0) {
                value = level.hasRow ? level.row.value(index) : QVariant();
                return true;
            }
        }
        if (key == QLatin1String("page") || key == QLatin1String("pagina")) {
            value = QVariant::fromValue(Currency(int(doc_.pages.size())));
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

    int pageNumber() const override { return int(doc_.pages.size()); }

private:
    struct Level {
        const ReportLayout* layout = nullptr;
        RowSource* source = nullptr;
        QString pipeline;
        QVector<QVariant> row;
        bool hasRow = false;
        mutable QHash<QString, int> indexCache;
    };

    struct VariableState {
        const Component* component = nullptr;
        const ReportLayout* owner = nullptr;
        Currency sum;
        qint64 count = 0;
    };

    static int fieldIndex(const Level& level, const QString& name)
    {
        const QString key = name.toLower();
        auto it = level.indexCache.constFind(key);
        if (it != level.indexCache.constEnd())
            return it.value();
        const int index = level.source->fieldIndex(name);
        level.indexCache.insert(key, index);
        return index;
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
                v->sum += toCurrency(expression(v->component->expression).evaluate(*this));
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

    double pageBodyLimit() const
    {
        const QSizeF size = layout_.page.pageSize();
        double footer = 0;
        for (const Band& b : layout_.bands)
            if (b.kind == BandKind::PageFooter && b.visible)
                footer += b.height;
        return size.height() - layout_.page.marginBottom - footer;
    }

    void newPage()
    {
        finishPage();
        RenderedPage page;
        page.size = layout_.page.pageSize();
        page.pageNumber = int(doc_.pages.size()) + 1;
        doc_.pages.push_back(std::move(page));
        y_ = layout_.page.marginTop;
        resetVariables(nullptr, QStringLiteral("page"));
        inPageFrame_ = true;
        for (Band& b : layout_.bands)
            if (b.kind == BandKind::PageHeader)
                emitBand(b, 0);
        if (doc_.pages.size() == 1)
            for (Band& b : layout_.bands)
                if (b.kind == BandKind::Title)
                    emitBand(b, 0);
        for (Band& b : layout_.bands)
            if (b.kind == BandKind::ColumnHeader)
                emitBand(b, 0);
        inPageFrame_ = false;
        pageHasBody_ = false;
    }

    void finishPage()
    {
        if (doc_.pages.empty() || pageFinished_ == int(doc_.pages.size()))
            return;
        pageFinished_ = int(doc_.pages.size());
        RenderedPage& page = doc_.pages.back();
        double footerHeight = 0;
        for (const Band& b : layout_.bands)
            if (b.kind == BandKind::PageFooter && b.visible)
                footerHeight += b.height;
        if (layout_.page.isRoll()) {
            page.size.setHeight(y_ + footerHeight + layout_.page.marginBottom);
        } else {
            y_ = page.size.height() - layout_.page.marginBottom - footerHeight; // pinned to the bottom
        }
        inPageFrame_ = true;
        for (Band& b : layout_.bands)
            if (b.kind == BandKind::PageFooter)
                emitBand(b, 0);
        inPageFrame_ = false;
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
        double baseHeight = 0; ///< the band's design height
        double height = 0;     ///< grown by stretching components
    };

    void layoutText(const Component& c, const QString& text, Placed& out, double xOffset, bool pageVariable)
    {
        PageItem item;
        item.kind = PageItem::Kind::Text;
        item.rect = c.rect.translated(xOffset, 0);
        item.font = c.font;
        item.alignment = c.alignment;
        item.color = c.color;
        item.rotation = c.rotation;
        item.text = text;
        if (c.shrinkToFit && !text.contains(u'\n'))
            item.font = TextMetrics::shrinkToFit(c.font, text, c.rect.width(), c.minFontSize);
        const bool multiLine = c.kind == ComponentKind::Memo || c.wordWrap;
        if (multiLine && !pageVariable) {
            const QStringList lines = TextMetrics::wrap(item.font, text, c.rect.width());
            item.text = lines.join(u'\n');
            const double needed = lines.size() * TextMetrics::lineHeightMm(item.font);
            if (c.stretch && needed > c.rect.height()) {
                item.rect.setHeight(needed);
                out.height = std::max(out.height, out.baseHeight + needed - c.rect.height());
            }
        }
        if (pageVariable)
            out.pageVariables.push_back(PlacedPageVariable{out.items.size(), int(out.texts.size()), &c});
        out.items.push_back(std::move(item));
        out.texts.push_back(BandText{c.name, out.items.back().text, c.rect.left() + xOffset, c.rect.width(), c.alignment});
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
            const VariableState& state = *variables_.value(c.name.toLower());
            layoutText(c, formatValue(variableValue(state), c.displayFormat, c.mask), out, xOffset, false);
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
                out.items.push_back(cross);
            }
            out.texts.push_back(BandText{c.name, value, rect.left(), rect.width(), Alignment::Left});
            return;
        }
        case ComponentKind::Barcode:
        case ComponentKind::QrCode: {
            const QString data = formatValue(componentValue(c)).trimmed();
            if (data.isEmpty())
                return;
            const SymbolShape shape = c.kind == ComponentKind::QrCode ? encodeQrCode(data) : encodeBarcode(c.barcodeType, data);
            item.kind = PageItem::Kind::Symbol;
            item.modules = std::make_shared<const std::vector<QRectF>>(shape.bars);
            if (c.kind == ComponentKind::QrCode) { // square, centred in its box
                const double side = std::min(rect.width(), rect.height());
                item.rect = QRectF(rect.left() + (rect.width() - side) / 2, rect.top(), side, side);
            }
            out.items.push_back(item);
            if (c.kind == ComponentKind::Barcode && c.showBarcodeText) {
                PageItem caption;
                caption.kind = PageItem::Kind::Text;
                caption.font = c.font;
                caption.alignment = Alignment::Center;
                caption.text = data;
                caption.rect = QRectF(rect.left(), rect.bottom(), rect.width(), TextMetrics::lineHeightMm(c.font));
                out.items.push_back(caption);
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
        out.items.push_back(item);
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

    /// Prints one band at the current position; returns false when it was left out.
    bool emitBand(Band& band, int level, double xOffset = 0)
    {
        if (!band.visible)
            return false;
        runActions(band);
        if (band.beforePrint) {
            printBand = true;
            band.beforePrint(*this);
            if (!printBand)
                return false;
        }
        if (breakPending_ && !inPageFrame_) {
            breakPending_ = false;
            newPage();
        }
        Placed placed;
        placed.baseHeight = placed.height = band.height;
        const double x = layout_.page.marginLeft + xOffset;
        for (const Component& c : band.components)
            if (c.visible)
                layoutComponent(c, placed, x);
        if (!inPageFrame_ && !layout_.page.isRoll() && pageHasBody_ && y_ + placed.height > pageBodyLimit())
            newPage();
        if (band.alignToBottom && !inPageFrame_ && !layout_.page.isRoll())
            y_ = std::max(y_, pageBodyLimit() - placed.height);
        const int pageIndex = int(doc_.pages.size()) - 1;
        RenderedPage& page = doc_.pages.back();
        const std::size_t firstItem = page.items.size();
        for (PageItem& item : placed.items) {
            item.rect.translate(0, y_);
            page.items.push_back(std::move(item));
        }
        BandRecord record;
        record.kind = band.kind;
        record.band = band.name;
        record.level = level;
        record.page = pageIndex;
        for (BandText& t : placed.texts)
            t.x -= layout_.page.marginLeft;
        record.texts = std::move(placed.texts);
        const int recordIndex = int(doc_.records.size());
        for (const PlacedPageVariable& v : placed.pageVariables)
            pending_.push_back(PendingPageVariable{pageIndex, firstItem + v.item, recordIndex, v.text,
                                                   v.component->systemVariable, v.component->displayFormat});
        doc_.records.push_back(std::move(record));
        y_ += placed.height;
        if (!inPageFrame_)
            pageHasBody_ = true;
        if (band.newPageAfter && !inPageFrame_)
            breakPending_ = true;
        return true;
    }

    void printBands(ReportLayout& layout, BandKind kind, const QString& group, int level, double xOffset)
    {
        for (Band& b : layout.bands)
            if (b.kind == kind && (group.isNull() || b.group.compare(group, Qt::CaseInsensitive) == 0))
                emitBand(b, level, xOffset);
    }

    void renderLevel(ReportLayout& layout, int level, const QString& linkField, const QVariant& linkValue, double xOffset = 0)
    {
        Level state;
        state.layout = &layout;
        state.pipeline = layout.pipeline;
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
            if (level == 0 && doc_.pages.empty())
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
            for (Band& b : layout.bands) {
                if (b.kind != BandKind::Detail)
                    continue;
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
            lastRow = levels_.back().row;
        }
        if (level == 0 && doc_.pages.empty())
            newPage();
        if (any && !layout.groups.isEmpty()) {
            for (int g = int(layout.groups.size()) - 1; g >= 0; --g)
                printBands(layout, BandKind::GroupFooter, layout.groups[g].name, level, xOffset);
        }
        printBands(layout, BandKind::Summary, QString(), level, xOffset);
    }

    ReportLayout layout_;
    PipelineResolver pipelines_;
    RenderedDocument doc_;
    QDateTime printTime_;
    double y_ = 0;
    bool pageHasBody_ = false;
    bool inPageFrame_ = false;
    bool breakPending_ = false;
    int pageFinished_ = 0;
    std::vector<Level> levels_;
    QHash<QString, std::shared_ptr<VariableState>> variables_;
    std::vector<std::shared_ptr<VariableState>> states_;
    mutable QHash<QString, Expression> expressions_;
    mutable QSet<const Component*> evaluating_;
    QHash<QString, QImage> images_;
    mutable QHash<QString, std::pair<QStringList, QVector<QVariant>>> firstRows_;
    std::vector<PendingPageVariable> pending_;
};

} // namespace

RenderedDocument renderReport(const ReportLayout& layout, const PipelineResolver& pipelines, const RenderOptions& options)
{
    Run run(layout, pipelines, options);
    return run.run();
}

} // namespace zedmar::print
