#pragma once
// "Configurações de Impressão": the margins and paper sizes of the sale's A4 and receipt-roll
// prints, in inches, kept per workstation in ConfigImp.ini [CONFIGURACOES] with a decimal
// comma whatever the machine's locale.

#include "platform/forms/TForm.h"

class QLineEdit;
class QPushButton;

namespace zedmar {

class TFrmVendaConfigImp : public TForm {
    Q_OBJECT
public:
    explicit TFrmVendaConfigImp(QWidget* owner = nullptr);

    void FormShow() override;
    void cbA4Click();      ///< "Padrão" of the A4 group
    void cbCUPOMClick();   ///< "Padrão" of the receipt group
    void cxButton12Click(); ///< "&Gravar"
    /// The "Gravando..." pause of the save (tests set 0).
    static int EsperaGravandoMs;

    QLineEdit* EdA4Sup = nullptr;
    QLineEdit* EdA4Inf = nullptr;
    QLineEdit* EdA4Esq = nullptr;
    QLineEdit* EdA4Dir = nullptr;
    QLineEdit* EdA4Bobina = nullptr;
    QLineEdit* EdAltMeiaFolha = nullptr;
    QLineEdit* EdCUPSup = nullptr;
    QLineEdit* EdCUPInf = nullptr;
    QLineEdit* EdCUPEsq = nullptr;
    QLineEdit* EdCUPDir = nullptr;
    QLineEdit* EdCUPBobina = nullptr;
    QLineEdit* EdCUPBobinaAlt = nullptr;
    QPushButton* cbA4 = nullptr;
    QPushButton* cbCUPOM = nullptr;
    QPushButton* cxButton12 = nullptr;

private:
    QList<QPair<QString, QLineEdit*>> campos() const;
};

} // namespace zedmar
