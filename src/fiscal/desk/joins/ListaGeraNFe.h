#pragma once
// Joining several quick sales or sales orders into one outgoing invoice, without the window.
//
// The documents chosen for one invoice wait in a work list (tables `pedidogeranfe` and
// `pedidoprodgeranfe`). Each workstation and user has a list of its own per kind of document
// (columns NOMEPC, CODUSU, TIPOVEN), so two terminals joining at the same time never see or
// invoice each other's documents. A document's items are copied into the list when it is
// added, with the document's discount or increase already applied, stay with it until the
// generation and leave with it when it is removed.
//
// The generation checks the recipient, the products' NCM and the default CFOP first, then
// writes the invoice header, its items grouped by product, the link rows of `nfsaidanvenda`,
// the origin documents' CONFNFE marks and the invoice counter in one transaction. The invoice
// is handed over to the NF-e desk (DADICNFS ends in ".PEDIDO"), which completes its taxes.
//
//   ListaGeraNFe lista(*DM()->Connect, Origem::Venda);
//   lista.Adiciona(15);
//   lista.Adiciona(17);
//   const qint64 codnfs = lista.GeraNota(codcli, Modelo::NFe);

#include <QList>
#include <QString>
#include <QVariant>

class TADOConnection;
class TADOQuery;

namespace zedmar::deskjoins {

enum class Origem { Venda, Pedido };
enum class Modelo { NFe, NFCe };

/// What tells the two kinds of documents apart: their tables and columns (fixed names, never
/// typed by a user), texts and the precision of their unit prices.
struct DescricaoOrigem {
    QString tabela;        ///< "venda" / "pedido"
    QString chave;         ///< "codven" / "codped"
    QString data;          ///< "datven" / "datped"
    QString vendedor;      ///< "codvendedor" / "codven"
    QString percentual;    ///< "desven" / "desped"
    QString total;         ///< "vlrven" / "vlrped"
    QString tabelaItens;   ///< "vendaprod" / "pedidoprod"
    QString tipo;          ///< TIPOVEN and TIPOTRANS: "VEN" / "PED"
    QString rotulo;        ///< in DADICNFS: " Venda.Nº" / " Ped.Nº"
    QString jaInserido;    ///< the refusal of a repeated document
    int casasPreco = 2;    ///< decimals of a unit price
};

const DescricaoOrigem& Descricao(Origem origem);

class ListaGeraNFe {
public:
    /// The list of `estacao` and `usuario`; by default this workstation
    /// (`SystemServices::hostName()`) and the logged-in user.
    ListaGeraNFe(TADOConnection& conexao, Origem origem, QString estacao = {}, int usuario = -1);

    Origem origem() const { return origem_; }
    const DescricaoOrigem& descricao() const { return Descricao(origem_); }
    const QString& estacao() const { return estacao_; }
    int usuario() const { return usuario_; }

    /// The condition that picks this list's rows of either work table, and its values.
    static QString Condicao(const QString& tabela = {});
    void Vincula(TADOQuery& consulta) const;

    /// Codes of the listed documents, lowest first.
    QList<qint64> Documentos() const;
    bool Contem(qint64 codigo) const;

    /// Adds document `codigo` and its items; refuses one already listed (message, silent stop).
    void Adiciona(qint64 codigo);
    /// Empties the list and adds `codigos` in their order (one transaction).
    void SubstituiPor(const QList<qint64>& codigos);
    /// Removes one document with its items.
    void Remove(qint64 codigo);
    /// Removes every document of the list with its items.
    void Limpa();

    /// Runs the generation's checks and writes the invoice for customer `codcli` (null: no
    /// recipient chosen); gives its CODNFS. Every refusal is a message and the silent stop.
    qint64 GeraNota(const QVariant& codcli, Modelo modelo);

private:
    void insere(qint64 codigo);
    void apaga(const QString& filtroExtra, const QVariant& codigo);

    TADOConnection& conexao_;
    Origem origem_;
    QString estacao_;
    int usuario_;
};

} // namespace zedmar::deskjoins
