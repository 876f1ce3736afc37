#pragma once
// TDM: the main data module. One connection (Connect), one command object (Command1) and the
// shared queries with their data sources and persistent fields, all built from the query
// catalogue (schema/queries.txt) over the table descriptions (schema/tables.txt). Connecting
// opens the fixed list of queries of QueryCatalog::connectOrder(); the first one whose field
// list does not match its table stops the connection with the data set's error text.
//
//   DM()->QuCliente->Close();
//   DM()->QuCliente->SQL.Clear();
//   DM()->QuCliente->SQL.Add("select * from cliente");
//   DM()->QuCliente->Open();

#include "data/DMMembers.h"
#include "data/QueryCatalog.h"
#include "platform/data/ADOQuery.h"

#include <QHash>
#include <QObject>
#include <functional>

class TDM : public QObject {
    Q_OBJECT
public:
    /// Builds the connection (closed), the command object and every shared query with its
    /// fields from `catalog`. The first TDM created becomes the instance DM() returns.
    explicit TDM(QObject* owner = nullptr, const zedmar::QueryCatalog& catalog = zedmar::QueryCatalog::builtIn());
    ~TDM() override;

    TADOConnection* Connect = nullptr;
    TADOCommand* Command1 = nullptr;

#define ZEDMAR_DM_DECLARE(name) TADOQuery* name = nullptr;
    ZEDMAR_DM_QUERIES(ZEDMAR_DM_DECLARE)
#undef ZEDMAR_DM_DECLARE
#define ZEDMAR_DM_DECLARE(name) TDataSource* name = nullptr;
    ZEDMAR_DM_SOURCES(ZEDMAR_DM_DECLARE)
#undef ZEDMAR_DM_DECLARE

    /// A shared query by component name; throws EDatabaseError for an unknown name.
    TADOQuery* Query(const QString& name) const;
    TADOQuery* FindQuery(const QString& name) const { return queries_.value(name); }
    TDataSource* DataSource(const QString& name) const { return sources_.value(name); }
    /// A persistent field by component name ("QuUsuarioCODUSU", the column part in any case);
    /// nullptr when there is none.
    TField* FindField(const QString& componentName) const;
    QStringList QueryNames() const { return order_; }

    /// The design-time SQL text of a query (what it holds right after creation).
    QStringList DesignSQL(const QString& queryName) const;
    /// Gives a query back its design-time text (closes it).
    void RestoreDesignSQL(const QString& queryName);

    /// The quantity fields that show whole units when the installation counts in whole units
    /// (config.CONFIGQTD = "N"), as component names ("QuProdutoqtdpro").
    static const QStringList& QuantityFieldNames();
    /// Shows those fields with "#0" (whole units) or "#0.000"; only the display changes.
    void SetWholeUnitQuantities(bool wholeUnits);

    /// Points Connect at `server` and `port` with the system's standard connection text; the
    /// connection stays closed.
    void SetServer(const QString& server, int port = 3307);

    /// The data module's creation step: with the registry value EndereçoIP of
    /// Software\Zedmar the connection text gets that server and ShowLogin runs; without it
    /// ShowNetworkSetup runs. The database is not touched.
    void DataModuleCreate();
    std::function<void(TDM*)> ShowLogin;
    std::function<void(TDM*)> ShowNetworkSetup;

    /// After-connect handler of Connect: opens the connection's queries in their fixed order.
    /// Nothing is caught: the first failure leaves the queries before it open, the ones
    /// after it closed and the connection open.
    void ConnectAfterConnect(TADOConnection* sender);
    /// Closes every shared query, details before masters (also done before Connect closes).
    void CloseQueries();

private:
    void buildQuery(const zedmar::QueryDef& def);
    void buildFields(TADOQuery* query, const zedmar::QueryDef& def);

    const zedmar::QueryCatalog& catalog_;
    QHash<QString, TADOQuery*> queries_;
    QHash<QString, TDataSource*> sources_;
    QStringList order_;
};

/// The one data module of the program (created at start, Part of the start-up list).
TDM* DM();
/// Used by the program start and by tests that build their own data module.
void SetDM(TDM* dm);
