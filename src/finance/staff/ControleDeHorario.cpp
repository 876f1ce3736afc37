/*
 * Edits the working-hours bank. An employee grid and a month calendar pick whose day rows are
 * listed from DM's hours query, and read-only boxes show the month's totals. The constructor
 * installs a BeforePost hook so every posted day is recomputed by calculaLinha, and the destructor
 * removes it. FormShow requires each employee to have a work schedule and calls horario::criaMes
 * for each one with today's date. Selecionar posts pending edits, lists the month, offers to
 * create it when empty and fills the totals from horario::totalizaMes. The individual report
 * reuses those totals, while the summary re-totals every employee that has rows in the month.
 */
#include "finance/staff/ControleDeHorario.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/staff/Horario.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// These are the two shared DM queries behind the grids, so moving or reopening them changes what
// the grids show.
TADOQuery* horas() { return DM()->QuControleDeHorario; }
TADOQuery* funcionarios() { return DM()->QuFuncionario; }

// Copies the current row into a map keyed by upper-case field name, with null fields as invalid
// QVariants. An inactive or empty query gives an empty map, which temHorario and jornadaDe then
// receive.
QHash<QString, QVariant> linhaAtual(TADOQuery* q)
{
    QHash<QString, QVariant> row;
    if (q->Active() && !q->IsEmpty())
        for (TField* f : q->FieldList())
            row.insert(f->FieldName().toUpper(), f->IsNull() ? QVariant() : f->Value());
    return row;
}

// Empty hour text is stored as null, not as an empty string.
QVariant horaOuNulo(const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }

// A read-only total box that starts at "0"; zeraTotais puts it back to that value.
QLineEdit* total(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMinimumWidth(110);
    return e;
}

} // namespace

TFrmControleDeHorario::TFrmControleDeHorario(QWidget* owner) : TForm(owner, QStringLiteral("FrmControleDeHorario"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Controle de Horário"));
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    auto* ajuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, Caption(), {ajuda, BtnFechar}));

    reabre(funcionarios(), {QStringLiteral("select * from funcionario"), QStringLiteral("order by codfun")});
    // Widths are computed against 1366 − 70 = 1296 pixels. The employee grid halves its
    // percentages, so the name column is 1296 × 30 / 100 = 388, halved to 194.
    const int w = 1366 - 70;
    auto* topo = new QHBoxLayout;
    GridFuncionario = new TDBGrid(this, QStringLiteral("GridFuncionario"));
    GridFuncionario->setDataSource(DM()->DsFuncionario);
    GridFuncionario->setReadOnly(true);
    GridFuncionario->setColumns({{QStringLiteral("CODFUN"), QStringLiteral("Código"), w * 10 / 100 / 2},
                                 {QStringLiteral("NOMFUN"), QStringLiteral("Funcionário"), w * 30 / 100 / 2},
                                 {QStringLiteral("TELFUN"), QStringLiteral("Telefone"), w * 12 / 100 / 2},
                                 {QStringLiteral("CELFUN"), QStringLiteral("Celular"), w * 13 / 100 / 2},
                                 {QStringLiteral("EMAIL"), QStringLiteral("E-Mail"), w * 25 / 100 / 2}});
    GridFuncionario->setMaximumHeight(190);
    topo->addWidget(GridFuncionario, 1);
    auto* mes = new QVBoxLayout;
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setToolTip(QStringLiteral("Selecione o mês"));
    MonthCalendar1->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    MonthCalendar1->setFixedSize(320, 215); // six weeks with their day names whole
    mes->addWidget(MonthCalendar1);
    topo->addLayout(mes);
    auto* botoes = new QVBoxLayout;
    BtnSelecionar = botao(this, QStringLiteral("BtnSelecionar"), QStringLiteral("&Selecionar"));
    BtnAtualizar = botao(this, QStringLiteral("BtnAtualizar"), QStringLiteral("Atualizar {F5}"));
    BtnAnterior = botao(this, QStringLiteral("BtnAnterior"), QStringLiteral("Anterior"));
    BtnProximo = botao(this, QStringLiteral("BtnProximo"), QStringLiteral("Próximo"));
    BtnIndividual = botao(this, QStringLiteral("BtnIndividual"), QStringLiteral("Relatório Individual"));
    BtnResumido = botao(this, QStringLiteral("BtnResumido"), QStringLiteral("&Relatório Resumido"));
    for (QPushButton* b : {BtnSelecionar, BtnAtualizar, BtnAnterior, BtnProximo, BtnIndividual, BtnResumido})
        botoes->addWidget(b);
    botoes->addStretch(1);
    topo->addLayout(botoes);
    auto* caixa = new QGroupBox(QStringLiteral("Totais"), this);
    auto* tf = new QFormLayout(caixa);
    EditTotal = total(caixa, QStringLiteral("EditTotal"));
    EditExtra = total(caixa, QStringLiteral("EditExtra"));
    EditExtra100 = total(caixa, QStringLiteral("EditExtra100"));
    EditFalta = total(caixa, QStringLiteral("EditFalta"));
    EditFalta100 = total(caixa, QStringLiteral("EditFalta100"));
    EditValorExtra = total(caixa, QStringLiteral("EditValorExtra"));
    EditValorExtra100 = total(caixa, QStringLiteral("EditValorExtra100"));
    tf->addRow(QStringLiteral("Total de Horas:"), EditTotal);
    tf->addRow(QStringLiteral("Extra:"), EditExtra);
    tf->addRow(QStringLiteral("E. 100%:"), EditExtra100);
    tf->addRow(QStringLiteral("Falta:"), EditFalta);
    tf->addRow(QStringLiteral("F. 100%:"), EditFalta100);
    tf->addRow(QStringLiteral("Valor Total de Horas Extra"), EditValorExtra);
    tf->addRow(QStringLiteral("Valor Total de Horas Extra 100%"), EditValorExtra100);
    topo->addWidget(caixa);
    layout->addLayout(topo);

    GridHoras = new TDBGrid(this, QStringLiteral("GridHoras"));
    GridHoras->setDataSource(DM()->DsControleDeHorario);
    // The shared width for the time columns is 1296 × 8 / 100 = 103 pixels after integer division.
    const int t = w * 8 / 100;
    GridHoras->setColumns({{QStringLiteral("DATADESCRITA"), QStringLiteral("Data"), w * 12 / 100, true},
                           {QStringLiteral("ENTRADA"), QStringLiteral("Entrada"), t},
                           {QStringLiteral("INTERVALOINICIO"), QStringLiteral("Início"), t},
                           {QStringLiteral("INTERVALOFIM"), QStringLiteral("Fim"), t},
                           {QStringLiteral("SAIDA"), QStringLiteral("Saída"), t},
                           {QStringLiteral("TOTAL"), QStringLiteral("Total"), t, true},
                           {QStringLiteral("ADICIONAL"), QStringLiteral("H.Extra"), t, true},
                           {QStringLiteral("ADICIONALCOMPLETA"), QStringLiteral("100%"), w * 6 / 100},
                           {QStringLiteral("FALTA"), QStringLiteral("Falta"), t, true},
                           {QStringLiteral("FALTACOMPLETA"), QStringLiteral("100%"), w * 6 / 100},
                           {QStringLiteral("OBS"), QStringLiteral("Obs."), w * 22 / 100}});
    layout->addWidget(GridHoras, 1);

    // Every finished edit of a day is recalculated before it is stored.
    horas()->BeforePost = [this](TDataSet*) { calculaLinha(); };

    bind(BtnSelecionar, &QPushButton::clicked, this, [this] { Selecionar(); });
    bind(BtnAtualizar, &QPushButton::clicked, this, [this] { Selecionar(); });
    bind(GridFuncionario, &TDBGrid::cellDoubleClicked, this, [this] { Selecionar(); });
    bind(BtnAnterior, &QPushButton::clicked, this, [this] { Vizinho(false); });
    bind(BtnProximo, &QPushButton::clicked, this, [this] { Vizinho(true); });
    bind(BtnIndividual, &QPushButton::clicked, this, [this] { RelatorioIndividual(); });
    bind(BtnResumido, &QPushButton::clicked, this, [this] { RelatorioResumido(); });
    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(ajuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("controledehorario.mp4")); });
    MonthCalendar1->setSelectedDate(Clock::today());
    // Scaling runs after all widgets exist, so every one of them is included.
    ScaleFromReference(1024, 768);
    Show();
    setWindowState(wsMaximized);
}

TFrmControleDeHorario::~TFrmControleDeHorario()
{
    // DM() can already be gone when the form is destroyed. The hook is cleared only when DM
    // exists, so the query never calls back into a freed form.
    if (DM())
        horas()->BeforePost = nullptr;
}

void TFrmControleDeHorario::zeraTotais()
{
    for (QLineEdit* e : {EditTotal, EditExtra, EditExtra100, EditFalta, EditFalta100})
        e->setText(QStringLiteral("0"));
    // The money boxes show zero in currency format rather than the bare "0" of the hour boxes.
    EditValorExtra->setText(CurrToStrF(0));
    EditValorExtra100->setText(CurrToStrF(0));
}

void TFrmControleDeHorario::listaMes(int codfun)
{
    // Rows are matched by employee code and by the label horario::rotuloMes builds from the
    // selected date, ordered by codcon.
    reabre(horas(), {QStringLiteral("select * from controledehorario"), QStringLiteral("where codfun = :codfun and dataupdate = :mes"), QStringLiteral("order by codcon")},
           {{QStringLiteral("codfun"), codfun}, {QStringLiteral("mes"), horario::rotuloMes(MonthCalendar1->selectedDate())}});
}

// Runs inside BeforePost, so it reads and writes the row being posted. The four punches and the
// current extra and missing hours go into horario::calculaDia, along with the expected workday.
// The total, extra and missing hours are then written back, with empty results stored as null. The
// two 100% fields are overwritten only when calculaDia leaves them non-empty.
void TFrmControleDeHorario::calculaLinha()
{
    horario::Dia d;
    d.horas = {horario::textoHora(horas()->FieldByName(QStringLiteral("ENTRADA"))->Value()),
               horario::textoHora(horas()->FieldByName(QStringLiteral("INTERVALOINICIO"))->Value()),
               horario::textoHora(horas()->FieldByName(QStringLiteral("INTERVALOFIM"))->Value()),
               horario::textoHora(horas()->FieldByName(QStringLiteral("SAIDA"))->Value())};
    d.adicional = horario::textoHora(horas()->FieldByName(QStringLiteral("ADICIONAL"))->Value());
    d.falta = horario::textoHora(horas()->FieldByName(QStringLiteral("FALTA"))->Value());
    d.adicionalCompleta = horas()->FieldByName(QStringLiteral("ADICIONALCOMPLETA"))->AsString();
    d.faltaCompleta = horas()->FieldByName(QStringLiteral("FALTACOMPLETA"))->AsString();
    // The three characters from offset 9 of DATADESCRITA are the weekday key passed to jornadaDe
    // and diaConhecido.
    const QString semana = horas()->FieldByName(QStringLiteral("DATADESCRITA"))->AsString().mid(9, 3);
    // The schedule is taken from the employee grid's current row, so that row must be the employee
    // whose hours are listed.
    const auto func = linhaAtual(funcionarios());
    const horario::Jornada esperado = horario::jornadaDe(func, semana);
    const bool conhecido = horario::diaConhecido(semana);
    // When diaConhecido rejects the weekday, calculaDia receives no expected workday.
    horario::calculaDia(d, conhecido ? &esperado : nullptr);
    horas()->FieldByName(QStringLiteral("TOTAL"))->setValue(horaOuNulo(d.total));
    horas()->FieldByName(QStringLiteral("ADICIONAL"))->setValue(horaOuNulo(d.adicional));
    horas()->FieldByName(QStringLiteral("FALTA"))->setValue(horaOuNulo(d.falta));
    if (!d.adicionalCompleta.isEmpty())
        horas()->FieldByName(QStringLiteral("ADICIONALCOMPLETA"))->setValue(d.adicionalCompleta);
    if (!d.faltaCompleta.isEmpty())
        horas()->FieldByName(QStringLiteral("FALTACOMPLETA"))->setValue(d.faltaCompleta);
}

void TFrmControleDeHorario::FormShow()
{
    MonthCalendar1->setSelectedDate(Clock::today());
    // The first employee without a schedule stops the form. It shows a message, clicks the main
    // form's Funcionrio1 menu item and closes; employees after it get no month created.
    for (funcionarios()->First(); !funcionarios()->Eof(); funcionarios()->Next()) {
        const auto func = linhaAtual(funcionarios());
        if (!horario::temHorario(func)) {
            ShowMessage(QStringLiteral("O horário de trabalho deste funcionário \"") + func.value(QStringLiteral("NOMFUN")).toString()
                        + QStringLiteral("\" não foi preenchido, é necessário prencher antes de prosseguir."));
            FrmPrincipal()->MenuItem(QStringLiteral("Funcionrio1"))->Click();
            Close();
            return;
        }
        horario::criaMes(*DM()->Connect, func.value(QStringLiteral("CODFUN")).toInt(), Clock::today());
    }
    // The loop leaves the cursor at the end, so it is rewound to list the first employee.
    funcionarios()->First();
    zeraTotais();
    if (!funcionarios()->IsEmpty())
        listaMes(funcionarios()->FieldByName(QStringLiteral("CODFUN"))->AsInteger());
}

void TFrmControleDeHorario::Selecionar()
{
    // Posting first fires calculaLinha through BeforePost, so a pending edit is stored before the
    // query is reopened.
    if (horas()->Active() && (horas()->Editing()))
        horas()->Post();
    zeraTotais();
    if (funcionarios()->IsEmpty())
        return;
    const auto func = linhaAtual(funcionarios());
    const int codfun = func.value(QStringLiteral("CODFUN")).toInt();
    const QDate dia = MonthCalendar1->selectedDate();
    // The month is listed before the schedule check, so its rows stay visible even when the user
    // declines to fill in the schedule.
    listaMes(codfun);
    if (!horario::temHorario(func)) {
        if (MessageBox(QStringLiteral("O horário de trabalho deste funcionário não foi preenchido, gostaria de fazer isso agora ?"),
                       QStringLiteral("Aviso"), mb::YesNo)
            == MsgResult::Yes) {
            FrmPrincipal()->MenuItem(QStringLiteral("Funcionrio1"))->Click();
            Close();
        }
        return;
    }
    if (horas()->IsEmpty()) {
        if (MessageBox(QStringLiteral("Nenhum banco de horas foi criado neste mês de ") + nomeMes(dia.month()) + QStringLiteral(" \nDeseja criar um agora ?"),
                       QStringLiteral("Aviso"), mb::YesNo)
            != MsgResult::Yes)
            return;
        // The month is created only after the user confirms; declining leaves the totals at zero.
        horario::criaMes(*DM()->Connect, codfun, dia);
        // Moves the selection to the month's last day, so day 10 of a 30-day month becomes day 30.
        MonthCalendar1->setSelectedDate(QDate(dia.year(), dia.month(), dia.daysInMonth()));
        listaMes(codfun);
    }
    // Uses the date captured before that jump; it gives the same month label.
    const horario::TotaisMes t = horario::totalizaMes(*DM()->Connect, codfun, horario::rotuloMes(dia));
    EditTotal->setText(t.total.texto());
    EditExtra->setText(t.extra.texto());
    EditExtra100->setText(t.extra100.texto());
    EditFalta->setText(t.falta.texto());
    EditFalta100->setText(t.falta100.texto());
    EditValorExtra->setText(CurrToStrF(t.valorExtra));
    EditValorExtra100->setText(CurrToStrF(t.valorExtra100));
}

void TFrmControleDeHorario::Vizinho(bool proximo)
{
    if (horas()->Active() && (horas()->Editing()))
        horas()->Post();
    // The month is relisted for whatever employee row is current after the move.
    proximo ? funcionarios()->Next() : funcionarios()->Prior();
    zeraTotais();
    if (!funcionarios()->IsEmpty())
        listaMes(funcionarios()->FieldByName(QStringLiteral("CODFUN"))->AsInteger());
}

void TFrmControleDeHorario::RelatorioIndividual()
{
    // Runs Selecionar so the rows and totals are current. Nothing is printed when the list is
    // empty, for example when the user declined to create the month.
    Selecionar();
    if (!horas()->Active() || horas()->IsEmpty())
        return;
    print::Report r;
    TDMRel::loadTemplate(r, QStringLiteral("ControleDeHorario.rtm"), DM()->Connect, PreviewRelatorio);
    // The report is filtered by the listed row's employee code and month label.
    preencheBusca(r, QStringLiteral("codfun"), horas()->FieldByName(QStringLiteral("CODFUN"))->AsString());
    preencheBusca(r, QStringLiteral("dataupdate"), horas()->FieldByName(QStringLiteral("DATAUPDATE"))->AsString());
    // The total labels copy the text already shown in the boxes, including the currency-formatted
    // values.
    r.component(QStringLiteral("lblTotalHoras")).text = QStringLiteral("Total de Horas: ") + EditTotal->text();
    r.component(QStringLiteral("lblExtra")).text = QStringLiteral("Extra: ") + EditExtra->text() + QStringLiteral(" / R$: ") + EditValorExtra->text();
    r.component(QStringLiteral("lblExtra100")).text =
        QStringLiteral("E. 100%: ") + EditExtra100->text() + QStringLiteral(" / R$: ") + EditValorExtra100->text();
    r.component(QStringLiteral("lblFalta")).text = QStringLiteral("Falta: ") + EditFalta->text();
    r.component(QStringLiteral("lblFalta100")).text = QStringLiteral("F. 100%: ") + EditFalta100->text();
    r.print(this);
}

void TFrmControleDeHorario::RelatorioResumido()
{
    if (horas()->Active() && horas()->Editing())
        horas()->Post();
    const QString mes = horario::rotuloMes(MonthCalendar1->selectedDate());
    // Only months already built are summed: the summary creates none.
    TADOQuery comMes(nullptr, DM()->Connect);
    comMes.SQL.Add(QStringLiteral("select distinct codfun from controledehorario where dataupdate = :mes"));
    comMes.ParamByName(QStringLiteral("mes")).setValue(mes);
    comMes.Open();
    // The totals returned here are not used; only the calls are made before the report reads
    // through DM()->Connect.
    for (comMes.First(); !comMes.Eof(); comMes.Next())
        horario::totalizaMes(*DM()->Connect, comMes.Fields(0)->AsInteger(), mes);
    // The employee query is reopened so its rows are read again after the totalling.
    funcionarios()->Close();
    funcionarios()->Open();
    print::Report r;
    TDMRel::loadTemplate(r, QStringLiteral("ControleDeHorario2.rtm"), DM()->Connect, PreviewRelatorio);
    r.component(QStringLiteral("lblPeriodo")).text = nomeMes(MonthCalendar1->selectedDate().month());
    r.print(this);
}

void TFrmControleDeHorario::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    } else if (key == Qt::Key_F5) {
        key = 0;
        Selecionar();
    }
}

void TFrmControleDeHorario::FormClose(TCloseAction& action)
{
    // Cancelling a pending edit first means closing neither posts it nor runs calculaLinha. caFree
    // then frees the form.
    if (horas()->Editing())
        horas()->Cancel();
    horas()->Close();
    action = caFree;
}

} // namespace zedmar
