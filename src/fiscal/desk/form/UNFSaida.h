#pragma once
// The outgoing-invoice desk "Nota Fiscal Eletrônica (NF-e / NFC-e)" (TFrmNFSaida, menu item
// NotaFiscaldeSada1): one invoice at a time on the data module's QuNFSaida, its items on
// QuNFSaidaProd and its instalments on QuNFSaidaVenc, with the tabs Dados, Itens, Vencimentos
// and Consultar switched by F9 to F12.
//
// The saves, deletes and tax rules are the desk routines of NFSaidaDesk; this form starts
// rows with their defaults, maps keys and buttons to the routines, guards the tab changes and
// keeps what the user types consistent. Its units split the form by concern:
//   UNFSaida.cpp          creation, activation, closing, keys, tab guard
//   NFSaidaEdicao.cpp     new invoice, new item, edits, navigators, register buttons
//   NFSaidaLista.cpp      the invoice list and its searches (every typed value bound)
//   NFSaidaBoletos.cpp    boletos from the instalments
//   NFSaidaEntrada.cpp    kind and direction switches, typed or read product codes
//   NFSaidaImpostos.cpp   the item tax grid with its apply-to-all questions
//   NFSaidaCabecalho.cpp  customer defaults, purpose, indicators, price and total aids
//   NFSaidaAcoes.cpp      the action buttons and their two sets ("Opções")
//   NFSaidaTransmissao.cpp  document build, transmission, prints, hand-over pick-up
//   NFSaidaEventos.cpp    cancellation, CC-e, voiding, consultations, label, WhatsApp
//
// A header save through any path (F5/F6, F10, the tab guard, Enter in the net weight, the
// access-key correction) runs the same rights check: an existing invoice needs NFSAIDA2.

#include "fiscal/desk/form/ListaNFSaida.h"
#include "platform/forms/TForm.h"

#include <QHash>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTime;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TADOQuery;
class TDataSet;
class TField;

namespace zedmar {

class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

namespace nfsaida {
class NFSaidaDesk;
}
namespace desktools {
class TFrmSelecionarCertificado;
}
namespace nfeeventos {
class ComponenteDesk;
}

class TFrmNFSaida : public TForm {
    Q_OBJECT
public:
    explicit TFrmNFSaida(QWidget* owner);
    /// Drops pending edits and gives the shared queries their design text back (the main
    /// window deletes an open desk before the product tax window opens).
    ~TFrmNFSaida() override;

    /// Shows the status window `ms` milliseconds (tests set 0).
    static int EsperaStatusMs;

    nfsaida::NFSaidaDesk& Desk() { return *desk_; }

    // ---- header (public: keys, navigators and tests run them)
    void NovaNota();
    void AlteraNota();
    /// The desk's header save (checks, counter, rights); ends the action, as it always does.
    void GravaCabecalho();
    void ExcluiNota();
    void CancelaCabecalho();
    void ChecaFinalizada();
    /// The header save of the tab guard; false refuses the change of tab.
    bool ConfirmaCabecalho();
    void RemoveTransportador();
    /// The authorised XML of an invoice shown without its protocol (the file IDNFE names, or
    /// its "-procNfe.xml" beside it) goes into the NF-e component and completes the row's
    /// access key and protocol. Runs when the data tab is shown and after each header move.
    void CarregaXMLAutorizado();
    /// The picture number shown on the data, items or instalments tab (-1: none yet): 0, 1, 2
    /// while typed, 4, 5, 6 once stored, 10 on the data tab of an invoice not yet authorised.
    int ImagemAba(QWidget* aba) const;

    // ---- items
    void NovoItem(bool regraDevolucao, bool focaCodigo);
    void AlteraItem();
    void GravaItem();
    void SalvaEProximo(bool noTotal);
    void PrecoDoItem();
    void CancelaItem();

    // ---- instalments
    void NovaParcela();
    void GravaVencimentos();
    void AbreVencimentos();
    void ExcluiVencimentos();
    void GeraBoletos();

    // ---- entry handlers
    void TipoNFe();
    void TipoNFCe();
    void TipoNFSe();
    void Entrada();
    void Saida();
    /// Enter in the product-code edit: the typed or read code, resolved (beeps when unknown).
    void CodigoEnter();
    void GradeItensEntrou();
    /// The reference price fcCalcEdit8: the sale price of the current item's product.
    void PrecoReferencia();
    /// A product lookup (code or description) opened: the list is positioned on the product
    /// saved or deleted last and a new item takes the price of its product. Gives the list row
    /// to show (-1: none).
    int AbreListaProdutos(TDBLookupComboBox* lista);
    /// A product chosen in the code or the description list: price of a new item, quantity
    /// default.
    void ProdutoEscolhido();

    // ---- header aids
    void ClienteEscolhido();
    /// Leaving the customer: an NF-e needs the customer's city and state.
    void SaiCliente();
    /// "Devol.": the customer who returns the goods, the return nature and its ICMS rate.
    void EntraDevolucao();
    /// The CFOP chosen in its list: a return nature selects "Devol.".
    void CfopEscolhido();
    void SaiIndPres();
    void SaiIndFinal();
    void CorrigeChave();
    void CorrigeProtocolo();
    void TotalDigitado();

    // ---- list
    void EntraLista();
    void SaiLista();
    void BuscaDigitada();
    void BuscaEnter();
    void Listar();
    void TodosClicado();
    void TipoListaClicado();
    void OrdenaLista(int coluna);
    void AbreListada();
    ListaNFSaida::Opcoes OpcoesLista() const;

    // ---- tax grid
    /// A finished cell edit of the item grid: post, apply what the user accepted for every
    /// item, recompute the edited row, refresh the sums.
    void GradeEditada();
    /// The value a cell editor leaves for `coluna` (field name): the apply-to-all question.
    void ValidaCelula(const QString& coluna, const QString& texto);
    /// Drops an apply-to-all answer whose edit did not finish.
    void DescartaAplicaTodos();
    /// A rate or amount of ICMS or IPI changed in the grid of a return invoice: the item's
    /// situation becomes "00" (ICMS) or "99" (IPI) when the other of the pair is above 0.
    void RegraDevolucao(const QString& coluna);

    // ---- tax-authority and document actions (GroupBox12 under the title, the document
    // buttons of the instalments tab, the period filter and batch of the list tab)
    // document build, transmission, prints and the hand-over pick-up (NFSaidaTransmissao.cpp)
    void GeraTransmite();     ///< cxButton22 "Gerar | Transmitir"
    void GeraSemTransmitir(); ///< cxButton28 "Gerar"
    void ImprimeDanfe();      ///< cxButton24
    void ExportaPdf();        ///< cxButton34
    void EnviaEmail();        ///< cxButton21
    void ImprimeDanfeXml();   ///< cxButton29
    void CopiaXml();          ///< cxButton17
    void GeraEtiquetas();     ///< cxButton37
    void NotaPromissoria();   ///< cxButton38
    void FiltraPeriodo();     ///< cxButton50
    void TransmiteTodas();    ///< cxTransmitirTodas
    // events, consultations and hand-over aids (NFSaidaEventos.cpp)
    void CancelaNFe();     ///< cxButton23
    void CartaCorrecao();  ///< cxButton27
    void Inutiliza();      ///< cxButton25
    void Autoriza();       ///< cxButton35
    void ConsultaChave();  ///< cxButton31
    void ConsultaRecibo(); ///< cxButton20
    void ConsultaXml();    ///< cxButton30
    void StatusServico();  ///< cxButton26
    void EtiquetaEnvio();  ///< cxButton40
    void EnviaWhatsApp();  ///< cxButton51
    /// "Opções" (cxButton32) shows the second set of actions, cxButton33 the first again.
    void MostraOpcoes(bool segundoConjunto);

    // ---- emission area (NFSaidaTransmissao.cpp): the NF-e component with its two print
    // components and the settings applied, the authority's answer kept as XML text for the
    // viewer until the answer tab takes it, and the item opened for correction (by position in
    // the list, or by CODAUT)
    struct Emissao;
    Emissao& emissao();
    void abreItemEmEdicao(int posicao, qint64 codaut, const QString& campo);
    std::shared_ptr<Emissao> emissao_;
    // nfmail area: what follows an authorised NF-e's transmission (the automatic e-mail of the
    // settings, the boleto offer) and the mail's subject of the mail-client model
    void EmailAutomatico();
    void OfereceBoleto();
    QString assuntoEmail();

    // ---- the settings tab (NFSaidaConfiguracoes.cpp)
    /// Shows the "Salvo" caption of the save button this long (tests set 0).
    static int EsperaSalvoMs;
    /// The page of the program's INI and the `config` row into the tab's boxes.
    void LeConfiguracoes();
    /// The tab's boxes into the program's INI; typed secrets into the SecretStore.
    void GravaConfiguracoes();
    /// "&Salvar Configurações" (cxButton15).
    void SalvaConfiguracoes();
    void EntraConfiguracoes();
    void SaiConfiguracoes();
    void EscolheLogo();               ///< cxButton16
    void EscolheArquivoCertificado(); ///< cxButton10
    void EscolheCertificado();        ///< cxButton18
    void EscolhePastaLogs();          ///< cxButton19
    void ProtocoloEscolhido();        ///< cbSSLType chosen
    void BibliotecaEscolhida();       ///< cbSSLLib chosen
    void MargensPadrao(bool nfce);    ///< cxButton42 (NF-e), cxButton43 (NFC-e)
    void MensagemCredito();           ///< cxButton47, and leaving the rate box
    void DesativaMensagemCredito();   ///< cxButton41
    /// The expiry warning of the desk's opening, at most once a day.
    void AvisaValidadeCertificado();
    /// Shows the certificate picker modally; tests answer it.
    std::function<int(desktools::TFrmSelecionarCertificado&)> mostraSeletorCertificado;

    // ---- the answer tab (TabSheet6, hidden until an answer is shown)
    /// Puts the service's answer into MemoResp and the whole raw answer into memoRespWS, and
    /// shows the answer in WBResposta; the page shown does not change.
    void PreencheResposta(const QString& resposta, const QString& respostaCompleta = {});
    /// PreencheResposta, then the answer tab is made visible and shown.
    void MostraResposta(const QString& resposta, const QString& respostaCompleta = {});
    /// Shows the answer tab with what it holds.
    void MostraAbaResposta();
    /// Renders the text of MemoResp in WBResposta (indented when it is XML).
    void MostraXML();
    /// `texto` indented when it is well-formed XML, else as it is.
    static QString XmlLegivel(const QString& texto);

    // ---- events and consultations: area of NFSaidaEventos.cpp and src/fiscal/desk/eventos
    /// The NF-e component of the events and consultations (made on first use), its folders
    /// and the authority's last answer.
    nfeeventos::ComponenteDesk& ComponenteEventos();
    /// cxButton9 "Altera número da Nota" (administrator only).
    void AlteraNumero();
    /// cxButton39 "Editar Relatório": the shipping label's template in the designer.
    void EditaEtiquetaEnvio();

private:
    /// Consults the authority about the generated invoice (its XML) and, when it is
    /// authorised there, completes the row; true when it did.
    bool RecuperaAutorizacao();
    void MostraConfirmacao();
    nfeeventos::ComponenteDesk* componenteEventos_ = nullptr;

public:

    bool cabecalhoEditando() const;
    bool itemEditando() const;
    bool parcelaEditando() const;

    // ---- components
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSheet6 = nullptr; ///< answer tab, page index 4
    QPlainTextEdit* WBResposta = nullptr;
    QPlainTextEdit* MemoResp = nullptr;
    QPlainTextEdit* memoRespWS = nullptr;
    QPushButton* cxButton6 = nullptr;
    QPushButton* cxButton36 = nullptr;
    QPushButton* cxButton39 = nullptr;

    // actions
    QGroupBox* GroupBox12 = nullptr;
    QPushButton* cxButton22 = nullptr;
    QPushButton* cxButton28 = nullptr;
    QPushButton* cxButton23 = nullptr;
    QPushButton* cxButton27 = nullptr;
    QPushButton* cxButton25 = nullptr;
    QPushButton* cxButton35 = nullptr;
    QPushButton* cxButton31 = nullptr;
    QPushButton* cxButton20 = nullptr;
    QPushButton* cxButton30 = nullptr;
    QPushButton* cxButton26 = nullptr;
    QPushButton* cxButton24 = nullptr;
    QPushButton* cxButton34 = nullptr;
    QPushButton* cxButton21 = nullptr;
    QPushButton* cxButton29 = nullptr;
    QPushButton* cxButton17 = nullptr;
    QPushButton* cxButton32 = nullptr;
    QPushButton* cxButton33 = nullptr;
    QPushButton* cxButton51 = nullptr;
    QPushButton* cxButton37 = nullptr;
    QPushButton* cxButton38 = nullptr;
    QPushButton* cxButton40 = nullptr;
    QPushButton* cxButton50 = nullptr;
    QPushButton* cxTransmitirTodas = nullptr;

    // header
    TDBNavigator* cxDBNavigator1 = nullptr;
    TDBLookupComboBox* dxDBLookupEdit2 = nullptr; ///< salesperson
    TDBLookupComboBox* dxDBLookupEdit1 = nullptr; ///< customer
    QCheckBox* cxCheckBox2 = nullptr;             ///< "Consultar por Razão"
    QLineEdit* dxDBLookupEdit11 = nullptr;        ///< customer's state
    QLabel* Label1 = nullptr;
    TDBEdit* DBEdit1 = nullptr; ///< NUMENFS
    QPushButton* cxButton9 = nullptr; ///< "Altera número da Nota"
    TDBLookupComboBox* cxDBLookupComboBox3 = nullptr; ///< CFOP number
    TDBLookupComboBox* dxDBLookupEdit7 = nullptr;     ///< nature of the operation
    TDBEdit* DBDateEdit3 = nullptr;
    TDBEdit* DBDateEdit2 = nullptr;
    TDBEdit* dxDBTimeEdit12 = nullptr;
    QGroupBox* GroupBox18 = nullptr;
    QRadioButton* RadioButton3 = nullptr; ///< NF-e
    QRadioButton* RadioButton4 = nullptr; ///< NFC-e
    QRadioButton* RadioButton5 = nullptr; ///< NFS-e
    QGroupBox* GroupBox13 = nullptr;
    QRadioButton* RadioButton2 = nullptr; ///< Saída
    QRadioButton* RadioButton1 = nullptr; ///< Entrada
    QGroupBox* GroupBox27 = nullptr;
    QRadioButton* RBNormal = nullptr;
    QRadioButton* RbCompl = nullptr;
    QRadioButton* RbAjuste = nullptr;
    QRadioButton* RbDevol = nullptr;
    TDBComboBox* DBIndPres = nullptr;
    TDBComboBox* DBIndFinal = nullptr;
    TDBComboBox* DBindIntermed = nullptr;
    TDBComboBox* DBTipoFrete = nullptr;
    TDBCheckBox* cxDBCheckBox1 = nullptr;
    TDBEdit* fcCalcEdit11 = nullptr; ///< freight
    TDBEdit* fcCalcEdit17 = nullptr; ///< insurance
    TDBEdit* fcCalcEdit18 = nullptr; ///< other expenses
    TDBEdit* fcCalcEdit14 = nullptr; ///< ST
    TDBEdit* fcCalcEdit3 = nullptr;  ///< discount
    TDBEdit* fcCalcEdit5 = nullptr;  ///< invoice total
    TDBEdit* fcCalcEdit22 = nullptr; ///< net weight
    TDBEdit* DBEditTransportador = nullptr;
    TDBEdit* DBEdit10 = nullptr; ///< access key
    TDBEdit* DBEdit6 = nullptr;  ///< protocol
    TDBEdit* DBEditRecibo = nullptr;
    QGroupBox* GroupBox9 = nullptr;
    TDBMemo* DBMemo3 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton8 = nullptr;
    QPushButton* cxButton12 = nullptr;
    QPushButton* cxButton13 = nullptr;
    QPushButton* cxButton49 = nullptr;

    // items
    QGroupBox* GroupBox1 = nullptr;
    TDBNavigator* cxDBNavigator2 = nullptr;
    /// Product code and product description: both list the product list (by IDEPRO and by
    /// DESPRO) on the item's CODPRO and open on the product saved or deleted last.
    TDBLookupComboBox* dxDBLookupEdit4 = nullptr;
    TDBLookupComboBox* dxDBLookupEdit3 = nullptr;
    TDBEdit* dxDBSpinEdit1 = nullptr;
    TDBEdit* fcCalcEdit1 = nullptr;
    TDBEdit* fcCalcEdit2 = nullptr;
    QLineEdit* fcCalcEdit8 = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton46 = nullptr;
    QPushButton* cxButton14 = nullptr;
    TDBGrid* dxDBGrid1 = nullptr;
    QLabel* PanelMensagem = nullptr;

    // instalments
    QGroupBox* GroupBox4 = nullptr;
    TDBNavigator* cxDBNavigator3 = nullptr;
    TDBLookupComboBox* dxDBLookupEdit5 = nullptr;
    TDBEdit* DBDateVenc = nullptr;
    TDBEdit* DBValorVenc = nullptr;
    QSpinBox* dxSpinEdit2 = nullptr;
    TDBGrid* RxDBGrid1 = nullptr;
    QLabel* PainelTOTAL = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton5 = nullptr;
    QPushButton* cxButton11 = nullptr;

    // list
    QLineEdit* Edit1 = nullptr;
    QRadioButton* cxRadioButton1 = nullptr;
    QRadioButton* cxRadioButton2 = nullptr;
    QRadioButton* cxRadioButton3 = nullptr;
    QRadioButton* cxRadioButton4 = nullptr;
    QRadioButton* cxRadioButton5 = nullptr;
    QRadioButton* cxRadioButton6 = nullptr;
    QRadioButton* CxAmbos = nullptr;
    QRadioButton* CxNFE = nullptr;
    QRadioButton* CxNFCE = nullptr;
    QCheckBox* cxCheckBox1 = nullptr; ///< approximate
    QCheckBox* cxCheckBox3 = nullptr; ///< quick search on Enter
    QCheckBox* cxCPFCNPJ = nullptr;
    QSpinBox* dxUltimos = nullptr;
    QCheckBox* CxFiltroTodos = nullptr;
    QPushButton* cxFiltro = nullptr;
    QPushButton* cxSelecionar = nullptr;
    TDBGrid* RxDBGrid2 = nullptr;

    // ---- hand-over pick-up, period filter and batch transmission (NFSaidaRecolhe.cpp; the
    // controls are made by buildLista). FiltraPeriodo and TransmiteTodas above are theirs too.
    QGroupBox* GroupBoxEmissao = nullptr; ///< "&Emissão - Entre"
    QDateEdit* DateEdit2 = nullptr;       ///< first issue day; at its minimum it is empty
    QDateEdit* DateEdit3 = nullptr;       ///< last issue day
    QRadioButton* cxTrans = nullptr;
    QRadioButton* cxTransNao = nullptr;
    QRadioButton* cxTransAmbas = nullptr;
    /// Picks a directly handed-over NFC-e up once the desk is maximised (1500 ms).
    QTimer* TimerClicoNFC = nullptr;
    /// Creation: the period's defaults, then every handed-over invoice re-processed.
    void IniciaRecolha();
    /// Last step of the activation: the timer waits for a direct hand-over.
    void LigaRecolhaDireta();
    void TimerClicoNFCTimer();
    /// One of the transmitted / not transmitted / both choices clicked.
    void TransClicado();
    /// A click on column `coluna` of the list: the "Tipo" column transmits its invoice.
    void TransmiteDaLista(int coluna);

    // settings (TabSheet5)
    QRadioButton* RTipoNFE = nullptr;
    QRadioButton* RTipoNFCE = nullptr;
    TDBEdit* DBEdit16 = nullptr;     ///< CAMINHO, the certificate file
    QLineEdit* DBEdit17 = nullptr;   ///< certificate password (typed only; kept in the SecretStore)
    TDBEdit* DBEdit18 = nullptr;     ///< NSERIE
    TDBEdit* DBEditIdCSC = nullptr;  ///< IDCSC
    QLineEdit* EdCSC = nullptr;      ///< NFC-e CSC (typed only; kept in the SecretStore)
    QLineEdit* EdSerieNFe = nullptr;
    QLineEdit* EdSerieNFCe = nullptr;
    QComboBox* cbFormaEmissao = nullptr;
    QComboBox* rgTipoDanfe = nullptr;
    QLineEdit* edtLogoMarca = nullptr;
    QComboBox* cbAmbiente = nullptr;
    QLineEdit* EdAguardar = nullptr;
    QLineEdit* EdTentativas = nullptr;
    QLineEdit* EdIntervalo = nullptr;
    QSpinBox* dxSpinTimeOut = nullptr;
    QCheckBox* ckAjustarAut = nullptr;
    QComboBox* cbSSLType = nullptr;
    QComboBox* cbSSLLib = nullptr;
    QComboBox* cbSSLCryptLib = nullptr;
    QComboBox* cbSSLHttpLib = nullptr;
    QComboBox* cbSSLXmlSignLib = nullptr;
    QLineEdit* EdProxyHost = nullptr;
    QLineEdit* EdProxyPorta = nullptr;
    QLineEdit* EdProxyUser = nullptr;
    QLineEdit* EdProxySenha = nullptr; ///< typed only; kept in the SecretStore
    QLineEdit* EdNFSup = nullptr;
    QLineEdit* EdNFInf = nullptr;
    QLineEdit* EdNFEsq = nullptr;
    QLineEdit* EdNFDir = nullptr;
    QLineEdit* EdLarguraCodPro = nullptr;
    QLineEdit* EdNFCSup = nullptr;
    QLineEdit* EdNFCInf = nullptr;
    QLineEdit* EdNFCEsq = nullptr;
    QLineEdit* EdNFCDir = nullptr;
    QLineEdit* EdNFCBobina = nullptr;
    QCheckBox* ckVisualizar = nullptr;
    QCheckBox* ckTribAproximado = nullptr;
    QCheckBox* ckEnviaEmail = nullptr;
    QCheckBox* ckEmailModeloAntigo = nullptr;
    QCheckBox* ckGeraEfetivo = nullptr;
    QCheckBox* ckGeraErro938 = nullptr;
    QCheckBox* ckInformarResp = nullptr;
    QCheckBox* ckSalvar = nullptr;
    QLineEdit* edtPathLogs = nullptr;
    TDBMemo* DBMemo1 = nullptr;      ///< MENSAGEM
    TDBEdit* fcCalcEdit10 = nullptr; ///< ALIQUOTADADOSNFE
    QPushButton* cxButton10 = nullptr;
    QPushButton* cxButton15 = nullptr;
    QPushButton* cxButton16 = nullptr;
    QPushButton* cxButton18 = nullptr;
    QPushButton* cxButton19 = nullptr;
    QPushButton* cxButton41 = nullptr;
    QPushButton* cxButton42 = nullptr;
    QPushButton* cxButton43 = nullptr;
    QPushButton* cxButton44 = nullptr;
    QPushButton* cxButton45 = nullptr;
    QPushButton* cxButton47 = nullptr;

    void FormActivate() override;
    void FormDeactivate() override;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCabecalho();
    void buildItens();
    void buildVencimentos();
    void buildLista();
    void buildConfiguracoes();
    void buildResposta();
    void buildAcoes(QVBoxLayout* raiz);
    void ligaCabecalho();
    void ligaItens();
    void ligaLista();
    void escala();
    void larguras();
    void gravaLarguras();
    void listaInicial();
    /// The tab guard: true lets the page change.
    bool trocaAba(QWidget* destino);
    void mostraAba(QWidget* aba);
    /// The data tab shown: tabs, the authorised XML, the row's switches, "Imprimir DANFE".
    void entraDados();
    void entraItens();
    void entraVencimentos();
    void saiVencimentos();
    void AtualizaAbas();
    void AtualizaTela();
    void CarregaCFOP();
    void CarregaCFOPFaixa(const QString& faixa);
    void reabreConfig();
    void resumoItens();
    void marcaTipo(QRadioButton* botao);
    void limpaDigitacao();
    bool clienteNoEstado() const;
    QString ufCliente() const;
    QString ufEmpresa() const;
    QString cfg(const QString& coluna) const;
    QString descricaoCfop() const;
    bool naturezaDevolucao() const;
    TField* nf(const QString& nome) const;
    TField* it(const QString& nome) const;
    TField* vc(const QString& nome) const;
    void navegaCabecalho(int botao);
    void navegaItens(int botao);
    void navegaParcelas(int botao);
    /// The item takes the visible product of `codigo`; false when there is none.
    bool produtoDoCodigo(const QString& codigo);
    /// The focus is in the product-code lookup (the box or its line edit).
    bool focoNoCodigo() const;
    /// The code lookup shows the item's own code also when the product list lacks its row.
    void mostraCodigoDoItem();
    void aplicaTodos();
    /// The end of validity of the configured certificate (throws when it does not load).
    QDateTime ValidadeCertificado();

    std::unique_ptr<nfsaida::NFSaidaDesk> desk_;
    bool trocandoPorTecla_ = false;
    bool marcandoTipo_ = false;
    bool listando_ = false;
    bool chaveMostraId_ = false;
    int alturaMemo_ = 0;
    int alturaGrupo_ = 0;
    QWidget* abaAtual_ = nullptr;
    qint64 notaDaGrade_ = -1;
    int imagensAbas_[3] = {-1, -1, -1}; ///< data, items, instalments
};

/// Puts the desk under its menu item (NotaFiscaldeSada1, slot "TFrmNFSaida").
void registerNFSaidaForms();

} // namespace zedmar
