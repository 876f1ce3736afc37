#pragma once
// A service order handed over to the outgoing-invoice desk as an NF-e or an NFC-e: one
// `nfsaida` header marked ".PEDIDO" with the order's code in NUMEROPED, one `nfsaidaprod` row per
// item and one `nfsaidavenc` row per instalment, and the invoice counter raised.
//
// Everything is written in one transaction: the number is taken from the counter inside it
// (two workstations never share one), the items and instalments hang on the key the header
// insert returned, and a failure leaves neither rows nor a raised counter. Every text is bound.

#include <QString>
#include <QVariant>

class TADOConnection;

namespace zedmar::os {

enum class Documento { NFe, NFCe };

struct Repasse {
    qint64 codos = 0;
    Documento documento = Documento::NFe;
    QVariant codcof;        ///< the CFOP row
    int vendedor = 1;       ///< the salesperson named like the order's employee, else 1
    QString mensagem;       ///< config.MENSAGEM
    bool citaOS = false;    ///< config.ENVIANPED "S"
    double aliquotaServico = 0;
};

/// The CFOP code of the hand-over: COF2 for an NF-e to a customer of another state, else COF1.
QVariant CFOPDoRepasse(Documento documento, const QString& ufCliente, const QString& ufEmpresa, const QVariant& cof1, const QVariant& cof2);

/// Writes the invoice rows and raises NUMENFS (NF-e) or NUMENFC (NFC-e); gives the new CODNFS.
qint64 GravaRepasse(TADOConnection& conn, const Repasse& r);

} // namespace zedmar::os
