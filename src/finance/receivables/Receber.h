#pragma once
// TFrmReceber ("Contas a Receber"): the receivable entry on its own, with a search of the open
// receivables; it opens ready for a new receivable.

#include "finance/EntradaContas.h"

namespace zedmar {

class TFrmReceber : public TFrmCadastroContas {
    Q_OBJECT
public:
    explicit TFrmReceber(QWidget* owner);
};

} // namespace zedmar
