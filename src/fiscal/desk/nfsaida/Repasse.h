#pragma once
// What other forms leave for the outgoing-invoice desk before they open it: the invoice to
// show, the origin of a handed-over NFC-e to transmit at once, and the flags of the WhatsApp
// and receivables windows. They live as long as the program, so a form can set them whether
// the desk is open or not.
//
//   nfsaida::DefineTransmissaoDireta("S");      // the quick sale hands an NFC-e over
//   nfsaida::DefineOrigemNF("Venda");
//   FormCatalog::instance().openItem("NotaFiscaldeSada1");

#include <QString>

class TADOConnection;

namespace zedmar::nfsaida {

/// The invoice the desk shows when it is created next: its number and document type ("NFE",
/// "NFC"…): an NF-e and an NFC-e may carry the same number.
void DefineNotaAbrir(const QString& numero, const QString& tipodoc = QStringLiteral("NFE"));
/// The request, emptied: it is honoured once.
struct NotaPedida {
    QString numero;
    QString tipodoc;
};
NotaPedida TomaNotaAbrir();

/// CODVEN / CODCLI of the invoice the desk shows (the data module's invoice row), as text.
QString PegaVendedorNF();
QString PegaClienteNF();

void DefineWhatsApp(const QString& valor);
QString PegaWhatsApp();
/// "Venda", "Pedido" or "Pedido2"; gives the stored value.
QString DefineOrigemNF(const QString& origem);
QString OrigemNF();
QString DefineTransmissaoDireta(const QString& valor);
QString TransmissaoDireta();
void DefineConsultaParcelasNF(const QString& valor);
QString LeConsultaParcelasNF();
void DefineTransmissaoAutomaticaFeita(const QString& valor);
QString TransmissaoAutomaticaFeita();

/// The kind of origin document the handed-over rows of an origin carry in TIPOTRANS
/// ("VEN", "PED", "PED2"); empty for an unknown origin.
QString TipoTransDaOrigem(const QString& origem);

/// The handed-over NFC-e of the origin document `codigo` to transmit at once: the newest row
/// still marked, else the newest row of that document. Only rows of the origin's kind and of
/// type NFC-e count, so another kind of document with the same code is never transmitted.
/// 0 when there is none.
qint64 NotaDaTransmissaoAutomatica(TADOConnection& conn, const QString& origem, qint64 codigo);

} // namespace zedmar::nfsaida
