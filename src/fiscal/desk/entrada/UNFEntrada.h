#pragma once
// The incoming invoice "Nota Fiscal de Entrada" (menu item PedidosdeCompra1): the header on the
// data tab, the items with their stock and cost moves, the instalments with their payables and
// the list of invoices. Every write goes through the routines of NFEntradaBanco.h.

#include "fiscal/desk/entrada/NFEntradaBanco.h"
#include "platform/forms/TForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace zedmar {

class TDBGrid;
class TDBNavigator;

class TFrmNFEntrada : public TForm {
    Q_OBJECT
public:
    explicit TFrmNFEntrada(QWidget* owner = nullptr);
    /// Also when the main window deletes the form (the product tax window shares the product
    /// list): pending edits are dropped and the shared queries get their design text back.
    ~TFrmNFEntrada() override;

    /// Shows the invoice's payables dialog (tests answer it).
    static std::function<void()> MostraVencimentos;

    /// The next opening shows only the invoices of this number.
    static void InformaNumeroNota(const QString& numero);

    // Header
    void NovaNota();
    void GravaNota();
    void AlteraNota();
    void ExcluiNota();
    void VerificaFinalizada();
    // Items
    void GravaItem();
    void AlteraItem();
    void ExcluiItem();
    /// "Importar": the supplier's NF-e file (or the downloaded one) as a new invoice.
    void ImportaXML(const QString& arquivoBaixado = {});
    // Instalments
    void GravaVencimento();
    void ExcluiVencimentos();
    /// F7 on the instalments: the payables dialog after the finalised guard.
    void AlteraVencimentos();
    /// F3 / "Procurar {F3}": the product picker for a new line.
    void ProcuraProduto();
    /// "Consulta Produto": the product register on the line's product.
    void ConsultaProduto();
    // List (search tab)
    void LeFiltro();
    void GravaFiltro();
    void OrdenaLista(int coluna);
    void OrdenaItens(int coluna);

    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* DBEdit1 = nullptr;      ///< NUMENFE
    QLineEdit* DBEdit2 = nullptr;      ///< SERIE
    QComboBox* dxDBLookupEdit1 = nullptr; ///< supplier
    QComboBox* dxDBLookupEdit2 = nullptr; ///< CFOP
    QDateEdit* DateEmissao = nullptr;
    QDateEdit* DateEntrada = nullptr;
    QLineEdit* fcCalcEdit3 = nullptr;  ///< TOTNFE
    /// The header's totals, taxes, carrier and volumes, by column (VLRNFE, BICMNFE, …,
    /// TRANSPORTADORA, …, QTDVOL); PESOLIQUIDO is fcCalcEdit24, the last field of the tab.
    QList<QLineEdit*> camposComplemento;
    QLineEdit* fcCalcEdit24 = nullptr; ///< PESOLIQUIDO
    TDBNavigator* cxDBNavigator1 = nullptr; ///< header
    TDBNavigator* cxDBNavigator2 = nullptr; ///< items
    TDBNavigator* cxDBNavigator3 = nullptr; ///< instalments
    QPushButton* cxButton9 = nullptr;  ///< Ajuda
    QPushButton* cxButton3 = nullptr;  ///< Procurar {F3}
    QPushButton* cxButton4 = nullptr;  ///< Consulta Produto
    QLineEdit* fcCalcEdit5 = nullptr;  ///< item CUSPRO (read-only)
    QLineEdit* fcCalcEdit26 = nullptr; ///< item CUSTOLIQ (read-only)
    QLineEdit* fcCalcEdit1 = nullptr;  ///< item new sale price (read-only)
    /// Hidden editors of the line's freight, discount, IPI, ICMS-ST, ICMS, base and ST base:
    /// the supplier import fills them and the costs follow them.
    QLineEdit *edFrete = nullptr, *edDesconto = nullptr, *edIPI = nullptr, *edICMSST = nullptr, *edICMS = nullptr,
              *edBase = nullptr, *edBaseST = nullptr;
    QLabel* lblHistorico = nullptr;   ///< the product's stock, unit, old price and old cost
    QLabel* lblImportado = nullptr;   ///< "Importado:", shown for an invoice with an access key
    QLineEdit* DBEdit9 = nullptr;     ///< the line's supplier description (read-only)
    QLineEdit* DBEdit10 = nullptr;    ///< the line's supplier code (read-only)
    QComboBox* dxDBLookupEdit3 = nullptr; ///< item product
    QLineEdit* dxDBSpinEdit1 = nullptr;   ///< item quantity
    QLineEdit* fcCalcEdit2 = nullptr;     ///< item line total
    QLineEdit* dxDBSpinEdit2 = nullptr;   ///< item margin
    QLabel* lblTotalItens = nullptr;
    QComboBox* cbBanco = nullptr;
    QComboBox* cbPlano = nullptr;
    QLineEdit* edPercentual = nullptr;
    QSpinBox* edParcelas = nullptr;
    QLineEdit* edValorVenc = nullptr;
    QDateEdit* DateVencimento = nullptr;
    TDBGrid* RxDBGrid55 = nullptr; ///< items
    TDBGrid* RxDBGrid1 = nullptr;  ///< instalments
    TDBGrid* RxDBGrid2 = nullptr;  ///< list
    QLineEdit* EditUltimas = nullptr; ///< "Listar últimas" N
    QLineEdit* Edit1 = nullptr;       ///< search text
    QComboBox* RadioPor = nullptr;    ///< search column
    QCheckBox* cxCheckBox1 = nullptr; ///< "Consulta Aproximada"
    QCheckBox* CxFiltroTodos = nullptr; ///< list every invoice
    QPushButton* cxButton6 = nullptr; ///< Fechar
    QPushButton* cxButton7 = nullptr; ///< Configurações
    QPushButton* cxImportar = nullptr; ///< Importar
    QPushButton* cxButton11 = nullptr; ///< Download pela Chave
    QPushButton* cxButton10 = nullptr; ///< Salvar NF/XML
    QPushButton* cxButton13 = nullptr; ///< Gerar Etiquetas
    QPushButton* cxDevolver = nullptr; ///< Devolver

    /// The picture a tab of data, items or instalments shows: 4, 5 or 6 when stored, 0, 1 or 2
    /// while still being typed (-1 for another tab).
    int ImagemAba(QWidget* aba) const;

    /// Activation: the detail lists follow again, the picker's choice is taken for a new line,
    /// the quick sale (which shares the product list) closes.
    void FormActivate() override;

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDados();
    void buildItens();
    void buildVencimentos();
    void buildLista();
    void carregaListas();
    void abreLista();
    void mostraNota();
    void atualizaCFOP(bool definePadrao);
    void atualizaDetalhes();
    void atualizaCustos();
    void atualizaHistorico();
    void atualizaNavegadores();
    void leLarguraLista();
    void gravaLarguraLista();
    void restauraListasCompartilhadas();
    bool mudandoAba(int para);
    /// The tab pictures: stored (4, 5, 6) or still being typed (0, 1, 2).
    void AtualizaAbas();
    void entraVencimentos();
    qint64 codigoAtual() const;
    bool editando() const { return editando_; }
    nfentrada::Configuracao configuracao();

    bool editando_ = false;
    bool inserindo_ = false;
    int imagens_[3] = {4, 1, 2};
    int abaAtual_ = 0;
    qint64 itemEditado_ = 0; ///< CODAUT of the line under F7, 0 for a new one
    QString descricaoImportada_, codigoImportado_;
    bool filtroLido_ = false;
    bool ordemDescendente_ = false; ///< the next title click sorts descending
    bool itensOrdenados_ = false;   ///< the items' query holds a title sort
    bool producao_ = false;         ///< config.PRODUCAO: the product list holds hidden products
};

/// Puts the incoming invoice under its menu item (PedidosdeCompra1, slot "TFrmNFEntrada") and the
/// purchase requisition under its own (Requisio1, slot "TFrmRequisicao").
void registerNFEntradaForms();

} // namespace zedmar
