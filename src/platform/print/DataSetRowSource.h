#pragma once
// Pipelines over the data layer: a form's data set handed over to a report (it prints what
// the data set holds), and a template's data view run on the shared connection.

#include "platform/print/DataView.h"
#include "platform/print/RowSource.h"

#include <QPointer>
#include <memory>

class TADOConnection;
class TADOQuery;
class TDataSet;

namespace zedmar::print {

/// Reads the rows a data set holds, from its first record, without running it again. The
/// data set's current record is put back when the report has read it.
class DataSetRowSource : public RowSource {
public:
    explicit DataSetRowSource(TDataSet* dataSet);
    ~DataSetRowSource() override;

    QStringList fieldNames() const override;
    void rewind() override;
    bool fetch(QVector<QVariant>& row) override;
    void setLink(const QString& field, const QVariant& value) override;

private:
    QPointer<TDataSet> dataSet_;
    int savedRecNo_ = 0;
    bool started_ = false;
    int linkIndex_ = -1;
    QVariant linkValue_;
};

/// A data view compiled with its active search fields and run on the connection; every value
/// is a bound parameter.
class ConnectionRowSource : public RowSource {
public:
    ConnectionRowSource(TADOConnection* connection, DataView view, QList<SearchField> search = {});
    ~ConnectionRowSource() override;

    QStringList fieldNames() const override;
    void rewind() override;
    bool fetch(QVector<QVariant>& row) override;
    void setLink(const QString& field, const QVariant& value) override;

    /// The statement and values of the last run.
    const CompiledQuery& lastQuery() const { return compiled_; }

private:
    void execute();

    TADOConnection* connection_;
    DataView view_;
    QList<SearchField> search_;
    QString linkField_;
    QVariant linkValue_;
    CompiledQuery compiled_;
    std::unique_ptr<TADOQuery> query_;
    bool executed_ = false;
    bool first_ = true;
};

} // namespace zedmar::print
