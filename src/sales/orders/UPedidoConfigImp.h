#pragma once
// The sales order's "Configurações de Impressão" (keys PEDIDO… of ConfigImp.ini), made once
// and shown modally.

#include "sales/shared/ConfigImpressao.h"

namespace zedmar {

class TFrmPedidoConfigImp : public TFrmConfigImpressao {
    Q_OBJECT
public:
    static TFrmPedidoConfigImp* instance();

    /// The roll's defaults also put the half sheet's height back.
    void cbCUPOMClick() override;

private:
    explicit TFrmPedidoConfigImp(QWidget* owner);
};

} // namespace zedmar
