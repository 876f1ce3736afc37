#pragma once
// The supplier register: the firms the business buys from, a dated contact history per
// supplier, the copy of a supplier into the customers, the postal-code lookup that fills the
// address, the CNPJ check digits and duplicate test, a search over twelve columns that the
// workstation remembers in Filtro.ini, and saves and deletions bound to the user's rights
// (FORNECEDOR2 refuses only "N", FORNECEDOR3 allows only "S"). Suppliers 1 and 2 are kept:
// a purchase starts with the first one.

#include "platform/services/AddressLookup.h"
#include "registers/RegisterForm.h"

#include <QString>

class QCheckBox;

namespace zedmar {
class TCidadeUF;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;

/// Adds this unit's form to the main window's form catalogue.
void registerFornecedorForm();

class TFrmFornecedor : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmFornecedor(QWidget* owner);

    /// Where a deletion was asked from: the refusal text of suppliers 1 and 2 differs.
    using OrigemExclusao = Origem;

    // ---- operations (public: the tests run them as the keys and buttons do)
    /// F5 needs the right to change; the navigator's "Novo" does not ask for it.
    void Inserir(Origem origem) override;
    /// A pending edit is dropped, not saved, before the cursor moves.
    void Navegar(int button) override;
    void GravaHistorico();
    void InsereHistorico();
    void ExcluiHistorico();
    void GravaFiltro();
    void LeFiltro();
    /// Title click of the search grid: sorts the filtered list by that column.
    void OrdenaLista(int column);
    /// "Cadastrar este Fornecedor como Cliente".
    void cxButton1Click();
    /// "Consulta Cidade": opens the city register through its menu item.
    void cxButton2Click();
    /// The postal-code answer: street, district, complement and the city of the IBGE code.
    void ZERuCEP1BuscaEfetuada(AddressLookup::Answer resultado, const AddressLookup::Address& endereco);
    /// True while a postal-code lookup has not come back yet.
    bool ConsultandoCEP() const { return cep_->pending(); }
    /// The search statement of the current column and text with `ordem` as its order line
    /// (empty: the column's own); the typed values are bound to the query.
    void MontaConsulta(const QString& ordem = {});

    QString FlagCidade() const { return flagCidade_; }

    // ---- components
    TDBEdit* DBEdit1 = nullptr;                     ///< CODFOR
    TDBEdit* DBDateEdit1 = nullptr;                 ///< ADMFOR
    TDBEdit* DBEdit2 = nullptr;                     ///< RAZFOR
    TDBEdit* DBEdit3 = nullptr;                     ///< FANFOR
    TDBEdit* DBEdit4 = nullptr;                     ///< IEFOR
    TDBEdit* DBEdit15 = nullptr;                    ///< CNPFOR
    TDBEdit* DBEdit9 = nullptr;                     ///< CEPFOR
    TDBEdit* DBEdit5 = nullptr;                     ///< ENDFOR
    TDBEdit* DBEdit6 = nullptr;                     ///< NUMFOR
    TDBEdit* DBEdit7 = nullptr;                     ///< COMFOR
    TDBEdit* DBEdit8 = nullptr;                     ///< BAIFOR
    TDBLookupComboBox* DBLookupComboBox1 = nullptr; ///< CIDFOR
    TCidadeUF* DBComboBox1 = nullptr;               ///< the city's state (disabled)
    TDBEdit* DBEdit10 = nullptr;                    ///< EMAFOR
    TDBEdit* DBEdit11 = nullptr;                    ///< TELFOR
    TDBEdit* DBEdit13 = nullptr;                    ///< FAXFOR
    TDBEdit* DBEdit12 = nullptr;                    ///< CELFOR
    TDBMemo* DBMemo1 = nullptr;                     ///< OBSFOR
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;

    QWidget* TabSheet3 = nullptr;
    TDBGrid* dxDBGrid1 = nullptr;
    TDBNavigator* cxDBNavigator2 = nullptr;
    QGroupBox* GroupBox12 = nullptr;
    TDBMemo* DBMemo3 = nullptr;
    TDBEdit* fcCalcEdit1 = nullptr;
    TDBEdit* DBDateEdit3 = nullptr;

    QLineEdit* Edit2 = nullptr;       ///< the search edit
    QCheckBox* cxCheckBox1 = nullptr; ///< "Consulta Apro&ximada"

protected:
    void CheckRequired() override;
    void CheckBeforePost() override;
    void SetDefaults() override;
    QWidget* FirstEdit() const override;
    void GuardDeleteBefore(Origem origem) override;
    void DoDelete() override;
    void FormShow() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void TabSheet2Enter() override;
    void Edit1Change() override;
    bool searchContains() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void criaCadastro();
    void criaHistorico();
    void criaConsulta();
    void criaTeclas();
    void TabSheet3Enter();
    void TabSheet3Exit();
    void DBEdit15Exit();
    void mostraHistorico();
    bool historicoEditando() const;
    void larguraHistorico();

    QString flagCidade_ = QStringLiteral("N");
    QString flagFiltro_ = QStringLiteral("N");
    bool ordemDesc_ = false;
    AddressLookup* cep_ = nullptr;
};

} // namespace zedmar
