#include "platform/forms/TDBGrid.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FieldDataLink.h"
#include "platform/forms/KeyNavigation.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <utility>

namespace zedmar {

/// The grid's rows over the data set's row store: a row's texts are read when the view draws
/// it, through the fields (so display formats, masks, lookups and OnGetText apply), the
/// record being edited or inserted from its fields as they are now. The model follows the
/// data set's changes by rows: a posted insert or a delete adds or removes one row, the
/// record being inserted shows as a row of its own, anything else (an open, a close, several
/// changes while the controls were disabled) resets.
class TDBGridModel : public QAbstractTableModel {
public:
    TDBGridModel(TDBGrid* grid, FieldDataLink* link) : QAbstractTableModel(grid), grid_(grid), link_(link) {}

    TDataSet* dataSet() const { return link_->dataSet(); }

    TField* field(int column) const { return column >= 0 && column < fields_.size() ? fields_[column].data() : nullptr; }

    /// Fields and rows taken again from the data set.
    void reset()
    {
        beginResetModel();
        fields_.clear();
        rows_ = 0;
        insertAt_ = -1;
        TDataSet* ds = dataSet();
        if (ds && ds->Active()) {
            const QList<TColumn> cols = grid_->Columns();
            if (cols.isEmpty()) {
                for (TField* f : ds->FieldList())
                    if (f->Visible())
                        fields_ << f;
            } else {
                for (const TColumn& c : cols)
                    fields_ << ds->FindField(c.FieldName);
            }
            insertAt_ = ds->State() == dsInsert ? ds->RecNo() - 1 : -1;
            rows_ = ds->RecordCount() + (insertAt_ >= 0 ? 1 : 0);
            version_ = ds->RowsVersion();
        }
        endResetModel();
    }

    /// Brings the rows in step with the data set; true when that took a reset.
    bool follow()
    {
        if (following_)
            return false; // a view's reaction to a change reached us again
        following_ = true;
        const bool reset = followNow();
        following_ = false;
        return reset;
    }

    bool followNow()
    {
        TDataSet* ds = dataSet();
        if (!ds || !ds->Active()) {
            if (rows_ == 0 && fields_.isEmpty())
                return false;
            reset();
            return true;
        }
        if (fields_.isEmpty() && rows_ == 0 && ds->FieldCount() > 0) {
            reset();
            return true;
        }
        const quint64 version = ds->RowsVersion();
        if (version != version_) {
            const TDataSet::RowChange change = ds->LastRowChange();
            if (version == version_ + 1 && change.kind == TDataSet::RowChange::Inserted && insertAt_ == change.row) {
                // The record typed in its own row is now a stored one: same row, same count.
                insertAt_ = -1;
                version_ = version;
                rowChanged(change.row);
            } else if (version == version_ + 1 && change.kind == TDataSet::RowChange::Inserted && insertAt_ < 0
                       && change.row >= 0 && change.row <= rows_) {
                beginInsertRows({}, change.row, change.row);
                ++rows_;
                version_ = version;
                endInsertRows();
            } else if (version == version_ + 1 && change.kind == TDataSet::RowChange::Removed && insertAt_ < 0
                       && change.row >= 0 && change.row < rows_) {
                beginRemoveRows({}, change.row, change.row);
                --rows_;
                version_ = version;
                endRemoveRows();
            } else {
                reset();
                return true;
            }
        }
        const int insertAt = ds->State() == dsInsert ? ds->RecNo() - 1 : -1;
        if (insertAt != insertAt_) {
            if (insertAt_ >= 0) {
                beginRemoveRows({}, insertAt_, insertAt_);
                --rows_;
                insertAt_ = -1;
                endRemoveRows();
            }
            if (insertAt >= 0 && insertAt <= rows_) {
                beginInsertRows({}, insertAt, insertAt);
                ++rows_;
                insertAt_ = insertAt;
                endInsertRows();
            }
        }
        if (rows_ != ds->RecordCount() + (insertAt_ >= 0 ? 1 : 0)) {
            reset();
            return true;
        }
        return false;
    }

    void rowChanged(int row)
    {
        if (row >= 0 && row < rows_ && !fields_.isEmpty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    /// Texts may have changed anywhere (the view asks again for the rows it shows).
    void allChanged()
    {
        if (rows_ > 0 && !fields_.isEmpty())
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    }

    /// The row of the data set's current record in the grid.
    int currentRow() const
    {
        TDataSet* ds = dataSet();
        return ds && ds->Active() ? ds->RecNo() - 1 : -1;
    }

    /// The stored row behind grid row `row` (the row being inserted has none).
    int storedRow(int row) const
    {
        if (insertAt_ < 0 || row < insertAt_)
            return row;
        return row == insertAt_ ? -1 : row - 1;
    }

    bool isLive(int row) const
    {
        TDataSet* ds = dataSet();
        return ds && ds->Editing() && row == currentRow();
    }

    QString text(int row, int column) const
    {
        TField* f = field(column);
        TDataSet* ds = dataSet();
        if (!f || !ds || !ds->Active() || row < 0 || row >= rows_)
            return {};
        if (isLive(row))
            return f->DisplayText();
        // Rows the view has not been told about yet (controls disabled) are not drawn.
        if (ds->RowsVersion() != version_)
            return {};
        const int stored = storedRow(row);
        if (stored < 0 || stored >= ds->RecordCount())
            return {};
        RowReader reader(*ds, stored);
        return f->DisplayText();
    }

    /// The listed column, when the form lists its columns.
    const TColumn* column(int index) const
    {
        const QList<TColumn>& cols = grid_->columns_;
        return index >= 0 && index < cols.size() && index < fields_.size() ? &cols[index] : nullptr;
    }

    bool isCheck(int index) const
    {
        const TColumn* c = column(index);
        return c && c->CheckBox;
    }

    bool checked(int row, int index) const
    {
        const TColumn* c = column(index);
        TField* f = field(index);
        TDataSet* ds = dataSet();
        if (!c || !f || !ds || !ds->Active() || row < 0 || row >= rows_)
            return false;
        auto holdsChecked = [&] { return !f->IsNull() && f->AsString().trimmed().compare(c->ValueChecked.trimmed(), Qt::CaseInsensitive) == 0; };
        if (isLive(row))
            return holdsChecked();
        if (ds->RowsVersion() != version_)
            return false;
        const int stored = storedRow(row);
        if (stored < 0 || stored >= ds->RecordCount())
            return false;
        RowReader reader(*ds, stored);
        return holdsChecked();
    }

    /// The user may change the cell: an editable grid, a listed column that is not read-only,
    /// a data field that is not read-only.
    bool changeable(int index) const
    {
        TField* f = field(index);
        const TColumn* c = column(index);
        return !grid_->ReadOnly() && f && !f->ReadOnly() && f->FieldKind() == fkData && !(c && c->ReadOnly);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }

    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(fields_.size()); }

    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            if (isCheck(idx.column()))
                return {}; // the box alone
            return text(idx.row(), idx.column());
        case Qt::CheckStateRole:
            if (!isCheck(idx.column()))
                return {};
            return checked(idx.row(), idx.column()) ? Qt::Checked : Qt::Unchecked;
        case Qt::EditRole: {
            TField* f = field(idx.column());
            if (f && idx.row() == currentRow())
                return f->Text();
            return text(idx.row(), idx.column());
        }
        case Qt::BackgroundRole: {
            const QColor c = grid_->RowColor(idx.row());
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::ForegroundRole:
            if (grid_->RowColor(idx.row()).isValid())
                return QApplication::palette().color(QPalette::WindowText);
            return {};
        case Qt::TextAlignmentRole: {
            TField* f = field(idx.column());
            if (f && (f->DataType() == ftInteger || f->DataType() == ftFloat || f->DataType() == ftCurrency || f->DataType() == ftBCD || f->DataType() == ftFMTBcd || f->DataType() == ftSmallint || f->DataType() == ftLargeint || f->DataType() == ftAutoInc))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        const QList<TColumn> cols = grid_->Columns();
        if (section < cols.size() && !cols[section].Title.isEmpty())
            return cols[section].Title;
        TField* f = field(section);
        return f ? f->DisplayLabel() : QString();
    }

    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        Qt::ItemFlags fl = QAbstractTableModel::flags(idx);
        // A check box opens no text editor: the grid toggles it on a click or Space (not the
        // delegate, which a form may replace by its own).
        if (changeable(idx.column()) && !isCheck(idx.column()))
            fl |= Qt::ItemIsEditable;
        return fl;
    }

    bool setData(const QModelIndex& idx, const QVariant& value, int role) override
    {
        if (!idx.isValid() || (role != Qt::EditRole && !(role == Qt::CheckStateRole && isCheck(idx.column()))))
            return false;
        TField* f = field(idx.column());
        if (!f)
            return false;
        bool done = false;
        const HandlerOutcome outcome = guarded([&] {
            TDataSet* ds = dataSet();
            if (idx.row() != currentRow() && ds->State() == dsBrowse)
                ds->setRecNo(storedRow(idx.row()) + 1);
            if (role == Qt::EditRole) {
                done = true;
                if (link_->edit(f))
                    link_->write([&](TField* field) { field->setText(value.toString()); }, f);
                return;
            }
            // A tick is a whole edit: posted at once when the grid began it (a record the user
            // is already editing or inserting is posted as its row is left).
            if (idx.row() != currentRow() || !changeable(idx.column()))
                return;
            const bool began = ds->State() == dsBrowse;
            if (!link_->edit(f))
                return;
            const TColumn* c = column(idx.column());
            const bool on = value.toInt() == Qt::Checked;
            link_->write([&](TField* field) { field->setAsString(on ? c->ValueChecked : c->ValueUnchecked); }, f);
            if (began && ds->State() == dsEdit)
                ds->Post();
            done = true;
        });
        rowChanged(currentRow());
        return outcome == HandlerOutcome::Completed && done;
    }

private:
    TDBGrid* grid_;
    FieldDataLink* link_;
    QList<QPointer<TField>> fields_;
    int rows_ = 0;        // rows the view knows of
    int insertAt_ = -1;   // the row of the record being inserted, while it is
    quint64 version_ = 0; // the data set's rows version the view is in step with
    bool following_ = false;
};

/// Draws a check-box column's box in the middle of its cell (background, tint, selection and
/// focus as in the other cells); other cells as usual.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(Qt::CheckStateRole).isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QStyleOptionViewItem cell(opt);
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        QStyleOptionViewItem check(opt);
        check.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, box.size(), opt.rect);
        check.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
        check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    }
};

TDBGrid::TDBGrid(QWidget* parent, const QString& name)
    : QTableView(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    model_ = new TDBGridModel(this, link_);
    setModel(model_);
    setItemDelegate(new TDBGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // One height for every row: the view lays out 100,000 rows without asking each.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowsToFont();
    setProperty(KeyNavigation::KeepsEnter, true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
    // A width the user drags stays through reopened rows as one the form set does (a reset
    // model gives its columns the default width).
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { resetting_ = true; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { resetting_ = false; });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!resetting_ && !applying_ && shares_.isEmpty() && width > 0)
            widths_.insert(column, width);
    });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& idx) { emit cellDoubleClicked(idx.row(), idx.column()); });
}

TDBGrid::~TDBGrid() = default;

TDataSource* TDBGrid::DataSource() const
{
    return link_->dataSource();
}

void TDBGrid::setDataSource(TDataSource* source)
{
    for (const auto& c : sourceLinks_)
        QObject::disconnect(c);
    sourceLinks_.clear();
    link_->setDataSource(source);
    if (source) {
        // A walk of the records by a list control is a reading, not a change.
        auto quiet = [this] { return FieldDataLink::walking(model_->dataSet()); };
        sourceLinks_ << connect(source, &TDataSource::dataChanged, this, [this, quiet] {
            if (quiet())
                return;
            follow();
            model_->allChanged();
            syncCursorFromDataSet();
        });
        sourceLinks_ << connect(source, &TDataSource::recordMoved, this, [this, quiet] {
            if (quiet())
                return;
            follow();
            syncCursorFromDataSet();
        });
        sourceLinks_ << connect(source, &TDataSource::stateChanged, this, [this, quiet] {
            if (quiet())
                return;
            follow();
            model_->rowChanged(model_->currentRow());
            syncCursorFromDataSet();
        });
        sourceLinks_ << connect(source, &TDataSource::recordChanged, this, [this, quiet](TField* f) {
            if (quiet())
                return;
            follow();
            model_->rowChanged(model_->currentRow());
            if (!f)
                syncCursorFromDataSet();
        });
        sourceLinks_ << connect(source, &QObject::destroyed, this, [this] { Refresh(); });
    }
    Refresh();
}

void TDBGrid::setColumns(const QList<TColumn>& columns)
{
    columns_ = columns;
    widths_.clear();
    Refresh();
}

void TDBGrid::setColumnWidth(int column, int width)
{
    if (column < 0)
        return;
    widths_.insert(column, width);
    QTableView::setColumnWidth(column, width);
}

void TDBGrid::setColumnShares(const QList<double>& shares)
{
    shares_ = shares;
    applyColumnWidths();
}

void TDBGrid::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
}

void TDBGrid::setOddRowTint(bool on)
{
    tint_ = on;
    viewport()->update();
}

void TDBGrid::setEnterMovesFocus(bool moves)
{
    setProperty(KeyNavigation::KeepsEnter, !moves);
}

TField* TDBGrid::ColumnField(int column) const
{
    return model_->field(column);
}

QString TDBGrid::CellText(int row, int column) const
{
    return model_->text(row, column);
}

bool TDBGrid::IsCheckColumn(int column) const
{
    return model_->isCheck(column);
}

bool TDBGrid::CellChecked(int row, int column) const
{
    return model_->isCheck(column) && model_->checked(row, column);
}

QColor TDBGrid::RowColor(int row) const
{
    // Where several rows can be chosen, the data set's row is not one of them by itself: it
    // still shows where the cursor is.
    const bool varias = selectionMode() == QAbstractItemView::ExtendedSelection || selectionMode() == QAbstractItemView::MultiSelection;
    if (varias && row == model_->currentRow() && selectionModel() && !selectionModel()->isRowSelected(row, {}))
        return QApplication::palette().color(QPalette::Highlight).lighter(170);
    // Record numbers count from 1: the first row is odd.
    if (!tint_ || model_->rowCount() == 0 || (row + 1) % 2 == 0)
        return {};
    if (selectionModel() && selectionModel()->isRowSelected(row, {}))
        return {};
    return OddRowColor;
}

void TDBGrid::Refresh()
{
    if (FieldDataLink::walking(model_->dataSet()))
        return;
    model_->reset();
    applyColumnWidths();
    syncCursorFromDataSet();
}

void TDBGrid::follow()
{
    // Rows coming and going move the view's current row: that is not the user choosing one.
    const bool wasSyncing = std::exchange(syncing_, true);
    const bool reset = model_->follow();
    syncing_ = wasSyncing;
    if (reset)
        applyColumnWidths();
}

void TDBGrid::applyColumnWidths()
{
    const QScopedValueRollback<bool> aplicando(applying_, true);
    if (!shares_.isEmpty()) {
        // Measured on every reset and resize: widths computed once by the form would be lost
        // to the next reopened list, or outgrow a narrower grid and make it scroll sideways.
        double total = 0;
        for (double s : shares_)
            total += std::max(0.0, s);
        const double scale = total > 1.0 ? 1.0 / total : 1.0;
        const int available = viewport()->width();
        for (int i = 0; i < shares_.size() && i < model_->columnCount(); ++i)
            QTableView::setColumnWidth(i, int(std::floor(available * std::max(0.0, shares_[i]) * scale)));
        return;
    }
    for (int i = 0; i < model_->columnCount(); ++i) {
        if (const auto set = widths_.constFind(i); set != widths_.constEnd()) {
            QTableView::setColumnWidth(i, *set);
            continue;
        }
        if (i >= columns_.size())
            break;
        int width = columns_[i].Width;
        if (width <= 0)
            if (TField* f = model_->field(i))
                width = qMin(400, f->DisplayWidth() * fontMetrics().averageCharWidth() + 8);
        if (width > 0)
            QTableView::setColumnWidth(i, width);
    }
}

void TDBGrid::fitRowsToFont()
{
    // The text's height and the cell's margins: a larger font (a bigger screen's setting or
    // the form's own) never clips the rows' text.
    const QFontMetrics metrics(font());
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    const int height = qMax(metrics.height(), metrics.lineSpacing()) + 2 * margin + 2;
    verticalHeader()->setMinimumSectionSize(qMin(verticalHeader()->minimumSectionSize(), height));
    verticalHeader()->setDefaultSectionSize(height);
}

void TDBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitRowsToFont();
        applyColumnWidths(); // widths taken from the fields' lengths grow with the font too
    }
}

bool TDBGrid::viewportEvent(QEvent* event)
{
    // The viewport, not the grid: a vertical scroll bar coming or going changes the width the
    // shares divide.
    if (event->type() == QEvent::Resize && !shares_.isEmpty())
        applyColumnWidths();
    return QTableView::viewportEvent(event);
}

void TDBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    pressedCheck_ = event->button() == Qt::LeftButton && idx.isValid() && model_->isCheck(idx.column()) ? QPersistentModelIndex(idx)
                                                                                                        : QPersistentModelIndex();
    // The press makes the cell current first (leaving another row posts it).
    QTableView::mousePressEvent(event);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    const bool toggle = event->button() == Qt::LeftButton && pressedCheck_.isValid() && idx == QModelIndex(pressedCheck_);
    const int row = idx.row(), column = idx.column();
    pressedCheck_ = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
    if (toggle)
        toggleCheck(model_->index(row, column));
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex idx = currentIndex();
    if (event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier) && idx.isValid() && model_->isCheck(idx.column())) {
        toggleCheck(idx);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::toggleCheck(const QModelIndex& index)
{
    // Only the data set's current row: a press whose row change was refused (its post failed)
    // leaves the cursor where it was.
    if (!index.isValid() || !model_->isCheck(index.column()) || !model_->changeable(index.column())
        || index.row() != model_->currentRow())
        return;
    const bool on = model_->checked(index.row(), index.column());
    model_->setData(index, int(on ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
}

void TDBGrid::syncCursorFromDataSet()
{
    const int row = model_->currentRow();
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        const int column = qMax(0, currentIndex().column());
        // A grid of several selectable rows keeps the user's choice while the data set moves
        // (a loop over the chosen rows moves it too); only a plain grid marks its current row.
        const bool varias = selectionMode() == QAbstractItemView::ExtendedSelection || selectionMode() == QAbstractItemView::MultiSelection;
        if (currentIndex().row() != row)
            selectionModel()->setCurrentIndex(model_->index(row, column),
                                              varias ? QItemSelectionModel::NoUpdate
                                                     : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    syncing_ = false;
    model_->rowChanged(row);
    if (selectionMode() == QAbstractItemView::ExtendedSelection || selectionMode() == QAbstractItemView::MultiSelection)
        viewport()->update(); // the cursor's tint leaves the row it was on
}

void TDBGrid::rowChosen(const QModelIndex& current)
{
    if (syncing_ || !current.isValid())
        return;
    TDataSet* ds = model_->dataSet();
    if (!ds || !ds->Active() || current.row() == model_->currentRow())
        return;
    const int target = model_->storedRow(current.row());
    if (target < 0)
        return;
    // Leaving the record posts it first, as moving the cursor does.
    const HandlerOutcome outcome = guarded([&] { ds->setRecNo(target + 1); });
    if (outcome != HandlerOutcome::Completed)
        syncCursorFromDataSet();
}

} // namespace zedmar
