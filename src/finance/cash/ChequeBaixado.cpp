/*
 * Manages received cheques through one register tab and two list tabs, pending (conche 'N') and
 * cleared (conche 'S'), which all share the DM()->QuCheque dataset through DsCheque. Each list's
 * search, sort, period filter and reload rewrites the SQL of QuCheque and then calls
 * Registro->MostraRegistro, so the register follows the new current record. Signals from DsCheque
 * keep both lists' "Baixa" boxes in step with that record. Before most reloads, gravaOuCancela
 * settles any edit still open in the register. The pending list's search column and approximate
 * flag are read from an ini file on first entry and written back on close.
 */
#include "finance/cash/ChequeBaixado.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "finance/cash/ChequeRegistro.h"
#include "platform/core/Clock.h"
#include "platform/core/DecimalText.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"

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
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// The order matches the four "Por" radio buttons built in montaLista, so checking lista.por[i]
// searches ColunasBusca[i]; leFiltro and gravaFiltro also store and compare these same strings.
const char* const ColunasBusca[] = {"cliente.nomcli", "cheque.numche", "cheque.vlrche", "cheque.receche"};

QString filtroIni()
{
    // The ini file path is resolved through ProgramHome::resolveForWrite; leFiltro reads it and
    // gravaFiltro writes it, both under section CHEQUE.
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
}

} // namespace

TFrmChequeBaixado::TFrmChequeBaixado(QWidget* owner) : TForm(owner, QStringLiteral("FrmChequeBaixado"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Controle de Cheques"));
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    BtnEditar1 = botao(this, QStringLiteral("BtnEditar1"), QStringLiteral("Editar Relatório"));
    BtnEditar1->setToolTip(QStringLiteral("Pré-Datados"));
    BtnEditar2 = botao(this, QStringLiteral("BtnEditar2"), QStringLiteral("Editar Relatório"));
    BtnEditar2->setToolTip(QStringLiteral("Baixados"));
    BtnAjuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Controle de Cheques"), {BtnEditar1, BtnEditar2, BtnAjuda, BtnFechar}));

    // The calculator's widgets are also exposed through the public pointers below; Calcula feeds
    // it the value of the current cheque.
    calculadora_ = calculadoraTroco(this);
    EditRecebido = calculadora_.recebido;
    BtnCalcular = calculadora_.calcular;
    EditTroco = calculadora_.troco;
    layout->addLayout(calculadora_.layout);

    // The lists and the register show the customers' names.
    restaura(DM()->QuCliente);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* cadastro = new QWidget;
    cadastro->setObjectName(QStringLiteral("TabCadastro"));
    auto* cadLayout = new QVBoxLayout(cadastro);
    Registro = new ChequeRegistro(cadastro, true);
    cadLayout->addWidget(Registro);
    cadLayout->addStretch(1);
    PageControl1->addTab(cadastro, QStringLiteral("C&adastrar {F9}"));
    // baixados must be set before montaLista runs, because it chooses the name suffix ("1" or
    // "2"), the captions, the columns, and whether ChkHoje or BtnVerificar is created.
    PreDatados.baixados = false;
    Baixados.baixados = true;
    // The pages are created without a parent; addTab below gives them one.
    montaLista(PreDatados, new QWidget);
    montaLista(Baixados, new QWidget);
    PageControl1->addTab(PreDatados.pagina, QStringLiteral("&Pré-Datados {F10}"));
    PageControl1->addTab(Baixados.pagina, QStringLiteral("&Baixados {F12}"));
    layout->addWidget(PageControl1, 1);

    // Without the permission, the pending list's clearing date and the whole cleared grid become
    // read-only, on top of the per-column flags set in montaLista.
    if (!podeAlterarCheques()) {
        PreDatados.dataBaixa->setReadOnly(true);
        Baixados.grade->setReadOnly(true);
    }

    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(BtnAjuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("chequebaixado.mp4")); });
    bind(BtnEditar1, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("ChequePredatado.rtm")); });
    bind(BtnEditar2, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("ChequeBaixado.rtm")); });
    bind(BtnCalcular, &QPushButton::clicked, this, [this] { Calcula(); });
    bind(EditRecebido, &QLineEdit::returnPressed, this, [this] { Calcula(); });
    // BtnVerificar and ChkHoje exist only after both montaLista calls, so these binds must come
    // after them.
    bind(BtnVerificar, &QPushButton::clicked, this, [this] { VerificaEstorno(); });
    // When ticked, only pending cheques due today are listed, and the search text is ignored; when
    // cleared, all pending cheques come back, ordered by due date.
    bind(ChkHoje, &QCheckBox::toggled, this, [this](bool hoje) {
        if (hoje)
            reabre(DM()->QuCheque, {QStringLiteral("select * from cheque"), QStringLiteral("where cheque.conche = 'N' and cheque.venche = :hoje")},
                   {{QStringLiteral("hoje"), Clock::today()}});
        else
            abreTodos(PreDatados, QStringLiteral("cheque.venche"));
        Registro->MostraRegistro();
    });
    // Tab 0 is the register, 1 the pending list and 2 the cleared list; entering a list reruns
    // that list's search through entraNaLista.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int indice) {
        if (indice == 1)
            entraNaLista(PreDatados);
        else if (indice == 2)
            entraNaLista(Baixados);
    });
    // Both grids show the same dataset, so any record move, data change or state change refreshes
    // the "Baixa" boxes of both lists.
    for (auto sinal : {&TDataSource::recordMoved, &TDataSource::dataChanged, &TDataSource::stateChanged})
        bind(DM()->DsCheque, sinal, this, [this] {
            mostraBaixa(PreDatados);
            mostraBaixa(Baixados);
        });

    // Initial load is every pending cheque by due date. Switching to tab 1 afterwards changes the
    // index away from the first tab, so currentChanged runs entraNaLista(PreDatados), which reads
    // the ini once and reruns Busca.
    abreTodos(PreDatados, QStringLiteral("cheque.venche"));
    Registro->MostraRegistro();
    setWindowState(wsMaximized);
    ScaleToUser(this);
    PageControl1->setCurrentIndex(1);
    Show();
}

void TFrmChequeBaixado::montaLista(Lista& lista, QWidget* pagina)
{
    // The suffix n ("1" pending, "2" cleared) makes every widget name unique across the two list
    // pages.
    const QString n = lista.baixados ? QStringLiteral("2") : QStringLiteral("1");
    lista.pagina = pagina;
    pagina->setObjectName(lista.baixados ? QStringLiteral("TabBaixados") : QStringLiteral("TabPreDatados"));
    auto* v = new QVBoxLayout(pagina);
    auto* topo = new QHBoxLayout;
    lista.busca = campoDescricao(pagina, topo, QStringLiteral("EditBusca") + n);
    auto* por = new QGroupBox(QStringLiteral("Por"), pagina);
    auto* porLayout = new QHBoxLayout(por);
    const char* rotulos[] = {"C&liente", "&Nº do Cheque", "Val&or", "Destinatário"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(rotulos[i]), por);
        r->setObjectName(QStringLiteral("RadioPor%1_%2").arg(n).arg(i + 1));
        porLayout->addWidget(r);
        lista.por << r;
        // A radio click only moves focus to the search box; the search reruns on the next text
        // change.
        bind(r, &QRadioButton::clicked, this, [b = lista.busca] { b->setFocus(); });
    }
    lista.por[0]->setChecked(true);
    topo->addWidget(por);
    lista.aproximada = new QCheckBox(QStringLiteral("Consulta Aproximada"), pagina);
    lista.aproximada->setObjectName(QStringLiteral("ChkAproximada") + n);
    topo->addWidget(lista.aproximada);
    v->addLayout(topo);

    auto* filtro = new QHBoxLayout;
    auto* periodo = new QGroupBox(lista.baixados ? QStringLiteral("&Baixado - Entre") : QStringLiteral("&Vencimento - Entre"), pagina);
    auto* pl = new QHBoxLayout(periodo);
    lista.de = new QDateEdit(Clock::today(), periodo);
    lista.de->setObjectName(QStringLiteral("DateDe") + n);
    lista.ate = new QDateEdit(Clock::today(), periodo);
    lista.ate->setObjectName(QStringLiteral("DateAte") + n);
    for (QDateEdit* d : {lista.de, lista.ate}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        pl->addWidget(d);
    }
    lista.filtrar = botao(periodo, QStringLiteral("BtnFiltrar") + n, QStringLiteral("Filtrar"));
    pl->addWidget(lista.filtrar);
    filtro->addWidget(periodo);
    if (!lista.baixados) {
        ChkHoje = new QCheckBox(QStringLiteral("Pendentes de Hoje"), pagina);
        ChkHoje->setObjectName(QStringLiteral("ChkHoje"));
        filtro->addWidget(ChkHoje);
    }
    filtro->addStretch(1);
    v->addLayout(filtro);

    lista.grade = new TDBGrid(pagina, QStringLiteral("DBGrid") + n);
    lista.grade->setDataSource(DM()->DsCheque);
    lista.grade->setOddRowTint(true);
    // Column widths are percentages of a fixed width: w = 1296, so pct(35) = 1296*35/100 = 453 and
    // pct(2) = 25 with integer division.
    const int w = 1366 - 70;
    auto pct = [w](int p) { return w * p / 100; };
    // The fourth field is the read-only flag. In the pending list, VENCHE is locked only without
    // permission, and VLRCHE and RECECHE stay editable; in the cleared list, only RECECHE can be
    // edited, and only with permission.
    if (!lista.baixados)
        lista.grade->setColumns({{QStringLiteral("nomcli"), QStringLiteral("Cliente"), pct(35), true},
                                 {QStringLiteral("NUMCHE"), QStringLiteral("Nº Cheque"), pct(12), true},
                                 {QStringLiteral("EMICHE"), QStringLiteral("Emissão"), pct(8), true},
                                 {QStringLiteral("VENCHE"), QStringLiteral("Vencimento"), pct(8), !podeAlterarCheques()},
                                 {QStringLiteral("VLRCHE"), QStringLiteral("Valor"), pct(12)},
                                 {QStringLiteral("CONCHE"), QStringLiteral("Baixa"), pct(2), true},
                                 {QStringLiteral("RECECHE"), QStringLiteral("Destinatário"), pct(30)}});
    else
        lista.grade->setColumns({{QStringLiteral("nomcli"), QStringLiteral("Cliente"), pct(35), true},
                                 {QStringLiteral("NUMCHE"), QStringLiteral("Nº Cheque"), pct(12), true},
                                 {QStringLiteral("EMICHE"), QStringLiteral("Emissão"), pct(8), true},
                                 {QStringLiteral("VENCHE"), QStringLiteral("Venc."), pct(8), true},
                                 {QStringLiteral("DATABAICHE"), QStringLiteral("Baixado"), pct(8), true},
                                 {QStringLiteral("VLRCHE"), QStringLiteral("Valor"), pct(12), true},
                                 {QStringLiteral("CONCHE"), QStringLiteral("Baixa"), pct(2), true},
                                 {QStringLiteral("RECECHE"), QStringLiteral("Destinatário"), pct(30), !podeAlterarCheques()}});
    v->addWidget(lista.grade, 1);
    // The filter sends this grid's Delete key presses and focus loss to eventFilter.
    lista.grade->installEventFilter(this);

    auto* rodape = new QHBoxLayout;
    lista.baixa = new QCheckBox(QStringLiteral("Baixa"), pagina);
    lista.baixa->setObjectName(QStringLiteral("ChkBaixa") + n);
    rodape->addWidget(lista.baixa);
    rodape->addWidget(new QLabel(lista.baixados ? QStringLiteral("Baixado em:") : QStringLiteral("Data da Baixa"), pagina));
    // The edit is bound to DATABAICHE of the current cheque; on the cleared list it is always
    // read-only.
    lista.dataBaixa = new TDBEdit(pagina, QStringLiteral("EditBaixa") + n, DM()->DsCheque, QStringLiteral("DATABAICHE"));
    lista.dataBaixa->setMaximumWidth(120);
    if (lista.baixados)
        lista.dataBaixa->setReadOnly(true);
    rodape->addWidget(lista.dataBaixa);
    if (lista.baixados) {
        BtnVerificar = botao(pagina, QStringLiteral("BtnVerificar"), QStringLiteral("Verificar Estorno"));
        rodape->addWidget(BtnVerificar);
    }
    rodape->addStretch(1);
    lista.selecionar = botao(pagina, QStringLiteral("BtnSelecionar") + n, QStringLiteral("&Selecionar"));
    lista.atualizar = botao(pagina, QStringLiteral("BtnAtualizar") + n, QStringLiteral("Atualizar {F5}"));
    lista.imprimir = botao(pagina, QStringLiteral("BtnImprimir") + n, QStringLiteral("Imprimir"));
    for (QPushButton* b : {lista.selecionar, lista.atualizar, lista.imprimir})
        rodape->addWidget(b);
    v->addLayout(rodape);

    // The lambdas capture a pointer to the Lista; this holds because PreDatados and Baixados are
    // members of the form that owns the widgets.
    Lista* l = &lista;
    bind(lista.busca, &QLineEdit::textChanged, this, [this, l] { Busca(*l); });
    bind(lista.filtrar, &QPushButton::clicked, this, [this, l] { Filtra(*l); });
    bind(lista.baixa, &QCheckBox::clicked, this, [this, l](bool marcada) { MarcaBaixa(*l, marcada); });
    bind(lista.imprimir, &QPushButton::clicked, this, [this, l] { Imprime(*l); });
    bind(lista.selecionar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(0); });
    bind(lista.grade, &TDBGrid::cellDoubleClicked, this, [this] { PageControl1->setCurrentIndex(0); });
    // Atualizar settles an open edit and requeries customers only for the pending list; both lists
    // then reload everything ordered by due date.
    bind(lista.atualizar, &QPushButton::clicked, this, [this, l] {
        gravaOuCancela();
        if (!l->baixados)
            DM()->QuCliente->Requery();
        abreTodos(*l, QStringLiteral("cheque.venche"));
    });
    // The clicked column's field name is mapped to its SQL column; CONCHE is not in the map, so
    // clicking the "Baixa" title does nothing.
    bind(lista.grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, l](int secao) {
        static const QHash<QString, QString> ordem{{QStringLiteral("nomcli"), QStringLiteral("nomcli")},
                                                   {QStringLiteral("NUMCHE"), QStringLiteral("numche")},
                                                   {QStringLiteral("EMICHE"), QStringLiteral("emiche")},
                                                   {QStringLiteral("VENCHE"), QStringLiteral("venche")},
                                                   {QStringLiteral("DATABAICHE"), QStringLiteral("databaiche")},
                                                   {QStringLiteral("VLRCHE"), QStringLiteral("vlrche")},
                                                   {QStringLiteral("RECECHE"), QStringLiteral("receche")}};
        const QString coluna = ordem.value(l->grade->Columns().value(secao).FieldName);
        if (!coluna.isEmpty())
            Ordena(*l, coluna);
    });
}

// Returns the column of the first checked radio, falling back to the customer name; for example,
// "Val&or" is index 2, which gives cheque.vlrche.
QString TFrmChequeBaixado::colunaBusca(const Lista& lista) const
{
    for (int i = 0; i < lista.por.size(); ++i)
        if (lista.por[i]->isChecked())
            return QLatin1String(ColunasBusca[i]);
    return QLatin1String(ColunasBusca[0]);
}

// Does not join cliente, so ordem must name a cheque column.
void TFrmChequeBaixado::abreTodos(const Lista& lista, const QString& ordem)
{
    reabre(DM()->QuCheque, {QStringLiteral("select * from cheque"),
                            lista.baixados ? QStringLiteral("where cheque.conche = 'S'") : QStringLiteral("where cheque.conche = 'N'"),
                            QStringLiteral("order by ") + ordem});
    Registro->MostraRegistro();
}

// Empty text lists every cheque of the list's status, with cleared cheques by clearing date and
// pending ones by due date. Otherwise the query joins cliente so a customer name can be matched,
// and condicaoBusca supplies the condition and fills params.
void TFrmChequeBaixado::Busca(Lista& lista)
{
    const QString texto = lista.busca->text();
    if (texto.isEmpty()) {
        abreTodos(lista, lista.baixados ? QStringLiteral("cheque.DATABAICHE") : QStringLiteral("cheque.venche"));
        return;
    }
    QVariantMap params;
    const QString sql = QStringLiteral("select cheque.* from cheque, cliente where cheque.codcli = cliente.codcli and ") + condicaoBusca(colunaBusca(lista), texto, lista.aproximada->isChecked(), true, params) + (lista.baixados ? QStringLiteral(" and cheque.conche = 'S' order by databaiche") : QStringLiteral(" and cheque.conche = 'N' order by venche"));
    reabre(DM()->QuCheque, sql, params);
    Registro->MostraRegistro();
}

void TFrmChequeBaixado::Ordena(Lista& lista, const QString& coluna)
{
    gravaOuCancela();
    QVariantMap params;
    const QString sql = QStringLiteral("select cheque.* from cheque, cliente where cheque.codcli = cliente.codcli and ") + condicaoBusca(colunaBusca(lista), lista.busca->text(), lista.aproximada->isChecked(), false, params) + (lista.baixados ? QStringLiteral(" and cheque.conche = 'S'") : QStringLiteral(" and cheque.conche = 'N'")) + QStringLiteral(" order by ") + coluna + (descendente_ ? QStringLiteral(" desc") : QString());
    // The flag is read before it is flipped, so the first click sorts ascending and the next
    // descending; the flag is shared by both lists and every column.
    descendente_ = !descendente_;
    reabre(DM()->QuCheque, sql, params);
    DM()->QuCliente->Requery();
    Registro->MostraRegistro();
}

// Filtra keeps the current search condition and adds an inclusive between range on the clearing
// date (cleared list) or due date (pending list), ordered by that date, then by customer name.
void TFrmChequeBaixado::Filtra(Lista& lista)
{
    gravaOuCancela();
    QVariantMap params;
    params.insert(QStringLiteral("de"), lista.de->date());
    params.insert(QStringLiteral("ate"), lista.ate->date());
    const QString sql = QStringLiteral("select cheque.* from cheque, cliente where cheque.codcli = cliente.codcli and ") + condicaoBusca(colunaBusca(lista), lista.busca->text(), lista.aproximada->isChecked(), false, params) + (lista.baixados ? QStringLiteral(" and cheque.DATABAICHE between :de and :ate and cheque.conche = 'S'"
                                                                                                                                                                                                                                                                   " order by cheque.DATABAICHE, cliente.nomcli")
                                                                                                                                                                                                                                                  : QStringLiteral(" and cheque.venche between :de and :ate and cheque.conche = 'N'"
                                                                                                                                                                                                                                                                   " order by cheque.venche, cliente.nomcli"));
    reabre(DM()->QuCheque, sql, params);
    Registro->MostraRegistro();
}

void TFrmChequeBaixado::mostraBaixa(Lista& lista)
{
    TADOQuery* q = DM()->QuCheque;
    // The box's signals are blocked while it mirrors the record.
    const QSignalBlocker b(lista.baixa);
    // Ticked only when the query is open, has a record, and that record's CONCHE is "S"; the box
    // is disabled when there is no record.
    lista.baixa->setChecked(q->Active() && !q->IsEmpty() && q->FieldByName(QStringLiteral("CONCHE"))->AsString() == QLatin1String("S"));
    lista.baixa->setEnabled(q->Active() && !q->IsEmpty());
}

void TFrmChequeBaixado::MarcaBaixa(Lista& lista, bool marcada)
{
    TADOQuery* q = DM()->QuCheque;
    // With no record, the box is simply reset to match.
    if (!q->Active() || q->IsEmpty()) {
        mostraBaixa(lista);
        return;
    }
    // Unticking on the cleared list reverses the clearing. It needs the alteration permission
    // (otherwise a message, a reset box and Abort()) and a Yes answer.
    if (lista.baixados && !marcada) {
        if (!podeAlterarCheques()) {
            ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
            mostraBaixa(lista);
            Abort();
        }
        if (MessageBox(QStringLiteral("Tem certeza que gostaria de estornar este cheque ?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes) {
            mostraBaixa(lista);
            return;
        }
        // The reversal entry is built from status panel 3, the current time and the old clearing
        // date, and is appended to ESTORNO, so earlier reversals stay. CONCHE goes back to "N"
        // while DATABAICHE is kept.
        const QString entrada = financeiro::entradaEstorno(FrmPrincipal()->StatusPanel(3), Clock::now(),
                                                           QStringLiteral("Recebido em"),
                                                           q->FieldByName(QStringLiteral("DATABAICHE"))->AsDate());
        q->Edit();
        q->FieldByName(QStringLiteral("CONCHE"))->setValue(QStringLiteral("N"));
        q->FieldByName(QStringLiteral("ESTORNO"))->setValue(q->FieldByName(QStringLiteral("ESTORNO"))->AsString() + entrada);
        q->Post();
        return;
    }
    // Ticking on the cleared list changes nothing.
    if (lista.baixados)
        return;
    // The pending list: ticked clears the cheque today; cleared again leaves it pending with
    // today as its date, as the list always did.
    q->Edit();
    // Both ticking and unticking on the pending list write today's date.
    q->FieldByName(QStringLiteral("DATABAICHE"))->setValue(Clock::today());
    q->FieldByName(QStringLiteral("CONCHE"))->setValue(marcada ? QStringLiteral("S") : QStringLiteral("N"));
    q->Post();
}

void TFrmChequeBaixado::VerificaEstorno()
{
    TADOQuery* q = DM()->QuCheque;
    // With no record, or an empty ESTORNO, the "no reversal" message is shown instead.
    const QString estorno = q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("ESTORNO"))->AsString();
    ShowMessage(estorno.isEmpty() ? QStringLiteral("Nenhum estorno foi efetuado para este cheque.") : estorno);
}

void TFrmChequeBaixado::ExcluiDaLista(Lista& lista)
{
    // Deleting from the pending list needs the alteration permission; deleting from the cleared
    // list needs the administrator session.
    if (!lista.baixados && !podeAlterarCheques()) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        return;
    }
    if (lista.baixados && !Session::current().administrator()) {
        ShowMessage(QStringLiteral("Somente o usuário MASTER tem permissão para exclusão."));
        return;
    }
    TADOQuery* q = DM()->QuCheque;
    if (q->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    QList<QVariant> codigos;
    // With no selection model, the list is empty and only the current record is deleted.
    const QModelIndexList linhas = lista.grade->selectionModel() ? lista.grade->selectionModel()->selectedRows() : QModelIndexList();
    if (linhas.size() > 1) {
        for (const QModelIndex& i : linhas) {
            // The dataset is moved to each selected row so its CODCHE can be read; RecNo is the
            // grid row plus one.
            q->setRecNo(i.row() + 1);
            codigos << q->FieldByName(QStringLiteral("CODCHE"))->Value();
        }
    } else {
        codigos << q->FieldByName(QStringLiteral("CODCHE"))->Value();
    }
    // Each cheque is deleted by code with direct SQL, and the query is then requeried to drop the
    // deleted rows.
    for (const QVariant& c : codigos)
        DM()->Connect->Execute(QStringLiteral("delete from cheque where codche = :c"), {{QStringLiteral("c"), c}});
    q->Requery();
    Registro->MostraRegistro();
}

void TFrmChequeBaixado::Imprime(Lista& lista)
{
    gravaOuCancela();
    // Prints whatever QuCheque currently holds, using the list's template; PreviewRelatorio, when
    // set, replaces the report's preview, and the loaded template's auto-search dialog is turned
    // off.
    TDMRel::installSeedTemplates();
    TDMRel rel(DM()->Connect);
    rel.setChequeDataSet(DM()->QuCheque);
    const QString nome = lista.baixados ? QStringLiteral("ChequeBaixado") : QStringLiteral("ChequePredatado");
    print::Report& r = rel.report(nome);
    if (PreviewRelatorio)
        r.preview = PreviewRelatorio;
    rel.printTemplate(
        r, nome + QStringLiteral(".rtm"), [](print::Report& loaded) { loaded.showAutoSearchDialog = false; }, this);
}

void TFrmChequeBaixado::Calcula()
{
    TADOQuery* q = DM()->QuCheque;
    // With no cheque, the change is computed against 0.
    calculaTroco(calculadora_, q->IsEmpty() ? 0.0 : q->FieldByName(QStringLiteral("VLRCHE"))->AsFloat());
}

void TFrmChequeBaixado::GravaCheque()
{
    Registro->GravaCheque();
}

void TFrmChequeBaixado::ExcluiCheque()
{
    Registro->ExcluiCheque();
}

// Settles an edit before a reload replaces the dataset. On the register tab the edit is discarded;
// on a list tab it is saved.
void TFrmChequeBaixado::gravaOuCancela()
{
    if (!Registro->Editando())
        return;
    if (PageControl1->currentIndex() == 0)
        Registro->CancelaEdicao();
    else
        Registro->GravaCheque();
}

void TFrmChequeBaixado::entraNaLista(Lista& lista)
{
    // Only the pending list uses the stored filter, and it is read once per form.
    if (!lista.baixados)
        leFiltro();
    gravaOuCancela();
    Busca(lista);
    mostraBaixa(lista);
}

// Refuses to leave for a list while the register is editing and returns false. F9 and mouse tab
// changes do not pass through this check.
bool TFrmChequeBaixado::mostraAba(int indice)
{
    if (indice != 0 && Registro->Editando()) {
        ShowMessage(QStringLiteral("É necessário Gravar{F6} os dados do Cheque!"));
        return false;
    }
    PageControl1->setCurrentIndex(indice);
    return true;
}

void TFrmChequeBaixado::leFiltro()
{
    // The ini is read at most once; later entries keep the user's current choices.
    if (filtroLido_)
        return;
    filtroLido_ = true;
    TIniFile ini(filtroIni());
    const QString coluna = ini.ReadString(QStringLiteral("CHEQUE"), QStringLiteral("FILTRO"));
    // If the stored column matches none, the current radio stays checked; signals are blocked so
    // the search does not rerun here.
    for (int i = 0; i < 4; ++i)
        if (coluna == QLatin1String(ColunasBusca[i])) {
            const QSignalBlocker b(PreDatados.por[i]);
            PreDatados.por[i]->setChecked(true);
        }
    const QSignalBlocker b(PreDatados.aproximada);
    PreDatados.aproximada->setChecked(ini.ReadString(QStringLiteral("CHEQUE"), QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
}

// Saves only the pending list's search column and its approximate flag, as "Sim" or "Nao".
void TFrmChequeBaixado::gravaFiltro()
{
    TIniFile ini(filtroIni());
    ini.WriteString(QStringLiteral("CHEQUE"), QStringLiteral("FILTRO"), colunaBusca(PreDatados));
    ini.WriteString(QStringLiteral("CHEQUE"), QStringLiteral("APROXIMADA"),
                    PreDatados.aproximada->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
}

bool TFrmChequeBaixado::eventFilter(QObject* watched, QEvent* event)
{
    // Delete on either grid runs ExcluiDaLista and consumes the key so the grid does not handle
    // it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        for (Lista* l : {&PreDatados, &Baixados})
            if (watched == l->grade) {
                guarded([this, l] { ExcluiDaLista(*l); });
                return true;
            }
    }
    // Leaving the pending grid saves an open edit; leaving the cleared grid saves it only with
    // permission, otherwise it is cancelled with a warning.
    if (event->type() == QEvent::FocusOut && watched == PreDatados.grade && Registro->Editando())
        guarded([this] { Registro->GravaCheque(); });
    if (event->type() == QEvent::FocusOut && watched == Baixados.grade && Registro->Editando()) {
        if (!podeAlterarCheques()) {
            Registro->CancelaEdicao();
            guarded([] { ShowMessage(QStringLiteral("Usuário sem permissão para alteração.")); });
        } else {
            guarded([this] { Registro->GravaCheque(); });
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmChequeBaixado::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // F9 always goes to the register; F10 and F12 go through mostraAba. Alt+F4 closes the form,
    // while plain F4 focuses the received amount. F5 starts a new cheque on the register and
    // reloads the list elsewhere. F6, F7 and F8 act only on the register. Esc cancels an edit and,
    // on a list, focuses its search.
    const int aba = PageControl1->currentIndex();
    switch (key) {
    case Qt::Key_F9:
        PageControl1->setCurrentIndex(0);
        break;
    case Qt::Key_F10:
        mostraAba(1);
        break;
    case Qt::Key_F12:
        mostraAba(2);
        break;
    case Qt::Key_F4:
        if (shift & Qt::AltModifier) {
            key = 0;
            Close();
            return;
        }
        EditRecebido->setFocus();
        break;
    case Qt::Key_F5:
        if (aba == 0) {
            Registro->NovoCheque();
        } else {
            gravaOuCancela();
            abreTodos(aba == 1 ? PreDatados : Baixados, QStringLiteral("cheque.venche"));
        }
        break;
    case Qt::Key_F6:
        if (aba == 0)
            Registro->GravaCheque();
        break;
    case Qt::Key_F7:
        if (aba == 0 && !DM()->QuCheque->IsEmpty())
            DM()->QuCheque->Edit();
        break;
    case Qt::Key_F8:
        if (aba == 0)
            Registro->ExcluiCheque();
        break;
    case Qt::Key_Escape:
        if (aba == 0) {
            Registro->CancelaEdicao();
        } else {
            Registro->CancelaEdicao();
            (aba == 1 ? PreDatados : Baixados).busca->setFocus();
        }
        break;
    default:
        // Unhandled keys return with key untouched; handled ones fall through to key = 0.
        return;
    }
    key = 0;
}

// Losing activation saves any open register edit.
void TFrmChequeBaixado::FormDeactivate()
{
    if (Registro->Editando())
        guarded([this] { Registro->GravaCheque(); });
}

void TFrmChequeBaixado::FormClose(TCloseAction& action)
{
    // The filter is saved first. An open edit is then discarded on the register tab or saved on a
    // list tab, and caFree frees the form.
    gravaFiltro();
    if (Registro->Editando()) {
        if (PageControl1->currentIndex() == 0)
            Registro->CancelaEdicao();
        else
            guarded([this] { Registro->GravaCheque(); });
    }
    action = caFree;
}

} // namespace zedmar
