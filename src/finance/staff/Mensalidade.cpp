/*
 * Holds three MDI windows of the finance module. `TFrmMensalidade` edits recurring monthly charges
 * on the shared `DM()->QuMensalidade` query: one instance per side (payable or receivable), with
 * rows told apart by CONMEN set to `lado()`. Its register tab edits the current record, and its
 * consult tab reloads the same query filtered by a search, so both tabs always show one dataset.
 * `TFrmGeraMensalidade` asks for a due month and year and calls `financeiro::geraMensalidades`.
 * `TFrmGeraMensalidadeEtiqueta` prints billing labels for one or all clients or suppliers over a
 * due-date range. Each window's close handler reopens the shared queries it changed without
 * filters.
 */
#include "finance/staff/Mensalidade.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"
#include "platform/services/Session.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// Every `TFrmMensalidade` reads and writes this one shared data-module query rather than a query
// of its own.
TADOQuery* mensalidade() { return DM()->QuMensalidade; }
TField* campo(const char* nome) { return mensalidade()->FieldByName(QLatin1String(nome)); }

} // namespace

// `pagar_` selects the supplier or client table, its lookup columns, the caption, the help video
// and the default plan code used throughout the form.
TFrmMensalidade::TFrmMensalidade(QWidget* owner, const QString& name, bool pagar) : TForm(owner, name), pagar_(pagar)
{
    setFormStyle(fsMDIChild);
    setCaption(pagar ? QStringLiteral("Mensalidade a Pagar") : QStringLiteral("Mensalidade a Receber"));
    KeyPreview = true;
    TDataSource* ds = DM()->DsMensalidade;

    auto* layout = new QVBoxLayout(this);
    auto* ajuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, Caption(), {ajuda, BtnFechar}));

    restaura(pagar ? DM()->QuFornecedor : DM()->QuCliente);
    reabrePlano(pagar ? QStringLiteral("Pagamento") : QStringLiteral("Recebimento"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* cadastro = new QWidget;
    cadastro->setObjectName(QStringLiteral("TabCadastro"));
    auto* cl = new QVBoxLayout(cadastro);
    auto* f = new QFormLayout;
    CmbParte = new TDBLookupComboBox(cadastro, QStringLiteral("CmbParte"), ds, pagar ? QStringLiteral("CODFOR") : QStringLiteral("CODCLI"), pagar ? DM()->DsFornecedor : DM()->DsCliente,
        pagar ? QStringLiteral("CODFOR") : QStringLiteral("CODCLI"), pagar ? QStringLiteral("FANFOR") : QStringLiteral("NOMCLI"));
    auto* consulta = botao(cadastro, QStringLiteral("BtnConsultaParte"), QStringLiteral("..."));
    auto* parte = new QHBoxLayout;
    parte->addWidget(CmbParte, 1);
    parte->addWidget(consulta);
    f->addRow(pagar ? QStringLiteral("Fornecedor:") : QStringLiteral("Cliente:"), parte);
    EditTipo = new TDBEdit(cadastro, QStringLiteral("EditTipo"), ds, QStringLiteral("TIPMEN"));
    f->addRow(QStringLiteral("Tipo de Doc:"), EditTipo);
    EditValor = new TDBEdit(cadastro, QStringLiteral("EditValor"), ds, QStringLiteral("VLRMEN"));
    f->addRow(QStringLiteral("Valor:"), EditValor);
    SpinDia = new QSpinBox(cadastro);
    SpinDia->setObjectName(QStringLiteral("SpinDia"));
    // The due day is not a data-aware widget. Zero shows as blank and stands for "no day", and the
    // handlers below copy between the spin box and DIAMEN by hand.
    SpinDia->setRange(0, 31);
    SpinDia->setSpecialValueText(QStringLiteral(" "));
    f->addRow(QStringLiteral("Dia do Vencimento:"), SpinDia);
    CmbPlano = new TDBLookupComboBox(cadastro, QStringLiteral("CmbPlano"), ds, QStringLiteral("CODPLA"), DM()->DsPlano,
        QStringLiteral("CODPLA"), QStringLiteral("DESPLA"));
    auto* planoBotao = botao(cadastro, QStringLiteral("BtnPlano"), QStringLiteral("..."));
    auto* planoLinha = new QHBoxLayout;
    planoLinha->addWidget(CmbPlano, 1);
    planoLinha->addWidget(planoBotao);
    f->addRow(QStringLiteral("Plano de Conta:"), planoLinha);
    MemoObs = new TDBMemo(cadastro, QStringLiteral("MemoObs"));
    MemoObs->setDataSource(ds);
    MemoObs->setDataField(QStringLiteral("OBSMEN"));
    MemoObs->setMaximumHeight(90);
    // The filter lets Enter in the memo save the record instead of adding a new line.
    MemoObs->installEventFilter(this);
    f->addRow(QStringLiteral("Observação:"), MemoObs);
    cl->addLayout(f);
    DBNavigator1 = navegadorRegistro(cadastro, ds);
    // Routes the navigator's actions to this form's new, delete, save, cancel and counter methods.
    // Cancel acts only while a record is being edited or inserted.
    ligaNavegador(DBNavigator1, mensalidade(),
                  {[this] { NovaMensalidade(); }, [this] { ExcluiMensalidade(); }, [this] { GravaMensalidade(); },
                   [this] {
                       if (editando())
                           mensalidade()->Cancel();
                   },
                   [this] { MostraRegistro(); }});
    cl->addWidget(DBNavigator1);
    LblRegistro = new QLabel(cadastro);
    LblRegistro->setObjectName(QStringLiteral("LblRegistro"));
    cl->addWidget(LblRegistro);
    cl->addStretch(1);
    PageControl1->addTab(cadastro, QStringLiteral("C&adastrar"));

    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("TabConsulta"));
    auto* ll = new QVBoxLayout(lista);
    auto* topo = new QHBoxLayout;
    EditBusca = campoDescricao(lista, topo);
    RadioNome = new QRadioButton(QStringLiteral("&Nome"), lista);
    RadioNome->setObjectName(QStringLiteral("RadioNome"));
    RadioNome->setChecked(true);
    RadioPlano = new QRadioButton(QStringLiteral("&Plano de Conta"), lista);
    RadioPlano->setObjectName(QStringLiteral("RadioPlano"));
    topo->addWidget(RadioNome);
    topo->addWidget(RadioPlano);
    ll->addLayout(topo);
    DBGrid1 = new TDBGrid(lista, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOddRowTint(true);
    // Column widths are fixed fractions of 1296 pixels. For example, 35% gives 453 and 12% gives
    // 155 under integer division.
    const int w = 1366 - 70;
    DBGrid1->setColumns({{pagar ? QStringLiteral("fanfor") : QStringLiteral("nomcli"), pagar ? QStringLiteral("Fornecedor") : QStringLiteral("Nome"), w * 35 / 100},
                         {QStringLiteral("despla"), QStringLiteral("Plano de Conta"), w * 30 / 100},
                         {QStringLiteral("DIAMEN"), QStringLiteral("Venc."), w * 9 / 100},
                         {QStringLiteral("VLRMEN"), QStringLiteral("Valor"), w * 12 / 100}});
    DBGrid1->installEventFilter(this);
    ll->addWidget(DBGrid1, 1);
    auto* selecionar = botao(lista, QStringLiteral("BtnSelecionar"), QStringLiteral("&Selecionar"));
    ll->addWidget(selecionar, 0, Qt::AlignRight);
    PageControl1->addTab(lista, QStringLiteral("&Consultar"));
    layout->addWidget(PageControl1, 1);

    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(ajuda, &QPushButton::clicked, this, [pagar] {
        AbreVideo(pagar ? QStringLiteral("MensalPagar.mp4") : QStringLiteral("MensalReceber.mp4"));
    });
    // The selected code is read before the menu item opens the client or supplier window. That
    // window is then narrowed to that one record by reopening the shared query with a `where` on
    // its code. With no selection, the window opens and its query is left as it was.
    bind(consulta, &QPushButton::clicked, this, [this] {
        const QVariant codigo = CmbParte->KeyValue();
        FrmPrincipal()->MenuItem(pagar_ ? QStringLiteral("Fornecedores1") : QStringLiteral("Clientes1"))->Click();
        if (codigo.isNull())
            return;
        if (pagar_)
            reabre(DM()->QuFornecedor, {QStringLiteral("select * from fornecedor"), QStringLiteral("where codfor = :c")},
                   {{QStringLiteral("c"), codigo}});
        else
            reabre(DM()->QuCliente, {QStringLiteral("select * from cliente"), QStringLiteral("where codcli = :c")},
                   {{QStringLiteral("c"), codigo}});
    });
    bind(planoBotao, &QPushButton::clicked, this, [] { FrmPrincipal()->MenuItem(QStringLiteral("PlanodeContas1"))->Click(); });
    bind(selecionar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(0); });
    bind(DBGrid1, &TDBGrid::cellDoubleClicked, this, [this] { PageControl1->setCurrentIndex(0); });
    bind(EditBusca, &QLineEdit::textChanged, this, [this] { Busca(); });
    // Signals are blocked while clearing, so `Busca` runs once here and not a second time from
    // `textChanged`.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == 1) {
            const QSignalBlocker b(EditBusca);
            EditBusca->clear();
            Busca();
        }
    });
    // Ignores the change when there is no record and none being inserted, and when DIAMEN already
    // holds that day. This way a value copied in by `mostraDia` never puts the record into edit. A
    // zero day is stored as null.
    bind(SpinDia, &QSpinBox::valueChanged, this, [this](int dia) {
        if (mensalidade()->IsEmpty() && !editando())
            return;
        if (campo("DIAMEN")->AsInteger() == dia && !campo("DIAMEN")->IsNull())
            return;
        if (!editando())
            mensalidade()->Edit();
        campo("DIAMEN")->setValue(dia == 0 ? QVariant() : QVariant(dia));
    });
    // Signals are blocked so that showing the record's day does not run the handler above. Without
    // a record, the spin box shows 0, which is blank.
    auto mostraDia = [this] {
        const QSignalBlocker b(SpinDia);
        SpinDia->setValue(mensalidade()->IsEmpty() && !editando() ? 0 : campo("DIAMEN")->AsInteger());
    };
    bind(ds, &TDataSource::recordMoved, this, mostraDia);
    bind(ds, &TDataSource::stateChanged, this, mostraDia);

    // Loads every row of this side ordered by code and moves to the last one, the highest code.
    todas(QStringLiteral("mensalidade.codmen"));
    mensalidade()->Last();
    MostraRegistro();
    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
}

bool TFrmMensalidade::editando() const
{
    const TDataSetState s = mensalidade()->State();
    return s == dsEdit || s == dsInsert;
}

// `ordem` is appended to the SQL as given, after the side filter.
void TFrmMensalidade::todas(const QString& ordem)
{
    reabre(mensalidade(), {QStringLiteral("select * from mensalidade"), QStringLiteral("where conmen = :lado"), QStringLiteral("order by ") + ordem},
           {{QStringLiteral("lado"), lado()}});
}

void TFrmMensalidade::FormShow()
{
    // Reloads only when nothing is being edited, so a half-filled record survives switching
    // windows.
    if (!editando()) {
        todas(QStringLiteral("mensalidade.codmen"));
        mensalidade()->Last();
    }
    MostraRegistro();
}

void TFrmMensalidade::MostraRegistro()
{
    TADOQuery* q = mensalidade();
    const int n = q->Active() ? q->RecordCount() : 0;
    // Shows "0 of 0" when the query is closed or empty. Otherwise it shows the current record
    // number out of the count.
    LblRegistro->setText(QStringLiteral("Registro %1 de %2").arg(n == 0 ? 0 : q->RecNo()).arg(n));
}

void TFrmMensalidade::GravaMensalidade()
{
    // Does nothing when no edit is pending, so F6 or Enter on a saved record is harmless.
    if (!editando())
        return;
    // Pushes the typed text into the fields first, so the checks below test what is on screen.
    for (TDBEdit* e : {EditTipo, EditValor})
        e->UpdateRecord();
    MemoObs->UpdateRecord();
    // The checks run in order: party, due day (null or 0), plan, then a value other than 0. On the
    // first that fails, it shows a message, focuses that widget and calls `Abort()`.
    if (campo(pagar_ ? "CODFOR" : "CODCLI")->IsNull()) {
        ShowMessage(pagar_ ? QStringLiteral("Informe o Fornecedor!") : QStringLiteral("Informe o Cliente!"));
        CmbParte->setFocus();
        Abort();
    }
    if (campo("DIAMEN")->IsNull() || campo("DIAMEN")->AsInteger() == 0) {
        ShowMessage(QStringLiteral("Informe o Dia de Vencimento!"));
        SpinDia->setFocus();
        Abort();
    }
    if (campo("CODPLA")->IsNull()) {
        ShowMessage(QStringLiteral("Informe o Plano de Conta!"));
        CmbPlano->setFocus();
        Abort();
    }
    if (campo("VLRMEN")->AsFloat() == 0) {
        ShowMessage(QStringLiteral("Informe o Valor!"));
        EditValor->setFocus();
        Abort();
    }
    // CONMEN is set again just before `Post`, so a record always stays on this window's side.
    campo("CONMEN")->setValue(lado());
    mensalidade()->Post();
    MostraRegistro();
}

void TFrmMensalidade::NovaMensalidade()
{
    // Saves any pending record first, through the same checks.
    GravaMensalidade();
    mensalidade()->Append();
    campo("CONMEN")->setValue(lado());
    campo("TIPMEN")->setValue(QStringLiteral("Mensalidade"));
    // The default plan code depends on the side, one code for payable and another for receivable.
    campo("CODPLA")->setValue(pagar_ ? 9 : 10);
    PageControl1->setCurrentIndex(0);
    CmbParte->setFocus();
}

void TFrmMensalidade::ExcluiMensalidade()
{
    TADOQuery* q = mensalidade();
    // Nothing is deleted on an empty query or on a record inserted but not yet saved.
    if (q->IsEmpty() || q->State() == dsInsert)
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    // The code is kept before `Cancel`, which discards the pending changes.
    const QVariant codigo = campo("CODMEN")->Value();
    if (editando())
        q->Cancel();
    // Deletes directly through the connection, then reloads every row of this side ordered by
    // code. This drops any search filter that was showing.
    DM()->Connect->Execute(QStringLiteral("delete from mensalidade where codmen = :c"), {{QStringLiteral("c"), codigo}});
    todas(QStringLiteral("codmen"));
    q->Last();
    MostraRegistro();
}

void TFrmMensalidade::Busca()
{
    const QString parte = pagar_ ? QStringLiteral("fornecedor") : QStringLiteral("cliente");
    const QString juncao = pagar_ ? QStringLiteral("fornecedor.codfor = mensalidade.codfor")
                                  : QStringLiteral("cliente.codcli = mensalidade.codcli");
    // Searches the plan description or the party name, depending on the radio button. The results
    // are always ordered by party name.
    const QString coluna = RadioPlano->isChecked() ? QStringLiteral("plano.despla")
                                                   : (pagar_ ? QStringLiteral("fornecedor.fanfor") : QStringLiteral("cliente.nomcli"));
    QVariantMap params;
    params.insert(QStringLiteral("lado"), lado());
    const QString texto = EditBusca->text();
    QString sql = QStringLiteral("select mensalidade.* from mensalidade, %1, plano where %2 and plano.codpla = mensalidade.codpla "
                                 "and mensalidade.conmen = :lado")
                      .arg(parte, juncao);
    // `condicaoBusca` builds the condition for the typed text and adds its parameters to `params`.
    // Empty text applies no condition.
    if (!texto.isEmpty())
        sql += QStringLiteral(" and ") + condicaoBusca(coluna, texto, false, false, params);
    sql += QStringLiteral(" order by ") + (pagar_ ? QStringLiteral("fornecedor.fanfor") : QStringLiteral("cliente.nomcli"));
    reabre(mensalidade(), sql, params);
    MostraRegistro();
}

bool TFrmMensalidade::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == MemoObs && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Runs through `guarded`, and returning true consumes the key, so the memo gets no new
            // line and the grid does not handle Delete itself.
            guarded([this] { GravaMensalidade(); });
            return true;
        }
        if (watched == DBGrid1 && key == Qt::Key_Delete) {
            guarded([this] { ExcluiMensalidade(); });
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmMensalidade::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // F5 to F8 act only on the register tab. Esc cancels an edit there, and on the consult tab it
    // returns focus to the search box.
    const bool cadastro = PageControl1->currentIndex() == 0;
    switch (key) {
    case Qt::Key_F5:
        if (cadastro)
            NovaMensalidade();
        break;
    case Qt::Key_F6:
        if (cadastro)
            GravaMensalidade();
        break;
    case Qt::Key_F7:
        if (cadastro && !mensalidade()->IsEmpty() && !editando())
            mensalidade()->Edit();
        break;
    case Qt::Key_F8:
        if (cadastro)
            ExcluiMensalidade();
        break;
    case Qt::Key_Escape:
        if (cadastro) {
            if (editando())
                mensalidade()->Cancel();
        } else {
            EditBusca->setFocus();
        }
        break;
    default:
        return;
    }
    // Handled keys are zeroed so they go no further. Other keys return earlier with `key`
    // untouched.
    key = 0;
}

void TFrmMensalidade::FormClose(TCloseAction& action)
{
    // Discards a pending edit, then reopens the shared query with both sides and no filter for
    // other users of the data module. It also reopens the plan query on all plans, undoing the
    // narrowing done by `reabrePlano` in the constructor.
    if (editando())
        mensalidade()->Cancel();
    reabre(mensalidade(), {QStringLiteral("select * from mensalidade"), QStringLiteral("order by mensalidade.codmen")});
    reabre(DM()->QuPlano, {QStringLiteral("select * from plano")});
    action = caFree;
}

// ------------------------------------------------------------------ generation

TFrmGeraMensalidade::TFrmGeraMensalidade(QWidget* owner) : TForm(owner, QStringLiteral("FrmGeraMensalidade"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Gera Mensalidade"));
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    BtnAjuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Gera Mensalidade"), {BtnAjuda, BtnFechar}));
    auto* texto1 = new QLabel(QStringLiteral("Este processo gerará novas Contas à Pagar e Receber cadastradas nas Mensalidades "
                                             "(Pagar / Receber)."),
                              this);
    auto* texto2 = new QLabel(QStringLiteral("Para cadastrar as mensalidades acesse o menu CADASTRAR -> MENSALIDADES (Pagar ou "
                                             "Receber)."),
                              this);
    texto1->setWordWrap(true);
    texto2->setWordWrap(true);
    layout->addWidget(texto1);
    layout->addWidget(texto2);
    auto* f = new QFormLayout;
    auto* mes = new QHBoxLayout;
    SpinMes = new QSpinBox(this);
    SpinMes->setObjectName(QStringLiteral("SpinMes"));
    SpinMes->setRange(1, 12);
    LblMes = new QLabel(this);
    LblMes->setObjectName(QStringLiteral("LblMes"));
    mes->addWidget(SpinMes);
    mes->addWidget(LblMes, 1);
    f->addRow(QStringLiteral("Mês do Vencimento:"), mes);
    SpinAno = new QSpinBox(this);
    SpinAno->setObjectName(QStringLiteral("SpinAno"));
    SpinAno->setRange(1900, 9999);
    SpinAno->setGroupSeparatorShown(false);
    f->addRow(QStringLiteral("Ano do Vencimento:"), SpinAno);
    layout->addLayout(f);
    BtnGerar = botao(this, QStringLiteral("BtnGerar"), QStringLiteral("&Gerar"));
    layout->addWidget(BtnGerar, 0, Qt::AlignLeft);
    layout->addStretch(1);

    // The spin box starts at its minimum of 1, so setting the current month to 1 emits no change.
    // The label is therefore also set directly below.
    bind(SpinMes, &QSpinBox::valueChanged, this, [this](int m) { LblMes->setText(nomeMes(m)); });
    const QDate hoje = Clock::today();
    SpinMes->setValue(hoje.month());
    LblMes->setText(nomeMes(hoje.month()));
    SpinAno->setValue(financeiro::anoMensalidade(hoje));
    bind(BtnGerar, &QPushButton::clicked, this, [this] { BtnGerarClick(); });
    bind(BtnAjuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("mensalreceber.mp4")); });
    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    ScaleFromReference(1024, 768);
    Show();
}

void TFrmGeraMensalidade::BtnGerarClick()
{
    if (MessageBox(QStringLiteral(" Gerar Mensalidades? "), QStringLiteral("Confirmação"), mb::YesNo) != MsgResult::Yes)
        return;
    // Generates charges for the chosen year and month, passing today's date along.
    financeiro::geraMensalidades(*DM()->Connect, SpinAno->value(), SpinMes->value(), Clock::today());
    ShowMessage(QStringLiteral("Mensalidades geradas com sucesso!"));
}

void TFrmGeraMensalidade::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 closes the window and the key is consumed.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

// ------------------------------------------------------------------ labels

TFrmGeraMensalidadeEtiqueta::TFrmGeraMensalidadeEtiqueta(QWidget* owner) : TForm(owner, QStringLiteral("FrmGeraMensalidadeEtiqueta"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Imprimir - Etiquetas para Cobrança"));
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    auto* ajuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, Caption(), {ajuda, BtnFechar}));
    auto* lado = new QHBoxLayout;
    RadioReceber = new QRadioButton(QStringLiteral("&Receber"), this);
    RadioReceber->setObjectName(QStringLiteral("RadioReceber"));
    RadioReceber->setChecked(true);
    RadioPagar = new QRadioButton(QStringLiteral("&Pagar"), this);
    RadioPagar->setObjectName(QStringLiteral("RadioPagar"));
    lado->addWidget(RadioReceber);
    lado->addWidget(RadioPagar);
    lado->addSpacing(20);
    EditDescricao = campoDescricao(this, lado, QStringLiteral("EditDescricao"));
    layout->addLayout(lado);
    GridCliente = new TDBGrid(this, QStringLiteral("GridCliente"));
    GridCliente->setDataSource(DM()->DsCliente);
    GridCliente->setReadOnly(true);
    GridCliente->setColumns({{QStringLiteral("CODCLI"), QStringLiteral("Código"), 80}, {QStringLiteral("NOMCLI"), QStringLiteral("Nome"), 500}});
    GridFornecedor = new TDBGrid(this, QStringLiteral("GridFornecedor"));
    GridFornecedor->setDataSource(DM()->DsFornecedor);
    GridFornecedor->setReadOnly(true);
    GridFornecedor->setColumns({{QStringLiteral("FANFOR"), QStringLiteral("Nome Fantasia"), 300}, {QStringLiteral("RAZFOR"), QStringLiteral("Razão"), 400}});
    // Only one grid is visible at a time, and the radio buttons switch between them.
    GridFornecedor->hide();
    layout->addWidget(GridCliente, 1);
    layout->addWidget(GridFornecedor, 1);
    auto* rodape = new QHBoxLayout;
    ChkTodos = new QCheckBox(QStringLiteral("&Todos Clientes / Fornecedores"), this);
    ChkTodos->setObjectName(QStringLiteral("ChkTodos"));
    rodape->addWidget(ChkTodos);
    rodape->addSpacing(20);
    const QDate hoje = Clock::today();
    // The date range defaults to the first through the last day of the current month.
    DataInicial = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), this);
    DataInicial->setObjectName(QStringLiteral("DataInicial"));
    DataFinal = new QDateEdit(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), this);
    DataFinal->setObjectName(QStringLiteral("DataFinal"));
    for (QDateEdit* d : {DataInicial, DataFinal}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    for (auto [rotulo, data] : {std::pair{QStringLiteral("Data &Inicial"), DataInicial}, std::pair{QStringLiteral("Data &Final"), DataFinal}}) {
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(data);
        rodape->addWidget(l);
        rodape->addWidget(data);
    }
    rodape->addStretch(1);
    auto* editaCli = botao(this, QStringLiteral("BtnEditarCliente"), QStringLiteral("Editar Relatório"));
    auto* editaFor = botao(this, QStringLiteral("BtnEditarFornecedor"), QStringLiteral("Editar Relatório"));
    BtnImprimir = botao(this, QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"));
    rodape->addWidget(editaCli);
    rodape->addWidget(editaFor);
    rodape->addWidget(BtnImprimir);
    layout->addLayout(rodape);

    // Opens the client query ordered by name for the default Receivable side. The supplier query
    // is left as it was until the side is switched.
    reabre(DM()->QuCliente, {QStringLiteral("select * from cliente"), QStringLiteral("order by cliente.nomcli")});
    // `toggled` fires on Receivable both when it is checked and when it is unchecked, so this one
    // handler covers switching either way.
    bind(RadioReceber, &QRadioButton::toggled, this, [this](bool receber) {
        GridCliente->setVisible(receber);
        GridFornecedor->setVisible(!receber);
        Busca();
    });
    bind(EditDescricao, &QLineEdit::textChanged, this, [this] { Busca(); });
    bind(BtnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
    bind(editaCli, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("EtiquetaMensalidadeCli.rtm")); });
    bind(editaFor, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("EtiquetaMensalidadeFor.rtm")); });
    bind(ajuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("ImprimirEtiquetaMensal.htm")); });
    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    Show();
    setWindowState(wsMaximized);
}

void TFrmGeraMensalidadeEtiqueta::Busca()
{
    const bool receber = RadioReceber->isChecked();
    // Filters the visible side by its name column, using the pattern `data::likePrefix` builds
    // from the typed text.
    reabre(receber ? DM()->QuCliente : DM()->QuFornecedor,
           receber ? QStringLiteral("select * from cliente where nomcli like :t order by nomcli")
                   : QStringLiteral("select * from fornecedor where fanfor like :t order by fanfor"),
           QVariantMap{{QStringLiteral("t"), data::likePrefix(EditDescricao->text())}});
}

void TFrmGeraMensalidadeEtiqueta::Imprime()
{
    const bool receber = RadioReceber->isChecked();
    TADOQuery* parte = receber ? DM()->QuCliente : DM()->QuFornecedor;
    print::Report r;
    TDMRel::loadTemplate(r, receber ? QStringLiteral("EtiquetaMensalidadeCli.rtm") : QStringLiteral("EtiquetaMensalidadeFor.rtm"), DM()->Connect, PreviewRelatorio);
    const QString chave = receber ? QStringLiteral("codcli") : QStringLiteral("codfor");
    // With "all" checked, or with no party listed, the key filter is left empty. Otherwise only
    // the selected party's code goes into the report.
    const bool todos = ChkTodos->isChecked() || parte->IsEmpty();
    preencheBusca(r, chave, todos ? QString() : parte->FieldByName(chave)->AsString());
    // The due-date filter is passed as the start and end dates joined by a comma.
    preencheBusca(r, receber ? QStringLiteral("venrec") : QStringLiteral("venpag"),
                  TDMRel::dateText(DataInicial->date()) + u',' + TDMRel::dateText(DataFinal->date()));
    r.print(this);
}

void TFrmGeraMensalidadeEtiqueta::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

void TFrmGeraMensalidadeEtiqueta::FormClose(TCloseAction& action)
{
    // Reopens both shared queries unfiltered and ordered by name, undoing this window's searches.
    reabre(DM()->QuCliente, {QStringLiteral("select * from cliente"), QStringLiteral("order by nomcli")});
    reabre(DM()->QuFornecedor, {QStringLiteral("select * from fornecedor"), QStringLiteral("order by fanfor")});
    action = caFree;
}

} // namespace zedmar
