#pragma once
// The CFOP register: a code register whose edits need F7 first, whose code cannot change nor
// be deleted while products or the settings use it, and whose nine common codes stay.

#include "registers/RegisterForm.h"

class QLabel;

namespace zedmar {
class TDBEdit;

class TFrmCOF : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmCOF(QWidget* owner);

    /// True when a product or one of the settings' four defaults points to the CFOP key.
    static bool VerificaCfopEmUso(int codcof);
    void MostraCfopEntrada();

    TDBEdit* DBEdit4 = nullptr;
    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;

protected:
    /// The search finds the typed text anywhere in the column.
    bool searchContains() const override { return true; }
    void CheckRequired() override;
    void CheckBeforePost() override;
    void AfterPost() override;
    void DoInsert() override;
    void GuardDeleteAfter() override;
    void FormClose(TCloseAction& action) override;
    void Cancelar(Origem origem) override;
    void TabSheet1Show() override;
    void BeforeEdit() override;
};

} // namespace zedmar
