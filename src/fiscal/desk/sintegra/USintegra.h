#pragma once
// "Gerar Sintegra" (TFrmSintegra, menu item GerarSintegra1): the codes of record 10, the
// period, the record types and the validator version; "&Gerar" gathers the records
// (ColetaSintegra.h) and writes the file chosen in the save dialog.

#include "fiscal/desk/sintegra/ColetaSintegra.h"
#include "platform/forms/TForm.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QPushButton;
class TZERuSintegra;

namespace zedmar {

class TFrmSintegra : public TForm {
    Q_OBJECT
public:
    explicit TFrmSintegra(QWidget* owner = nullptr);

    QComboBox* ComboBox1 = nullptr; ///< agreement's identification
    QComboBox* ComboBox2 = nullptr; ///< nature of the operations
    QComboBox* ComboBox3 = nullptr; ///< purpose of the file
    QComboBox* ComboBox5 = nullptr; ///< validator version
    QDateEdit* DateEdit1 = nullptr;
    QDateEdit* DateEdit2 = nullptr;
    QDateEdit* DateEdit3 = nullptr; ///< inventory date of record 74
    QGroupBox* GroupBox2 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QPushButton* cxButton9 = nullptr;
    TZERuSintegra* ZERuSintegra = nullptr;

    void cxSelecionarClick();
    /// True when the item "Gerar <tipo>" is checked.
    bool marcado(const QString& tipo) const;
    void marca(const QString& tipo, bool sim);

protected:
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;

private:
    void CheckListBox1ClickCheck();
    void gera();
};

/// Puts the form under its menu item (GerarSintegra1, slot "TFrmSintegra").
void registerSintegraForm();

} // namespace zedmar
