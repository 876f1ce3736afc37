#pragma once
// The batches tab of the product register ("Controle de &Lotes"): the batches of the product
// under the cursor of DM()->QuProduto in DM()->QuProdutoLote (a detail bound to the product's
// code), their medicine data, and a price label for one batch. No batch action here touches the
// product's stock QTDPRO: the stock documents and the sales own that.

#include <QDate>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class TDataSource;

namespace zedmar {

class TDBEdit;
class TDBGrid;
class TDBNavigator;

namespace products {

/// What the buttons of a tab's navigator run (the moves cancel a pending edit first).
struct AcoesNavegador {
    std::function<void()> novo, exclui, altera, grava, cancela, imprime;
};
/// The navigator of a register tab: the hints of the product navigator, "Imprimir" on the
/// refresh button.
TDBNavigator* navegadorAba(QWidget* parent, const QString& nome, TDataSource* ds, const AcoesNavegador& acoes);

/// Where a delete question comes from: the key (F8) or the navigator ask in different words.
enum class OrigemExclusao { Tecla, Navegador };

/// The delete question of a register tab: without the right `PRODUTO3` "Usuário sem
/// permissão.", `cancela`, and the action stops; else OK/Cancel in the words of the key or of
/// the navigator. True on OK.
bool ConfirmaExclusao(OrigemExclusao origem, const std::function<void()>& cancela);

class TabLotesProduto : public QWidget {
    Q_OBJECT
public:
    explicit TabLotesProduto(QWidget* parent = nullptr);

    /// Posts a pending product edit without the register's checks (set by the register).
    std::function<void()> PostaProduto;
    /// Opens the label window keeping the register's list (set by the register).
    std::function<void()> AbreEtiquetas;

    /// Entering the tab: caption, the product's batches newest first (also those used up).
    void Entrar();
    /// Leaving the tab: a pending batch edit is dropped, a product edit posted.
    void Sair();
    void NovoLote();
    /// F6 (only with a batch pending) and the navigator's "Gravar".
    void Gravar(bool peloNavegador);
    void GravaLote();
    void AlteraLote();
    void CancelaLote();
    void ExcluiLote(OrigemExclusao origem);
    /// "Imprimir": the label queue becomes this batch's label alone; opens the label window.
    void EtiquetaLote();
    /// A title of the batch grid: number, quantity or expiry sort (direction alternates).
    void OrdenaLotes(int coluna);
    bool LoteEmEdicao() const;
    /// Gives the batch query back the statement the sales and documents read: the product's
    /// batches with quantity left, the nearest expiry last.
    static void RestauraLista();

    /// The label line of a batch, the values as the label queue stores them.
    struct LinhaEtiqueta {
        QString idepro, despro, prepro;
        double qtd = 0;
    };
    static LinhaEtiqueta EtiquetaDoLote(const QString& numlot, const QDate& fabricacao, const QDate& validade,
                                        double custo, double quantidade);

    QGroupBox* GroupBox1 = nullptr;
    TDBEdit* DBEditNUMLOT = nullptr;
    TDBEdit* DBEditVALLOT = nullptr;
    TDBEdit* DBEditQTDLOT = nullptr;
    TDBEdit* DBEditDIASLOT = nullptr;
    TDBEdit* DBEditCUSLOT = nullptr;
    TDBEdit* DBEditDATAFAB = nullptr;
    TDBEdit* DBEditCPRODANVISA = nullptr;
    TDBEdit* DBEditXMOTIVOANVISA = nullptr;
    TDBEdit* DBEditPF = nullptr;
    TDBEdit* DBEditPMC = nullptr;
    TDBGrid* RxDBGrid2 = nullptr;
    TDBNavigator* cxDBNavigator2 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reabre(const QString& ordem);
    void larguras();
    bool ordemDesc_ = false;
};

} // namespace products
} // namespace zedmar
