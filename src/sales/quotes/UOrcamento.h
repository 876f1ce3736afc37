#pragma once
// The quote "Orçamento" (TFrmOrcamento, menu item Oramentos1): one quote at a time on the data
// module's QuOrcamento, its items on QuOrcamentoProd and its proposed instalments on
// QuOrcamentoVenc, in four tabs (Dados, Itens, Vencimentos, Consulta) switched by F9..F12.
//
// A quote moves no stock and writes no receivable. New quotes are numbered by the database
// (auto-increment) when first saved and carry the workstation's host name (NOMEPC): each
// workstation opens on its own newest quote. The rules live in OrcamentoRegras, the writes
// that span several rows in OrcamentoBanco (one transaction each): deleting a quote, storing a
// plan, spreading the total, converting it into a sales order or a quick sale, copying it.

#include "platform/forms/TForm.h"
#include "sales/quotes/OrcamentoRegras.h"
#include "sales/quotes/QuoteForms.h"
#include "sales/shared/ControlesTela.h"

#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

class QDateEdit;
class QRadioButton;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TADOQuery;
class TField;

namespace zedmar {
namespace print {
class RenderedDocument;
}

class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;
class TListaDocumentos;
namespace telas {
class ColunasCliente;
class LembreteRelatorio;
} // namespace telas

class TFrmOrcamento : public TForm {
    Q_OBJECT
public:
    explicit TFrmOrcamento(QWidget* owner);
    /// Drops pending edits and gives the shared queries their design text back (the main
    /// window deletes an open quote before the product tax window opens).
    ~TFrmOrcamento() override;

    // ---- asked by other forms; they work whether the form is open or not
    static void DefineAcaoFinal(const QString& acao);
    static QString PegaAcaoFinal();
    static void DefineWhatsApp(const QString& flag);
    static QString PegaWhatsApp();
    QString PegaCodVendedor() const;
    QString PegaCodCliente() const;

    /// The quote's instalment dialog (TFrmVencimentoORC; tests stand in).
    static std::function<void()> MostraVencimentos;
    /// The after-save chooser for quotes (its buttons call DefineAcaoFinal; tests stand in).
    static std::function<void()> EscolheAcaoFinal;
    /// The pause before the chooser after a plan is stored (tests set 0).
    static int EsperaFinalizaMs;
    /// The WhatsApp message window (modal); it reads PegaWhatsApp and sets the flag back to
    /// "N" when it closes. Empty while the messaging module is not installed.
    static std::function<void()> JanelaWhatsApp;
    /// The standard e-mail dialog told the document kind ("Orcamento") and shown modally
    /// (config.EMAILPADRAO "S"); empty: the mailing form of the main menu.
    static std::function<void(const QString& tipoDocumento)> EmailPadrao;

    // ---- header
    void NovoOrcamento();
    void AlteraCabecalho();
    void GravaCabecalho();
    void ExcluiOrcamento();
    void AtualizaSituacao();
    void CancelaCabecalho();
    void CancelaItem();
    void CancelaVencimento();

    // ---- items
    void NovoItem();
    void GravaItem();
    void ExcluiItem();
    void PreencheItemProduto();
    /// F7 and the navigator's edit: when another quote is current than at the previous call,
    /// header, items and instalments are read again and the list returns to the same item.
    void ReleItens();
    /// F3 and "Procurar {F3}": an item being typed (a new one when the list is browsing) and
    /// the product picker; its choice is taken when the form is activated again.
    void Procurar();
    /// The photo panel and the product's unit, stock and location for the current item.
    void MostraFotoProduto();
    /// Title click on the item list: that column, ascending on the first click, then
    /// alternating; only this quote's items.
    void OrdenaItens(int coluna);
    /// Enter in the code lookup: the typed code (or a reader's) takes its product; a code of
    /// no product beeps, says so and clears the line; with config.CODIGOBARRA "S" a new line
    /// is saved and the next one started (each scan one line of quantity 1).
    void CodigoDigitado();
    void RecalculaCabecalho();

    // ---- instalments
    void GeraParcelas();
    void FinalizaOrcamento();
    void ExcluiVencimentos();
    void AtualizaTotais();

    // ---- tabs and tools
    /// The pictures of the first three tabs: being typed or stored.
    void AtualizaIconesAbas();
    /// The picture a tab shows now (0, 1, 2 typed; 4, 5, 6 stored; -1 the list).
    int ImagemAba(QWidget* aba) const;
    /// "Editar Relatório": the logo of config.ini ORCAMENTO or a template in the designer.
    void EditarRelatorio();
    bool LembretePiscando() const;

    /// "Consulta Saldo Devedor": the customer's open receivables against his credit limit.
    void cxLimitCreClick();

    // ---- conversion and copy
    void cxButton7Click();  ///< "Transf. Pedido"
    void cxButton11Click(); ///< "Transf. Venda Ráp."
    void cxButton10Click(); ///< "Copiar"
    void GeraReceberPedidos();
    void GeraReceberVendas();

    // ---- output
    void ImprimeA4();
    void ImprimeMeiaFolha();
    void EnviaPorEmail();
    /// The prints' preview (tests read the pages); empty: the engine's preview window.
    static std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

    void ExecutaAcaoFinal();
    bool AlteracaoPendente() const;
    void FormActivate() override;
    void FormShow() override;
    void FormDeactivate() override;

    // ---- components
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QPushButton* cxButton6 = nullptr; ///< "Fechar"
    QPushButton* cxButton8 = nullptr; ///< "Editar Relatório"
    // Dados
    TDBEdit* DBEdit1 = nullptr;      ///< "Código:"
    TDBEdit* DBDateEdit2 = nullptr;  ///< "Emissão:"
    TDBEdit* DBEditHora = nullptr;
    TDBLookupComboBox* dxDBLookupEdit2 = nullptr; ///< seller
    TDBLookupComboBox* dxDBLookupEdit1 = nullptr; ///< customer
    TDBLookupComboBox* dxDBLookupEditSituacao = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    TDBEdit* DBEditQtd = nullptr;
    TDBEdit* DBEditDesc = nullptr;
    TDBEdit* DBEditVDesc = nullptr;
    TDBEdit* DBEditBruto = nullptr;
    TDBEdit* DBEditTotal = nullptr;
    TDBCheckBox* cxAtacado = nullptr;
    QLabel* LblMobile = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* cxButton11 = nullptr;
    QPushButton* cxButton10 = nullptr;
    QPushButton* cxWhats = nullptr;
    QPushButton* cxLimitCre = nullptr; ///< "Consulta Saldo Devedor" (usuario.SALDODEV "S")
    TDBGrid* RxDBGrid3 = nullptr;
    TDBGrid* RxDBGrid4 = nullptr;
    TDBNavigator* cxDBNavigator1 = nullptr;
    // Itens
    QLabel* GroupItens = nullptr;
    TDBLookupComboBox* dxDBLookupEdit4 = nullptr; ///< "Cód. Fáb:"
    TDBLookupComboBox* dxDBLookupEdit3 = nullptr; ///< "Desc.:"
    TDBEdit* dxDBSpinEdit1 = nullptr; ///< "Qtd.:"
    TDBEdit* fcCalcEdit1 = nullptr;   ///< "Preço:"
    TDBEdit* fcCalcEdit2 = nullptr;   ///< "Total:"
    QLineEdit* fcCalcEdit8 = nullptr; ///< "Preço de Venda"
    QLineEdit* fcCalcAtacado = nullptr;
    QLineEdit* fcCalcEdit6 = nullptr;  ///< items' total
    QLineEdit* fcCalcEdit12 = nullptr; ///< "Nº Itens:"
    QLineEdit* DBEdit2 = nullptr; ///< the product's unit
    QLineEdit* DBEdit4 = nullptr; ///< "Qtd. em Estoque"
    QLineEdit* DBEdit3 = nullptr; ///< "Localização"
    QLabel* Image1 = nullptr;     ///< the product photo
    TDBGrid* RxDBGrid2 = nullptr;
    TDBNavigator* cxDBNavigator2 = nullptr;
    // Vencimentos
    QLabel* GroupVencimentos = nullptr;
    TDBLookupComboBox* dxDBLookupEdit5 = nullptr; ///< "Tipo de Venda:"
    QDateEdit* DBDateEdit1 = nullptr;             ///< "Vencimento:"
    TDBEdit* fcCalcEdit4 = nullptr;               ///< "Valor Total:"
    QSpinBox* dxSpinEdit2 = nullptr;              ///< "Nº Parcelas:"
    QDoubleSpinBox* dxSpinEdit1 = nullptr;        ///< percentage
    QDoubleSpinBox* dxSpinEdit3 = nullptr;        ///< value of the increase/discount
    QLabel* PainelTOTAL = nullptr;
    TDBGrid* RxDBGrid1 = nullptr;
    TDBNavigator* cxDBNavigator3 = nullptr;
    // Consulta
    TListaDocumentos* Lista = nullptr;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDados();
    void buildItens();
    void buildVencimentos();
    void leConfiguracoes();
    void trocaAba(int de, int para);
    bool confereSaida(int de);
    bool perguntaOutroTerminal();
    void entraItens();
    void entraVencimentos();
    void planoEscolhido();
    void percentualAlterado();
    void valorAlterado();
    void converte(bool pedido);
    void abreLista(const QString& sql);
    void reposiciona(qint64 codorc);
    void mostraSomas();
    void espalhaParcelas();
    void mostraProduto(int codpro);
    void entraCampoItem();
    void listaAberta();
    void imprime(const QString& modelo, const QString& separacao, std::optional<QSizeF> papel, const QString& margens);

    bool cabecalhoPendente() const;
    bool itemPendente() const;
    bool parcelaPendente() const;
    bool temOrcamento() const;
    bool temParcelas() const;
    qint64 codigo() const;
    TField* hf(const QString& nome) const;
    TField* itf(const QString& nome) const;
    TField* vf(const QString& nome) const;
    QString nomePc() const;

    int abaAtual_ = 0;
    bool voltando_ = false;
    bool naoFecha_ = false;
    bool separacao_ = false;
    bool copiaPendente_ = false;
    QString caixa_ = QStringLiteral("0");
    bool caixaAberto_ = false;
    int vendedorLembrado_ = 0;
    telas::ImagensAbas imagens_{0, 1, 2};
    bool voltaLista_ = true;     ///< VOLTALISTAORC: the product lists open on the last product saved
    int ultimoProduto_ = 0;      ///< the last product saved in this run
    qint64 releuOrcamento_ = -1; ///< the quote of the previous F7 or item edit
    bool ordemAscendente_ = false;
    bool refoca_ = false;        ///< the next entry into an item field goes back to the code
    telas::LembreteRelatorio* lembrete_ = nullptr;
    telas::ColunasCliente* colunasCliente_ = nullptr;
    bool setas_ = false; ///< the code lookup's product was chosen with the arrows or the mouse
};

} // namespace zedmar
