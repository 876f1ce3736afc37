#pragma once
// TFrmConfig: the installation's settings window. It edits in place the one row of `config`
// through the data module's QuConfig/DsConfig. Most options are flag check boxes built from
// one table (column, caption, group, stored values); a few options do more than store their
// flag: they rewrite product, customer or user rows, show or hide items of the main menu,
// or swap the report templates for the quantity mode. Those actions are the members below.
//
//   FrmPrincipal()->MenuItem("Lembrete1")->Click();   // the item's right, then the form
//
// Controls carry their column in their object name: "DBCheckBoxCAIXA", "DBEditNUMENFS",
// "DBLookupComboBoxCOF1" (and "BtnCOF1" beside it), so tests and other code find them.

#include "platform/forms/TForm.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class TField;

namespace zedmar {
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
} // namespace zedmar

class TFrmConfig : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmConfig(QWidget* owner = nullptr);
    ~TFrmConfig() override;

    /// One flag check box of the form: its column, caption, group (object name of the group
    /// box), hint, the values stored when checked and unchecked, a label placed before it and
    /// whether it continues the line of the previous box.
    struct Opcao {
        const char* coluna;
        const char* legenda;
        const char* grupo;
        const char* dica = "";
        const char* marcado = "S";
        const char* desmarcado = "N";
        const char* rotulo = "";
        bool mesmaLinha = false;
    };
    static const QList<Opcao>& Opcoes();

    /// The quantity fields of the data module whose display format follows the quantity mode.
    static const QStringList& CamposQuantidade();
    /// Replaces the live report templates (c:\Zedmar\Relatorios) with the seed set `conjunto`
    /// ("Padrao" or "Fracionado") of c:\Zedmar\Relatorios_Padrao, after a backup under
    /// Relatorios_BK\<dd_mm_yy_hh_mm>. The backup and the new set are checked file by file and
    /// the folders change places by renaming, so when any step fails the live templates stay
    /// and the error says "Não foi possível substituir os modelos de relatório; os modelos
    /// atuais foram mantidos.". Every window that switches the quantity mode calls this one.
    static void trocaModelosRelatorio(const QString& conjunto);

    /// The fixed waits between the steps of the bulk actions (milliseconds). The default
    /// blocks the window as the system does; tests replace it to see the waits.
    static std::function<void(int ms)> Espera;

    zedmar::TDBCheckBox* CheckBox(const QString& coluna) const { return boxes_.value(coluna); }
    zedmar::TDBEdit* DBEditNUMENFS = nullptr;
    zedmar::TDBEdit* DBEditNUMENFC = nullptr;
    QHash<QString, zedmar::TDBLookupComboBox*> LookupCFOP;
    QLabel* LblCONFESTNF = nullptr;
    QGroupBox* GrpNaoMovimentar = nullptr;
    QPushButton* BtnNaoMovimentar = nullptr;
    QPushButton* BtnPlanoDeFundo = nullptr;
    QPushButton* BtnFechar = nullptr;
    QPushButton* BtnAjuda = nullptr;

    // ---- the options' actions (run after the box has stored its value)
    /// Leaving a CFOP box: the code shown must be of the box's side (sales 5000 and above,
    /// purchases 4999 and below); otherwise the default key is put back.
    void CFOPExit(const QString& coluna);
    void CAIXAClick();
    void CLIPESSOAIMPOSTOClick();
    void ESTNEGATIVOClick();
    void DEPCONFIGClick();
    void PRODUCAOClick();
    void NAOMOVESTNFSClick();
    void ATACADOClick();
    void CONFIGQTDClick();
    void PlanoDeFundoClick();

protected:
    void FormClose(zedmar::TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    bool emEdicao() const;
    bool emEdicaoOuInsercao() const;
    void postaConfig();
    /// A declined question: the clicked option goes back to its stored value; the other
    /// pending changes of the row stay.
    void desfazOpcao(const QString& coluna);
    void mostraDeposito();

    QHash<QString, zedmar::TDBCheckBox*> boxes_;
};

namespace zedmar {

/// Adds the installation settings window to the main window's form catalogue.
void registerConfigForm();

} // namespace zedmar
