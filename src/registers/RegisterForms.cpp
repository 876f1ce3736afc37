/*
 * Fills the form catalogue with this area's registers when the program starts. The local add
 * template converts the Latin-1 menu-item and form names to QString and hands the form type to
 * FormCatalog. Fourteen forms are added directly here, and the rest through each form's own
 * register function.
 */
#include "registers/RegisterForms.h"

#include "platform/forms/FormCatalog.h"
#include "registers/UBanco.h"
#include "registers/UCEST.h"
#include "registers/UCOF.h"
#include "registers/UCidade.h"
#include "registers/UCliente.h"
#include "registers/UDifal.h"
#include "registers/UFluxoVenda.h"
#include "registers/UModeloNFE.h"
#include "registers/UNCM.h"
#include "registers/UPlano.h"
#include "registers/UFornecedor.h"
#include "registers/UFuncionario.h"
#include "registers/UProdutoConfig.h"
#include "registers/URota.h"
#include "registers/UTransportadora.h"
#include "registers/UVendedor.h"
#include "registers/USecao.h"
#include "registers/USituacao.h"
#include "registers/UUnidade.h"

namespace zedmar {

namespace {

// menuItem is the main-menu item the form is filed under, and formName is the class name as a
// string.
template <typename Form>
void add(const char* menuItem, const char* formName)
{
    FormCatalog::instance().add<Form>(QString::fromLatin1(menuItem), QString::fromLatin1(formName));
}

} // namespace

void registerRegisterForms()
{
    // The string after the type repeats the class name, so renaming a class means changing both.
    add<TFrmCidade>("Cidades1", "TFrmCidade");
    add<TFrmFluxoVenda>("Vencimentos1", "TFrmFluxoVenda");
    add<TFrmCOF>("COF1", "TFrmCOF");
    add<TFrmUnidade>("Unidades1", "TFrmUnidade");
    add<TFrmPlano>("PlanodeContas1", "TFrmPlano");
    add<TFrmNCM>("abelaNCM1", "TFrmNCM");
    add<TFrmOSSituacao>("SituaesdaOrdemdeServio1", "TFrmOSSituacao");
    add<TFrmORCSituacao>("SituaesdoOramento1", "TFrmORCSituacao");
    add<TFrmControleSalaTipo>("OpesdeAgendamento1", "TFrmControleSalaTipo");
    add<TFrmModeloNFE>("ModelosdeNotaFiscal1", "TFrmModeloNFE");
    add<TFrmIntermediador>("IntermediadoresdeVendaouPagamento1", "TFrmIntermediador");
    add<TFrmBanco>("Bancos1", "TFrmBanco");
    add<TFrmCEST>("CEST1", "TFrmCEST");
    add<TFrmDifal>("DIFALDiferencialdeAlquotaInterestadualdeICMS1", "TFrmDifal");
    // These forms register themselves, with their own menu items and names, through functions
    // declared in their headers.
    registerSecaoForm();
    registerProdutoConfigForm();
    registerFornecedorForm();
    registerVendedorForm();
    registerTransportadoraForm();
    registerFuncionarioForm();
    registerRotaForm();
    registerClienteForm();
}

} // namespace zedmar
