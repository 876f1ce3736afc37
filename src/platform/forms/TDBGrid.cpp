#include "platform/forms/TDBGrid.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FieldDataLink.h"
#include "platform/forms/KeyNavigation.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <vector>

namespace zedmar {

/// The rows of the grid: texts read once per change of the data set's rows (the cursor walk
/// in browse state), the record being edited or inserted read live from its fields.
class TDBGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;
    TDBGridModel(TDBGrid* grid, FieldDataLink* link) : QAbstractTableModel(grid), grid_(grid), link_(link) {}

    TDataSet* dataSet() const { return link_->dataSet(); }

    QList<TField*> fields() const
    {
        QList<TField*> out;
        TDataSet* ds = dataSet();
        if (!ds || !ds->Active())
            return out;
        const QList<TColumn> cols = grid_->Columns();
        if (cols.isEmpty()) {
            for (TField* f : ds->FieldList())
                if (f->Visible())
                    out << f;
        } else {
            for (const TColumn& c : cols)
                out << ds->FindField(c.FieldName);
        }
        return out;
    }

    /// The row of the data set's current record in the grid.
    int currentRow() const
    {
        TDataSet* ds = dataSet();
        return ds && ds->Active() ? ds->RecNo() - 1 : -1;
    }

    int insertRow() const
    {
        TDataSet* ds = dataSet();
        return ds && ds->State() == dsInsert ? ds->RecNo() - 1 : -1;
    }

    void rebuild()
    {
        beginResetModel();
        fields_ = fields();
        rows_.clear();
        TDataSet* ds = dataSet();
        if (ds && ds->Active()) {
            if (ds->State() == dsBrowse) {
                rows_.resize(std::size_t(ds->RecordCount()));
                FieldDataLink::forEachRecord(ds, [&](int row) { rows_[std::size_t(row)] = readCurrent(); });
            } else {
                // Editing: keep what was read; the current record comes from its fields.
                rows_ = previous_;
            }
        }
        previous_ = rows_;
        endResetModel();
    }

    /// After a post, a delete or a cancel: the rows around the cursor changed by one.
    void recordSettled(int oldRow)
    {
        TDataSet* ds = dataSet();
        if (!ds || !ds->Active() || ds->State() != dsBrowse) {
            rebuild();
            return;
        }
        const int count = ds->RecordCount();
        const int row = currentRow();
        if (count == int(rows_.size()) + 1 && row >= 0) {
            beginInsertRows({}, row, row);
            rows_.insert(rows_.begin() + row, readCurrent());
            endInsertRows();
        } else if (count == int(rows_.size()) - 1 && oldRow >= 0 && oldRow < int(rows_.size())) {
            beginRemoveRows({}, oldRow, oldRow);
            rows_.erase(rows_.begin() + oldRow);
            endRemoveRows();
        } else if (count == int(rows_.size()) && row >= 0) {
            rows_[std::size_t(row)] = readCurrent();
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        } else {
            rebuild();
            return;
        }
        previous_ = rows_;
    }

    void currentChanged()
    {
        const int row = currentRow();
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        return int(rows_.size()) + (insertRow() >= 0 ? 1 : 0);
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(fields_.size());
    }

    /// The stored row behind grid row `row` (the inserted row has none).
    int storedRow(int row) const
    {
        const int ins = insertRow();
        if (ins < 0 || row < ins)
            return row;
        return row == ins ? -1 : row - 1;
    }

    bool isLive(int row) const
    {
        TDataSet* ds = dataSet();
        return ds && (ds->State() == dsEdit || ds->State() == dsInsert) && row == currentRow();
    }

    QString text(int row, int column) const
    {
        TField* f = fields_.value(column);
        if (!f)
            return {};
        if (isLive(row))
            return f->DisplayText();
        const int stored = storedRow(row);
        if (stored < 0 || stored >= int(rows_.size()))
            return {};
        return rows_[std::size_t(stored)].value(column);
    }

    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(idx.row(), idx.column());
        case Qt::EditRole: {
            TField* f = fields_.value(idx.column());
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
            TField* f = fields_.value(idx.column());
            if (f && (f->DataType() == ftInteger || f->DataType() == ftFloat || f->DataType() == ftCurrency
                      || f->DataType() == ftBCD || f->DataType() == ftFMTBcd || f->DataType() == ftSmallint
                      || f->DataType() == ftLargeint || f->DataType() == ftAutoInc))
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
        TField* f = fields_.value(section);
        return f ? f->DisplayLabel() : QString();
    }

    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        Qt::ItemFlags fl = QAbstractTableModel::flags(idx);
        TField* f = fields_.value(idx.column());
        const QList<TColumn> cols = grid_->Columns();
        const bool colReadOnly = idx.column() < cols.size() && cols[idx.column()].ReadOnly;
        if (!grid_->ReadOnly() && f && !f->ReadOnly() && f->FieldKind() == fkData && !colReadOnly)
            fl |= Qt::ItemIsEditable;
        return fl;
    }

    bool setData(const QModelIndex& idx, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !idx.isValid())
            return false;
        TField* f = fields_.value(idx.column());
        if (!f)
            return false;
        const HandlerOutcome outcome = guarded([&] {
            TDataSet* ds = dataSet();
            if (idx.row() != currentRow() && ds->State() == dsBrowse)
                ds->setRecNo(idx.row() + 1);
            if (!link_->edit(f))
                return;
            link_->write([&](TField* field) { field->setText(value.toString()); }, f);
        });
        currentChanged();
        return outcome == HandlerOutcome::Completed;
    }

    std::vector<QStringList> rows_;
    std::vector<QStringList> previous_;
    QList<TField*> fields_;

private:
    QStringList readCurrent() const
    {
        QStringList texts;
        for (TField* f : fields_)
            texts << (f ? f->DisplayText() : QString());
        return texts;
    }

    TDBGrid* grid_;
    FieldDataLink* link_;
};

TDBGrid::TDBGrid(QWidget* parent, const QString& name)
    : QTableView(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    model_ = new TDBGridModel(this, link_);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setProperty(KeyNavigation::KeepsEnter, true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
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
        auto quiet = [this] { return FieldDataLink::walking(model_->dataSet()); };
        sourceLinks_ << connect(source, &TDataSource::dataChanged, this, [this, quiet] {
            if (!quiet())
                Refresh();
        });
        sourceLinks_ << connect(source, &TDataSource::recordMoved, this, [this, quiet] {
            if (!quiet())
                syncCursorFromDataSet();
        });
        sourceLinks_ << connect(source, &TDataSource::stateChanged, this, [this, quiet] {
            if (quiet())
                return;
            model_->beginResetModel();
            model_->endResetModel();
            syncCursorFromDataSet();
        });
        sourceLinks_ << connect(source, &TDataSource::recordChanged, this, [this, quiet](TField* f) {
            if (quiet())
                return;
            if (f) {
                model_->currentChanged();
                return;
            }
            model_->recordSettled(lastRow_);
            syncCursorFromDataSet();
        });
        sourceLinks_ << connect(source, &QObject::destroyed, this, [this] { Refresh(); });
    }
    Refresh();
}

void TDBGrid::setColumns(const QList<TColumn>& columns)
{
    columns_ = columns;
    Refresh();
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
    return model_->fields_.value(column);
}

QString TDBGrid::CellText(int row, int column) const
{
    return model_->text(row, column);
}

QColor TDBGrid::RowColor(int row) const
{
    // Record numbers count from 1: the first row is odd.
    if (!tint_ || model_->rowCount() == 0 || (row + 1) % 2 == 0)
        return {};
    if (selectionModel() && selectionModel()->isRowSelected(row, {}))
        return {};
    return OddRowColor;
}

void TDBGrid::Refresh()
{
    TDataSet* ds = model_->dataSet();
    if (FieldDataLink::walking(ds))
        return;
    model_->rebuild();
    for (int i = 0; i < columns_.size() && i < model_->columnCount(); ++i) {
        int width = columns_[i].Width;
        if (width <= 0)
            if (TField* f = model_->fields_.value(i))
                width = qMin(400, f->DisplayWidth() * fontMetrics().averageCharWidth() + 8);
        if (width > 0)
            setColumnWidth(i, width);
    }
    syncCursorFromDataSet();
}

void TDBGrid::syncCursorFromDataSet()
{
    const int row = model_->currentRow();
    lastRow_ = row;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        const int column = qMax(0, currentIndex().column());
        if (currentIndex().row() != row)
            selectionModel()->setCurrentIndex(model_->index(row, column),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    syncing_ = false;
    model_->currentChanged();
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
