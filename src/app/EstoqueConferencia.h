#pragma once
// The stock check behind the reprocessing and the movement-by-period windows: each visible
// product's quantities summed from the item tables of its documents, by kind of document,
// written into the work table `reprocessarestoque` (shared by both windows and by every
// workstation: whichever ran last left its rows).
//
//   OpcoesEstoque o;                 // every module ticked, no period
//   CalculaEstoque(*DM()->Connect, o);
//
// Item tables are summed without their headers for the reprocessing (a purged document's
// items still count) and joined to them for a period. Each sum is rounded to 3 decimals
// before the totals, as the stock has always been counted.

#include <QDate>
#include <QString>
#include <optional>

class TADOConnection;

namespace zedmar {

struct OpcoesEstoque {
    bool nfe = true;  ///< purchase invoices (P)
    bool ent = true;  ///< stock-in (E)
    bool ven = true;  ///< quick sales (V)
    bool ped = true;  ///< sales orders (O)
    bool os = true;   ///< service orders (S)
    bool ped2 = true; ///< bar orders (B)
    bool nfs = true;  ///< outgoing invoices: entry type (R) and exit type (N)
    bool sai = true;  ///< stock-out (X)
    /// Exit invoices handed over from a sales document count too (that document already moved
    /// the stock, so by default they do not).
    bool nfsMesmo = false;
    /// Purchases count as bought, not multiplied by the product's package quantity.
    bool naoEmbalagem = false;
    /// A period (both days included): only documents dated in it, and only products that
    /// moved in it are listed, with the totals in and out.
    std::optional<QDate> de, ate;
};

/// Empties `reprocessarestoque` and fills it for the visible products (`invisivel` "N"),
/// description order. Returns the rows written. A module whose sum fails counts 0.
int CalculaEstoque(TADOConnection& connection, const OpcoesEstoque& opcoes);

/// The document tables whose row counts the module boxes show, in box order
/// (nfentrada, entestoque, venda, pedido, nfsaida, os, pedido2, saiestoque).
const QStringList& TabelasModulos();

} // namespace zedmar
