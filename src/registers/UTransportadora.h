#pragma once
// The carrier register: a person or a company (the box "P. &Jurídica" shows the matching
// identity fields), CPF and CNPJ check digits, duplicate tests on the name, the CNPJ and the
// CPF, the postal-code lookup, and a second tab with the carrier's vehicles (plate, UF, RNTC)
// on their own navigator. The search tab filters by code, name or company name and sorts by
// the grid's titles.

#include "platform/services/AddressLookup.h"
#include "registers/RegisterForm.h"

class QCheckBox;
class QComboBox;

namespace zedmar {
class TCidadeUF;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;

/// Adds this unit's form to the main window's form catalogue.
void registerTransportadoraForm();

class TFrmTransportadora : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmTransportadora(QWidget* owner);

    // ---- operations
    void AjustaTipoPessoa();
    /// The three duplicate tests (name, CNPJ, CPF) on the carrier being saved.
    void VerificaDuplicidade() override;
    void GravaVeiculo();
    void InsereVeiculo();
    void ExcluiVeiculo();
    /// Esc and "Cancelar" show the identity fields of the carrier's kind again.
    void Cancelar(Origem origem) override;
    /// A pending edit is dropped, not saved, before the cursor moves.
    void Navegar(int button) override;
    void OrdenaLista(int column);
    /// "S" once the city register was opened from this window.
    QString flagCidade() const { return flagCidade_; }
    /// True while a postal-code lookup has not come back yet.
    bool ConsultandoCEP() const { return cep_->pending(); }

    // Components (named as the form names them).
    QWidget* TabSheet3 = nullptr;
    TDBCheckBox* cxDBCheckBox1 = nullptr;
    TDBEdit* DBEdit1 = nullptr;                     ///< CODTRA
    TDBEdit* DBEdit2 = nullptr;                     ///< NOMTRA
    TDBEdit* DBEdit3 = nullptr;                     ///< RAZTRA
    TDBEdit* DBEdit4 = nullptr;                     ///< NATTRA
    TDBEdit* DBEdit5 = nullptr;                     ///< RGTRA
    TDBEdit* DBEdit6 = nullptr;                     ///< IEFOR
    TDBEdit* DBEdit19 = nullptr;                    ///< CPFTRA
    TDBEdit* DBEdit20 = nullptr;                    ///< CNPTRA
    TDBEdit* cxDBDateEdit1 = nullptr;               ///< ADMTRA
    TDBEdit* DBEdit12 = nullptr;                    ///< CEPTRA
    TDBEdit* DBEdit7 = nullptr;                     ///< ENDTRA
    TDBEdit* DBEdit8 = nullptr;                     ///< NUMTRA
    TDBEdit* DBEdit9 = nullptr;                     ///< COMTRA
    TDBEdit* DBEdit10 = nullptr;                    ///< BAITRA
    TDBLookupComboBox* DBLookupComboBox1 = nullptr; ///< CODCID
    TCidadeUF* ComboBoxUF = nullptr;
    QPushButton* cxButton1 = nullptr; ///< "Consulta Cidade"
    TDBEdit* DBEdit11 = nullptr;      ///< EMATRA
    TDBEdit* DBEdit13 = nullptr;      ///< TELTRA
    TDBEdit* DBEdit14 = nullptr;      ///< FAXTRA
    TDBEdit* DBEdit15 = nullptr;      ///< CELTRA
    TDBMemo* DBMemo1 = nullptr;       ///< OBSTRA
    // vehicles
    TDBEdit* DBEdit16 = nullptr;        ///< PLACAVEI
    TDBComboBox* DBComboBox1 = nullptr; ///< UFVEI
    TDBEdit* DBEdit17 = nullptr;        ///< ANTTVEI
    TDBNavigator* cxDBNavigator2 = nullptr;
    TDBGrid* RxDBGrid1 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    // search
    QLineEdit* Edit2 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QPushButton* cxButton9 = nullptr;

    /// The federation units of the plate's list, "PR" first.
    static const QStringList& UFsVeiculo();

protected:
    void CheckRequired() override;
    void CheckBeforePost() override;
    void DoInsert() override;
    void DoDelete() override;
    void AfterDeleteBox(Origem origem) override;
    void TabSheet1Show() override;
    void TabSheet2Enter() override;
    bool searchContains() const override;
    void cxSelecionarClick() override;
    void RxDBGrid2DblClick(int row, int column) override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void criaCadastro();
    void criaVeiculos();
    void criaTeclas();
    bool veiculoEditando() const;
    void mostraAba(QWidget* tab);
    void reabre(const QString& orderLine);
    void filtra(const QString& orderLine);
    void escreveTipo();

    QString flagCidade_ = QStringLiteral("N");
    QString direcao_;
    QString colunaOrdem_;
    AddressLookup* cep_ = nullptr;
    bool fechando_ = false;
};

} // namespace zedmar
