#pragma once
// "Criar Lista de Preço" (menu item NovoCriarListadePreoPersonalizada1): named price lists
// (listagem / listagemprod) filled from the product list, priced with a surcharge or discount.

#include "products/prices/JanelaProdutos.h"

class QComboBox;
class QDoubleSpinBox;

namespace zedmar {

/// "Acréscimo ou Desconto": the percentage of "Inserir Itens", kept for the run.
class TFrmListagemAcrDes : public TForm {
    Q_OBJECT
public:
    explicit TFrmListagemAcrDes(QWidget* owner);
    static double PegaPorcentagem();
    QDoubleSpinBox* cxSpinEdit4 = nullptr;
    QPushButton* cxNovaLista = nullptr; ///< "Gravar"
    QPushButton* cxButton6 = nullptr;   ///< close

protected:
    void FormClose(TCloseAction& action) override;

private:
    static double& porcentagem();
};

class TFrmListagem : public TFrmListaProdutosBase {
    Q_OBJECT
public:
    explicit TFrmListagem(QWidget* owner);

    QPushButton* cxNovaLista = nullptr; ///< "Nova Lista"
    QPushButton* cxInserir = nullptr;   ///< "Inserir Itens"
    QComboBox* dxDBLookupEdit3 = nullptr; ///< the lists
    QPushButton* cxButton22 = nullptr;  ///< delete the list
    QDoubleSpinBox* cxSpinEdit4 = nullptr;
    QPushButton* cxButton2 = nullptr; ///< "Reajustar Preço"
    TDBGrid* dxDBGrid1 = nullptr;     ///< the current list's items

    /// The current list's code, 0 without one.
    int ListaAtual() const;
    void NovaLista();
    /// Double-click on a product.
    void InsereProduto();
    void InserirItens();
    void ReajustarPreco();
    void ExcluirLista();

protected:
    void FormDeactivate() override;
    products::EstadoBusca estado() const override;
    std::optional<products::Instrucao> ordenada(int column, bool desc) const override;

private:
    void listas(int escolher = 0);
    void itens();
};

void registerPriceListForms();

} // namespace zedmar
