#pragma once
// The calculator the main menu opens when the desktop has none of its own: the four
// operations, a decimal comma, Backspace and clear, typed on the keyboard or clicked.
// Operations chain from left to right, as on a desk calculator.

#include "platform/forms/TForm.h"

#include <QString>

class QLineEdit;

class TFrmCalculadora : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmCalculadora(QWidget* owner = nullptr);

    /// Presses a key of the calculator: a digit, ",", "+", "-", "*", "/", "=", "C" or "<"
    /// (Backspace).
    void Tecla(QChar key);
    /// What the display shows.
    QString Visor() const;

    QLineEdit* EditVisor = nullptr;

protected:
    void FormClose(zedmar::TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormKeyPress(QChar& key) override;

private:
    void mostra(double value);
    double visorValor() const;
    void aplica();

    QString entrada_; ///< the number being typed ("" once a result shows)
    double acumulado_ = 0;
    QChar operacao_; ///< the pending operation (null: none)
    bool erro_ = false;
};
