/*
 * Builds a maximized MDI settings window whose controls are bound to the single config dataset
 * DM()->QuConfig through DsConfig. buildControls creates the check boxes from the Opcoes table
 * into named groups, along with the CFOP lookup boxes, and connects the handlers. FormCreate then
 * puts default CFOP keys into empty columns. The click handlers run after the box has stored its
 * value; some run bulk SQL updates behind a progress window, with Espera pauses between steps.
 * Leaving a CFOP box checks its code against its side. Closing posts the record and sets which
 * main-menu items are visible. CONFIGQTDClick can replace the report template folder through
 * trocaModelosRelatorio.
 */
#include "app/FrmConfig.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/services/Session.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"

#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>
#include <stdexcept>

using namespace zedmar;

namespace {

// Session flags of the window: they outlive it, as the unit's variables do.
bool g_caixaExplicado = false;    // cleared when the window is created
// Shows the stock-depot explanation at most once between closes of the window.
bool g_depositoExplicado = false; // cleared when the window closes
// Set when the user declines the ESTNEGATIVO question, and cleared when that box regains focus
// (eventFilter). While it is set, ESTNEGATIVOClick does nothing.
bool g_suprimeEstNegativo = false;
// Works the same way for CONFIGQTD and CONFIGQTDClick.
bool g_suprimeConfigQtd = false;

// Object names of the group boxes. They also serve as keys of the grupos hash, which is how Opcoes
// entries find their group.
const char* const kGrupoNFe = "GrpNFe";
const char* const kGrupoEntrada = "GrpNFEntrada";
const char* const kGrupoVisual = "GrpVisualizacao";
const char* const kGrupoVendas = "GrpVendas";
const char* const kGrupoNaoMov = "GrpNaoMovimentar";
const char* const kGrupoGeral = "GrpGeral";

// One default-CFOP lookup: the config column it edits, the side and caption labels, a tooltip, and
// the `cof` row key written back when a code falls on the wrong side.
struct CFOPPadrao {
    const char* coluna;
    const char* lado;
    const char* legenda;
    const char* dica;
    int chavePadrao;
    bool saida; // sales side: codes 5000 and above; purchases: 4999 and below
};

// Order matters: entries at even indices start a side, so the "Vendas" label goes on grid row 0
// and "Compras" on row 2.
const CFOPPadrao kCFOPs[] = {
    {"COF1", "Vendas", "Dentro:", "CFOP padrão para dentro do estado, utilizado para agilizar a geração da NF-e.", 216, true},
    {"COF2", "Vendas", "Fora:", "CFOP padrão para fora do estado, utilizado para agilizar a geração da NF-e.", 331, true},
    {"COF1NFE", "Compras", "Dentro:",
     "CFOP padrão para dentro do estado, utilizado para agilizar a importação de NF-e (XML).", 2, false},
    {"COF2NFE", "Compras", "Fora:",
     "CFOP padrão para fora do estado, utilizado para agilizar a importação de NF-e (XML).", 100, false},
};

// Null columns get these `cof` row keys (not CFOP codes) when the window opens.
const std::pair<const char*, int> kChavesPadrao[] = {{"COF1", 216}, {"COF2", 331}, {"COF1NFE", 2}, {"COF2NFE", 100}, {"COF3", 274}, {"COF4", 391}};

// Object names of main-menu items that FormClose shows or hides according to ATACADO.
const char* const kItensAtacado[] = {"ListaPreodeAtacado1", "ListadePrecoPAtacadoeVarejo1",
                                     "ListadePreoPAtacadoesemEstoque1", "ListadePreoPAtacadoporFornecedor1",
                                     "ListadePreoCustoePAtacado1", "N21"};

// Config columns that ESTNEGATIVOClick sets together to "S" or "N".
const char* const kListasEstoque[] = {"LISTAPED", "LISTAPED2", "LISTAORC", "LISTAOS", "LISTANFS", "LISTAVEN"};

// Every read and write in this window goes through this dataset's current record.
TADOQuery* config() { return DM()->QuConfig; }

// Returns the column's value as text, which callers compare with "S".
QString valorConfig(const char* coluna)
{
    return config()->FieldByName(QLatin1String(coluna))->AsString();
}

void setConfig(const QString& coluna, const QString& valor)
{
    config()->FieldByName(coluna)->setAsString(valor);
}

// Closing and reopening re-reads rows that a direct SQL update changed. A null dataset is skipped.
void reabre(TDataSet* ds)
{
    if (!ds)
        return;
    ds->Close();
    ds->Open();
}

/// Makes the folder of a system path and gives its local path.
QString criaPasta(const QString& sistema)
{
    // The system-style path is mapped to a writable local path, and every missing level is
    // created.
    const QString local = ProgramHome::resolveForWrite(sistema);
    QDir().mkpath(local);
    return local;
}

/// The progress window while a bulk step runs; hidden again however the step ends.
class Progresso {
public:
    // The window shows on construction and is hidden and deleted by the destructor, so it also
    // goes away when the step throws.
    Progresso(const QString& titulo, const QString& status) : janela_(new TFrmStatusNFe(nullptr))
    {
        janela_->Mostra(titulo, status);
    }
    ~Progresso()
    {
        janela_->Esconde();
        delete janela_;
    }
    // Copying is deleted, since two copies would each delete the same window.
    Progresso(const Progresso&) = delete;
    Progresso& operator=(const Progresso&) = delete;

private:
    TFrmStatusNFe* janela_;
};

const QString kSucesso = QStringLiteral("Operação efetuada com sucesso.");

} // namespace

// By default this blocks the calling (GUI) thread for the given milliseconds.
std::function<void(int)> TFrmConfig::Espera = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };

const QList<TFrmConfig::Opcao>& TFrmConfig::Opcoes()
{
    // Within each group the boxes appear in table order. Every grupo must name a group that
    // buildControls creates, because the layout is looked up with grupos.value.
    static const QList<Opcao> opcoes = {
        {"ENVIAOBSPED", "Ao Transformar uma Venda em NF-e, enviar a Observação junto", kGrupoNFe},
        {"ENVIANPED", "Ao transformar a Venda em NF-e, informar o Nº da Venda nos Dados Adicionais", kGrupoNFe},
        {"CLIPESSOAIMPOSTO", "Clientes pessoa Física não gera imposto", kGrupoNFe},
        {"LEITORALTERNATIVO", "Na impressão da NF aparecer o Código Interno do produto \"Não o cód de barras\"",
         kGrupoNFe, "", "Y", "X"},
        {"CONFESTNF", "", kGrupoNFe, "", "S", "N", "Conferir estoque disponível antes de transmitir a NF"},
        {"IMPNOMEFAN", "Imprimir o nome Fantasia do Cliente nos Dados Adicionais", kGrupoNFe},
        {"ALTERACUSTO", "", kGrupoEntrada, "", "S", "N", "Ao Importar a Nota/XML, reajustar Preço de Custo "},
        {"ALTERAPRECO", "", kGrupoEntrada, "", "S", "N", "e Venda", true},
        {"GERASINTEGRA", "Informar impostos para geração do SINTEGRA", kGrupoEntrada},
        {"LEMBRETE", "Tela de Lembrete", kGrupoVisual, "Tela de Lembrete Inicial"},
        {"GERATROCO", "Informar Troco", kGrupoVisual,
         "Solicita o valor recebido do cliente em vendas à vista calculando e informando o troco"},
        {"EMAILPADRAO", "Envio de E-mail \"Padrão ZDMR\"", kGrupoVisual,
         "Tipo de Evnio de E-mail \"Padrão ZDMR ou do programa de e-mail do computador\""},
        {"CODIGOBARRA", "Ao usar o Leitor de Cód. Barras Gravar o Item Imediatamente", kGrupoVendas},
        {"ESTNEGATIVO", "Permitir Venda com Estoque Negativo", kGrupoVendas},
        {"ALTCAIXAPED", "Não alterar valor no caixa  mesmo se alterada a Venda(Itens)", kGrupoVendas},
        {"NAOMOVESTVEN", "Venda Rápida", kGrupoNaoMov},
        {"NAOMOVESTPED", "Pedido de Venda", kGrupoNaoMov},
        {"NAOMOVESTOS", "Ordem de Serviço", kGrupoNaoMov},
        {"NAOMOVESTNFS", "NF Saída | NF-e", kGrupoNaoMov},
        {"NAOMOVESTPED2", "Pedido (Bar e Restaurante)", kGrupoNaoMov},
        {"CAIXA", "Controle de Caixa", kGrupoGeral},
        {"PRODUCAO", "Controle de Produção", kGrupoGeral},
        {"AUTOPECAS", "Controle de Auto Peças", kGrupoGeral},
        {"DEPCONFIG", "Consulta Estoque (Almoxarifado)", kGrupoGeral},
        {"CONTROLELOTE", "Controle de Lotes (Produto)", kGrupoGeral},
        {"ATACADO", "Ativar Preço de Atacado e Varejo", kGrupoGeral},
        {"CONFIGQTD", "Utilizar Qtd. Fracionada (3 casas decimais \"KG/MT\")", kGrupoGeral},
    };
    return opcoes;
}

const QStringList& TFrmConfig::CamposQuantidade()
{
    // Names of dataset fields, as query name plus field name, whose display format follows
    // CONFIGQTD. Names DM()->FindField cannot find are skipped by CONFIGQTDClick.
    static const QStringList campos = [] {
        QStringList c = {"QuProdutoqtdpro", "QuProdutoQTDMPRO", "QuProdutoQTMPRO", "QuProdutoConsultaqtdpro",
                         "QuProdutoConsultaQTDMPRO", "QuProdutoConsultaQTMPRO", "QuProdutoLoteQTDLOT",
                         "QuNFEntradaProdqtdpro", "QuPedidoProdqtdpro", "QuNFSaidaProdqtdpro", "QuOrcamentoProdqtdpro",
                         "QuPedidoQTDPED", "QuPedido2QTDPED", "QuNFEntradaDetalheQTMPRO", "QuNFSaidaQTDNFS", "QuOSQTDOS",
                         "QuOrcamentoQTDORC", "QuVendaQTDVEN", "QuEntEstoqueQTDENT", "QuSaiEstoqueQTDSAI",
                         "QuPedidoProdQTDENTR", "QuPedidoProdQTDREST", "QuNFEntradaProdQTDDEVOLUCAO"};
        // Appends "QTDPRO", e.g. "QuOsProd" gives "QuOsProdQTDPRO".
        for (const char* q : {"QuPedidoProd2", "QuOsProd", "QuVendaProd", "QuEntEstoqueProd", "QuSaiEstoqueProd",
                              "QuProducao", "QuListagemProd", "QuNFEntradaDetalhe"})
            c << QLatin1String(q) + QStringLiteral("QTDPRO");
        // E.g. "Ped" gives "QuProdutoDetalhePedqtdpro".
        for (const char* v : {"NFE", "Ped", "NFS", "VEN", "OS", "Ped2", "ENTEST", "SAIEST"})
            c << QStringLiteral("QuProdutoDetalhe") + QLatin1String(v) + QStringLiteral("qtdpro");
        return c;
    }();
    return campos;
}

TFrmConfig::TFrmConfig(QWidget* owner) : TForm(owner, QStringLiteral("FrmConfig"))
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setCaption(QStringLiteral("Configuração"));
    KeyPreview = true;
    // buildControls must run before FormCreate, which uses boxes_ and LblCONFESTNF.
    buildControls();
    FormCreate();
    Show();
}

TFrmConfig::~TFrmConfig() = default;

void TFrmConfig::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    auto* grid = new QGridLayout(page);

    QHash<QString, QVBoxLayout*> grupos;
    // Creates a titled group box and registers its vertical layout under the group's name for the
    // option loop.
    auto novoGrupo = [&](const char* nome, const QString& titulo, QWidget* parent) {
        auto* box = new QGroupBox(titulo, parent);
        box->setObjectName(QLatin1String(nome));
        auto* layout = new QVBoxLayout(box);
        grupos.insert(QLatin1String(nome), layout);
        return box;
    };
    // The label becomes the field's buddy, so its mnemonic moves focus to the field.
    auto linhaRotulo = [](const QString& texto, QWidget* campo, QWidget* parent) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(texto, parent);
        label->setBuddy(campo);
        row->addWidget(label);
        row->addWidget(campo);
        row->addStretch(1);
        return row;
    };

    // NF-e / NFC-e: the two counters first, then its boxes.
    QGroupBox* nfe = novoGrupo(kGrupoNFe, QStringLiteral("NFe / NFC-e - Opções"), page);
    DBEditNUMENFS = new TDBEdit(nfe, QStringLiteral("DBEditNUMENFS"));
    DBEditNUMENFS->setDataSource(DM()->DsConfig);
    DBEditNUMENFS->setDataField(QStringLiteral("NUMENFS"));
    grupos[QLatin1String(kGrupoNFe)]->addLayout(
        linhaRotulo(QStringLiteral("Sequencial da NF-e, Informe o Número da Última NF-e:"), DBEditNUMENFS, nfe));
    DBEditNUMENFC = new TDBEdit(nfe, QStringLiteral("DBEditNUMENFC"));
    DBEditNUMENFC->setDataSource(DM()->DsConfig);
    DBEditNUMENFC->setDataField(QStringLiteral("NUMENFC"));
    grupos[QLatin1String(kGrupoNFe)]->addLayout(
        linhaRotulo(QStringLiteral("Sequencial da NFC-e, Informe o Número da Última NFC-e:"), DBEditNUMENFC, nfe));

    // Default CFOPs: lookup boxes over `cof` storing the row key and showing the code.
    auto* cfop = new QGroupBox(QStringLiteral("CFOP´s Padrão"), page);
    cfop->setObjectName(QStringLiteral("GrpCFOP"));
    auto* cfopGrid = new QGridLayout(cfop);
    int linha = 0;
    for (const CFOPPadrao& c : kCFOPs) {
        const QString coluna = QLatin1String(c.coluna);
        if (linha % 2 == 0)
            cfopGrid->addWidget(new QLabel(QLatin1String(c.lado), cfop), linha, 0);
        cfopGrid->addWidget(new QLabel(QLatin1String(c.legenda), cfop), linha, 1);
        // The box stores CODCOF (the row key) in the config column and shows COFCOF, the code,
        // from the `cof` list.
        auto* lookup = new TDBLookupComboBox(cfop, QStringLiteral("DBLookupComboBox") + coluna);
        lookup->setDataSource(DM()->DsConfig);
        lookup->setDataField(coluna);
        lookup->setListSource(DM()->DsCOF);
        lookup->setKeyField(QStringLiteral("CODCOF"));
        lookup->setListField(QStringLiteral("COFCOF"));
        lookup->setToolTip(QString::fromUtf8(c.dica));
        // The filter routes this box's FocusOut to CFOPExit.
        lookup->installEventFilter(this);
        LookupCFOP.insert(coluna, lookup);
        cfopGrid->addWidget(lookup, linha, 2);
        auto* consulta = new QPushButton(QStringLiteral("..."), cfop);
        consulta->setObjectName(QStringLiteral("Btn") + coluna);
        consulta->setToolTip(QStringLiteral("Consulta Código de Operação Fiscal"));
        consulta->setFocusPolicy(Qt::NoFocus);
        consulta->setFixedWidth(28);
        // Every "..." button opens the same main-menu item, COF1, whichever row it is on.
        bind(consulta, &QPushButton::clicked, this, [] { FrmPrincipal()->MenuItem(QStringLiteral("COF1"))->Click(); });
        cfopGrid->addWidget(consulta, linha, 3);
        ++linha;
    }

    QGroupBox* entrada = novoGrupo(kGrupoEntrada, QStringLiteral("NF ENTRADA (Compras)"), page);
    QGroupBox* visual = novoGrupo(kGrupoVisual, QStringLiteral("Visualização / Interação"), page);
    BtnPlanoDeFundo = new QPushButton(QStringLiteral("Plano de Fundo"), visual);
    BtnPlanoDeFundo->setObjectName(QStringLiteral("BtnPlanoDeFundo"));
    bind(BtnPlanoDeFundo, &QPushButton::clicked, this, [this] { PlanoDeFundoClick(); });
    grupos[QLatin1String(kGrupoVisual)]->addWidget(BtnPlanoDeFundo, 0, Qt::AlignLeft);

    QGroupBox* vendas = novoGrupo(kGrupoVendas, QStringLiteral("VENDAS"), page);
    // The "do not move stock" group sits inside VENDAS, starts hidden and is placed below the
    // ALTCAIXAPED row.
    GrpNaoMovimentar = novoGrupo(kGrupoNaoMov, QStringLiteral("NÃO Movimentar Estoque em"), vendas);
    GrpNaoMovimentar->setVisible(false);
    QGroupBox* geral = novoGrupo(kGrupoGeral, QStringLiteral("GERAL"), page);

    // The flag boxes, each into its group in table order.
    QHBoxLayout* ultimaLinha = nullptr;
    QList<QHBoxLayout*> linhas;
    for (const Opcao& o : Opcoes()) {
        const QString coluna = QLatin1String(o.coluna);
        QVBoxLayout* layout = grupos.value(QLatin1String(o.grupo));
        // A box belongs to its group's widget, so boxes of the hidden group hide with it.
        QWidget* parent = layout->parentWidget();
        auto* box = new TDBCheckBox(parent, QStringLiteral("DBCheckBox") + coluna);
        box->setText(QString::fromUtf8(o.legenda));
        box->ValueChecked = QLatin1String(o.marcado);
        box->ValueUnchecked = QLatin1String(o.desmarcado);
        box->setDataSource(DM()->DsConfig);
        box->setDataField(coluna);
        if (*o.dica)
            box->setToolTip(QString::fromUtf8(o.dica));
        boxes_.insert(coluna, box);
        // A new row is started unless the entry asks to continue the previous one.
        if (!o.mesmaLinha || !ultimaLinha) {
            ultimaLinha = new QHBoxLayout;
            linhas << ultimaLinha;
            layout->addLayout(ultimaLinha);
        }
        if (*o.rotulo) {
            auto* label = new QLabel(QString::fromUtf8(o.rotulo), parent);
            label->setObjectName(QStringLiteral("Lbl") + coluna);
            label->setBuddy(box);
            ultimaLinha->addWidget(label);
        }
        ultimaLinha->addWidget(box);
        // The button and the hidden group are only placed when ALTCAIXAPED is reached, so the
        // NAOMOV entries listed after it end up inside the group.
        if (coluna == QLatin1String("ALTCAIXAPED")) {
            // Below the sales boxes: the button that shows the "do not move stock" group.
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("NÃO Movimentar Estoque"), parent));
            BtnNaoMovimentar = new QPushButton(QStringLiteral("..."), parent);
            BtnNaoMovimentar->setObjectName(QStringLiteral("BtnNaoMovimentar"));
            BtnNaoMovimentar->setFixedWidth(28);
            bind(BtnNaoMovimentar, &QPushButton::clicked, this,
                 [this] { GrpNaoMovimentar->setVisible(!GrpNaoMovimentar->isVisible()); });
            row->addWidget(BtnNaoMovimentar);
            row->addStretch(1);
            layout->addLayout(row);
            layout->addWidget(GrpNaoMovimentar);
        }
    }
    // Stretches are added only after every widget is in place, so they stay at the end of each row
    // and group.
    for (QHBoxLayout* row : linhas)
        row->addStretch(1);
    for (QVBoxLayout* layout : grupos)
        layout->addStretch(1);
    cfopGrid->setColumnStretch(4, 1);
    cfopGrid->setRowStretch(4, 1);
    // This is the label built for CONFESTNF, found through its "Lbl" object name. FormCreate and
    // NAOMOVESTNFSClick toggle it together with its box.
    LblCONFESTNF = findChild<QLabel*>(QStringLiteral("LblCONFESTNF"));

    using Acao = void (TFrmConfig::*)();
    const std::pair<const char*, Acao> acoes[] = {
        {"CAIXA", &TFrmConfig::CAIXAClick},
        {"CLIPESSOAIMPOSTO", &TFrmConfig::CLIPESSOAIMPOSTOClick},
        {"ESTNEGATIVO", &TFrmConfig::ESTNEGATIVOClick},
        {"DEPCONFIG", &TFrmConfig::DEPCONFIGClick},
        {"PRODUCAO", &TFrmConfig::PRODUCAOClick},
        {"AUTOPECAS", &TFrmConfig::PRODUCAOClick},
        {"NAOMOVESTNFS", &TFrmConfig::NAOMOVESTNFSClick},
        {"ATACADO", &TFrmConfig::ATACADOClick},
        {"CONFIGQTD", &TFrmConfig::CONFIGQTDClick},
    };
    // Connected after the box's own handler, so each action sees the value already stored.
    for (const auto& [coluna, acao] : acoes)
        bind(boxes_.value(QLatin1String(coluna)), &QCheckBox::clicked, this, [this, acao = acao] { (this->*acao)(); });
    // These filters let eventFilter clear the suppression flags when the boxes regain focus.
    boxes_.value(QStringLiteral("ESTNEGATIVO"))->installEventFilter(this);
    boxes_.value(QStringLiteral("CONFIGQTD"))->installEventFilter(this);

    grid->addWidget(nfe, 0, 0);
    grid->addWidget(cfop, 1, 0);
    grid->addWidget(entrada, 2, 0);
    grid->addWidget(visual, 0, 1);
    grid->addWidget(vendas, 1, 1);
    grid->addWidget(geral, 2, 1);
    grid->setRowStretch(3, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    BtnAjuda->setObjectName(QStringLiteral("BtnAjuda"));
    BtnAjuda->setToolTip(QStringLiteral("Ajuda"));
    BtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setToolTip(QStringLiteral("Fechar"));
    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    botoes->addWidget(BtnAjuda);
    botoes->addWidget(BtnFechar);
    outer->addLayout(botoes);
}

void TFrmConfig::FormCreate()
{
    g_caixaExplicado = false;
    // The caixa explanation is reset for each new window, while the depot one is reset on close.
    ScaleToUser(this, ScaleRule::Wide1024);

    // With auto-edit on, changing a bound control puts the config dataset into edit. The handlers
    // depend on this edit state to tell user changes apart.
    DM()->DsConfig->setAutoEdit(true);
    TADOQuery* cof = DM()->QuCOF;
    // Reopens the CFOP list sorted by code, for the lookup boxes.
    cof->Close();
    cof->SQL.Clear();
    cof->SQL.Add(QStringLiteral("select * from cof"));
    cof->SQL.Add(QStringLiteral("order by cof.cofcof"));
    cof->Open();
    if (!config()->Active())
        config()->Open();
    config()->Edit();
    // Fills only empty columns and then posts, so keys already chosen are kept.
    for (const auto& [coluna, chave] : kChavesPadrao) {
        TField* f = config()->FieldByName(QLatin1String(coluna));
        if (f->IsNull())
            f->setAsInteger(chave);
    }
    config()->Post();

    // The stock-check option is visible only while NAOMOVESTNFS is "S".
    const bool confere = valorConfig("NAOMOVESTNFS") == QLatin1String("S");
    boxes_.value(QStringLiteral("CONFESTNF"))->setVisible(confere);
    LblCONFESTNF->setVisible(confere);
}

bool TFrmConfig::emEdicao() const
{
    // True only in edit state, not insert. The emEdicao and emEdicaoOuInsercao helpers gate which
    // handlers act.
    return config()->State() == dsEdit;
}

bool TFrmConfig::emEdicaoOuInsercao() const
{
    return config()->Editing();
}

void TFrmConfig::postaConfig()
{
    if (emEdicaoOuInsercao())
        config()->Post();
}

void TFrmConfig::desfazOpcao(const QString& coluna)
{
    TField* f = config()->FieldByName(coluna);
    // In edit, only this column goes back to its stored value. In insert, the whole new record is
    // cancelled.
    if (emEdicao())
        f->setValue(f->OldValue());
    else if (config()->State() == dsInsert)
        config()->Cancel();
}

void TFrmConfig::CFOPExit(const QString& coluna)
{
    if (!emEdicaoOuInsercao())
        return;
    TDBLookupComboBox* lookup = LookupCFOP.value(coluna);
    // The code is read from the text the box shows. Text that is not a number throws
    // EConversaoNumero.
    const QString texto = lookup->currentText();
    bool ok = false;
    const int codigo = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EConversaoNumero(texto);
    for (const CFOPPadrao& c : kCFOPs) {
        if (coluna != QLatin1String(c.coluna))
            continue;
        // Example: "1102" in the sales "Dentro" box is below 5000, so the column is reset to key
        // 216. "5102" in a purchases box is above 4999, so the column is reset to key 2.
        if (c.saida && codigo < 5000) {
            ShowMessage(QStringLiteral("CFOP inválido para saída de mercadoria, é necessário informar um CFOP correto."));
            config()->FieldByName(coluna)->setAsInteger(c.chavePadrao);
        } else if (!c.saida && codigo > 4999) {
            ShowMessage(QStringLiteral("CFOP inválido para entrada de mercadoria, é necessário informar um CFOP correto."));
            config()->FieldByName(coluna)->setAsInteger(c.chavePadrao);
        }
    }
}

void TFrmConfig::CAIXAClick()
{
    if (!emEdicao() || g_caixaExplicado)
        return;
    ShowMessage(QStringLiteral(
        "Marcando está opção o sistema solicitará todos os dias para que seja aberto e fechado o caixa antes de iniciar "
        "as vendas, com isso ficará registrado o movimento de caixa de cada dia.\r\n"
        "Estando marcada ou não esta opção o sistema registrará de qualquer forma as vendas diárias podendo tirar os "
        "relatórios posteriormente, a diferença é que se marcada será registrado o valor de abertura de caixa e "
        "fechamento de caixa todos os dias.\r\n"
        "Para abrir o caixa acesse o menu FINANCEIRO / CONTROLE DE CAIXA / ABRIR CAIXA manualmente, ou o ZDMR lhe "
        "lembrará de abrir no dia seguinte."));
    g_caixaExplicado = true;
    // Posts the change. Only when the box ends up checked is the user offered the cash-opening
    // menu item.
    config()->Post();
    if (CheckBox(QStringLiteral("CAIXA"))->isChecked()
        && MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo)
               == MsgResult::Yes)
        FrmPrincipal()->MenuItem(QStringLiteral("AbreCaixa1"))->Click();
}

void TFrmConfig::CLIPESSOAIMPOSTOClick()
{
    if (!emEdicaoOuInsercao())
        return;
    TADOConnection* conn = DM()->Connect;
    {
        Progresso progresso(QStringLiteral("Atualizando dados"), QStringLiteral("Aguarde..."));
        const QString sql = QStringLiteral("update cliente set ISENTODEIMP = :valor where TIPCLI = :tipo");
        // Checked: Física clients become exempt ("S") and Jurídica clients not exempt ("N"); other
        // types keep their value. Unchecked: every client becomes "N".
        if (CheckBox(QStringLiteral("CLIPESSOAIMPOSTO"))->isChecked()) {
            conn->Execute(sql, {{QStringLiteral("valor"), QStringLiteral("S")}, {QStringLiteral("tipo"), QStringLiteral("Física")}});
            Espera(7000);
            conn->Execute(sql, {{QStringLiteral("valor"), QStringLiteral("N")}, {QStringLiteral("tipo"), QStringLiteral("Jurídica")}});
        } else {
            conn->Execute(QStringLiteral("update cliente set ISENTODEIMP = :valor"), {{QStringLiteral("valor"), QStringLiteral("N")}});
        }
        Espera(7000);
        reabre(DM()->QuCliente);
        // The progress window closes at the end of this block, after the post.
        postaConfig();
    }
}

void TFrmConfig::ESTNEGATIVOClick()
{
    if (g_suprimeEstNegativo || !emEdicao())
        return;
    const QString coluna = QStringLiteral("ESTNEGATIVO");
    // A Yes writes the new flag to every product and re-reads the product dataset. The success
    // message comes after the progress window has closed.
    if (MessageBox(QStringLiteral("Gostaria de aplicar esta função para TODOS OS PRODUTOS cadastrados?"),
                   QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
        == MsgResult::Yes) {
        config()->Edit();
        {
            Progresso progresso(QStringLiteral("Atualizando os produtos"), QStringLiteral("Aguarde..."));
            DM()->Connect->Execute(QStringLiteral("update produto set estnegativo = :valor"),
                                   {{QStringLiteral("valor"), CheckBox(coluna)->isChecked() ? QStringLiteral("S") : QStringLiteral("N")}});
            Espera(2000);
            reabre(DM()->DsProduto->DataSet());
            config()->Post();
        }
        ShowMessage(kSucesso);
    } else {
        // A No restores the box's value and moves focus to the purchases CFOP box. The flag keeps
        // the handler quiet until the box is focused again.
        g_suprimeEstNegativo = true;
        desfazOpcao(coluna);
        if (TDBLookupComboBox* compras = LookupCFOP.value(QStringLiteral("COF1NFE")))
            compras->setFocus();
    }
    // The second question is asked whatever the first answer was. Its answer sets all six list
    // columns.
    const bool somenteDisponivel =
        MessageBox(QStringLiteral("Gostaria de listar somente os produtos com ESTOQUE DISPONÍVEL no momento da VENDA ?"
                                  "\r\n\r\nSe vc utiliza algum Produto o qual não é feito o Controle de Estoque - Clique em \"NÃO\""),
                   QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
        == MsgResult::Yes;
    config()->Edit();
    for (const char* lista : kListasEstoque)
        setConfig(QLatin1String(lista), somenteDisponivel ? QStringLiteral("S") : QStringLiteral("N"));
    config()->Post();
}

void TFrmConfig::mostraDeposito()
{
    TFrmPrincipal* principal = FrmPrincipal();
    // Estoque1 is made visible first, so the items shown next are reachable.
    if (!principal->isComponentVisible(QStringLiteral("Estoque1")))
        principal->setComponentVisible(QStringLiteral("Estoque1"), true);
    principal->setComponentVisible(QStringLiteral("N42"), true);
    principal->setComponentVisible(QStringLiteral("ConsultaEstoqueAlmoxarifado1"), true);
}

void TFrmConfig::DEPCONFIGClick()
{
    // The explanation and offer appear only once until the window closes. Each of them needs a
    // change made while editing.
    if (!emEdicao() || g_depositoExplicado)
        return;
    ShowMessage(QStringLiteral(
        "Para o funcionamento desta opção, é necessário ter instalado um segundo ZDMR como Servidor em outro computador "
        "em seu Estoque/Almoxarifado, onde o mesmo terá seu próprio cadastro de Produtos e Estoques separado para sua "
        "consulta.\r\n\r\n"
        "Para Configurar e Consultar seu estoque no almoxarifado acesse o menu \"Estoque / Consulta Estoque "
        "(Almoxarifado)\".\r\n\r\n"
        "Em caso de duvida entre em contato com o suporte."));
    g_depositoExplicado = true;
    if (MessageDlg(QStringLiteral("Gostaria de acessar este módulo agora ?"), MsgDlgType::Confirmation, MsgButtons::YesNo)
        == MsgResult::Yes) {
        config()->Post();
        mostraDeposito();
        FrmPrincipal()->MenuItem(QStringLiteral("ConsultaEstoqueAlmoxarifado1"))->Click();
    }
}

void TFrmConfig::PRODUCAOClick()
{
    if (!emEdicaoOuInsercao())
        return;
    TADOQuery* usuario = DM()->QuUsuario;
    const QString permissao = Session::current().value(QStringLiteral("PRODUCAO"));
    // Acts only when the session's PRODUCAO permission is "N" and the box was just checked.
    if (permissao != QLatin1String("N") || !CheckBox(QStringLiteral("PRODUCAO"))->isChecked())
        return;
    if (Session::current().administrator()) {
        // An administrator session grants the permission by updating the usuario row with codusu 1
        // and re-reading QuUsuario. Other users are only told how to grant it.
        DM()->Connect->Execute(QStringLiteral("update usuario set producao = :valor where codusu = :codigo"),
                               {{QStringLiteral("valor"), QStringLiteral("S")}, {QStringLiteral("codigo"), 1}});
        reabre(usuario);
    } else {
        ShowMessage(QStringLiteral("Para ativar a aba Produção no Cadastro de Produtos é necessário dar permissão a este "
                                   "usuário com o administrador (Menu Cadastrar / Usuários)."));
    }
}

void TFrmConfig::NAOMOVESTNFSClick()
{
    if (!emEdicaoOuInsercao())
        return;
    const bool marcado = CheckBox(QStringLiteral("NAOMOVESTNFS"))->isChecked();
    // The stock-check option follows NAOMOVESTNFS in value and visibility.
    setConfig(QStringLiteral("CONFESTNF"), marcado ? QStringLiteral("S") : QStringLiteral("N"));
    CheckBox(QStringLiteral("CONFESTNF"))->setVisible(marcado);
    LblCONFESTNF->setVisible(marcado);
}

void TFrmConfig::ATACADOClick()
{
    if (!emEdicao())
        return;
    {
        Progresso progresso(QStringLiteral("Atualizando o sistema"), QStringLiteral("Aguarde..."));
        // Products with no wholesale price get 0 before the record is posted.
        DM()->Connect->Execute(QStringLiteral("UPDATE produto set atapro=0 where atapro is null;"));
        Espera(3000);
    }
    config()->Post();
}

void TFrmConfig::CONFIGQTDClick()
{
    if (g_suprimeConfigQtd || !emEdicao())
        return;
    const QString coluna = QStringLiteral("CONFIGQTD");
    if (MessageBox(QStringLiteral("Confirma operação ?\r\nEsta operação implicará no visual, controle e relatórios "
                                  "relacionados ao estoque."),
                   QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes) {
        // A No restores the box's value and moves focus to ESTNEGATIVO. The flag keeps the handler
        // quiet until this box is focused again.
        g_suprimeConfigQtd = true;
        desfazOpcao(coluna);
        CheckBox(QStringLiteral("ESTNEGATIVO"))->setFocus();
        return;
    }
    QString erro;
    {
        Progresso progresso(QStringLiteral("Atualizando o sistema"), QStringLiteral("Aguarde..."));
        config()->Edit();
        criaPasta(QStringLiteral("c:\\Zedmar\\Relatorios_BK"));
        const bool fracionado = CheckBox(coluna)->isChecked();
        // Example: checked gives "#0.000", so 2.5 shows as "2,500"-style with three decimals;
        // unchecked gives "#0". The template set picked is "Fracionado" or "Padrao".
        const QString formato = fracionado ? QStringLiteral("#0.000") : QStringLiteral("#0");
        for (const QString& nome : CamposQuantidade())
            if (TField* f = DM()->FindField(nome))
                f->setDisplayFormat(formato);
        const QString conjunto = fracionado ? QStringLiteral("Fracionado") : QStringLiteral("Padrao");
        // The templates are swapped only when the matching seed set exists.
        if (QFileInfo(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\relatorios_Padrao\\") + conjunto)).isDir()) {
            try {
                trocaModelosRelatorio(conjunto);
            } catch (const std::exception& e) {
                // The failure is kept, not rethrown, so the record is still posted and the
                // progress window closes before the message.
                erro = QString::fromUtf8(e.what());
            }
        }
        config()->Post();
    }
    if (!erro.isEmpty())
        ShowMessage(erro);
    else
        ShowMessage(kSucesso);
}

namespace {

// Whether every file under `origem` is under `copia` with the same size (a copy that stopped
// half-way, or found no room, shows here).
bool copiaCompleta(const QString& origem, const QString& copia)
{
    // No copy folder means an incomplete copy. An origin with no files counts as complete once the
    // folder exists.
    if (!QFileInfo(copia).isDir())
        return false;
    QDirIterator it(origem, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(origem);
    while (it.hasNext()) {
        const QFileInfo arquivo(it.next());
        // The origin file's path relative to the origin, joined under the copy, e.g.
        // origem/a/b.rpt is expected at copia/a/b.rpt.
        const QFileInfo copiado(copia + u'/' + base.relativeFilePath(arquivo.filePath()));
        if (!copiado.isFile() || copiado.size() != arquivo.size())
            return false;
    }
    return true;
}

} // namespace

// The templates of the whole installation are replaced by the seed set of the quantity mode;
// the set in use is kept first under a time stamp. The set in use is removed only once the
// new one is in place, so a failed copy leaves the reports as they were.
void TFrmConfig::trocaModelosRelatorio(const QString& conjunto)
{
    const QString falha = QStringLiteral("Não foi possível substituir os modelos de relatório; os modelos atuais "
                                         "foram mantidos.");
    const QString base = QStringLiteral("c:\\Zedmar\\Relatorios_BK\\") + FormatDateTime(QStringLiteral("dd_mm_yy_hh_mm"), Clock::now());
    // A second switch within the same minute must not write over the first backup.
    QString stamp = base;
    // Example: if the base name exists, "_2" is tried, then "_3", until a name is free.
    for (int n = 2; QFileInfo::exists(ProgramHome::resolve(stamp)); ++n)
        stamp = base + u'_' + QString::number(n);
    const QString backup = criaPasta(stamp);

    const QString atual = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\relatorios"));
    const bool temAtual = QFileInfo(atual).isDir();
    if (temAtual) {
        // The backup is checked under stamp/<current folder name>. An incomplete backup stops the
        // swap before anything is changed.
        CopiaArquivoSilencioso(QStringLiteral("c:\\Zedmar\\relatorios\\"), stamp + u'\\');
        if (!copiaCompleta(atual, backup + u'/' + QFileInfo(atual).fileName()))
            throw std::runtime_error(falha.toStdString());
    }
    Espera(3000);
    // Copying the seed set into the program root gives a folder named after the set. If that copy
    // is incomplete, the partial folder is removed.
    CopiaArquivoSilencioso(QStringLiteral("c:\\Zedmar\\relatorios_Padrao\\") + conjunto, QStringLiteral("c:\\Zedmar\\"));
    const QString novo = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\") + conjunto);
    if (!copiaCompleta(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\relatorios_Padrao\\") + conjunto), novo)) {
        if (QFileInfo(novo).isDir())
            QDir(novo).removeRecursively();
        throw std::runtime_error(falha.toStdString());
    }
    Espera(3000);
    const QString antigo = atual + QStringLiteral(".antigo");
    if (temAtual) {
        // A ".antigo" folder left over from an earlier run is removed before the current set is
        // moved aside.
        QDir(antigo).removeRecursively();
        if (!QDir().rename(atual, antigo)) {
            QDir(novo).removeRecursively();
            throw std::runtime_error(falha.toStdString());
        }
    }
    Espera(3000);
    const QString destino = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Relatorios"));
    // If the new set cannot be moved into place, the old set is renamed back and the new copy is
    // removed.
    if (!QDir().rename(novo, destino)) {
        if (temAtual)
            QDir().rename(antigo, atual);
        QDir(novo).removeRecursively();
        throw std::runtime_error(falha.toStdString());
    }
    if (temAtual)
        QDir(antigo).removeRecursively();
}

void TFrmConfig::PlanoDeFundoClick()
{
    const std::optional<QString> arquivo =
        OpenFileDialog(QStringLiteral("Localizar - Papel de Parede"), QStringLiteral("(*.jpg),(*.jpeg) (*.jpg *.jpeg)"));
    if (!arquivo)
        return;
    // Files over 1,100,000 bytes are refused before any loading.
    if (QFileInfo(*arquivo).size() > 1100000) {
        ShowMessage(QStringLiteral("Esta imagem é muito grande para ser usada como Plano de Fundo, tente uma menor."));
        return;
    }
    QPixmap imagem(*arquivo);
    if (imagem.isNull()) {
        ShowMessage(QStringLiteral("Não foi possível abrir a imagem escolhida."));
        return;
    }
    if (TFrmPrincipal* principal = FrmPrincipal()) {
        // The picture is applied to the main window's MDI area at once, and then copied to the
        // fixed wallpaper file.
        principal->Area->setBackground(QBrush(imagem));
        principal->Area->viewport()->update();
    }
    const QString destino = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\PapelDeParede.jpg"));
    // Choosing the picture already in use must not truncate it while copying.
    if (QFileInfo(*arquivo).canonicalFilePath() != QFileInfo(destino).canonicalFilePath())
        CopiaArquivo(*arquivo, destino);
}

void TFrmConfig::FormClose(TCloseAction& action)
{
    // A pending edit is posted before the menu is set from the saved values.
    postaConfig();
    if (TFrmPrincipal* principal = FrmPrincipal()) {
        if (valorConfig("DEPCONFIG") == QLatin1String("S")) {
            mostraDeposito();
        } else {
            principal->setComponentVisible(QStringLiteral("N42"), false);
            principal->setComponentVisible(QStringLiteral("ConsultaEstoqueAlmoxarifado1"), false);
        }
        const bool atacado = valorConfig("ATACADO") == QLatin1String("S");
        for (const char* item : kItensAtacado)
            principal->setComponentVisible(QLatin1String(item), atacado);
    }
    g_depositoExplicado = false;
    action = caFree;
}

void TFrmConfig::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

bool TFrmConfig::eventFilter(QObject* watched, QEvent* event)
{
    // Focus returning to a box that was declined ends the suppression of its handler.
    if (event->type() == QEvent::FocusIn) {
        if (watched == boxes_.value(QStringLiteral("ESTNEGATIVO")))
            g_suprimeEstNegativo = false;
        else if (watched == boxes_.value(QStringLiteral("CONFIGQTD")))
            g_suprimeConfigQtd = false;
    } else if (event->type() == QEvent::FocusOut) {
        for (auto it = LookupCFOP.cbegin(); it != LookupCFOP.cend(); ++it)
            if (watched == it.value()) {
                const QString coluna = it.key();
                // The check runs inside guarded, and the event is still passed to TForm
                // afterwards.
                guarded([this, coluna] { CFOPExit(coluna); });
                break;
            }
    }
    return TForm::eventFilter(watched, event);
}

namespace zedmar {

void registerConfigForm()
{
    // Registers this window in the form catalog under the name "Lembrete1" and its class name.
    FormCatalog::instance().add<TFrmConfig>(QStringLiteral("Lembrete1"), QStringLiteral("TFrmConfig"));
}

} // namespace zedmar
