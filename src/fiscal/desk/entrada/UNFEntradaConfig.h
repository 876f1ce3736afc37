#pragma once
// "Configurações - NF de Entrada" (TFrmNFEntradaConfig): the four purchase settings of the
// config row (GTIN, ALTERACUSTO, ALTERAPRECO, MEDIAPONDERADA), "S" ticked and "N" not. They are
// written only by "&Salvar Configurações"; closing otherwise changes nothing.

#include "platform/forms/TForm.h"

class QCheckBox;
class QPushButton;

namespace zedmar {

class TFrmNFEntradaConfig : public TForm {
    Q_OBJECT
public:
    static TFrmNFEntradaConfig* instance();

    QCheckBox* DBCheckBox1 = nullptr; ///< GTIN
    QCheckBox* DBCheckBox2 = nullptr; ///< ALTERACUSTO
    QCheckBox* DBCheckBox3 = nullptr; ///< ALTERAPRECO
    QCheckBox* DBCheckBox4 = nullptr; ///< MEDIAPONDERADA
    QPushButton* cxButton7 = nullptr;
    void cxButton7Click();

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    explicit TFrmNFEntradaConfig(QWidget* owner);
};

} // namespace zedmar
