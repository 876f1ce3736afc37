#pragma once
// Invoice models and marketplace intermediaries: code registers of two required fields.

#include "registers/RegisterForm.h"

namespace zedmar {
class TDBEdit;

class TFrmModeloNFE : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmModeloNFE(QWidget* owner);
    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;

protected:
    /// The search finds the typed text anywhere in the column.
    bool searchContains() const override { return true; }
    void CheckRequired() override;
    void DoInsert() override;
};

class TFrmIntermediador : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmIntermediador(QWidget* owner);
    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    /// The CNPJ check on leaving the CNPJ edit.
    void DBEdit3Exit();

protected:
    /// The search finds the typed text anywhere in the column.
    bool searchContains() const override { return true; }
    void CheckRequired() override;
};

} // namespace zedmar
