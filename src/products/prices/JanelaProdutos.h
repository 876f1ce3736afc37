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

namespace print {
class RenderedDocument;
}

class TDBGrid;
struct TColumn;

namespace products {

struct ColunaLista {
    const char* campo;
    const char* titulo;
    double parte;              ///< share of the grid's width
    Qt::Alignment alinhamento; ///< of the title
    const char* ordem;         ///< the title click's sort key; nullptr: no sort
    bool editavel = false;     ///< typed over in an editable grid
    const char* chave = nullptr; ///< its width's key in config.ini [MEDIDACONSPRECO]
};

struct RadioLista {
    const char* nome; ///< object name
    QString legenda;
    const char* coluna; ///< the search column it selects
};

/// What a window shows of the listed product's photo.
enum class FotoLista {
    Nenhuma,
    /// The photo box Image1 beside the search panel (a cell click or Enter shows the row's
    /// photo, a stored copy fetched when the file is missing) and the pop-up items.
    Caixa,
    /// Only the pop-up items, on the product's photo file (no fetch, no box).
    SoMenu,
    /// Only the pop-up items, for rows of another server: the file name the row names, looked
    /// for in this workstation's photo folder (no fetch, no box).
    OutroServidor,
};

struct OpcoesLista {
    QList<ColunaLista> colunas;
    FotoLista foto = FotoLista::Nenhuma;
    bool fotoNoWindows = true; ///< the pop-up item "Mostrar Foto no Windows"
    /// The column widths are the lookup screens' (config.ini [MEDIDACONSPRECO]): read when
    /// the window is made, written at closing.
    bool largurasGuardadas = false;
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

/// The photo file of a listed product: the photo folder under the product's own code with the
/// extension its FOTPRO names; empty when FOTPRO names no photo (3 characters or fewer).
QString ArquivoFotoLista(int codpro, const QString& fotpro);
/// The photo file a row of another server names: its file name alone, in the photo folder.
QString ArquivoFotoOutroServidor(const QString& fotpro);
/// When the photo file of a listed product is missing, writes its stored copy (produtofoto)
/// back under the photo folder by the product's code; any error leaves the file missing.
void RestauraFotoLista(int codpro, const QString& fotpro);

/// The columns' shares of the grid's width, in their order.
QList<double> PartesDasColunas(const QList<ColunaLista>& colunas);

/// Shares in proportion to the columns' widths in pixels (widths stored on another screen).
QList<double> PartesDasLarguras(const QList<TColumn>& colunas);

/// The shared list text other windows expect back: every product by description.
Instrucao ListaTodos();

/// Prints the report `relatorio` from its template `modelo` (in the reports folder) with the
/// rows of `dados` as its pipeline `pipeline`, in their order.
void ImprimeLista(const QString& relatorio, const QString& modelo, const QString& pipeline, TDataSet* dados, QWidget* pai);
/// Runs instead of printing when set (tests): the report's name and its rows.
extern std::function<void(const QString& relatorio, TDataSet* dados)> ImpressaoLista;
/// Replaces the print preview of the product windows' templates when set (tests): the pages
/// the loaded template made.
extern std::function<void(print::RenderedDocument&, QWidget*)> PreviewLista;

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
    QLabel* Image1 = nullptr;         ///< the photo box (FotoLista::Caixa)

    TADOQuery* Lista() const { return lista_; }
    TDataSource* Fonte() const { return fonte_; }
    QString Coluna() const { return coluna_; }
    void AtualizaContador();
    void RxDBGrid2TitleBtnClick(int column);
    /// "Copiar": the current row's line, replacing the clipboard.
    void Copiar1Click();
    /// The clipboard line of the current row.
    QString LinhaCopia() const;
    /// Lists again with what the search box and the filters show now.
    void ListaComoMostrada();
    /// A cell click: the current row's photo in the photo box, or the placeholder.
    void RxDBGrid2CellClick();
    /// "Mostrar Foto" (and a click on the photo box): the viewer, or the system's viewer for
    /// a product whose FOTCONFPRO is "S"; "Foto não encontrada." without a file.
    void MostrarFoto1Click();
    /// "Mostrar Foto no Windows": the system's viewer.
    void MostrarFotonoWindows1Click();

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
    /// The lookup screens' search settings (ConsultaPreco.ini: the column, text and mode, each
    /// column button's value being its column without "produto.") and the user's section and
    /// group: put back on showing, saved at closing.
    void restauraConfiguracao();
    void gravaConfiguracao();
    /// The grid's column widths into config.ini [MEDIDACONSPRECO] (largurasGuardadas).
    void gravaLarguras();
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
    /// The current row's photo file, its stored copy restored first in a window with a box.
    QString fotoAtual();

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
