// The list tab: the newest invoices, the searches while typing or on Enter, the row limit,
// the title sort and the way back to the chosen invoice; the controls of the issue period and
// the pick-up timer, whose handlers live in NFSaidaRecolhe.cpp.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "data/DM.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/VisaoNFSaida.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"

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
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

using namespace nfsaidaform;

namespace {
const QString kFiltroIni = QStringLiteral("c:\\Zedmar\\Filtro.ini");

// Creates a radio button owned by pai with the given object name; the caller places it in a
// layout.
QRadioButton* radio(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

// Rows without an access key light red, cancelled ones grey; the selected row keeps its colours.
class CoresLista : public QStyledItemDelegate {
public:
    CoresLista(QObject* pai, TADOQuery* q) : QStyledItemDelegate(pai), q_(q) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // With the query closed, or the grid asking for a row past its record count, the row keeps
        // the default style.
        if (!q_->Active() || index.row() >= q_->RecordCount())
            return;
        const RowReader linha(*q_, index.row());
        QColor cor;
        // Cancelled is tested first, so a cancelled invoice that also has no access key turns
        // grey, not red; a row that is neither keeps an invalid colour and is left as styled.
        if (q_->FieldByName(QStringLiteral("CANCELADA"))->AsString() == QLatin1String("S"))
            cor = QColor(224, 226, 235);
        else if (q_->FieldByName(QStringLiteral("CHAVENFS"))->AsString().isEmpty())
            cor = QColor(255, 217, 217);
        if (cor.isValid()) {
            option->backgroundBrush = cor;
            // Only a coloured row gets this: its text takes the palette's window-text colour in
            // place of the view's text colour.
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::WindowText));
        }
    }

private:
    TADOQuery* q_;
};

// A date of the period; its minimum (30/12/1899) shows empty and counts as no date.
QDateEdit* dataPeriodo(QWidget* pai, const char* nome, const QString& dica)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setToolTip(dica);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMinimumDate(QDate(1899, 12, 30));
    d->setSpecialValueText(QStringLiteral(" "));
    // Click focus keeps both dates out of the Tab order; IniciaRecolha's TabulacaoPeriodo switches
    // them to strong focus while the user works in the period group.
    d->setFocusPolicy(Qt::ClickFocus);
    return d;
}

QCheckBox* caixa(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}
} // namespace

// Builds the search group, then the grid and the pick-up timer, and wires them last in ligaLista,
// which needs every control to exist already.
void TFrmNFSaida::buildLista()
{
    TDM* dm = DM();
    auto* v = new QVBoxLayout(TabSheet4);
    auto* busca = new QGroupBox(QStringLiteral("Consultar"), TabSheet4);
    busca->setObjectName(QStringLiteral("GroupBoxConsulta"));
    auto* g = new QGridLayout(busca);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), busca), 0, 0);
    Edit1 = new QLineEdit(busca);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    g->addWidget(Edit1, 1, 0, 1, 4);
    auto* colunas = new QWidget(busca);
    auto* hc = new QHBoxLayout(colunas);
    hc->setContentsMargins(0, 0, 0, 0);
    cxRadioButton1 = radio(colunas, "cxRadioButton1", QStringLiteral("C&liente"));
    cxRadioButton2 = radio(colunas, "cxRadioButton2", QStringLiteral("&Nº Nota"));
    cxRadioButton3 = radio(colunas, "cxRadioButton3", QStringLiteral("T&otal"));
    cxRadioButton4 = radio(colunas, "cxRadioButton4", QStringLiteral("Nº Ped."));
    cxRadioButton5 = radio(colunas, "cxRadioButton5", QStringLiteral("Razão"));
    cxRadioButton6 = radio(colunas, "cxRadioButton6", QStringLiteral("Vendedor"));
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2, cxRadioButton3, cxRadioButton4, cxRadioButton5, cxRadioButton6})
        hc->addWidget(r);
    hc->addStretch(1);
    // Cliente starts checked; EntraLista re-emits the checked button's toggled, which sets the
    // column searched.
    cxRadioButton1->setChecked(true);
    g->addWidget(colunas, 2, 0, 1, 4);
    auto* tipos = new QWidget(busca);
    auto* ht = new QHBoxLayout(tipos);
    ht->setContentsMargins(0, 0, 0, 0);
    CxAmbos = radio(tipos, "CxAmbos", QStringLiteral("&Ambas"));
    CxNFE = radio(tipos, "CxNFE", QStringLiteral("NF-e"));
    CxNFCE = radio(tipos, "CxNFCE", QStringLiteral("NFC-e"));
    for (QRadioButton* r : {CxAmbos, CxNFE, CxNFCE})
        ht->addWidget(r);
    CxAmbos->setChecked(true);
    cxCheckBox1 = caixa(tipos, "cxCheckBox1", QStringLiteral("Consulta Aproximada"));
    cxCPFCNPJ = caixa(tipos, "cxCPFCNPJ", QStringLiteral("CPF/CNPJ (NFC)"));
    ht->addSpacing(20);
    ht->addWidget(cxCheckBox1);
    ht->addWidget(cxCPFCNPJ);
    ht->addStretch(1);
    g->addWidget(tipos, 3, 0, 1, 4);
    // When ticked, typing in Edit1 no longer searches for most columns (see BuscaDigitada); the
    // search then runs through BuscaEnter.
    cxCheckBox3 = caixa(busca, "cxCheckBox3", QStringLiteral("Consulta Rápida (Após digitar o que esta procurando pressione ENTER para Consultar)"));
    g->addWidget(cxCheckBox3, 4, 0, 1, 4);
    // the issue period: its filter and the batch transmission (NFSaidaRecolhe.cpp)
    auto* periodo = new QWidget(busca);
    auto* hp = new QHBoxLayout(periodo);
    hp->setContentsMargins(0, 0, 0, 0);
    GroupBoxEmissao = new QGroupBox(QStringLiteral("&Emissão - Entre"), periodo);
    GroupBoxEmissao->setObjectName(QStringLiteral("GroupBoxEmissao"));
    auto* he = new QHBoxLayout(GroupBoxEmissao);
    DateEdit2 = dataPeriodo(GroupBoxEmissao, "DateEdit2", QStringLiteral("Data Inicial"));
    DateEdit3 = dataPeriodo(GroupBoxEmissao, "DateEdit3", QStringLiteral("Data Final"));
    cxTrans = radio(GroupBoxEmissao, "cxTrans", QStringLiteral("Trans."));
    cxTransNao = radio(GroupBoxEmissao, "cxTransNao", QStringLiteral("Não Trans."));
    cxTransAmbas = radio(GroupBoxEmissao, "cxTransAmbas", QStringLiteral("Ambas"));
    cxTransAmbas->setChecked(true);
    he->addWidget(DateEdit2);
    he->addWidget(new QLabel(QStringLiteral("e"), GroupBoxEmissao));
    he->addWidget(DateEdit3);
    he->addSpacing(12);
    for (QRadioButton* r : {cxTrans, cxTransNao, cxTransAmbas})
        he->addWidget(r);
    hp->addWidget(GroupBoxEmissao);
    hp->addStretch(1);
    g->addWidget(periodo, 5, 0, 1, 4);
    auto* limite = new QWidget(busca);
    auto* hl = new QHBoxLayout(limite);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(new QLabel(QStringLiteral("Últimas"), limite));
    dxUltimos = new QSpinBox(limite);
    dxUltimos->setObjectName(QStringLiteral("dxUltimos"));
    dxUltimos->setRange(0, 9999);
    dxUltimos->setValue(50);
    hl->addWidget(dxUltimos);
    CxFiltroTodos = caixa(limite, "CxFiltroTodos", QStringLiteral("Todos"));
    hl->addWidget(CxFiltroTodos);
    cxFiltro = botao(limite, "cxFiltro", QStringLiteral("Listar"));
    hl->addWidget(cxFiltro);
    hl->addStretch(1);
    cxSelecionar = botao(limite, "cxSelecionar", QStringLiteral("&Selecionar"));
    hl->addWidget(cxSelecionar);
    g->addWidget(limite, 6, 0, 1, 4);
    v->addWidget(busca);

    RxDBGrid2 = new TDBGrid(TabSheet4, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(dm->DsNFSaida);
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 2 ("cliente") is switched to "razao" and back by the column radios in ligaLista; a
    // click on the TIPODOC column starts TransmiteDaLista.
    RxDBGrid2->setColumns({{QStringLiteral("NUMENFS"), QStringLiteral("Nota"), 60},
                           {QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 100},
                           {QStringLiteral("cliente"), QStringLiteral("Cliente  « Clique »"), 300},
                           {QStringLiteral("telcli"), QStringLiteral("Telefone"), 90},
                           {QStringLiteral("celcli"), QStringLiteral("Celular"), 90},
                           {QStringLiteral("EMISNFS"), QStringLiteral("Emissão"), 80},
                           {QStringLiteral("TOTNFS"), QStringLiteral("Total"), 90},
                           {QStringLiteral("NUMEROPED"), QStringLiteral("Nº Venda"), 60},
                           {QStringLiteral("TIPODOC"), QStringLiteral("Tipo"), 40},
                           {QStringLiteral("cof"), QStringLiteral("CFOP"), 40},
                           {QStringLiteral("FORMAPAG"), QStringLiteral("Tipo Venda"), 100},
                           {QStringLiteral("CANCELADA"), QStringLiteral("Canc."), 40}});
    RxDBGrid2->setOddRowTint(false);
    // The delegate reads QuNFSaida by the grid's row number, so its colours follow the query's
    // record order.
    RxDBGrid2->setItemDelegate(new CoresLista(RxDBGrid2, dm->QuNFSaida));
    v->addWidget(RxDBGrid2, 1);
    TimerClicoNFC = new QTimer(this);
    TimerClicoNFC->setObjectName(QStringLiteral("TimerClicoNFC"));
    // Fires every 1.5 s once LigaRecolhaDireta starts it; TimerClicoNFCTimer stops it when the
    // pick-up runs.
    TimerClicoNFC->setInterval(1500);
    ligaLista();
}

void TFrmNFSaida::ligaLista()
{
    // The form receives the events of the search edit, the limit and the grid through its own
    // event filter.
    Edit1->installEventFilter(this);
    dxUltimos->installEventFilter(this);
    RxDBGrid2->installEventFilter(this);
    bind(Edit1, &QLineEdit::textEdited, this, [this](const QString&) { BuscaDigitada(); });
    // Each search radio maps to the SQL column stored in estado().campoConsulta, which OpcoesLista
    // passes on as o.campo.
    const QList<QPair<QRadioButton*, QString>> colunas = {{cxRadioButton1, QStringLiteral("cliente.nomcli")},
                                                          {cxRadioButton2, QStringLiteral("nfsaida.numenfs")},
                                                          {cxRadioButton3, QStringLiteral("nfsaida.totnfs")},
                                                          {cxRadioButton4, QStringLiteral("nfsaida.numeroped")},
                                                          {cxRadioButton5, QStringLiteral("cliente.razcli")},
                                                          {cxRadioButton6, QStringLiteral("vendedor.nomven")}};
    for (const auto& [r, campo] : colunas) {
        // Copied into locals because a lambda in C++17 cannot capture structured bindings.
        const QString c = campo;
        QRadioButton* botao_ = r;
        bind(botao_, &QRadioButton::toggled, this, [this, c, botao_](bool on) {
            // toggled also fires on the button being unchecked; only the newly checked one acts.
            if (!on)
                return;
            estado().campoConsulta = c;
            QList<TColumn> cols = RxDBGrid2->Columns();
            if (cols.size() > 2) {
                const QString campo2 = botao_ == cxRadioButton5 ? QStringLiteral("razao") : QStringLiteral("cliente");
                // Only Razão and Cliente swap column 2: Razão shows "razao", Cliente restores
                // "cliente". After Razão then Total, the column stays "razao".
                if (cols[2].FieldName != campo2 && (botao_ == cxRadioButton5 || botao_ == cxRadioButton1)) {
                    cols[2].FieldName = campo2;
                    RxDBGrid2->setColumns(cols);
                }
            }
            if (PageControl1->currentWidget() == TabSheet4)
                Edit1->setFocus();
        });
    }
    for (QCheckBox* c : {cxCheckBox1, cxCheckBox3, cxCPFCNPJ})
        bind(c, &QCheckBox::clicked, this, [this] {
            if (PageControl1->currentWidget() == TabSheet4)
                Edit1->setFocus();
        });
    for (QRadioButton* r : {CxAmbos, CxNFE, CxNFCE})
        bind(r, &QRadioButton::clicked, this, [this] { TipoListaClicado(); });
    bind(CxFiltroTodos, &QCheckBox::clicked, this, [this] { TodosClicado(); });
    bind(cxFiltro, &QPushButton::clicked, this, [this] { Listar(); });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { AbreListada(); });
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this](int, int) { AbreListada(); });
    // A single click goes to TransmiteDaLista, which returns at once for any column but TIPODOC.
    bind(RxDBGrid2, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { TransmiteDaLista(i.column()); });
    for (QRadioButton* r : {cxTrans, cxTransNao, cxTransAmbas})
        bind(r, &QRadioButton::clicked, this, [this] { TransClicado(); });
    bind(TimerClicoNFC, &QTimer::timeout, this, [this] { TimerClicoNFCTimer(); });
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
}

ListaNFSaida::Opcoes TFrmNFSaida::OpcoesLista() const
{
    ListaNFSaida::Opcoes o;
    o.campo = estado().campoConsulta;
    // NF-e if that radio is checked, else NFC-e if checked, else both kinds.
    o.tipo = CxNFE->isChecked() ? ListaNFSaida::Tipo::NFe : CxNFCE->isChecked() ? ListaNFSaida::Tipo::NFCe : ListaNFSaida::Tipo::Ambas;
    o.todos = CxFiltroTodos->isChecked();
    o.limite = dxUltimos->value();
    o.cpfCnpj = cxCPFCNPJ->isChecked();
    return o;
}

void TFrmNFSaida::EntraLista()
{
    TDM* dm = DM();
    nfsaida::FiltroLista atual;
    // This order, with Nº Nota first, gives the index saved in the filter, not the on-screen
    // order; Vendedor has no index, so a saved filter never restores it.
    const QList<QRadioButton*> colunas = {cxRadioButton2, cxRadioButton1, cxRadioButton3, cxRadioButton4, cxRadioButton5};
    // The checked button's index becomes atual.coluna; with Cliente checked, coluna is 1.
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i)->isChecked())
            atual.coluna = i;
    atual.aproximada = cxCheckBox1->isChecked();
    atual.rapida = cxCheckBox3->isChecked();
    // When LeFiltroLista returns a filter, it overrides the controls; a column index outside 0..4
    // leaves the radios as they are.
    if (const auto lido = Desk().LeFiltroLista(atual)) {
        if (lido->coluna >= 0 && lido->coluna < colunas.size())
            colunas.at(lido->coluna)->setChecked(true);
        cxCheckBox1->setChecked(lido->aproximada);
        cxCheckBox3->setChecked(lido->rapida);
    }
    estado().filtroLido = true;
    // Pending item and installment edits are dropped, and their data sources stay disabled while
    // the list is shown; SaiLista enables them again.
    if (itemEditando())
        dm->QuNFSaidaProd->Cancel();
    if (parcelaEditando())
        dm->QuNFSaidaVenc->Cancel();
    dm->DsNFSaidaProd->setEnabled(false);
    dm->DsNFSaidaVenc->setEnabled(false);
    Edit1->clear();
    Edit1->setFocus();
    // setChecked on an already checked button emits no toggled, so the signal is re-emitted to set
    // campoConsulta and column 2 for the restored choice. Vendedor is not in this list, so its
    // choice is not re-emitted.
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2, cxRadioButton3, cxRadioButton4, cxRadioButton5})
        if (r->isChecked())
            emit r->toggled(true);
    // The first listing uses only the options, not the typed text, which was just cleared.
    ListaNFSaida::aplica(*dm->QuNFSaida, ListaNFSaida::inicial(OpcoesLista()));
}

void TFrmNFSaida::SaiLista()
{
    TDM* dm = DM();
    dm->DsNFSaidaProd->setEnabled(true);
    dm->DsNFSaidaVenc->setEnabled(true);
    TADOQuery& q = *dm->QuNFSaida;
    // With nothing listed, no invoice is opened; the data sources are enabled again all the same.
    if (!q.Active() || q.IsEmpty())
        return;
    Desk().AbreNota(nf(QStringLiteral("CODNFS"))->AsLargeInt());
}

void TFrmNFSaida::BuscaDigitada()
{
    // Text set while Edit1 lacks focus does not search.
    if (!Edit1->hasFocus())
        return;
    const ListaNFSaida::Opcoes o = OpcoesLista();
    const QString texto = Edit1->text();
    // With quick search on, typing searches only when CPF/CNPJ is ticked or the column is
    // vendedor; for example, quick search with the Cliente column waits for Enter.
    if (!o.cpfCnpj && o.campo != QLatin1String("vendedor.nomven") && cxCheckBox3->isChecked())
        return;
    // Typing uses the Aproximada mode for an approximate search, while BuscaEnter uses Contem for
    // the same tick; without it, both search by prefix.
    const auto modo = cxCheckBox1->isChecked() ? ListaNFSaida::Modo::Aproximada : ListaNFSaida::Modo::Prefixo;
    ListaNFSaida::aplica(*DM()->QuNFSaida, ListaNFSaida::busca(o, texto, modo));
}

void TFrmNFSaida::BuscaEnter()
{
    // Enter searches only in quick-search mode; otherwise typing has already searched.
    if (!cxCheckBox3->isChecked())
        return;
    const auto modo = cxCheckBox1->isChecked() ? ListaNFSaida::Modo::Contem : ListaNFSaida::Modo::Prefixo;
    ListaNFSaida::aplica(*DM()->QuNFSaida, ListaNFSaida::busca(OpcoesLista(), Edit1->text(), modo));
}

void TFrmNFSaida::Listar()
{
    listando_ = true;
    ListaNFSaida::Opcoes o = OpcoesLista();
    o.todos = false;
    o.cpfCnpj = false;
    ListaNFSaida::aplica(*DM()->QuNFSaida, ListaNFSaida::busca(o, Edit1->text(), ListaNFSaida::Modo::Contem));
    CxFiltroTodos->setChecked(false);
    listando_ = false;
    TIniFile(kFiltroIni).WriteString(QStringLiteral("FILTROS"), QStringLiteral("NFSAIDA"), QString::number(dxUltimos->value()));
}

void TFrmNFSaida::TodosClicado()
{
    // Runs only while the list tab is shown; the value saved is the current limit, as in Listar.
    if (listando_ || PageControl1->currentWidget() != TabSheet4)
        return;
    ListaNFSaida::Opcoes o = OpcoesLista();
    o.cpfCnpj = false;
    ListaNFSaida::aplica(*DM()->QuNFSaida, ListaNFSaida::busca(o, Edit1->text(), ListaNFSaida::Modo::Contem));
    TIniFile(kFiltroIni).WriteString(QStringLiteral("FILTROS"), QStringLiteral("NFSAIDA"), QString::number(dxUltimos->value()));
}

void TFrmNFSaida::TipoListaClicado()
{
    // Changing the document kind restarts from the initial listing and drops the typed text.
    ListaNFSaida::aplica(*DM()->QuNFSaida, ListaNFSaida::inicial(OpcoesLista()));
    Edit1->clear();
    Edit1->setFocus();
}

void TFrmNFSaida::OrdenaLista(int coluna)
{
    if (PageControl1->currentWidget() != TabSheet4)
        return;
    ListaNFSaida::Opcoes o = OpcoesLista();
    // Razão and Vendedor keep the column already in campoConsulta; any other choice sets it again
    // from the checked radio, Cliente being the fallback.
    if (!cxRadioButton5->isChecked() && !cxRadioButton6->isChecked()) {
        if (cxRadioButton2->isChecked())
            o.campo = QStringLiteral("nfsaida.numenfs");
        else if (cxRadioButton3->isChecked())
            o.campo = QStringLiteral("nfsaida.totnfs");
        else if (cxRadioButton4->isChecked())
            o.campo = QStringLiteral("nfsaida.numeroped");
        else
            o.campo = QStringLiteral("cliente.nomcli");
        estado().campoConsulta = o.campo;
    }
    const ListaNFSaida::Consulta c = ListaNFSaida::ordenada(o, Edit1->text(), cxCheckBox1->isChecked(), coluna, estado().ordemDescendente);
    // An empty statement from ordenada runs nothing, and the list stays as it was.
    if (!c.sql.isEmpty())
        ListaNFSaida::aplica(*DM()->QuNFSaida, c);
    // The direction flips on every header click, on any column and even when no query ran, so two
    // clicks on the same title give opposite orders.
    estado().ordemDescendente = !estado().ordemDescendente;
}

void TFrmNFSaida::AbreListada()
{
    TDM* dm = DM();
    // With the list closed or empty, recusa gets the not-found message before the switch to
    // TabSheet1.
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        recusa(QStringLiteral("Nota não encontrada."));
    PageControl1->setCurrentWidget(TabSheet1);
}

} // namespace zedmar
