#pragma once
// The combined print of the depot lookup: for each product of the depot's list, the local
// product with the same factory code, with both stocks and prices, as rows of the work table
// `tempdeposito` kept apart by workstation.

#include <QString>

class TADOConnection;
class TADOQuery;

namespace zedmar::products {

/// A text as the combined list stores it: commas as points, quotes as blanks.
QString TextoDaListaDeposito(const QString& texto);

/// Replaces this workstation's rows of `tempdeposito` (local database `local`) with one row per
/// row of `deposito` (the depot's product list, read in its order) that has a local product
/// of the same factory code; other workstations' rows stay. Gives the number of rows.
int GeraListaDeposito(TADOConnection& local, TADOQuery* deposito, const QString& estacao);

} // namespace zedmar::products
