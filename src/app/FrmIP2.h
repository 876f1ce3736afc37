#pragma once
// TFrmIP2: the address and port of the second company's server. The connection to it is kept
// open for the parts of the program that read the second company's stock.

#include "platform/forms/TForm.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TADOConnection;

class TFrmIP2 : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmIP2(QWidget* owner = nullptr);

    /// The connection to the second company's server (left open after a good test).
    static TADOConnection* ConexaoDep();
    /// The connection text for the typed server and port. Tests point it at their server.
    static std::function<QString(const QString& server, const QString& port)> TextoConexao;

    void cxButton2Click();
    void cxButton1Click();

    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    /// The account on that server (optional; the password is never shown).
    QLabel* LabelUsuario = nullptr;
    QLineEdit* EditUsuario = nullptr;
    QLabel* LabelSenha = nullptr;
    QLineEdit* EditSenha = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton3 = nullptr;

protected:
    void FormShow() override;
    void FormClose(zedmar::TCloseAction& action) override;
};
