/*
 * Builds a stock check window over the reprocessarestoque working table, shared by a reprocessing
 * form and a movement-by-period form that differ only in titles, their own buttons and a date
 * range. The base class lays out the module boxes, a search panel, a grid and a button bar, and
 * keeps the shared list query in step with the search text, the chosen column and the last header
 * sort. The main button goes through Calcula, which empties the table, fills it through
 * CalculaEstoque with the box options and searches again. Reprocessa then writes each listed row's
 * reprocessed quantity into produto. The search column and the approximate flag are read from an
 * ini file on show and written back on close.
 */
#include "app/FrmReprocessarEstoque.h"

#include "app/CopiaSeguranca.h"
#include "platform/core/Clock.h"
#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/Report.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace zedmar;

namespace {

// Default title of the yes/no questions asked through pergunta.
const QString kAviso = QStringLiteral("Aviso");
// Settings file and section that keep the search column (FILTRO) and the approximate flag
// (APROXIMADA) between openings.
const QString kIni = QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");

/// One column of the list: field, title, share of the grid's width and the sort expression
/// (empty: the title does not sort).
struct Coluna {
    const char* campo;
    const char* titulo;
    // Multiplied by the form's width less 70 pixels in larguras; 0.48 of 1000 gives the
    // description 480 pixels.
    double largura;
    // May hold several expressions separated by ", "; OrdenaLista adds the direction to each one.
    const char* ordem;
};

// A row's position is its grid column index and header section: CODPRO is 0, QTDVENDA 8, TOTALENT
// 14, TOTALSAI 15 and QTDREPROCESSA 16, seventeen in all.
const Coluna kColunas[] = {
    {"CODPRO", "Cód.", 0.06, "reprocessarestoque.codpro"},
    {"CODIGO", "Cód. Interno", 0.11, "reprocessarestoque.codigo"},
    {"IDEPRO", "Cód. Barras", 0.11, "reprocessarestoque.idepro, reprocessarestoque.despro"},
    {"DESPRO", "Descrição", 0.48, "reprocessarestoque.despro"},
    {"QTDPRO", "Qtd. Atual", 0.09, "reprocessarestoque.qtdpro"},
    {"QTDEMBALAGEM", "Qtd. Embalagem", 0.08, ""},
    {"QTDNFE", "(+)T. NF Entrada", 0.09, "reprocessarestoque.QTDNFE"},
    {"QTDENTESTOQUE", "(+)T. Mov. Ent.", 0.09, "reprocessarestoque.QTDENTESTOQUE"},
    {"QTDVENDA", "(-)T. Venda (PDV)", 0.09, "reprocessarestoque.QTDVENDA"},
    {"QTDPED", "(-)T. Pedido", 0.09, "reprocessarestoque.QTDPED"},
    {"QTDNFS", "(-)T. NF Saída", 0.09, "reprocessarestoque.QTDNFS"},
    {"QTDOS", "(-)T. O.S", 0.09, "reprocessarestoque.QTDOS"},
    {"QTDPED2", "(-)T. Pedido (Bares)", 0.09, "reprocessarestoque.QTDPED2"},
    {"QTDSAIESTOQUE", "(-)T. Mov. Saída", 0.09, "reprocessarestoque.QTDSAIESTOQUE"},
    {"TOTALENT", "(+)TOTAL E.", 0.09, ""},
    {"TOTALSAI", "(-)TOTAL S.", 0.09, ""},
    {"QTDREPROCESSA", "Qtd. Reprocessada", 0.09, "reprocessarestoque.QTDREPROCESSA"},
};

// Box order (TabelasModulos) → list column.
const char* const kColunaModulo[] = {"QTDNFE", "QTDENTESTOQUE", "QTDVENDA", "QTDPED", "QTDNFS", "QTDOS", "QTDPED2", "QTDSAIESTOQUE"};

// Every method here reopens and reads the data module's shared list query instead of holding one
// of its own.
TADOQuery* lista()
{
    return DM()->QuReprocessarEstoque;
}

void mensagem(const QString& texto, const QString& titulo = QString())
{
    MessageBox(texto, titulo, mb::OK);
}

// True only for Yes; any other answer counts as no.
bool pergunta(const QString& texto, const QString& titulo = kAviso)
{
    return MessageBox(texto, titulo, mb::YesNo) == MsgResult::Yes;
}

} // namespace

// ---------------------------------------------------------------- the shared window

TFrmEstoqueConferencia::TFrmEstoqueConferencia(QWidget* owner, const QString& name, bool periodo)
    : TForm(owner, name), periodo_(periodo)
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    buildControls();
    // The list opens unfiltered on whatever rows the last calculation left, ordered by
    // description.
    TADOQuery* q = lista();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from reprocessarestoque"));
    q->SQL.Add(QStringLiteral("order by reprocessarestoque.despro"));
    q->Open();
    // Reopened so it reads the table's current contents.
    DM()->QuReprocessarEstoqueSUM->Close();
    DM()->QuReprocessarEstoqueSUM->Open();
    dxDBGrid1->setDataSource(DM()->DsReprocessarEstoque);
    AtualizaStatus();
}

TFrmEstoqueConferencia::~TFrmEstoqueConferencia() = default;

void TFrmEstoqueConferencia::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    outer->addLayout(topo);

    // The box title depends on the mode; the boxes' own texts, with their row counts, come in
    // FormShow.
    auto* grupoModulos = new QGroupBox(periodo_ ? QStringLiteral("Módulos à Consultar") : QStringLiteral("Módulos"), this);
    grupoModulos->setObjectName(QStringLiteral("GrupoModulos"));
    auto* gm = new QGridLayout(grupoModulos);
    // Each box gets its checked state before the toggled bindings at the end of buildControls, so
    // the starting state hides no column.
    auto caixa = [&](const char* nome, int linha, int coluna, bool marcada) {
        auto* box = new QCheckBox(grupoModulos);
        box->setObjectName(QLatin1String(nome));
        box->setChecked(marcada);
        gm->addWidget(box, linha, coluna);
        return box;
    };
    // The eight module boxes form two rows of four in modulos() order; column 4 holds the two
    // options.
    cxNFE = caixa("cxNFE", 0, 0, true);
    cxENT = caixa("cxENT", 1, 0, true);
    cxVEN = caixa("cxVEN", 0, 1, true);
    cxPED = caixa("cxPED", 1, 1, true);
    cxNFS = caixa("cxNFS", 0, 2, true);
    cxOS = caixa("cxOS", 1, 2, true);
    cxPED2 = caixa("cxPED2", 0, 3, true);
    cxSAI = caixa("cxSAI", 1, 3, true);
    cxNFSMesmo = caixa("cxNFSMesmo", 0, 4, false);
    cxNFSMesmo->setText(QStringLiteral("Mesmo se gerada da venda"));
    cxEmbalagem = caixa("cxEmbalagem", 1, 4, false);
    cxEmbalagem->setText(periodo_ ? QStringLiteral("Não calcular Qtd. Embal.") : QStringLiteral("Não calcular Qtd. Embalagem"));
    topo->addWidget(grupoModulos, 1);

    auto* grupoPesquisa = new QGroupBox(QStringLiteral("Pesquisa"), this);
    grupoPesquisa->setObjectName(QStringLiteral("GrupoPesquisa"));
    auto* gp = new QGridLayout(grupoPesquisa);
    Edit1 = new QLineEdit(grupoPesquisa);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    gp->addWidget(Edit1, 0, 0, 1, 4);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), grupoPesquisa);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setChecked(true);
    gp->addWidget(cxCheckBox1, 0, 4);
    auto radio = [&](const char* nome, const QString& texto, int coluna) {
        auto* r = new QRadioButton(texto, grupoPesquisa);
        r->setObjectName(QLatin1String(nome));
        gp->addWidget(r, 1, coluna);
        return r;
    };
    rbDescricao = radio("rbDescricao", QStringLiteral("&Descrição"), 0);
    rbCodBarras = radio("rbCodBarras", QStringLiteral("Cód &Barras"), 1);
    rbCodInterno = radio("rbCodInterno", QStringLiteral("Cód. Interno"), 2);
    rbCodigo = radio("rbCodigo", QStringLiteral("Cód."), 3);
    rbQtdAtual = radio("rbQtdAtual", QStringLiteral("Qtd Atual"), 4);
    rbQtdRep = radio("rbQtdRep", QStringLiteral("Qtd Rep."), 5);
    // Hidden in period mode, but colunaPesquisa still maps it to QTDREPROCESSA.
    rbQtdRep->setVisible(!periodo_);
    // Checked before the radios are bound, so building the form runs no search.
    rbDescricao->setChecked(true);
    gp->setColumnStretch(6, 1);
    auto* segunda = new QHBoxLayout;
    segunda->addWidget(grupoPesquisa, 1);
    outer->addLayout(segunda);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* gl = new QVBoxLayout(GroupBox1);
    gl->setContentsMargins(2, 2, 2, 2);
    dxDBGrid1 = new TDBGrid(GroupBox1, QStringLiteral("dxDBGrid1"));
    QList<TColumn> colunas;
    for (const Coluna& c : kColunas) {
        TColumn col;
        col.FieldName = QLatin1String(c.campo);
        QString titulo = QString::fromUtf8(c.titulo);
        // Only QTDREPROCESSA stays editable, so the user can correct the quantity that Reprocessa
        // writes.
        if (periodo_ && col.FieldName == QLatin1String("QTDPRO"))
            titulo = QStringLiteral("Qtd. Atual/Estoque");
        if (periodo_ && col.FieldName == QLatin1String("QTDREPROCESSA"))
            titulo = QStringLiteral("Qtd. Movimentada");
        col.Title = titulo;
        col.ReadOnly = col.FieldName != QLatin1String("QTDREPROCESSA");
        colunas << col;
    }
    dxDBGrid1->setColumns(colunas);
    dxDBGrid1->setOddRowTint(false);
    gl->addWidget(dxDBGrid1);
    outer->addWidget(GroupBox1, 1);
    for (int i = 0; i < int(std::size(kColunas)); ++i) {
        const QString campo = QLatin1String(kColunas[i].campo);
        // In reprocessing mode the two total columns, indexes 14 and 15, are hidden.
        if (!periodo_ && (campo == QLatin1String("TOTALENT") || campo == QLatin1String("TOTALSAI")))
            dxDBGrid1->setColumnHidden(i, true);
    }
    // An edited quantity is posted as soon as the cell is left.
    bind(dxDBGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [] {
        // Fires on every editor close; only a row in edit state is posted.
        if (lista()->State() == dsEdit)
            lista()->Post();
    });
    // The section index equals the kColunas position, which OrdenaLista expects.
    bind(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { OrdenaLista(section); });

    barraBotoes_ = new QWidget(this);
    auto* botoes = new QHBoxLayout(barraBotoes_);
    botoes->setContentsMargins(0, 0, 0, 0);
    // Its text and click handler come from the subclass.
    cxButton9 = new QPushButton(barraBotoes_);
    cxButton9->setObjectName(QStringLiteral("cxButton9"));
    botoes->addWidget(cxButton9);
    DBNavigator1 = new TDBNavigator(barraBotoes_, QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DM()->DsReprocessarEstoque);
    // No insert or delete buttons; a row can only be removed with Ctrl+Del in FormKeyDown.
    DBNavigator1->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast,
                                     TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    botoes->addWidget(DBNavigator1);
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"), barraBotoes_);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    botoes->addWidget(BtnImprimir);
    botoes->addStretch(1);
    cxButton8 = new QPushButton(QStringLiteral("Editar Relatório"), barraBotoes_);
    cxButton8->setObjectName(QStringLiteral("cxButton8"));
    botoes->addWidget(cxButton8);
    cxButton5 = new QPushButton(QStringLiteral("Fechar"), barraBotoes_);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    botoes->addWidget(cxButton5);
    outer->addWidget(barraBotoes_);

    // Finds the grid column of each module box by field name: box 2 (cxVEN) maps to QTDVENDA,
    // column 8, and clearing the box hides that column.
    for (int m = 0; m < 8; ++m) {
        QCheckBox* box = modulos().at(m);
        const int coluna = [m] {
            for (int i = 0; i < int(std::size(kColunas)); ++i)
                if (qstrcmp(kColunas[i].campo, kColunaModulo[m]) == 0)
                    return i;
            return -1;
        }();
        bind(box, &QCheckBox::toggled, this, [this, coluna](bool on) { dxDBGrid1->setColumnHidden(coluna, !on); });
    }
    // Toggled fires for the button being cleared and for the one being checked; only the checked
    // one searches, so each change runs one search.
    for (QRadioButton* r : {rbDescricao, rbCodBarras, rbCodInterno, rbCodigo, rbQtdAtual, rbQtdRep})
        bind(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Pesquisa();
        });
    // Every keystroke reruns the search.
    bind(Edit1, &QLineEdit::textChanged, this, [this] { Pesquisa(); });
    // Enter on digits only switches to barcode search; when barcode is already chosen, setChecked
    // would emit nothing, so the search is called directly.
    bind(Edit1, &QLineEdit::returnPressed, this, [this] {
        const QString texto = Edit1->text().trimmed();
        if (!texto.isEmpty() && SoNumeros(texto)) {
            if (rbCodBarras->isChecked())
                Pesquisa();
            else
                rbCodBarras->setChecked(true);
        }
    });
    bind(cxButton8, &QPushButton::clicked, this, [this] { FrmPrincipal()->EditaRelatorio(Modelo()); });
    bind(cxButton5, &QPushButton::clicked, this, [this] { Close(); });
    bind(BtnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
    // The "Registro X de Y" title follows record moves and data changes.
    connect(DM()->DsReprocessarEstoque, &TDataSource::recordMoved, this, [this] { AtualizaStatus(); });
    connect(DM()->DsReprocessarEstoque, &TDataSource::dataChanged, this, [this] { AtualizaStatus(); });
}

QList<QCheckBox*> TFrmEstoqueConferencia::modulos() const
{
    // Index m in this list, in kColunaModulo, in LegendasModulos and in ContaModulos' counts names
    // the same kind of document.
    return {cxNFE, cxENT, cxVEN, cxPED, cxNFS, cxOS, cxPED2, cxSAI};
}

QString TFrmEstoqueConferencia::ColunaDoModulo(int modulo)
{
    // No range check: modulo must be 0 to 7.
    return QLatin1String(kColunaModulo[modulo]);
}

OpcoesEstoque TFrmEstoqueConferencia::Opcoes() const
{
    // Only the boxes are read here; Calcula adds the dates for the period form.
    OpcoesEstoque o;
    o.nfe = cxNFE->isChecked();
    o.ent = cxENT->isChecked();
    o.ven = cxVEN->isChecked();
    o.ped = cxPED->isChecked();
    o.nfs = cxNFS->isChecked();
    o.os = cxOS->isChecked();
    o.ped2 = cxPED2->isChecked();
    o.sai = cxSAI->isChecked();
    o.nfsMesmo = cxNFSMesmo->isChecked();
    o.naoEmbalagem = cxEmbalagem->isChecked();
    return o;
}

QList<qint64> TFrmEstoqueConferencia::ContaModulos()
{
    // Counted on a query of its own: the shared counting query keeps its customer count.
    QList<qint64> contagens;
    // One count per table, in the order of TabelasModulos.
    for (const QString& tabela : TabelasModulos()) {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select count(*) as contacli from ") + tabela);
        q.Open();
        contagens << q.Fields(0)->AsLargeInt();
    }
    // Reopened on the customer count after the tables are counted.
    TADOQuery* conta = DM()->QuContaCli;
    conta->Close();
    conta->SQL.Clear();
    conta->SQL.Add(QStringLiteral("select count(codcli) as contacli from cliente"));
    conta->Open();
    return contagens;
}

void TFrmEstoqueConferencia::FormShow()
{
    // Cleared before the saved settings are read, so the first search starts from an empty text.
    Edit1->clear();
    leConfiguracao();
    const QStringList legendas = LegendasModulos();
    const QList<qint64> contagens = ContaModulos();
    for (int m = 0; m < 8; ++m)
        modulos().at(m)->setText(legendas.at(m) + QStringLiteral(" (") + QString::number(contagens.at(m)) + u')');
    Edit1->setFocus();
    Edit1->selectAll();
    larguras();
    AtualizaStatus();
}

void TFrmEstoqueConferencia::leConfiguracao()
{
    TIniFile ini(kIni);
    const QString filtro = ini.ReadString(kSecao, QStringLiteral("FILTRO"), QString());
    const QString aproximada = ini.ReadString(kSecao, QStringLiteral("APROXIMADA"), QString());
    // Only Edit1 is blocked; a radio checked here still runs Pesquisa through its own binding.
    const QSignalBlocker bloqueio(Edit1);
    // A missing or unknown value leaves the current radio as it is.
    if (filtro == QLatin1String("idepro"))
        rbCodBarras->setChecked(true);
    else if (filtro == QLatin1String("codigo"))
        rbCodInterno->setChecked(true);
    else if (filtro == QLatin1String("codpro"))
        rbCodigo->setChecked(true);
    else if (filtro == QLatin1String("despro"))
        rbDescricao->setChecked(true);
    // Likewise, any value other than "Sim" or "Nao" keeps the box as it is.
    if (aproximada == QLatin1String("Sim"))
        cxCheckBox1->setChecked(true);
    else if (aproximada == QLatin1String("Nao"))
        cxCheckBox1->setChecked(false);
}

void TFrmEstoqueConferencia::gravaConfiguracao()
{
    TIniFile ini(kIni);
    QString filtro;
    // With Qtd Atual or Qtd Rep. chosen, filtro stays empty and the stored FILTRO keeps its
    // earlier value.
    if (rbCodBarras->isChecked())
        filtro = QStringLiteral("idepro");
    else if (rbDescricao->isChecked())
        filtro = QStringLiteral("despro");
    else if (rbCodInterno->isChecked())
        filtro = QStringLiteral("codigo");
    else if (rbCodigo->isChecked())
        filtro = QStringLiteral("codpro");
    if (!filtro.isEmpty())
        ini.WriteString(kSecao, QStringLiteral("FILTRO"), filtro);
    // Written on every close, unlike FILTRO.
    ini.WriteString(kSecao, QStringLiteral("APROXIMADA"), cxCheckBox1->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
}

QString TFrmEstoqueConferencia::colunaPesquisa() const
{
    // Falls back to despro when Descrição, or no button, is checked.
    if (rbCodBarras->isChecked())
        return QStringLiteral("idepro");
    if (rbCodInterno->isChecked())
        return QStringLiteral("codigo");
    if (rbCodigo->isChecked())
        return QStringLiteral("codpro");
    if (rbQtdAtual->isChecked())
        return QStringLiteral("qtdpro");
    if (rbQtdRep->isChecked())
        return QStringLiteral("QTDREPROCESSA");
    return QStringLiteral("despro");
}

void TFrmEstoqueConferencia::Pesquisa()
{
    // The typed text is a bound value; the column comes from the radio buttons only.
    TADOQuery* q = lista();
    // A pending grid edit is discarded, not posted, before the query is closed.
    if (q->Editing())
        q->Cancel();
    const bool aproximada = cxCheckBox1->isChecked();
    const QString texto = Edit1->text();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(aproximada ? QStringLiteral("select * from reprocessarestoque")
                          : QStringLiteral("select reprocessarestoque.* from reprocessarestoque"));
    // The column name comes only from the fixed strings of colunaPesquisa; the text goes in as a
    // parameter.
    q->SQL.Add(QStringLiteral("where reprocessarestoque.") + colunaPesquisa() + QStringLiteral(" like :texto"));
    // ordem_ comes from the last header click; until then the list sorts by description.
    q->SQL.Add(QStringLiteral("order by ") + (ordem_.isEmpty() ? QStringLiteral("reprocessarestoque.despro") : ordem_));
    // "ABC" becomes "%ABC%" in approximate mode, matching anywhere, and "ABC%" otherwise, matching
    // the start.
    q->ParamByName(QStringLiteral("texto")).setValue(aproximada ? u'%' + texto + u'%' : texto + u'%');
    q->Open();
    AtualizaStatus();
}

void TFrmEstoqueConferencia::OrdenaLista(int column)
{
    // Out-of-range sections and columns with no sort expression (QTDEMBALAGEM, TOTALENT, TOTALSAI)
    // are ignored.
    if (column < 0 || column >= int(std::size(kColunas)) || !*kColunas[column].ordem)
        return;
    // Column 2 ascending gives "reprocessarestoque.idepro asc, reprocessarestoque.despro asc".
    QStringList partes = QString::fromLatin1(kColunas[column].ordem).split(QStringLiteral(", "));
    for (QString& parte : partes)
        parte += ascendente_ ? QStringLiteral(" asc") : QStringLiteral(" desc");
    ordem_ = partes.join(QStringLiteral(", "));
    // One flag serves all columns, so each header click sorts the opposite way to the click
    // before, whichever column that was.
    ascendente_ = !ascendente_;
    Pesquisa();
}

void TFrmEstoqueConferencia::AtualizaStatus()
{
    TADOQuery* q = lista();
    // An inactive or empty list shows "Registro 0 de 0".
    const int total = q->Active() ? q->RecordCount() : 0;
    const int atual = total ? q->RecNo() : 0;
    GroupBox1->setTitle(QStringLiteral("Registro %1 de %2").arg(atual).arg(total));
}

void TFrmEstoqueConferencia::larguras()
{
    // Through the columns' own widths, so the grid keeps them when its rows are reset.
    const int largura = width() - 70;
    QList<TColumn> colunas = dxDBGrid1->Columns();
    // Stops at the shorter of the table and the grid's column list.
    for (int i = 0; i < int(std::size(kColunas)) && i < colunas.size(); ++i)
        colunas[i].Width = int(largura * kColunas[i].largura);
    dxDBGrid1->setColumns(colunas);
}

void TFrmEstoqueConferencia::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Widths follow every resize, since they are shares of the form's width.
    larguras();
}

void TFrmEstoqueConferencia::Calcula(const QString& pergunta_)
{
    // Answering no changes nothing.
    if (!pergunta(pergunta_))
        return;
    TADOQuery* q = lista();
    if (q->State() == dsEdit)
        q->Cancel();
    // The working table is emptied first, so the list shows only this run's rows; quantities
    // edited by hand are lost.
    DM()->Connect->Execute(QStringLiteral("delete from reprocessarestoque"));
    q->Close();
    // Reopened so the grid shows the empty table while the calculation runs.
    q->Open();
    if (!periodo_)
        mensagem(QStringLiteral("Esta operação pode levar alguns minutos."));
    {
        // The progress window lives for the calculation and the search, and closes before the
        // status update.
        ProgressoAguarde progresso(this, QStringLiteral("Calculando Estoque"));
        OpcoesEstoque o = Opcoes();
        // Only the period form supplies a date range.
        if (auto* janela = dynamic_cast<TFrmEstoquePorPeriodoConf*>(this)) {
            o.de = janela->DateEdit1->date();
            o.ate = janela->DateEdit2->date();
        }
        CalculaEstoque(*DM()->Connect, o);
        // Searches with the current text, column and sort, so the fresh rows appear filtered.
        Pesquisa();
        q->First();
    }
    AtualizaStatus();
}

void TFrmEstoqueConferencia::Imprime()
{
    print::Report report;
    // The template name comes from Modelo(), which differs by form.
    const QString modelo = QStringLiteral("c:\\Zedmar\\relatorios\\") + Modelo();
    // A missing template ends printing with a message naming the resolved path.
    if (!report.loadFromFileIfPresent(modelo)) {
        mensagem(QStringLiteral("Arquivo não encontrado: ") + ProgramHome::resolve(modelo));
        return;
    }
    report.setConnection(DM()->Connect);
    report.showAutoSearchDialog = false;
    // The report reads the list query as shown, with its current filter and order.
    report.setPipeline(QStringLiteral("reprocessarestoque"), std::make_shared<print::DataSetRowSource>(lista()));
    if (auto* janela = dynamic_cast<TFrmEstoquePorPeriodoConf*>(this)) {
        // The period form's dates go into the template's labels as dd/MM/yyyy.
        report.component(QStringLiteral("ppLabel2")).text = janela->DateEdit1->date().toString(QStringLiteral("dd/MM/yyyy"));
        report.component(QStringLiteral("ppLabel3")).text = janela->DateEdit2->date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    report.print(this);
}

void TFrmEstoqueConferencia::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TADOQuery* q = lista();
    // Esc drops a pending edit and returns to the search field.
    if (key == Qt::Key_Escape) {
        if (q->State() == dsEdit)
            q->Cancel();
        Edit1->setFocus();
        Edit1->selectAll();
        // Setting key to 0 marks the key as handled.
        key = 0;
    } else if (key == Qt::Key_F6) {
        if (q->State() == dsEdit)
            q->Post();
        key = 0;
    } else if (key == Qt::Key_F7) {
        if (q->Active() && !q->IsEmpty())
            q->Edit();
        key = 0;
    } else if (key == Qt::Key_Delete && (shift & Qt::ControlModifier) && dxDBGrid1->hasFocus()) {
        if (q->Active() && !q->IsEmpty()
            && MessageBox(QStringLiteral("Excluir o registro?"), QStringLiteral("Confirmação"), mb::YesNo) == MsgResult::Yes)
            q->Delete();
        AtualizaStatus();
        key = 0;
    }
}

void TFrmEstoqueConferencia::FormClose(TCloseAction& action)
{
    // caFree frees the form once it closes.
    action = caFree;
    gravaConfiguracao();
    // The shared product query is reopened on visible products, so it reads produto again after
    // Reprocessa may have changed qtdpro.
    TADOQuery* produto = DM()->QuProduto;
    produto->Close();
    produto->SQL.Clear();
    produto->SQL.Add(QStringLiteral("select * from produto"));
    produto->SQL.Add(QStringLiteral("where produto.invisivel = 'N'"));
    produto->SQL.Add(QStringLiteral("order by despro"));
    produto->Open();
}

// ---------------------------------------------------------------- reprocessing

TFrmReprocessarEstoque::TFrmReprocessarEstoque(QWidget* owner)
    : TFrmEstoqueConferencia(owner, QStringLiteral("FrmReprocessarEstoque"), false)
{
    setCaption(QStringLiteral("Reprocessar Saldo de Estoque"));
    cxButton9->setText(QStringLiteral("1 -Verificar Estoque"));
    cxButton2 = new QPushButton(QStringLiteral("2 - Reprocessar Estoque"), barraBotoes_);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Index 1 places the second step right after cxButton9, before the navigator.
    static_cast<QHBoxLayout*>(barraBotoes_->layout())->insertWidget(1, cxButton2);
    bind(cxButton9, &QPushButton::clicked, this, [this] { Verifica(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { Reprocessa(); });
    // Runs before the window is shown.
    CopiaSegurancaDados(this);
    Show();
}

QStringList TFrmReprocessarEstoque::LegendasModulos() const
{
    return {QStringLiteral("NF de Entrada/Compra"), QStringLiteral("Mov. de Entrada"), QStringLiteral("Venda Rápida (PDV)"),
            QStringLiteral("Pedido de Venda"), QStringLiteral("NF Eletrônica"), QStringLiteral("Ordem de Serviço"),
            QStringLiteral("Pedido (Bares)"), QStringLiteral("Mov. de Saída")};
}

void TFrmReprocessarEstoque::Verifica()
{
    // A verification only fills the working table; produto changes only in Reprocessa.
    Calcula(QStringLiteral("Gostaria de fazer somente uma verificação de estoque (Entradas e Saídas) ?\r\n\r\nEstá operação não afetará seu estoque."));
}

void TFrmReprocessarEstoque::Reprocessa()
{
    TADOQuery* q = lista();
    // A pending edit is posted first so the typed quantity is the one written.
    if (q->State() == dsEdit)
        q->Post();
    // Without rows from a verification there is nothing to write.
    if (!q->Active() || q->IsEmpty()) {
        mensagem(QStringLiteral("É necessário efetuar um verificação ao menos antes de prosseguir."));
        return;
    }
    if (MessageBox(
            QStringLiteral("Este reprocessamento de estoque irá inserir a QTD REPROCESSADA no seu (ESTOQUE ATUAL / QTD ATUAL) do seu cadastro de produtos.\r\n"
                           "Gostaria de fazer o Reprocessamento de estoque nos itens LISTADOS ABAIXO ?\r\n\r\n"
                           "Está operação é irreversível, apenas voltando backup para voltar atrás."),
            QString(), mb::YesNo)
        != MsgResult::Yes)
        return;
    {
        ProgressoAguarde progresso(this, QStringLiteral("Reprocessando Estoque"));
        TADOConnection& c = *DM()->Connect;
        TField* codigo = q->FieldByName(QStringLiteral("CODPRO"));
        TField* quantidade = q->FieldByName(QStringLiteral("QTDREPROCESSA"));
        // Controls stay detached during the loop; the guard reattaches them on any exit, including
        // an exception from Execute.
        q->DisableControls();
        const auto reativa = qScopeGuard([q] { q->EnableControls(); });
        for (q->First(); !q->Eof(); q->Next())
            c.Execute(QStringLiteral("update produto set qtdpro = :qtd, MOBILEATUALIZA = 'S' where codpro = :codpro"),
                      {{QStringLiteral("qtd"), quantidade->IsNull() ? QVariant(0.0) : QVariant(quantidade->AsFloat())},
                       {QStringLiteral("codpro"), codigo->Value()}});
        // Returns the list to its first row after the loop left it at the end.
        q->First();
    }
    mensagem(QStringLiteral("Operação efetuada com sucesso."));
}

// ---------------------------------------------------------------- movement by period

TFrmEstoquePorPeriodoConf::TFrmEstoquePorPeriodoConf(QWidget* owner)
    : TFrmEstoqueConferencia(owner, QStringLiteral("FrmEstoquePorPeriodoConf"), true)
{
    setCaption(QStringLiteral("Movimentação de Estoque"));
    cxButton9->setText(QStringLiteral("Consultar Estoque"));
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setObjectName(QStringLiteral("GrupoPeriodo"));
    auto* pl = new QHBoxLayout(periodo);
    auto data = [&](const char* nome, const QString& dica) {
        // Both dates start at today.
        auto* edit = new QDateEdit(Clock::today(), periodo);
        edit->setObjectName(QLatin1String(nome));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setToolTip(dica);
        pl->addWidget(edit);
        return edit;
    };
    DateEdit1 = data("DateEdit1", QStringLiteral("Data Inicial"));
    pl->addWidget(new QLabel(QStringLiteral("à"), periodo));
    DateEdit2 = data("DateEdit2", QStringLiteral("Data Final"));
    // Relies on the outer layout's first item being the top row from buildControls; the period box
    // goes left of the module box.
    static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout())->insertWidget(0, periodo);
    bind(cxButton9, &QPushButton::clicked, this, [this] { Consulta(); });
    Show();
}

QStringList TFrmEstoquePorPeriodoConf::LegendasModulos() const
{
    return {QStringLiteral("NF de Entrada/Compra"), QStringLiteral("Mov. de Entrada"), QStringLiteral("Venda Rápida \"PDV\""),
            QStringLiteral("Pedido de Venda"), QStringLiteral("NF Eletrônica"), QStringLiteral("Ordem de Serviço"),
            QStringLiteral("Pedido \"Bares\""), QStringLiteral("Mov. de Saída")};
}

void TFrmEstoquePorPeriodoConf::FormShow()
{
    // The base FormShow runs first, then the tables are counted again for the defaults.
    TFrmEstoqueConferencia::FormShow();
    // A kind of document with fewer than 15 rows in its table starts cleared.
    const QList<qint64> contagens = ContaModulos();
    for (int m = 0; m < 8; ++m)
        if (contagens.at(m) < 15)
            modulos().at(m)->setChecked(false);
}

void TFrmEstoquePorPeriodoConf::Consulta()
{
    // Runs the same Calcula path; Calcula adds this form's dates to the options.
    Calcula(QStringLiteral("Gostaria de fazer uma consulta de estoque (Entradas e Saídas) ?\r\n\r\nEsta operação pode levar alguns minutos."));
}

// ---------------------------------------------------------------- registration
