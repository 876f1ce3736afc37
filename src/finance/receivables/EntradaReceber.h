#pragma once
// The receivable entry: the fields of one row of QuReceber with its navigator, the new row,
// the save with its guards, the split into monthly instalments, the duplicate check and the
// deletion. The receivables window shows it on its entry tab, the entry window TFrmReceber on
// its own.

#include "finance/EntradaContas.h"

class QGroupBox;
class QPushButton;
class QSpinBox;

namespace zedmar {

class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

class EntradaReceber : public EntradaContas {
    Q_OBJECT
public:
    /// `daLista`: the receivables window's entry (settled rows are guarded there and quick
    /// sales count as documents); otherwise the entry window's.
    EntradaReceber(QWidget* parent, bool daLista);

    void Novo() override;
    void Grava() override;
    void Exclui() override;
    void AtualizaStatus() override;
    /// The message naming the document of the current row; empty for a row entered by hand.
    QString Documento() const;

    TDBEdit* DBEditCODREC = nullptr;
    TDBEdit* DBEditEMIREC = nullptr;
    TDBLookupComboBox* DBLookupCODCLI = nullptr;
    QPushButton* BtnConsultaCliente = nullptr;
    TDBEdit* DBEditNUMREC = nullptr;
    TDBEdit* DBEditTIPREC = nullptr;
    TDBEdit* DBEditVLRREC = nullptr;
    TDBEdit* DBEditVENREC = nullptr;
    TDBLookupComboBox* DBLookupCODPLA = nullptr;
    QPushButton* BtnConsultaPlano = nullptr;
    QSpinBox* SpinParcelas = nullptr;
    TDBMemo* DBMemoOBSREC = nullptr;

private:
    void divide(int parcelas);

    bool daLista_;
};

} // namespace zedmar
