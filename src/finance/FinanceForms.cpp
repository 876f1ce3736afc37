/*
 * Registers the finance windows with the FormCatalog singleton. Each registration pairs a menu
 * item name with the window's class name and a factory lambda that builds the window for a given
 * owner. No window is built here; a lambda runs only when the catalog invokes it. Most factories
 * return the new window at once, but the time clock's factory shows its window modally and returns
 * only when that modal run ends.
 */
#include "finance/FinanceForms.h"

#include "platform/forms/FormCatalog.h"
#include "finance/cash/CaixaAbre.h"
#include "finance/cash/CaixaFecha.h"
#include "finance/cash/ChequeBaixado.h"
#include "finance/cash/ChequePredatado.h"
#include "finance/cash/FluxoDeCaixa.h"
#include "finance/cash/PlanilhaCusto.h"
#include "finance/cash/Transferencia.h"
#include "finance/payables/Pagamento.h"
#include "finance/payables/Pagar.h"
#include "finance/payables/Recibo.h"
#include "finance/receivables/Receber.h"
#include "finance/receivables/Recebimento.h"
#include "finance/staff/Cartao.h"
#include "finance/staff/ControleDeHorario.h"
#include "finance/staff/Mensalidade.h"
#include "finance/staff/PagamentoFun.h"

#include <QPointer>

namespace zedmar {

// Each add call takes the menu item name first, then the class name. The factories capture
// nothing, so they depend only on the owner they are given.
void registerFinanceForms()
{
    // Registrations go to the one object instance() returns, so they are seen wherever the catalog
    // is later reached through it.
    auto& catalog = FormCatalog::instance();
    catalog.add(QStringLiteral("AbreCaixa1"), QStringLiteral("TFrmCaixaAbre"), [](QWidget* owner) { return new TFrmCaixaAbre(owner); });
    catalog.add(QStringLiteral("RecebimentosdeContas1"), QStringLiteral("TFrmRecebimento"),
                [](QWidget* owner) { return new TFrmRecebimento(owner); });
    // This is the receivables entry window. Its payables counterpart, TFrmPagar, follows under
    // CadastramentodeContas1.
    catalog.add(QStringLiteral("CadastrodeContas1"), QStringLiteral("TFrmReceber"), [](QWidget* owner) { return new TFrmReceber(owner); });
    catalog.add(QStringLiteral("Pagamentosdecontas1"), QStringLiteral("TFrmPagamento"),
                [](QWidget* owner) { return new TFrmPagamento(owner); });
    catalog.add(QStringLiteral("CadastramentodeContas1"), QStringLiteral("TFrmPagar"), [](QWidget* owner) { return new TFrmPagar(owner); });
    catalog.add(QStringLiteral("MovimentaodeBanco1"), QStringLiteral("TFrmTransferencia"),
                [](QWidget* owner) { return new TFrmTransferencia(owner); });
    catalog.add(QStringLiteral("FluxodeCaixa1"), QStringLiteral("TFrmFluxoDeCaixa"),
                [](QWidget* owner) { return new TFrmFluxoDeCaixa(owner); });
    catalog.add(QStringLiteral("ControledeCheques1"), QStringLiteral("TFrmChequeBaixado"),
                [](QWidget* owner) { return new TFrmChequeBaixado(owner); });
    catalog.add(QStringLiteral("PrDatados1"), QStringLiteral("TFrmChequePredatado"),
                [](QWidget* owner) { return new TFrmChequePredatado(owner); });
    catalog.add(QStringLiteral("Recibos1"), QStringLiteral("TFrmRecibo2"), [](QWidget* owner) { return new TFrmRecibo2(owner); });
    catalog.add(QStringLiteral("PlanilhadeCustos1"), QStringLiteral("TFrmPlanilhaCusto"),
                [](QWidget* owner) { return new TFrmPlanilhaCusto(owner); });
    catalog.add(QStringLiteral("Receber1"), QStringLiteral("TFrmMensalReceber"), [](QWidget* owner) { return new TFrmMensalReceber(owner); });
    catalog.add(QStringLiteral("Pagar1"), QStringLiteral("TFrmMensalPagar"), [](QWidget* owner) { return new TFrmMensalPagar(owner); });
    catalog.add(QStringLiteral("GerarMensalidades2"), QStringLiteral("TFrmGeraMensalidade"),
                [](QWidget* owner) { return new TFrmGeraMensalidade(owner); });
    catalog.add(QStringLiteral("EtiquetaspCobranadeMensalidade1"), QStringLiteral("TFrmGeraMensalidadeEtiqueta"),
                [](QWidget* owner) { return new TFrmGeraMensalidadeEtiqueta(owner); });
    catalog.add(QStringLiteral("ControledePagamentos1"), QStringLiteral("TFrmPagamentoFun"),
                [](QWidget* owner) { return new TFrmPagamentoFun(owner); });
    catalog.add(QStringLiteral("GerarPagamentos1"), QStringLiteral("TFrmGerarPagamento"),
                [](QWidget* owner) { return new TFrmGerarPagamento(owner); });
    catalog.add(QStringLiteral("ControldedeHorrios1"), QStringLiteral("TFrmControleDeHorario"),
                [](QWidget* owner) { return new TFrmControleDeHorario(owner); });
    // The time clock waits modally for the cards until Alt+F4; it frees itself when closed.
    catalog.add(QStringLiteral("a1"), QStringLiteral("TFrmCartao"), [](QWidget* owner) -> TForm* {
        // A QPointer is used rather than a plain pointer because the form deletes itself when it
        // closes, and the QPointer is then cleared instead of left dangling.
        QPointer<TFrmCartao> cartao = new TFrmCartao(owner);
        // Blocks here until the time clock is closed, so the catalog gets its result only after
        // the modal run.
        cartao->ShowModal();
        // This is null when the form freed itself during ShowModal; otherwise it is the form,
        // still alive.
        return cartao.data();
    });
    catalog.add(QStringLiteral("FechaCaixa1"), QStringLiteral("TFrmCaixaFecha"), [](QWidget* owner) { return new TFrmCaixaFecha(owner); });
}

} // namespace zedmar
