#pragma once
// TDMDep: the data module of the other server the installation talks to (the stock depot,
// or the second company's server). One connection, ConnectDep, and one query on that
// server's products, QuProduto with its data source DsProduto. Callers replace the whole
// connection text and open or close it; the login's daily depot stock copy reads IDEPRO and
// QTDPRO of the depot's visible products.
//
//   TDMDep* dep = DMDep();
//   dep->ConnectDep->setConnectionString(TADOConnection::StandardConnectionString(server));
//   dep->ConnectDep->Open();

#include "platform/data/ADOQuery.h"

#include <QObject>
#include <functional>

class TDMDep : public QObject {
    Q_OBJECT
public:
    /// The connection stays closed; its text is the standard one with SERVER=localhost.
    /// The first TDMDep created becomes the instance DMDep() returns.
    explicit TDMDep(QObject* owner = nullptr);
    ~TDMDep() override;

    TADOConnection* ConnectDep = nullptr;
    TADOQuery* QuProduto = nullptr;
    TDataSource* DsProduto = nullptr;
    TField* QuProdutoIDEPRO = nullptr;
    TField* QuProdutoqtdpro = nullptr;

    /// Points ConnectDep at the depot `server` (TextoConexao) and opens it. A server that
    /// does not answer leaves the connection closed: false.
    bool Conecta(const QString& server);

    /// The depot's connection text: the system's standard text with `server`, port 3307.
    /// Tests point it at a database of their own.
    static std::function<QString(const QString& server)> TextoConexao;
};

/// The one depot data module of the program (created at start).
TDMDep* DMDep();
/// Used by the program start and by tests that build their own depot data module.
void SetDMDep(TDMDep* dep);
