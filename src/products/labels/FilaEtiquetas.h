#pragma once
// The price-label queue (`etiqueta`, one row per product with the number of labels wanted) and
// the print list (`etiqueta2`, one row per physical label) the label designs read. One pair of
// tables for the whole installation.

#include "platform/print/ReportModel.h"

#include <QString>

class TADOQuery;

namespace zedmar::products {

/// Labels printed for a queue row: its quantity to the nearest whole number, ties to the even
/// one (2.5 gives 2, 3.5 gives 4); none for zero or less.
int CopiasDaEtiqueta(double quantidade);

/// The barcode of the EAN designs: EAN-13 only for 13 digits whose last is their check digit
/// (anything else would not print), Code 128 otherwise.
print::BarcodeType SimboloDaEtiqueta(const QString& codigo);

/// A text as the queue stores it: commas become points and quotes blanks.
QString TextoDaFila(const QString& texto);

/// Rebuilds the print list from the queue rows `fila` lists, in its order, each row
/// CopiasDaEtiqueta times; one transaction, every value bound. Returns the labels written.
int GeraListaImpressao(TADOQuery& fila);

} // namespace zedmar::products
