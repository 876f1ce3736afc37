#include "collections/forms/BoletoForms.h"

#include "app/FrmPrincipal.h"
#include "collections/banks/BankTable.h"
#include "collections/forms/FrmBoletoConfig.h"
#include "collections/forms/FrmBoletoSeleciona.h"
#include "collections/forms/FrmCobrancaBoleto.h"
#include "collections/forms/FrmCobrancaPIX.h"
#include "collections/forms/FrmControleBoleto.h"
#include "collections/forms/FrmPIXPag.h"
#include "platform/forms/FormCatalog.h"

#include <QPointer>

namespace zedmar {

namespace {

/// The dialog of the run: made on first use, again only when its owner took it away.
template <typename Form>
Form* unico()
{
    static QPointer<Form> form;
    if (!form || !TForm::exists(form.data()))
        form = new Form(FrmPrincipal());
    return form.data();
}

} // namespace

TFrmBoletoSeleciona* FrmBoletoSeleciona() { return unico<TFrmBoletoSeleciona>(); }
TFrmBoleto2Config* FrmBoleto2Config() { return unico<TFrmBoleto2Config>(); }
TFrmBoleto3Config* FrmBoleto3Config() { return unico<TFrmBoleto3Config>(); }
TFrmPIXPag* FrmPIXPag() { return unico<TFrmPIXPag>(); }

void registerBoletoForms()
{
    RegisterBankClasses();
    auto& catalog = FormCatalog::instance();
    catalog.add<TFrmCobrancaBoleto>(QStringLiteral("Boleto1"), QStringLiteral("TFrmCobrancaBoleto"));
    catalog.add<TFrmCobrancaPIX>(QStringLiteral("PIX1"), QStringLiteral("TFrmCobrancaPIX"));
    catalog.add<TFrmBoleto2>(QStringLiteral("GeraBoleto11"), QStringLiteral("TFrmBoleto2"));
    catalog.add<TFrmBoleto3>(QStringLiteral("GeraBoleto21"), QStringLiteral("TFrmBoleto3"));
    // "Controle de Boletos": the profile's control form, asking which one when both are active;
    // a chooser closed without a choice opens nothing.
    catalog.addCommand(QStringLiteral("GeraBoleto1"), [] {
        const QString perfil = EscolhePerfilBoleto();
        if (!perfil.isEmpty())
            FormCatalog::instance().openItem(perfil == QLatin1String("2") ? QStringLiteral("GeraBoleto21")
                                                                          : QStringLiteral("GeraBoleto11"));
    });
}

} // namespace zedmar
