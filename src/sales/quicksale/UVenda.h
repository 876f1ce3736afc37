#pragma once
// The counter sale "Venda Rápida - PDV" (TFrmVenda, menu item VendaRpida1): one sale at a time
// on the data module's QuVenda, its items on QuVendaProd and instalments on QuVendaVenc.
//
// Each workstation starts on its own newest sale (venda.NOMEPC = the host name, compared
// without case); "&Abrir (F1)" reuses that sale while it has no items, else takes the next
// number with data::nextKey inside the insert's transaction, so two terminals opening a sale
// at once get two numbers. Stock moves when an item is saved: the item row, the product, its
// production components and its batch move together in one transaction by relative updates
// (qtdpro = qtdpro - x), an edit by the change of quantity only. While a new sale is rung up
// the header is not rewritten per item: the totals are shown unbound and stored when the sale
// is left, closed or reopened.
//
// "&Fechar (F2)" shows the closing dialog TFrmVendaFecha through Fechamento (tests replace it);
// the form is the closing's FormularioVenda and the NF-e hand-over's TelaVenda.

#include "platform/forms/TForm.h"
#include "sales/quicksale/VendaRegras.h"
#include "sales/quicksale/closing/RepasseVenda.h"
#include "sales/quicksale/closing/VendaFecha.h"

#include <QString>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QPushButton;
class QTabWidget;
class QTimer;
class TADOQuery;
class TField;

namespace zedmar {

class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
namespace venda {
class DocumentosVenda;
class ImpressaoVenda;
} // namespace venda

class TFrmVenda : public TForm, public FormularioVenda, public repasse::TelaVenda {
    Q_OBJECT
    Q_PROPERTY(bool alteracaoPendente READ AlteracaoPendente)
public:
    explicit TFrmVenda(QWidget* owner);
    /// Drops an item being entered and gives the shared product list its normal text back
    /// (the main window deletes an open sale before the product tax window opens).
    ~TFrmVenda() override;

    // ---- asked by other forms; they work whether the form is open or not
    static void DefineVendaAbrir(const QString& codigo);
    static void DefineAcaoFinal(const QString& acao);
    static QString PegaAcaoFinal();
    static QString PegaCodVendedor();
    static QString PegaCodCliente();
    static void DefineConsultaParcelas(const QString& flag);
    static QString PegaConsultaParcelas();
    static void DefineWhatsApp(const QString& flag);
    static QString PegaWhatsApp();
    static void DefineImprimeCompleto(const QString& flag);
    static QString PegaImprimeCompleto();

    /// Shows the closing dialog for the current sale, modally; true when it closed the sale.
    /// By default TFrmVendaFecha; tests stand in for it.
    static std::function<bool(TFrmVenda&)> Fechamento;
    /// Shows the status window `ms` milliseconds (tests set 0).
    static int EsperaStatusMs;
    /// The pause after the closing dialog, its print and its NFC-e, in ms (tests set 0).
    static int EsperaFechamentoMs;

    // ---- FormularioVenda (the closing dialog)
    QString PegaVendaFechada() const override;
    void DefineVendaFechada(const QString& valor) override;
    void DefineConsultaParcelas(const QString& consulta, const QString& retorno) override;
    // ---- repasse::TelaVenda (the NF-e / NFC-e hand-over)
    bool ListaVisivel() const override;
    QString VendaFechada() const override;
    QString LegendaFechar() const override;
    QString TransmiteNFCe() const override;
    void MostraStatus(const QString& titulo, const QString& mensagem) override;
    void AtualizaLista() override;
    /// Products counted at login (TFrmLogin::TotalProdutos); tests set their own.
    static std::function<int()> TotalProdutos;

    // ---- the sale (public: keys, buttons and tests run them)
    void NovaVenda();    ///< "&Abrir (F1)"
    void ExcluiVenda();  ///< cxButton1 "Excluir Venda"
    void FechaVenda();   ///< "&Fechar (F2)"
    void Procurar();     ///< "Procurar {F3}": the quick-sale product picker
    void AtualizaSituacao();

    // ---- items
    void NovoItem();     ///< F5
    void GravaItem();    ///< F6
    void AlteraItem();   ///< F7
    void ExcluiItem();   ///< F8
    void CancelaItem();  ///< Esc
    void EnterNoPreco(); ///< Enter in the price edit
    void OrdenaItens(int coluna); ///< a click on a title of the item grid

    // ---- product entry
    void CodigoEnter();               ///< Enter in the code edit
    void DescricaoEnter();            ///< Enter in the description edit (search on Enter only)
    void ProdutoEscolhido(bool duplo); ///< Enter (false) or double click (true) in the product grid
    void ListaCompleta();             ///< "Todos"
    void BuscaPendente();             ///< runs a search the typing scheduled, now
    void MostraFotoDoMenu(bool sistema); ///< "Mostrar Foto" / "Mostrar Foto no Windows"

    // ---- the list tab "&Consulta {F12}"
    void LeFiltro();     ///< Filtro.ini [VENDA]: the search column and the approximate box
    void GravaFiltro();  ///< written on close
    void BuscaLista();   ///< the typed search (the search edit's text)
    void Listar();       ///< "Listar" and Enter in the count edit
    void TodasClick();   ///< "Todas" clicked
    void Filtrar();      ///< "Filtrar": the issue-date range
    void OrdenaLista(int coluna); ///< a click on a title of the list
    /// Double click on the list ("&Selecionar" passes -1): opens the sale on the data tab.
    void SelecionaVenda(int coluna = -1);
    void GeraEtiquetas(); ///< "Gerar Etiquetas": price labels for the sale's items
    /// The search column's text ("venda.codven" …) as the radio buttons set it.
    QString CampoConsulta() const;
    /// The photo over the item grid: shown while an item with a photo is entered.
    void MostraFoto();

    bool AlteracaoPendente() const;
    bool TotaisSoltos() const { return soltos_; }
    /// The product searches run since the form was made (one per search, not per keystroke).
    int BuscasExecutadas() const { return buscas_; }

    // ---- components
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    TDBEdit* DBEdit1 = nullptr; ///< "Venda"
    TDBEdit* DBEdit3 = nullptr; ///< "Emissão"
    QLineEdit* EditQtdTotal = nullptr;
    QLineEdit* EditNItens = nullptr;
    QLineEdit* EditTotalBruto = nullptr;
    TDBEdit* DBEditDESVEN = nullptr;
    TDBEdit* DBEditVDESCVEN = nullptr;
    TDBCheckBox* cxAtacado = nullptr;
    QPushButton* cxNFC = nullptr;
    QPushButton* cxNFe = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* cxButton9 = nullptr;
    QPushButton* cxButton13 = nullptr;
    TDBGrid* RxDBGrid55 = nullptr;
    TDBNavigator* cxDBNavigator2 = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* EditIDEPRO = nullptr;
    QLineEdit* EditDESPRO = nullptr;
    TDBEdit* DbIDEPRO = nullptr;
    TDBEdit* DbDESPRO = nullptr;
    QPushButton* cxButton10 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButtonProduto = nullptr;
    QPushButton* cxButtonSetaBaixo = nullptr;
    TDBGrid* RxDBGridProduto = nullptr;
    TDBEdit* dxDBSpinEdit1 = nullptr; ///< "Quantidade"
    TDBEdit* fcCalcEdit1 = nullptr;   ///< "Preço Unit."
    TDBEdit* fcCalcEdit2 = nullptr;   ///< "Total"
    QLineEdit* EditTotalGeral = nullptr;
    TDBEdit* DBEditUnidade = nullptr;
    TDBEdit* DBEditLocal = nullptr;
    TDBEdit* DBEditEstoque = nullptr;
    TDBGrid* RxDBGrid2 = nullptr; ///< the list tab's sales
    TDBGrid* RxDBGrid1 = nullptr; ///< the same grid under its former name
    QLineEdit* Edit1 = nullptr;   ///< "Descrição:"
    QCheckBox* cxCheckBox1 = nullptr; ///< "Consulta Apro&ximada"
    QRadioButton* cxRadioButton2 = nullptr; ///< "&Venda"
    QRadioButton* cxRadioButton1 = nullptr; ///< "&Total"
    QRadioButton* cxRadioButton3 = nullptr; ///< "C&liente"
    QRadioButton* cxRadioButton4 = nullptr; ///< "Vended&or"
    QDateEdit* DateEdit2 = nullptr;
    QDateEdit* DateEdit3 = nullptr;
    QPushButton* cxFiltrar = nullptr;   ///< "Filtrar"
    QSpinBox* dxUltimos = nullptr;      ///< "Listar últimas" … "vendas"
    QPushButton* cxFiltro = nullptr;    ///< "Listar"
    QCheckBox* CxFiltroTodos = nullptr; ///< "Todas"
    QPushButton* cxSelecionaVenda = nullptr; ///< "&Selecionar"
    QPushButton* cxButton21 = nullptr;  ///< "Imprimir Vendas por Período"
    QPushButton* cxButton22 = nullptr;  ///< "Imprimir Movimento de Caixa"
    QPushButton* cxButton23 = nullptr;  ///< "Gerar Etiquetas"
    /// The row of buttons under the list; the sale's documents add theirs here.
    QWidget* PanelBotoesLista = nullptr;
    QPushButton* cxButton3 = nullptr;   ///< "Configurações"
    QPushButton* cxButton18 = nullptr;  ///< "Configurações de Impressão"
    QPushButton* cxButton11 = nullptr; ///< "Editar Relatório"
    venda::ImpressaoVenda* Impressao = nullptr;   ///< prints and the after-save dispatch
    venda::DocumentosVenda* Documentos = nullptr; ///< boletos, notes, duplicatas, booklet

    void FormActivate() override;
    void FormDeactivate() override;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCabecalho(QWidget* pai);
    void buildItens(QWidget* pai);
    void buildLista();
    QString cfg(const QString& coluna) const;
    TField* vf(const QString& nome) const;
    TField* itf(const QString& nome) const;
    TField* pf(const QString& nome) const;
    bool temVenda() const;
    bool itemEditando() const;
    bool vendaFechada() const;
    void exigeAberta();
    void abreVenda(const QString& where, const QVariant& valor = {});
    qint64 vendaDoHistorico() const;
    void abreVendaPorCodigo(qint64 codven);
    void insereVenda();
    void dataPeloPrimeiroItem();
    void insereItem();
    void modoBusca(bool busca);
    void religa(bool gravar, bool ignoraErro);
    void totais();
    void mostraTotais();
    void contaItens();
    void exigeParcelasAbertas();
    void redivideParcelas();
    void tomaProduto();
    void abreProdutos(const venda::Busca& busca);
    void agendaBusca(bool codigo);
    void produtoNaoEncontrado(const QString& codigo, QLineEdit* volta);
    void movimentaComponentes(int codpro, double q, int sinal, const QString& data);
    void leConfiguracoes();
    bool podeRedatar() const;
    void restauraListaProdutos();
    // the list tab
    void entraLista();
    bool saiLista();
    bool confirmaOutroTerminal();
    void abreLista(const venda::Busca& busca);
    venda::FiltroLista filtroLista() const;
    int vendedorDoUsuario() const;
    void ligaDetalhes(bool liga);
    // the data tab and the window's settings
    void entraDados();
    void leLarguras();
    void gravaLarguras();
    void aplicaFontes();
    void mascarasCliente(bool tira);
    void abreConfiguracoes();

    QLabel* lblEstoque_ = nullptr;
    venda::MemoriaEstoque memoria_;
    QTimer* busca_ = nullptr;
    bool buscaPorCodigo_ = true;
    bool buscaAgendada_ = false;
    bool soltos_ = false;
    bool modal_ = false;
    bool listaCompleta_ = false;
    int contadorEnter_ = 0;
    int buscas_ = 0;
    int ultimoExpandido_ = 0;
    double qtdAnterior_ = 0;
    QString campoBusca_ = QStringLiteral("IDEPRO");
    QString prefixoAproximado_;
    QString filtroEstoque_;
    QString listaCurta_ = QStringLiteral("S");
    QString transmiteNFCe_ = QStringLiteral("N");
    QString retornoParcelas_;
    int minimoDescricao_ = 0;
    QString balancaAtiva_ = QStringLiteral("N");
    QString modoBalanca_ = QStringLiteral("QTD");
    qint64 vendaEditada_ = -1;
    bool ordemDescendente_ = true; ///< the next title sort's direction, both grids
    bool filtroLido_ = false;
    bool confirmado_ = false; ///< the other-workstation question was already answered Yes
    QString textoConsulta_;
    QString vendaConsulta_;
    QString documentoGrade_ = QStringLiteral("NFC");
    QWidget* abaAnterior_ = nullptr;
    QList<int> medida_;     ///< the item columns' widths read from config.ini [MEDIDA]
    QList<int> medidaProd_; ///< the product columns' widths read from [MEDIDAProd]
};

/// The batch picker "Selecione o Lote Disponível": made once for the run, shown modally over
/// the current product's batches (DM()->QuProdutoLote, latest validity first). The batch
/// current when it closes is the choice; no way of closing discards it.
class TFrmVendaTelaLote : public TForm {
    Q_OBJECT
public:
    static TFrmVendaTelaLote* instance();
    TDBGrid* RxDBGrid2 = nullptr;
    QLabel* LblTitulo = nullptr;
    QPushButton* cxNovaLista = nullptr;
    QPushButton* cxButton6 = nullptr;

protected:
    void FormShow() override;

private:
    explicit TFrmVendaTelaLote(QWidget* owner);
    bool escalado_ = false;
};

} // namespace zedmar
