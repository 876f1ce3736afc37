#pragma once
// How the lookup grids draw a product's stock: red bold at 0 or below, maroon bold when above
// 0 but under the minimum, plain otherwise.

#include <QColor>

class TDataSet;

namespace zedmar::products {

struct EstiloQtd {
    QColor cor; ///< invalid: the grid's own text
};

EstiloQtd EstiloQuantidade(double qtdpro, double qtmpro);
/// The style of row `row` of `lista` (QTDPRO and QTMPRO).
EstiloQtd EstiloDaLinha(TDataSet* lista, int row);

} // namespace zedmar::products
