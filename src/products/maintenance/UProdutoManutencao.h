#pragma once
// "Manutenção de Produtos" (menu item ManutenodeProdutos1): the administrator's clean-up of
// the catalogue on the shared product list: editing in the grid with the offer to repeat a
// value on every listed product, the consistency checks, the bulk rewrites of the listed
// products and the merge of a duplicate product into the right one.

#include "products/maintenance/ManutencaoProduto.h"
#include "products/prices/JanelaProdutos.h"

#include <array>
#include <functional>

namespace zedmar {

class TDBNavigator;

class TFrmProdutoManutencao : public TFrmListaProdutosBase {
    Q_OBJECT
public:
    explicit TFrmProdutoManutencao(QWidget* owner);

    QCheckBox* cxCheckBox4 = nullptr; ///< Consulta Rápida (Pressione "Enter")
    QComboBox* ComboBox1 = nullptr;   ///< the checks
    QPushButton* cxButton9 = nullptr; ///< "Verificar"
    QPushButton* cxButton4 = nullptr; ///< supplier's GTIN into the barcode
    QPushButton* cxButton6 = nullptr; ///< internal code into the barcode
    QPushButton* cxButton1 = nullptr; ///< "Atualizar Códigos Internos"
    QPushButton* cxButton3 = nullptr; ///< "Zerar Qtd. em Estoque"
    QPushButton* cxButton2 = nullptr; ///< the merge
    TDBNavigator* cxDBNavigator1 = nullptr;
    QPushButton* cxDBNavigator1Imprimir = nullptr; ///< the navigator's "Imprimir"
    QPushButton* cxButton8 = nullptr;              ///< "Editar Relatório"

    void Verificar();
    void InsereGtin();
    void InsereInterno();
    void AtualizaInternos();
    void ZeraQuantidades();
    void TrocaCodigo();
    /// "Gravar {F6}": a row being edited is marked for the phone app and posted.
    void Gravar();
    /// "Imprimir": the listed products on "ProdutoManutencao.rtm".
    void Imprimir();
    /// A cell of the grid was edited: asks about repeating, posts the row, repeats.
    void CelulaEditada(int column);

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;
    products::EstadoBusca estado() const override;
    std::optional<products::Instrucao> ordenada(int column, bool desc) const override;
    products::Instrucao listaInicial() const override;
    void aoDigitar() override;
    bool listaAoDigitar() const override;
    void aoTeclarEnter() override;

private:
    /// Asks the bulk question; runs `passo` on the listed products under the progress window.
    void emMassa(const QString& titulo, const std::function<void(const QList<int>&)>& passo, const QString& antes = {},
                 const QString& depois = {});
    void listaTodos();
    void restauraConfiguracao();
    void gravaConfiguracao();

    /// Repeat state of the five columns, for the current listing.
    struct Repeticao {
        bool perguntado = false;
        bool escolhido = false;
        bool aplicado = false;
        QVariant valor;
    };
    std::array<Repeticao, 5> repeticao_{};
};

void registerMaintenanceForms();

} // namespace zedmar
