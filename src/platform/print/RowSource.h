#pragma once
// Where a report's rows come from. The renderer reads rows one after the other; a detail
// source is narrowed to the rows of its master row through setLink.

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace zedmar::print {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList fieldNames() const = 0;
    /// Goes back before the first row (a database source runs its statement again).
    virtual void rewind() = 0;
    /// The next row's values in fieldNames() order; false after the last row.
    virtual bool fetch(QVector<QVariant>& row) = 0;
    /// Narrows the rows to those whose `field` equals `value` (master-detail). An empty field
    /// removes the narrowing.
    virtual void setLink(const QString& field, const QVariant& value) = 0;

    /// Index of a field by name without regard to case; "table.field" also finds "field" and
    /// the other way round. -1 when absent.
    int fieldIndex(const QString& name) const;
};

/// Rows held in memory: fixtures, and data sets handed over by a form.
class MemoryRowSource : public RowSource {
public:
    explicit MemoryRowSource(QStringList fields = {});
    void addRow(QVector<QVariant> row);
    int rowCount() const { return int(rows_.size()); }

    QStringList fieldNames() const override { return fields_; }
    void rewind() override { next_ = 0; }
    bool fetch(QVector<QVariant>& row) override;
    void setLink(const QString& field, const QVariant& value) override;

private:
    QStringList fields_;
    QVector<QVector<QVariant>> rows_;
    int next_ = 0;
    int linkIndex_ = -1;
    QVariant linkValue_;
};

/// Compares two field names as the reports do: without case, and "table.field" matching "field".
bool sameFieldName(const QString& a, const QString& b);
/// Equality of key values across types (an integer key 7 equals the text "7").
bool sameKey(const QVariant& a, const QVariant& b);

} // namespace zedmar::print
