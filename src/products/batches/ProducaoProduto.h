#pragma once
// The production tab of the product register ("&Produção"): the recipe of a product made from
// other products, one row of DM()->QuProducao (a detail bound to the product's code) per
// component with its quantity per unit made and its unit. The stock documents and the sales
// consume the components; this tab only keeps the rows and the components' visibility.

#include <QWidget>

class QCheckBox;
class QGroupBox;

namespace zedmar {

class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;

namespace products {

enum class OrigemExclusao;

class TabProducaoProduto : public QWidget {
    Q_OBJECT
public:
    explicit TabProducaoProduto(QWidget* parent = nullptr);

    /// Entering the tab: caption, the component list read again, focus on "Cód.:".
    void Entrar();
    /// Leaving the tab drops a pending row edit.
    void Sair();
    /// "Novo": a pending row with a whole quantity and a component is stored as it is first.
    void NovoItem();
    /// Saves the pending row and sets its component's visibility by "Invisível".
    void GravaItem();
    void AlteraItem();
    void CancelaItem();
    void ExcluiItem(OrigemExclusao origem);
    void Imprimir();
    bool ItemEmEdicao() const;

    QGroupBox* GroupBox1 = nullptr;
    TDBLookupComboBox* DBLookupCodigo = nullptr;    ///< "Cód.:" (factory code)
    TDBLookupComboBox* DBLookupDescricao = nullptr; ///< "Itens:" (description)
    TDBEdit* DBEditQTDPRO = nullptr;
    TDBEdit* DBEditUN = nullptr;
    QCheckBox* cxCheckBoxInvisivel = nullptr;
    TDBGrid* RxDBGrid3 = nullptr;
    TDBNavigator* cxDBNavigator3 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void componenteEscolhido(TDBLookupComboBox* lista);
    void larguras();
};

} // namespace products
} // namespace zedmar
