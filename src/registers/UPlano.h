#pragma once
// The chart of accounts: type, description and notes of each account; the search tab is the
// list alone; the reserved accounts 1 to 11 cannot be deleted.

#include "registers/RegisterForm.h"

namespace zedmar {
class TDBComboBox;
class TDBEdit;
class TDBMemo;

class TFrmPlano : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmPlano(QWidget* owner);

    TDBComboBox* DBComboBox1 = nullptr;
    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TDBMemo* DBMemo1 = nullptr;

protected:
    void CheckRequired() override;
    void SetDefaults() override;
    void GuardDeleteAfter() override;
    void TabSheet2Enter() override;
};

} // namespace zedmar
