/*
 * Runs SQL through the MySQL/MariaDB client library on a TADOConnection, turns each result set
 * into column descriptions and fetched rows for the TDataSet base, and writes posted edits and
 * deletes back as INSERT, UPDATE and DELETE statements. Changing SQL or ParamCheck rebuilds
 * Parameters. finalSql fills parameters from a master data source's fields of the same names, then
 * hands the text to the connection for binding. A detail query listens to its master's data source
 * signals and reopens when the values it was opened with change. Writes find a record by the
 * primary-key columns of its table alias in the result, or by its comparable old values when the
 * result holds no key.
 */
#include "platform/data/ADOQuery.h"

#include "platform/data/ServerErrors.h"

#include <QRegularExpression>
#include <mysql.h>

using zedmar::data::RowValues;

namespace {

// Maps a result column to a TFieldType and fills size and precision. For strings, size is in
// characters; for BCD, size is the number of decimal places and precision the number of digits.
// Integer columns with the auto-increment flag become ftAutoInc. Decimal precision takes the point
// and the sign out of the reported length: a signed column with length 12 and 2 decimals gives
// precision 12 - 1 - 1 = 10 and size 2.
TFieldType columnType(const MYSQL_FIELD& f, int& size, int& precision)
{
    size = 0;
    precision = 0;
    // Character set number 63 is what this code treats as binary: blobs become ftBlob instead of
    // ftMemo, and other columns become ftVarBytes instead of ftString.
    const bool binary = f.charsetnr == 63;
    const bool autoInc = (f.flags & AUTO_INCREMENT_FLAG) != 0;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR:
        return ftSmallint;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return autoInc ? ftAutoInc : ftInteger;
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_BIT:
        return autoInc ? ftAutoInc : ftLargeint;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return ftFloat;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        size = int(f.decimals);
        precision = int(f.length) - (f.decimals > 0 ? 1 : 0) - ((f.flags & UNSIGNED_FLAG) ? 0 : 1);
        return ftBCD;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return ftDate;
    case MYSQL_TYPE_TIME:
        return ftTime;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ftDateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        return binary ? ftBlob : ftMemo;
    // Every type not listed above lands here. f.length is divided by the charset's maximum bytes
    // per character to count characters: a length of 120 with a maximum of 4 gives size 30. Binary
    // columns, or an unknown charset, divide by 1.
    default: {
        unsigned maxLen = 1;
        if (!binary) {
            if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f.charsetnr))
                maxLen = cs->char_maxlen > 0 ? cs->char_maxlen : 1;
        }
        size = int(f.length / maxLen);
        return binary ? ftVarBytes : ftString;
    }
    }
}

// Storage width in bytes of an integer column type, stored in TColumnInfo::integerBytes next to
// the unsigned flag. Any other type gives 0.
int integerBytes(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_TINY:
        return 1;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR:
        return 2;
    case MYSQL_TYPE_INT24:
        return 3;
    case MYSQL_TYPE_LONG:
        return 4;
    case MYSQL_TYPE_LONGLONG:
        return 8;
    default:
        return 0;
    }
}

// The most bytes a memo or binary column of a table holds (TEXT: 65,535); the server
// gives a text column's length in characters of its widest form. Computed columns and
// short text columns (checked by their size in characters) give 0.
qint64 textBytes(const MYSQL_FIELD& f)
{
    if (!f.org_table || !f.org_table[0])
        return 0;
    switch (f.type) {
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        break;
    default:
        return 0;
    }
    qint64 length = qint64(f.length);
    // Binary blobs keep their byte length. Text blobs are divided by the charset's widest
    // character, as columnType does for strings.
    if (f.charsetnr != 63) {
        if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f.charsetnr))
            length /= cs->char_maxlen > 0 ? cs->char_maxlen : 1;
    }
    return length;
}

// Types whose values sqlValue may write unquoted, provided their text matches its number pattern.
bool numericColumn(TFieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

// Types that sqlValue writes as hex literals and that whereFor leaves out of an old-values match.
bool binaryColumn(TFieldType t)
{
    return t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes;
}

// Backtick-quotes an identifier and doubles any backtick inside it: a`b becomes `a``b`.
QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(u'`', QLatin1String("``"));
    return u'`' + n + u'`';
}

} // namespace

// ==================================================================== TADOQuery

TADOQuery::TADOQuery(QObject* owner, TADOConnection* connection)
    : TDataSet(owner)
{
    // Any edit of the statement text first closes the open result, so rows read with the old text
    // are dropped. It then rebuilds the parameter list from the new text, or empties it when
    // ParamCheck is off.
    SQL.OnChange = [this]() {
        Close();
        if (paramCheck_)
            Parameters.ParseSQL(SQL.Text());
        else
            Parameters.Clear();
    };
    // setConnection registers the query with the connection, and skips registering when connection
    // is null.
    setConnection(connection);
}

// Drops the master signal connections here, before the base classes are torn down, so no lambda
// that captured this can run afterwards. It unregisters only if the connection still exists:
// connection_ is a QPointer, which becomes null once its object is destroyed.
TADOQuery::~TADOQuery()
{
    for (const auto& c : masterLinks_)
        QObject::disconnect(c);
    if (connection_)
        connection_->unregisterDataSet(this);
}

// Setting the same connection again does nothing. Otherwise the open result is closed before the
// switch, since its rows came from the old connection, and the registration moves to the new one.
void TADOQuery::setConnection(TADOConnection* connection)
{
    if (connection_ == connection)
        return;
    Close();
    if (connection_)
        connection_->unregisterDataSet(this);
    connection_ = connection;
    if (connection_)
        connection_->registerDataSet(this);
}

// Turning the check on parses the current text. Turning it off clears Parameters, so finalSql
// sends the text unbound.
void TADOQuery::setParamCheck(bool v)
{
    paramCheck_ = v;
    if (paramCheck_)
        Parameters.ParseSQL(SQL.Text());
    else
        Parameters.Clear();
}

// Replaces the master, dropping the old signal connections first so a previous master no longer
// reopens this query. A data change forces a reopen. Moves, state changes and whole-record changes
// (null field) reopen only when the linked values differ from those last used. A recordChanged for
// one specific field is ignored.
void TADOQuery::setDataSource(TDataSource* master)
{
    for (const auto& c : masterLinks_)
        QObject::disconnect(c);
    masterLinks_.clear();
    master_ = master;
    if (!master)
        return;
    masterLinks_.append(connect(master, &TDataSource::dataChanged, this, [this]() { masterChanged(true); }));
    masterLinks_.append(connect(master, &TDataSource::recordMoved, this, [this]() { masterChanged(false); }));
    masterLinks_.append(connect(master, &TDataSource::recordChanged, this, [this](TField* f) {
        if (!f)
            masterChanged(false);
    }));
    masterLinks_.append(connect(master, &TDataSource::stateChanged, this, [this]() { masterChanged(false); }));
}

// One value per parameter, in parameter order, taken from the master field of the same name. It is
// a null QVariant when there is no master, the master is closed, or the master has no such field.
// masterChanged compares this list with lastMasterValues_.
QVariantList TADOQuery::masterValues() const
{
    QVariantList values;
    TDataSet* m = master_ ? master_->DataSet() : nullptr;
    for (const TParameter& p : Parameters.Items()) {
        TField* f = m ? m->FindField(p.Name) : nullptr;
        values.append(f && m->Active() ? f->Value() : QVariant());
    }
    return values;
}

// Does nothing while this query is closed or has no master. Unless forced, an unchanged value list
// means the current rows still fit. CheckBrowseMode posts or cancels a pending edit before the
// reopen. Controls stay disabled across Close/Open, so attached sources get a single deferred data
// change. EnableControls runs on both the normal and the exception path, keeping the disable count
// balanced.
void TADOQuery::masterChanged(bool force)
{
    if (!Active() || !master_)
        return;
    const QVariantList values = masterValues();
    if (!force && values == lastMasterValues_)
        return;
    CheckBrowseMode();
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// Builds the text sent to the server; with ParamCheck off the text goes as written. With a master,
// each parameter named like a master field takes that field's value (null while the master is
// closed). lastMasterValues_ is rebuilt in the same order masterValues uses, so a later
// masterChanged can tell whether the master moved to different values. Parameters that match no
// field keep what the caller set. The connection's bindParameters then merges text and parameters.
QString TADOQuery::finalSql()
{
    const QString text = SQL.Text();
    if (!paramCheck_)
        return text;
    if (master_ && master_->DataSet()) {
        TDataSet* m = master_->DataSet();
        lastMasterValues_.clear();
        for (TParameter& p : const_cast<QList<TParameter>&>(Parameters.Items())) {
            TField* f = m->FindField(p.Name);
            if (f) {
                p.setValue(m->Active() ? f->Value() : QVariant());
            }
            lastMasterValues_.append(f && m->Active() ? f->Value() : QVariant());
        }
    }
    return connection_->bindParameters(text, Parameters);
}

// Reads the result with mysql_use_result, which streams rows from the server one at a time into
// store_. A statement without a result set raises its own message. A null result while the field
// count is non-zero is a server error. Each column's metadata becomes a TColumnInfo in column
// order, which TDataSet::bindFields then matches to fields.
void TADOQuery::InternalOpen()
{
    if (!connection_)
        raise(QStringLiteral("Missing Connection or ConnectionString"));
    MYSQL* m = connection_->ensureOpen();
    connection_->query(finalSql().toUtf8());
    MYSQL_RES* res = mysql_use_result(m);
    if (!res) {
        if (mysql_field_count(m) == 0)
            raise(QStringLiteral("CommandText does not return a result set"));
        connection_->raiseServerError();
    }
    const unsigned n = mysql_num_fields(res);
    const MYSQL_FIELD* fs = mysql_fetch_fields(res);
    columns_.clear();
    columns_.reserve(int(n));
    for (unsigned i = 0; i < n; ++i) {
        TColumnInfo c;
        c.name = QString::fromUtf8(fs[i].name);
        c.orgName = QString::fromUtf8(fs[i].org_name);
        c.table = QString::fromUtf8(fs[i].table);
        c.orgTable = QString::fromUtf8(fs[i].org_table);
        // orgTable is stored quoted and qualified, as `db`.`table` when the database is known,
        // ready to paste into INSERT, UPDATE and DELETE. A column with no source table keeps an
        // empty orgTable, which keeps it out of the table choice in InternalPost and
        // InternalDelete.
        if (fs[i].db && fs[i].db[0] && !c.orgTable.isEmpty())
            c.orgTable = quoteName(QString::fromUtf8(fs[i].db)) + u'.' + quoteName(c.orgTable);
        else if (!c.orgTable.isEmpty())
            c.orgTable = quoteName(c.orgTable);
        c.type = columnType(fs[i], c.size, c.precision);
        c.primaryKey = (fs[i].flags & PRI_KEY_FLAG) != 0;
        c.autoInc = (fs[i].flags & AUTO_INCREMENT_FLAG) != 0;
        c.unsignedColumn = (fs[i].flags & UNSIGNED_FLAG) != 0;
        c.integerBytes = integerBytes(fs[i].type);
        c.maxBytes = textBytes(fs[i]);
        columns_.append(c);
    }
    // Prepares the store for rows of n columns before any row is appended.
    store_.reset(int(n));
    while (MYSQL_ROW row = mysql_fetch_row(res))
        store_.appendFetched(row, mysql_fetch_lengths(res));
    // mysql_fetch_row returns null both at the end of the rows and on an error, so the error
    // number decides which happened. On failure the partial rows are dropped and the error carries
    // the server's code and text.
    const bool failed = mysql_errno(m) != 0;
    if (failed) {
        const QString msg = QString::fromUtf8(mysql_error(m));
        const int code = int(mysql_errno(m));
        mysql_free_result(res);
        store_.reset(0);
        throw EADOError(zedmar::data::serverErrorMessage(code, msg), code, msg);
    }
    mysql_free_result(res);
}

// Nothing to release: InternalOpen already freed the result, and TDataSet::Close resets the row
// store itself.
void TADOQuery::InternalClose()
{
}

// Runs a statement whose rows are not wanted. Any result set it returns is stored and freed at
// once, leaving the connection ready for the next query. The count is what the connection reports
// as affected rows.
qint64 TADOQuery::ExecSQL()
{
    if (!connection_)
        raise(QStringLiteral("Missing Connection or ConnectionString"));
    MYSQL* m = connection_->ensureOpen();
    connection_->query(finalSql().toUtf8());
    if (MYSQL_RES* res = mysql_store_result(m))
        mysql_free_result(res);
    rowsAffected_ = connection_->affectedRows();
    return rowsAffected_;
}

// Close drops an unposted edit instead of posting it.
void TADOQuery::Requery()
{
    Close();
    Open();
}

// Called from TDataSet::startInsert. Copies each parameter's master field into this query's data
// field of the same name, so a detail record inserted under the master carries the master's
// values. Null master values, calculated fields and lookup fields are skipped. Nothing happens
// while the master is closed.
void TADOQuery::InitNewRecord()
{
    TDataSet* m = master_ ? master_->DataSet() : nullptr;
    if (!m || !m->Active())
        return;
    for (const TParameter& p : Parameters.Items()) {
        TField* mf = m->FindField(p.Name);
        TField* df = FindField(p.Name);
        if (mf && df && df->FieldKind() == fkData && !mf->IsNull())
            df->setValue(mf->Value());
    }
}

// Writes one stored cell as an SQL literal. A missing value becomes NULL. Numeric text that
// matches the pattern goes unchanged, so 12.50 stays 12.50. Binary data becomes X'…' hex, or ''
// when empty. Everything else is quoted by the connection, including numeric text that fails the
// pattern, such as 1,5.
QString TADOQuery::sqlValue(int column, const std::optional<QByteArray>& v)
{
    if (!v)
        return QStringLiteral("NULL");
    const TFieldType t = columns_[column].type;
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?$"));
    if (numericColumn(t)) {
        const QString s = QString::fromLatin1(*v);
        if (number.match(s).hasMatch())
            return s;
    }
    if (binaryColumn(t))
        return v->isEmpty() ? QStringLiteral("''") : QStringLiteral("X'") + QString::fromLatin1(v->toHex()) + u'\'';
    return QString::fromUtf8(connection_->quoteBytes(*v));
}

// Builds the WHERE text that finds the original row of one table alias. The null-safe <=> also
// matches a NULL old value. If the result has primary-key columns from that alias, only they are
// used, for example `id` <=> 7. Otherwise the alias's other columns, except memo, binary and float
// ones, are compared, and LIMIT 1 keeps the statement to one row. Raises when neither way yields a
// condition.
QString TADOQuery::whereFor(const QString& alias, const RowValues& original)
{
    QStringList keys;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].table == alias && columns_[i].primaryKey && !columns_[i].orgName.isEmpty())
            keys.append(quoteName(columns_[i].orgName) + QStringLiteral(" <=> ") + sqlValue(i, original[std::size_t(i)]));
    if (!keys.isEmpty())
        return keys.join(QLatin1String(" AND "));
    // No key in the result (instalment tables): the record's old values find it.
    QStringList all;
    for (int i = 0; i < columns_.size(); ++i) {
        const TColumnInfo& c = columns_[i];
        if (c.table != alias || c.orgName.isEmpty() || c.type == ftMemo || binaryColumn(c.type) || c.type == ftFloat)
            continue;
        all.append(quoteName(c.orgName) + QStringLiteral(" <=> ") + sqlValue(i, original[std::size_t(i)]));
    }
    if (all.isEmpty())
        raise(QStringLiteral("Insufficient key column information for updating or refreshing"));
    return all.join(QLatin1String(" AND ")) + QStringLiteral(" LIMIT 1");
}

// Writes a posted record. For an insert, one alias is picked: the first column with a source
// table, or, with UniqueTable set, the first whose alias equals it or whose qualified table
// contains it quoted. Only that alias's columns holding a value go into the INSERT. For an edit,
// each alias with a changed column gets its own UPDATE of just its changed columns, found by
// whereFor on the old values.
void TADOQuery::InternalPost(bool inserting, RowValues& values, const RowValues& original)
{
    if (!connection_)
        raise(QStringLiteral("Missing Connection or ConnectionString"));
    if (inserting) {
        // The table of the insert: UniqueTable, else the table of the first column.
        QString alias;
        for (const TColumnInfo& c : columns_) {
            if (c.orgTable.isEmpty())
                continue;
            if (uniqueTable_.isEmpty() || c.table.compare(uniqueTable_, Qt::CaseInsensitive) == 0 || c.orgTable.contains(quoteName(uniqueTable_), Qt::CaseInsensitive)) {
                alias = c.table;
                break;
            }
        }
        if (alias.isEmpty())
            raise(QStringLiteral("Insufficient key column information for updating or refreshing"));
        QString table;
        QStringList names, literals;
        for (int i = 0; i < columns_.size(); ++i) {
            const TColumnInfo& c = columns_[i];
            if (c.table != alias || c.orgName.isEmpty())
                continue;
            table = c.orgTable;
            // Null cells are left out of the column list rather than written as NULL.
            if (!values[std::size_t(i)])
                continue;
            names.append(quoteName(c.orgName));
            literals.append(sqlValue(i, values[std::size_t(i)]));
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), literals.join(u','));
        connection_->query(sql.toUtf8());
        // The id the connection reports is written into the record's empty auto-increment cells of
        // that alias, so the stored row shows the key the server gave. An id of 0 or less leaves
        // them null.
        const qint64 id = connection_->lastInsertId();
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].table == alias && columns_[i].autoInc && !values[std::size_t(i)] && id > 0)
                values[std::size_t(i)] = QByteArray::number(id);
        return;
    }
    // One statement per table whose fields changed.
    QStringList aliases;
    for (int i = 0; i < columns_.size(); ++i)
        if (values[std::size_t(i)] != original[std::size_t(i)] && !columns_[i].orgTable.isEmpty() && !aliases.contains(columns_[i].table))
            aliases.append(columns_[i].table);
    for (const QString& alias : aliases) {
        QString table;
        QStringList sets;
        for (int i = 0; i < columns_.size(); ++i) {
            const TColumnInfo& c = columns_[i];
            if (c.table != alias || c.orgName.isEmpty())
                continue;
            table = c.orgTable;
            if (values[std::size_t(i)] != original[std::size_t(i)])
                sets.append(quoteName(c.orgName) + u'=' + sqlValue(i, values[std::size_t(i)]));
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(u','), whereFor(alias, original));
        connection_->query(sql.toUtf8());
        // No affected row raises the message that someone else may have changed or deleted the
        // record since it was read. Earlier aliases' UPDATEs in this loop have already run by
        // then.
        if (connection_->affectedRows() == 0)
            raise(QStringLiteral("O registro não foi encontrado para gravar a alteração; outro usuário pode tê-lo alterado ou excluído depois que foi lido."));
    }
}

// Deletes from one table only, chosen as for inserts (UniqueTable, else the first column with a
// source table). The row is matched by whereFor on its values, and the method raises when no row
// is deleted.
void TADOQuery::InternalDelete(const RowValues& values)
{
    if (!connection_)
        raise(QStringLiteral("Missing Connection or ConnectionString"));
    QString alias, table;
    for (const TColumnInfo& c : columns_) {
        if (c.orgTable.isEmpty())
            continue;
        if (uniqueTable_.isEmpty() || c.table.compare(uniqueTable_, Qt::CaseInsensitive) == 0 || c.orgTable.contains(quoteName(uniqueTable_), Qt::CaseInsensitive)) {
            alias = c.table;
            table = c.orgTable;
            break;
        }
    }
    if (alias.isEmpty())
        raise(QStringLiteral("Insufficient key column information for updating or refreshing"));
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereFor(alias, values));
    connection_->query(sql.toUtf8());
    if (connection_->affectedRows() == 0)
        raise(QStringLiteral("O registro não foi encontrado para excluir; outro usuário pode tê-lo alterado ou excluído depois que foi lido."));
}

// ==================================================================== TADOCommand

TADOCommand::TADOCommand(QObject* owner, TADOConnection* connection)
    : QObject(owner), connection_(connection)
{
}

// Storing the text also rebuilds Parameters from it, or clears them with ParamCheck off. This is
// why setParamCheck only stores the flag and calls this again.
void TADOCommand::setCommandText(const QString& text)
{
    commandText_ = text;
    if (paramCheck_)
        Parameters.ParseSQL(text);
    else
        Parameters.Clear();
}

// Follows the same path as TADOQuery::ExecSQL, but binds only with ParamCheck on and prefixes
// errors with objectName. Any result set the statement returns is stored and freed.
qint64 TADOCommand::Execute()
{
    if (!connection_)
        throw EDatabaseError(objectName() + QStringLiteral(": Missing Connection or ConnectionString"));
    const QString sql = paramCheck_ ? connection_->bindParameters(commandText_, Parameters) : commandText_;
    connection_->query(sql.toUtf8());
    if (MYSQL_RES* res = mysql_store_result(connection_->handle()))
        mysql_free_result(res);
    rowsAffected_ = connection_->affectedRows();
    return rowsAffected_;
}
