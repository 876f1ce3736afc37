/*
 * Builds the main data module from a QueryCatalog and keeps the process-wide pointer to it. The
 * constructor makes the connection and command, then creates every query and data source in a
 * first pass and their SQL and fields in a second, so masters and lookup queries are found
 * whatever their catalogue order. Connecting opens the connectOrder() queries, while disconnecting
 * and destruction close all queries in reverse catalogue order. Named members are filled from the
 * hashes by the DMMembers macros; FindField, the SQL restore and the whole-unit display setting
 * all work over those hashes.
 */
#include "data/DM.h"

#include "platform/core/Registry.h"

#include <QPointer>

using namespace zedmar;

namespace {

// A QPointer, so DM() returns nullptr once the registered module is destroyed.
QPointer<TDM> g_dm;

TField* newField(TDataSet* ds, const FieldDef& def)
{
    const ColumnSchema& c = def.column;
    TField* f = nullptr;
    switch (c.kind) {
    case ColumnKind::Integer:
        // An integer column with size -1 gets a 64-bit field; any other size gets an ordinary
        // integer field.
        f = c.size == -1 ? static_cast<TField*>(new TLargeintField(ds, def.name)) : new TIntegerField(ds, def.name);
        break;
    case ColumnKind::AutoInc: f = new TAutoIncField(ds, def.name); break;
    case ColumnKind::Char:
    case ColumnKind::VarChar: f = new TStringField(ds, def.name, c.size); break;
    case ColumnKind::Float: f = new TFloatField(ds, def.name); break;
    case ColumnKind::Decimal: f = new TBCDField(ds, def.name, c.size, c.scale); break;
    case ColumnKind::Date: f = new TDateField(ds, def.name); break;
    case ColumnKind::Time: f = new TTimeField(ds, def.name); break;
    case ColumnKind::DateTime: f = new TDateTimeField(ds, def.name); break;
    case ColumnKind::Text: f = new TMemoField(ds, def.name); break;
    case ColumnKind::Blob: f = new TBlobField(ds, def.name); break;
    }
    f->setCurrency(c.money);
    // The catalogue's display format wins; without one, the column's default is used.
    f->setDisplayFormat(def.displayFormat.isEmpty() ? QueryCatalog::defaultDisplayFormat(c) : def.displayFormat);
    f->setEditMask(QueryCatalog::defaultEditMask(c));
    // Auto-increment values come from the server, so the field is read-only.
    if (c.kind == ColumnKind::AutoInc)
        f->setReadOnly(true);
    return f;
}

} // namespace

TDM* DM() { return g_dm; }
void SetDM(TDM* dm) { g_dm = dm; }

// The first module built registers itself; any later one is used only if SetDM is called.
TDM::TDM(QObject* owner, const QueryCatalog& catalog) : QObject(owner), catalog_(catalog)
{
    setObjectName(QStringLiteral("DM"));
    Connect = new TADOConnection(this);
    Connect->setObjectName(QStringLiteral("Connect"));
    Connect->LoginPrompt = false;
    Connect->setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost")));
    Connect->AfterConnect = [this](TADOConnection* c) { ConnectAfterConnect(c); };
    // Details close before their masters, so that no detail follows a master that is going.
    Connect->BeforeDisconnect = [this](TADOConnection*) { CloseQueries(); };
    Command1 = new TADOCommand(this, Connect);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setParamCheck(false);

    // Sources first, so that detail queries find their masters' data sources.
    for (const QueryDef& def : catalog_.queries()) {
        auto* q = new TADOQuery(this, Connect);
        q->setName(def.name);
        queries_.insert(def.name, q);
        order_ << def.name;
        // Each query can publish up to two data sources, both using the query's autoEdit setting;
        // an empty name creates none.
        for (const QString& ds : {def.dataSource, def.extraDataSource}) {
            if (ds.isEmpty())
                continue;
            auto* s = new TDataSource(this, q);
            s->setObjectName(ds);
            s->setAutoEdit(def.autoEdit);
            sources_.insert(ds, s);
        }
    }
    // Second pass: every master and lookup query is now in the hashes.
    for (const QueryDef& def : catalog_.queries())
        buildQuery(def);

// A member whose name the catalogue lacks stays nullptr, since QHash::value returns a default.
#define ZEDMAR_DM_ASSIGN(name) name = queries_.value(QStringLiteral(#name));
    ZEDMAR_DM_QUERIES(ZEDMAR_DM_ASSIGN)
#undef ZEDMAR_DM_ASSIGN
#define ZEDMAR_DM_ASSIGN(name) name = sources_.value(QStringLiteral(#name));
    ZEDMAR_DM_SOURCES(ZEDMAR_DM_ASSIGN)
#undef ZEDMAR_DM_ASSIGN

    if (!g_dm)
        g_dm = this;
}

TDM::~TDM()
{
    // Closes the queries, details first, before QObject deletes the children.
    CloseQueries();
}

// Walks order_ from its end, the reverse of creation order; a name without a query is skipped.
void TDM::CloseQueries()
{
    // The catalogue lists every master before its details.
    for (auto it = order_.crbegin(); it != order_.crend(); ++it)
        if (TADOQuery* q = queries_.value(*it))
            q->Close();
}

void TDM::buildQuery(const QueryDef& def)
{
    TADOQuery* q = queries_.value(def.name);
    q->setParamCheck(def.paramCheck);
    if (!def.master.isEmpty())
        q->setDataSource(sources_.value(def.master));
    q->SQL.Assign(def.sql);
    buildFields(q, def);
}

void TDM::buildFields(TADOQuery* q, const QueryDef& def)
{
    for (const FieldDef& fd : def.fields) {
        TField* f = newField(q, fd);
        if (fd.source == FieldDef::Source::Lookup) {
            f->setFieldKind(fkLookup);
            // The lookup query may be any catalogue query, since all of them were created in the
            // first pass.
            f->setLookup(fd.keyFields, queries_.value(fd.lookupQuery), fd.lookupKeyFields, fd.lookupResultField);
            f->setReadOnly(true);
        }
    }
}

TADOQuery* TDM::Query(const QString& name) const
{
    TADOQuery* q = queries_.value(name);
    if (!q)
        throw EDatabaseError(QStringLiteral("DM: consulta %1 não existe").arg(name));
    return q;
}

TField* TDM::FindField(const QString& componentName) const
{
    for (auto it = queries_.cbegin(); it != queries_.cend(); ++it) {
        // Several query names can prefix one component name, as "QuProduto" and
        // "QuProdutoConsulta" both do for "QuProdutoConsultaQTDPRO". Hash order is not fixed, so
        // every candidate is tried, and only a field whose full object name matches, ignoring
        // case, is returned.
        if (!componentName.startsWith(it.key()))
            continue;
        if (TField* f = it.value()->FindField(componentName.mid(it.key().size())))
            if (f->objectName().compare(componentName, Qt::CaseInsensitive) == 0)
                return f;
    }
    return nullptr;
}

QStringList TDM::DesignSQL(const QString& queryName) const
{
    const QueryDef* def = catalog_.query(queryName);
    // An unknown name gives an empty list, not an exception.
    return def ? def->sql : QStringList();
}

void TDM::RestoreDesignSQL(const QString& queryName)
{
    TADOQuery* q = Query(queryName);
    // The query is closed before its text changes and stays closed; the caller reopens it, as
    // ReleCidades does.
    q->Close();
    q->SQL.Assign(DesignSQL(queryName));
}

const QStringList& TDM::QuantityFieldNames()
{
    static const QStringList names = {
        "QuProdutoqtdpro", "QuProdutoQTDMPRO", "QuProdutoQTMPRO", "QuProdutoQTDDEP", "QuProdutoConsultaQTDPRO",
        "QuProdutoConsultaQTDMPRO", "QuProdutoConsultaQTMPRO", "QuProdutoLoteQTDLOT", "QuNFEntradaProdqtdpro",
        "QuNFEntradaProdQTDDEVOLUCAO", "QuNFEntradaDetalheQTMPRO", "QuPedidoQTDPED", "QuPedidoProdqtdpro",
        "QuPedidoProdQTDENTR", "QuPedidoProdQTDREST", "QuPedido2QTDPED", "QuPedidoProd2QTDPRO", "QuNFSaidaQTDNFS",
        "QuNFSaidaProdqtdpro", "QuOSQTDOS", "QuOsProdQTDPRO", "QuOrcamentoQTDORC", "QuOrcamentoProdqtdpro",
        "QuVendaQTDVEN", "QuVendaProdQTDPRO", "QuEntEstoqueQTDENT", "QuEntEstoqueProdQTDPRO", "QuSaiEstoqueQTDSAI",
        "QuSaiEstoqueProdQTDPRO", "QuProducaoQTDPRO", "QuListagemProdQTDPRO",
        "QuProdutoDetalheNFEqtdpro", "QuProdutoDetalhePedqtdpro", "QuProdutoDetalheNFSqtdpro", "QuProdutoDetalheVENqtdpro",
        "QuProdutoDetalheOSqtdpro", "QuProdutoDetalhePed2qtdpro", "QuProdutoDetalheENTESTqtdpro",
        "QuProdutoDetalheSAIESTqtdpro"};
    return names;
}

void TDM::SetWholeUnitQuantities(bool wholeUnits)
{
    for (const QString& name : QuantityFieldNames())
        if (TField* f = FindField(name))
            f->setDisplayFormat(wholeUnits ? QStringLiteral("#0") : QStringLiteral("#0.000"));
}

void TDM::SetServer(const QString& server, int port)
{
    Connect->setConnectionString(TADOConnection::StandardConnectionString(server, port));
}

void TDM::DataModuleCreate()
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    bool configured = false;
    // Checked through a read-only open first, so a missing key is not created just to look; the
    // OpenKey below may create it.
    if (reg.OpenKeyReadOnly(QStringLiteral("Software\\Zedmar")))
        configured = reg.ValueExists(QStringLiteral("EndereçoIP"));
    reg.CloseKey();
    if (configured) {
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        // The port is fixed at 3307 here, whatever address is stored.
        SetServer(reg.ReadString(QStringLiteral("EndereçoIP")), 3307);
        if (ShowLogin)
            ShowLogin(this);
    } else if (ShowNetworkSetup) {
        ShowNetworkSetup(this);
    }
}

void TDM::ConnectAfterConnect(TADOConnection*)
{
    for (const QString& name : QueryCatalog::connectOrder())
        Query(name)->Open();
}
