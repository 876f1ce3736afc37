/*
 * Shows one table of accounts in an MDI child form with three tabs: an entry tab, a list of open
 * rows and a list of settled rows. Both lists are `Lista` records built by `criaLista`, and both
 * grids show the single query `c_.query` through `c_.source`. Entering a list tab, typing a
 * search, clicking a header or filtering by date rebuilds the query's SQL and reopens it, then
 * `mostraBaixa` syncs the settlement panel with the current row. `concluiCriacao` must run after
 * construction to load the entry tab and show the form. The open list's search column and
 * approximate flag are kept in an ini file between sessions.
 */
#include "finance/ListaContas.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/DataSetRowSource.h"
#include "reports/UDmRel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// Path of the ini file holding the remembered search settings, read by `leFiltro` and written by
// `gravaFiltro`.
QString filtroIni()
{
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
}

} // namespace

// Builds the header, the three tabs and both lists, and wires the buttons. The entry tab is left
// empty here and is filled by `concluiCriacao`.
TFrmContas::TFrmContas(QWidget* owner, const QString& name, Contas contas) : TForm(owner, name), c_(std::move(contas))
{
    setFormStyle(fsMDIChild);
    setCaption(c_.caption);
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(c_.caption, this);
    titulo->setObjectName(QStringLiteral("LabelTitulo"));
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    titulo->setFont(fonte);
    topo->addWidget(titulo, 1);
    BtnEditarRelatorio = botao(this, QStringLiteral("BtnEditarRelatorio"), QStringLiteral("Editar Relatório"));
    BtnAjuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    topo->addWidget(BtnEditarRelatorio);
    topo->addWidget(BtnAjuda);
    topo->addWidget(BtnFechar);
    layout->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    // `value(i)` yields an empty title when `c_.abas` has fewer than three entries.
    PageControl1->addTab(TabSheet1, c_.abas.value(0));
    PageControl1->addTab(TabSheet2, c_.abas.value(1));
    PageControl1->addTab(TabSheet3, c_.abas.value(2));
    layout->addWidget(PageControl1, 1);

    (new QVBoxLayout(TabSheet1))->setContentsMargins(0, 0, 0, 0);
    // Only the two list tabs get column definitions, which `ajustaColunas` later turns into grid
    // columns.
    abertas_.colunas = c_.colunasAbertas;
    baixadas_.colunas = c_.colunasBaixadas;
    // Must be set before `criaLista`, which reads it for the date group's title and for the
    // read-only rules.
    baixadas_.baixadas = true;
    // The suffix keeps the object names of the two lists apart, e.g. "EditBusca1" and
    // "EditBusca2".
    criaLista(abertas_, TabSheet2, QStringLiteral("1"));
    criaLista(baixadas_, TabSheet3, QStringLiteral("2"));

    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(BtnAjuda, &QPushButton::clicked, this, [this] { AbreVideo(c_.ajuda); });
    bind(BtnEditarRelatorio, &QPushButton::clicked, this, [this] { FrmPrincipal()->EditaRelatorio(c_.relatorio); });
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { mudouAba(index); });
    // One source feeds both grids, so a move or a data change refreshes the panel of each list.
    bind(c_.source, &TDataSource::recordMoved, this, [this] {
        mostraBaixa(abertas_);
        mostraBaixa(baixadas_);
    });
    bind(c_.source, &TDataSource::dataChanged, this, [this] {
        mostraBaixa(abertas_);
        mostraBaixa(baixadas_);
    });
}

// Builds one list tab: search row, date filter, grid and settlement panel. The lambdas capture
// `lista` by reference; it is always `abertas_` or `baixadas_`, members that live as long as the
// form.
void TFrmContas::criaLista(Lista& lista, QWidget* aba, const QString& sufixo)
{
    lista.aba = aba;
    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* busca = new QHBoxLayout;
    lista.busca = campoDescricao(aba, busca, QStringLiteral("EditBusca") + sufixo, 2);
    lista.aproximada = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), aba);
    lista.aproximada->setObjectName(QStringLiteral("ChkAproximada") + sufixo);
    busca->addWidget(lista.aproximada);
    auto* por = new QGroupBox(QStringLiteral("Por"), aba);
    por->setObjectName(QStringLiteral("GroupBoxPor") + sufixo);
    auto* porLayout = new QHBoxLayout(por);
    porLayout->setContentsMargins(4, 0, 4, 0);
    // `lista.por[i]` stays paired with `c_.opcoes[i]`, and `ColunaBusca` relies on that pairing.
    for (int i = 0; i < c_.opcoes.size(); ++i) {
        auto* radio = new QRadioButton(c_.opcoes[i].titulo, por);
        radio->setObjectName(QStringLiteral("RadioPor%1_%2").arg(sufixo).arg(i));
        porLayout->addWidget(radio);
        lista.por << radio;
        if (i == 0)
            radio->setChecked(true); // before its handler: the list is read when it is entered
        // A radio switch emits `toggled` for the radio turned off and for the one turned on.
        // Ignoring `false` means each change runs one search.
        bind(radio, &QRadioButton::toggled, this, [this, &lista](bool on) {
            if (!on)
                return;
            lista.busca->setFocus();
            Busca(lista);
        });
    }
    layout->addLayout(busca);

    auto* datas = new QHBoxLayout;
    datas->addWidget(por);
    auto* grupo = new QGroupBox(lista.baixadas ? c_.rotuloBaixadoEm.simplified() + QStringLiteral(" - Entre")
                                               : QStringLiteral("&Vencimento - Entre"),
                                aba);
    grupo->setObjectName(QStringLiteral("GroupBoxDatas") + sufixo);
    auto* grupoLayout = new QHBoxLayout(grupo);
    grupoLayout->setContentsMargins(4, 0, 4, 0);
    // Both ends of the date range start at today.
    lista.de = new QDateEdit(Clock::today(), grupo);
    lista.de->setObjectName(QStringLiteral("DateDe") + sufixo);
    lista.ate = new QDateEdit(Clock::today(), grupo);
    lista.ate->setObjectName(QStringLiteral("DateAte") + sufixo);
    for (QDateEdit* d : {lista.de, lista.ate}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    lista.filtrar = botao(grupo, QStringLiteral("BtnFiltrar") + sufixo, QStringLiteral("Filtrar"));
    grupoLayout->addWidget(lista.de);
    grupoLayout->addWidget(new QLabel(QStringLiteral("e"), grupo));
    grupoLayout->addWidget(lista.ate);
    grupoLayout->addWidget(lista.filtrar);
    datas->addWidget(grupo);
    datas->addStretch(1);
    lista.imprimir = botao(aba, QStringLiteral("BtnImprimir") + sufixo, QStringLiteral("Imprimir"));
    datas->addWidget(lista.imprimir);
    layout->addLayout(datas);

    // The event filter lets resizes reach `eventFilter`, which recomputes the column widths.
    lista.grade = new TDBGrid(aba, QStringLiteral("DBGrid") + sufixo);
    lista.grade->setDataSource(c_.source);
    // Multiple selection lets `ExcluiDaLista` delete several rows at once.
    lista.grade->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lista.grade->installEventFilter(this);
    layout->addWidget(lista.grade, 1);

    lista.painel = new QWidget(aba);
    lista.painel->setObjectName(QStringLiteral("PainelBaixa") + sufixo);
    auto* painel = new QGridLayout(lista.painel);
    painel->setContentsMargins(0, 0, 0, 0);
    lista.chkBaixa = new QCheckBox(QStringLiteral("Baixa"), lista.painel);
    lista.chkBaixa->setObjectName(QStringLiteral("ChkBaixa") + sufixo);
    // Edits the current row's CODBAN by picking a name from the bank list in `DM()->DsBanco`.
    lista.banco = new TDBLookupComboBox(lista.painel, QStringLiteral("CmbBanco") + sufixo);
    lista.banco->setDataSource(c_.source);
    lista.banco->setDataField(QStringLiteral("CODBAN"));
    lista.banco->setListSource(DM()->DsBanco);
    lista.banco->setKeyField(QStringLiteral("CODBAN"));
    lista.banco->setListField(QStringLiteral("NOMBAN"));
    lista.banco->setMinimumWidth(200);
    lista.agencia = new QLabel(lista.painel);
    lista.agencia->setObjectName(QStringLiteral("LblAgencia") + sufixo);
    lista.conta = new QLabel(lista.painel);
    lista.conta->setObjectName(QStringLiteral("LblConta") + sufixo);
    lista.consultaBanco = botao(lista.painel, QStringLiteral("BtnConsultaBanco") + sufixo, QStringLiteral("Consulta Banco"));
    lista.baixadoEm = new TDBEdit(lista.painel, QStringLiteral("EditBaixadoEm") + sufixo);
    lista.baixadoEm->setDataSource(c_.source);
    // Field names from `c_` are upper-cased wherever they address a field, as with `chave` and
    // `baixa` elsewhere.
    lista.baixadoEm->setDataField(c_.baixadoEm.toUpper());
    lista.baixadoEm->setMaximumWidth(110);
    lista.atualizar = botao(lista.painel, QStringLiteral("BtnAtualizar") + sufixo, QStringLiteral("Atualizar {F5}"));
    lista.selecionar = botao(lista.painel, QStringLiteral("BtnSelecionar") + sufixo, QStringLiteral("&Selecionar"));
    painel->addWidget(lista.chkBaixa, 0, 0);
    painel->addWidget(new QLabel(c_.rotuloBanco, lista.painel), 0, 1);
    painel->addWidget(lista.banco, 0, 2);
    painel->addWidget(new QLabel(QStringLiteral("Agência"), lista.painel), 0, 3);
    painel->addWidget(lista.agencia, 0, 4);
    painel->addWidget(new QLabel(QStringLiteral("Nº da Conta"), lista.painel), 0, 5);
    painel->addWidget(lista.conta, 0, 6);
    painel->addWidget(lista.consultaBanco, 0, 7);
    painel->addWidget(new QLabel(c_.rotuloBaixadoEm, lista.painel), 1, 1);
    painel->addWidget(lista.baixadoEm, 1, 2);
    painel->addWidget(lista.atualizar, 1, 7);
    painel->addWidget(lista.selecionar, 1, 8);
    painel->setColumnStretch(9, 1);
    layout->addWidget(lista.painel);

    // The settled list shows the account and date of the settlement; changing them there
    // would leave the money on another account than the row says.
    lista.banco->ReadOnly = lista.baixadas;
    // The bank combo is disabled as well as read-only on the settled list.
    lista.banco->setEnabled(!lista.baixadas);
    // The settlement date can be typed only on the open list, and only by a user with
    // `c_.permissao`.
    lista.baixadoEm->setReadOnly(lista.baixadas || !Session::current().allows(c_.permissao));
    // `mostraBaixa` applies this same rule again every time it refreshes the box.
    if (lista.baixadas && !Session::current().allows(c_.permissao))
        lista.chkBaixa->setEnabled(false);

    // Every keystroke reopens the query with the new text.
    bind(lista.busca, &QLineEdit::textChanged, this, [this, &lista] { Busca(lista); });
    bind(lista.aproximada, &QCheckBox::toggled, this, [this, &lista] {
        lista.busca->setFocus();
        Busca(lista);
    });
    bind(lista.filtrar, &QPushButton::clicked, this, [this, &lista] { Filtra(lista); });
    bind(lista.imprimir, &QPushButton::clicked, this, [this, &lista] { Imprime(lista); });
    bind(lista.atualizar, &QPushButton::clicked, this, [this, &lista] { Atualiza(lista); });
    bind(lista.selecionar, &QPushButton::clicked, this, [this] { MostraEntrada(); });
    bind(lista.chkBaixa, &QCheckBox::clicked, this, [this, &lista](bool marcar) {
        // The box shows the row again whatever the operation did.
        struct Volta {
            TFrmContas* f;
            Lista& l;
            // The destructor runs however the lambda is left, so the box is resynced even when
            // `baixaClicada` does not return normally.
            ~Volta() { f->mostraBaixa(l); }
        } volta{this, lista};
        baixaClicada(lista, marcar);
    });
    bind(lista.consultaBanco, &QPushButton::clicked, this, [this] {
        // With a null bank code, `QuBanco` keeps its previous rows and the Bancos menu is still
        // opened.
        const QVariant banco = c_.query->FieldByName(QStringLiteral("CODBAN"))->Value();
        if (!banco.isNull())
            reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("where codban = :b")},
                   {{QStringLiteral("b"), banco}});
        FrmPrincipal()->MenuItem(QStringLiteral("Bancos1"))->Click();
    });
    // A header click sorts the list by that column's `ordem` expression; see `Ordena`.
    bind(lista.grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
         [this, &lista](int coluna) { Ordena(lista, coluna); });
}

// Replaces the query's SQL with `abertas` but leaves the query closed. The tab switch runs with
// signals blocked, so `mudouAba` does not run and no list is read until a tab is entered again.
void TFrmContas::concluiCriacao(TADOQuery* lista, const QString& abertas)
{
    lista->Close();
    lista->SQL.Clear();
    lista->SQL.Add(abertas);
    TabSheet1->layout()->addWidget(criaEntrada(TabSheet1));
    PageControl1->blockSignals(true);
    PageControl1->setCurrentWidget(TabSheet2);
    PageControl1->blockSignals(false);
    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
}

// Returns the column of the first checked radio. With none checked it falls back to the first
// option, or to an empty column when there are no options.
QString TFrmContas::ColunaBusca(const Lista& lista) const
{
    for (int i = 0; i < lista.por.size(); ++i)
        if (lista.por[i]->isChecked())
            return c_.opcoes[i].coluna;
    return c_.opcoes.value(0).coluna;
}

bool TFrmContas::eventFilter(QObject* watched, QEvent* event)
{
    // The columns share the grid's width as it is laid out.
    if (event->type() == QEvent::Resize) {
        if (watched == abertas_.grade)
            ajustaColunas(abertas_);
        else if (watched == baixadas_.grade)
            ajustaColunas(baixadas_);
    }
    // Every event is still passed on after the width update.
    return TForm::eventFilter(watched, event);
}

// Example: viewport 604 gives largura 600. Fractions 2,1,1 give shares 300,150,150. With title
// minimums 40,200,50 the widths become 300,200,150, total 650. Spare width above the minimums
// (folga) is 260+0+100=360. The 50 excess is taken in proportion: 300−36=264, 200−0=200,
// 150−13=137.
void TFrmContas::ajustaColunas(Lista& lista)
{
    if (!lista.grade)
        return;
    // The shares fill the grid's width; a column is never narrower than its title.
    const int largura = std::max(300, lista.grade->viewport()->width() - 4);
    double soma = 0;
    for (const ColunaLista& c : lista.colunas)
        soma += c.fracao;
    const QFontMetrics fm(lista.grade->horizontalHeader()->font());
    QList<int> minimos, larguras;
    int total = 0;
    for (const ColunaLista& c : lista.colunas) {
        minimos << fm.horizontalAdvance(c.titulo) + 14;
        // Each column gets its share of the width but never less than its title plus 14 pixels.
        larguras << std::max(int(largura * c.fracao / soma), minimos.constLast());
        total += larguras.constLast();
    }
    // Titles that need more than their share take it from the wider columns.
    int folga = 0;
    for (int i = 0; i < larguras.size(); ++i)
        folga += larguras[i] - minimos[i];
    if (total > largura && folga > 0)
        for (int i = 0; i < larguras.size(); ++i)
            larguras[i] -= int(qint64(larguras[i] - minimos[i]) * (total - largura) / folga);
    QList<TColumn> colunas;
    for (int i = 0; i < lista.colunas.size(); ++i)
        colunas.append({lista.colunas[i].campo, lista.colunas[i].titulo, larguras[i], !lista.colunas[i].editavel});
    lista.grade->setColumns(colunas);
}

// The box is checked when the row's settlement field is "S", and enabled only when there is a row
// and the settled-list permission rule allows it.
void TFrmContas::mostraBaixa(Lista& lista)
{
    if (!lista.chkBaixa)
        return;
    TADOQuery* q = c_.query;
    const bool tem = q->Active() && !q->IsEmpty();
    // Keeps `setChecked` from emitting signals, so syncing the box never settles anything.
    const QSignalBlocker bloqueio(lista.chkBaixa);
    lista.chkBaixa->setChecked(tem && q->FieldByName(c_.baixa.toUpper())->AsString() == QLatin1String("S"));
    lista.chkBaixa->setEnabled(tem && !(lista.baixadas && !Session::current().allows(c_.permissao)));
    if (lista.agencia) {
        TADOQuery* b = DM()->QuBanco;
        const QVariant banco = tem ? q->FieldByName(QStringLiteral("CODBAN"))->Value() : QVariant();
        // Locate moves `QuBanco`'s current record. Agency and account stay blank when that query
        // is inactive or the code is not found.
        const bool achou = !banco.isNull() && b->Active() && b->Locate(QStringLiteral("CODBAN"), banco, {});
        lista.agencia->setText(achou ? b->FieldByName(QStringLiteral("AGEBAN"))->AsString() : QString());
        lista.conta->setText(achou ? b->FieldByName(QStringLiteral("CONBAN"))->AsString() : QString());
    }
}

// Null when the query is closed or empty, or when a new row is being inserted and has no key yet.
QVariant TFrmContas::chaveAtual() const
{
    TADOQuery* q = c_.query;
    if (!q->Active() || q->IsEmpty() || q->State() == dsInsert)
        return {};
    return q->FieldByName(c_.chave.toUpper())->Value();
}

// Null on the entry tab.
TFrmContas::Lista* TFrmContas::listaAtual()
{
    if (PageControl1->currentWidget() == TabSheet2)
        return &abertas_;
    if (PageControl1->currentWidget() == TabSheet3)
        return &baixadas_;
    return nullptr;
}

bool TFrmContas::entradaEditando() const
{
    return c_.query->Editing();
}

void TFrmContas::cancelaEntrada()
{
    if (entradaEditando())
        c_.query->Cancel();
}

// Posts any pending edit of the shared query, whichever list is passed.
void TFrmContas::gravaEdicaoLista(Lista& lista)
{
    Q_UNUSED(lista);
    if (c_.query->Editing())
        c_.query->Post();
}

// ------------------------------------------------------------------ tabs and keys

void TFrmContas::MostraEntrada()
{
    PageControl1->setCurrentWidget(TabSheet1);
}

// A pending entry edit stops the switch with a message. When the open tab is already current,
// `setCurrentWidget` emits no `currentChanged`, so the list is re-entered here directly.
void TFrmContas::MostraAbertas()
{
    if (PageControl1->currentWidget() == TabSheet1 && entradaEditando()) {
        ShowMessage(c_.mensagemEdicao);
        Abort();
    }
    if (PageControl1->currentWidget() == TabSheet2)
        entraNaLista(abertas_);
    PageControl1->setCurrentWidget(TabSheet2);
}

// Same rules as `MostraAbertas`, applied to the settled tab.
void TFrmContas::MostraBaixadas()
{
    if (PageControl1->currentWidget() == TabSheet1 && entradaEditando()) {
        ShowMessage(c_.mensagemEdicao);
        Abort();
    }
    if (PageControl1->currentWidget() == TabSheet3)
        entraNaLista(baixadas_);
    PageControl1->setCurrentWidget(TabSheet3);
}

// Index 0 is entry, 1 the open list, 2 the settled list. Reached by keys or clicks; the keys
// refuse to leave a pending entry, so only a click gets here with one.
void TFrmContas::mudouAba(int index)
{
    const int antes = abaAtual_;
    abaAtual_ = index;
    if (antes == 0 && entradaEditando()) {
        // A list is never entered with a row half typed: the keys refuse it, a click cancels it.
        cancelaEntrada();
    }
    if (index == 1)
        guarded([this] { entraNaLista(abertas_); });
    else if (index == 2)
        guarded([this] { entraNaLista(baixadas_); });
    // Keys settled during a visit stay listed only while the open tab stays current; leaving it
    // forgets them.
    if (index != 1)
        baixadosNaVisita.clear();
}

// Setting `key` to 0 marks the key as consumed. F9, F10 and F12 switch tabs from anywhere. Other
// keys go to `teclaEntrada` on the entry tab, or act on the current list.
void TFrmContas::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    switch (key) {
    case Qt::Key_F9:
        key = 0;
        MostraEntrada();
        return;
    case Qt::Key_F10:
        key = 0;
        MostraAbertas();
        return;
    case Qt::Key_F12:
        key = 0;
        MostraBaixadas();
        return;
    default:
        break;
    }
    if (PageControl1->currentWidget() == TabSheet1) {
        teclaEntrada(key);
        return;
    }
    Lista* lista = listaAtual();
    if (!lista)
        return;
    if (key == Qt::Key_F5) {
        key = 0;
        Atualiza(*lista);
    } else if (key == Qt::Key_Escape) {
        key = 0;
        if (c_.query->State() == dsEdit)
            c_.query->Cancel();
        lista->busca->setFocus();
    } else if (key == Qt::Key_Delete && lista->grade->hasFocus()) {
        key = 0;
        ExcluiDaLista(*lista);
    }
}

// Saves the search settings, then keeps a list edit but drops an entry edit before `restaura` runs
// on both queries. `caFree` frees the form.
void TFrmContas::FormClose(TCloseAction& action)
{
    gravaFiltro();
    if (PageControl1->currentWidget() == TabSheet1)
        cancelaEntrada();
    else
        guarded([this] {
            if (Lista* l = listaAtual())
                gravaEdicaoLista(*l);
        });
    if (c_.query->Editing())
        c_.query->Cancel();
    restaura(DM()->QuPlano);
    restaura(c_.query);
    action = caFree;
}

// ------------------------------------------------------------------ reading the lists

QString TFrmContas::condicaoAbertas(bool comVisita) const
{
    QString cond = QStringLiteral("%1.%2 = 'N'").arg(c_.tabela, c_.baixa);
    if (comVisita && !baixadosNaVisita.isEmpty()) {
        QStringList codigos;
        for (qint64 c : baixadosNaVisita)
            codigos << QString::number(c);
        cond = QStringLiteral("(%1 or %2.%3 in (%4))").arg(cond, c_.tabela, c_.chave, codigos.join(u','));
    }
    return cond;
}

void TFrmContas::abre(const QString& sql, const QVariantMap& params)
{
    reabre(c_.query, sql, params);
}

// Select used when the search box is empty: the open or settled condition plus any restriction
// from `restricaoLista`, which may add to `params`.
QString TFrmContas::semBusca(const Lista& lista, QVariantMap& params)
{
    QString sql = QStringLiteral("select * from %1 where ").arg(c_.tabela);
    sql += lista.baixadas ? QStringLiteral("%1.%2 = 'S'").arg(c_.tabela, c_.baixa) : condicaoAbertas(true);
    const QString restricao = restricaoLista(lista.baixadas, params);
    if (!restricao.isEmpty())
        sql += QStringLiteral(" and ") + restricao;
    return sql;
}

// The saved settings are read only for the open list, and only once per form because of
// `filtroLido_`. The pending edit is posted before `Busca` replaces the query's rows.
void TFrmContas::entraNaLista(Lista& lista)
{
    if (!lista.baixadas)
        leFiltro();
    gravaEdicaoLista(lista);
    lista.busca->setFocus();
    Busca(lista);
    lista.busca->selectAll();
}

// Empty text lists by due date (open) or settlement date (settled). Otherwise the table is joined
// with the `c_.parte` table and plano, and matched on the chosen column. After reopening, the
// columns, `listaLida` and the panel are refreshed in that order.
void TFrmContas::Busca(Lista& lista)
{
    QVariantMap params;
    QString sql;
    const QString texto = lista.busca->text();
    if (texto.isEmpty()) {
        sql = semBusca(lista, params) + QStringLiteral(" order by %1.%2").arg(c_.tabela, lista.baixadas ? c_.baixadoEm : c_.vencimento);
    } else {
        sql = QStringLiteral("select %1.* from %1, %2, plano where %3 and plano.codpla=%1.codpla and ")
                  .arg(c_.tabela, c_.parte, c_.juncaoParte)
              + condicaoBusca(ColunaBusca(lista), texto, lista.aproximada->isChecked(), true, params) + QStringLiteral(" and ") + (lista.baixadas ? QStringLiteral("%1.%2 = 'S'").arg(c_.tabela, c_.baixa) : condicaoAbertas(true)) + QStringLiteral(" order by ") + (lista.baixadas ? c_.baixadoEm : c_.vencimento);
    }
    abre(sql, params);
    ajustaColunas(lista);
    listaLida(lista);
    mostraBaixa(lista);
}

// Requeries plano and either the client or the supplier query, depending on `c_.parte`. Clearing
// the search with signals blocked avoids a second search from `textChanged`.
void TFrmContas::Atualiza(Lista& lista)
{
    gravaEdicaoLista(lista);
    for (TADOQuery* q : {DM()->QuPlano, c_.parte == QLatin1String("cliente") ? DM()->QuCliente : DM()->QuFornecedor})
        if (q->Active())
            q->Requery();
    lista.busca->blockSignals(true);
    lista.busca->clear();
    lista.busca->blockSignals(false);
    Busca(lista);
}

void TFrmContas::releLista(Lista& lista)
{
    // The statement is built again: the open list keeps showing what was settled in it.
    const QVariant chave = chaveAtual();
    // Kept so the position can be restored when the key is gone after the reread.
    const int registro = c_.query->RecNo();
    TADOQuery* q = c_.query;
    Busca(lista);
    if (chave.isNull() || !q->Locate(c_.chave.toUpper(), chave, {}))
        if (q->RecordCount() > 0)
            q->setRecNo(std::min(std::max(registro, 1), q->RecordCount()));
    mostraBaixa(lista);
}

// Columns without an `ordem` expression are not sortable. The first click sorts ascending, and
// each later click flips the direction.
void TFrmContas::Ordena(Lista& lista, int coluna)
{
    const QString ordem = lista.colunas.value(coluna).ordem;
    if (ordem.isEmpty())
        return;
    lista.descendente = lista.ordenada && !lista.descendente;
    lista.ordenada = true;
    QVariantMap params;
    const QString sql = QStringLiteral("select %1.* from %1, %2, plano where %3 and plano.codpla=%1.codpla and ")
                            .arg(c_.tabela, c_.parte, c_.juncaoParte)
                        + condicaoBusca(ColunaBusca(lista), lista.busca->text(), lista.aproximada->isChecked(), false, params) + QStringLiteral(" and ") + (lista.baixadas ? QStringLiteral("%1.%2 = 'S'").arg(c_.tabela, c_.baixa) : condicaoAbertas(true)) + QStringLiteral(" order by ") + ordem + (lista.descendente ? QStringLiteral(" desc") : QString());
    abre(sql, params);
    listaLida(lista);
    mostraBaixa(lista);
}

// Matches the search text with a prefix or anywhere-like pattern, within the date range on due
// date (open) or settlement date (settled). The open list here uses plain `= 'N'`, so rows settled
// in this visit drop out. Order comes from `c_`.
void TFrmContas::Filtra(Lista& lista)
{
    QVariantMap params;
    const QString texto = lista.busca->text();
    params.insert(QStringLiteral("p0"), lista.aproximada->isChecked() ? data::likeAnywhere(texto) : data::likePrefix(texto));
    params.insert(QStringLiteral("de"), lista.de->date());
    params.insert(QStringLiteral("ate"), lista.ate->date());
    const QString sql = QStringLiteral("select %1.* from %1, %2, plano where %3 and plano.codpla=%1.codpla and ")
                            .arg(c_.tabela, c_.parte, c_.juncaoParte)
                        + ColunaBusca(lista) + QStringLiteral(" like :p0 and %1.%2 between :de and :ate and ").arg(c_.tabela, lista.baixadas ? c_.baixadoEm : c_.vencimento) + (lista.baixadas ? QStringLiteral("%1.%2 = 'S' ").arg(c_.tabela, c_.baixa) + c_.ordemBaixadasFiltro : QStringLiteral("%1.%2 = 'N' ").arg(c_.tabela, c_.baixa) + c_.ordemAbertasFiltro);
    abre(sql, params);
    listaLida(lista);
    mostraBaixa(lista);
}

// ------------------------------------------------------------------ prints

void TFrmContas::carregaRelatorio(const QString& templateName)
{
    TDMRel::installSeedTemplates();
    relatorio_ = std::make_unique<print::Report>();
    if (PreviewRelatorio)
        relatorio_->preview = PreviewRelatorio;
    relatorio_->loadFromFile(TDMRel::templatePath(templateName));
    relatorio_->setConnection(DM()->Connect);
    relatorio_->setPipeline(c_.pipeline, std::make_shared<print::DataSetRowSource>(c_.query));
    relatorio_->showAutoSearchDialog = false;
}

void TFrmContas::Imprime(Lista& lista)
{
    // Posted first so the print includes the row being edited.
    gravaEdicaoLista(lista);
    carregaRelatorio(c_.relatorio);
    // The open list prints the due date, the settled list the settlement date.
    relatorio_->component(QStringLiteral("lblTitulo")).text = c_.titulos.value(lista.baixadas ? 1 : 0);
    for (const char* nome : {"lblVencimento", "txtVencimento"})
        relatorio_->component(QLatin1String(nome)).visible = !lista.baixadas;
    for (const char* nome : {"lblBaixa", "txtBaixa"})
        relatorio_->component(QLatin1String(nome)).visible = lista.baixadas;
    relatorio_->print(this);
}

// ------------------------------------------------------------------ remembered search

void TFrmContas::leFiltro()
{
    if (filtroLido_)
        return;
    filtroLido_ = true;
    TIniFile ini(filtroIni());
    const QString coluna = ini.ReadString(c_.secaoFiltro, QStringLiteral("FILTRO"));
    for (int i = 0; i < c_.opcoes.size(); ++i)
        if (c_.opcoes[i].coluna == coluna) {
            const QSignalBlocker b(abertas_.por[i]);
            abertas_.por[i]->setChecked(true);
        }
    const QSignalBlocker b(abertas_.aproximada);
    abertas_.aproximada->setChecked(ini.ReadString(c_.secaoFiltro, QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
}

// FILTRO is written only for options marked `lembrada`; otherwise the earlier saved value remains.
// The approximate flag is always written, as "Sim" or "Nao".
void TFrmContas::gravaFiltro()
{
    TIniFile ini(filtroIni());
    for (int i = 0; i < abertas_.por.size(); ++i)
        if (abertas_.por[i]->isChecked() && c_.opcoes[i].lembrada)
            ini.WriteString(c_.secaoFiltro, QStringLiteral("FILTRO"), c_.opcoes[i].coluna);
    ini.WriteString(c_.secaoFiltro, QStringLiteral("APROXIMADA"),
                    abertas_.aproximada->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
}

// ------------------------------------------------------------------ deletion

void TFrmContas::ExcluiDaLista(Lista& lista)
{
    TADOQuery* q = c_.query;
    if (!Session::current().allows(c_.permissao)) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    if (lista.baixadas) {
        if (Session::current().user() > 1) {
            ShowMessage(QStringLiteral("Somente o usuário MASTER tem permissão para exclusão."));
            Abort();
        }
    } else {
        gravaEdicaoLista(lista);
        if (!q->IsEmpty() && q->FieldByName(c_.baixa.toUpper())->AsString() == QLatin1String("S")) {
            ShowMessage(QStringLiteral("Remova a \"Baixa\" antes de prosseguir."));
            Abort();
        }
    }
    // Nothing to delete when there is no current row or a new row is being inserted.
    if (chaveAtual().isNull())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    // The rows chosen, by key: the list is read again as they go.
    QList<int> linhas;
    for (const QModelIndex& i : lista.grade->selectionModel()->selectedRows())
        linhas << i.row() + 1;
    if (linhas.isEmpty())
        linhas << q->RecNo();
    std::sort(linhas.begin(), linhas.end());
    QList<QVariant> chaves;
    // Keys are collected first, so the deletions do not depend on record positions.
    for (int registro : linhas) {
        q->setRecNo(registro);
        chaves << chaveAtual();
    }
    for (const QVariant& chave : chaves) {
        if (!q->Locate(c_.chave.toUpper(), chave, {}))
            continue;
        // When a row is blocked the list is reread and the loop stops; keys handled earlier in the
        // loop are already deleted.
        const QString bloqueio = bloqueioExclusao();
        if (!bloqueio.isEmpty()) {
            ShowMessage(bloqueio);
            releLista(lista);
            Abort();
        }
        DM()->Connect->Execute(QStringLiteral("delete from %1 where %2 = :c").arg(c_.tabela, c_.chave),
                               {{QStringLiteral("c"), chave}});
    }
    releLista(lista);
}

} // namespace zedmar
