#pragma once
// The correction letter (CC-e) of the desk's current invoice: its text and sequence number on
// the invoice row. The desk asks ResultadoCartaCorrecao() after showing it, and sends the
// event with the stored SEQCARTA when it is "S".

#include "fiscal/desk/tools/DialogoDesk.h"

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zedmar {
class TDBMemo;
}

namespace zedmar::desktools {

class TFrmCartaCorrecao : public DialogoDesk {
    Q_OBJECT
public:
    explicit TFrmCartaCorrecao(QWidget* owner);

    /// "&Gravar e Enviar".
    void cxButton1Click();

    QPlainTextEdit* Memo1 = nullptr; ///< what may be corrected
    QPlainTextEdit* Memo2 = nullptr; ///< what may not
    TDBMemo* DBMemo1 = nullptr;      ///< OBSCARTA
    QSpinBox* cxDBSpinEdit1 = nullptr; ///< SEQCARTA
    QPushButton* cxButton1 = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void mostraSequencial();
    bool carregando_ = false;
    bool autoEditAnterior_ = true;
};

/// The dialog of the run, made on first use.
TFrmCartaCorrecao* FrmCartaCorrecao();
/// "S" when the last showing confirmed and saved a letter, otherwise "N".
QString ResultadoCartaCorrecao();

} // namespace zedmar::desktools
