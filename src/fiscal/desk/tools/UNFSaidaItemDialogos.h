#pragma once
// What the NF-e layout asks of one item in special cases: the import declaration (DI) of an
// imported product resold, and the data of a new vehicle sold. The desk positions or inserts
// the row before showing the dialog and reads the saved rows when it builds the note.

#include "fiscal/desk/tools/DialogoDesk.h"

class QLabel;
class QPushButton;

namespace zedmar {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
}

namespace zedmar::desktools {

/// The lists of the DI dialog (each line stored as chosen; the empty line is "not filled").
QStringList ViasDeTransporte();
QStringList FormasDeImportacao();

class TFrmNFSaidaExportacaoDI : public DialogoDesk {
    Q_OBJECT
public:
    explicit TFrmNFSaidaExportacaoDI(QWidget* owner);

    /// "&Gravar".
    void cxButton1Click();

    QLabel* LblProduto = nullptr;
    QPushButton* cxButton1 = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
};

class TFrmNFSaidaVeiculo : public DialogoDesk {
    Q_OBJECT
public:
    explicit TFrmNFSaidaVeiculo(QWidget* owner);

    /// "&Gravar".
    void cxButton1Click();

    QLabel* LblProduto = nullptr;
    TDBCheckBox* DBCheckBoxVIN = nullptr;
    QPushButton* cxButton1 = nullptr;

protected:
    void FormShow() override;
};

/// The dialogs of the run, made on first use.
TFrmNFSaidaExportacaoDI* FrmNFSaidaExportacaoDI();
TFrmNFSaidaVeiculo* FrmNFSaidaVeiculo();

} // namespace zedmar::desktools
