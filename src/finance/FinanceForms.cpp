#include "finance/FinanceForms.h"

#include "platform/forms/FormCatalog.h"
#include "finance/cash/CaixaAbre.h"
#include "finance/cash/CaixaFecha.h"
#include "finance/payables/Pagamento.h"
#include "finance/payables/Pagar.h"
#include "finance/receivables/Receber.h"
#include "finance/receivables/Recebimento.h"

namespace zedmar {

void registerFinanceForms()
{
    auto& catalog = FormCatalog::instance();
    catalog.add(QStringLiteral("AbreCaixa1"), QStringLiteral("TFrmCaixaAbre"), [](QWidget* owner) { return new TFrmCaixaAbre(owner); });
    catalog.add(QStringLiteral("RecebimentosdeContas1"), QStringLiteral("TFrmRecebimento"),
                [](QWidget* owner) { return new TFrmRecebimento(owner); });
    catalog.add(QStringLiteral("CadastrodeContas1"), QStringLiteral("TFrmReceber"), [](QWidget* owner) { return new TFrmReceber(owner); });
    catalog.add(QStringLiteral("Pagamentosdecontas1"), QStringLiteral("TFrmPagamento"),
                [](QWidget* owner) { return new TFrmPagamento(owner); });
    catalog.add(QStringLiteral("CadastramentodeContas1"), QStringLiteral("TFrmPagar"), [](QWidget* owner) { return new TFrmPagar(owner); });
    catalog.add(QStringLiteral("FechaCaixa1"), QStringLiteral("TFrmCaixaFecha"), [](QWidget* owner) { return new TFrmCaixaFecha(owner); });
}

} // namespace zedmar
