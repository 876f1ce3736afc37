#pragma once
// The payment-plan register: one tab with the editable list of every plan above the edit
// panel, no search. Plan 1 (the cash sale) is never deleted and never saved inactive.

#include "registers/RegisterForm.h"

#include <QList>

namespace zedmar {
class TDBCheckBox;
class TDBEdit;

class TFrmFluxoVenda : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmFluxoVenda(QWidget* owner);
    ~TFrmFluxoVenda() override;

    /// The number of instalments the seven day fields give: the highest k whose day is
    /// positive, or 1.
    static int ParcelasPelosDias(const QList<int>& dias);

    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* dxDBSpinEdit1 = nullptr;
    TDBEdit* dxDBSpinEdit2 = nullptr;
    TDBEdit* dxDBSpinEdit3 = nullptr;
    TDBEdit* dxDBSpinEdit4 = nullptr;
    QList<TDBEdit*> dias; ///< dxDBSpinEdit1, dxDBSpinEdit5 ... dxDBSpinEdit10
    TDBCheckBox* cxDBCheckBox1 = nullptr;
    TDBCheckBox* cxDBCheckBox2 = nullptr;

protected:
    void CheckRequired() override;
    void CheckBeforePost() override;
    void DoInsert() override;
    void DoPost() override;
    void SetDefaults() override;
    void GuardDeleteAfter() override;

private:
    void criaLista();
    void criaDias();
    void criaJuros();
    void criaOpcoes();
    /// Enter in the instalments or the interest days: saves what was typed.
    void gravaPeloEnter(TDBEdit* edit);
    void dxDBSpinEdit1Change();
    bool reopenAfterPost_ = true;
};

} // namespace zedmar
