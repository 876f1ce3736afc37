#pragma once
// "Configurações - Venda Rápida": the quick sale's settings of this workstation (config.ini
// [CONFIGURACOES]), of the installation (the settings row `config`) and the company's receipt
// message (empresa.MSGVEN). They take effect when the sale form is opened again, except the
// customer's full data on receipts, passed to the sale at once.

#include "platform/forms/TForm.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zedmar {

class TDBCheckBox;
class TDBMemo;

class TFrmVendaConfig : public TForm {
    Q_OBJECT
public:
    explicit TFrmVendaConfig(QWidget* owner = nullptr);

    void FormShow() override;
    /// "&Gravar": the scale question, the INI keys, the two rows, the message, close.
    void cxButton12Click();
    /// Switches the installation to quantities with three decimals: the display formats of the
    /// shared quantity fields and, when the seed set is there, the fractional report templates
    /// (through the settings window's checked swap). Empty on success, else the error shown.
    static QString AtivaQuantidadeFracionada();

    QCheckBox* CheckBox3 = nullptr; ///< "Visualizar impressão antes de imprimir"
    QCheckBox* CheckBox1 = nullptr; ///< "Sempre imprimir ao fechar a venda"
    TDBCheckBox* DBCheckBox1 = nullptr;
    TDBCheckBox* DBCheckBox3 = nullptr;
    QRadioButton* RadioButton1 = nullptr; ///< "Formato - A4"
    QRadioButton* RadioButton2 = nullptr; ///< receipt
    QCheckBox* CBMeiaFolha = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    TDBCheckBox* DBCheckBoxPermitirImpressao = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QRadioButton* RadioButton5 = nullptr; ///< "NFC-e"
    QRadioButton* RadioButton6 = nullptr; ///< "NF-e"
    TDBCheckBox* DBCkBusca = nullptr;
    TDBCheckBox* DBCheckBox2 = nullptr;
    TDBCheckBox* DBCkLeitor = nullptr;
    QCheckBox* CheckBox6 = nullptr;       ///< the scale's barcodes
    QRadioButton* RadioButton3 = nullptr; ///< "Quantidade"
    QRadioButton* RadioButton4 = nullptr; ///< "Preço"
    QPushButton* cxButton12 = nullptr;    ///< "&Gravar"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zedmar
