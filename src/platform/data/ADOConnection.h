#pragma once
// The database connection. It takes the system's connection text ("Provider=MSDASQL.1;
// ...Extended Properties="DRIVER={...};DATABASE=Zedmar;SERVER=localhost;UID=root;
// PASSWORD=...;PORT=3307;..."") and talks to MariaDB through its client library. Every
// session it opens gets the settings the system's SQL relies on (utf8mb4, no strict mode,
// no ONLY_FULL_GROUP_BY, no ANSI_QUOTES). Several connections may be open at once (first
// company, second company, depot).

#include "platform/data/DB.h"
#include "platform/data/Parameters.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

struct st_mysql;
class TDataSet;

class TADOConnection : public QObject {
    Q_OBJECT
public:
    explicit TADOConnection(QObject* owner = nullptr);
    ~TADOConnection() override;

    QString ConnectionString() const { return connectionString_; }
    /// Replacing the text of an open connection closes it.
    void setConnectionString(const QString& text);
    bool LoginPrompt = false;
    /// Seconds to wait for the server when connecting.
    int ConnectionTimeout = 15;

    void Open();
    void Close();
    bool Connected() const { return handle_ != nullptr; }
    void setConnected(bool connected) { connected ? Open() : Close(); }

    /// Runs one statement that returns no rows; gives the number of rows it matched.
    qint64 Execute(const QString& sql);
    /// The same with named parameters bound: Execute("update x set a=:a where k=:k",
    /// {{"a", text}, {"k", 5}}).
    qint64 Execute(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> params);
    qint64 Execute(const QString& sql, const TParameters& params);

    /// Starts a transaction, or, inside one, a savepoint; gives the nesting level (1 for the
    /// outermost). Only the outermost commit commits: an inner commit keeps its work in the
    /// outer transaction and an inner rollback returns to where the inner level began.
    int BeginTrans();
    void CommitTrans();
    /// Ends the innermost level: back to its savepoint, or the whole transaction at level 1.
    void RollbackTrans();
    bool InTransaction() const { return transactionLevel_ > 0; }
    int TransactionLevel() const { return transactionLevel_; }
    /// Counts the sessions opened on this object (a transaction never outlives its session).
    quint64 SessionNumber() const { return session_; }
    /// Takes the server's named lock `name` (of this database) and holds it until the
    /// outermost transaction ends, committed or rolled back; waits up to `timeoutSeconds`
    /// for another session holding it, then throws `busyMessage`.
    void lockUntilTransactionEnds(const QString& name, int timeoutSeconds, const QString& busyMessage);

    std::function<void(TADOConnection*)> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    /// Data sets that use this connection (they close with it).
    const QList<TDataSet*>& DataSets() const { return dataSets_; }

    // ------------------------------------------------------------------ connection text
    /// The pieces of a connection text, names in upper case: PROVIDER, DRIVER, DATABASE,
    /// SERVER, UID, PASSWORD, PORT, OPTION... (the extended properties' pieces included).
    static QMap<QString, QString> ParseConnectionString(const QString& text);
    /// The system's connection text with `server` and `port`; the account (user and password)
    /// is the workstation's setting for that server (zedmar::DatabaseSettings::accountFor).
    static QString StandardConnectionString(const QString& server, int port = 3307, const QString& database = QStringLiteral("Zedmar"));

    // ------------------------------------------------------------------ for data sets
    st_mysql* handle() const { return handle_; }
    /// Opens the connection when it is closed (data sets open it on demand).
    st_mysql* ensureOpen();
    /// A value as an SQL literal: NULL (also for a date or time not set), a number, or quoted
    /// text by the client library. NaN and infinity are refused (`name`: the parameter's).
    QString literal(const QVariant& value, const QString& name = {});
    QByteArray quoteBytes(const QByteArray& bytes);
    /// Runs a statement, throwing EADOError with the server's text on failure.
    void query(const QByteArray& sql);
    qint64 affectedRows() const;
    qint64 lastInsertId() const;
    QString bindParameters(const QString& sql, const TParameters& params);
    void registerDataSet(TDataSet* ds);
    void unregisterDataSet(TDataSet* ds);
    [[noreturn]] void raiseServerError();

private:
    QString connectionString_;
    st_mysql* handle_ = nullptr;
    int transactionLevel_ = 0;
    quint64 session_ = 0;
    QStringList transactionLocks_;
    QList<TDataSet*> dataSets_;

    void releaseTransactionLocks();
};

/// Runs a block of statements as one transaction: rolled back unless commit() was called.
/// Guards nest: a guard opened inside another is a savepoint of the outer transaction, so
/// committing it keeps its work only until the outer guard decides.
class TransactionGuard {
public:
    explicit TransactionGuard(TADOConnection& connection)
        : connection_(connection), level_(connection_.BeginTrans()), session_(connection_.SessionNumber()) {}
    ~TransactionGuard()
    {
        // A connection closed (or reopened) meanwhile has no transaction of ours left.
        if (!done_ && connection_.SessionNumber() == session_ && connection_.TransactionLevel() >= level_) {
            try {
                connection_.RollbackTrans();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        connection_.CommitTrans();
        done_ = true;
    }
    int level() const { return level_; }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    TADOConnection& connection_;
    int level_;
    quint64 session_;
    bool done_ = false;
};
