// The order list tab "&Consultar {F12}": the orders found by number, customer, total,
// salesperson or contact as the user types, the newest N or all, a title sort, and opening
// one of them on the other tabs.
//
// The list is the data module's QuPedido with other SQL: the order selected here is the order
// the other tabs show. While it shows, the items and instalments are switched off so moving
// through the list does not read them. Every statement binds what the user typed
// (pedido::ListaDigitada and its siblings) and keeps a user tied to a salesperson to that
// salesperson's orders, the title sort included.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoEstado.h"

#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using namespace pedido_estado;

namespace {

// Holds the saved search field, the approximate flag and the list count; it is read from this path
// and written through ProgramHome::resolveForWrite.
const QString kFiltro = QStringLiteral("c:\\Zedmar\\Filtro.ini");
const QString kNaoEncontrado = QStringLiteral("Pedido não encontrado.");

// Object names match the member names they are stored in.
QRadioButton* radio(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

} // namespace

// Lays out the list tab TabSheet4: search text, field radios, the count box, the order grid on
// DM()->DsPedido and the Select button, then wires every handler.
void TFrmPedido::buildLista()
{
    auto* v = new QVBoxLayout(TabSheet4);
    auto* topo = new QHBoxLayout;

    auto* busca = new QVBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Descrição:"), TabSheet4);
    Edit1 = new QLineEdit(TabSheet4);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Descrição"));
    rotulo->setBuddy(Edit1);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), TabSheet4);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setToolTip(QStringLiteral("Consulta Aproximada"));
    busca->addWidget(rotulo);
    busca->addWidget(Edit1);
    busca->addWidget(cxCheckBox1);
    topo->addLayout(busca, 3);

    auto* por = new QGroupBox(QStringLiteral("Consultar por"), TabSheet4);
    por->setObjectName(QStringLiteral("GroupBoxPor"));
    auto* pg = new QGridLayout(por);
    cxRadioButton2 = radio(por, "cxRadioButton2", QStringLiteral("&Nº do Pedido"));
    cxRadioButton1 = radio(por, "cxRadioButton1", QStringLiteral("C&liente"));
    cxRadioButton3 = radio(por, "cxRadioButton3", QStringLiteral("Val&or"));
    cxRadioButton4 = radio(por, "cxRadioButton4", QStringLiteral("V&endedor"));
    cxRadioButton5 = radio(por, "cxRadioButton5", QStringLiteral("Contato"));
    // Cliente is the field until LeFiltro restores the saved one on the first entry to the tab.
    cxRadioButton1->setChecked(true);
    pg->addWidget(cxRadioButton2, 0, 0);
    pg->addWidget(cxRadioButton1, 0, 1);
    pg->addWidget(cxRadioButton3, 0, 2);
    pg->addWidget(cxRadioButton4, 1, 0);
    pg->addWidget(cxRadioButton5, 1, 1);
    topo->addWidget(por, 3);

    auto* acelera = new QGroupBox(QStringLiteral("Acelera Consulta"), TabSheet4);
    acelera->setObjectName(QStringLiteral("GroupBoxAcelera"));
    auto* ag = new QHBoxLayout(acelera);
    dxUltimos = new QSpinBox(acelera);
    dxUltimos->setObjectName(QStringLiteral("dxUltimos"));
    dxUltimos->setRange(1, 9999);
    dxUltimos->setValue(100);
    cxFiltro = new QPushButton(QStringLiteral("Listar"), acelera);
    cxFiltro->setObjectName(QStringLiteral("cxFiltro"));
    cxFiltro->setToolTip(QStringLiteral("Listar"));
    CxFiltroTodos = new QCheckBox(QStringLiteral("Todos"), acelera);
    CxFiltroTodos->setObjectName(QStringLiteral("CxFiltroTodos"));
    ag->addWidget(new QLabel(QStringLiteral("Listar últimos"), acelera));
    ag->addWidget(dxUltimos);
    ag->addWidget(new QLabel(QStringLiteral("pedidos"), acelera));
    ag->addWidget(cxFiltro);
    ag->addWidget(CxFiltroTodos);
    topo->addWidget(acelera, 3);
    v->addLayout(topo);

    RxDBGrid2 = new TDBGrid(TabSheet4, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(DM()->DsPedido);
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setColumns({{QStringLiteral("CODPED"), QStringLiteral("Cód."), 60},
                           {QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 100},
                           {QStringLiteral("nomecli"), QStringLiteral("Cliente  « Clique »"), 300},
                           {QStringLiteral("CONTPED"), QStringLiteral("Contato"), 90},
                           {QStringLiteral("telcli"), QStringLiteral("Telefone"), 100},
                           {QStringLiteral("celcli"), QStringLiteral("Celular"), 100},
                           {QStringLiteral("DATPED"), QStringLiteral("Emissão"), 80},
                           {QStringLiteral("VLRPED"), QStringLiteral("Valor"), 90},
                           {QStringLiteral("CONFNFE"), QStringLiteral("NFe"), 30},
                           {QStringLiteral("SITUACAO"), QStringLiteral("A/F"), 30},
                           {QStringLiteral("ENTREGUE"), QStringLiteral("Entregue"), 30},
                           {QStringLiteral("DATAPREVIS"), QStringLiteral("Previsto /p"), 80},
                           {QStringLiteral("FORMAPAG"), QStringLiteral("Forma Pag."), 100}});
    // Until the user sizes the columns, they share the grid's width, so the list never
    // scrolls sideways on a small screen.
    QList<double> partes;
    // Each column gets its width over the sum of all widths: the widths add up to 1190, so
    // Cliente's 300 becomes about 0.252 of the grid.
    double soma = 0;
    for (const auto& c : RxDBGrid2->Columns())
        soma += c.Width;
    for (const auto& c : RxDBGrid2->Columns())
        partes << c.Width / soma;
    RxDBGrid2->setColumnShares(partes);
    // Clickable headers emit sectionClicked, which drives OrdenaLista.
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    RxDBGrid2->installEventFilter(this);
    v->addWidget(RxDBGrid2, 1);

    auto* botoes = new QHBoxLayout;
    cxSelecionar = new QPushButton(QStringLiteral("&Selecionar"), TabSheet4);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    botoes->addWidget(cxSelecionar);
    botoes->addStretch(1);
    v->addLayout(botoes);

    // Typing searches only while the search text has the focus: a text set by the program
    // (emptying it on entry) does not.
    bind(Edit1, &QLineEdit::textChanged, this, [this] {
        if (Edit1->hasFocus())
            BuscaLista();
    });
    // toggled fires for the button losing the check as well as for the one gaining it; only the
    // newly checked one moves focus back to the search text.
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2, cxRadioButton3, cxRadioButton4, cxRadioButton5})
        bind(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                Edit1->setFocus();
        });
    // Changing the approximate flag only returns focus; the list is searched again on the next
    // keystroke.
    bind(cxCheckBox1, &QCheckBox::toggled, this, [this] { Edit1->setFocus(); });
    bind(cxFiltro, &QPushButton::clicked, this, [this] { Listar(); });
    bind(CxFiltroTodos, &QCheckBox::clicked, this, [this] { TodosClick(); });
    dxUltimos->installEventFilter(this);
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this](int, int) { SelecionaPedido(); });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { SelecionaPedido(); });
}

// ---------------------------------------------------------------- state of the list

QString TFrmPedido::CampoConsulta() const
{
    // Same precedence as filtroLista, with Cliente when no other radio is checked; this text form
    // is what GravaFiltro stores.
    if (cxRadioButton2->isChecked())
        return pedido::CampoListaTexto(pedido::CampoLista::Pedido);
    if (cxRadioButton3->isChecked())
        return pedido::CampoListaTexto(pedido::CampoLista::Valor);
    if (cxRadioButton4->isChecked())
        return pedido::CampoListaTexto(pedido::CampoLista::Vendedor);
    if (cxRadioButton5->isChecked())
        return pedido::CampoListaTexto(pedido::CampoLista::Contato);
    return pedido::CampoListaTexto(pedido::CampoLista::Cliente);
}

pedido::FiltroLista TFrmPedido::filtroLista() const
{
    pedido::FiltroLista f;
    // When no other radio is checked, f.campo keeps FiltroLista's default.
    if (cxRadioButton2->isChecked())
        f.campo = pedido::CampoLista::Pedido;
    else if (cxRadioButton3->isChecked())
        f.campo = pedido::CampoLista::Valor;
    else if (cxRadioButton4->isChecked())
        f.campo = pedido::CampoLista::Vendedor;
    else if (cxRadioButton5->isChecked())
        f.campo = pedido::CampoLista::Contato;
    f.texto = Edit1->text();
    f.aproximada = cxCheckBox1->isChecked();
    f.limite = CxFiltroTodos->isChecked() ? 0 : dxUltimos->value();
    // A session without a numeric CODVEN gives 0 here.
    f.vendedor = Session::current().value(QStringLiteral("CODVEN")).toInt();
    return f;
}

void TFrmPedido::LeFiltro()
{
    // Runs once per form, so the saved options do not override what the user chose on later
    // entries.
    if (filtroLido_)
        return;
    filtroLido_ = true;
    const TIniFile ini(kFiltro);
    // Signals are blocked so restoring the radios and the check box does not fire their focus
    // handlers.
    const QSignalBlocker b1(cxRadioButton1), b2(cxRadioButton2), b3(cxRadioButton3), b4(cxRadioButton4), b5(cxRadioButton5), b6(cxCheckBox1);
    // Contato, an unknown value and a missing key all fall to the default branch and select
    // Cliente.
    switch (pedido::CampoListaDe(ini.ReadString(QStringLiteral("PEDIDO"), QStringLiteral("FILTRO")))) {
    case pedido::CampoLista::Pedido: cxRadioButton2->setChecked(true); break;
    case pedido::CampoLista::Valor: cxRadioButton3->setChecked(true); break;
    case pedido::CampoLista::Vendedor: cxRadioButton4->setChecked(true); break;
    default: cxRadioButton1->setChecked(true); break;
    }
    // Only the exact value Sim checks the box.
    cxCheckBox1->setChecked(ini.ReadString(QStringLiteral("PEDIDO"), QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
}

void TFrmPedido::GravaFiltro()
{
    // A form whose list tab was never entered has not read the file, so writing its default
    // options would overwrite the saved ones.
    if (!filtroLido_)
        return;
    try {
        TIniFile ini(ProgramHome::resolveForWrite(kFiltro));
        ini.WriteString(QStringLiteral("PEDIDO"), QStringLiteral("FILTRO"), CampoConsulta());
        ini.WriteString(QStringLiteral("PEDIDO"), QStringLiteral("APROXIMADA"), cxCheckBox1->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    } catch (const std::exception&) {
        // The options are a convenience: a folder that cannot be written must not stop the
        // window closing.
    }
}

void TFrmPedido::gravaContagem()
{
    try {
        TIniFile ini(ProgramHome::resolveForWrite(kFiltro));
        ini.WriteString(QStringLiteral("FILTROS"), QStringLiteral("PEDIDO"), QString::number(dxUltimos->value()));
        ini.WriteBool(QStringLiteral("FILTROS"), QStringLiteral("PEDIDOCHECK"), CxFiltroTodos->isChecked());
    } catch (const std::exception&) {
    }
}

void TFrmPedido::abreLista(const venda::Busca& busca)
{
    TADOQuery* p = DM()->QuPedido;
    // The query must be closed before its SQL is replaced.
    p->Close();
    p->SQL.Clear();
    p->SQL.Add(busca.sql);
    // Values bind in order to :b1, :b2 and so on; a search with two values fills :b1 and :b2.
    for (int i = 0; i < busca.valores.size(); ++i)
        p->ParamByName(QStringLiteral("b%1").arg(i + 1)).setValue(busca.valores.at(i));
    p->Open();
    // Runs on the reopened set, after the new SQL has produced its fields.
    aplicaColunas();
}

// ---------------------------------------------------------------- entering and leaving

void TFrmPedido::entraLista()
{
    // LeFiltro runs first so the restored field and flag are already in filtroLista when the
    // default list is built.
    LeFiltro();
    // Pending item and instalment edits are cancelled before their data sources are switched off.
    CancelaItem();
    CancelaVencimento();
    TDM* dm = DM();
    dm->DsPedidoProd->setEnabled(false);
    dm->DsPedidoVenc->setEnabled(false);
    // The list is kept only when ManterLista is set, as saiLista leaves it, and the search is not
    // by salesperson; otherwise the text is cleared and the default list reloaded.
    const bool manter = sim(estado(QStringLiteral("ManterLista"))) && !cxRadioButton4->isChecked();
    if (!manter) {
        // Blocked so clearing the text cannot run a search when Edit1 already has the focus.
        const QSignalBlocker b(Edit1);
        Edit1->clear();
    }
    Edit1->setFocus();
    if (!manter)
        abreLista(pedido::ListaPadrao(filtroLista()));
    // The product list is restored only when both the LISTAPED config value and the
    // ProdutosSoComEstoque state pass sim.
    if (sim(cfg(QStringLiteral("LISTAPED"))) && sim(estado(QStringLiteral("ProdutosSoComEstoque"))))
        RestauraListaProdutos();
}

void TFrmPedido::saiLista()
{
    // Marks that the list may be kept on the next entry.
    estado(QStringLiteral("ManterLista")) = QStringLiteral("S");
    TDM* dm = DM();
    dm->DsPedidoProd->setEnabled(true);
    dm->DsPedidoVenc->setEnabled(true);
    // Nothing is reopened when no order is selected.
    if (!temPedido())
        return;
    const qint64 cod = codigo();
    // In salesperson mode the order is always reopened by its code; otherwise it is reopened only
    // when it has 37 or more instalment rows, so the count query runs only outside that mode.
    bool reduz = cxRadioButton4->isChecked();
    if (!reduz) {
        TADOQuery conta(nullptr, dm->Connect);
        conta.SQL.Add(QStringLiteral("select count(*) as n from pedidovenc where codped = :c"));
        conta.ParamByName(QStringLiteral("c")).setValue(cod);
        conta.Open();
        reduz = conta.FieldByName(QStringLiteral("n"))->AsInteger() >= 37;
    }
    if (reduz)
        abrePedidoPorCodigo(cod);
}

void TFrmPedido::SelecionaPedido()
{
    // An empty list or no current order keeps the user on this tab.
    if (!temPedido()) {
        ShowMessage(kNaoEncontrado);
        return;
    }
    PageControl1->setCurrentWidget(TabSheet1);
}

// ---------------------------------------------------------------- searches

void TFrmPedido::BuscaLista() { abreLista(pedido::ListaDigitada(filtroLista())); }

void TFrmPedido::Listar()
{
    pedido::FiltroLista f = filtroLista();
    f.limite = dxUltimos->value();
    abreLista(pedido::ListaContendo(f));
    {
        const QSignalBlocker b(CxFiltroTodos);
        CxFiltroTodos->setChecked(false);
    }
    gravaContagem();
}

void TFrmPedido::TodosClick()
{
    if (PageControl1->currentWidget() != TabSheet4)
        return;
    abreLista(pedido::ListaContendo(filtroLista()));
    gravaContagem();
}

void TFrmPedido::OrdenaLista(int coluna)
{
    // The direction flips on every header click, even on a column that cannot be sorted, so two
    // clicks on one column alternate between descending and ascending.
    const bool descendente = listaDescendente_;
    listaDescendente_ = !listaDescendente_;
    // A column without a sort expression leaves the list as it is.
    if (pedido::ColunaOrdenaLista(coluna).isEmpty())
        return;
    abreLista(pedido::ListaOrdenada(filtroLista(), coluna, descendente));
}

} // namespace zedmar
