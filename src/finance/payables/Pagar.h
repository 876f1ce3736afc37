#pragma once
// TFrmPagar ("Contas a Pagar"): the payable entry on its own, with a search of the open
// payables; it opens ready for a new payable.

#include "finance/EntradaContas.h"

namespace zedmar {

class EntradaPagar;

class TFrmPagar : public TFrmCadastroContas {
    Q_OBJECT
public:
    explicit TFrmPagar(QWidget* owner);
    EntradaPagar* EntradaPagamento = nullptr;

protected:
    void FormActivate() override;
};

} // namespace zedmar
