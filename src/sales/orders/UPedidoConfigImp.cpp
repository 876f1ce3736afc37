/*
 * Sets up the order's print-settings form as one lazily rebuilt TFrmConfigImpressao with the
 * PEDIDO keys.
 */
#include "sales/orders/UPedidoConfigImp.h"

#include <QLineEdit>
#include <QPointer>

namespace zedmar {

TFrmPedidoConfigImp* TFrmPedidoConfigImp::instance()
{
    static QPointer<TFrmPedidoConfigImp> unico;
    if (!unico)
        unico = new TFrmPedidoConfigImp(nullptr);
    return unico;
}

TFrmPedidoConfigImp::TFrmPedidoConfigImp(QWidget* owner)
    : TFrmConfigImpressao(owner, QStringLiteral("FrmPedidoConfigImp"), QStringLiteral("PEDIDO"))
{
    setFixedSize(515, 340);
}

void TFrmPedidoConfigImp::cbCUPOMClick()
{
    TFrmConfigImpressao::cbCUPOMClick();
    // Set after the base defaults run, so this text replaces whatever they left in EdAltMeiaFolha.
    EdAltMeiaFolha->setText(QStringLiteral("5,6979"));
}

} // namespace zedmar
