#pragma once
// Queries and the command object on a TADOConnection.
//
//   QuCliente->Close();
//   QuCliente->SQL.Clear();
//   QuCliente->SQL.Add("select * from cliente");
//   QuCliente->SQL.Add("where nomcli like :nome");
//   QuCliente->ParamByName("nome").setValue(zedmar::data::likePrefix(typed));
//   QuCliente->Open();
//
// A query whose DataSource is a master's data source takes the values of its parameters
// from the master's fields of the same names, follows the master's current record, and a
// record inserted into it takes those values in its fields of the same names. Edits are
// written back to the table each field comes from, by the table's key (or, when the
// result lacks the key, by all the record's old values).

#include "platform/data/ADOConnection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/data/Strings.h"

#include <QPointer>

class TADOQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TADOQuery(QObject* owner = nullptr, TADOConnection* connection = nullptr);
    ~TADOQuery() override;

    TADOConnection* Connection() const { return connection_; }
    void setConnection(TADOConnection* connection);

    /// The statement, line by line. Changing it closes the query and parses its parameters.
    TStrings SQL;
    TParameters Parameters;
    TParameter& ParamByName(const QString& name) { return Parameters.ParamByName(name); }
    /// With ParamCheck off, ':' in the text is not a parameter.
    bool ParamCheck() const { return paramCheck_; }
    void setParamCheck(bool v);

    /// The master's data source (detail queries).
    TDataSource* DataSource() const { return master_; }
    void setDataSource(TDataSource* master);

    /// Runs a statement that returns no rows; gives the rows it matched.
    qint64 ExecSQL();
    qint64 RowsAffected() const { return rowsAffected_; }
    /// Closes and opens again (the cursor goes to the first record).
    void Requery();

    /// The table that inserts go to in a query over several tables (default: the table of
    /// the first column).
    QString UniqueTable() const { return uniqueTable_; }
    void setUniqueTable(const QString& table) { uniqueTable_ = table; }

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost(bool inserting, zedmar::data::RowValues& values, const zedmar::data::RowValues& original) override;
    void InternalDelete(const zedmar::data::RowValues& values) override;
    void InitNewRecord() override;

private:
    QString finalSql();
    void masterChanged(bool force);
    QVariantList masterValues() const;
    QString sqlValue(int column, const std::optional<QByteArray>& v);
    QString qualifiedTable(int column) const;
    QString whereFor(const QString& alias, const zedmar::data::RowValues& original);

    QPointer<TADOConnection> connection_;
    QPointer<TDataSource> master_;
    QList<QMetaObject::Connection> masterLinks_;
    QVariantList lastMasterValues_;
    bool paramCheck_ = true;
    qint64 rowsAffected_ = 0;
    QString uniqueTable_;
};

class TADOCommand : public QObject {
    Q_OBJECT
public:
    explicit TADOCommand(QObject* owner = nullptr, TADOConnection* connection = nullptr);

    TADOConnection* Connection() const { return connection_; }
    void setConnection(TADOConnection* connection) { connection_ = connection; }
    QString CommandText() const { return commandText_; }
    void setCommandText(const QString& text);
    TParameters Parameters;
    bool ParamCheck() const { return paramCheck_; }
    void setParamCheck(bool v)
    {
        paramCheck_ = v;
        setCommandText(commandText_);
    }
    /// Runs the statement; gives the rows it matched.
    qint64 Execute();
    qint64 RowsAffected() const { return rowsAffected_; }

private:
    QPointer<TADOConnection> connection_;
    QString commandText_;
    bool paramCheck_ = true;
    qint64 rowsAffected_ = 0;
};
