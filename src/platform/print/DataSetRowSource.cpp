/*
 * Supplies report rows from two places: a data set the form already holds (DataSetRowSource), or a
 * view compiled to SQL and run on a connection (ConnectionRowSource). Both are read with rewind
 * and then repeated fetch until it returns false, and each row holds the values in field order.
 * setLink keeps only the rows whose link field equals a value. The data-set source filters rows as
 * it reads and puts the form's record back; the connection source passes the link into the
 * compiled SQL and runs the query again.
 */
#include "platform/print/DataSetRowSource.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/print/PrintError.h"

namespace zedmar::print {

namespace {

QStringList namesOf(const TDataSet& ds)
{
    QStringList names;
    for (int i = 0; i < ds.FieldCount(); ++i)
        names << ds.Fields(i)->FieldName();
    return names;
}

QVector<QVariant> valuesOf(const TDataSet& ds)
{
    QVector<QVariant> row(ds.FieldCount());
    for (int i = 0; i < ds.FieldCount(); ++i)
        row[i] = ds.Fields(i)->Value();
    return row;
}

} // namespace

DataSetRowSource::DataSetRowSource(TDataSet* dataSet) : dataSet_(dataSet) {}

DataSetRowSource::~DataSetRowSource()
{
    // started_ is still true only when reading stopped before the end, because reaching the end
    // clears it; only positive record numbers are restored.
    if (started_ && dataSet_ && dataSet_->Active() && savedRecNo_ > 0)
        dataSet_->setRecNo(savedRecNo_);
}

QStringList DataSetRowSource::fieldNames() const { return dataSet_ ? namesOf(*dataSet_) : QStringList(); }

void DataSetRowSource::rewind()
{
    if (!dataSet_)
        throw PrintError(QStringLiteral("Fonte de dados externa não informada."));
    if (!dataSet_->Active())
        dataSet_->Open();
    // The position is saved only on the first rewind of a run, so a second rewind does not replace
    // it with the first record's number.
    if (!started_) {
        savedRecNo_ = dataSet_->RecNo();
        started_ = true;
    }
    dataSet_->First();
}

bool DataSetRowSource::fetch(QVector<QVariant>& row)
{
    if (!dataSet_ || !dataSet_->Active())
        return false;
    while (!dataSet_->Eof()) {
        QVector<QVariant> values = valuesOf(*dataSet_);
        // Next runs before the filter test, so skipped rows still move the cursor and the loop
        // reaches Eof.
        dataSet_->Next();
        // linkIndex_ is -1 when there is no link, and then every row passes.
        if (linkIndex_ >= 0 && !sameKey(values[linkIndex_], linkValue_))
            continue;
        row = std::move(values);
        return true;
    }
    // Read to the end: the form finds its data set where it left it.
    if (started_ && savedRecNo_ > 0)
        dataSet_->setRecNo(savedRecNo_);
    started_ = false;
    return false;
}

void DataSetRowSource::setLink(const QString& field, const QVariant& value)
{
    // An empty field clears the link. An unknown field raises, but only after linkIndex_ is
    // already negative, so the old link is dropped either way.
    linkIndex_ = field.isEmpty() ? -1 : fieldIndex(field);
    if (!field.isEmpty() && linkIndex_ < 0)
        throw PrintError(QStringLiteral("Campo de ligação não encontrado: %1").arg(field));
    linkValue_ = value;
}

ConnectionRowSource::ConnectionRowSource(TADOConnection* connection, DataView view, QList<SearchField> search)
    : connection_(connection), view_(std::move(view)), search_(std::move(search))
{
}

ConnectionRowSource::~ConnectionRowSource() = default;

void ConnectionRowSource::execute()
{
    if (!connection_)
        throw PrintError(QStringLiteral("Relatório sem conexão com o banco de dados."));
    // Each execute compiles the view again with the current link and search fields, so a changed
    // link takes effect on the next run.
    compiled_ = view_.compile(search_, linkField_, linkValue_);
    // The compiled text marks values with "?"; the data layer binds named parameters.
    QString sql;
    int n = 0;
    // Example: "a = ? and b = ?" becomes "a = :p1 and b = :p2", and params[0] is bound to p1.
    for (QChar c : compiled_.sql) {
        if (c == u'?')
            sql += QStringLiteral(":p%1").arg(++n);
        else
            sql += c;
    }
    // Replacing the pointer releases the previous query.
    query_ = std::make_unique<TADOQuery>(nullptr, connection_);
    query_->SQL.setText(sql);
    for (int i = 0; i < compiled_.params.size(); ++i)
        query_->ParamByName(QStringLiteral("p%1").arg(i + 1)).setValue(compiled_.params[i]);
    try {
        query_->Open();
    } catch (const EDatabaseError& e) {
        throw PrintError(QStringLiteral("Erro ao abrir os dados do relatório (%1): %2").arg(view_.name, e.Message));
    }
    executed_ = true;
    first_ = true;
}

QStringList ConnectionRowSource::fieldNames() const
{
    // Field names need the opened query, so a const call runs the query first.
    if (!executed_)
        const_cast<ConnectionRowSource*>(this)->execute();
    return namesOf(*query_);
}

// A rewind always runs the query again and picks up the current link and data.
void ConnectionRowSource::rewind() { execute(); }

bool ConnectionRowSource::fetch(QVector<QVariant>& row)
{
    if (!executed_)
        execute();
    // first_ moves the cursor to the first row once after each execute.
    if (first_) {
        query_->First();
        first_ = false;
    }
    if (query_->Eof())
        return false;
    row = valuesOf(*query_);
    query_->Next();
    return true;
}

void ConnectionRowSource::setLink(const QString& field, const QVariant& value)
{
    linkField_ = field;
    linkValue_ = value;
    // The new link is only marked here; the next fetch, fieldNames or rewind runs the query again.
    executed_ = false;
}

} // namespace zedmar::print
