#pragma once
// The employee register: personal, work-card and pay data of `funcionario`, the working hours
// (a daily default and one row per weekday, edited on their own tab and saved when it is left),
// the postal-code lookup, the CPF check and the employees' card with the CPF as a barcode.
// Saving and deleting need the user's FUNCIONARIO2; employee 1 (the one a new service order
// starts with) stays.

#include "platform/services/AddressLookup.h"
#include "registers/RegisterForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QToolButton;

namespace zedmar {
class TCidadeUF;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
namespace print {
class Report;
}

/// Adds this unit's form to the main window's form catalogue.
void registerFuncionarioForm();

class TFrmFuncionario : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmFuncionario(QWidget* owner);
    ~TFrmFuncionario() override;

    // ---- operations (public: tests run them as the keys and buttons do)
    /// F6, "Gravar": without a pending edit only the right is checked.
    void Gravar(Origem origem) override;
    /// A pending edit is dropped, not saved, before the cursor moves.
    void Navegar(int button) override;
    void ImprimeCartao();
    /// Asks to copy the daily time of `kind` (0 entry, 1 interval start, 2 interval end,
    /// 3 exit) to the weekdays.
    void CopiaHorario(int kind);
    /// Clears one weekday's four times (0 Monday … 6 Sunday; 7 the daily default times).
    void LimpaHorario(int row);
    void OrdenaLista(int gridColumn);
    void DBEdit12Exit();
    bool ConsultandoCEP() const { return cep_->pending(); }
    QString campoBusca() const { return campoBusca_; }

    /// The card report (its preview may be replaced by tests).
    std::unique_ptr<print::Report> FuncionarioCartao;

    // Edit tab
    TDBEdit* DBEditDATFUN = nullptr;
    TDBEdit* DBEditNOMFUN = nullptr;
    TDBEdit* DBEditNATUFUN = nullptr;
    TDBEdit* DBEditRGFUN = nullptr;
    TDBEdit* DBEdit19 = nullptr; ///< CPF
    TDBEdit* DBEditESTAFUN = nullptr;
    TDBEdit* DBEditDATNFUN = nullptr;
    TDBEdit* DBEditFILIPFUN = nullptr;
    TDBEdit* DBEditFILIMFUN = nullptr;
    TDBEdit* DBEditCODFUN = nullptr;
    TDBCheckBox* DBCheckBox1 = nullptr; ///< "Inativo"
    TDBEdit* DBEdit12 = nullptr;        ///< CEP
    TDBEdit* DBEditENDFUN = nullptr;
    TDBEdit* DBEditNUMFUN = nullptr;
    TDBEdit* DBEditCOMFUN = nullptr;
    TDBEdit* DBEditBAIFUN = nullptr;
    TDBLookupComboBox* DBLookupComboBox1 = nullptr; ///< city
    TCidadeUF* DBLookupComboBox2 = nullptr;         ///< the city's state, shown only
    QPushButton* cxButton1 = nullptr;               ///< "Consulta Cidade"
    TDBEdit* DBEditTELFUN = nullptr;
    TDBEdit* DBEditFAXFUN = nullptr;
    TDBEdit* DBEditCELFUN = nullptr;
    TDBEdit* DBEditEMAIL = nullptr;
    TDBEdit* DBEditNUMPISFUN = nullptr;
    TDBEdit* DBEditBANPISFUN = nullptr;
    TDBEdit* DBEditDATPISFUN = nullptr;
    TDBEdit* DBEditFUNCAOFUN = nullptr;
    TDBEdit* DBEditCPPSFUN = nullptr;
    TDBEdit* DBEditSERIEFUN = nullptr;
    TDBEdit* DBEditNACIFUN = nullptr;
    TDBEdit* DBEditTITUFUN = nullptr;
    TDBEdit* DBEditCOMISSAOFUN = nullptr;
    TDBEdit* DBEditDESFUN = nullptr;
    TDBEdit* DBEditSALAFAMIFUN = nullptr;
    TDBEdit* DBEditSALFUN = nullptr;
    QToolButton* cxDBNavigator1Cartao = nullptr; ///< "Imprimir Cartão {F1}"

    // Working-hours tab
    QWidget* TabSheet3 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    TDBEdit* dxDBTimeEdit2 = nullptr; ///< HORAENTRADA
    TDBEdit* dxDBTimeEdit3 = nullptr; ///< INTERVALOENTRADA
    TDBEdit* dxDBTimeEdit4 = nullptr; ///< INTERVALOSAIDA
    TDBEdit* dxDBTimeEdit5 = nullptr; ///< HORASAIDA
    QPushButton* cxButton11 = nullptr;
    /// The weekday time edits by column ("SEG", "SEGI", "SEGF", "SEGS", ... "DOMS").
    QHash<QString, TDBEdit*> horarios;
    /// The clear buttons of the weekday rows, Monday first (cxButton2, 3, 6, 7, 8, 9, 10).
    QList<QPushButton*> limpar;
    TDBEdit* DBEditVALORHORA = nullptr;
    TDBEdit* DBEditPERCENTUALHORA = nullptr;

    // Search tab
    QLineEdit* Edit2 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;

protected:
    void CheckRequired() override;
    void CheckBeforePost() override;
    void DoInsert() override;
    void GuardDeleteBefore(Origem origem) override;
    QWidget* FirstEdit() const override;
    void FormClose(TCloseAction& action) override;
    void TabSheet2Enter() override;
    void Edit1Change() override;
    void RxDBGrid2DblClick(int row, int column) override;

private:
    void criaCadastro();
    void criaHorarios();
    void alinhaHorarios();
    void criaConsulta();
    void criaTeclas();
    void TabSheet3Enter();
    void TabSheet3Exit();
    /// "N" in FUNCIONARIO2: the refusal, the pending change dropped, the action stopped.
    void ChecaPermissao() { ChecaDireito(rights().edit); }
    QString permissao() const;
    void checaNome(const QString& message);
    void dataAdmissao();
    void ValidaCPF();
    void abreSelecao(const QString& orderLine);
    void defineLayoutCartao(print::Report& report) const;

    QString campoBusca_ = QStringLiteral("nomfun");
    QString direcao_;
    AddressLookup* cep_ = nullptr;
};

} // namespace zedmar
