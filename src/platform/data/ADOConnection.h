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

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return transactionLevel_ > 0; }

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
    /// A value as an SQL literal: NULL, a number, or quoted text by the client library.
    QString literal(const QVariant& value);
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
    QList<TDataSet*> dataSets_;
};

/// Runs a block of statements as one transaction: rolled back unless commit() was called.
class TransactionGuard {
public:
    explicit TransactionGuard(TADOConnection& connection) : connection_(connection) { connection_.BeginTrans(); }
    ~TransactionGuard()
    {
        if (!done_) {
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
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    TADOConnection& connection_;
    bool done_ = false;
};
