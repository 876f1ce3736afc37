#pragma once
// The NCM register: code, description and approximate-tax rates of each NCM row; the IBPT
// table import; the default ICMS rate of each state with its preset and the command that
// writes it into every NCM row; copying a row's rate block to another code.

#include "registers/RegisterForm.h"

#include <QHash>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace zedmar {
class TDBEdit;

class TFrmNCM : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmNCM(QWidget* owner);

    /// One line of the IBPT text file: code (characters 1-10) and the two rates (14-17, 18-21).
    struct LinhaIBPT {
        QString codigo;
        double nacional = 0;
        double internacional = 0;
    };
    static LinhaIBPT LerLinhaIBPT(const QString& line);
    /// Imports the file into ncmibpt and copies its rates into every ncm row of the same code.
    /// Returns the number of lines read.
    int ImportaIBPT(const QString& fileName);
    /// The 2024 default internal ICMS rate of a state.
    static double ICMSPadrao(const QString& uf);

    void cxButton1Click(); ///< IBPT import
    void cxButton2Click(); ///< copy the rate block to the code in Edit2
    void cxButton6Click(); ///< zero the approximate taxes
    void cxButton7Click(); ///< shows or hides the default ICMS tab
    void cxButton8Click(); ///< "Padrão"
    void cxButton9Click(); ///< default rates into every NCM row
    void cxButton15Click();
    void cxButton23Click();
    void TabSheet3Show();
    void RadioButton1Click(); ///< substitution view
    void RadioButton2Click(); ///< ICMS view
    void cxButton4Click();    ///< "Próximo": second half of the states
    void cxButton3Click();    ///< "Anterior": first half of the states

    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TDBEdit* DBEditNacional = nullptr;
    TDBEdit* DBEditInternacional = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton6 = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* cxButton8 = nullptr;
    QPushButton* cxButton9 = nullptr;
    QPushButton* cxButton15 = nullptr;
    QPushButton* cxButton23 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QHash<QString, TDBEdit*> icmsPadraoEdits;
    QGroupBox* GroupBox6 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QGroupBox* GrpICMS = nullptr;
    QGroupBox* GrpST1 = nullptr;
    QGroupBox* GrpST2 = nullptr;
    // cxButton4 ("Próximo", in GrpST1) is the template's member: this window has no help button.
    QPushButton* cxButton3 = nullptr; ///< "Anterior", in GrpST2
    /// The substitution edits by column ("SPST", "TOOCFOP"...).
    QHash<QString, TDBEdit*> stEdits;

protected:
    void CheckRequired() override;
    void CheckBeforePost() override;
    void AfterPost() override;
    void SetDefaults() override;
    void BeforeEdit() override;
    void GuardDeleteAfter() override;
    bool searchContains() const override;
    void cxSelecionarClick() override;

private:
    void criaCampos();
    void criaAproximados();
    void criaConfigurar();
    void criaVisoes();
    void criaPadrao();
    QGroupBox* grupoST(const QString& name, const QStringList& ufs);
    QString codigoLembrado_;
};

} // namespace zedmar
