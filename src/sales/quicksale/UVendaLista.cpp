// The quick sale's list tab "&Consulta {F12}": the sales found by number, total, customer or
// salesperson as the user types, the newest N or all, an issue-date range and a title sort;
// opening one of them on the data tab; price labels for a sale's items.
//
// The list is the data module's QuVenda with other SQL. While it shows, the items and the
// instalments are switched off so that moving through the list does not read each sale's
// details. Every list statement binds what the user typed (venda::ListaDigitada and its
// siblings) and keeps a user tied to a salesperson to that salesperson's sales.

#include "sales/quicksale/UVenda.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace zedmar {

namespace {

// The workstation's list options live here. [FILTROS] VENDA and VENDACHECK keep the count and the
// "Todas" box, and [VENDA] FILTRO and APROXIMADA keep the search field and the approximate search.
// Reads use this path as written, while every write first passes it through
// ProgramHome::resolveForWrite.
const QString kFiltro = QStringLiteral("c:\\Zedmar\\Filtro.ini");
const QString kNaoEncontrada = QStringLiteral("Venda não encontrada.");
// Zero-based index of the "NF" column (CONFNFE, the tenth entry given to setColumns). The delegate
// tints this column, and a click on it opens the sale's fiscal document, so it must move if the
// column list is reordered.
constexpr int kColunaNF = 9;

// Open sales in pink, the selected row in light blue, the "NF" column in light green.
class GradeVendasDelegate : public QStyledItemDelegate {
public:
    // The grid is the delegate's Qt parent, so the grid owns and deletes it. The delegate reads
    // its rows from the same query that the grid's data source shows.
    GradeVendasDelegate(TDBGrid* grid, TADOQuery* lista) : QStyledItemDelegate(grid), grid_(grid), lista_(lista) {}

protected:
    // The checks run in a fixed order. The NF column always wins, then the current row, then open
    // sales. For example, on the current row of an open sale every cell is light blue except the
    // NF cell, which stays light green.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A closed query, or a row past the record count (the view can ask before the model has
        // caught up), keeps the default style.
        if (!lista_->Active() || index.row() >= lista_->RecordCount())
            return;
        QColor fundo;
        if (index.column() == kColunaNF) {
            fundo = QColor(232, 255, 232);
        } else if (grid_->currentIndex().row() == index.row()) {
            fundo = QColor(192, 222, 250);
        } else {
            // FECHADA is read through a RowReader built for the painted row, not the grid's
            // current row. Any value other than exactly "S", blank included, paints the row as
            // open.
            const RowReader linha(*lista_, index.row());
            if (lista_->FieldByName(QStringLiteral("FECHADA"))->AsString() != QLatin1String("S"))
                fundo = QColor(255, 217, 217);
        }
        // Closed sales away from the current row keep the default colours.
        if (!fundo.isValid())
            return;
        option->backgroundBrush = fundo;
        // Setting the highlight to the same colour stops the style's selection colour from hiding
        // the tint. Selected text keeps the normal window text colour so it stays readable on the
        // light backgrounds.
        option->palette.setColor(QPalette::Highlight, fundo);
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::WindowText));
    }

private:
    TDBGrid* grid_;
    TADOQuery* lista_;
};

// Makes a named button that takes focus normally. It gets a tooltip only when one is given.
QPushButton* botaoLista(QWidget* pai, const char* nome, const QString& legenda, const QString& dica = {})
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QLatin1String(nome));
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

} // namespace

// Builds the "Consulta" tab and wires all of its signals, so it must run once per form. The grid
// is stored as both RxDBGrid2 and RxDBGrid1. It shows DsVenda, so it shows whatever SQL abreLista
// last put into QuVenda.
void TFrmVenda::buildLista()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("&Consulta {F12}"));
    auto* v = new QVBoxLayout(TabSheet2);

    auto* topo = new QHBoxLayout;
    auto* busca = new QVBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Descrição:"), TabSheet2);
    Edit1 = new QLineEdit(TabSheet2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    rotulo->setBuddy(Edit1);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), TabSheet2);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    busca->addWidget(rotulo);
    busca->addWidget(Edit1);
    busca->addWidget(cxCheckBox1);
    topo->addLayout(busca, 3);

    auto* por = new QGroupBox(QStringLiteral("Por"), TabSheet2);
    por->setObjectName(QStringLiteral("GroupBoxPor"));
    auto* pg = new QGridLayout(por);
    cxRadioButton2 = new QRadioButton(QStringLiteral("&Venda"), por);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton2->setChecked(true);
    cxRadioButton1 = new QRadioButton(QStringLiteral("&Total"), por);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton3 = new QRadioButton(QStringLiteral("C&liente"), por);
    cxRadioButton3->setObjectName(QStringLiteral("cxRadioButton3"));
    cxRadioButton4 = new QRadioButton(QStringLiteral("Vended&or"), por);
    cxRadioButton4->setObjectName(QStringLiteral("cxRadioButton4"));
    pg->addWidget(cxRadioButton2, 0, 0);
    pg->addWidget(cxRadioButton1, 0, 1);
    pg->addWidget(cxRadioButton3, 1, 0);
    pg->addWidget(cxRadioButton4, 1, 1);
    topo->addWidget(por, 2);

    auto* emissao = new QGroupBox(QStringLiteral("&Emissão - Entre"), TabSheet2);
    emissao->setObjectName(QStringLiteral("GroupBoxEmissao"));
    auto* eg = new QHBoxLayout(emissao);
    DateEdit2 = new QDateEdit(emissao);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    DateEdit3 = new QDateEdit(emissao);
    DateEdit3->setObjectName(QStringLiteral("DateEdit3"));
    for (QDateEdit* d : {DateEdit2, DateEdit3}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Both ends of the range start on today, so "Filtrar" with no change lists only today's
        // sales.
        d->setDate(Clock::today());
    }
    cxFiltrar = botaoLista(emissao, "cxFiltrar", QStringLiteral("Filtrar"));
    eg->addWidget(DateEdit2);
    eg->addWidget(new QLabel(QStringLiteral("e"), emissao));
    eg->addWidget(DateEdit3);
    eg->addWidget(cxFiltrar);
    topo->addWidget(emissao, 3);

    auto* acelera = new QGroupBox(QStringLiteral("Acelera Consulta"), TabSheet2);
    acelera->setObjectName(QStringLiteral("GroupBoxAcelera"));
    auto* ag = new QHBoxLayout(acelera);
    dxUltimos = new QSpinBox(acelera);
    dxUltimos->setObjectName(QStringLiteral("dxUltimos"));
    // The count is limited to 1–400. The 400 set next is replaced at the end of this method by the
    // count read from Filtro.ini, with 400 as the fallback.
    dxUltimos->setRange(1, 400);
    dxUltimos->setValue(400);
    cxFiltro = botaoLista(acelera, "cxFiltro", QStringLiteral("Listar"), QStringLiteral("Listar"));
    CxFiltroTodos = new QCheckBox(QStringLiteral("Todas"), acelera);
    CxFiltroTodos->setObjectName(QStringLiteral("CxFiltroTodos"));
    ag->addWidget(new QLabel(QStringLiteral("Listar últimas"), acelera));
    ag->addWidget(dxUltimos);
    ag->addWidget(new QLabel(QStringLiteral("vendas"), acelera));
    ag->addWidget(cxFiltro);
    ag->addWidget(CxFiltroTodos);
    topo->addWidget(acelera, 3);
    v->addLayout(topo);

    RxDBGrid2 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid2"));
    // Both names point at one grid, so code using either works on the same widget.
    RxDBGrid1 = RxDBGrid2;
    RxDBGrid2->setDataSource(DM()->DsVenda);
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setOddRowTint(false);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setColumns({{QStringLiteral("CODVEN"), QStringLiteral("Venda"), 70},
                           {QStringLiteral("DATVEN"), QStringLiteral("Emissão"), 90},
                           {QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 120},
                           {QStringLiteral("cliente"), QStringLiteral("Cliente  « Clique »"), 400},
                           {QStringLiteral("celular"), QStringLiteral("Celular"), 110},
                           {QStringLiteral("QTDVEN"), QStringLiteral("Qtd."), 80},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Total"), 100},
                           {QStringLiteral("fluxo"), QStringLiteral("Forma de Pag."), 110},
                           {QStringLiteral("FECHADA"), QStringLiteral("F"), 28},
                           {QStringLiteral("CONFNFE"), QStringLiteral("NF"), 28}});
    // The delegate reads the painted rows' FECHADA from QuVenda, the query behind DsVenda.
    RxDBGrid2->setItemDelegate(new GradeVendasDelegate(RxDBGrid2, DM()->QuVenda));
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    // Key and other events of the grid, and later of dxUltimos, go through this form's
    // eventFilter.
    RxDBGrid2->installEventFilter(this);
    v->addWidget(RxDBGrid2, 1);

    PanelBotoesLista = new QWidget(TabSheet2);
    PanelBotoesLista->setObjectName(QStringLiteral("PanelBotoesLista"));
    auto* bl = new QHBoxLayout(PanelBotoesLista);
    bl->setContentsMargins(0, 0, 0, 0);
    cxSelecionaVenda = botaoLista(PanelBotoesLista, "cxSelecionaVenda", QStringLiteral("&Selecionar"));
    cxButton21 = botaoLista(PanelBotoesLista, "cxButton21", QStringLiteral("Vendas por Período"), QStringLiteral("Imprimir Vendas por Período"));
    cxButton22 = botaoLista(PanelBotoesLista, "cxButton22", QStringLiteral("Movimento de Caixa"), QStringLiteral("Imprimir Movimento de Caixa"));
    cxButton23 = botaoLista(PanelBotoesLista, "cxButton23", QStringLiteral("Gerar Etiquetas"));
    for (QPushButton* b : {cxSelecionaVenda, cxButton21, cxButton22, cxButton23})
        bl->addWidget(b);
    bl->addStretch(1);
    v->addWidget(PanelBotoesLista);

    // The count Filtro.ini keeps; "Todas" always starts unchecked.
    dxUltimos->setValue(venda::LimiteDaLista(TIniFile(kFiltro).ReadString(QStringLiteral("FILTROS"), QStringLiteral("VENDA")), 400));

    // The search runs only while the user types in Edit1 or when a previous search text is kept.
    // The second case lets entraLista's setText of the kept text run the search again before it
    // locates the kept sale.
    bind(Edit1, &QLineEdit::textChanged, this, [this] {
        if (Edit1->hasFocus() || !textoConsulta_.isEmpty())
            BuscaLista();
    });
    // Each change of choice emits toggled twice, once for the button turning off and once for the
    // one turning on. Only the button turning on moves the focus back to the search box.
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2, cxRadioButton3, cxRadioButton4})
        bind(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                Edit1->setFocus();
        });
    bind(cxCheckBox1, &QCheckBox::toggled, this, [this] { Edit1->setFocus(); });
    bind(cxFiltro, &QPushButton::clicked, this, [this] { Listar(); });
    // clicked fires only on a user click, not on setChecked. Listar's silent unchecking therefore
    // does not list again.
    bind(CxFiltroTodos, &QCheckBox::clicked, this, [this] { TodasClick(); });
    bind(cxFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    // The dates and "Filtrar" join the tab order while the focus is in their group (entering
    // either date brings all three in) and leave it when the focus goes elsewhere, so Tab from
    // the search skips them.
    auto* grupoDatas = DateEdit2->parentWidget();
    // Sets the focus policy of the two dates and "Filtrar" together. StrongFocus puts them in the
    // tab order, and ClickFocus leaves them reachable only by mouse.
    const auto tabDatas = [this](bool entra) {
        for (QWidget* w : std::initializer_list<QWidget*>{DateEdit2, DateEdit3, cxFiltrar})
            w->setFocusPolicy(entra ? Qt::StrongFocus : Qt::ClickFocus);
    };
    tabDatas(false);
    // Focus outside the date group takes all three out of the tab order. Focus on either date, or
    // on a child of it such as its calendar popup, brings all three in. Focus on "Filtrar" alone
    // leaves the setting as it was.
    bind(qApp, &QApplication::focusChanged, this, [this, grupoDatas, tabDatas](QWidget*, QWidget* agora) {
        if (!agora || !grupoDatas->isAncestorOf(agora))
            tabDatas(false);
        else if (agora == DateEdit2 || agora == DateEdit3 || DateEdit2->isAncestorOf(agora) || DateEdit3->isAncestorOf(agora))
            tabDatas(true);
    });
    dxUltimos->installEventFilter(this);
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
    // The double-clicked column goes to SelecionaVenda. Column 0, "Venda", switches the search
    // field to the sale number.
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this](int, int coluna) { SelecionaVenda(coluna); });
    // Only the NF column reacts. The details are switched on before the document button is
    // clicked. documentoGrade_ equal to "NFC" picks the NFC-e button, and any other value picks
    // NF-e.
    bind(RxDBGrid2, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() != kColunaNF)
            return;
        ligaDetalhes(true);
        (documentoGrade_ == QLatin1String("NFC") ? cxNFC : cxNFe)->click();
    });
    bind(cxSelecionaVenda, &QPushButton::clicked, this, [this] { SelecionaVenda(); });
    bind(cxButton21, &QPushButton::clicked, this, [this] {
        // The report windows read the items and instalments, so their data sources are switched
        // back on before opening.
        ligaDetalhes(true);
        FormCatalog::instance().openItem(QStringLiteral("VendaRpidaporPerodo1"));
    });
    bind(cxButton22, &QPushButton::clicked, this, [this] {
        ligaDetalhes(true);
        FormCatalog::instance().openItem(QStringLiteral("FluxodeCaixa1"));
    });
    bind(cxButton23, &QPushButton::clicked, this, [this] { GeraEtiquetas(); });
}

// ---------------------------------------------------------------- state of the list

QString TFrmVenda::CampoConsulta() const
{
    // Gives the text form of the chosen search field, which GravaFiltro stores as [VENDA] FILTRO.
    return venda::CampoListaTexto(filtroLista().campo);
}

int TFrmVenda::vendedorDoUsuario() const
{
    // Reads the salesperson code from the session. A missing value converts to 0.
    return Session::current().value(QStringLiteral("CODVEN")).toInt();
}

// Gathers the list's current choices. With none of Total, Cliente or Vendedor checked, the field
// keeps FiltroLista's default. The limit is 0 when "Todas" is checked, otherwise the spin box's
// count.
venda::FiltroLista TFrmVenda::filtroLista() const
{
    venda::FiltroLista f;
    if (cxRadioButton1->isChecked())
        f.campo = venda::CampoLista::Total;
    else if (cxRadioButton3->isChecked())
        f.campo = venda::CampoLista::Cliente;
    else if (cxRadioButton4->isChecked())
        f.campo = venda::CampoLista::Vendedor;
    f.texto = Edit1->text();
    f.aproximada = cxCheckBox1->isChecked();
    f.limite = CxFiltroTodos->isChecked() ? 0 : dxUltimos->value();
    f.vendedor = vendedorDoUsuario();
    return f;
}

void TFrmVenda::LeFiltro()
{
    // The saved choices are read once per form. Later visits to the tab keep whatever the user
    // changed in the meantime.
    if (filtroLido_)
        return;
    filtroLido_ = true;
    const TIniFile ini(kFiltro);
    // The blockers stop the radios' toggled handlers and the checkbox's handler from moving the
    // focus while the saved choices are applied.
    const QSignalBlocker b1(cxRadioButton1), b2(cxRadioButton2), b3(cxRadioButton3), b4(cxRadioButton4), b5(cxCheckBox1);
    switch (venda::CampoListaDe(ini.ReadString(QStringLiteral("VENDA"), QStringLiteral("FILTRO")))) {
    case venda::CampoLista::Total: cxRadioButton1->setChecked(true); break;
    case venda::CampoLista::Cliente: cxRadioButton3->setChecked(true); break;
    case venda::CampoLista::Vendedor: cxRadioButton4->setChecked(true); break;
    case venda::CampoLista::Venda: cxRadioButton2->setChecked(true); break;
    }
    // Only the exact text "Sim" turns the approximate search on. A missing key or any other value
    // leaves it off.
    cxCheckBox1->setChecked(ini.ReadString(QStringLiteral("VENDA"), QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
}

void TFrmVenda::GravaFiltro()
{
    // Nothing is written until the choices have been read. A form whose list was never shown
    // therefore cannot overwrite the saved choices with its defaults.
    if (!filtroLido_)
        return;
    try {
        TIniFile ini(ProgramHome::resolveForWrite(kFiltro));
        ini.WriteString(QStringLiteral("VENDA"), QStringLiteral("FILTRO"), CampoConsulta());
        ini.WriteString(QStringLiteral("VENDA"), QStringLiteral("APROXIMADA"), cxCheckBox1->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    } catch (const std::exception&) {
        // The options are a convenience: a read-only folder must not stop the window closing.
    }
}

// Enables or disables the data sources of the sale's items and instalments together. While they
// are off, moving through the list does not read each sale's details.
void TFrmVenda::ligaDetalhes(bool liga)
{
    DM()->DsVendaProd->setEnabled(liga);
    DM()->DsVendaVenc->setEnabled(liga);
}

// The query is closed before its SQL is replaced. The values bind in order to :b1, :b2 and so on.
// For example, valores {"12", 5} gives :b1 = "12" and :b2 = 5, so the statement and its values
// must agree in count and order.
void TFrmVenda::abreLista(const venda::Busca& busca)
{
    TADOQuery* v = DM()->QuVenda;
    v->Close();
    v->SQL.Clear();
    v->SQL.Add(busca.sql);
    for (int i = 0; i < busca.valores.size(); ++i)
        v->ParamByName(QStringLiteral("b%1").arg(i + 1)).setValue(busca.valores.at(i));
    v->Open();
}

// ---------------------------------------------------------------- entering and leaving

void TFrmVenda::entraLista()
{
    // LeFiltro runs before filtroLista below, so the first visit searches by the saved field. The
    // details go off before the list opens.
    LeFiltro();
    CancelaItem();
    ligaDetalhes(false);
    // The names the list shows are read again: customers, salespeople and plans registered
    // since (here or on another workstation) must not show blank.
    for (TADOQuery* q : {DM()->QuCliente, DM()->QuVendedor, DM()->QuFluxoVenda})
        if (q->Active() && q->State() == dsBrowse)
            q->Refresh();
    {
        // The blocker keeps this clear from starting a search with an empty text.
        const QSignalBlocker b(Edit1);
        Edit1->clear();
    }
    Edit1->setFocus();
    const venda::FiltroLista f = filtroLista();
    // With no kept text, or when searching by salesperson, the default list opens. Otherwise
    // setting the kept text runs the search again through the textChanged handler. The text is
    // then selected for retyping, and the cursor returns to the sale that was last opened.
    if (textoConsulta_.isEmpty() || f.campo == venda::CampoLista::Vendedor) {
        abreLista(venda::ListaPadrao(f));
    } else {
        const QString venda = vendaConsulta_;
        Edit1->setText(textoConsulta_);
        Edit1->selectAll();
        DM()->QuVenda->Locate(QStringLiteral("CODVEN"), venda);
    }
    MostraFoto();
}

// Returns true without asking unless all three hold: the sale's NOMEPC differs from this host name
// (ignoring case), FECHADA is exactly "N", and the issue date is today. A blank FECHADA is painted
// as open but does not trigger the question.
bool TFrmVenda::confirmaOutroTerminal()
{
    TADOQuery* v = DM()->QuVenda;
    const QString nomepc = v->FieldByName(QStringLiteral("NOMEPC"))->AsString();
    const bool outro = nomepc.compare(SystemServices::instance().hostName(), Qt::CaseInsensitive) != 0;
    const bool aberta = v->FieldByName(QStringLiteral("FECHADA"))->AsString() == QLatin1String("N");
    const bool hoje = v->FieldByName(QStringLiteral("DATVEN"))->AsDateTime().date() == Clock::today();
    if (!outro || !aberta || !hoje)
        return true;
    return MessageBox(QStringLiteral("ATENÇÃO!\r\nOutro Terminal/Caixa esta operando esta venda.\r\nGostaria de acessa-la mesmo assim ?"),
                      QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
        == MsgResult::Yes;
}

// Returns false to keep the user on the list, either when nothing is listed or when the
// other-terminal question is answered No. confirmado_ is consumed and reset here whatever the
// outcome. On success the search text and sale code are kept for the next entraLista, and the
// sale's items and instalments are reopened with the details switched on.
bool TFrmVenda::saiLista()
{
    TADOQuery* v = DM()->QuVenda;
    if (!v->Active() || v->IsEmpty()) {
        ShowMessage(kNaoEncontrada);
        return false;
    }
    const bool confirmado = confirmado_;
    confirmado_ = false;
    if (!confirmado && !confirmaOutroTerminal())
        return false;
    ligaDetalhes(true);
    textoConsulta_ = Edit1->text();
    vendaConsulta_ = v->FieldByName(QStringLiteral("CODVEN"))->AsString();
    abreVendaPorCodigo(vendaConsulta_.toLongLong());
    DM()->QuVendaProd->Close();
    DM()->QuVendaProd->Open();
    DM()->QuVendaVenc->Close();
    DM()->QuVendaVenc->Open();
    return true;
}

// Column 0 silently switches the search field to the sale number, without the radio's focus
// handler.
void TFrmVenda::SelecionaVenda(int coluna)
{
    if (coluna == 0) {
        const QSignalBlocker b(cxRadioButton2);
        cxRadioButton2->setChecked(true);
    }
    TADOQuery* v = DM()->QuVenda;
    if (!v->Active() || v->IsEmpty()) {
        ShowMessage(kNaoEncontrada);
        return;
    }
    // The question is asked here once; the tab change that follows does not ask again.
    if (!confirmaOutroTerminal())
        return;
    // The flag is on only during the tab change, so saiLista skips the question just answered. It
    // is reset afterwards in case the change was refused and the flag was not consumed.
    confirmado_ = true;
    PageControl1->setCurrentWidget(TabSheet1);
    confirmado_ = false;
}

// ---------------------------------------------------------------- searches

void TFrmVenda::BuscaLista()
{
    // Runs on each keystroke with everything filtroLista holds, including the count or "Todas".
    abreLista(venda::ListaDigitada(filtroLista()));
}

void TFrmVenda::Listar()
{
    // The spin box's count is used even if "Todas" is checked, and "Todas" is then unchecked
    // without a signal. The saved VENDACHECK is therefore always false after Listar.
    venda::FiltroLista f = filtroLista();
    f.limite = dxUltimos->value();
    abreLista(venda::ListaPrefixo(f));
    {
        const QSignalBlocker b(CxFiltroTodos);
        CxFiltroTodos->setChecked(false);
    }
    try {
        TIniFile ini(ProgramHome::resolveForWrite(kFiltro));
        ini.WriteString(QStringLiteral("FILTROS"), QStringLiteral("VENDA"), QString::number(dxUltimos->value()));
        ini.WriteBool(QStringLiteral("FILTROS"), QStringLiteral("VENDACHECK"), CxFiltroTodos->isChecked());
    } catch (const std::exception&) {
    }
}

void TFrmVenda::TodasClick()
{
    // Clicks while another tab is showing change only the checkbox.
    if (PageControl1->currentWidget() != TabSheet2)
        return;
    // Checked gives limit 0, so every sale is listed. Unchecked goes back to the newest N. The
    // count and the box's state are both saved.
    abreLista(venda::ListaPrefixo(filtroLista()));
    try {
        TIniFile ini(ProgramHome::resolveForWrite(kFiltro));
        ini.WriteString(QStringLiteral("FILTROS"), QStringLiteral("VENDA"), QString::number(dxUltimos->value()));
        ini.WriteBool(QStringLiteral("FILTROS"), QStringLiteral("VENDACHECK"), CxFiltroTodos->isChecked());
    } catch (const std::exception&) {
    }
}

void TFrmVenda::Filtrar()
{
    // Only the two dates and the user's salesperson are used. The typed text and the search field
    // play no part.
    abreLista(venda::ListaPeriodo(DateEdit2->date(), DateEdit3->date(), vendedorDoUsuario()));
}

void TFrmVenda::OrdenaLista(int coluna)
{
    // Clicks on columns that cannot be sorted do nothing.
    if (!venda::ColunaOrdenaLista(coluna))
        return;
    // One direction flag is shared by every column and flips on each accepted click. Clicking a
    // second column therefore continues from the last direction instead of starting again.
    ordemDescendente_ = !ordemDescendente_;
    abreLista(venda::ListaOrdenada(filtroLista(), coluna, ordemDescendente_));
    restauraListaProdutos();
}

// ---------------------------------------------------------------- price labels

void TFrmVenda::GeraEtiquetas()
{
    // The details are switched on first, even when nothing is listed.
    ligaDetalhes(true);
    TADOQuery* v = DM()->QuVenda;
    if (!v->Active() || v->IsEmpty()) {
        ShowMessage(kNaoEncontrada);
        return;
    }
    const qint64 codven = v->FieldByName(QStringLiteral("CODVEN"))->AsLargeInt();
    if (MessageBox(QStringLiteral("Gostaria de gerar etiqueta da Venda Nº: %1 agora ?").arg(codven), QStringLiteral("Aviso"),
                   mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    TADOConnection* conn = DM()->Connect;
    // A separate query on the module's connection reads the sale's items straight from vendaprod,
    // newest item first (codaut descending).
    TADOQuery itens(nullptr, conn);
    itens.SQL.Add(QStringLiteral("select CODPRO, IDENPRO, DESPRO, PREPRO, QTDPRO from vendaprod where codven = :c order by codaut desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(codven);
    itens.Open();
    {
        // The queue is replaced whole: a failure half-way leaves the labels there were.
        TransactionGuard guard(*conn);
        conn->Execute(QStringLiteral("delete from etiqueta"));
        for (itens.First(); !itens.Eof(); itens.Next()) {
            // The label printer takes the texts without commas or quotes, as it always did.
            const auto texto = [&](const char* campo) { return TiraAspas(VirgulaParaPonto(itens.FieldByName(QLatin1String(campo))->AsString())); };
            conn->Execute(QStringLiteral("INSERT INTO etiqueta(CODETI,CODPRO,IDEPRO,DESPRO,PREPRO,QTDPRO) VALUES (null, :codpro, :idepro, :despro, :prepro, :qtdpro)"),
                          {{QStringLiteral("codpro"), itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger()},
                           {QStringLiteral("idepro"), texto("IDENPRO")},
                           {QStringLiteral("despro"), texto("DESPRO")},
                           {QStringLiteral("prepro"), round2(itens.FieldByName(QStringLiteral("PREPRO"))->AsCurrency()).toDouble()},
                           {QStringLiteral("qtdpro"), itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat()}});
        }
        guard.commit();
    }
    // Reopening QuEtiqueta lets the label window opened next see the new queue.
    DM()->QuEtiqueta->Close();
    DM()->QuEtiqueta->Open();
    FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
}

} // namespace zedmar
