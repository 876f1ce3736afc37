#pragma once
// The price windows on the shared product list: the margin and price update TFrmAlteraPreco
// (menu item AjustaPreo1) and the counter scale's file TFrmGeraArqToledo (menu item
// GerarArquivoTXTpraBalanaToledo1).

#include "products/prices/JanelaProdutos.h"
#include "products/prices/ReajustePreco.h"

class QDoubleSpinBox;

namespace zedmar {

class TFrmAlteraPreco : public TFrmListaProdutosBase {
    Q_OBJECT
public:
    explicit TFrmAlteraPreco(QWidget* owner);

    QRadioButton* RadioButton[5] = {};     ///< RadioButton1 ... RadioButton5, modes 1 to 5
    QDoubleSpinBox* Percentual[5] = {};    ///< the box of each mode: cxSpinEdit1, 3, 2, 4, 5
    QPushButton* cxSelecionar = nullptr;   ///< "&Reajustar"

    /// The chosen mode.
    products::ModoReajuste Modo() const;
    /// "&Reajustar".
    void cxSelecionarClick();

protected:
    void FormActivate() override;
    void FormDeactivate() override;

private:
    void modoClick(int modo);
};

class TFrmGeraArqToledo : public TFrmListaProdutosBase {
    Q_OBJECT
public:
    explicit TFrmGeraArqToledo(QWidget* owner);

    QPushButton* cxSelecionar = nullptr; ///< "&Gerar"
    /// The file the scale loads.
    static QString Arquivo();
    /// "&Gerar": the listed products in their order.
    void cxSelecionarClick();
};

/// Adds the price windows to the main window's form catalogue.
void registerPriceForms();

} // namespace zedmar
