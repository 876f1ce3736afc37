#pragma once
// The city register: name, state with its IBGE code, the municipality's IBGE code ("9999999"
// for a city abroad), the confirmation before changing a saved city and the deletion guard.

#include "registers/RegisterForm.h"

namespace zedmar {
class TDBComboBox;
class TDBEdit;

class TFrmCidade : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmCidade(QWidget* owner);

    /// The two-digit IBGE code of a federative unit ("SP" → 35), 0 for any other text.
    static int CodigoUF(const QString& uf);

    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TDBComboBox* DBComboBox1 = nullptr;
    TDBComboBox* DBComboBox2 = nullptr;

protected:
    void CheckRequired() override;
    void CheckBeforePost() override;
    void GuardDeleteBefore(Origem origem) override;
    void cxSelecionarClick() override;

private:
    void DBComboBox1Change();
};

} // namespace zedmar
