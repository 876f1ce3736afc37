#pragma once
// The DIFAL rates: one interstate rate per state in the one-row table difal, filled in where
// never set when the window opens, with a preset and Save/Cancel.

#include "platform/forms/TForm.h"

#include <QHash>
#include <QList>

class QPushButton;

namespace zedmar {
class TDBEdit;

class TFrmDifal : public TForm {
    Q_OBJECT
public:
    explicit TFrmDifal(QWidget* owner);

    /// Start value of a state's rate when the column is null, and the preset ("Padrão").
    static double ValorInicial(const QString& uf);
    static double ValorPadrao(const QString& uf);

    void cxButton1Click();  ///< "Padrão"
    void cxButton15Click(); ///< "&Gravar"
    void cxButton23Click(); ///< "Cancelar"

    QHash<QString, TDBEdit*> edits; ///< by state
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton15 = nullptr;
    QPushButton* cxButton23 = nullptr;
    QPushButton* cxButton5 = nullptr;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void editRow();
};

} // namespace zedmar
