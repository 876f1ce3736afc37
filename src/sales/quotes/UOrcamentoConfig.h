#pragma once
// The quote's settings: "Configurações - Orçamento" (four switches of config.ini, the firm's
// alphabetical-items switch in config and the closing message in empresa) and "Configurações
// de Impressão" (the margins and paper widths of the A4 and receipt-roll quote, in inches with
// a decimal comma, in ConfigImp.ini). Each is made once and shown modally.

#include "platform/forms/TForm.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zedmar {

class TDBCheckBox;
class TDBMemo;

class TFrmOrcamentoConfig : public TForm {
    Q_OBJECT
public:
    static TFrmOrcamentoConfig* instance();

    void cxButton12Click(); ///< "&Gravar"

    QCheckBox* CheckBox5 = nullptr; ///< CUPOMORC
    QCheckBox* CheckBox1 = nullptr; ///< NAOFECHAVENDAORC
    QCheckBox* CheckBox7 = nullptr; ///< VOLTALISTAORC
    QCheckBox* CheckBox2 = nullptr; ///< SEPARACAOORC
    TDBCheckBox* DBCheckBox3 = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    QPushButton* cxButton12 = nullptr;

    void FormShow() override;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TFrmOrcamentoConfig(QWidget* owner);
};

class TFrmOrcamentoConfigImp : public TForm {
    Q_OBJECT
public:
    static TFrmOrcamentoConfigImp* instance();

    void cbA4Click();
    void cbCUPOMClick();
    void cxButton12Click(); ///< "&Gravar"
    /// The "Gravando..." pause (tests set 0).
    static int EsperaGravandoMs;

    QLineEdit* EdA4Sup = nullptr;
    QLineEdit* EdA4Inf = nullptr;
    QLineEdit* EdA4Esq = nullptr;
    QLineEdit* EdA4Dir = nullptr;
    QLineEdit* EdA4Bobina = nullptr;
    QLineEdit* EdCUPSup = nullptr;
    QLineEdit* EdCUPInf = nullptr;
    QLineEdit* EdCUPEsq = nullptr;
    QLineEdit* EdCUPDir = nullptr;
    QLineEdit* EdCUPBobina = nullptr;
    QPushButton* cbA4 = nullptr;
    QPushButton* cbCUPOM = nullptr;
    QPushButton* cxButton12 = nullptr;

    void FormShow() override;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    explicit TFrmOrcamentoConfigImp(QWidget* owner);
    QList<QPair<QString, QLineEdit*>> campos() const;
};

} // namespace zedmar
