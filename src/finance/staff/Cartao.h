#pragma once
// The time clock: a card reader types the employee's CPF (11 characters) into the entry field
// and the reading goes into the day's row of the working-hours bank.

#include "platform/forms/TForm.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace zedmar {

class TFrmCartao : public TForm {
    Q_OBJECT
public:
    explicit TFrmCartao(QWidget* owner);

    /// The reading of the 11 characters in the entry field.
    void LeCartao();
    /// Back to waiting: prompt blinking, panels and entry field empty.
    void Reinicia();

    QLabel* LblHora = nullptr;
    QLabel* PnlMensagem = nullptr;
    QLabel* PnlNome = nullptr;
    QLabel* PnlData = nullptr;
    QLineEdit* EditCartao = nullptr;
    QTimer* TimerHora = nullptr;
    QTimer* TimerPisca = nullptr;
    QTimer* TimerReinicia = nullptr;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void corMensagem(const QString& cor);
};

} // namespace zedmar
