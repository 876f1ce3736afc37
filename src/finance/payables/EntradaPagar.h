#pragma once
// The payable entry: the fields of one row of QuPagar (with the addition or discount, the
// account, the cheque and the "Baixa" box) with its navigator, the new payable, the save with
// its guards, the split into monthly instalments, the duplicate check, the deletion and the
// attached document. The payments window shows it on its entry tab, TFrmPagar on its own.

#include "finance/EntradaContas.h"
#include "finance/Financeiro.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TField;

namespace zedmar {

class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

class EntradaPagar : public EntradaContas {
    Q_OBJECT
public:
    /// `daLista`: the payments window's entry (a paid row is not deleted there).
    EntradaPagar(QWidget* parent, bool daLista);
    ~EntradaPagar() override;

    void Novo() override;
    void Grava() override;
    void Exclui() override;
    void AtualizaStatus() override;
    /// "Anexar Doc.": attaches a document or opens the kept copy.
    void AnexarClick();
    /// "Remover Anexo".
    void RemoverAnexoClick();
    /// The register state that a payment stamps (read when the window is activated).
    void setEstadoCaixa(const financeiro::EstadoCaixa& e) { estado_ = e; }
    /// The kept copy of the current payable's document, when it is one inside the attachments
    /// folder and exists; empty otherwise.
    QString CopiaDoAnexo() const;

    TDBEdit* DBEditCODPAG = nullptr;
    TDBEdit* DBEditEMIPAG = nullptr;
    TDBLookupComboBox* DBLookupCODFOR = nullptr;
    QPushButton* BtnConsultaFornecedor = nullptr;
    TDBEdit* DBEditNUMPAG = nullptr;
    TDBEdit* DBEditTIPPAG = nullptr;
    TDBLookupComboBox* DBLookupCODPLA = nullptr;
    QPushButton* BtnConsultaPlano = nullptr;
    TDBEdit* DBEditVENPAG = nullptr;
    TDBMemo* DBMemoOBSPAG = nullptr;
    TDBEdit* DBEditVLRPAG = nullptr;
    TDBEdit* DBEditVLRAGO = nullptr;
    QDoubleSpinBox* SpinPercentual = nullptr;
    QDoubleSpinBox* SpinAcrescimo = nullptr;
    QSpinBox* SpinParcelas = nullptr;
    TDBLookupComboBox* DBLookupCODBAN = nullptr;
    QLabel* LblAgencia = nullptr;
    QLabel* LblConta = nullptr;
    TDBEdit* DBEditCHEPAG = nullptr;
    TDBEdit* DBEditVENCHE = nullptr;
    TDBCheckBox* DBCheckBoxCONPAG = nullptr;
    TDBEdit* DBEditPAGAGO = nullptr;
    QPushButton* BtnAnexar = nullptr;
    QPushButton* BtnRemoverAnexo = nullptr;

private:
    void divide(int parcelas);
    void mudouCampo(::TField* field);
    void mostraAdicional();
    void percentualMudou(double p);
    void acrescimoMudou(double a);
    void valorDigitado(const QString& texto);

    bool daLista_;
    bool ajustando_ = false;
    financeiro::EstadoCaixa estado_;
};

} // namespace zedmar
