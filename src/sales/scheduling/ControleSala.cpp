/*
 * MDI window over the appointment book held in the shared DM()->QuControleSala dataset. A calendar
 * picks the day shown in two grids, a query panel filters the book, and a report panel prints by
 * customer. The constructor reads the active employees into titulos_, which heads the five column
 * groups and maps an employee chosen in a combo to its group; colunas, cxButton1Click and
 * ImprimeConsulta all depend on it. Every reload of the book goes through reabre, which swaps the
 * dataset's SQL, so the grids, the block and clear buttons and printing all act on whatever query
 * ran last. FormClose cancels pending edits and detaches the field handlers that the constructor
 * hung on the shared dataset.
 */
#include "sales/scheduling/ControleSala.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"
#include "sales/scheduling/Agenda.h"
#include "sales/scheduling/SchedulingForms.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Returns the dataset that both grids show and that every action edits; it belongs to DM and
// outlives this form.
TADOQuery* sala() { return DM()->QuControleSala; }

// The keys of `params` must name placeholders in `sql`. The dataset is closed and its SQL replaced
// before the parameters are bound and it is reopened.
void reabre(TADOQuery* q, const QString& sql, const QVariantMap& params = {})
{
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->ParamByName(it.key()).setValue(it.value());
    q->Open();
}

QPushButton* botao(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QDateEdit* campoData(QWidget* parent, const QString& name, const QString& hint)
{
    // The date field starts on today's date.
    auto* d = new QDateEdit(Clock::today(), parent);
    d->setObjectName(name);
    d->setToolTip(hint);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

/// A list of (key, text) rows of `sql`, with an empty first entry.
void enche(QComboBox* combo, const QString& sql)
{
    // Keeps the current choice across refills by its key; if that key is gone, findData gives -1
    // and the empty first entry is chosen. The blocker stops the clear and refill from firing the
    // combo's signals.
    const QVariant atual = combo->currentData();
    const QSignalBlocker b(combo);
    combo->clear();
    combo->addItem(QString(), QVariant());
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        combo->addItem(q.Fields(1)->AsString(), q.Fields(0)->Value());
    combo->setCurrentIndex(std::max(0, combo->findData(atual)));
}

} // namespace

TFrmControleSala::TFrmControleSala(QWidget* owner) : TForm(owner, QStringLiteral("FrmControleSala"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Agenda"));
    KeyPreview = true;

    // The professionals by name, as the other forms find the shared list afterwards.
    reabre(DM()->QuFuncionario, QStringLiteral("select * from funcionario where inativo = \"N\" order by nomfun"));
    QStringList nomes;
    for (DM()->QuFuncionario->First(); !DM()->QuFuncionario->Eof(); DM()->QuFuncionario->Next())
        nomes << DM()->QuFuncionario->FieldByName(QStringLiteral("NOMFUN"))->AsString();
    titulos_ = agenda::titulosGrupos(nomes);

    auto* layout = new QHBoxLayout(this);
    auto* lado = new QVBoxLayout;
    cxSelecionar = botao(this, QStringLiteral("cxSelecionar"), QStringLiteral("&Selecionar"));
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setFixedWidth(250);
    cxButton2 = botao(this, QStringLiteral("cxButton2"), QStringLiteral("Atualizar"), QStringLiteral("Atualizar {F5}"));
    cxButton9 = botao(this, QStringLiteral("cxButton9"), QStringLiteral("Fechar"), QStringLiteral("Fechar"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(cxSelecionar);
    topo->addWidget(cxButton2);
    topo->addWidget(cxButton9);
    lado->addLayout(topo);
    lado->addWidget(MonthCalendar1);

    auto* consulta = new QGroupBox(QStringLiteral("Consultar"), this);
    auto* cg = new QGridLayout(consulta);
    RxDBLookupCombo1 = new QComboBox(consulta);
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    RxDBLookupCombo1->setToolTip(QStringLiteral("Selecione o  Cliente"));
    RxDBLookupCombo2 = new QComboBox(consulta);
    RxDBLookupCombo2->setObjectName(QStringLiteral("RxDBLookupCombo2"));
    RxDBLookupCombo2->setToolTip(QStringLiteral("Situação"));
    cxCheckBox1 = new QCheckBox(QStringLiteral("&Todas"), consulta);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setChecked(true);
    DateEdit1 = campoData(consulta, QStringLiteral("DateEdit1"), QStringLiteral("Data Inicial"));
    DateEdit2 = campoData(consulta, QStringLiteral("DateEdit2"), QStringLiteral("Data Final"));
    RxDBLookupCombo4 = new QComboBox(consulta);
    RxDBLookupCombo4->setObjectName(QStringLiteral("RxDBLookupCombo4"));
    RxDBLookupCombo4->setToolTip(QStringLiteral("Selecione o Funcionário"));
    cxButton1 = botao(consulta, QStringLiteral("cxButton1"), QStringLiteral("&Consultar"));
    cxButton6 = botao(consulta, QStringLiteral("cxButton6"), QStringLiteral("Limpar"), QStringLiteral("Limpar"));
    cg->addWidget(new QLabel(QStringLiteral("Cliente:"), consulta), 0, 0);
    cg->addWidget(RxDBLookupCombo1, 0, 1, 1, 3);
    cg->addWidget(new QLabel(QStringLiteral("Situação:"), consulta), 1, 0);
    cg->addWidget(RxDBLookupCombo2, 1, 1, 1, 2);
    cg->addWidget(cxCheckBox1, 1, 3);
    cg->addWidget(new QLabel(QStringLiteral("Período:"), consulta), 2, 0);
    cg->addWidget(DateEdit1, 2, 1);
    cg->addWidget(new QLabel(QStringLiteral("à"), consulta), 2, 2);
    cg->addWidget(DateEdit2, 2, 3);
    cg->addWidget(new QLabel(QStringLiteral("Funcion.:"), consulta), 3, 0);
    cg->addWidget(RxDBLookupCombo4, 3, 1, 1, 3);
    cxButton3 = botao(consulta, QStringLiteral("cxButton3"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    cxButton8 = botao(consulta, QStringLiteral("cxButton8"), QStringLiteral("Editar Relatório"), QStringLiteral("Editar Relatório"));
    cg->addWidget(cxButton1, 4, 1);
    cg->addWidget(cxButton6, 4, 3);
    cg->addWidget(cxButton3, 5, 1);
    cg->addWidget(cxButton8, 5, 3);
    lado->addWidget(consulta);

    auto* relatorio = new QGroupBox(QStringLiteral("Relatório - Agrupado por Cliente"), this);
    auto* rg = new QGridLayout(relatorio);
    DateEdit3 = campoData(relatorio, QStringLiteral("DateEdit3"), QStringLiteral("Data Inicial"));
    DateEdit4 = campoData(relatorio, QStringLiteral("DateEdit4"), QStringLiteral("Data Final"));
    RxDBLookupCombo3 = new QComboBox(relatorio);
    RxDBLookupCombo3->setObjectName(QStringLiteral("RxDBLookupCombo3"));
    RxDBLookupCombo3->setToolTip(QStringLiteral("Situação"));
    cxButton4 = botao(relatorio, QStringLiteral("cxButton4"), QStringLiteral("Imprimir"));
    rg->addWidget(new QLabel(QStringLiteral("Período"), relatorio), 0, 0);
    rg->addWidget(DateEdit3, 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("à"), relatorio), 0, 2);
    rg->addWidget(DateEdit4, 0, 3);
    rg->addWidget(new QLabel(QStringLiteral("Situação"), relatorio), 1, 0);
    rg->addWidget(RxDBLookupCombo3, 1, 1, 1, 3);
    cxButton5 = botao(relatorio, QStringLiteral("cxButton5"), QStringLiteral("Editar Relatório"), QStringLiteral("Editar Relatório"));
    rg->addWidget(cxButton5, 2, 1);
    rg->addWidget(cxButton4, 2, 3);
    lado->addWidget(relatorio);
    lado->addStretch(1);
    layout->addLayout(lado);

    auto* direita = new QVBoxLayout;
    auto* botoes = new QHBoxLayout;
    // Creates one Bloquear and one Limpar button per group, each bound to its own group number.
    for (int g = 1; g <= agenda::Grupos; ++g) {
        auto* b = botao(this, QStringLiteral("BtnBloqueia%1").arg(g), QStringLiteral("Bloquear %1").arg(g), QStringLiteral("Bloquear horário"));
        auto* l = botao(this, QStringLiteral("BtnLimpa%1").arg(g), QStringLiteral("Limpar %1").arg(g), QStringLiteral("Excluir agendamento"));
        BtnBloqueia << b;
        BtnLimpa << l;
        botoes->addWidget(b);
        botoes->addWidget(l);
        bind(b, &QPushButton::clicked, this, [this, g] { Bloqueia(g); });
        bind(l, &QPushButton::clicked, this, [this, g] { Limpa(g); });
    }
    botoes->addStretch(1);
    direita->addLayout(botoes);
    auto* grades = new QHBoxLayout;
    // dxDBGrid3 is a narrow, read-only date and time strip beside the group grid; both grids show
    // DsControleSala.
    dxDBGrid3 = new TDBGrid(this, QStringLiteral("dxDBGrid3"));
    dxDBGrid3->setDataSource(DM()->DsControleSala);
    dxDBGrid3->setReadOnly(true);
    dxDBGrid3->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 70}, {QStringLiteral("HORARIO"), QStringLiteral("Hora"), 48}});
    dxDBGrid3->setFixedWidth(178);
    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSource(DM()->DsControleSala);
    grades->addWidget(dxDBGrid3);
    grades->addWidget(dxDBGrid1, 1);
    direita->addLayout(grades, 1);
    layout->addLayout(direita, 1);

    carregaListas();
    colunas();
    if (TField* f = sala()->FindField(QStringLiteral("DATA")))
        f->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    // A customer booked in an empty group is "scheduled" (situation 1) at once.
    for (int g = 1; g <= agenda::Grupos; ++g)
        if (TField* f = sala()->FindField(QStringLiteral("CODCLI%1").arg(g)))
            f->OnChange = [g](TField* campo) {
                // Looks the dataset up on every change and sets situation 1 only while editing and
                // only when the group's situation is still empty, so an existing situation is
                // never overwritten.
                TField* tipo = sala()->FieldByName(QStringLiteral("CODTIP%1").arg(g));
                if (!campo->IsNull() && tipo->IsNull() && (sala()->Editing()))
                    tipo->setValue(1);
            };

    bind(cxSelecionar, &QPushButton::clicked, this, [this] { guarded([this] { cxSelecionarClick(); }); });
    // Clicking Selecionar and activating a calendar date load the day the same way.
    bind(MonthCalendar1, &QCalendarWidget::activated, this, [this] { guarded([this] { cxSelecionarClick(); }); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { guarded([this] { cxButton2Click(); }); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { guarded([this] { cxButton1Click(); }); });
    bind(cxButton4, &QPushButton::clicked, this, [this] { guarded([this] { GeraRelatorioPorCliente(); }); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { guarded([this] { ImprimeConsulta(); }); });
    bind(cxButton8, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("ControleSalaPorCliente.rtm")); });
    bind(cxButton5, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("TodosOsClientes.rtm")); });
    bind(cxButton9, &QPushButton::clicked, this, [this] { Close(); });
    bind(cxButton6, &QPushButton::clicked, this, [this] {
        RxDBLookupCombo1->setCurrentIndex(0);
        RxDBLookupCombo2->setCurrentIndex(0);
        RxDBLookupCombo4->setCurrentIndex(0);
    });
    // Picking a situation unticks Todas, so the next query uses the chosen situation.
    bind(RxDBLookupCombo2, &QComboBox::activated, this, [this] { cxCheckBox1->setChecked(false); });

    // The form opens on today, building the month first if the user agrees, then shows itself
    // maximized.
    MonthCalendar1->setSelectedDate(Clock::today());
    cxSelecionarClick();
    Show();
    setWindowState(wsMaximized);
}

void TFrmControleSala::carregaListas()
{
    enche(RxDBLookupCombo1, QStringLiteral("select codcli, nomcli from cliente order by nomcli"));
    enche(RxDBLookupCombo2, QStringLiteral("select codtip, destip from controlesalatipo order by destip"));
    enche(RxDBLookupCombo3, QStringLiteral("select codtip, destip from controlesalatipo order by destip"));
    // The employee list is the one cxButton1Click and ImprimeConsulta match against titulos_; the
    // two situation combos read the same table.
    enche(RxDBLookupCombo4, QStringLiteral("select codfun, nomfun from funcionario where inativo = 'N' order by nomfun"));
    DM()->QuControleSalaTipo->Close();
    DM()->QuControleSalaTipo->Open();
}

void TFrmControleSala::colunas()
{
    // A group's heading is its employee's name: its column is as wide as the name needs.
    QFont negrito = dxDBGrid1->horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics medida(negrito);
    // The margin is the header margin on both sides plus 8 pixels. Each group's first column is at
    // least 110 pixels, and wider when the bold caption needs it: a caption 150 pixels wide with a
    // margin of 20 gives 170.
    const int margem = 2 * dxDBGrid1->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, dxDBGrid1->horizontalHeader()) + 8;
    QList<TColumn> c;
    for (int g = 1; g <= agenda::Grupos; ++g) {
        const QString titulo = titulos_.value(g - 1);
        // Each group has exactly five columns in this order, and grupoAtual relies on that when it
        // divides the column index by 5.
        c << TColumn{QStringLiteral("SALA%1").arg(g), titulo, std::max(110, medida.horizontalAdvance(titulo) + margem)}
          << TColumn{QStringLiteral("cli%1").arg(g), QStringLiteral("Cliente - %1").arg(g), 130}
          << TColumn{QStringLiteral("pro%1").arg(g), QStringLiteral("Proc. - %1").arg(g), 100}
          << TColumn{QStringLiteral("OBS%1").arg(g), QStringLiteral("Obs - %1").arg(g), 90}
          << TColumn{QStringLiteral("tip%1").arg(g), QStringLiteral("S"), 22};
    }
    dxDBGrid1->setColumns(c);
}

void TFrmControleSala::leDia(const QDate& dia)
{
    // Rows come in codcon order, the order in which constroiMes inserted them.
    reabre(sala(), QStringLiteral("select * from controlesala where data = :dia order by codcon"), {{QStringLiteral("dia"), dia}});
}

void TFrmControleSala::cxSelecionarClick()
{
    const QDate dia = MonthCalendar1->selectedDate();
    leDia(dia);
    // A day with rows needs nothing more; an empty day is taken to mean its month has not been
    // built.
    if (!sala()->IsEmpty())
        return;
    const QString mes = QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(dia.month());
    if (MessageBox(QStringLiteral("Nenhum banco de horas foi criado neste mês de ") + mes + QStringLiteral(" \nDeseja criar um agora ?"),
                   QStringLiteral("Aviso"), mb::YesNo)
        != MsgResult::Yes)
        return;
    ShowMessage(QStringLiteral("Está operação pode levar alguns minutos."));
    // After building, the calendar and the grid move to today rather than to the day that was
    // chosen.
    agenda::constroiMes(*DM()->Connect, dia);
    MonthCalendar1->setSelectedDate(Clock::today());
    leDia(Clock::today());
}

void TFrmControleSala::cxButton2Click()
{
    // The lookup lists are refreshed only when the book is not being edited or inserted into; the
    // day is reloaded in both cases.
    if (sala()->State() != dsEdit && sala()->State() != dsInsert) {
        DM()->QuFuncionario->Close();
        DM()->QuFuncionario->Open();
        DM()->QuCliente->Close();
        DM()->QuCliente->Open();
        carregaListas();
    }
    leDia(MonthCalendar1->selectedDate());
}

// Returns the selected entry's key; the empty first entry gives a null QVariant.
QVariant TFrmControleSala::situacao(QComboBox* combo) const { return combo->currentData(); }

bool TFrmControleSala::cxButton1Click()
{
    agenda::Consulta c;
    // Index 0 is the empty entry and means any client.
    c.cliente = RxDBLookupCombo1->currentIndex() > 0 ? RxDBLookupCombo1->currentData() : QVariant();
    c.situacao = cxCheckBox1->isChecked() ? QVariant() : situacao(RxDBLookupCombo2);
    if (!cxCheckBox1->isChecked() && c.situacao.isNull())
        c.situacao = QVariant(0); // no situation chosen: none matches
    c.de = DateEdit1->date();
    c.ate = DateEdit2->date();
    // The employee's text is cut and trimmed the same way titulosGrupos cuts captions, so a name
    // matches its group caption. An employee whose group shows Func.-n matches nothing, and the
    // method returns false without touching the grid.
    if (RxDBLookupCombo4->currentIndex() > 0) {
        const QString nome = RxDBLookupCombo4->currentText().left(75).trimmed();
        c.grupo = int(titulos_.indexOf(nome)) + 1;
        if (c.grupo == 0)
            return false;
    }
    QVariantMap params;
    // Values go only into params, which reabre binds by name.
    const QString condicao = agenda::condicaoConsulta(c, params);
    reabre(sala(), QStringLiteral("select * from controlesala where ") + condicao + QStringLiteral(" order by codcon"), params);
    return true;
}

void TFrmControleSala::GeraRelatorioPorCliente()
{
    cxButton4->setText(QStringLiteral("Aguarde..."));
    // A situation left empty becomes 0, both for the work rows and for the grid query.
    const QVariant tipo = situacao(RxDBLookupCombo3);
    const qint64 execucao = agenda::geraRelatorioSala(*DM()->Connect, tipo.isNull() ? QVariant(0) : tipo, DateEdit3->date(), DateEdit4->date(), titulos_);
    QVariantMap params{{QStringLiteral("tip"), tipo.isNull() ? QVariant(0) : tipo},
                       {QStringLiteral("de"), DateEdit3->date()},
                       {QStringLiteral("ate"), DateEdit4->date()}};
    QStringList ou;
    for (int g = 1; g <= agenda::Grupos; ++g)
        ou << QStringLiteral("(codcli%1 is not null and codtip%1 = :tip)").arg(g);
    // The grid is reloaded with the same situation and period, so it shows the rows the report
    // covers.
    reabre(sala(),
           QStringLiteral("select * from controlesala where data between :de and :ate and (") + ou.join(QStringLiteral(" or "))
               + QStringLiteral(") order by data, horario"),
           params);
    // Declared once the rows exist: at scope end, including when printing throws, the run's work
    // rows are deleted, so printing must happen inside this scope.
    struct Descarta {
        qint64 execucao;
        ~Descarta() { agenda::descartaRelatorioSala(*DM()->Connect, execucao); }
    } descarta{execucao};
    print::Report r;
    TDMRel::loadTemplate(r, QStringLiteral("TodosOsClientes.rtm"), DM()->Connect, PreviewRelatorio);
    // The template's search on execucao is set to this run's number, so it reads only the rows
    // this call wrote.
    r.autoSearchField(QStringLiteral("execucao")).searchExpression = QString::number(execucao);
    r.component(QStringLiteral("ppLabel18")).text = DateEdit3->date().toString(QStringLiteral("dd/MM/yyyy"));
    r.component(QStringLiteral("ppLabel19")).text = DateEdit4->date().toString(QStringLiteral("dd/MM/yyyy"));
    r.print(this);
    cxButton4->setText(QStringLiteral("Imprimir"));
}

void TFrmControleSala::ImprimeConsulta()
{
    // A professional heading no group leaves the grid as it was, and its rows print.
    cxButton1Click();
    // Finds the group the same way cxButton1Click does; it is 0 when no employee is chosen or the
    // name heads no group.
    int grupo = 0;
    if (RxDBLookupCombo4->currentIndex() > 0)
        grupo = int(titulos_.indexOf(RxDBLookupCombo4->currentText().left(75).trimmed())) + 1;
    // Choosing any employee switches to the second template, even when the name matches no group.
    const bool porProfissional = RxDBLookupCombo4->currentIndex() > 0;
    print::Report r;
    TDMRel::loadTemplate(r, porProfissional ? QStringLiteral("ControleSalaPorCliente2.rtm") : QStringLiteral("ControleSalaPorCliente.rtm"), DM()->Connect, PreviewRelatorio);
    // Prints straight from the book dataset, as the query just left it.
    r.setPipeline(QStringLiteral("DBControleSala"), std::make_shared<print::DataSetRowSource>(sala()));
    if (!porProfissional) {
        r.component(QStringLiteral("ppLabel12")).text = RxDBLookupCombo1->currentIndex() > 0 ? RxDBLookupCombo1->currentText() : QString();
        r.component(QStringLiteral("ppLabel5")).text =
            RxDBLookupCombo1->currentIndex() > 0 ? RxDBLookupCombo1->currentData().toString() : QString();
    } else {
        r.component(QStringLiteral("ppLabel5")).text = grupo > 0 ? titulos_.value(grupo - 1) : QString();
        // Only the chosen group's sit, cli, pro and OBS components stay visible; with group 0, all
        // five groups' components are hidden.
        for (int g = 1; g <= agenda::Grupos; ++g)
            for (const char* item : {"sit", "cli", "pro", "OBS"})
                r.component(QLatin1String(item) + QString::number(g)).visible = g == grupo;
    }
    // The period labels show when either date is valid.
    const bool periodo = DateEdit1->date().isValid() || DateEdit2->date().isValid();
    r.component(QStringLiteral("ppLabel2")).text = DateEdit1->date().toString(QStringLiteral("dd/MM/yyyy"));
    r.component(QStringLiteral("ppLabel3")).text = DateEdit2->date().toString(QStringLiteral("dd/MM/yyyy"));
    for (const char* nome : {"ppLabel2", "ppLabel3", "ppLabel25", "ppLabel8"})
        r.component(QLatin1String(nome)).visible = periodo;
    r.print(this);
}

int TFrmControleSala::grupoAtual() const
{
    const int coluna = dxDBGrid1->currentIndex().column();
    // Columns 0 to 4 are group 1, 5 to 9 group 2, and so on: column 7 gives 7 / 5 + 1 = 2. With no
    // current cell the result is 0.
    return coluna < 0 ? 0 : coluna / 5 + 1;
}

void TFrmControleSala::Bloqueia(int grupo)
{
    // Needs a current row, so an empty day does nothing.
    if (sala()->IsEmpty())
        return;
    // Edits the current row, or keeps an edit or insert that is already open, and the change is
    // posted at once.
    if (sala()->State() != dsEdit && sala()->State() != dsInsert)
        sala()->Edit();
    // Blocking writes a dashed caption and situation 3 into the group's columns; the client is not
    // touched, so the CODCLI handler does not run.
    sala()->FieldByName(QStringLiteral("SALA%1").arg(grupo))->setValue(QStringLiteral("-----------------"));
    sala()->FieldByName(QStringLiteral("CODTIP%1").arg(grupo))->setValue(3);
    sala()->Post();
}

void TFrmControleSala::Limpa(int grupo)
{
    if (sala()->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Confirma exclusão ?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    if (sala()->State() != dsEdit && sala()->State() != dsInsert)
        sala()->Edit();
    // Clears the group's six columns but leaves the row itself, so the slot stays in the book.
    for (const char* coluna : {"CODCLI", "CODFUN", "CODTIP", "CODPRO", "SALA", "OBS"})
        sala()->FieldByName(QLatin1String(coluna) + QString::number(grupo))->Clear();
    sala()->Post();
}

void TFrmControleSala::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Each handled key is cleared to 0 so nothing else acts on it. Escape cancels only while the
    // book is being edited, and F5 runs the same refresh as Atualizar.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    } else if (key == Qt::Key_Escape && (sala()->Editing())) {
        key = 0;
        sala()->Cancel();
    } else if (key == Qt::Key_F5) {
        key = 0;
        guarded([this] { cxButton2Click(); });
    }
}

void TFrmControleSala::FormClose(TCloseAction& action)
{
    // Pending edits are dropped, not posted. The CODCLI handlers are detached because the shared
    // dataset outlives the form, and caFree then destroys the form.
    if (sala()->Editing())
        sala()->Cancel();
    for (int g = 1; g <= agenda::Grupos; ++g)
        if (TField* f = sala()->FindField(QStringLiteral("CODCLI%1").arg(g)))
            f->OnChange = nullptr;
    action = caFree;
}

void registerSchedulingForms()
{
    // Registers the window under "Agendamento2" with a factory that builds a new window each time
    // it is called.
    FormCatalog::instance().add(QStringLiteral("Agendamento2"), QStringLiteral("TFrmControleSala"),
                                [](QWidget* owner) { return new TFrmControleSala(owner); });
}

} // namespace zedmar
