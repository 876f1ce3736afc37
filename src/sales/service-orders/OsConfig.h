#pragma once
// The service order's two settings dialogs, made once and shown modally: the terms
// ("Configurações dos Termos da O.S": the captions of the custom fields and text groups, the
// printed title and message, the print switches and the hand-over switch) and the A4 print
// margins ("Configurações de Impressão", keys OSA4… of ConfigImp.ini with the decimal comma).

#include "platform/forms/TForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zedmar {

class TDBCheckBox;
class TDBEdit;
class TDBMemo;

class TFrmOsLabel : public TForm {
    Q_OBJECT
public:
    static TFrmOsLabel* instance();

    void cxButton12Click(); ///< "&Gravar"

    TDBEdit* DBEdit1 = nullptr; ///< "Termo 1:"
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TDBEdit* DBEdit4 = nullptr;
    TDBEdit* DBEdit5 = nullptr; ///< "Termo Grupo 1:"
    TDBEdit* DBEdit6 = nullptr; ///< "Termo Grupo 2:"
    TDBEdit* DBEdit7 = nullptr; ///< "Termo na Impressão:"
    TDBMemo* DBMemo1 = nullptr; ///< empresa.MSGOS
    TDBCheckBox* DBCheckBox1 = nullptr; ///< IMPRIMEVALOR
    TDBCheckBox* DBCheckBox2 = nullptr; ///< OSIMPCUPOM
    QCheckBox* CxTransNFC = nullptr;    ///< config.ini OSTRANSNFC
    QPushButton* cxButton12 = nullptr;

    void FormShow() override;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TFrmOsLabel(QWidget* owner);
};

class TFrmOSConfigImp : public TForm {
    Q_OBJECT
public:
    static TFrmOSConfigImp* instance();
    /// The "Gravando..." pause of the save (tests set 0).
    static int EsperaGravandoMs;

    void cbA4Click();       ///< "Padrão"
    void cxButton12Click(); ///< "&Gravar"

    QLineEdit* EdA4Sup = nullptr;
    QLineEdit* EdA4Inf = nullptr;
    QLineEdit* EdA4Esq = nullptr;
    QLineEdit* EdA4Dir = nullptr;
    QLineEdit* EdA4Bobina = nullptr;
    QPushButton* cbA4 = nullptr;
    QPushButton* cxButton12 = nullptr;

    void FormShow() override;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    explicit TFrmOSConfigImp(QWidget* owner);
    QList<QPair<QString, QLineEdit*>> campos() const;
};

} // namespace zedmar
