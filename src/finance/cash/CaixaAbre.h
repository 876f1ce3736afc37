#pragma once
// TFrmCaixaAbre ("Abre Caixa"): opens the register of an account with its opening value, or,
// for the administrator who chose maintenance, lets the register rows be kept by hand (no
// balance moves then).

#include "platform/forms/TForm.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zedmar {

class TDBGrid;
class TDBNavigator;

class TFrmCaixaAbre : public TForm {
    Q_OBJECT
public:
    explicit TFrmCaixaAbre(QWidget* owner);

    /// "&Abrir": opens the prepared register.
    void BtnAbrirClick();
    bool Manutencao() const { return manutencao_; }
    /// A new register is prepared for the current account (its newest register is closed).
    bool Preparado() const { return preparado_; }

    QPushButton* BtnFechar = nullptr;
    QPushButton* BtnAjuda = nullptr;
    QPushButton* BtnAbrir = nullptr;
    TDBGrid* DBGrid1 = nullptr; ///< accounts
    TDBGrid* DBGrid2 = nullptr; ///< the account's registers, newest first
    QDateEdit* EditData = nullptr;
    QLabel* LblHora = nullptr;
    QLineEdit* EditValor = nullptr;
    QLabel* LblConta = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;

protected:
    void FormActivate() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void abreListas();
    void registrosDaConta();
    void prepara();
    int contaAtual() const;

    bool manutencao_ = false;
    bool preparado_ = false;
};

} // namespace zedmar
