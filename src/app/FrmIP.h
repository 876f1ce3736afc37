#pragma once
// TFrmIP: the set-up of a workstation as the database server (its own database server runs
// from the program's home folder) or as a terminal of another computer. The choice is stored
// in the per-user registry and the program starts again from it.

#include "platform/forms/TForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFrmIP : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmIP(QWidget* owner = nullptr);

    void cxButton2Click();

    /// Prepares this workstation's database for the server choice: the local server is
    /// created and started, the database created and brought to the current structure.
    /// Tests replace it.
    static std::function<void()> PreparaServidor;

    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;

protected:
    void FormShow() override;
    void FormClose(zedmar::TCloseAction& action) override { action = zedmar::caFree; }

private:
    QString terminal_;
};
