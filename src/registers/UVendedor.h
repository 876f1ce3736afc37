#pragma once
// The salesperson register: name, address with the postal-code lookup, contacts, commission
// rates (the wholesale one only in wholesale installations), salary and the "Inativo" flag that
// takes a salesperson out of the documents' list. Salesperson 1 starts every sale: it is never
// deleted and its "Inativo" box stays disabled. Deleting a salesperson first unlinks the
// customers and users that point to it, in the same transaction as the delete.

#include "platform/services/AddressLookup.h"
#include "registers/RegisterForm.h"

#include <memory>

class QCheckBox;
class QLabel;
class QToolButton;

namespace zedmar {
class TCidadeUF;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;

namespace print {
class Report;
}

/// Adds this unit's form to the main window's form catalogue.
void registerVendedorForm();

class TFrmVendedor : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmVendedor(QWidget* owner);
    ~TFrmVendedor() override;

    /// Save (F6, "Gravar", Enter in the salary): the right to change is checked always.
    void Gravar(Origem origem) override;
    /// The sort of the list by a grid title ("Vendedor", "Telefone", "Celular").
    void OrdenaLista(const QString& title);
    /// The mailing label of the current salesperson (navigator button 12).
    void ImprimeEtiqueta();
    /// The direction the next sort of the list takes ("" or "desc").
    QString direcaoOrdem() const { return ordem_; }
    /// "S" once the city register was opened from this window.
    QString flagCidade() const { return flagCidade_; }
    /// True while a postal-code lookup has not come back yet.
    bool ConsultandoCEP() const { return cep_->pending(); }

    /// The label report, with its built-in design (a template file replaces it when printed).
    print::Report& EtiquetaVendedor() { return *etiqueta_; }
    /// The postal-code service's answer: the first address fills the empty address fields.
    void ZERuCEP1BuscaEfetuada(bool encontrado, const QString& logradouro, const QString& bairro,
                               const QString& complemento, const QString& ibge);

    // Components
    TDBEdit* DBEdit1 = nullptr;                     ///< CODVEN
    TDBEdit* DBDateEdit1 = nullptr;                 ///< ADMVEN
    TDBEdit* DBEdit2 = nullptr;                     ///< NOMVEN
    TDBEdit* DBEdit7 = nullptr;                     ///< CEPVEN
    TDBEdit* DBEdit3 = nullptr;                     ///< ENDVEN
    TDBEdit* DBEdit4 = nullptr;                     ///< NUMVEN
    TDBEdit* DBEdit5 = nullptr;                     ///< COMVEN
    TDBEdit* DBEdit6 = nullptr;                     ///< BAIVEN
    TDBLookupComboBox* DBLookupComboBox1 = nullptr; ///< CODCID by name
    TCidadeUF* DBComboBox1 = nullptr;               ///< the city's state, shown only
    QPushButton* cxButton2 = nullptr;               ///< "Consulta Cidade"
    TDBEdit* DBEdit8 = nullptr;                     ///< EMAVEN
    TDBEdit* DBEdit9 = nullptr;                     ///< TELVEN
    TDBEdit* DBEdit10 = nullptr;                    ///< FAXVEN
    TDBEdit* DBEdit11 = nullptr;                    ///< CELVEN
    TDBEdit* fcCalcEdit1 = nullptr;                 ///< CUMVEN
    QLabel* LabelAtacado = nullptr;
    TDBEdit* fcCalcEdit2 = nullptr;       ///< COMATAVEN
    TDBEdit* fcCalcEdit3 = nullptr;       ///< SALVEN
    TDBCheckBox* DBCheckBox1 = nullptr;   ///< INATIVO
    TDBMemo* DBMemo1 = nullptr;           ///< OBSVEN
    QPushButton* cxButton8 = nullptr;     ///< "Editar Relatório"
    QToolButton* BotaoEtiqueta = nullptr; ///< the navigator's button 12

protected:
    void CheckRequired() override;
    void DoInsert() override;
    /// Salesperson 1 is kept.
    void GuardDeleteBefore(Origem origem) override;
    /// The customers' and users' links and the row go in one transaction.
    void DoDelete() override;
    void TabSheet1Show() override;
    void TabSheet2Enter() override;
    void Edit1Change() override;
    void cxSelecionarClick() override;
    void RxDBGrid2DblClick(int row, int column) override;
    void FormShow() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;

private:
    void criaCabecalho();
    void criaCadastro();
    void mostraAtacado();
    void criaEtiqueta();
    void AtualizaInativo();
    void RestauraVendedores();
    void layoutColunas();
    void cxButton2Click();
    void cxButton8Click();
    void cxButton9Click();

    std::unique_ptr<print::Report> etiqueta_;
    QString ordem_;
    QString flagCidade_ = QStringLiteral("N");
    bool fechado_ = false;
    AddressLookup* cep_ = nullptr;
};

} // namespace zedmar
