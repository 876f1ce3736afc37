#pragma once
// The sales order "Pedido de Venda" (TFrmPedido, menu item PedidosdeVenda1): one order at a
// time on the data module's QuPedido, its items on QuPedidoProd and its instalments on
// QuPedidoVenc, in four tabs (Dados, Itens, Vencimentos, Consultar) switched by F9..F12.
//
// Units: UPedido.cpp builds the window and holds its life (creation settings, activation,
// keys, tabs, closing); PedidoCabecalho.cpp the header (new order, save, lock, delete);
// PedidoItens.cpp the items and their stock; PedidoParcelas.cpp the payment entry, the
// finishing and the increase/discount boxes. The arithmetic lives in PedidoRegras, the writes
// that span several rows in PedidoBanco (one transaction each).
//
// A new order takes its number from data::nextKey at its first save, inside the save's
// transaction, so two workstations never save the same number. Items move stock when saved
// (relative updates, an edit by the change of quantity). Finishing writes the instalments,
// their receivables, the bank balance and the header totals together.

#include "platform/core/Currency.h"
#include "platform/forms/TForm.h"
#include "sales/orders/OrderForms.h"
#include "sales/orders/PedidoLista.h"
#include "sales/orders/PedidoEstado.h"
#include "sales/orders/PedidoRegras.h"
#include "sales/shared/EstadoDocumento.h"
#include "sales/shared/ControlesTela.h"

#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TADOQuery;
class TField;

namespace zedmar {
namespace print {
class Report;
class RenderedDocument;
}

class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

class TFrmPedido : public TForm, public telas::EstadoDocumento<&pedido_estado::estado> {
    Q_OBJECT
    Q_PROPERTY(bool alteracaoPendente READ AlteracaoPendente)
public:
    explicit TFrmPedido(QWidget* owner);
    /// Drops pending edits and gives the shared queries their design text back (the main
    /// window deletes an open order before the product tax window opens).
    ~TFrmPedido() override;

    // ---- asked by other forms; they work whether the form is open or not (with the unit
    // state's accessors of EstadoDocumento)
    static void DefinePedidoAbrir(const QString& codigo);
    /// The WhatsApp message window (modal); the messaging module sets it and builds the
    /// message from the open order. Empty: sending is not available in this version.
    static std::function<void()> JanelaWhatsApp;

    /// Shows the order's instalment dialog modally (TFrmVencimentoPED; tests stand in).
    static std::function<void()> MostraVencimentos;
    /// Charges `valor` by PIX and answers "S" when paid (the PIX window; tests stand in).
    static std::function<QString(double valor)> PagaPIX;
    /// The credit-limit window (text, caption); tests read it.
    static std::function<void(const QString& texto)> MostraLimiteCredito;
    /// The one-second pause after finishing (tests set 0).
    static int EsperaFinalizaMs;
    /// The prints' preview (tests read the pages); empty: the engine's preview window.
    static std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;
    /// Asks the amount received for the change help (title, the order total as shown); no
    /// value when nothing was confirmed.
    static std::function<std::optional<QString>(const QString& titulo, const QString& total)> PedeValorRecebido;
    /// Shows the change help's text.
    static std::function<void(const QString& texto)> MostraTroco;
    /// Shows the after-save chooser for the order (its buttons call DefineAcaoFinal).
    static std::function<void()> EscolheAcaoFinal;

    // ---- header (PedidoCabecalho.cpp)
    void NovoPedido();
    void AlteraCabecalho();
    void GravaCabecalho();
    void GravaRapida();      ///< Enter in the notes memo
    void ChecaFinalizado();
    void ExcluiPedido();
    void CancelaCabecalho();
    void CancelaItem();
    void CancelaVencimento();
    void RestauraListaProdutos();

    // ---- items (PedidoItens.cpp)
    void NovoItem();
    void AlteraItem(bool pelaTecla = true);
    void GravaItem();
    void ExcluiItem();
    void PrecoDoItem(bool quantidadePadrao = true);
    void PrecoDigitado();
    void Procurar();
    void DevolveItem(); ///< leaving the return box with a code in it (PedidoDevolucao.cpp)

    // ---- instalments (PedidoParcelas.cpp)
    void GeraParcelas();
    void PlanoEscolhido();
    void PercentualConfirmado();
    void PercentualAlterado();
    void ValorAlterado();
    void ValorConfirmado();
    void FinalizaPedido();
    void ExcluiVencimentos();
    void AlteraVencimentos(bool pelaTecla = true);

    // ---- output (PedidoImpressao.cpp)
    void ImprimeA4();
    void ImprimeMeiaFolha();
    void EnviaPorEmail();
    void AuxilioTroco();
    void ExecutaAcaoFinal();
    void EditarRelatorio(); ///< "Editar Relatório": the order logo and the templates

    // ---- documents (PedidoDocumentos.cpp)
    void GeraNFe();    ///< "NF-e": the order handed over to the outgoing-invoice desk
    void GeraNFCe();   ///< "NFC-e"
    void GeraBoleto(); ///< "Gerar Boleto": one boleto per instalment due after today
    void CopiaPedido(); ///< "Copiar" (PedidoCopia.cpp)
    void GeraOS();      ///< "Gerar O.S"
    void SaldoDevedor();  ///< "Consulta Saldo Devedor" (PedidoFerramentas.cpp)
    void GeraCarne();     ///< "Gerar Carnês" (PedidoCobranca.cpp)
    void Promissoria();   ///< "Nota Promissória": one per instalment
    void Duplicata();     ///< "Gerar Duplicata": one per instalment
    void GeraEtiquetas(); ///< "Gerar Etiquetas"
    void EstoqueDeposito(); ///< "Atualizar Estoque": the open product's stock at the depot
    void WhatsApp();        ///< "WhatsApp"
    void MarcaEntregaItem(); ///< double click on the item grid: the item's delivery mark
    void ConfereEntrega();   ///< leaving the items tab: the order delivered once every item is

    // ---- entry aids (PedidoEntrada.cpp)
    /// The customer box lists and searches the column of the checked search mode.
    void EntraCliente();
    void SaiCliente();
    /// A search-mode button: CPF, CNPJ and the phones lose their edit mask first.
    void ModoCliente(QRadioButton* modo);
    /// The customer chosen in the header: wholesale flag and salesperson.
    void ClienteEscolhido();
    /// Entering an item field (factory code, description, quantity, price).
    void EntraCampoItem();
    /// The item grid's title: sorts the items by the column, the direction flipping.
    void OrdenaItens(int coluna);
    /// The customer columns' edit masks as the registers show them.
    static void RestauraMascarasCliente();
    /// The status notice after a hand-over (title, text; 1.3 s on screen). Tests record.
    static std::function<void(const QString& titulo, const QString& mensagem)> MostraStatus;

    // ---- the list tab (UPedidoLista.cpp)
    void BuscaLista();   ///< typing in the search text
    void Listar();       ///< "Listar", Enter in the count
    void TodosClick();   ///< "Todos"
    void OrdenaLista(int coluna); ///< a click on a column title
    void SelecionaPedido();       ///< "&Selecionar", double click
    /// The search column of the checked radio button ("pedido.codped", "cliente.nomcli" …).
    QString CampoConsulta() const;
    void LeFiltro();
    void GravaFiltro();

    void FormDeactivate() override;

    void AtualizaAbas();
    /// The picture index the tab shows: 0/1/2 while the header, items or instalments are being
    /// typed, 4 for a saved header, 5/6 once the order has instalments.
    int ImagemAba(QWidget* aba) const;
    bool AlteracaoPendente() const;
    /// The reservation of the stock typed in this session (for tests and the depot refresh).
    pedido::ReservaEstoque& Reserva() { return reserva_; }

    // ---- components
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QPushButton* cxButton6 = nullptr; ///< "Fechar"
    QPushButton* cxButton8 = nullptr; ///< "Editar Relatório"
    QTimer* Timer1 = nullptr;         ///< blinks cxButton8 until the user noticed it
    QPushButton* cxButton9 = nullptr; ///< "Ajuda"
    // Dados
    TDBEdit* DBEdit1 = nullptr;      ///< "Código"
    TDBEdit* DBDateEdit2 = nullptr;  ///< "Data de Emissão"
    TDBEdit* DBEdit2 = nullptr;      ///< "Hora"
    TDBLookupComboBox* dxDBLookupEdit2 = nullptr; ///< salesperson
    TDBLookupComboBox* dxDBLookupEdit1 = nullptr; ///< customer
    QRadioButton* cxRadioNome = nullptr;
    QRadioButton* cxRadioRazao = nullptr;
    QRadioButton* cxRadioCPF = nullptr;
    QRadioButton* cxRadioCNPJ = nullptr;
    QRadioButton* cxRadioTel = nullptr;
    QRadioButton* cxRadioCel = nullptr;
    TDBEdit* DBEdit5 = nullptr;      ///< "Contato"
    QLabel* LBPedidoFrete = nullptr;
    TDBEdit* FCPedidoFrete = nullptr;
    QLabel* LblEntregue = nullptr;
    QLabel* LblPrevisto = nullptr;
    TDBCheckBox* CXEntregue = nullptr;
    TDBEdit* DBDATEPREVI = nullptr;
    TDBCheckBox* cxAtacado = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    TDBEdit* DBEditBruto = nullptr;
    TDBEdit* DBEditDesc = nullptr;
    TDBEdit* DBEditVDesc = nullptr;
    TDBEdit* DBEditQtd = nullptr;
    TDBEdit* DBEditPesoB = nullptr;
    TDBEdit* DBEditPesoL = nullptr;
    TDBEdit* DBEditLiquido = nullptr;
    TDBGrid* RxDBGrid3 = nullptr;
    TDBGrid* RxDBGrid4 = nullptr;
    TDBNavigator* cxDBNavigator1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxLimitCre = nullptr;
    QPushButton* cxButton18 = nullptr;
    QPushButton* cxNFe = nullptr;
    QPushButton* cxNFC = nullptr;
    QPushButton* cxButton15 = nullptr; ///< "Gerar Várias NF"
    QPushButton* cxBoleto = nullptr;
    QPushButton* cxButton19 = nullptr; ///< "Copiar"
    QPushButton* cxButton13 = nullptr; ///< "Gerar Etiquetas"
    QPushButton* cxCarne = nullptr;
    QPushButton* cxPromissoria = nullptr;
    QPushButton* cxDuplicata = nullptr;
    QPushButton* cxWhats = nullptr; ///< hidden; the after-save chooser presses it
    // Itens
    TDBLookupComboBox* dxDBLookupEdit4 = nullptr; ///< factory code
    TDBLookupComboBox* dxDBLookupEdit3 = nullptr; ///< description
    TDBEdit* dxDBSpinEdit1 = nullptr; ///< quantity
    TDBEdit* fcCalcEdit1 = nullptr;   ///< price
    TDBEdit* fcCalcEdit2 = nullptr;   ///< total
    QLineEdit* fcCalcEdit8 = nullptr; ///< "Preço de Venda"
    QLineEdit* fcCalcAtacado = nullptr;
    QLineEdit* DBEdit3 = nullptr;     ///< location or depot quantity
    QPushButton* cxButton21 = nullptr; ///< "Atualizar Estoque"
    QLineEdit* Edit2 = nullptr;       ///< return reader
    QLabel* LblDevolucao = nullptr;
    QLabel* LblEnter = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* fcCalcEdit6 = nullptr;  ///< "Total Geral"
    QLineEdit* fcCalcEdit12 = nullptr; ///< "Nº Itens"
    TDBNavigator* cxDBNavigator2 = nullptr;
    TDBGrid* RxDBGrid55 = nullptr;
    TDBMemo* DBMemo2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton7 = nullptr;
    QLabel* GroupItens = nullptr;
    // Vencimentos
    TDBLookupComboBox* dxDBLookupEdit5 = nullptr; ///< plan
    TDBLookupComboBox* dxDBLookupEdit6 = nullptr; ///< cash/bank
    QDoubleSpinBox* dxSpinEdit1 = nullptr; ///< increase/discount %
    QDoubleSpinBox* dxSpinEdit3 = nullptr; ///< increase/discount amount
    QDateEdit* DBDateEdit1 = nullptr;      ///< first due date
    TDBEdit* fcCalcEdit4 = nullptr;        ///< "Valor Total:"
    QSpinBox* dxSpinEdit2 = nullptr;       ///< number of instalments
    TDBGrid* RxDBGrid1 = nullptr;
    TDBNavigator* cxDBNavigator3 = nullptr;
    QLabel* PainelTOTAL = nullptr;
    QLabel* GroupVencimentos = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton5 = nullptr;
    // Consultar
    QLineEdit* Edit1 = nullptr;              ///< search text
    QRadioButton* cxRadioButton2 = nullptr;  ///< "&Nº do Pedido"
    QRadioButton* cxRadioButton1 = nullptr;  ///< "C&liente"
    QRadioButton* cxRadioButton3 = nullptr;  ///< "Val&or"
    QRadioButton* cxRadioButton4 = nullptr;  ///< "V&endedor"
    QRadioButton* cxRadioButton5 = nullptr;  ///< "Contato"
    QCheckBox* cxCheckBox1 = nullptr;        ///< "Consulta Apro&ximada"
    TDBGrid* RxDBGrid2 = nullptr;
    QSpinBox* dxUltimos = nullptr;
    QPushButton* cxFiltro = nullptr;         ///< "Listar"
    QCheckBox* CxFiltroTodos = nullptr;
    QPushButton* cxSelecionar = nullptr;

    void FormActivate() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormKeyPress(QChar& key) override;

private:
    void gravaCabecalho(bool rapida);
    void carregaModelo(print::Report& r, const QString& modelo);
    bool portaoImpressao();
    void gatilhoTroco();
    void margens(print::Report& r, bool meia);
    void dispositivo(print::Report& r);
    void buildDados();
    void buildItens();
    void buildVencimentos();
    void buildLista();
    QWidget* painelDocumentos(QWidget* pai);
    void checaRepasse(bool nfe);
    void checaItensRepasse();
    QVariant cfopRepasse(bool doEstado);
    void checaDocumentoCliente();
    void entraLista();
    void saiLista();
    pedido::FiltroLista filtroLista() const;
    void abreLista(const venda::Busca& busca);
    void gravaContagem();
    void leConfiguracoes();
    void aplicaLarguras();
    void aplicaColunas();
    void leLarguraLista();
    void gravaLarguraLista();
    void trocaAba(int de, int para);
    bool mudandoAba(int para);
    void entraItens();
    void entraVencimentos();
    void saiVencimentos();

    QString cfg(const QString& coluna) const;
    TField* hf(const QString& nome) const;
    TField* itf(const QString& nome) const;
    TField* vf(const QString& nome) const;
    bool temPedido() const;
    qint64 codigo() const;
    bool cabecalhoPendente() const;
    bool itemPendente() const;
    bool parcelaPendente() const;
    bool temParcelas() const;
    bool freteVisivel() const;
    void abrePedido(const QString& condicao, const QVariant& valor = {});
    void abrePedidoPorCodigo(qint64 codped);
    void insereItem();
    pedido::Totais somaItens(double* quantidade = nullptr, double* pesoB = nullptr, double* pesoL = nullptr) const;
    Currency somaVlr() const;
    void mostraTotaisItens();
    void totaisDoCabecalho(bool pesos);
    void exigeParcelasAbertas();
    void respalha();
    void mostraLocalizacao();
    bool focoNoCodigo() const;
    bool codigoLido(); ///< true when the Enter was taken (the item saved)
    void saiItens();
    void mostraFotoProduto();
    std::optional<double> limiteDesconto() const;
    bool sinalSozinho(const QString& texto) const;

    pedido::ReservaEstoque reserva_;
    telas::ImagensAbas imagens_{4, 1, 2}; ///< pictures of Dados, Itens and Vencimentos
    int abaAtual_ = 0;
    bool trocando_ = false;
    bool ajustando_ = false;
    bool entrega_ = false;
    double freteAntes_ = 0;
    int produtoAntes_ = 0;
    double quantidadeAntes_ = 0;
    QString taxaCartaoAplicada_ = QStringLiteral("N");
    QString liberaAlteracaoCopia_ = QStringLiteral("N");
    bool filtroLido_ = false;
    bool listaDescendente_ = false; ///< the next title click sorts descending
    bool itensDescendente_ = false; ///< the item grid's next title click sorts descending
    bool itensOrdenados_ = false;   ///< the item query holds a sort of the grid's title
    QString codigoDigitado_;        ///< characters typed in the factory-code box
    bool navegacaoManual_ = false;  ///< the factory-code box was moved by arrows or the mouse
    bool voltaFocoCodigo_ = false;  ///< the next item field entered sends the focus back to the code
};

} // namespace zedmar
