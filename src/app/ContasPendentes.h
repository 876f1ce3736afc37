#pragma once
// The receivables of sales documents and the payables of incoming invoices that were never
// written: every document with instalments but no receivable (payable) row at all gets one
// row per instalment, marked "Conferido". The finance windows and reports call these before
// they list accounts, so the lists always hold every document's instalments.
//
//   zedmar::GeraContasReceberPendentes();   // sales orders, quick sales, service and bar orders
//   zedmar::GeraContasPagarPendentes();     // incoming invoices
//
// They read through the data module's shared queries (the documents' "Conferencia" queries,
// QuFluxoVenda for the payment plan), write each row by the finance rules
// (finance/Financeiro.h: insereReceber / inserePagar) and leave QuFluxoVenda on its list of
// plans. A database error stops the work with its message; the
// rows written before it stay.
//
// One call writes at most 200 instalments per source (50 for bar orders), newest documents
// first; later calls take the rest. A document is always written whole: when the limit falls
// inside a document, that document's other instalments are written in the same call, since a
// document with one row is never completed afterwards.
//
// Two workstations may run these at the same moment: the work holds a named server lock
// (kContasPendentesLock followed by "." and the database name) so that one of them finds the
// other's rows instead of writing a document's instalments a second time.

class TDM;

namespace zedmar {

/// The server lock's name before "." and the database name.
inline constexpr char kContasPendentesLock[] = "zedmar.contaspendentes";
/// Seconds a workstation waits for another one's run to end.
inline constexpr int kContasPendentesEspera = 60;

/// Receivables of sales orders, quick sales, service orders and bar orders, in that order.
void GeraContasReceberPendentes(TDM* dm = nullptr);
/// Payables of incoming invoices.
void GeraContasPagarPendentes(TDM* dm = nullptr);

} // namespace zedmar
