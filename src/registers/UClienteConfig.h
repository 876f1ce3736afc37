#pragma once
// The customer register's settings, for the administrator: the duplicate tests of new
// customers on this workstation (config.ini) and the complete-record rules of every
// workstation (the settings row).

#include "platform/forms/TForm.h"

class QCheckBox;
class QPushButton;

namespace zedmar {
class TDBCheckBox;

class TFrmClienteConfig : public TForm {
    Q_OBJECT
public:
    /// The dialog of the run, made on first use and kept.
    static TFrmClienteConfig* instance();

    void FormShow() override;
    /// "&Gravar".
    void cxButton12Click();

    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TDBCheckBox* DBCheckBox1 = nullptr;
    TDBCheckBox* DBCheckBox2 = nullptr;
    QPushButton* cxButton12 = nullptr;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    explicit TFrmClienteConfig(QWidget* owner);
};

} // namespace zedmar
