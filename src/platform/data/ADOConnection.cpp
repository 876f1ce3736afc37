/*
 * TADOConnection reads an ODBC-style connection text, opens one MariaDB session through the client
 * library and runs statements on it, turning bound parameters into SQL literals itself. It holds
 * the open handle, the transaction nesting level, a session counter, the named locks taken in the
 * current transaction and the data sets registered on it. Queries call ensureOpen, so a closed
 * connection opens on demand. BeginTrans, CommitTrans and RollbackTrans keep the level in step
 * with START TRANSACTION and savepoints, and the named locks are released when the outermost level
 * ends.
 */
#include "platform/data/ADOConnection.h"

#include "platform/core/Currency.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/data/DataSet.h"
#include "platform/data/ServerAddress.h"
#include "platform/data/ServerErrors.h"

#include <QCryptographicHash>
#include <QLocale>
#include <cmath>
#include <utility>
#include <mysql.h>

namespace {

// Splits "a=b;c="x;y";d={p;q}" at top-level ';'.
QList<QPair<QString, QString>> splitPairs(const QString& text)
{
    // Braces raise a depth counter and a double quote toggles quoting (only at depth 0), so ';'
    // splits only at top level: `a=b;c="x;y";d={p;q}` gives A=b, C=x;y and D={p;q}. Keys are
    // upper-cased, a piece without '=' becomes a key with an empty value, empty pieces are
    // dropped, and an unclosed quote keeps the rest in one piece.
    QList<QPair<QString, QString>> out;
    QString cur;
    int depth = 0;
    bool quoted = false;
    auto flush = [&]() {
        const QString item = cur.trimmed();
        cur.clear();
        if (item.isEmpty())
            return;
        const int eq = int(item.indexOf(u'='));
        if (eq < 0) {
            out.append({item.toUpper(), QString()});
            return;
        }
        QString value = item.mid(eq + 1).trimmed();
        // Only a pair of surrounding quotes is removed; a lone `"` stays as it is.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        out.append({item.left(eq).trimmed().toUpper(), value});
    };
    for (QChar c : text) {
        // A quote inside braces does not toggle quoting, so `{a"b;c}` stays one piece.
        if (c == u'"' && depth == 0)
            quoted = !quoted;
        else if (c == u'{' && !quoted)
            ++depth;
        else if (c == u'}' && !quoted && depth > 0)
            --depth;
        if (c == u';' && !quoted && depth == 0) {
            flush();
            continue;
        }
        cur += c;
    }
    flush();
    return out;
}

} // namespace

TADOConnection::TADOConnection(QObject* owner)
    : QObject(owner)
{
}

TADOConnection::~TADOConnection()
{
    // Iterates a copy because unregisterDataSet removes from dataSets_. The handle is then closed
    // directly, without the disconnect callbacks and without closing the data sets.
    const QList<TDataSet*> sets = dataSets_;
    for (TDataSet* ds : sets)
        unregisterDataSet(ds);
    if (handle_)
        mysql_close(handle_);
}

QMap<QString, QString> TADOConnection::ParseConnectionString(const QString& text)
{
    QMap<QString, QString> out;
    // Extended properties are flattened into the same map, braces stripped: DRIVER={MySQL ODBC
    // 3.51 Driver} becomes "MySQL ODBC 3.51 Driver". A repeated key keeps its last value.
    for (const auto& [key, value] : splitPairs(text)) {
        if (key == QLatin1String("EXTENDED PROPERTIES")) {
            for (const auto& [k, v] : splitPairs(value)) {
                QString val = v;
                if (val.startsWith(u'{') && val.endsWith(u'}'))
                    val = val.mid(1, val.size() - 2);
                out.insert(k, val);
            }
        } else {
            out.insert(key, value);
        }
    }
    return out;
}

bool zedmar::data::ValidServerAddress(const QString& server)
{
    // Refuses the characters that split, quote or brace the connection text, '=' and control
    // characters.
    for (QChar c : server)
        if (c == u';' || c == u'"' || c == u'\'' || c == u'{' || c == u'}' || c == u'=' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString TADOConnection::StandardConnectionString(const QString& server, int port, const QString& database)
{
    // The account is the workstation's for that server (root on the server workstation, the
    // terminal's own account elsewhere): see zedmar::DatabaseSettings.
    // A typed address must not add an option of its own to the text.
    if (!zedmar::data::ValidServerAddress(server))
        throw EDatabaseError(QStringLiteral("Endereço de servidor inválido: ") + server);
    const zedmar::DatabaseAccount account = zedmar::DatabaseSettings::accountFor(server);
    // The first arg fills %1 to %4 in one pass, and the port then fills %5.
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER={MySQL ODBC 3.51 Driver};DESC=;DATABASE=%1;SERVER=%2;UID=%3;PASSWORD=%4;PORT=%5;OPTION=3;STMT=;\"")
        .arg(database, server, account.user, account.password)
        .arg(port);
}

void TADOConnection::setConnectionString(const QString& text)
{
    // The same text keeps an open session. A new text closes it, so the next Open reads the new
    // text.
    if (text == connectionString_)
        return;
    Close();
    connectionString_ = text;
}

void TADOConnection::Open()
{
    if (handle_)
        return;
    if (BeforeConnect)
        BeforeConnect(this);
    // Parsed after BeforeConnect, so that callback may still set the connection text.
    const QMap<QString, QString> p = ParseConnectionString(connectionString_);
    QString server = p.value(QStringLiteral("SERVER"), QStringLiteral("localhost"));
    // "localhost" means this machine over TCP at PORT (the client library would take it
    // for its default socket and ignore the port).
    if (server.isEmpty() || server.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        server = QStringLiteral("127.0.0.1");
    // A missing PORT means 3306. A non-numeric one gives 0, which the client library takes as its
    // default port.
    const int port = p.value(QStringLiteral("PORT"), QStringLiteral("3306")).toInt();
    const QByteArray host = server.toUtf8();
    // UID is preferred to USER, and PASSWORD to PWD.
    const QByteArray user = p.value(QStringLiteral("UID"), p.value(QStringLiteral("USER"))).toUtf8();
    const QByteArray password = p.value(QStringLiteral("PASSWORD"), p.value(QStringLiteral("PWD"))).toUtf8();
    const QByteArray database = p.value(QStringLiteral("DATABASE")).toUtf8();

    MYSQL* m = mysql_init(nullptr);
    // A zero or negative ConnectionTimeout falls back to 15 seconds.
    unsigned timeout = unsigned(ConnectionTimeout > 0 ? ConnectionTimeout : 15);
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_optionsv(m, MYSQL_INIT_COMMAND, "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'");
    // OPTION=3 asked for matched rather than changed rows: an update that changes nothing
    // still counts its row.
    if (!mysql_real_connect(m, host.constData(), user.constData(), password.constData(),
                            database.isEmpty() ? nullptr : database.constData(), unsigned(port), nullptr, CLIENT_FOUND_ROWS)) {
        // Text and code are copied before mysql_close frees the handle. handle_ stays null, so
        // Connected() remains false.
        const QString msg = QString::fromUtf8(mysql_error(m));
        const int code = int(mysql_errno(m));
        mysql_close(m);
        throw EADOError(zedmar::data::serverErrorMessage(code, msg), code, msg);
    }
    handle_ = m;
    transactionLevel_ = 0;
    // A new session number lets TransactionGuard see that its transaction died with an earlier
    // session.
    ++session_;
    if (AfterConnect)
        AfterConnect(this);
}

void TADOConnection::Close()
{
    if (!handle_)
        return;
    if (BeforeDisconnect)
        BeforeDisconnect(this);
    // Iterates a copy, so the loop is unaffected if dataSets_ changes while the data sets close.
    for (TDataSet* ds : QList<TDataSet*>(dataSets_))
        ds->Close();
    mysql_close(handle_);
    handle_ = nullptr;
    transactionLevel_ = 0;
    transactionLocks_.clear(); // the server lets go of a closed session's locks
    if (AfterDisconnect)
        AfterDisconnect(this);
}

st_mysql* TADOConnection::ensureOpen()
{
    // Open throws EADOError when the server cannot be reached, so callers never get a null handle
    // back.
    if (!handle_)
        Open();
    return handle_;
}

void TADOConnection::raiseServerError()
{
    const QString msg = QString::fromUtf8(mysql_error(handle_));
    const int code = int(mysql_errno(handle_));
    throw EADOError(zedmar::data::serverErrorMessage(code, msg), code, msg);
}

void TADOConnection::query(const QByteArray& sql)
{
    ensureOpen();
    if (mysql_real_query(handle_, sql.constData(), (unsigned long)sql.size()) != 0)
        raiseServerError();
}

qint64 TADOConnection::affectedRows() const
{
    return handle_ ? qint64(mysql_affected_rows(handle_)) : 0;
}

qint64 TADOConnection::lastInsertId() const
{
    return handle_ ? qint64(mysql_insert_id(handle_)) : 0;
}

QByteArray TADOConnection::quoteBytes(const QByteArray& bytes)
{
    ensureOpen();
    // The escape function needs up to 2n+1 bytes, plus two quotes. For example, the bytes a'b give
    // n=4 and "'a\'b'" of size 6.
    QByteArray out(bytes.size() * 2 + 3, Qt::Uninitialized);
    out[0] = '\'';
    const unsigned long n = mysql_real_escape_string(handle_, out.data() + 1, bytes.constData(), (unsigned long)bytes.size());
    out[qsizetype(n) + 1] = '\'';
    out.resize(qsizetype(n) + 2);
    return out;
}

QString TADOConnection::literal(const QVariant& value, const QString& name)
{
    // Both an invalid and a null QVariant become NULL.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Integers are written bare, without quotes.
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        // The server would read a bare nan or inf as a column name, or store 0.
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw EDatabaseError(name.isEmpty() ? QStringLiteral("Valor numérico inválido (%1) em um comando ao banco de dados.").arg(QString::number(d))
                                                : QStringLiteral("O parâmetro '%1' recebeu um valor numérico inválido (%2).").arg(name, QString::number(d)));
        // The shortest round-trip form: 0.1 is written "0.1".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    // A date that is not set is NULL, never '' (which the server stores as 0000-00-00).
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return QStringLiteral("NULL");
        return u'\'' + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return QStringLiteral("NULL");
        return u'\'' + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    case QMetaType::QTime:
        if (!value.toTime().isValid())
            return QStringLiteral("NULL");
        return u'\'' + value.toTime().toString(QStringLiteral("HH:mm:ss")) + u'\'';
    case QMetaType::QByteArray: {
        // Binary data as a hexadecimal literal, so the statement text stays valid UTF-8.
        const QByteArray b = value.toByteArray();
        // An empty array is '' rather than X''; the bytes 01 FF give X'01ff'.
        return b.isEmpty() ? QStringLiteral("''") : QStringLiteral("X'") + QString::fromLatin1(b.toHex()) + u'\'';
    }
    default:
        break;
    }
    // Currency is written unquoted with four decimals.
    if (value.metaType() == QMetaType::fromType<zedmar::Currency>())
        return value.value<zedmar::Currency>().toString(4);
    // Any other type goes as UTF-8 text, escaped and quoted by the client library.
    return QString::fromUtf8(quoteBytes(value.toString().toUtf8()));
}

QString TADOConnection::bindParameters(const QString& sql, const TParameters& params)
{
    return zedmar::data::substituteParameters(sql, [&](const QString& name) {
        const TParameter* p = params.FindParam(name);
        // A name with no matching parameter binds NULL.
        return literal(p ? p->Value() : QVariant(), name);
    });
}

qint64 TADOConnection::Execute(const QString& sql)
{
    query(sql.toUtf8());
    // A statement that returns rows here still has to hand them over before the next one.
    if (MYSQL_RES* res = mysql_store_result(handle_)) {
        const qint64 rows = qint64(mysql_num_rows(res));
        mysql_free_result(res);
        return rows;
    }
    return affectedRows();
}

qint64 TADOConnection::Execute(const QString& sql, const TParameters& params)
{
    return Execute(bindParameters(sql, params));
}

qint64 TADOConnection::Execute(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> params)
{
    TParameters ps;
    for (const auto& [name, value] : params)
        ps.CreateParameter(name).setValue(value);
    return Execute(sql, ps);
}

namespace {

QByteArray savepointName(int level)
{
    // The level before the savepoint names it: BeginTrans at level 1 creates zedmar_nivel_1 and
    // returns 2.
    return "zedmar_nivel_" + QByteArray::number(level);
}

} // namespace

void TADOConnection::lockUntilTransactionEnds(const QString& name, int timeoutSeconds, const QString& busyMessage)
{
    if (transactionLevel_ == 0)
        throw EDatabaseError(QStringLiteral("Um bloqueio de transação foi pedido fora de uma transação."));
    // Named locks are the server's, not the database's: the database's name keeps two
    // companies on one server apart. Names are limited to 64 characters.
    QString full = ParseConnectionString(connectionString_).value(QStringLiteral("DATABASE")).toLower() + u'/' + name;
    if (full.size() > 64)
        full = QStringLiteral("zedmar/") + QString::fromLatin1(QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha1).toHex());
    // A lock already held in this transaction is not requested or listed again.
    if (transactionLocks_.contains(full))
        return;
    ensureOpen();
    const QByteArray sql = "select get_lock(" + literal(full).toUtf8() + ", " + QByteArray::number(qMax(0, timeoutSeconds)) + ")";
    query(sql);
    MYSQL_RES* res = mysql_store_result(handle_);
    if (!res)
        raiseServerError();
    MYSQL_ROW row = mysql_fetch_row(res);
    // GET_LOCK answers 1 when taken, 0 on timeout and NULL on error; only 1 counts as taken.
    const bool taken = row && row[0] && row[0][0] == '1';
    mysql_free_result(res);
    if (!taken)
        throw EDatabaseError(busyMessage);
    transactionLocks_.append(full);
}

void TADOConnection::releaseTransactionLocks()
{
    // The list is emptied first, so no name stays listed even when a release fails.
    const QStringList names = std::exchange(transactionLocks_, {});
    if (!handle_)
        return;
    for (const QString& name : names) {
        try {
            query("do release_lock(" + literal(name).toUtf8() + ")");
        } catch (const EDatabaseError&) {
            // A session that is gone has released them already.
        }
    }
}

int TADOConnection::BeginTrans()
{
    // The server would commit an open transaction on a second START TRANSACTION: an inner
    // level is a savepoint instead.
    if (transactionLevel_ == 0)
        query("START TRANSACTION");
    else
        query("SAVEPOINT " + savepointName(transactionLevel_));
    return ++transactionLevel_;
}

void TADOConnection::CommitTrans()
{
    // At level 1 or 0 a real COMMIT is sent. If it throws, the level and the locks are left
    // unchanged.
    if (transactionLevel_ <= 1) {
        query("COMMIT");
        transactionLevel_ = 0;
        releaseTransactionLocks();
        return;
    }
    // An inner commit only drops the savepoint; its work waits for the outer level.
    query("RELEASE SAVEPOINT " + savepointName(transactionLevel_ - 1));
    --transactionLevel_;
}

void TADOConnection::RollbackTrans()
{
    // Without a session there is nothing to send, so only the bookkeeping is reset.
    if (!handle_) {
        transactionLevel_ = 0;
        transactionLocks_.clear();
        return;
    }
    // The level ends whatever the server answers, so the outer levels stay in step.
    const int level = transactionLevel_;
    // Lowered before any query, so a failing rollback still ends this level.
    transactionLevel_ = level > 1 ? level - 1 : 0;
    if (level <= 1) {
        try {
            query("ROLLBACK");
        } catch (...) {
            // Locks are released even when ROLLBACK fails, and the error is then rethrown.
            releaseTransactionLocks();
            throw;
        }
        releaseTransactionLocks();
        return;
    }
    // Returns to the savepoint BeginTrans made for this level, then removes it.
    query("ROLLBACK TO SAVEPOINT " + savepointName(level - 1));
    query("RELEASE SAVEPOINT " + savepointName(level - 1));
}

void TADOConnection::registerDataSet(TDataSet* ds)
{
    // Registering the same data set twice keeps one entry.
    if (!dataSets_.contains(ds))
        dataSets_.append(ds);
}

void TADOConnection::unregisterDataSet(TDataSet* ds)
{
    dataSets_.removeAll(ds);
}
