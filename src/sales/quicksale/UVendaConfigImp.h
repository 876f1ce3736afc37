#pragma once
// The quick sale's "Configurações de Impressão" (keys VENDA… of ConfigImp.ini).

#include "sales/shared/ConfigImpressao.h"

namespace zedmar {

class TFrmVendaConfigImp : public TFrmConfigImpressao {
    Q_OBJECT
public:
    explicit TFrmVendaConfigImp(QWidget* owner = nullptr);
};

} // namespace zedmar
