/*
 * Register screen for payment plans in table fluxovenda, built on TRegisterForm with the settings
 * from fluxoSettings. A grid of every plan sits above an edit panel whose fields are bound to
 * DM()->DsFluxoVenda. Typing in the seven day fields recounts the instalments, and Enter in two of
 * the fields saves. Plan 1 can be changed but not deactivated or deleted. This is enforced by a
 * BeforePost hook installed on the shared query, by CheckBeforePost and by GuardDeleteAfter, and
 * the destructor removes the hook.
 */
#include "registers/UFluxoVenda.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Shared by the BeforePost hook and CheckBeforePost, so both refusals read the same.
const QString kPlanoUmInativo =
    QStringLiteral("O Fluxo de Venda com Código = 1 não pode ser inativado, apenas alterado.");

// Each gridColumns entry holds a field, a title, a width fraction and a read-only flag. criaLista
// takes the field, title and flag from it.
RegisterSettings fluxoSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Fluxo de Venda");
    s.query = DM()->QuFluxoVenda;
    s.source = DM()->DsFluxoVenda;
    s.table = QStringLiteral("fluxovenda");
    s.keyColumn = QStringLiteral("CODVEN");
    s.variant = RegisterVariant::Code; // navigation drops a pending edit; no duplicate test
    s.hasSearchTab = false;
    s.deleteText = QStringLiteral("A exclusão afetará seus relacionados(Orçamento, Pedidos de Venda)     Confirma Exclusão ?");
    s.deleteCaption = QStringLiteral("Atenção");
    // Width fraction shared by the seven day columns.
    const double d = .04;
    s.gridColumns = {{QStringLiteral("CODVEN"), QStringLiteral("Cód."), .03, true},
                     {QStringLiteral("ATIVO"), QStringLiteral("Ativa"), .03, true},
                     {QStringLiteral("DESVEN"), QStringLiteral("Descrição"), .3, false},
                     {QStringLiteral("PRAVEN"), QStringLiteral("Dias 1º"), d, false},
                     {QStringLiteral("PRAVEN2"), QStringLiteral("Dias 2º"), d, false},
                     {QStringLiteral("PRAVEN3"), QStringLiteral("Dias 3º"), d, false},
                     {QStringLiteral("PRAVEN4"), QStringLiteral("Dias 4º"), d, false},
                     {QStringLiteral("PRAVEN5"), QStringLiteral("Dias 5º"), d, false},
                     {QStringLiteral("PRAVEN6"), QStringLiteral("Dias 6º"), d, false},
                     {QStringLiteral("PRAVEN7"), QStringLiteral("Dias 7º"), d, false},
                     {QStringLiteral("NUMVEN"), QStringLiteral("Parcelas"), .05, false},
                     {QStringLiteral("BAIXA"), QStringLiteral("Baixa Aut."), .05, false},
                     {QStringLiteral("JUROS"), QStringLiteral("Juros (%)"), .05, false},
                     {QStringLiteral("Banco"), QStringLiteral("Banco/Conta Destino"), .12, false},
                     {QStringLiteral("TAXACARTAO"), QStringLiteral("Taxa Cartão "), .06, false}};
    s.goLastAtCreate = true;
    s.helpPage = QStringLiteral("fluxovenda.htm");
    return s;
}

// Bound line edit for one numeric field, at most 70 pixels wide.
TDBEdit* numberEdit(QWidget* parent, const QString& name, const QString& field)
{
    auto* e = new TDBEdit(parent, name, DM()->DsFluxoVenda, field);
    e->setMaximumWidth(70);
    return e;
}

} // namespace

// The count is the highest position from 2 to 7 whose days are positive, or 1 when there is none;
// gaps do not matter. {30, 0, 60} gives 3, {30, 0, 0} gives 1, and an empty list gives 1. The
// first entry never changes the result, and entries past the seventh are ignored.
int TFrmFluxoVenda::ParcelasPelosDias(const QList<int>& dias)
{
    int n = 1;
    for (int k = 2; k <= dias.size() && k <= 7; ++k)
        if (dias.at(k - 1) > 0)
            n = k;
    return n;
}

TFrmFluxoVenda::TFrmFluxoVenda(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmFluxoVenda"), fluxoSettings())
{
    PageControl1->setTabText(0, QStringLiteral("Cadastrar"));
    criaLista();
    DBEdit1 = numberEdit(editArea(), QStringLiteral("DBEdit1"), QStringLiteral("CODVEN"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);
    DBEdit2 = new TDBEdit(editArea(), QStringLiteral("DBEdit2"), DM()->DsFluxoVenda, QStringLiteral("DESVEN"));
    addRow(QStringLiteral("Desc.:"), DBEdit2);
    criaDias();
    dxDBSpinEdit2 = numberEdit(editArea(), QStringLiteral("dxDBSpinEdit2"), QStringLiteral("NUMVEN"));
    addRow(QStringLiteral("Nº Parcelas"), dxDBSpinEdit2);
    criaJuros();
    criaOpcoes();
    setFirstEdit(DBEdit2);

    // Enter in the number of instalments saves; in the days between interest charges it also
    // reads the list again. The key goes on to the field after it, as any Enter does.
    for (TDBEdit* e : {dxDBSpinEdit2, dxDBSpinEdit4})
        onKeyWhen(
            Qt::Key_Return, [this] { return Editando(); }, [this, e] { gravaPeloEnter(e); }, nullptr, e,
            true);

    // Changes typed in the list are posted when the row changes; plan 1 stays active there too.
    DM()->QuFluxoVenda->BeforePost = [](TDataSet* ds) {
        // Checks whatever row is being posted: plan 1 with ATIVO other than "S", empty included,
        // gets the message and then Abort.
        if (ds->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1 && ds->FieldByName(QStringLiteral("ATIVO"))->AsString() != QLatin1String("S")) {
            MessageDlg(kPlanoUmInativo, MsgDlgType::Information, MsgButtons::OK);
            Abort();
        }
    };
    finishCreate();
    DBEdit2->setFocus();
}

// The grid columns come from the same settings, with width 0. The cast requires TabSheet1's layout
// to be a QVBoxLayout; the grid goes in at index 0 with stretch 2. Clicking the grid refreshes the
// status through AtualizaStatus.
void TFrmFluxoVenda::criaLista()
{
    // The list of every plan sits above the edit panel on the single tab.
    RxDBGrid2 = new TDBGrid(TabSheet1, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(DM()->DsFluxoVenda);
    QList<TColumn> cols;
    for (const GridColumn& g : s_.gridColumns)
        cols.append(TColumn{g.field, g.title, 0, g.readOnly});
    RxDBGrid2->setColumns(cols);
    static_cast<QVBoxLayout*>(TabSheet1->layout())->insertWidget(0, RxDBGrid2, 2);
    bind(RxDBGrid2, &TDBGrid::clicked, this, [this] { AtualizaStatus(); });
}

// Position 1 is PRAVEN and positions 2 to 7 are PRAVEN2 to PRAVEN7. dias keeps the fields in that
// order, which the count in ParcelasPelosDias relies on.
void TFrmFluxoVenda::criaDias()
{
    auto* dayRow = new QWidget(editArea());
    auto* dayLayout = new QHBoxLayout(dayRow);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    const QStringList dayNames = {QStringLiteral("dxDBSpinEdit1"), QStringLiteral("dxDBSpinEdit5"),
                                  QStringLiteral("dxDBSpinEdit6"), QStringLiteral("dxDBSpinEdit7"),
                                  QStringLiteral("dxDBSpinEdit8"), QStringLiteral("dxDBSpinEdit9"),
                                  QStringLiteral("dxDBSpinEdit10")};
    for (int k = 0; k < 7; ++k) {
        const QString field = k == 0 ? QStringLiteral("PRAVEN") : QStringLiteral("PRAVEN%1").arg(k + 1);
        TDBEdit* e = numberEdit(dayRow, dayNames.at(k), field);
        e->setToolTip(QStringLiteral("Dias Acrescidos"));
        dayLayout->addWidget(new QLabel(QStringLiteral("%1º").arg(k + 1), dayRow));
        dayLayout->addWidget(e);
        dias.append(e);
        // textEdited fires only when the user types, not when the program sets a value, so loading
        // a record does not recount the instalments.
        bind(e, &QLineEdit::textEdited, this, [this] { dxDBSpinEdit1Change(); });
    }
    dayLayout->addStretch(1);
    dxDBSpinEdit1 = dias.first();
    addRow(QString(), dayRow);
    addRow(QString(), new QLabel(QStringLiteral("Ex: 1º Parcela 30 dias | 2º Parcela: 45 dias ou apenas insira o Nº de "
                                                "Parcelas que será acrescido de 30 dias automaticamente"),
                                 editArea()));
}

// JUROS is the percentage charged after the due date, and JUROSDIA the number of days between
// further charges.
void TFrmFluxoVenda::criaJuros()
{
    auto* juros = new QWidget(editArea());
    auto* jurosRow = new QHBoxLayout(juros);
    jurosRow->setContentsMargins(0, 0, 0, 0);
    dxDBSpinEdit3 = numberEdit(juros, QStringLiteral("dxDBSpinEdit3"), QStringLiteral("JUROS"));
    dxDBSpinEdit4 = numberEdit(juros, QStringLiteral("dxDBSpinEdit4"), QStringLiteral("JUROSDIA"));
    jurosRow->addWidget(new QLabel(QStringLiteral("Cobrar juros de"), juros));
    jurosRow->addWidget(dxDBSpinEdit3);
    jurosRow->addWidget(new QLabel(QStringLiteral("% após o vencimento, e acrescer juros a cada "), juros));
    jurosRow->addWidget(dxDBSpinEdit4);
    jurosRow->addWidget(new QLabel(QStringLiteral("dias de atraso."), juros));
    jurosRow->addStretch(1);
    addRow(QString(), juros);
}

// BAIXA stores "X" when checked and a space when unchecked. ATIVO keeps the check box's own
// values.
void TFrmFluxoVenda::criaOpcoes()
{
    cxDBCheckBox1 = new TDBCheckBox(editArea(), QStringLiteral("cxDBCheckBox1"));
    cxDBCheckBox1->setText(QStringLiteral("Baixa Automática no dia da venda"));
    cxDBCheckBox1->setToolTip(QStringLiteral("Baixa automaticamente no dia do Vencimento"));
    cxDBCheckBox1->ValueChecked = QStringLiteral("X");
    cxDBCheckBox1->ValueUnchecked = QStringLiteral(" ");
    cxDBCheckBox1->setDataSource(DM()->DsFluxoVenda);
    cxDBCheckBox1->setDataField(QStringLiteral("BAIXA"));
    addRow(QString(), cxDBCheckBox1);
    cxDBCheckBox2 = new TDBCheckBox(editArea(), QStringLiteral("cxDBCheckBox2"));
    cxDBCheckBox2->setText(QStringLiteral("Ativa \"Ativa ou Desativa a forma de pagamento.\""));
    cxDBCheckBox2->setDataSource(DM()->DsFluxoVenda);
    cxDBCheckBox2->setDataField(QStringLiteral("ATIVO"));
    addRow(QString(), cxDBCheckBox2);
}

// Moves the edit's text into its field, then saves through GravaRegistro. The flag is false only
// for a save from the instalments field, so DoPost reloads the list unless Enter came from that
// field.
void TFrmFluxoVenda::gravaPeloEnter(TDBEdit* edit)
{
    edit->UpdateRecord();
    reopenAfterPost_ = edit == dxDBSpinEdit4;
    // The guard's destructor sets the flag back to true when the function leaves, even if
    // GravaRegistro throws. Any save started elsewhere afterwards therefore reopens the list.
    struct Restore {
        bool& flag;
        ~Restore() { flag = true; }
    } restore{reopenAfterPost_};
    GravaRegistro();
}

// Removes the hook from the query DM() owns, so later posts are no longer checked by this form's
// rule. This is skipped when DM() is already null.
TFrmFluxoVenda::~TFrmFluxoVenda()
{
    if (DM())
        DM()->QuFluxoVenda->BeforePost = nullptr;
}

// Runs only while a record is being edited. An empty or non-numeric day text counts as 0. Typing
// 30 and 45 in the first two fields sets NUMVEN to 2.
void TFrmFluxoVenda::dxDBSpinEdit1Change()
{
    if (!Editando())
        return;
    QList<int> values;
    for (TDBEdit* e : dias)
        values.append(e->text().trimmed().toInt());
    DM()->QuFluxoVenda->FieldByName(QStringLiteral("NUMVEN"))->setAsInteger(ParcelasPelosDias(values));
}

// A description made only of blanks counts as empty; DBEdit2 is passed to Refuse together with the
// message.
void TFrmFluxoVenda::CheckRequired()
{
    if (DM()->QuFluxoVenda->FieldByName(QStringLiteral("DESVEN"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe uma Descrição!"), DBEdit2);
}

// Unlike the BeforePost hook, this path also cancels the pending changes and refreshes the status
// before Abort, so plan 1 returns to its stored values.
void TFrmFluxoVenda::CheckBeforePost()
{
    TADOQuery* q = DM()->QuFluxoVenda;
    if (q->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1 && q->FieldByName(QStringLiteral("ATIVO"))->AsString() != QLatin1String("S")) {
        MessageDlg(kPlanoUmInativo, MsgDlgType::Information, MsgButtons::OK);
        q->Cancel();
        AtualizaStatus();
        Abort();
    }
}

// After posting, and only while reopenAfterPost_ is set, it reloads the query and moves back to
// the saved plan by its CODVEN, so the grid shows the stored values.
void TFrmFluxoVenda::DoPost()
{
    TADOQuery* q = DM()->QuFluxoVenda;
    DM()->DsFluxoVenda->notifyUpdateData();
    q->Post();
    if (!reopenAfterPost_)
        return;
    const QVariant codigo = q->FieldByName(QStringLiteral("CODVEN"))->Value();
    q->Close();
    q->Open();
    q->Locate(QStringLiteral("codven"), codigo);
}

// While a record is being edited, CheckRequired still runs before the changes are dropped, so a
// blank description refuses the insert. Then a new row is appended with the defaults.
void TFrmFluxoVenda::DoInsert()
{
    TADOQuery* q = DM()->QuFluxoVenda;
    if (Editando()) {
        DM()->DsFluxoVenda->notifyUpdateData();
        CheckRequired();
        // The pending changes are dropped, not saved.
        q->Cancel();
        q->Close();
        q->Open();
    }
    q->Append();
    SetDefaults();
    DBEdit2->setFocus();
    AtualizaStatus();
}

// A new plan gets 1 instalment, 0 for all seven day counts, no interest, 30 days between interest
// charges, CODBAN 1 and active status.
void TFrmFluxoVenda::SetDefaults()
{
    TADOQuery* q = DM()->QuFluxoVenda;
    q->FieldByName(QStringLiteral("NUMVEN"))->setAsInteger(1);
    q->FieldByName(QStringLiteral("PRAVEN"))->setAsInteger(0);
    for (int k = 2; k <= 7; ++k)
        q->FieldByName(QStringLiteral("PRAVEN%1").arg(k))->setAsInteger(0);
    q->FieldByName(QStringLiteral("JUROS"))->setAsFloat(0);
    q->FieldByName(QStringLiteral("JUROSDIA"))->setAsInteger(30);
    q->FieldByName(QStringLiteral("CODBAN"))->setAsInteger(1);
    q->FieldByName(QStringLiteral("ATIVO"))->setAsString(QStringLiteral("S"));
}

// Plan 1 cannot be deleted; every other plan passes this check.
void TFrmFluxoVenda::GuardDeleteAfter()
{
    if (DM()->QuFluxoVenda->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1)
        Refuse(QStringLiteral("A venda à vista não pode ser excluída, somente alterada."));
}

} // namespace zedmar
