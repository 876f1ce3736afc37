#pragma once
// "Configurações de Impressão" of the sales order (TFrmPedidoConfigImp): the margins, paper
// width and heights of the order prints, in inches, kept per workstation in
// c:\Zedmar\ConfigImp.ini [CONFIGURACOES] with a decimal comma whatever the locale (the
// prints read them back with TryStrToFloat).

#include "platform/forms/TForm.h"

class QLineEdit;
class QPushButton;

namespace zedmar {

class TFrmPedidoConfigImp : public TForm {
    Q_OBJECT
public:
    static TFrmPedidoConfigImp* instance();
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

    void cbA4Click();
    void cbCUPOMClick();
    void cxButton12Click();

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    explicit TFrmPedidoConfigImp(QWidget* owner);
    QList<QPair<QLineEdit*, const char*>> campos() const;
};

} // namespace zedmar
