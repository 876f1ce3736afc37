#pragma once
// The request of a sales document to see only its own receivables: the document sets it
// before it clicks RecebimentosdeContas1; the receivables window reads it when it lists and
// clears it when it loses the focus.

#include "finance/Financeiro.h"

#include <QVariant>

namespace zedmar::financas {

struct ConsultaParcelas {
    financeiro::Origem origem = financeiro::Origem::Nenhuma;
    QVariant codigo;
};

void DefineConsultaParcelas(financeiro::Origem origem, const QVariant& codigo);
ConsultaParcelas PegaConsultaParcelas();
void LimpaConsultaParcelas();

} // namespace zedmar::financas
