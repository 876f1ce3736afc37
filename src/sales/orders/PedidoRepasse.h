#pragma once
// Handing a sales order over to the outgoing-invoice desk as an NF-e or an NFC-e, without the
// window: the additional-data text, the split of the order's increase or discount, the NFC-e
// item price carrying the order's percentage, and the writer of the invoice rows.
//
// The writer puts the `nfsaida` header (DADICNFS ending in ".PEDIDO", NUMEROPED = the order),
// one `nfsaidaprod` row per order item and one `nfsaidavenc` row per instalment, marks the
// order (CONFNFE "S") and raises the invoice counter in one transaction: the number is taken
// from the counter inside it, the items and instalments hang on the key the header's insert
// returned, and a failure leaves no row behind and the counter as it was.

#include <QString>
#include <QVariant>

class TADOConnection;

namespace zedmar::pedido {

enum class ModeloNota { NFe, NFCe };

/// DADICNFS: the message (commas as points), a blank, the observation without quotes and
/// punctuation and a blank when `enviaObs`, "Nº Ped: <code> " when `enviaNumero`, ".PEDIDO".
QString DadosAdicionais(const QString& mensagem, bool enviaObs, const QString& observacao, bool enviaNumero, qint64 codped);

/// The order's signed increase or discount VDESCPED as the NF-e header's DESNFS (a discount)
/// and VOUTNFS (an increase), each to 2 decimals.
struct DescontoNota {
    double desconto = 0;
    double outras = 0;
};
DescontoNota SeparaDesconto(double vdescped);

/// The NFC-e carries the order's percentage DESPED inside each item: the price (4 decimals
/// without a percentage, else 2) and the total (2 decimals) scaled on their own.
double PrecoNFCe(double preco, double desped);
double TotalNFCe(double total, double desped);

/// Writes the invoice of order `codped` with the CFOP row `codcof`; gives its CODNFS.
qint64 GravaRepasse(TADOConnection& conn, qint64 codped, ModeloNota modelo, const QVariant& codcof);

} // namespace zedmar::pedido
