#pragma once
// The standing message of notes that grant the ICMS credit, and its rate, in the settings row.
// The NF-e build fills its placeholders VALIQUOTA and VVALOR; this dialog only edits the text.

#include "fiscal/desk/tools/DialogoDesk.h"

class QPlainTextEdit;
class QPushButton;

namespace zedmar {
class TDBEdit;
class TDBMemo;
}

namespace zedmar::desktools {

class TFrmMsgDadosNFE : public DialogoDesk {
    Q_OBJECT
public:
    explicit TFrmMsgDadosNFE(QWidget* owner);

    /// "&Gravar".
    void cxButton1Click();

    QPlainTextEdit* Memo1 = nullptr; ///< how the placeholders work
    TDBMemo* DBMemo1 = nullptr;      ///< MSGDADOSNFE
    TDBEdit* cxDBCalcEdit1 = nullptr; ///< ALIQUOTADADOSNFE
    QPushButton* cxButton1 = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
};

/// The dialog of the run, made on first use.
TFrmMsgDadosNFE* FrmMsgDadosNFE();

} // namespace zedmar::desktools
