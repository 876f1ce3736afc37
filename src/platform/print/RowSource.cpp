/*
 * Field-name and key matching shared by the row sources, plus a row source held in memory.
 * fieldIndex finds a column by name, and sameKey compares a row's link column with the master's
 * value. MemoryRowSource keeps its rows padded to the field count. fetch moves a cursor forward
 * and skips rows whose link column does not match. setLink and rewind both put the cursor back to
 * the start.
 */
#include "platform/print/RowSource.h"

#include "platform/print/DisplayFormat.h"

namespace zedmar::print {

namespace {
QString bareName(const QString& name)
{
    const int dot = int(name.lastIndexOf(u'.'));
    return dot < 0 ? name : name.mid(dot + 1);
}
} // namespace

bool sameFieldName(const QString& a, const QString& b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    const bool aQualified = a.contains(u'.'), bQualified = b.contains(u'.');
    // If both names are qualified, or both are bare, the compare above has already decided. Only a
    // qualified name against a bare one goes on: "cli.codigo" matches "CODIGO", but "a.codigo"
    // never matches "b.codigo".
    if (aQualified == bQualified)
        return false;
    return bareName(a).compare(bareName(b), Qt::CaseInsensitive) == 0;
}

bool sameKey(const QVariant& a, const QVariant& b)
{
    // A null key equals only another null.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // If either side is numeric, both sides are converted with toCurrency and compared as numbers.
    if (isNumeric(a) || isNumeric(b))
        return toCurrency(a) == toCurrency(b);
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    return a.toString() == b.toString();
}

int RowSource::fieldIndex(const QString& name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // A second pass, so an exact name wins over a qualified-to-bare match when both exist.
    for (int i = 0; i < names.size(); ++i)
        if (sameFieldName(names[i], name))
            return i;
    return -1;
}

MemoryRowSource::MemoryRowSource(QStringList fields) : fields_(std::move(fields)) {}

void MemoryRowSource::addRow(QVector<QVariant> row)
{
    // Short rows are padded with null values and long rows are cut, so every column index below
    // fields_.size() is valid in fetch.
    row.resize(fields_.size());
    rows_.push_back(std::move(row));
}

bool MemoryRowSource::fetch(QVector<QVariant>& row)
{
    while (next_ < rows_.size()) {
        const QVector<QVariant>& candidate = rows_[next_++];
        if (linkIndex_ >= 0 && !sameKey(candidate[linkIndex_], linkValue_))
            continue;
        row = candidate;
        return true;
    }
    return false;
}

void MemoryRowSource::setLink(const QString& field, const QVariant& value)
{
    // An unknown field also gives -1, which removes the narrowing instead of filtering out every
    // row.
    linkIndex_ = field.isEmpty() ? -1 : fieldIndex(field);
    linkValue_ = value;
    next_ = 0;
}

} // namespace zedmar::print
