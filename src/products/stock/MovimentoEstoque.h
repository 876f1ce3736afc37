#pragma once
// The stock documents: stock-in (TFrmEntEstoque, entestoque/entestoqueprod) and stock-out
// (TFrmSaiEstoque, saiestoque/saiestoqueprod) are one window built twice. A header tab with
// the date, the supplier or customer and notes; an items tab whose saves and deletions move
// the product's stock at once; a list tab that searches the documents. Each item save, item
// delete and document delete runs its stock, component and batch statements in one
// transaction on DM()->Connect, as relative updates (qtdpro = qtdpro + q), so several
// workstations moving one product add up and a failure half-way leaves nothing moved.
//
// What differs between the two is data (MovimentoDef) plus the few branches on entrada():
// batches, the cost update and labels belong to stock-in, the stock check to stock-out.

#include "platform/forms/TForm.h"

#include <QString>
#include <QVariant>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TADOQuery;
class TDataSource;
class TField;

namespace zedmar {

class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;
namespace print {
class Report;
}

/// Adds the stock documents to the main window's form catalogue (menu items
/// Movimentaodeentrada1 and MovimentaodeSada1).
void registerStockForms();

/// Reopens the shared product list (DM()->QuProduto) on every product or only the visible ones.
void listaProdutos(bool soVisiveis, const QString& ordem);

/// The names that tell stock-in from stock-out.
struct MovimentoDef {
    bool entrada = true;
    QString formName;   ///< "FrmEntEstoque"
    QString caption;    ///< "Movimentação de Entrada"
    QString tabela;     ///< "entestoque"
    QString tabelaItens;
    QString chave;      ///< "CODENT"
    QString data;       ///< "DATENT"
    QString obs, qtd, vlr;
    QString parteChave; ///< "CODFOR"
    QString parteTabela;
    QString parteNome;  ///< "FANFOR"
    QString parteTelefone, parteCelular;
    QString parteRotulo;   ///< "Fornecedor:"
    QString parteMensagem; ///< "É necessário informar o Fornecedor!"
    QString permissao;     ///< "ENTESTOQUE" (2: header, 3: items)
    QString producaoMov;   ///< "PRODUCAOMOVENT"
    QString aba1, aba2, grupoItens;
    QString ajuda;
    QString colunaCodigo, colunaNome; ///< the list's two search columns
    QString radioNome;                ///< "&Nome Fantasia"
    QString gradeNome;                ///< "Nome Fantasia"
    QString botaoFechar, botaoAjuda;  ///< component names of the title buttons
    QString* abrir = nullptr;         ///< the document the next activation shows (setters)
};

class TFrmMovimentoEstoque : public TForm {
    Q_OBJECT
    // Read by the shell (which cannot see this class) before it closes the window.
    Q_PROPERTY(bool alteracaoPendente READ AlteracaoPendente)
public:
    TFrmMovimentoEstoque(QWidget* owner, const MovimentoDef& def);
    ~TFrmMovimentoEstoque() override;

    // ---- operations (public: keys, buttons and tests run them)
    void NovoDocumento();
    void GravaDocumento(bool peloEnter = false);
    void ExcluiDocumento();
    void NovoItem();
    void GravaItem();
    void AlteraItem();
    void ExcluiItem();
    void CancelaItem();
    void CancelaDocumento();
    void MostraRegistro();
    void AtualizaAbas();
    void CodigoDigitado(); ///< Enter in the code field
    void Procurar();       ///< F3 / cxButton7
    void GeraEtiquetas();  ///< stock-in list: queue the document's items as labels
    /// Stock-in "Imprime Produção": what the current document's items consume of their
    /// recipes ("EntEstoqueProducao.rtm").
    void ImprimeProducao();
    /// Runs instead of the print's preview (tests): the report as loaded and set up.
    static std::function<void(print::Report&)> Imprime;
    void Pesquisa();       ///< the list's search as the user types
    void TodasMudou();
    void Listar();
    void Selecionar();
    void LeFiltro();
    void GravaFiltro();

    /// A header or item edit the user has not saved (the tax window refuses to close it).
    bool AlteracaoPendente() const;
    int Ultimos() const;
    QString colunaBusca() const;

    TADOQuery* Cab() const { return cab_; }
    TADOQuery* Itens() const { return itens_; }
    const MovimentoDef& def() const { return d_; }

    // ---- components
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBDateEdit3 = nullptr;
    TDBLookupComboBox* dxDBLookupEdit1 = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    TDBEdit* dxDBSpinEdit2 = nullptr;
    TDBEdit* fcCalcEdit5 = nullptr;
    TDBGrid* RxDBGrid3 = nullptr;
    TDBNavigator* cxDBNavigator1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBoxNavegador = nullptr;
    TDBLookupComboBox* dxDBLookupEdit4 = nullptr; ///< the code field (factory code)
    TDBLookupComboBox* dxDBLookupEdit3 = nullptr; ///< the description field
    TDBEdit* DBEdit8 = nullptr;                   ///< batch number
    TDBEdit* DBDateEdit2 = nullptr;               ///< batch validity
    TDBEdit* dxDBSpinEdit1 = nullptr;             ///< quantity
    TDBEdit* DBEdit4 = nullptr;                   ///< stock
    TDBEdit* DBEdit2 = nullptr;                   ///< location
    TDBEdit* fcCalcEdit1 = nullptr;               ///< unit cost
    TDBEdit* fcCalcEdit2 = nullptr;               ///< total
    TDBGrid* RxDBGrid2 = nullptr;
    TDBNavigator* cxDBNavigator2 = nullptr;
    QLineEdit* fcCalcEdit12 = nullptr; ///< "Nº Itens:"
    QLineEdit* fcCalcEdit6 = nullptr;  ///< "Total:"
    QLineEdit* Edit1 = nullptr;
    QRadioButton* cxRadioButton1 = nullptr;
    QRadioButton* cxRadioButton2 = nullptr;
    QSpinBox* dxUltimos = nullptr;
    QPushButton* cxFiltro = nullptr;
    QCheckBox* CxFiltroTodos = nullptr;
    TDBGrid* RxDBGrid1 = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QPushButton* cxButton23 = nullptr; ///< "Gerar Etiquetas" (stock-in)
    QPushButton* BotaoProcurar = nullptr;
    QPushButton* cxButton8 = nullptr;           ///< stock-in: "Editar Relatório" of the production print
    QPushButton* BotaoImprimeProducao1 = nullptr; ///< stock-in header: "Imprime Produção" (config PRODUCAO "S")
    QPushButton* BotaoImprimeProducao2 = nullptr; ///< stock-in items: "Imprime Produção"

    void FormActivate() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCabecalho();
    void buildItens();
    void buildLista();
    QString perm(int nivel) const;
    QString config(const QString& column) const;
    bool lote() const;
    bool cabEditando() const;
    bool itemEditando() const;
    TField* cf(const QString& name) const;
    TField* itf(const QString& name) const;
    void abreCab(const QString& sql);
    void reabreItens();
    void totais(bool gravar);
    void trocaAba(int nova);
    void entraItens();
    void entraLista();
    void produtoDoItem();
    void custoDoProduto();
    void movimentaComponentes(int codpro, double q, double sinal, bool comData, const QString& dataDoc);
    void semPermissao(const QString& texto);
    void mostraAba(int indice);
    void abreBusca(const QStringList& padroes, bool limita);
    void gravaUltimos(bool todas);

    MovimentoDef d_;
    TADOQuery* cab_;
    TADOQuery* itens_;
    TDataSource* dsCab_;
    TDataSource* dsItens_;
    int aba_ = 0;
    bool trocando_ = false;
    bool listaMantida_ = false;
    bool filtroLido_ = false;
    bool limpandoTodas_ = false;
    bool avisoLote_ = false;
    bool navegou_ = false;
    bool voltaCodigo_ = false;
    bool calculando_ = false;
    double qtdAntes_ = 0;
    int produtoAntes_ = 0;
    QString digitado_;
};

class TFrmEntEstoque : public TFrmMovimentoEstoque {
    Q_OBJECT
public:
    explicit TFrmEntEstoque(QWidget* owner);
    static MovimentoDef Definicao();
    /// The document (CODENT as text) the next activation shows.
    static void DefineEntradaAbrir(const QString& codigo);
};

class TFrmSaiEstoque : public TFrmMovimentoEstoque {
    Q_OBJECT
public:
    explicit TFrmSaiEstoque(QWidget* owner);
    static MovimentoDef Definicao();
    /// The document (CODSAI as text) the next activation shows.
    static void DefineSaidaAbrir(const QString& codigo);
};

} // namespace zedmar
