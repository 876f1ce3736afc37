/*
 * Runs the pre-dated cheque window. One tab edits the current row of the shared QuCheque through a
 * ChequeRegistro built without the cleared-cheque check. The other tab lists the uncleared cheques
 * (conche 'N') and refilters them by cheque number, customer name, emission date or due date.
 * Every search reopens QuCheque and then redraws the register's counter, so both tabs show the
 * same rows. A receivable handed over through DefineDoReceber waits in one shared slot and becomes
 * a new cheque at construction or at a later activation. Changing tabs cancels any pending edit.
 */
#include "finance/cash/ChequePredatado.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/cash/ChequeRegistro.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace zedmar {

using namespace financas;

namespace {
// The slot is a function-local static, so every window instance shares it and it can be set before
// any window exists; recebeConta empties it after use.
std::optional<TFrmChequePredatado::DoReceber>& contaPendente()
{
    static std::optional<TFrmChequePredatado::DoReceber> conta;
    return conta;
}
} // namespace

TFrmChequePredatado::TFrmChequePredatado(QWidget* owner) : TForm(owner, QStringLiteral("FrmChequePredatado"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Cheques Pré-Datados"));
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    auto* ajuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    auto* fechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Cheques Pré-Datados"), {ajuda, fechar}));
    restaura(DM()->QuCliente);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* cadastro = new QWidget;
    cadastro->setObjectName(QStringLiteral("TabCadastro"));
    auto* cl = new QVBoxLayout(cadastro);
    Registro = new ChequeRegistro(cadastro, false);
    cl->addWidget(Registro);
    cl->addStretch(1);
    PageControl1->addTab(cadastro, QStringLiteral("C&adastrar {F9}"));

    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("TabPreDatados"));
    auto* ll = new QVBoxLayout(lista);
    auto* topo = new QHBoxLayout;
    EditBusca = campoDescricao(lista, topo);
    auto* por = new QGroupBox(QStringLiteral("Por"), lista);
    auto* pl = new QHBoxLayout(por);
    RadioNumero = new QRadioButton(QStringLiteral("&Nº do Cheque"), por);
    RadioNumero->setObjectName(QStringLiteral("RadioNumero"));
    RadioCliente = new QRadioButton(QStringLiteral("C&liente"), por);
    RadioCliente->setObjectName(QStringLiteral("RadioCliente"));
    RadioCliente->setChecked(true);
    pl->addWidget(RadioNumero);
    pl->addWidget(RadioCliente);
    topo->addWidget(por);
    ChkAproximada = new QCheckBox(QStringLiteral("Consulta Aproximada"), lista);
    ChkAproximada->setObjectName(QStringLiteral("ChkAproximada"));
    topo->addWidget(ChkAproximada);
    topo->addWidget(new QLabel(QStringLiteral("&Emissão"), lista));
    EditEmissao = new QLineEdit(lista);
    EditEmissao->setObjectName(QStringLiteral("EditEmissao"));
    EditEmissao->setInputMask(QStringLiteral("99/99/9999;_"));
    topo->addWidget(EditEmissao);
    topo->addWidget(new QLabel(QStringLiteral("&Vencimento"), lista));
    EditVencimento = new QLineEdit(lista);
    EditVencimento->setObjectName(QStringLiteral("EditVencimento"));
    EditVencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    topo->addWidget(EditVencimento);
    ll->addLayout(topo);
    DBGrid1 = new TDBGrid(lista, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DM()->DsCheque);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOddRowTint(true);
    // Widths are fixed fractions of 1296 pixels with integer division: 30% gives 388, 15% gives
    // 194, 10% gives 129 and 12% gives 155, 87% in all.
    const int w = 1366 - 70;
    DBGrid1->setColumns({{QStringLiteral("nomcli"), QStringLiteral("Nome"), w * 30 / 100},
                         {QStringLiteral("NUMCHE"), QStringLiteral("Nº do Cheque"), w * 15 / 100},
                         {QStringLiteral("EMICHE"), QStringLiteral("Emissão"), w * 10 / 100},
                         {QStringLiteral("LANCHE"), QStringLiteral("Lançamento"), w * 10 / 100},
                         {QStringLiteral("VENCHE"), QStringLiteral("Vencimento"), w * 10 / 100},
                         {QStringLiteral("VLRCHE"), QStringLiteral("Valor"), w * 12 / 100}});
    // The grid is read-only, so eventFilter catches Delete on it to delete the current cheque.
    DBGrid1->installEventFilter(this);
    ll->addWidget(DBGrid1, 1);
    auto* selecionar = botao(lista, QStringLiteral("BtnSelecionar"), QStringLiteral("&Selecionar"));
    ll->addWidget(selecionar, 0, Qt::AlignRight);
    PageControl1->addTab(lista, QStringLiteral("&Pré-Datados {F12}"));
    layout->addWidget(PageControl1, 1);

    bind(fechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(ajuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("cheque.htm")); });
    bind(selecionar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(0); });
    bind(DBGrid1, &TDBGrid::cellDoubleClicked, this, [this] { PageControl1->setCurrentIndex(0); });
    bind(EditBusca, &QLineEdit::textChanged, this, [this] { Busca(); });
    // textEdited, unlike textChanged, fires only on user input. The column names passed are fixed
    // literals, and they are the only text BuscaData splices into its SQL.
    bind(EditEmissao, &QLineEdit::textEdited, this, [this](const QString& t) { BuscaData(QStringLiteral("cheque.emiche"), t); });
    bind(EditVencimento, &QLineEdit::textEdited, this, [this](const QString& t) { BuscaData(QStringLiteral("cheque.venche"), t); });
    // Any tab switch drops an unsaved edit of the current cheque, including one made by F9, F12,
    // the Selecionar button or a grid double click.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this] { Registro->CancelaEdicao(); });

    // Opens the uncleared cheques ordered by code. Last then puts the register on the highest code
    // before the counter is drawn.
    todos(QStringLiteral("cheque.codche"));
    DM()->QuCheque->Last();
    Registro->MostraRegistro();
    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
    // Once shown, the window opens on a fresh cheque. A receivable set before construction fills
    // that same untouched row, because recebeConta keeps an insert whose CODCLI is still null.
    guarded([this] {
        Registro->NovoCheque();
        if (contaPendente())
            recebeConta();
    });
}

void TFrmChequePredatado::DefineDoReceber(const DoReceber& conta)
{
    // This only stores the receivable and overwrites any earlier one not yet taken. An open window
    // takes it on its next FormActivate; a new window takes it in its constructor.
    contaPendente() = conta;
}

void TFrmChequePredatado::FormActivate()
{
    // The new cheque's focus was given before the window could take it, and the child window's
    // own activation passes it on afterwards: once that is done the cursor goes where a cheque
    // starts, on its customer.
    if (std::exchange(primeiraAtivacao_, false) && PageControl1->currentIndex() == 0)
        QTimer::singleShot(0, Registro->CmbCliente, [cliente = Registro->CmbCliente] { cliente->setFocus(); });
    // Checked on every activation, so a receivable defined while this window sat in the background
    // is taken when the user returns to it.
    if (contaPendente())
        guarded([this] { recebeConta(); });
}

void TFrmChequePredatado::recebeConta()
{
    // Taken once, also when the window was already open: a new cheque each time.
    const DoReceber conta = *contaPendente();
    // The slot is reset before any step that can stop, so the same receivable is never applied
    // twice, even if starting the new cheque is refused.
    contaPendente().reset();
    // If the list tab was showing, this switch fires currentChanged, which cancels any edit before
    // the state test below runs.
    PageControl1->setCurrentIndex(0);
    // An untouched new cheque takes it; anything typed is saved first (or refused).
    if (DM()->QuCheque->State() != dsInsert || !DM()->QuCheque->FieldByName(QStringLiteral("CODCLI"))->IsNull())
        Registro->NovoCheque();
    // The fields go onto whatever row is now in insert state. VENCHE and EMICHE overwrite the
    // today dates NovoCheque put there, while LANCHE stays today.
    TADOQuery* q = DM()->QuCheque;
    q->FieldByName(QStringLiteral("CODCLI"))->setValue(conta.cliente);
    q->FieldByName(QStringLiteral("VLRCHE"))->setValue(conta.valor);
    // For example, a document number "123" gives the note "Nº do Doc.: 123".
    q->FieldByName(QStringLiteral("OBSCHE"))->setValue(QStringLiteral("Nº do Doc.: ") + conta.numero);
    q->FieldByName(QStringLiteral("CODREC"))->setValue(conta.codrec);
    q->FieldByName(QStringLiteral("VENCHE"))->setValue(conta.vencimento);
    q->FieldByName(QStringLiteral("EMICHE"))->setValue(conta.emissao);
    q->FieldByName(QStringLiteral("LANCHE"))->setValue(Clock::today());
}

void TFrmChequePredatado::todos(const QString& ordem)
{
    // reabre takes the SQL as a list of lines. ordem is spliced in as text, so it must be a column
    // expression such as cheque.codche or cheque.emiche desc, as used here.
    reabre(DM()->QuCheque, {QStringLiteral("select * from cheque"), QStringLiteral("where cheque.conche = 'N'"),
                            QStringLiteral("order by ") + ordem});
    Registro->MostraRegistro();
}

void TFrmChequePredatado::Busca()
{
    QVariantMap params;
    // A cheque-number search filters cheque.numche; otherwise it filters the joined
    // cliente.nomcli.
    const QString coluna = RadioNumero->isChecked() ? QStringLiteral("cheque.numche") : QStringLiteral("cliente.nomcli");
    // condicaoBusca returns the condition text and adds its bound values to params, which are
    // passed with the query. The inner join to cliente stays even for number searches, so a cheque
    // whose CODCLI has no cliente row is not listed.
    reabre(DM()->QuCheque,
           QStringLiteral("select cheque.* from cheque, cliente where cheque.codcli = cliente.codcli and ") + condicaoBusca(coluna, EditBusca->text(), ChkAproximada->isChecked(), false, params) + QStringLiteral(" and cheque.conche = 'N'"),
           params);
    Registro->MostraRegistro();
}

void TFrmChequePredatado::BuscaData(const QString& coluna, const QString& texto)
{
    // Under the 99/99/9999 mask, a cleared field reads "//" or starts with a space or the '_'
    // placeholder. In that case the other search box is cleared with its signals blocked, so Busca
    // does not run, and the whole uncleared list returns, newest emission first.
    if (texto.startsWith(u' ') || texto.startsWith(u'_') || texto == QLatin1String("//")) {
        const QSignalBlocker b(EditBusca);
        EditBusca->clear();
        todos(QStringLiteral("cheque.emiche desc"));
        return;
    }
    // A partial or impossible date gives an invalid QDate and leaves the list unchanged, so the
    // search runs only once the digits form a real day.
    const QDate dia = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid())
        return;
    reabre(DM()->QuCheque,
           {QStringLiteral("select cheque.* from cheque, cliente where cheque.codcli = cliente.codcli"),
            QStringLiteral("and ") + coluna + QStringLiteral(" = :dia and cheque.conche = 'N'")},
           {{QStringLiteral("dia"), dia}});
    Registro->MostraRegistro();
}

bool TFrmChequePredatado::eventFilter(QObject* watched, QEvent* event)
{
    // Delete is consumed here even when ExcluiCheque declines, so the grid never receives the key.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            guarded([this] { Registro->ExcluiCheque(); });
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmChequePredatado::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // F5, F6, F7 and F8 act only on the register tab. F9, F12 and Escape work from both tabs.
    const bool cadastro = PageControl1->currentIndex() == 0;
    switch (key) {
    case Qt::Key_F9:
        PageControl1->setCurrentIndex(0);
        break;
    case Qt::Key_F12:
        // Leaving the register would cancel the edit through currentChanged, so the switch is
        // refused while a cheque is being typed.
        if (Registro->Editando())
            ShowMessage(QStringLiteral("É necessário Gravar{F6} os dados do Cheque!"));
        else
            PageControl1->setCurrentIndex(1);
        break;
    case Qt::Key_F5:
        if (cadastro)
            Registro->NovoCheque();
        break;
    case Qt::Key_F6:
        if (cadastro)
            Registro->GravaCheque();
        break;
    case Qt::Key_F7:
        if (cadastro && !DM()->QuCheque->IsEmpty())
            DM()->QuCheque->Edit();
        break;
    case Qt::Key_F8:
        if (cadastro)
            Registro->ExcluiCheque();
        break;
    case Qt::Key_Escape:
        // Escape discards the edit on either tab. It then redraws the counter on the register tab
        // or returns focus to the search box on the list tab.
        Registro->CancelaEdicao();
        if (cadastro)
            Registro->MostraRegistro();
        else
            EditBusca->setFocus();
        break;
    default:
        return;
    }
    // Handled keys are zeroed so nothing else acts on them. Any other key returns early with key
    // unchanged.
    key = 0;
}

void TFrmChequePredatado::FormDeactivate()
{
    // Whenever this window loses activation, it leaves the shared QuBanco reopened over all banks,
    // ordered by name.
    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("order by nomban")});
}

void TFrmChequePredatado::FormClose(TCloseAction& action)
{
    // The edit is dropped before the shared QuCheque is handed back through restaura, and caFree
    // has the form freed on close.
    Registro->CancelaEdicao();
    restaura(DM()->QuCheque);
    action = caFree;
}

} // namespace zedmar
