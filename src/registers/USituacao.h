#pragma once
// The description registers of one column: appointment situations, service-order situations
// and quote situations. The two situation registers start their codes at 1 again when their
// last row is deleted from the edit tab.

#include "registers/RegisterForm.h"

namespace zedmar {
class TDBEdit;

class TSituacaoForm : public TRegisterForm {
    Q_OBJECT
public:
    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;

protected:
    /// `resetTable`: the table whose counter restarts when emptied (empty: none).
    TSituacaoForm(QWidget* owner, const QString& name, const RegisterSettings& settings, const QString& keyField,
                  const QString& descriptionField, const QString& resetTable);
    void CheckRequired() override;
    void AfterDeleteBox(Origem origem) override;

private:
    QString descriptionField_;
    QString resetTable_;
};

class TFrmOSSituacao : public TSituacaoForm {
    Q_OBJECT
public:
    explicit TFrmOSSituacao(QWidget* owner);
};

class TFrmORCSituacao : public TSituacaoForm {
    Q_OBJECT
public:
    explicit TFrmORCSituacao(QWidget* owner);
};

class TFrmControleSalaTipo : public TSituacaoForm {
    Q_OBJECT
public:
    explicit TFrmControleSalaTipo(QWidget* owner);

protected:
    void RxDBGrid2DblClick(int row, int column) override;
};

} // namespace zedmar
