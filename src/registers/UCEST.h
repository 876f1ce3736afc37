#pragma once
// The CEST table, and the command that writes the current CEST into every product of one NCM.

#include "registers/RegisterForm.h"

class QComboBox;

namespace zedmar {
class TDBEdit;

class TFrmCEST : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmCEST(QWidget* owner);

    void cxButton2Click(); ///< "Atualizar": the CEST into the products of the chosen NCM

    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    QComboBox* RxDBLookupCombo1 = nullptr;
    QPushButton* cxButton2 = nullptr;

protected:
    /// The search finds the typed text anywhere in the column.
    bool searchContains() const override { return true; }
    void CheckRequired() override;
    void DoInsert() override;
    void RxDBGrid2DblClick(int row, int column) override;
};

} // namespace zedmar
