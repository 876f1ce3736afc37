#pragma once
// Data-aware grid: one row per record of its data source, the current row following the
// data set's cursor both ways, in-place editing of the current record, and the list grids'
// tint of the rows with an odd record number (light blue: 192, 222, 250, with window-text
// characters). Enter stays in the grid unless EnterMovesFocus is set. Rows are as high as
// the grid's font needs.
//
// The grid reads the rows it draws straight from the data set's row store (RowReader), so
// opening 100,000 rows costs nothing here and a change updates the rows it touched (a
// posted insert, a delete, the record being edited) instead of every row.
//
// Columns are the visible fields of the data set unless the form lists its own. Widths a form
// sets (in pixels or as shares of the grid's width) stay when the rows are opened again.
//
// A listed column may be a check box over a flag field ("S"/"N" unless the column names other
// values): the cell draws the box instead of the text, and a click or Space on it toggles the
// flag through the data set (edit, the field's change, post), as any cell edit does.

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QTableView>

class TDataSource;
class TField;

namespace zedmar {
class FieldDataLink;
class TDBGridModel;

struct TColumn {
    QString FieldName;
    QString Title; ///< empty: the field's display label
    int Width = 0; ///< pixels; 0: from the field's display width
    bool ReadOnly = false;
    /// The cell is a check box: ticked when the field holds ValueChecked (letter case aside),
    /// clear for any other value or null; a toggle writes ValueChecked or ValueUnchecked.
    bool CheckBox = false;
    QString ValueChecked = QStringLiteral("S");
    QString ValueUnchecked = QStringLiteral("N");

    /// A check-box column over the flag field `field`.
    static TColumn checkBox(const QString& field, const QString& title, int width = 0,
                            const QString& checked = QStringLiteral("S"), const QString& unchecked = QStringLiteral("N"))
    {
        return {field, title, width, false, true, checked, unchecked};
    }
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr, const QString& name = {});
    ~TDBGrid() override;

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    /// The columns the form lists; an empty list shows every visible field.
    void setColumns(const QList<TColumn>& columns);
    QList<TColumn> Columns() const { return columns_; }
    /// A column's width in pixels, kept when the rows are opened again (the column list's
    /// width or the field's otherwise).
    void setColumnWidth(int column, int width);
    /// Column widths as shares of the grid's visible width, in column order, kept through
    /// resizes and reopened rows. Shares adding up to more than the whole are scaled down
    /// together, so every column shows without scrolling sideways. An empty list goes back to
    /// pixel widths.
    void setColumnShares(const QList<double>& shares);
    QList<double> ColumnShares() const { return shares_; }
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    /// Tints the rows with an odd record number (the list grids' look).
    bool OddRowTint() const { return tint_; }
    void setOddRowTint(bool on);
    QColor OddRowColor = QColor(192, 222, 250);
    /// Enter moves to the next field of the form (a list grid) instead of staying here.
    void setEnterMovesFocus(bool moves);
    /// The field shown in a column, or nullptr.
    TField* ColumnField(int column) const;
    /// The text shown in a cell (0-based row and column); for a check-box column the
    /// field's text, though the cell draws only the box.
    QString CellText(int row, int column) const;
    /// The column is drawn as a check box.
    bool IsCheckColumn(int column) const;
    /// The check box of a cell is ticked.
    bool CellChecked(int row, int column) const;
    /// The background of a row (invalid: the grid's own).
    QColor RowColor(int row) const;
    /// Takes the data set's fields and rows again (after a change of the field list or of
    /// the fields' display).
    void Refresh();

signals:
    /// A double click on a cell (forms pick the row).
    void cellDoubleClicked(int row, int column);

protected:
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TDBGridModel;
    void syncCursorFromDataSet();
    void rowChosen(const QModelIndex& current);
    /// Follows a change of the data set; a full reset sets the column widths again.
    void follow();
    void applyColumnWidths();
    void fitRowsToFont();
    /// Toggles the check box of a cell of the current row, when the cell may be changed.
    void toggleCheck(const QModelIndex& index);

    FieldDataLink* link_;
    TDBGridModel* model_;
    QList<TColumn> columns_;
    QHash<int, int> widths_; // set by the form or dragged by the user, by column
    bool applying_ = false;
    bool resetting_ = false;
    QList<double> shares_;
    bool readOnly_ = false;
    bool tint_ = true;
    bool syncing_ = false;
    QList<QMetaObject::Connection> sourceLinks_;
    QPersistentModelIndex pressedCheck_; // the check-box cell a mouse press went down on
};

} // namespace zedmar
