#pragma once
// "Configurações de Impressão": the margins and paper sizes of a sales document's A4 and
// receipt-roll prints, in inches, kept per workstation in ConfigImp.ini [CONFIGURACOES] under
// the document's prefix (VENDAA4SUP, PEDIDOA4SUP…), always with a decimal comma whatever the
// machine's locale, as the prints read them back.

#include "platform/forms/TForm.h"

class QLineEdit;
class QPushButton;

namespace zedmar {

class TFrmConfigImpressao : public TForm {
    Q_OBJECT
public:
    /// `prefixo` heads every key of the file ("VENDA", "PEDIDO").
    TFrmConfigImpressao(QWidget* owner, const QString& name, const QString& prefixo);

    void cbA4Click();       ///< "Padrão" of the A4 group
    virtual void cbCUPOMClick(); ///< "Padrão" of the receipt group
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

    void FormShow() override;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    QList<QPair<QString, QLineEdit*>> campos() const;
    QString prefixo_;
};

} // namespace zedmar
