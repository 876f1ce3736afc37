#pragma once
// The delivery manifest's writes, without a window. There is one working manifest for the
// installation (table `romaneio`, numbered by config.NUMEROROMANEIO); each order added to it is
// also kept in the history (`romaneiolog`) with its picking list (`romaneioprod`). Each routine
// runs in one transaction with every value bound, so the three tables never disagree.
//
//   romaneio::AdicionaPedido(*DM()->Connect, 12, 345, Clock::today());

#include <QDate>
#include <QString>
#include <stdexcept>

class TADOConnection;

namespace zedmar::romaneio {

/// Raised by AdicionaPedido for an order already in the working manifest.
class PedidoJaInserido : public std::runtime_error {
public:
    PedidoJaInserido() : std::runtime_error("pedido ja inserido") {}
};

/// The values an order brings into the manifest: from its outgoing invoice (the first `nfsaida`
/// row whose NUMEROPED is the order) where it has them, else from the order.
struct Valores {
    qint64 codcli = 0;
    qint64 numeroNF = 0;
    double valor = 0;
    double volume = 0;
    double pesoLiquido = 0;
    double pesoBruto = 0;
    double frete = 0;
    QString formaPag;
};
Valores ValoresDoPedido(TADOConnection& conn, qint64 codped);

/// Adds order `codped` to manifest `numero` on `hoje`: the working row, its history row and one
/// picking row per item. Throws PedidoJaInserido.
void AdicionaPedido(TADOConnection& conn, int numero, qint64 codped, const QDate& hoje);
/// Takes the working row `codrom` out of the manifest with the order's history and picking rows.
void RemovePedido(TADOConnection& conn, qint64 codrom);
/// Takes every order of manifest `numero` out: history, picking list and working rows.
void RemoveTodos(TADOConnection& conn, int numero);
/// Empties the working manifest (the history stays) and moves the counter on; gives the new
/// number.
int NovoRomaneio(TADOConnection& conn);
/// The typed manifest number becomes the counter.
void DefineNumero(TADOConnection& conn, int numero);
/// The same freight on every working row (the text as typed, decimal comma allowed).
void FreteParaTodos(TADOConnection& conn, const QString& frete);
/// Records the carrier in the history rows of manifest `numero` that have none yet.
void RegistraTransportadora(TADOConnection& conn, int numero, int codtra);

} // namespace zedmar::romaneio
