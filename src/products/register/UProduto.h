#pragma once
// The product register: the catalogue every document sells, buys, moves and invoices. It edits
// the shared product query DM()->QuProduto (DsProduto) on the register template: the main tab
// with prices, margin, notes, photo thumbnail and three attachments; the vehicle applications
// (auto parts only); the additional data (tax defaults, supplier, barcodes, package quantity
// and its conversion, the photo); the search list. The full save GravaProduto writes the
// change log (logproduto) and the price-change date; the other posting paths (leaving the
// additional or applications tab, the clear buttons, photos, attachments, the conversion) post
// without it on purpose.
//
// Other forms read PegaCodProdutoAtual / PegaResumoProdutoAtual after "Detalhes" and set
// DefineProdutoAbrir before clicking the menu item Produtos1 (see docs/architecture/products.md).

#include "registers/RegisterForm.h"

#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QGroupBox;

namespace zedmar {

class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
namespace products {
class TabLotesProduto;
class TabProducaoProduto;
} // namespace products

/// Adds the product register to the main window's form catalogue (menu item Produtos1).
void registerProductForms();

class TFrmProduto : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmProduto(QWidget* owner);
    ~TFrmProduto() override;

    // ---- exchanged with other forms
    /// CODPRO stored by the last "Detalhes" of an open register (empty once it closes).
    static QString PegaCodProdutoAtual();
    /// The summary line stored by the last "Detalhes".
    static QString PegaResumoProdutoAtual();
    /// The next activation of the register lists this product alone.
    static void DefineProdutoAbrir(const QString& codigo);

    // ---- injectable for tests
    /// The waits after copies (milliseconds); the program sleeps while processing events.
    static std::function<void(int ms)> Espera;
    /// Products counted at login (above 1000 the lists are cut to 150 rows).
    static std::function<int()> TotalProdutos;

    // ---- operations (public: the keys, buttons and tests run them)
    void Inserir(Origem origem = Origem::Tecla) override;
    void Gravar(Origem origem = Origem::Tecla) override;
    void Alterar(Origem origem = Origem::Tecla) override;
    void Cancelar(Origem origem = Origem::Tecla) override;
    void Excluir(Origem origem = Origem::Tecla) override;
    void Navegar(int button) override;

    void NovoProduto();
    void GravaProduto();
    void ExcluiProduto(Origem origem = Origem::Tecla);
    void MostraProduto();
    void CancelaEdicao();
    void ValidaDescricaoDuplicada();
    void ValidaCodigoDuplicado();
    /// "Detalhes": stores the code and the summary line.
    void Detalhes();
    void Imprimir();

    // photos
    void InsereFoto(bool doPrincipal = false);
    void ExcluiFoto(bool doPrincipal);
    void AbreFoto();
    void Image2Click();
    void MostrarFoto(bool noWindows);
    /// Shows the photo of the current product in `destino`, restoring a missing file from
    /// the stored copy first.
    void MostraFoto(QLabel* destino);

    // additional data
    void TabSheet3Enter();
    void TabSheet3Exit();
    void SalvaConfiguracoes();
    void ConverteEmbalagem();
    void ConsultaNCM();

    // attachments (slot 1 to 3)
    void Anexa(int slot);
    void RemoveAnexo(int slot);

    // search
    void LeFiltro();
    void GravaFiltro();
    void ListarTodos();
    void OrdenaProdutos(int column);
    /// The search statement of the current column and text, with `limite` and `palavras`
    /// (split the approximate text into words) as the search, the sort and the paging use it.
    void Pesquisa(const QString& ordem, bool limite, bool palavras);
    void PaginaAdiante();

    bool Aproximada() const;
    bool ListaCortada() const;

    // ---- components (named as the window always named them)
    TDBEdit* DBEditCODPRO = nullptr;
    TDBEdit* DBEditIDEPRO = nullptr;
    TDBEdit* DBEditCODIGO = nullptr;
    TDBEdit* DBEditDESPRO = nullptr;
    TDBEdit* DBEditMARPRO = nullptr;
    TDBEdit* DBEditPARTILEIRA = nullptr;
    TDBEdit* DBEditADMPRO = nullptr;
    TDBLookupComboBox* DBLookupUnidade = nullptr;
    TDBLookupComboBox* DBLookupSecao = nullptr;
    TDBLookupComboBox* DBLookupGrupo = nullptr;
    TDBEdit* DBEditQTDPRO = nullptr;
    TDBEdit* DBEditQTMPRO = nullptr;
    TDBEdit* DBEditQTDMPRO = nullptr;
    TDBEdit* DBEditQTDDEP = nullptr;
    TDBEdit* DBEditCUSPRO = nullptr;
    TDBEdit* DBEditLUCPRO = nullptr;
    TDBEdit* DBEditPREPRO = nullptr;
    TDBEdit* DBEditATAPRO = nullptr;
    TDBEdit* DBEditULTALTPREPRO = nullptr;
    TDBCheckBox* DBCheckBoxINVISIVEL = nullptr;
    TDBCheckBox* DBCheckBoxMOBILEENVIA = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* BotaoAnexo[3] = {};  ///< cxButton33, cxButton34, cxButton37
    QPushButton* BotaoRemove[3] = {}; ///< cxButton36, cxButton35, cxButton38
    QPushButton* BotaoDetalhes = nullptr;
    QPushButton* BotaoImprimir = nullptr;
    QPushButton* BotaoConfig = nullptr; ///< cxButton26

    QWidget* TabSheet6 = nullptr;
    QWidget* TabSheet3 = nullptr;
    products::TabLotesProduto* TabSheet4 = nullptr;    ///< "Controle de &Lotes"
    products::TabProducaoProduto* TabSheet5 = nullptr; ///< "&Produção"
    TDBEdit* DBEditAplicacao[20] = {};
    TDBEdit* DBEditAno[20] = {};
    QGroupBox* GroupBoxAplicacoes = nullptr;

    QGroupBox* GroupBoxAdicionais = nullptr;
    TDBComboBox* DBComboCST = nullptr;
    TDBComboBox* DBComboCSOSN = nullptr;
    TDBComboBox* DBComboPIS = nullptr;
    TDBComboBox* DBComboCOFINS = nullptr;
    TDBComboBox* DBComboCSTIPI = nullptr;
    TDBComboBox* DBComboORIGEM = nullptr;
    TDBEdit* DBEditQTDEMBALAGEM = nullptr;
    TDBEdit* DBEditcEAN = nullptr;
    TDBEdit* DBEditcEANTRIB = nullptr;
    TDBLookupComboBox* DBLookupNCM = nullptr;
    TDBLookupComboBox* DBLookupNCMDescricao = nullptr;
    TDBCheckBox* DBCheckBoxESTNEGATIVO = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* BotaoInserirFoto = nullptr; ///< cxButton4
    QPushButton* BotaoExcluirFoto = nullptr; ///< cxButton5
    QPushButton* BotaoAbrirFoto = nullptr;   ///< cxButton31
    QPushButton* BotaoSalvar = nullptr;      ///< cxButton7
    QPushButton* BotaoConverte = nullptr;    ///< cxButton8

    QCheckBox* cxCheckBox1 = nullptr;       ///< "Consulta Apro&ximada"
    QCheckBox* cxCheckListaTodos = nullptr; ///< "Listar Todos"

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void TabSheet1Show() override;
    void TabSheet2Enter() override;
    void Edit1Change() override;
    void cxSelecionarClick() override;
    void RxDBGrid2DblClick(int row, int column) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Capturado {
        QString idepro, codigo, despro;
        double qtd = 0;
        double preco = 0.001;
        double atacado = 0.001;
    };
    void buildMain();
    void buildAplicacoes();
    void buildAdicionais();
    void buildSearch();
    void buildLotesProducao();
    void captura();
    bool inserindo() const;
    bool editando() const;
    QString flag(const QString& column) const;
    QString config(const QString& column) const;
    void permissaoAlterar(bool cancelar = true);
    void postaSemVerificacao();
    void limpaCampo(const QString& pergunta, bool simNao, const QStringList& campos);
    void margem();
    void precoDigitado();
    void mostraAnexos();
    void aplicaPadroesFiscais();
    void reabreProduto(const QString& sql, const QVariant& codigo = {});
    void abrePeloCodigo(const QVariant& codigo);
    void aplicaLarguras();

    Capturado antes_;
    bool validaCodigo_ = true;
    bool validaDescricao_ = true;
    bool manterLista_ = false;
    bool fechando_ = false;
    bool filtroLido_ = false;
    bool ordemDesc_ = false;
    QVariant paginaProduto_;
    QList<int> larguras_; ///< the widths read from config.ini (empty: by the window's width)
};

/// The photo viewer: the photo of the current product of QuProduto, 871 x 570, fixed.
class TFrmFotoProduto : public TForm {
    Q_OBJECT
public:
    explicit TFrmFotoProduto(QWidget* owner);
    QLabel* Image1 = nullptr;
    /// The photo file to show; empty: the photo of the current row of QuProduto.
    QString Arquivo;

protected:
    void FormActivate() override;
};

} // namespace zedmar
