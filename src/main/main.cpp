// The program: the application object, the areas' forms plugged into the main window, and the
// start-up forms.

#include "app/FrmConfig.h"
#include "app/FrmEmpresa.h"
#include "app/FrmLembrete.h"
#include "app/FrmUsuario.h"
#include "app/Manutencao.h"
#include "app/Startup.h"
#include "platform/forms/Translations.h"

#include <QApplication>
#include <QMdiSubWindow>

// Each area that has forms registers them in the form catalogue; an area joins here once its
// registration unit is in the tree.
#if __has_include("registers/RegisterForms.h")
#include "registers/RegisterForms.h"
// Each define is set only when its area's header is found, and it gates that area's register call
// in main.
#define ZEDMAR_WITH_REGISTER_FORMS 1
#endif
#if __has_include("collections/forms/BoletoForms.h")
#include "collections/forms/BoletoForms.h"
#define ZEDMAR_WITH_BOLETO_FORMS 1
#endif
#if __has_include("products/register/UProduto.h")
#include "products/register/UProduto.h"
#define ZEDMAR_WITH_PRODUCT_FORMS 1
#endif
#if __has_include("finance/FinanceForms.h")
#include "finance/FinanceForms.h"
#define ZEDMAR_WITH_FINANCE_FORMS 1
#endif
#if __has_include("sales/scheduling/SchedulingForms.h")
#include "sales/scheduling/SchedulingForms.h"
#define ZEDMAR_WITH_SCHEDULING_FORMS 1
#endif
#if __has_include("fiscal/desk/tools/UExportaXML.h")
#include "fiscal/desk/tools/UExportaXML.h"
#define ZEDMAR_WITH_DESK_TOOLS 1
#endif
#if __has_include("fiscal/desk/joins/UGeraNFe.h")
#include "fiscal/desk/joins/UGeraNFe.h"
#define ZEDMAR_WITH_DESK_JOINS 1
#endif
#if __has_include("fiscal/desk/form/UNFSaida.h")
#include "fiscal/desk/form/UNFSaida.h"
#define ZEDMAR_WITH_NFSAIDA_FORM 1
#endif
#if __has_include("sales/quicksale/QuickSaleForms.h")
#include "sales/quicksale/QuickSaleForms.h"
#define ZEDMAR_WITH_QUICKSALE_FORMS 1
#endif
#if __has_include("sales/orders/OrderForms.h")
#include "sales/orders/OrderForms.h"
#define ZEDMAR_WITH_ORDER_FORMS 1
#endif
#if __has_include("sales/service-orders/ServiceOrderForms.h")
#include "sales/service-orders/ServiceOrderForms.h"
#define ZEDMAR_WITH_SERVICE_ORDER_FORMS 1
#endif
#if __has_include("sales/quotes/QuoteForms.h")
#include "sales/quotes/QuoteForms.h"
#define ZEDMAR_WITH_QUOTE_FORMS 1
#endif
#if __has_include("fiscal/desk/sintegra/USintegra.h")
#include "fiscal/desk/sintegra/USintegra.h"
#define ZEDMAR_WITH_SINTEGRA_FORM 1
#endif
#if __has_include("fiscal/desk/entrada/UNFEntrada.h")
#include "fiscal/desk/entrada/UNFEntrada.h"
#define ZEDMAR_WITH_NFENTRADA_FORMS 1
#endif
// The report menus join when the build has them (CMake defines ZEDMAR_WITH_REPORT_MENUS).
#ifdef ZEDMAR_WITH_REPORT_MENUS
#include "reports/ReportMenus.h"
#endif

// Builds the application, registers every area's forms in the catalogue, then hands control to
// runProgram.
int main(int argc, char** argv)
{
    // Must come first: translations and every form need the QApplication object.
    QApplication app(argc, argv);
    // Qt's own dialogs and the regional formats in Portuguese before any window exists.
    zedmar::InstalaTraducoes(app);
    // These five registrations are always compiled; the #ifdef blocks below are built only for the
    // areas whose headers were found.
    zedmar::registerLembreteForms();
    zedmar::registerEmpresaForm();
    zedmar::registerUsuarioForm();
    zedmar::registerConfigForm();
    zedmar::registerManutencaoForms();
#ifdef ZEDMAR_WITH_REGISTER_FORMS
    zedmar::registerRegisterForms();
#endif
#ifdef ZEDMAR_WITH_PRODUCT_FORMS
    zedmar::registerProductForms();
#endif
#ifdef ZEDMAR_WITH_FINANCE_FORMS
    zedmar::registerFinanceForms();
#endif
#ifdef ZEDMAR_WITH_SCHEDULING_FORMS
    zedmar::registerSchedulingForms();
#endif
#ifdef ZEDMAR_WITH_QUICKSALE_FORMS
    zedmar::registerQuickSaleForms();
#endif
#ifdef ZEDMAR_WITH_ORDER_FORMS
    zedmar::registerOrderForms();
#endif
#ifdef ZEDMAR_WITH_SERVICE_ORDER_FORMS
    zedmar::registerServiceOrderForms();
#endif
#ifdef ZEDMAR_WITH_QUOTE_FORMS
    zedmar::registerQuoteForms();
#endif
#ifdef ZEDMAR_WITH_NFENTRADA_FORMS
    zedmar::registerNFEntradaForms();
#endif
#ifdef ZEDMAR_WITH_SINTEGRA_FORM
    zedmar::registerSintegraForm();
#endif
#ifdef ZEDMAR_WITH_BOLETO_FORMS
    zedmar::registerBoletoForms();
#endif
#ifdef ZEDMAR_WITH_DESK_TOOLS
    // The two desk areas register through their own nested namespaces.
    zedmar::desktools::registerDeskToolsForms();
#endif
#ifdef ZEDMAR_WITH_DESK_JOINS
    zedmar::deskjoins::registerDeskJoinForms();
#endif
#ifdef ZEDMAR_WITH_NFSAIDA_FORM
    zedmar::registerNFSaidaForms();
#endif
#ifdef ZEDMAR_WITH_REPORT_MENUS
    zedmar::registerReportMenus();
#endif
    // Every registration has run by this point; runProgram's result becomes the process exit
    // status.
    return zedmar::runProgram(app);
}
