#pragma once
// Rows of a data view read from the database: the view is compiled with the active search
// fields and the master-detail link, and run with its values bound.

#include "platform/print/DataView.h"
#include "platform/print/RowSource.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace zedmar::print {

class SqlRowSource : public RowSource {
public:
    SqlRowSource(QSqlDatabase db, DataView view, QList<SearchField> search = {});

    QStringList fieldNames() const override;
    void rewind() override;
    bool fetch(QVector<QVariant>& row) override;
    void setLink(const QString& field, const QVariant& value) override;

    /// The statement and values of the last run (for tests and the error box).
    const CompiledQuery& lastQuery() const { return compiled_; }

private:
    void execute();

    QSqlDatabase db_;
    DataView view_;
    QList<SearchField> search_;
    QString linkField_;
    QVariant linkValue_;
    CompiledQuery compiled_;
    QSqlQuery query_;
    QStringList fields_;
    bool executed_ = false;
};

} // namespace zedmar::print
