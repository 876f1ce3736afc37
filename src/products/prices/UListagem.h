#pragma once
// "Criar Lista de Preço" (menu item NovoCriarListadePreoPersonalizada1): named price lists
// (listagem / listagemprod) filled from the product list, priced with a surcharge or discount.

#include "products/prices/JanelaProdutos.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPlainTextEdit;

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

/// "Configurações de Impressão": title, observation and the quantity columns of a list's print.
class TFrmListagemImprime : public TForm {
    Q_OBJECT
public:
    /// For the list `codlis`, whose name and observation it shows.
    TFrmListagemImprime(QWidget* owner, int codlis);
    QLineEdit* Edit1 = nullptr;      ///< "Título:"
    QPlainTextEdit* Memo1 = nullptr; ///< "Observação:"
    QCheckBox* cxCheckBox3 = nullptr; ///< "Imprimir Qtd."
    QPushButton* cxNovaLista = nullptr; ///< "Imprimir"
    QPushButton* cxButton8 = nullptr;   ///< "Editar Relatório"
    QPushButton* cxButton6 = nullptr;   ///< close
    /// "Imprimir": stores the observation and prints "Listagem.rtm" for the list.
    void Imprimir();
    void EditarRelatorio();

protected:
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int codlis_;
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
    QPushButton* cxButton1 = nullptr; ///< "Imprimir" of the list
    QPushButton* cxButton3 = nullptr; ///< "Imprimir" of the product list
    TDBGrid* dxDBGrid1 = nullptr;     ///< the current list's items

    /// The current list's code, 0 without one.
    int ListaAtual() const;
    void NovaLista();
    /// Double-click on a product.
    void InsereProduto();
    void InserirItens();
    void ReajustarPreco();
    void ExcluirLista();
    /// "Imprimir" of the list: the print settings of the current list.
    void ImprimirLista();
    /// "Imprimir" of the search panel: the listed products on "ListaPreco.rtm".
    void ImprimirProdutos();

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormDeactivate() override;
    products::EstadoBusca estado() const override;
    std::optional<products::Instrucao> ordenada(int column, bool desc) const override;

private:
    void listas(int escolher = 0);
    void itens();
};

void registerPriceListForms();

} // namespace zedmar
