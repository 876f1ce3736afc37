#pragma once
// "Configurações - Pedido de Venda" (TFrmPedidoConfig): the order form's behaviour and print
// format, per workstation in c:\Zedmar\config.ini [CONFIGURACOES], with two installation
// settings in the config row (IMPORDEMALFPED, LISTAPED) and the closing message of the prints
// in the company row (empresa.MSGPED). The order form reads them when it is opened.

#include "platform/forms/TForm.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace zedmar {

class TDBCheckBox;
class TDBMemo;

class TFrmPedidoConfig : public TForm {
    Q_OBJECT
public:
    static TFrmPedidoConfig* instance();

    QCheckBox* CheckBox7 = nullptr;  ///< VOLTALISTAPED
    QCheckBox* CheckBox4 = nullptr;  ///< PEDIDOLEITOR
    QCheckBox* CheckBox3 = nullptr;  ///< PEDIDOVISUALIZAR
    QCheckBox* CBImpFechar = nullptr; ///< PERMIMPFECHAR
    QCheckBox* CheckBox8 = nullptr;  ///< PEDIDOTRANSNFC
    QCheckBox* CheckBox5 = nullptr;  ///< PEDIDOENTREGUE
    QCheckBox* CheckBox6 = nullptr;  ///< PEDIDOFRETE
    QCheckBox* CheckBox2 = nullptr;  ///< PEDIDOEMITENFC (not shown)
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    TDBCheckBox* DBCheckBox3 = nullptr; ///< config.IMPORDEMALFPED
    TDBCheckBox* DBCheckBox1 = nullptr; ///< config.LISTAPED
    TDBMemo* DBMemo1 = nullptr;         ///< empresa.MSGPED
    QPushButton* cxButton12 = nullptr;

    void cxButton12Click();

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TFrmPedidoConfig(QWidget* owner);
};

} // namespace zedmar
