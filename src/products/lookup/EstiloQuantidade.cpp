/*
 * Picks the colour for a row's stock. EstiloDaLinha reads QTDPRO and the minimum QTMPRO while a
 * RowReader on `row` is held, counting a missing or null minimum as 0. EstiloQuantidade tests the
 * zero case first, so stock 0 with minimum 5 is red, not maroon.
 */
#include "products/lookup/EstiloQuantidade.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace zedmar::products {

EstiloQtd EstiloQuantidade(double qtdpro, double qtmpro)
{
    if (qtdpro <= 0)
        return {QColor(255, 0, 0)};
    if (qtmpro > qtdpro)
        return {QColor(128, 0, 0)};
    return {};
}

EstiloQtd EstiloDaLinha(TDataSet* lista, int row)
{
    RowReader leitor(*lista, row);
    TField* qtd = lista->FindField(QStringLiteral("QTDPRO"));
    TField* min = lista->FindField(QStringLiteral("QTMPRO"));
    if (!qtd)
        return {};
    return EstiloQuantidade(qtd->AsFloat(), min && !min->IsNull() ? min->AsFloat() : 0.0);
}

} // namespace zedmar::products
