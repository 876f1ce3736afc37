#pragma once
// The service order "Ordem de Serviço" (TFrmos, menu item OrdemdeServio1): one order at a time
// on the data module's QuOS, its items on QuOsProd and its instalments on QuOsVenc, in four
// tabs (Dados, Itens Utlizados, Vencimentos, Consulta) switched by F9..F12.
//
// Units: UOs.cpp builds the window and holds its life (creation, activation, keys, tabs, tab
// icons, closing); OsCabecalho.cpp the header (new order, save, lock, delete); OsItens.cpp the
// items and their stock; OsParcelas.cpp the closing with its instalments and its undo. The
// arithmetic lives in OsRegras, the writes that span several rows in OsBanco (one transaction
// each).

#include "platform/core/Currency.h"
#include "platform/forms/TForm.h"
#include "sales/service-orders/OsEstado.h"
#include "sales/service-orders/ServiceOrderForms.h"
#include "sales/shared/EstadoDocumento.h"
#include "sales/shared/ControlesTela.h"

#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TField;

namespace zedmar {

class TDBCheckBox;
namespace telas {
class LembreteRelatorio;
}
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;
class TListaDocumentos;

namespace print {
class RenderedDocument;
}

class TFrmos : public TForm, public telas::EstadoDocumento<&os_estado::estado> {
    Q_OBJECT
public:
    explicit TFrmos(QWidget* owner);
    /// Drops pending edits and gives the shared queries their design text back (the main
    /// window deletes an open order before the product tax window opens).
    ~TFrmos() override;

    // ---- asked by other forms; they work whether the form is open or not (with the unit
    // state's accessors of EstadoDocumento: cash register codes, copy flag…)
    static void DefineOSAbrir(const QString& codigo);
    static QString PegaCodCliente();

    /// Shows the instalment dialog modally (TFrmVencimentoOS; tests stand in).
    static std::function<void()> MostraVencimentos;
    /// The credit-limit window (its text); tests read it.
    static std::function<void(const QString& texto)> MostraLimiteCredito;
    /// The terms and the margins dialogs (TFrmOsLabel, TFrmOSConfigImp; tests stand in).
    static std::function<void()> MostraTermos;
    static std::function<void()> MostraMargens;
    /// The pause after a closing (tests set 0).
    static int EsperaFinalizaMs;
    /// The after-save chooser shown modally (TFrmFinalizaVendas with the origin "OS"; tests
    /// stand in and answer through DefineAcaoFinal).
    static std::function<void()> EscolheAcaoFinal;
    /// Where the prints go instead of the template's device (tests read the pages).
    static std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;
    /// The change aid: asks the amount received (empty: given up) and shows the change.
    static std::function<std::optional<QString>(const QString& total)> PedeValorRecebido;
    static std::function<void(const QString& texto)> MostraTroco;

    // ---- header (OsCabecalho.cpp)
    void NovaOS();
    void AlteraCabecalho();
    void GravaCabecalho();
    void ChecaFinalizado();
    void ExcluiOS();
    void CancelaCabecalho();
    void CancelaItem();
    void CancelaVencimento();

    // ---- items (OsItens.cpp)
    void NovoItem();
    void AlteraItem();
    void GravaItem();
    void ExcluiItem();
    void PrecoDoItem();
    void TotalDoItem();
    /// Enter in the factory-code field: the typed code finds its product, or three beeps and
    /// "Produto não encontrado."; with config.CODIGOBARRA "S" a new item is saved at once.
    void CodigoConfirmado();

    // ---- instalments (OsParcelas.cpp)
    void GeraParcelas();
    void PlanoEscolhido();
    void PercentualAlterado();
    void PercentualConfirmado();
    void ValorAlterado();
    void ValorConfirmado();
    void FinalizaOS();
    void ExcluiVencimentos();
    void AlteraVencimentos(bool pelaTecla);
    void ConsultaParcela();

    // ---- hand-over to the outgoing-invoice desk (OsNotas.cpp)
    void cxNFeClick();
    void cxNFCClick();
    /// The status window with a title and a message for a moment (tests stand in).
    void MostraStatus(const QString& titulo, const QString& mensagem);
    static std::function<void(const QString&, const QString&)> MostraStatusTeste;

    // ---- boletos, promissory note, copy, attachment, balance (OsAcoes.cpp)
    void cxBoletoClick();
    void cxPromissoriaClick();
    void cxButton13Click(); ///< "Copiar"
    void cxButton18Click(); ///< "Anexar Doc." / open the attachment
    void cxButton19Click(); ///< "Remover Anexo"
    void cxLimitCreClick(); ///< "Consulta Saldo Devedor"
    void cxWhatsClick();

    /// "Editar Relatório": the order's logo and its templates in the designer.
    void EditarRelatorio();

    // ---- outputs (OsSaidas.cpp)
    /// A4 print of the current order ("os.rtm").
    void ImprimeA4();
    /// Half sheet ("os2.rtm") or, with oslabel.OSIMPCUPOM "S", the receipt roll ("os3.rtm").
    void ImprimeMeiaFolha();
    /// The order's PDF in the export folder and the e-mail dialog.
    void EnviaPorEmail();
    /// The after-save chooser and its action.
    void ExecutaAcaoFinal();
    /// The change aid of an order paid at once in cash.
    void CalculaTroco();

    // ---- items grid and photo
    /// A click on the items grid's title: the order's items by that column, the direction
    /// alternating (shared with the list's title clicks).
    void OrdenaItens(int coluna);
    /// The current item's product photo beside the item (the placeholder without one).
    void MostraFoto();

    void AtualizaIconesAbas();
    /// The image index a tab shows (0/1/2 being typed, 4/5/6 stored; -1 for the list).
    int ImagemAba(QWidget* aba) const;
    /// True while "Editar Relatório" blinks (tests read it).
    bool LembretePiscando() const;
    qint64 codigo() const;

    // ---- components
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QPushButton* cxButton6 = nullptr;  ///< "Fechar"
    QPushButton* cxButton9 = nullptr;  ///< "Ajuda"
    QPushButton* cxButton8 = nullptr;  ///< "Editar Relatório"
    QPushButton* cxButton17 = nullptr; ///< "Configurações"
    QPushButton* cxButton22 = nullptr; ///< "Configurações de Impressão"
    // Dados
    TDBEdit* DBEdit1 = nullptr;        ///< CODOS
    TDBEdit* DBDateEdit1 = nullptr;    ///< EMIOS
    TDBEdit* DBEdit2 = nullptr;        ///< HORAOS
    TDBLookupComboBox* dxDBLookupEdit1 = nullptr; ///< employee
    TDBLookupComboBox* dxDBLookupEdit2 = nullptr; ///< customer
    QRadioButton* RbNome = nullptr;
    QRadioButton* RbRazao = nullptr;
    QRadioButton* RbCPF = nullptr;
    QRadioButton* RbCNPJ = nullptr;
    QRadioButton* RbTel = nullptr;
    QRadioButton* RbCel = nullptr;
    QLabel* LblLabel1 = nullptr;
    QLabel* LblLabel2 = nullptr;
    QLabel* LblLabel3 = nullptr;
    QLabel* LblLabel4 = nullptr;
    TDBEdit* DBEdit3 = nullptr;        ///< EQUIOS
    TDBEdit* DBEdit4 = nullptr;        ///< NUMOS
    TDBEdit* DBEdit5 = nullptr;        ///< ALTERNATIVO1
    TDBEdit* DBEdit6 = nullptr;        ///< ALTERNATIVO2
    TDBCheckBox* DBCheckBox1 = nullptr; ///< "Baixa"
    TDBEdit* DBEditValor = nullptr;
    TDBEdit* DBEditQtd = nullptr;
    TDBEdit* DBEditDesc = nullptr;
    TDBEdit* DBEditBruto = nullptr;
    TDBEdit* DBEditVDesc = nullptr;
    TDBLookupComboBox* dxDBLookupEdit7 = nullptr; ///< situation
    QLabel* GroupDefeito = nullptr;
    TDBMemo* DBMemo1 = nullptr;        ///< DEFEITO
    TDBEdit* DBDateEdit2 = nullptr;    ///< DATOS
    TDBNavigator* cxDBNavigator1 = nullptr;
    QPushButton* cxButton1 = nullptr;  ///< "Consulta Funcionário"
    QPushButton* cxButton2 = nullptr;  ///< "Consulta Cliente"
    QPushButton* cxButton10 = nullptr; ///< "Consulta Situações"
    QPushButton* cxLimitCre = nullptr; ///< "Consulta Saldo Devedor"
    QPushButton* cxNFe = nullptr;
    QPushButton* cxNFC = nullptr;
    QPushButton* cxButton13 = nullptr; ///< "Copiar"
    QPushButton* cxButton18 = nullptr; ///< "Anexar Doc."
    QPushButton* cxButton19 = nullptr; ///< "Remover Anexo"
    QPushButton* cxWhats = nullptr;    ///< "WhatsApp" (hidden; the chooser clicks it)
    // Itens
    QLabel* GroupItens = nullptr;
    TDBLookupComboBox* dxDBLookupEdit4 = nullptr; ///< factory code
    TDBLookupComboBox* dxDBLookupEdit3 = nullptr; ///< description
    TDBEdit* dxDBSpinEdit1 = nullptr;  ///< quantity
    TDBEdit* fcCalcEdit1 = nullptr;    ///< price
    TDBEdit* fcCalcEdit2 = nullptr;    ///< total
    QLineEdit* fcCalcEdit8 = nullptr;  ///< the product's price
    QLineEdit* EdUnidade = nullptr;
    QLineEdit* EdEstoque = nullptr;
    QLineEdit* EdLocal = nullptr;
    TDBGrid* RxDBGrid55 = nullptr;
    QLabel* Image1 = nullptr;          ///< the product's photo
    TDBNavigator* cxDBNavigator2 = nullptr;
    QLineEdit* fcCalcEdit6 = nullptr;  ///< "Total:"
    QLineEdit* fcCalcEdit12 = nullptr; ///< "Nº Itens:"
    TDBEdit* fcCalcEdit3 = nullptr;    ///< "Total da OS:" (os.VLROS)
    QLabel* GroupEfetuado = nullptr;
    TDBMemo* DBMemo2 = nullptr;        ///< EFETUADO
    QPushButton* cxButton7 = nullptr;  ///< "Procurar {F3}"
    QPushButton* cxButton3 = nullptr;  ///< "Consulta Produto"
    QPushButton* cxButton11 = nullptr; ///< "Atualizar Estoque"
    // Vencimentos
    QLabel* GroupVencimentos = nullptr;
    TDBLookupComboBox* dxDBLookupEdit5 = nullptr; ///< plan
    TDBLookupComboBox* dxDBLookupEdit6 = nullptr; ///< cash/bank
    QDoubleSpinBox* dxSpinEdit1 = nullptr; ///< increase/discount %
    QDoubleSpinBox* dxSpinEdit3 = nullptr; ///< increase/discount amount
    QDateEdit* DBDateEdit3 = nullptr;      ///< due date
    TDBEdit* fcCalcEdit4 = nullptr;        ///< "Valor Total:"
    QSpinBox* dxSpinEdit2 = nullptr;       ///< "Nº Parcelas:"
    TDBGrid* RxDBGrid1 = nullptr;
    TDBNavigator* cxDBNavigator3 = nullptr;
    QLabel* PainelTOTAL = nullptr;
    QPushButton* cxButton4 = nullptr;  ///< "Consulta Parcela"
    QPushButton* cxButton5 = nullptr;  ///< "Consulta Fluxo de Venda"
    QPushButton* cxBoleto = nullptr;
    QPushButton* cxPromissoria = nullptr;
    // Consulta: the list shared with the quotes (Edit1, the choices, RxDBGrid5…)
    TListaDocumentos* Lista = nullptr;

    void FormActivate() override;

protected:
    void FormShow() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* buildTopo();
    void buildDados();
    void buildItens();
    void buildVencimentos();
    void buildLista();
    void botoesImpressao(TDBNavigator* n, bool cabecalho);
    void leTermos();
    void trocaAba(int de, int para);
    bool mudandoAba();
    void entraItens();
    void entraVencimentos();
    void saiVencimentos();
    void salvaOuCancelaItem();
    void gravaCabecalhoSemChecagem();
    void repassa(bool nfe);
    void mostraAnexo();
    void imprime(const QString& modelo, const QString& margens);
    void imprimePromissorias();
    /// Before a print: the item being typed dropped, the header saved or, on a locked order
    /// without the right to change it, its edit dropped.
    void preparaImpressao();
    void reabreDetalhes();
    int parcelasDaOS() const;
    QString ordemItens_;

    TField* hf(const QString& nome) const;
    TField* itf(const QString& nome) const;
    TField* vf(const QString& nome) const;
    bool temOS() const;
    bool cabecalhoPendente() const;
    bool itemPendente() const;
    bool parcelaPendente() const;
    bool temParcelas() const;
    bool temItens() const;
    void abreOS(const QString& condicao, const QVariant& valor = {});
    void abreOSPorCodigo(qint64 codos);
    void insereItem();
    void mostraTotaisItens();
    /// The product's price, unit, stock and shelf beside the item.
    void mostraProduto(int codpro);
    void recarregaTudo(qint64 codos);
    std::optional<double> limiteDesconto() const;
    bool sinalSozinho(const QString& texto) const;

    telas::ImagensAbas imagens_{4, 1, 2};
    int abaAtual_ = 0;
    bool trocando_ = false;
    bool ajustando_ = false;
    int produtoAntes_ = 0;
    double quantidadeAntes_ = 0;
    telas::LembreteRelatorio* lembrete_ = nullptr;
};

} // namespace zedmar
