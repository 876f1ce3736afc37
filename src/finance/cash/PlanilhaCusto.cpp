/*
 * Keeps one cost sheet per calendar month in DM()->QuPlanilha and that sheet's rows in
 * DM()->QuPlanilhaCusto, both queries shared through the data module. Picking a month
 * (cxButton2Click) reopens the sheet for that month, creating an empty one when none exists, and
 * then reopens its rows. Saving or deleting a row calls TotalizaPlanilha, which sums the rows on
 * the server, stores the totals, recomputes the margins through calculaMargens and posts the
 * sheet. The margin increase typed in SpinAcrescer is kept in MARGEMACRESCER, and cxButton3Click
 * re-prices the products by the resulting new margin. Grid column widths are read from an ini file
 * and written back to it on close.
 */
#include "finance/cash/PlanilhaCusto.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"

#include <QCalendarWidget>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// Field names of the seven grid columns, in display order. They also serve as the keys under the
// MEDIDAPLA section of the ini file, so renaming one loses its stored width.
const char* const Colunas[] = {"DATA", "CLIENTE", "DESCRICAO", "SERVICOEFET", "VALOR", "VALORREC", "LUCRO"};

// The sheet header query: one row per month, keyed by CODPLA.
TADOQuery* planilha() { return DM()->QuPlanilha; }
// The sheet rows query, filtered by the current CODPLA in abreLinhas.
TADOQuery* linhas() { return DM()->QuPlanilhaCusto; }

// Path of the ini file holding the stored column widths, resolved for writing because FormClose
// updates it.
QString configIni()
{
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini"));
}

bool editando(TADOQuery* q)
{
    return q->Editing();
}

} // namespace

// Day number of the last day of the given date's month, which cxButton2Click uses to close the
// month range.
int TFrmPlanilhaCusto::DiasDoMes(const QDate& data)
{
    return UltimoDiaDoMes(data);
}

TFrmPlanilhaCusto::TFrmPlanilhaCusto(QWidget* owner) : TForm(owner, QStringLiteral("FrmPlanilhaCusto"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Planilha de Custos"));
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    BtnEditar = botao(this, QStringLiteral("BtnEditar"), QStringLiteral("Editar Relatório"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Planilha de Custos"), {BtnEditar, BtnFechar}));
    auto* corpo = new QHBoxLayout;
    layout->addLayout(corpo, 1);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Selecione o mês"), this));
    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    Calendario->setMaximumWidth(300);
    Calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The week days by their letter: the narrow calendar would cut their short names.
    Calendario->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    esquerda->addWidget(Calendario);
    BtnSelecionar = botao(this, QStringLiteral("BtnSelecionar"), QStringLiteral("&Selecionar"));
    esquerda->addWidget(BtnSelecionar);
    auto* totais = new QFormLayout;
    TDataSource* ds = DM()->DsPlanilha;
    EditTotalRecebido = new TDBEdit(this, QStringLiteral("EditTotalRecebido"), ds, QStringLiteral("TOTALFATURAMENTO"));
    EditTotalCusto = new TDBEdit(this, QStringLiteral("EditTotalCusto"), ds, QStringLiteral("TOTALCUSTO"));
    EditMargem = new TDBEdit(this, QStringLiteral("EditMargem"), ds, QStringLiteral("MARGEMCALCULADA"));
    EditMargem->setReadOnly(true);
    SpinAcrescer = new QDoubleSpinBox(this);
    SpinAcrescer->setObjectName(QStringLiteral("SpinAcrescer"));
    // The margin increase is a percentage from -1000 to 1000, with two decimals.
    SpinAcrescer->setRange(-1000, 1000);
    SpinAcrescer->setDecimals(2);
    SpinAcrescer->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EditNovaMargem = new TDBEdit(this, QStringLiteral("EditNovaMargem"), ds, QStringLiteral("MARGEMCALCULADANOVA"));
    EditNovaMargem->setReadOnly(true);
    totais->addRow(QStringLiteral("Total Recebido:"), EditTotalRecebido);
    totais->addRow(QStringLiteral("Total de Custo:"), EditTotalCusto);
    totais->addRow(QStringLiteral("T. Custo / T. Rec.:"), EditMargem);
    totais->addRow(QStringLiteral("Acres. Margem de (%):"), SpinAcrescer);
    totais->addRow(QStringLiteral("Nova Margem Calculada:"), EditNovaMargem);
    esquerda->addLayout(totais);
    BtnExcluirPlanilha = botao(this, QStringLiteral("BtnExcluirPlanilha"), QStringLiteral("Excluir Planilha"));
    esquerda->addWidget(BtnExcluirPlanilha);
    esquerda->addStretch(1);
    BtnReajustar = botao(this, QStringLiteral("BtnReajustar"), QStringLiteral("< Reajustar Preço dos Produtos >"));
    esquerda->addWidget(BtnReajustar);
    corpo->addLayout(esquerda);

    auto* direita = new QVBoxLayout;
    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DM()->DsPlanilhaCusto);
    DBGrid1->setOddRowTint(true);
    // The grid shares the width with the month panel on its left.
    const int w = 1366 - 70 - 330;
    // Each column's default width is its percent share of w = 1366 - 70 - 330 = 966 pixels, with
    // integer division: 11% gives 10626 / 100 = 106 and 17% gives 164. The shares add up to 99%.
    const int pct[] = {11, 17, 19, 20, 11, 11, 10};
    const char* titulos[] = {"Data", "Cliente/Fornecedor", "Despesa", "Serviço", "V. Custo", "V. Recebido", "V. Lucro"};
    TIniFile ini(configIni());
    // Stored widths are used only when a DATA width exists under MEDIDAPLA. In that case each
    // column reads its own key and still falls back to its percent share when that key is missing.
    const bool medidas = !ini.ReadString(QStringLiteral("MEDIDAPLA"), QStringLiteral("DATA")).isEmpty();
    QList<TColumn> colunas;
    for (int i = 0; i < 7; ++i) {
        const int largura = medidas ? ini.ReadInteger(QStringLiteral("MEDIDAPLA"), QLatin1String(Colunas[i]), w * pct[i] / 100)
                                    : w * pct[i] / 100;
        colunas.append({QLatin1String(Colunas[i]), QString::fromUtf8(titulos[i]), largura});
    }
    DBGrid1->setColumns(colunas);
    // The widths as first laid out. FormClose compares against them so the ini file is written
    // only when a column was resized.
    largurasIniciais_ = larguras();
    // Watched in eventFilter, so leaving the grid posts the row being edited.
    DBGrid1->installEventFilter(this);
    direita->addWidget(DBGrid1, 1);
    direita->addWidget(new QLabel(QStringLiteral("Observação"), this));
    MemoObs = new TDBMemo(this, QStringLiteral("MemoObs"));
    MemoObs->setDataSource(ds);
    MemoObs->setDataField(QStringLiteral("OBS"));
    MemoObs->setMaximumHeight(70);
    // Watched in eventFilter, so Enter in the memo saves it instead of adding a line.
    MemoObs->installEventFilter(this);
    direita->addWidget(MemoObs);
    auto* rodape = new QHBoxLayout;
    EditSomaCusto = new TDBEdit(this, QStringLiteral("EditSomaCusto"), ds, QStringLiteral("TOTALCUSTO"));
    EditSomaRecebido = new TDBEdit(this, QStringLiteral("EditSomaRecebido"), ds, QStringLiteral("TOTALFATURAMENTO"));
    EditSomaLucro = new TDBEdit(this, QStringLiteral("EditSomaLucro"), ds, QStringLiteral("TOTALLUCRO"));
    // The footer sums show the same sheet fields as the side panel. They are read-only because
    // TotalizaPlanilha fills them.
    const std::pair<const char*, TDBEdit*> somas[] = {
        {"Total Custo:", EditSomaCusto}, {"Total Recebido:", EditSomaRecebido}, {"Total Lucro:", EditSomaLucro}};
    for (const auto& [rotulo, edit] : somas) {
        edit->setReadOnly(true);
        rodape->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        rodape->addWidget(edit);
    }
    DBNavigator1 = navegadorRegistro(this, DM()->DsPlanilhaCusto, true);
    // Navigator buttons 6 to 11 are taken over here with handled set true. Any other index sets
    // handled back to false, so the navigator keeps its own action.
    DBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        guarded([&] {
            switch (button) {
            case 6: NovaLinha(); break;
            case 7: ExcluiLinha(); break;
            // Edit with no rows first reselects the calendar's month, and then edits only if that
            // left a row to edit.
            case 8:
                if (linhas()->IsEmpty())
                    cxButton2Click();
                if (!linhas()->IsEmpty())
                    linhas()->Edit();
                break;
            case 9: GravaLinha(); break;
            // Cancel drops unsaved changes to the sheet and to the row alike.
            case 10:
                if (editando(planilha()))
                    planilha()->Cancel();
                if (editando(linhas()))
                    linhas()->Cancel();
                break;
            case 11: Imprime(); break;
            default: handled = false;
            }
        });
    };
    rodape->addWidget(DBNavigator1, 1);
    direita->addLayout(rodape);
    corpo->addLayout(direita, 1);

    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(BtnEditar, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("PlanilhaCusto.rtm")); });
    bind(BtnSelecionar, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    bind(Calendario, &QCalendarWidget::clicked, this, [this] { cxButton2Click(); });
    bind(BtnReajustar, &QPushButton::clicked, this, [this] { cxButton3Click(); });
    bind(BtnExcluirPlanilha, &QPushButton::clicked, this, [this] { ExcluiPlanilha(); });
    // Ignored when there is no sheet or the value already equals MARGEMACRESCER, so resyncing the
    // box never puts the sheet in edit state. Otherwise the sheet enters edit state first, because
    // calculaMargens only works while editing.
    bind(SpinAcrescer, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        TADOQuery* p = planilha();
        if (!p->Active() || p->IsEmpty() || p->FieldByName(QStringLiteral("MARGEMACRESCER"))->AsFloat() == v)
            return;
        if (!editando(p))
            p->Edit();
        p->FieldByName(QStringLiteral("MARGEMACRESCER"))->setValue(v);
        calculaMargens();
    });
    // Each move of the sheet copies its MARGEMACRESCER into the spin box, with the box's signals
    // blocked so the valueChanged handler above does not write the value back. An empty sheet
    // shows 0.
    bind(DM()->DsPlanilha, &TDataSource::recordMoved, this, [this] {
        const QSignalBlocker b(SpinAcrescer);
        SpinAcrescer->setValue(planilha()->IsEmpty() ? 0.0 : planilha()->FieldByName(QStringLiteral("MARGEMACRESCER"))->AsFloat());
    });
    // The profit of a row follows what was received for it.
    TADOQuery* l = linhas();
    // For example, VALORREC 150 and VALOR 100 store LUCRO 50, rounded to four places. With nothing
    // received (0 or less), LUCRO keeps whatever it held, which is 0 for rows made by NovaLinha.
    l->BeforePost = [](TDataSet* d) {
        const double recebido = d->FieldByName(QStringLiteral("VALORREC"))->AsFloat();
        if (recebido > 0)
            d->FieldByName(QStringLiteral("LUCRO"))->setValue(Arredonda(recebido - d->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 4));
    };

    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
}

// Current width of each of the seven grid columns, in the order of Colunas.
QList<int> TFrmPlanilhaCusto::larguras() const
{
    QList<int> out;
    for (int i = 0; i < 7; ++i)
        out << DBGrid1->columnWidth(i);
    return out;
}

void TFrmPlanilhaCusto::FormShow()
{
    // The window opens on the current month.
    Calendario->setSelectedDate(Clock::today());
    guarded([this] { cxButton2Click(); });
}

void TFrmPlanilhaCusto::abreLinhas()
{
    // Rows of the current sheet, newest code first, so First() in cxButton2Click lands on the
    // latest row.
    reabre(linhas(), {QStringLiteral("select * from planilhacusto where codpla = :codpla"), QStringLiteral("order by codcus desc")},
           {{QStringLiteral("codpla"), planilha()->FieldByName(QStringLiteral("CODPLA"))->Value()}});
}

// Any half-typed row is dropped first, since the rows are reopened below.
void TFrmPlanilhaCusto::cxButton2Click()
{
    if (editando(linhas()))
        linhas()->Cancel();
    const QDate dia = Calendario->selectedDate();
    // The query covers the whole month of the selected day: a day in a 30-day month gives the 1st
    // to the 30th.
    const QDate primeiro(dia.year(), dia.month(), 1);
    const QDate ultimo(dia.year(), dia.month(), DiasDoMes(dia));
    reabre(planilha(), QStringList{QStringLiteral("select * from planilha where data between :de and :ate")},
           {{QStringLiteral("de"), primeiro}, {QStringLiteral("ate"), ultimo}});
    TADOQuery* p = planilha();
    const QDate achada = p->IsEmpty() ? QDate() : p->FieldByName(QStringLiteral("DATA"))->AsDate();
    // When no sheet is found for the month, a new one is appended and posted at once. It is dated
    // on the selected day, described as "MM/yyyy", and has every total and margin at 0, so the
    // rows always have a CODPLA to belong to.
    if (!achada.isValid() || achada.month() != dia.month() || achada.year() != dia.year()) {
        p->Append();
        p->FieldByName(QStringLiteral("DATA"))->setValue(dia);
        p->FieldByName(QStringLiteral("DESCRICAO"))->setValue(dia.toString(QStringLiteral("MM/yyyy")));
        for (const char* c : {"TOTALCUSTO", "TOTALFATURAMENTO", "TOTALLUCRO", "MARGEMCALCULADA", "MARGEMACRESCER", "MARGEMCALCULADANOVA"})
            p->FieldByName(QLatin1String(c))->setValue(0.0);
        p->Post();
    }
    abreLinhas();
    // The cursor goes to the first row dated on the selected day, or else to the first row in code
    // order.
    if (!linhas()->Locate(QStringLiteral("DATA"), dia, {}))
        linhas()->First();
}

// Fills MARGEMCALCULADA and MARGEMCALCULADANOVA from the two totals and MARGEMACRESCER. It does
// nothing unless the sheet is already in edit state, and it keeps the old values when
// margensPlanilha gives no result. Posting is left to the caller.
void TFrmPlanilhaCusto::calculaMargens()
{
    TADOQuery* p = planilha();
    if (!editando(p))
        return;
    const auto m = financeiro::margensPlanilha(p->FieldByName(QStringLiteral("TOTALCUSTO"))->AsFloat(),
                                               p->FieldByName(QStringLiteral("TOTALFATURAMENTO"))->AsFloat(),
                                               p->FieldByName(QStringLiteral("MARGEMACRESCER"))->AsFloat());
    if (!m)
        return;
    p->FieldByName(QStringLiteral("MARGEMCALCULADA"))->setValue(m->calculada);
    p->FieldByName(QStringLiteral("MARGEMCALCULADANOVA"))->setValue(m->nova);
}

void TFrmPlanilhaCusto::TotalizaPlanilha()
{
    TADOQuery* p = planilha();
    if (!p->Active() || p->IsEmpty())
        return;
    // Sums VALOR, VALORREC and LUCRO over all the sheet's rows in a separate query on the same
    // connection, so only posted rows count.
    TADOQuery s(nullptr, DM()->Connect);
    s.SQL.Add(QStringLiteral("select sum(valor) as Valor, sum(valorrec) as ValorRec, sum(lucro) as Lucro from planilhacusto "
                             "where codpla = :c"));
    s.ParamByName(QStringLiteral("c")).setValue(p->FieldByName(QStringLiteral("CODPLA"))->Value());
    s.Open();
    // Edit comes before calculaMargens because that method returns at once on a sheet not in edit
    // state. The final Post saves totals and margins together.
    if (!editando(p))
        p->Edit();
    p->FieldByName(QStringLiteral("TOTALCUSTO"))->setValue(Arredonda(s.FieldByName(QStringLiteral("Valor"))->AsFloat(), 4));
    p->FieldByName(QStringLiteral("TOTALFATURAMENTO"))->setValue(Arredonda(s.FieldByName(QStringLiteral("ValorRec"))->AsFloat(), 4));
    p->FieldByName(QStringLiteral("TOTALLUCRO"))->setValue(Arredonda(s.FieldByName(QStringLiteral("Lucro"))->AsFloat(), 4));
    calculaMargens();
    p->Post();
}

// The sheet is posted first. Totals are recomputed only when a row was pending, so a save with no
// row change leaves them alone.
void TFrmPlanilhaCusto::GravaLinha()
{
    if (editando(planilha()))
        planilha()->Post();
    if (editando(linhas())) {
        linhas()->Post();
        TotalizaPlanilha();
    }
}

void TFrmPlanilhaCusto::NovaLinha()
{
    // Pending changes are saved and the sheet is made to exist before the insert, so the new row
    // always gets the sheet's CODPLA.
    GravaLinha();
    if (planilha()->IsEmpty())
        cxButton2Click();
    TADOQuery* l = linhas();
    l->Insert();
    l->FieldByName(QStringLiteral("CODPLA"))->setValue(planilha()->FieldByName(QStringLiteral("CODPLA"))->Value());
    // A new row takes the calendar's day and starts at zero cost, zero received and zero profit.
    l->FieldByName(QStringLiteral("DATA"))->setValue(Calendario->selectedDate());
    for (const char* c : {"VALOR", "VALORREC", "LUCRO"})
        l->FieldByName(QLatin1String(c))->setValue(0.0);
    DBGrid1->setFocus();
}

void TFrmPlanilhaCusto::ExcluiLinha()
{
    if (MessageBox(QStringLiteral("Confirma exclusão ?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    TADOQuery* l = linhas();
    // An empty list, or a row never posted, has nothing on the server, so the insert is only
    // cancelled.
    if (l->IsEmpty() || l->State() == dsInsert) {
        if (editando(l))
            l->Cancel();
        return;
    }
    // The key is read while the row is current. The delete runs as plain SQL on the connection, so
    // the rows are reopened and the sheet retotalled afterwards.
    const QVariant codigo = l->FieldByName(QStringLiteral("CODCUS"))->Value();
    if (editando(l))
        l->Cancel();
    DM()->Connect->Execute(QStringLiteral("delete from planilhacusto where codcus = :c"), {{QStringLiteral("c"), codigo}});
    abreLinhas();
    TotalizaPlanilha();
}

void TFrmPlanilhaCusto::ExcluiPlanilha()
{
    // Asks twice; a No to either question stops the deletion.
    for (int i = 0; i < 2; ++i)
        if (MessageBox(QStringLiteral("Confirma exclusão desta planilha ?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
            return;
    TADOQuery* p = planilha();
    if (p->IsEmpty())
        return;
    if (editando(p))
        p->Cancel();
    DM()->Connect->Execute(QStringLiteral("delete from planilha where codpla = :c"),
                           {{QStringLiteral("c"), p->FieldByName(QStringLiteral("CODPLA"))->Value()}});
    // Reselecting the month after the delete finds no sheet, so it appends a fresh empty one.
    cxButton2Click();
}

// Pending row changes are discarded and pending sheet changes, such as a new margin increase, are
// posted before asking. The re-pricing therefore uses the saved MARGEMCALCULADANOVA.
void TFrmPlanilhaCusto::cxButton3Click()
{
    if (editando(linhas()))
        linhas()->Cancel();
    if (editando(planilha()))
        planilha()->Post();
    if (MessageBox(QStringLiteral("Confirma o reajuste de Preço de Venda de TODOS os produtos sobre a Nova Margem Calculada ?"),
                   QStringLiteral("Aviso"), mb::YesNo)
        != MsgResult::Yes)
        return;
    if (MessageBox(QStringLiteral("Esta operação pode demorar alguns minutos.\r\nConfirma reajuste ?"), QStringLiteral("Confirmação"),
                   mb::YesNo)
        != MsgResult::Yes)
        return;
    const double margem = planilha()->IsEmpty() ? 0.0 : planilha()->FieldByName(QStringLiteral("MARGEMCALCULADANOVA"))->AsFloat();
    // A zero new margin, or no sheet at all, stops here: Abort ends the handler after the message.
    if (margem == 0) {
        ShowMessage(QStringLiteral("Nenhum reajuste foi informado."));
        EditNovaMargem->setFocus();
        Abort();
    }
    BtnReajustar->setText(QStringLiteral("Aguarde...."));
    financeiro::reajustaPrecos(*DM()->Connect, margem);
    // An open product list is requeried so it shows the new prices.
    if (DM()->QuProduto->Active())
        DM()->QuProduto->Requery();
    BtnReajustar->setText(QStringLiteral("&Calcular / Reajustar Preço"));
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
}

// Prints the current sheet. The template's codpla search gets the sheet's CODPLA and the search
// dialog is suppressed; PreviewRelatorio, when set, replaces the preview.
void TFrmPlanilhaCusto::Imprime()
{
    TADOQuery* p = planilha();
    if (p->IsEmpty())
        return;
    TDMRel::installSeedTemplates();
    print::Report r;
    if (PreviewRelatorio)
        r.preview = PreviewRelatorio;
    r.loadFromFile(TDMRel::templatePath(QStringLiteral("PlanilhaCusto.rtm")));
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    preencheBusca(r, QStringLiteral("codpla"), p->FieldByName(QStringLiteral("CODPLA"))->AsString());
    r.print(this);
}

bool TFrmPlanilhaCusto::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the grid with a row in edit state posts it, reopens the rows and retotals the sheet.
    // The event still reaches the grid.
    if (watched == DBGrid1 && event->type() == QEvent::FocusOut && editando(linhas()))
        guarded([this] {
            linhas()->Post();
            abreLinhas();
            TotalizaPlanilha();
        });
    // Enter in the memo writes its text into OBS and moves focus to the grid. Returning true keeps
    // the key from adding a line break.
    if (watched == MemoObs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MemoObs->UpdateRecord();
            DBGrid1->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmPlanilhaCusto::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Only the four handled keys are cleared to 0. Any other key returns unchanged and goes on to
    // the focused control.
    switch (key) {
    case Qt::Key_F5:
        NovaLinha();
        break;
    case Qt::Key_F6:
        GravaLinha();
        break;
    case Qt::Key_F8:
        ExcluiLinha();
        break;
    case Qt::Key_Escape:
        if (editando(planilha()))
            planilha()->Cancel();
        if (editando(linhas()))
            linhas()->Cancel();
        break;
    default:
        return;
    }
    key = 0;
}

void TFrmPlanilhaCusto::FormClose(TCloseAction& action)
{
    // Unposted changes are dropped on close, not saved.
    if (editando(linhas()))
        linhas()->Cancel();
    if (editando(planilha()))
        planilha()->Cancel();
    // The row query belongs to the data module and outlives this form, so the profit hook is
    // removed to stop it applying elsewhere.
    linhas()->BeforePost = nullptr;
    const QList<int> agora = larguras();
    // Widths are written only when some column changed since construction, and then each key only
    // when its stored text differs.
    if (agora != largurasIniciais_) {
        TIniFile ini(configIni());
        for (int i = 0; i < 7; ++i)
            if (ini.ReadString(QStringLiteral("MEDIDAPLA"), QLatin1String(Colunas[i])) != QString::number(agora[i]))
                ini.WriteString(QStringLiteral("MEDIDAPLA"), QLatin1String(Colunas[i]), QString::number(agora[i]));
    }
    action = caFree;
}

} // namespace zedmar
