#pragma once
// Units of measure: a description register; new units and units saved by F6 are marked for
// the next send to the phone sales app.

#include "registers/RegisterForm.h"

namespace zedmar {
class TDBEdit;

class TFrmUnidade : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmUnidade(QWidget* owner);

    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;

protected:
    void CheckRequired() override;
    void SetDefaults() override;
    void RxDBGrid2DblClick(int row, int column) override;
};

} // namespace zedmar
