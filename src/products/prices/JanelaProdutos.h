#pragma once
// The product list of the price windows (price update, scale file): the search box, the search
// column buttons, the section, group and unit filters and the grid on the shared product list
// DM()->QuProduto, hidden products included and without a row limit. Statements come from the
// lookup screens' builder (BuscaProduto), so typed text and codes are bound.

#include "platform/forms/TForm.h"
#include "products/lookup/BuscaProduto.h"

#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TADOQuery;
class TDataSet;
class TDataSource;

namespace zedmar {

class TDBGrid;

namespace products {

struct ColunaLista {
    const char* campo;
    const char* titulo;
    double parte;              ///< share of the grid's width
    Qt::Alignment alinhamento; ///< of the title
    const char* ordem;         ///< the title click's sort key; nullptr: no sort
    bool editavel = false;     ///< typed over in an editable grid
};

struct RadioLista {
    const char* nome; ///< object name
    QString legenda;
    const char* coluna; ///< the search column it selects
};

struct OpcoesLista {
    QList<ColunaLista> colunas;
    QList<RadioLista> radios; ///< the search column buttons
    bool unidade = false;     ///< a unit filter (RxDBLookupCombo3)
    bool editavel = false;    ///< the grid takes typing in its editable columns
    /// The list and the filter lists; the main data module's QuProduto, QuSecao and QuGrupo
    /// when not given.
    TADOQuery* lista = nullptr;
    TADOQuery* secoes = nullptr;
    TADOQuery* grupos = nullptr;
    /// The list is opened when the window is made (not for a list on another server, which
    /// the window opens once connected).
    bool abreAoCriar = true;
};

/// The six column buttons of the product lists: factory code, description, brand, stock,
/// price, internal code.
const QList<RadioLista>& RadiosComuns();
/// The eleven columns of the lookup screens' grid (section ... location), without sorting.
QList<ColunaLista> ColunasConsulta();

/// The shared list text other windows expect back: every product by description.
Instrucao ListaTodos();

/// Prints the report `relatorio` from its template `modelo` (in the reports folder) with the
/// rows of `dados` as its pipeline `pipeline`, in their order.
void ImprimeLista(const QString& relatorio, const QString& modelo, const QString& pipeline, TDataSet* dados, QWidget* pai);
/// Runs instead of printing when set (tests): the report's name and its rows.
extern std::function<void(const QString& relatorio, TDataSet* dados)> ImpressaoLista;

} // namespace products

class TFrmListaProdutosBase : public TForm {
    Q_OBJECT
public:
    /// The title sort direction of these windows: one value for the whole run.
    static bool& OrdemDescendente();

    QGroupBox* GroupBox1 = nullptr; ///< its caption is the record counter
    QLineEdit* Edit1 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr; ///< "Consulta Apro&ximada"
    QList<QRadioButton*> Radios;
    QComboBox* RxDBLookupCombo1 = nullptr; ///< sections
    QComboBox* RxDBLookupCombo2 = nullptr; ///< groups
    QComboBox* RxDBLookupCombo3 = nullptr; ///< units (when asked for)
    QCheckBox* cxCheckBox2 = nullptr;      ///< "&Todas"
    QCheckBox* cxCheckBox3 = nullptr;      ///< "Todo&s"
    TDBGrid* RxDBGrid2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* cxButton5 = nullptr; ///< close

    TADOQuery* Lista() const { return lista_; }
    QString Coluna() const { return coluna_; }
    void AtualizaContador();
    void RxDBGrid2TitleBtnClick(int column);
    /// "Copiar": the current row's line, replacing the clipboard.
    void Copiar1Click();
    /// The clipboard line of the current row.
    QString LinhaCopia() const;
    /// Lists again with what the search box and the filters show now.
    void ListaComoMostrada();

protected:
    TFrmListaProdutosBase(QWidget* owner, const QString& name, const QString& caption, const products::OpcoesLista& opcoes);

    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    /// Where a window adds its own controls, below the grid.
    QVBoxLayout* Rodape = nullptr;
    /// Where a window adds a second grid, below the first.
    QVBoxLayout* Corpo = nullptr;
    /// The section and group codes chosen, for a window that filters a second list.
    QVariant SecaoEscolhidaAtual() const;
    QVariant GrupoEscolhidoAtual() const;
    void carregaFiltros();
    /// Sets the statement on the list, opens it and refreshes the counter.
    virtual void lista(const products::Instrucao& instrucao);
    /// The search as the window shows it now.
    virtual products::EstadoBusca estado() const;
    /// A title click's list, or nothing for a title that does not sort.
    virtual std::optional<products::Instrucao> ordenada(int column, bool desc) const;
    /// The list on showing.
    virtual products::Instrucao listaInicial() const;
    /// Each change of the search box, before it lists.
    virtual void aoDigitar() {}
    /// Whether typing lists at once (else Enter does, through aoTeclarEnter).
    virtual bool listaAoDigitar() const { return true; }
    /// Enter in the search box, before the barcode shortcut.
    virtual void aoTeclarEnter() {}
    /// Selects the column button named `nome` (sets the column; lists nothing by itself).
    void selecionaColuna(const QString& nome);
    const products::OpcoesLista& opcoes() const { return opcoes_; }
    /// Set while the window puts values into its controls: typing does not list.
    bool carregando_ = false;

private:
    void Edit1Change();
    void Edit1KeyDown();
    void radioClick(QRadioButton* radio);
    void secaoEscolhida();
    void grupoEscolhido();
    void unidadeEscolhida();

    products::OpcoesLista opcoes_;
    TADOQuery* lista_;
    TADOQuery* secoes_;
    TADOQuery* grupos_;
    TDataSource* fonte_;
    QString coluna_ = QStringLiteral("produto.despro");
    /// What the list shows: the last statement this window set, run again on coming back.
    products::Instrucao ultima_;
};

} // namespace zedmar
