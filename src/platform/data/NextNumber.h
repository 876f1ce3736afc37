#pragma once
// Document numbers taken so that two terminals never get the same one.
//
// Both routines run inside the caller's transaction (the save of the document that uses the
// number) and hold what they take until that transaction ends: a rolled-back save gives its
// number back, and the next terminal waits for the save before it numbers. A save that
// needs both takes the key first and the counters after it, always in that order.
//
//   TransactionGuard save(*DM()->Connect);
//   const qint64 codven = zedmar::data::nextKey(*DM()->Connect, "venda", "CODVEN");
//   …insert the venda row with codven, its items and instalments…
//   save.commit();

#include <QString>

class TADOConnection;

namespace zedmar::data {

/// The next key of a table numbered "highest + 1" (`venda.CODVEN`, `pedido.CODPED`,
/// `pedido2.CODPED`…): the highest value of `column` in `table` plus one (1 for an empty
/// table). Terminals numbering the same column wait for each other up to `timeoutSeconds`.
qint64 nextKey(TADOConnection& connection, const QString& table, const QString& column, int timeoutSeconds = 50);

/// Raises a counter of a one-row settings table (`config.NUMENFS`, `config.NUMENFC`,
/// `config.NUMEROBOLETO`…), where it holds the last number used, and gives the new value.
qint64 nextCounter(TADOConnection& connection, const QString& column, const QString& table = QStringLiteral("config"));

} // namespace zedmar::data
