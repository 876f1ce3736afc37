#include "data/DMDep.h"

#include <QPointer>

namespace {
QPointer<TDMDep> g_dep;
} // namespace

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
    ConnectDep->BeforeDisconnect = [this](TADOConnection*) { QuProduto->Close(); };

    QuProduto = new TADOQuery(this, ConnectDep);
    QuProduto->setName(QStringLiteral("QuProduto"));
    QuProduto->SQL.Add(QStringLiteral("select * from produto"));
    QuProduto->SQL.Add(QStringLiteral("where invisivel = \"N\""));
    QuProduto->SQL.Add(QStringLiteral("order by despro"));
    QuProdutoIDEPRO = new TStringField(QuProduto, QStringLiteral("IDEPRO"), 18);
    QuProdutoqtdpro = new TFloatField(QuProduto, QStringLiteral("qtdpro"));
    QuProdutoqtdpro->setDisplayFormat(QStringLiteral("#0.000"));
    DsProduto = new TDataSource(this, QuProduto);
    DsProduto->setObjectName(QStringLiteral("DsProduto"));

    if (!g_dep)
        g_dep = this;
}

TDMDep::~TDMDep()
{
    QuProduto->Close();
}

bool TDMDep::Conecta(const QString& server)
{
    ConnectDep->Close();
    ConnectDep->setConnectionString(TextoConexao(server));
    try {
        ConnectDep->Open();
    } catch (const std::exception&) {
        // The depot is optional: an unreachable one only means no depot data this time.
        if (ConnectDep->Connected())
            ConnectDep->Close();
        return false;
    }
    return true;
}
