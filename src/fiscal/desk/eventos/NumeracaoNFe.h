#pragma once
// The invoice number change of the desk's administrator: the check whether a number is
// taken by an invoice of the same kind, the next free number of the kind, and the counter
// (`config`.NUMENFS, or NUMENFC for an NFC-e) kept in step with the new number.
//
//   if (nfeeventos::NumeroEmUso(conn, "NFE", 105))
//       nfeeventos::TrocaPeloProximo(conn, codnfs, "NFE");   // highest + 1, counter too
//   else
//       nfeeventos::TrocaNumero(conn, codnfs, "NFE", 105);   // counter only when it is next

#include <QString>

class TADOConnection;

namespace zedmar::nfeeventos {

/// True when an invoice of kind `tipodoc` (the invoice itself included) has number `numero`.
bool NumeroEmUso(TADOConnection& conn, const QString& tipodoc, qint64 numero);
/// The highest number of the kind; 0 without invoices.
qint64 MaiorNumero(TADOConnection& conn, const QString& tipodoc);
/// Gives the invoice the highest number of its kind + 1 and sets the kind's counter to it;
/// gives the number.
qint64 TrocaPeloProximo(TADOConnection& conn, qint64 codnfs, const QString& tipodoc);
/// Gives the invoice `numero`; the counter of its kind moves to it only when it is the
/// counter's next number.
void TrocaNumero(TADOConnection& conn, qint64 codnfs, const QString& tipodoc, qint64 numero);

} // namespace zedmar::nfeeventos
