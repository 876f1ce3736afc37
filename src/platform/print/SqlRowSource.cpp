/*
 * Reads a DataView from the database, running it lazily. execute compiles the view with the search
 * fields and the current link, prepares and runs it, and records the column names. fieldNames and
 * fetch run it on first use. setLink only marks the result stale, so the next access runs it
 * again. rewind runs it again at once.
 */
#include "platform/print/SqlRowSource.h"

#include "platform/print/PrintError.h"

#include <QSqlError>
#include <QSqlRecord>

namespace zedmar::print {

SqlRowSource::SqlRowSource(QSqlDatabase db, DataView view, QList<SearchField> search)
    : db_(std::move(db)), view_(std::move(view)), search_(std::move(search))
{
}

void SqlRowSource::execute()
{
    compiled_ = view_.compile(search_, linkField_, linkValue_);
    query_ = QSqlQuery(db_);
    // A forward-only query cannot seek back, which is why rewind runs the statement again.
    query_.setForwardOnly(true);
    if (!query_.prepare(compiled_.sql))
        throw PrintError(QStringLiteral("Erro ao abrir os dados do relatório (%1): %2").arg(view_.name, query_.lastError().text()));
    // Values are bound by position, in the order the compiled statement lists them.
    for (const QVariant& v : compiled_.params)
        query_.addBindValue(v);
    if (!query_.exec())
        throw PrintError(QStringLiteral("Erro ao abrir os dados do relatório (%1): %2").arg(view_.name, query_.lastError().text()));
    const QSqlRecord record = query_.record();
    fields_.clear();
    for (int i = 0; i < record.count(); ++i)
        fields_ << record.fieldName(i);
    // Set only after success: if execute throws, the next call tries again.
    executed_ = true;
}

QStringList SqlRowSource::fieldNames() const
{
    if (!executed_)
        const_cast<SqlRowSource*>(this)->execute();
    return fields_;
}

void SqlRowSource::rewind() { execute(); }

bool SqlRowSource::fetch(QVector<QVariant>& row)
{
    if (!executed_)
        execute();
    if (!query_.next())
        return false;
    row.resize(fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
        row[i] = query_.value(i);
    return true;
}

void SqlRowSource::setLink(const QString& field, const QVariant& value)
{
    linkField_ = field;
    linkValue_ = value;
    executed_ = false;
}

} // namespace zedmar::print
