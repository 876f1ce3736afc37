#pragma once
// Banks and cash accounts: saving and deleting need the user's BANCO2 permission, the balance
// is kept to cents, account 1 (the cash drawer) stays.

#include "registers/RegisterForm.h"

namespace zedmar {
class TDBEdit;

class TFrmBanco : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmBanco(QWidget* owner);

    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBDateEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TDBEdit* fcCalcEdit1 = nullptr;
    TDBEdit* DBEdit4 = nullptr;
    TDBEdit* DBEdit5 = nullptr;

protected:
    void CheckRequired() override;
    void SetDefaults() override;
    void GuardDeleteAfter() override;
};

} // namespace zedmar
