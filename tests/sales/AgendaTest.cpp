// The appointment book: the month laid out on demand, the group captions, bookings blocked and
// cleared, the filtered lists and the report-by-customer work rows of concurrent runs.

#include "app/FrmPrincipal.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/print/PagePainter.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TMenuItem.h"
#include "sales/scheduling/Agenda.h"
#include "sales/scheduling/ControleSala.h"
#include "sales/scheduling/SchedulingForms.h"
#include "support/ScriptedDialogs.h"
#include "reports/PrintedTexts.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// The fixture opens a shell named "agenda" at a 1366x768 screen and fixes the clock at 30 June
// 2026 10:00, so the form treats June 2026 as the current month. It empties the scheduling tables
// and seeds four professionals, two customers, one product and three booking situations.
struct Agenda : test::ShellFixture {
    Agenda() : ShellFixture(QStringLiteral("agenda")) {}
    // The screen size is set before the main window exists, so the forms lay themselves out for it
    // from the start.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        principal->showNormal();
        principal->setGeometry(0, 0, 1366, 768);
        Clock::setFixed(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        // Every table the tests count is emptied first, because counts such as 2700 rows only hold
        // for an empty book.
        for (const char* t : {"controlesala", "relatoriosala", "controlesalatipo", "funcionario", "cliente", "produto"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // ANTIGO is marked inactive ('S') and never shows among the captions, which list only
        // DANIEL, PAULA and RITA, in alphabetical order.
        exec("insert into funcionario (CODFUN, NOMFUN, INATIVO) values (1, 'RITA', 'N'), (2, 'DANIEL', 'N'), (3, 'PAULA', 'N'),"
             " (4, 'ANTIGO', 'S')");
        // The second customer's name holds a comma, so the report test can show that commas in
        // names survive while commas in notes become periods.
        exec("insert into cliente (CODCLI, NOMCLI) values (1, 'ANA MARIA'), (2, 'JOSE, O FILHO')");
        exec("insert into produto (CODPRO, DESPRO, INVISIVEL) values (1, 'CORTE', 'N')");
        // Codes matter below: a new booking gets situation 1, a blocked group gets 3, and the
        // reports filter on 2.
        exec("insert into controlesalatipo (CODTIP, DESTIP) values (1, 'Agendado'), (2, 'Confirmado'), (3, 'Bloqueado')");
        usuario(1);
        registerSchedulingForms();
    }
    // Runs a select on the shared connection and returns each record as its fields joined by '|'.
    // A null becomes '-' and an empty string stays empty, so the two can be told apart, as in the
    // slot rows and in the cleared group.
    QStringList rows(const QString& sql)
    {
        TADOQuery q(nullptr, dm->Connect);
        q.SQL.Add(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cols;
            for (TField* f : q.FieldList())
                cols << (f->IsNull() ? QStringLiteral("-") : f->Value().toString());
            out << cols.join(u'|');
        }
        return out;
    }
    // The answer is queued before the menu click, because the question about building the month
    // shows while the form opens. The dynamic_cast yields null for any other form, which the
    // callers' ASSERT_TRUE stops on.
    TFrmControleSala* abre(ScriptedDialogs& dialogs, MsgResult resposta)
    {
        dialogs.answer(resposta);
        principal->MenuItem(QStringLiteral("Agendamento2"))->Click();
        return dynamic_cast<TFrmControleSala*>(FormCatalog::instance().openForm(QStringLiteral("TFrmControleSala")));
    }
};

// There are 30 half-hour slots with the lunch hour left out: 06:00 to 11:30 fills indexes 0 to 11,
// so index 12 is 13:00, and 13:00 to 21:30 adds 18 more, for 12 + 18 = 30.
TEST(AgendaDia, SlotsAndCaptions)
{
    const QStringList& h = agenda::horarios();
    EXPECT_EQ(h.size(), 30);
    EXPECT_EQ(h.first(), QStringLiteral("06:00"));
    EXPECT_EQ(h.last(), QStringLiteral("21:30"));
    EXPECT_FALSE(h.contains(QStringLiteral("12:00")) || h.contains(QStringLiteral("12:30")));
    EXPECT_EQ(h.at(12), QStringLiteral("13:00"));

    // There are always five captions. Names past five are dropped, an 80-character name is cut to
    // 75, and free places from the second on read "Func.-" plus their position. With no names the
    // first caption is empty. The fourth case expects only ANA from "ANA ", "ANA" and "BIA".
    struct {
        QStringList nomes;
        QStringList titulos;
    } const casos[] = {
        {{"DANIEL", "PAULA", "RITA"}, {"DANIEL", "PAULA", "RITA", "Func.-4", "Func.-5"}},
        {{}, {"", "Func.-2", "Func.-3", "Func.-4", "Func.-5"}},
        {{"A", "B", "C", "D", "E", "F"}, {"A", "B", "C", "D", "E"}},
        {{"ANA ", "ANA", "BIA"}, {"ANA", "Func.-2", "Func.-3", "Func.-4", "Func.-5"}},
        {{QString(80, QLatin1Char('X'))}, {QString(75, QLatin1Char('X')), "Func.-2", "Func.-3", "Func.-4", "Func.-5"}},
    };
    // The joined names go to the failure message, so a failing case can be identified.
    for (const auto& c : casos)
        EXPECT_EQ(agenda::titulosGrupos(c.nomes), c.titulos) << c.nomes.join(u',').toStdString();
}

// Opening on a day with no rows asks whether to build the month. Yes builds every day of it and
// then shows a notice.
TEST_F(Agenda, AMonthIsBuiltOnDemandAndOnce)
{
    ScriptedDialogs dialogs;
    auto* form = abre(dialogs, MsgResult::Yes);
    ASSERT_TRUE(form);
    EXPECT_EQ(int(dialogs.shown().size()), 2) << "the question and the notice";
    // Each day has 30 slots of three rows each, so 90 rows a day; June's 30 days give 2700.
    EXPECT_EQ(rows("select count(*), min(data), max(data), count(distinct data) from controlesala"),
              QStringList{"2700|2026-06-01|2026-06-30|30"});
    EXPECT_EQ(form->Titulos(), (QStringList{"DANIEL", "PAULA", "RITA", "Func.-4", "Func.-5"}));
    EXPECT_EQ(dm->QuControleSala->RecordCount(), 90) << "today's rows";

    // February 2024 is a leap month: 29 days × 90 = 2610 rows.
    form->MonthCalendar1->setSelectedDate(QDate(2024, 2, 15));
    dialogs.answer(MsgResult::Yes);
    form->cxSelecionar->click();
    EXPECT_EQ(rows("select count(*), count(distinct data) from controlesala where data between '2024-02-01' and '2024-02-29'"),
              QStringList{"2610|29"});
    // A slot's first row carries the time and its two following rows leave HORARIO empty, so the
    // fourth row by CODCON opens the next slot.
    EXPECT_EQ(rows("select horario from controlesala where data = '2024-02-29' order by codcon limit 4"),
              (QStringList{"06:00", "", "", "06:30"}));

    form->MonthCalendar1->setSelectedDate(QDate(2025, 3, 15));
    // With No nothing is written, and the next click asks again. With Yes, March's 31 days give
    // 2790 rows.
    dialogs.answer(MsgResult::No);
    form->cxSelecionar->click();
    EXPECT_EQ(rows("select count(*) from controlesala where data between '2025-03-01' and '2025-03-31'"), QStringList{"0"});
    dialogs.answer(MsgResult::Yes);
    form->cxSelecionar->click();
    EXPECT_EQ(rows("select count(*) from controlesala where data between '2025-03-01' and '2025-03-31'"), QStringList{"2790"});
    // constroiMes returns 0 for a month that already has rows.
    EXPECT_EQ(agenda::constroiMes(*dm->Connect, QDate(2025, 3, 1)), 0) << "a built month is never built again";
    // The dialog count is kept so the test can prove that another day of a built month adds no
    // question.
    const int perguntas = int(dialogs.shown().size());
    form->MonthCalendar1->setSelectedDate(QDate(2025, 3, 20));
    form->cxSelecionar->click();
    EXPECT_EQ(int(dialogs.shown().size()), perguntas) << "a built day shows without a question";
    EXPECT_EQ(dm->QuControleSala->RecordCount(), 90);
    // Pending paint events run first, so the grab shows the laid-out form.
    QCoreApplication::processEvents();
    form->window()->grab().save(test::workDir() + QStringLiteral("/agenda.png"));
}

TEST_F(Agenda, BookingsBlockClearAndQueries)
{
    ScriptedDialogs dialogs;
    auto* form = abre(dialogs, MsgResult::Yes);
    ASSERT_TRUE(form);
    // s is the form's grid dataset, and its first record is 30 June 06:00. Only group 2's fields
    // are set here, yet CODTIP2 reads 1 after Post.
    TADOQuery* s = dm->QuControleSala;
    s->First();
    s->Edit();
    s->FieldByName(QStringLiteral("CODCLI2"))->setValue(1);
    s->FieldByName(QStringLiteral("CODPRO2"))->setValue(1);
    s->FieldByName(QStringLiteral("OBS2"))->setValue(QStringLiteral("primeira vez, sem pressa"));
    s->Post();
    const QString codcon = s->FieldByName(QStringLiteral("CODCON"))->AsString();
    EXPECT_EQ(rows("select CODCLI2, CODTIP2 from controlesala where codcon = " + codcon), QStringList{"1|1"});

    // Bloqueia works on the current record: it fills SALA4 with dashes and sets situation 3.
    form->Bloqueia(4);
    EXPECT_EQ(rows("select SALA4, CODTIP4 from controlesala where codcon = " + codcon), QStringList{"-----------------|3"});

    // Another day's booking of a second customer, confirmed, for the report.
    exec("update controlesala set codcli1 = 2, codtip1 = 2, obs1 = 'retorno, cedo' where data = '2026-06-10' and horario = '09:00'");
    exec("update controlesala set codcli3 = 1, codtip3 = 2 where data = '2026-06-12' and horario = '14:00'");

    // There are three booked rows: 30 June (customer 1, situation 1), 10 June (customer 2,
    // situation 2, DANIEL's group 1) and 12 June (customer 1, situation 2, RITA's group 3). For
    // example, customer 1 with situation 2 leaves only 12 June, so 1 row. The blocked group 4
    // shares the 30 June row, so it adds no row.
    struct {
        const char* caso;
        int cliente;  // 0: none
        int situacao; // 0: "Todas"
        const char* funcionario;
        int linhas;
    } const consultas[] = {
        {"every booking of the period", 0, 0, "", 3},
        {"one customer", 1, 0, "", 2},
        {"one situation", 0, 2, "", 2},
        {"customer and situation", 1, 2, "", 1},
        {"one professional's group", 0, 0, "DANIEL", 1},
        {"the group of another professional", 1, 0, "RITA", 1},
    };
    form->DateEdit1->setDate(QDate(2026, 6, 1));
    form->DateEdit2->setDate(QDate(2026, 6, 30));
    for (const auto& c : consultas) {
        // Index 0 means no customer filter, and findData looks the customer up by its code.
        form->RxDBLookupCombo1->setCurrentIndex(c.cliente ? form->RxDBLookupCombo1->findData(c.cliente) : 0);
        // The checked box stands for every situation, and the situation combo then goes back to
        // its first entry.
        form->cxCheckBox1->setChecked(c.situacao == 0);
        form->RxDBLookupCombo2->setCurrentIndex(c.situacao ? form->RxDBLookupCombo2->findData(c.situacao) : 0);
        form->RxDBLookupCombo4->setCurrentIndex(*c.funcionario ? form->RxDBLookupCombo4->findText(QLatin1String(c.funcionario)) : 0);
        EXPECT_TRUE(form->cxButton1Click()) << c.caso;
        EXPECT_EQ(s->RecordCount(), c.linhas) << c.caso;
    }

    // The clear button empties the group but keeps the row, its day and its time.
    form->MonthCalendar1->setSelectedDate(QDate(2026, 6, 30));
    form->cxSelecionar->click();
    s->First();
    dialogs.answer(MsgResult::Yes);
    // Limpa asks "Confirma exclusão ?" and clears only after the queued Yes.
    form->Limpa(2);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma exclusão ?"));
    EXPECT_EQ(rows("select DATA, HORARIO, CODCLI2, CODTIP2, CODPRO2, OBS2, SALA2 from controlesala where codcon = " + codcon),
              QStringList{"2026-06-30|06:00|-|-|-|-|-"});
}

// Two connections make report runs at once, and each run's rows are told apart by the run id that
// geraRelatorioSala returns.
TEST_F(Agenda, ConcurrentReportRunsKeepTheirOwnRows)
{
    // The month is built directly, with no form and no question.
    agenda::constroiMes(*dm->Connect, QDate(2026, 6, 1));
    exec("update controlesala set codcli1 = 2, codtip1 = 2, codpro1 = 1, obs1 = 'retorno, cedo' where data = '2026-06-10' and horario = '09:00'");
    exec("update controlesala set codcli3 = 1, codtip3 = 2, codcli4 = 1, codtip4 = 1 where data = '2026-06-12' and horario = '14:00'");
    // The captions are passed in so the FUNCIONARIO column names each group as the grid does,
    // "Func.-4" included.
    const QStringList titulos{"DANIEL", "PAULA", "RITA", "Func.-4", "Func.-5"};

    // A second connection with the same connection string acts as another workstation.
    TADOConnection outra;
    outra.setConnectionString(dm->Connect->ConnectionString());
    outra.Open();
    // Situation 2 in June keeps the DANIEL and RITA bookings. The group-4 booking on 12 June has
    // situation 1, so it is left out.
    const qint64 minha = agenda::geraRelatorioSala(*dm->Connect, 2, QDate(2026, 6, 1), QDate(2026, 6, 30), titulos);
    // This run uses situation 1 with default-constructed dates, and only the group-4 booking comes
    // back.
    const qint64 dela = agenda::geraRelatorioSala(outra, 1, {}, {}, titulos);
    EXPECT_NE(minha, dela);
    EXPECT_EQ(rows(QStringLiteral("select FUNCIONARIO, CLIENTE, PROCEDIMENTO, SITUACAO, DATA, HORA, OBS from relatoriosala"
                                  " where execucao = %1 order by data")
                       .arg(minha)),
              (QStringList{"DANIEL|JOSE, O FILHO|CORTE|C|2026-06-10|09:00|retorno. cedo", "RITA|ANA MARIA|-|C|2026-06-12|14:00|"}));
    EXPECT_EQ(rows(QStringLiteral("select FUNCIONARIO, CLIENTE, SITUACAO from relatoriosala where execucao = %1").arg(dela)),
              QStringList{"Func.-4|ANA MARIA|A"});
    // Only the rows of the given run are deleted, so the other connection's run can still print.
    agenda::descartaRelatorioSala(*dm->Connect, minha);
    EXPECT_EQ(rows("select count(*) from relatoriosala"), QStringList{"1"}) << "the other run's rows stay";
}

TEST_F(Agenda, TheReportByCustomerPrintsThisRunGroupedAndDropsItsRows)
{
    ScriptedDialogs dialogs;
    auto* form = abre(dialogs, MsgResult::Yes);
    ASSERT_TRUE(form);
    exec("update controlesala set codcli1 = 2, codtip1 = 2 where data = '2026-06-10' and horario = '09:00'");
    exec("update controlesala set codcli3 = 1, codtip3 = 2 where data = '2026-06-12' and horario = '14:00'");
    exec("update controlesala set codcli2 = 1, codtip2 = 2 where data = '2026-06-02' and horario = '07:30'");
    // Another workstation's run still being printed.
    exec("insert into relatoriosala (EXECUCAO, FUNCIONARIO, CLIENTE, SITUACAO) values (99, 'OUTRA', 'DE OUTRO CAIXA', 'A')");
    QList<print::RenderedDocument> docs;
    // The preview hook is replaced so the rendered document is captured instead of shown.
    form->PreviewRelatorio = [&docs](print::RenderedDocument& d, QWidget*) { docs << d; };
    form->DateEdit3->setDate(QDate(2026, 6, 1));
    form->DateEdit4->setDate(QDate(2026, 6, 30));
    form->RxDBLookupCombo3->setCurrentIndex(form->RxDBLookupCombo3->findText(QStringLiteral("Confirmado")));
    form->cxButton4->click();
    ASSERT_EQ(docs.size(), 1);
    // The print is grouped by customer in alphabetical order. ANA MARIA's bookings (2 June in
    // PAULA's group, 12 June in RITA's) come before JOSE's 10 June booking with DANIEL.
    EXPECT_EQ(test::printed(docs.first(), QStringLiteral("varCliente")), (QStringList{"ANA MARIA", "JOSE, O FILHO"}));
    EXPECT_EQ(test::printed(docs.first(), QStringLiteral("txtFuncionario")), (QStringList{"PAULA", "RITA", "DANIEL"}));
    // The start of the period prints as dd/MM/yyyy.
    EXPECT_EQ(test::printed(docs.first(), QStringLiteral("ppLabel18")), QStringList{"01/06/2026"});
    EXPECT_EQ(form->cxButton4->text(), QStringLiteral("Imprimir"));
    EXPECT_EQ(dm->QuControleSala->RecordCount(), 3) << "the grid shows the rows reported";
    // After printing, this run's rows are gone while run 99 stays.
    EXPECT_EQ(rows("select EXECUCAO, CLIENTE from relatoriosala"), QStringList{"99|DE OUTRO CAIXA"});
}

// The query's print: every group's bookings of the listed rows, or only the chosen professional's.
TEST_F(Agenda, TheQueryPrintsTheListedRowsByGroupOrByProfessional)
{
    ScriptedDialogs dialogs;
    auto* form = abre(dialogs, MsgResult::Yes);
    ASSERT_TRUE(form);
    exec("update controlesala set codcli1 = 2, codtip1 = 2, codpro1 = 1 where data = '2026-06-10' and horario = '09:00'");
    exec("update controlesala set codcli3 = 1, codtip3 = 2 where data = '2026-06-12' and horario = '14:00'");
    dm->QuProduto->Close(); // the procedures and customers read again, as after registering them
    dm->QuProduto->Open();
    form->cxButton2->click();
    QList<print::RenderedDocument> docs;
    // The hook is installed only after cxButton2's click, so that click captures nothing.
    form->PreviewRelatorio = [&docs](print::RenderedDocument& d, QWidget*) { docs << d; };
    // What a component printed, its empty cells left out.
    const auto impresso = [&docs](int doc, const char* componente) {
        QStringList t = test::printed(docs[doc], QLatin1String(componente));
        t.removeAll(QString());
        return t;
    };
    form->DateEdit1->setDate(QDate(2026, 6, 1));
    form->DateEdit2->setDate(QDate(2026, 6, 30));
    form->cxButton3->click();
    ASSERT_EQ(docs.size(), 1);
    // The June period holds two listed rows, 10 and 12 June, and varRegistro counts them.
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtData")), (QStringList{"10/06/2026", "12/06/2026"}));
    EXPECT_EQ(impresso(0, "cli1"), QStringList{"JOSE, O FILHO"});
    EXPECT_EQ(impresso(0, "pro1"), QStringList{"CORTE"});
    EXPECT_EQ(impresso(0, "cli3"), QStringList{"ANA MARIA"});
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("ppLabel2")), QStringList{"01/06/2026"});
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("varRegistro")), QStringList{"2"});
    print::PagePainter::toImage(docs[0].pages.front(), 100).save(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/agenda-consulta.png"));

    // The third group's professional (names in order: DANIEL, PAULA, RITA): only its bookings show.
    form->RxDBLookupCombo4->setCurrentIndex(form->RxDBLookupCombo4->findText(QStringLiteral("RITA")));
    form->cxButton3->click();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(test::printed(docs[1], QStringLiteral("ppLabel5")), QStringList{"RITA"});
    EXPECT_EQ(impresso(1, "cli3"), QStringList{"ANA MARIA"});
    // Group 1's column prints nothing at all, not even empty cells, once a professional is chosen.
    EXPECT_TRUE(test::printed(docs[1], QStringLiteral("cli1")).isEmpty());
    // Only RITA's 12 June booking is listed.
    EXPECT_EQ(test::printed(docs[1], QStringLiteral("txtData")), QStringList{"12/06/2026"});
}

} // namespace
