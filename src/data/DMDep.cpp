/*
 * Builds the depot data module by hand: one connection, a product query with lookup fields into
 * unit, section and group queries, and a data source for each. The group query is a detail of the
 * section query through DsSecao and its :codsec parameter. Conecta sets the connection text
 * through the replaceable TextoConexao and reports failure instead of throwing; AbreConsultas then
 * opens whichever queries are closed. Closing the connection, or destroying the module, closes the
 * four queries first. The first module created is the one DMDep() returns.
 */
#include "data/DMDep.h"

#include "platform/core/Registry.h"

#include <QPointer>

namespace {
// A QPointer, so DMDep() returns nullptr once that module is destroyed.
QPointer<TDMDep> g_dep;
} // namespace

// A replaceable function rather than a fixed call, so Conecta can be pointed at another database;
// the default uses port 3307.
std::function<QString(const QString&)> TDMDep::TextoConexao = [](const QString& server) {
    return TADOConnection::StandardConnectionString(server, 3307);
};

TDMDep* DMDep() { return g_dep; }
void SetDMDep(TDMDep* dep) { g_dep = dep; }

TDMDep::TDMDep(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMDep"));
    ConnectDep = new TADOConnection(this);
    ConnectDep->setObjectName(QStringLiteral("ConnectDep"));
    ConnectDep->LoginPrompt = false;
    ConnectDep->ConnectionTimeout = 10;
    ConnectDep->setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost")));
    // Closes the four queries before the connection goes away.
    ConnectDep->BeforeDisconnect = [this](TADOConnection*) {
        QuProduto->Close();
        QuGrupo->Close();
        QuSecao->Close();
        QuUnidade->Close();
    };

    QuProduto = new TADOQuery(this, ConnectDep);
    QuProduto->setName(QStringLiteral("QuProduto"));
    QuProduto->SQL.Add(QStringLiteral("select * from produto"));
    // Hidden products, those whose invisivel is not "N", are left out.
    QuProduto->SQL.Add(QStringLiteral("where invisivel = \"N\""));
    QuProduto->SQL.Add(QStringLiteral("order by despro"));
    // Sections are built before groups because the group query takes DsSecao as its master.
    QuSecao = new TADOQuery(this, ConnectDep);
    QuSecao->setName(QStringLiteral("QuSecao"));
    QuSecao->SQL.Add(QStringLiteral("select * from secao"));
    QuSecao->SQL.Add(QStringLiteral("order by dessec"));
    (new TAutoIncField(QuSecao, QStringLiteral("CODSEC")))->setReadOnly(true);
    new TStringField(QuSecao, QStringLiteral("DESSEC"), 20);
    DsSecao = new TDataSource(this, QuSecao);
    DsSecao->setObjectName(QStringLiteral("DsSecao"));

    QuGrupo = new TADOQuery(this, ConnectDep);
    QuGrupo->setName(QStringLiteral("QuGrupo"));
    QuGrupo->SQL.Add(QStringLiteral("select * from grupo"));
    // codsec is filled from the current record of DsSecao, so the query holds only that section's
    // groups.
    QuGrupo->SQL.Add(QStringLiteral("where grupo.codsec =:codsec"));
    QuGrupo->setDataSource(DsSecao);
    (new TAutoIncField(QuGrupo, QStringLiteral("CODGRU")))->setReadOnly(true);
    new TStringField(QuGrupo, QStringLiteral("DESGRU"), 20);
    new TIntegerField(QuGrupo, QStringLiteral("CODSEC"));
    DsGrupo = new TDataSource(this, QuGrupo);
    DsGrupo->setObjectName(QStringLiteral("DsGrupo"));

    QuUnidade = new TADOQuery(this, ConnectDep);
    QuUnidade->setName(QStringLiteral("QuUnidade"));
    QuUnidade->SQL.Add(QStringLiteral("select * from unidade"));
    QuUnidade->SQL.Add(QStringLiteral("order by desuni"));
    (new TAutoIncField(QuUnidade, QStringLiteral("CODUNI")))->setReadOnly(true);
    new TStringField(QuUnidade, QStringLiteral("DESUNI"), 40);
    DsUnidade = new TDataSource(this, QuUnidade);
    DsUnidade->setObjectName(QStringLiteral("DsUnidade"));

    // Makes a read-only lookup field on QuProduto. The key column has the same name in the product
    // query and in q, and the field shows `resultado` from the matching row of q.
    const auto lookup = [this](const QString& nome, const QString& chave, TADOQuery* q, const QString& resultado, int tamanho) {
        auto* f = new TStringField(QuProduto, nome, tamanho);
        f->setFieldKind(fkLookup);
        f->setLookup(chave, q, chave, resultado);
        f->setReadOnly(true);
        return f;
    };
    QuProdutoCODPRO = new TAutoIncField(QuProduto, QStringLiteral("CODPRO"));
    QuProdutoCODPRO->setReadOnly(true);
    QuProdutoIDEPRO = new TStringField(QuProduto, QStringLiteral("IDEPRO"), 18);
    QuProdutoCODUNI = new TIntegerField(QuProduto, QStringLiteral("CODUNI"));
    QuProdutoCODSEC = new TIntegerField(QuProduto, QStringLiteral("CODSEC"));
    QuProdutoCODGRU = new TIntegerField(QuProduto, QStringLiteral("CODGRU"));
    QuProdutoCUSPRO = new TCurrencyField(QuProduto, QStringLiteral("CUSPRO"));
    QuProdutoPREPRO = new TCurrencyField(QuProduto, QStringLiteral("PREPRO"));
    QuProdutoFATPRO = new TIntegerField(QuProduto, QStringLiteral("FATPRO"));
    QuProdutoFATPRO->setDisplayFormat(QStringLiteral("#%"));
    QuProdutoADMPRO = new TDateField(QuProduto, QStringLiteral("ADMPRO"));
    QuProdutoMARPRO = new TStringField(QuProduto, QStringLiteral("MARPRO"), 35);
    QuProdutoUnidade = lookup(QStringLiteral("Unidade"), QStringLiteral("CODUNI"), QuUnidade, QStringLiteral("DESUNI"), 2);
    QuProdutoLUCPRO = new TFloatField(QuProduto, QStringLiteral("LUCPRO"));
    QuProdutoLUCPRO->setDisplayFormat(QStringLiteral("#0.00"));
    QuProdutoCODFOR = new TIntegerField(QuProduto, QStringLiteral("CODFOR"));
    QuProdutoDESPRO = new TStringField(QuProduto, QStringLiteral("DESPRO"), 120);
    QuProdutoFOTPRO = new TStringField(QuProduto, QStringLiteral("FOTPRO"), 150);
    QuProdutosecao = lookup(QStringLiteral("secao"), QStringLiteral("CODSEC"), QuSecao, QStringLiteral("DESSEC"), 50);
    QuProdutogrupo = lookup(QStringLiteral("grupo"), QStringLiteral("CODGRU"), QuGrupo, QStringLiteral("DESGRU"), 50);
    QuProdutoqtdpro = new TFloatField(QuProduto, QStringLiteral("QTDPRO"));
    // Three decimals here; the main module's SetWholeUnitQuantities searches only its own queries
    // and leaves this field alone.
    QuProdutoqtdpro->setDisplayFormat(QStringLiteral("#0.000"));
    QuProdutoQTMPRO = new TFloatField(QuProduto, QStringLiteral("QTMPRO"));
    QuProdutoQTMPRO->setDisplayFormat(QStringLiteral("#0.000"));
    QuProdutoQTDMPRO = new TFloatField(QuProduto, QStringLiteral("QTDMPRO"));
    QuProdutoQTDMPRO->setDisplayFormat(QStringLiteral("#0.000"));
    QuProdutoINVISIVEL = new TStringField(QuProduto, QStringLiteral("INVISIVEL"), 1);
    QuProdutoPARTILEIRA = new TStringField(QuProduto, QStringLiteral("PARTILEIRA"), 75);
    QuProdutoCODIGO = new TStringField(QuProduto, QStringLiteral("CODIGO"), 75);
    QuProdutoFOTCONFPRO = new TStringField(QuProduto, QStringLiteral("FOTCONFPRO"), 1);
    DsProduto = new TDataSource(this, QuProduto);
    DsProduto->setObjectName(QStringLiteral("DsProduto"));

    if (!g_dep)
        g_dep = this;
}

TDMDep::~TDMDep()
{
    // Same closing order as the BeforeDisconnect handler.
    QuProduto->Close();
    QuGrupo->Close();
    QuSecao->Close();
    QuUnidade->Close();
}

bool TDMDep::Conecta(const QString& server, QString* erro)
{
    // Closed first so the new text takes effect; closing also closes the queries through
    // BeforeDisconnect.
    ConnectDep->Close();
    try {
        ConnectDep->setConnectionString(TextoConexao(server));
        ConnectDep->Open();
    } catch (const std::exception& e) {
        // The depot is optional: an unreachable one only means no depot data this time.
        if (erro)
            *erro = QString::fromUtf8(e.what());
        // A failure that comes after the connection opened would leave it open, so it is closed
        // here and a false return leaves no open connection.
        if (ConnectDep->Connected())
            ConnectDep->Close();
        return false;
    }
    return true;
}

void TDMDep::AbreConsultas()
{
    // An active query keeps its current rows; only closed ones are opened, with the SQL they hold.
    for (TADOQuery* q : {QuProduto, QuUnidade, QuSecao, QuGrupo})
        if (!q->Active())
            q->Open();
}

QString TDMDep::EnderecoDeposito()
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    // OpenKey with true may create the key when it is missing.
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    return reg.ReadString(QStringLiteral("EndereçoIPDep"));
}
