#pragma once
// TDMDep: the data module of the other server the installation talks to (the stock depot,
// or the second company's server). One connection, ConnectDep, and read-only queries on that
// server's products, sections, groups and units. Callers set the connection text from an
// address (TextoConexao) and open or close it; nothing here writes to the depot.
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
    TField* QuProdutoCODPRO = nullptr;
    TField* QuProdutoIDEPRO = nullptr;
    TField* QuProdutoCODUNI = nullptr;
    TField* QuProdutoCODSEC = nullptr;
    TField* QuProdutoCODGRU = nullptr;
    TField* QuProdutoCUSPRO = nullptr;
    TField* QuProdutoPREPRO = nullptr;
    TField* QuProdutoFATPRO = nullptr;
    TField* QuProdutoADMPRO = nullptr;
    TField* QuProdutoMARPRO = nullptr;
    TField* QuProdutoUnidade = nullptr;
    TField* QuProdutoLUCPRO = nullptr;
    TField* QuProdutoCODFOR = nullptr;
    TField* QuProdutoDESPRO = nullptr;
    TField* QuProdutoFOTPRO = nullptr;
    TField* QuProdutosecao = nullptr;
    TField* QuProdutogrupo = nullptr;
    TField* QuProdutoqtdpro = nullptr;
    TField* QuProdutoQTMPRO = nullptr;
    TField* QuProdutoQTDMPRO = nullptr;
    TField* QuProdutoINVISIVEL = nullptr;
    TField* QuProdutoPARTILEIRA = nullptr;
    TField* QuProdutoCODIGO = nullptr;
    TField* QuProdutoFOTCONFPRO = nullptr;
    TADOQuery* QuSecao = nullptr;
    TDataSource* DsSecao = nullptr;
    TADOQuery* QuGrupo = nullptr; ///< the current section's groups until a user lists them all
    TDataSource* DsGrupo = nullptr;
    TADOQuery* QuUnidade = nullptr;
    TDataSource* DsUnidade = nullptr;

    /// Points ConnectDep at the depot `server` (TextoConexao) and opens it. A server that
    /// does not answer leaves the connection closed: false, with the reason in `erro`.
    bool Conecta(const QString& server, QString* erro = nullptr);
    /// Opens the four queries that are closed, with the statements they hold.
    void AbreConsultas();
    /// The stored depot address (registry EndereçoIPDep), as typed.
    static QString EnderecoDeposito();

    /// The depot's connection text: the system's standard text with `server`, port 3307
    /// (an address that could add an option raises EDatabaseError). Tests point it at a
    /// database of their own.
    static std::function<QString(const QString& server)> TextoConexao;
};

/// The one depot data module of the program (created at start).
TDMDep* DMDep();
/// Used by the program start and by tests that build their own depot data module.
void SetDMDep(TDMDep* dep);
