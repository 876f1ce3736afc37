// The working-hours bank and the time clock: the day calculation against the weekly schedule,
// the months' rows, the month's totals, the card readings and the two windows.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/staff/Cartao.h"
#include "finance/staff/ControleDeHorario.h"
#include "finance/staff/Horario.h"
#include "platform/print/PagePainter.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/RenderedDocument.h"
#include "reports/PrintedTexts.h"
#include "support/ScriptedDialogs.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::horario;

namespace {

// The reference weekday schedule is two four-hour blocks, 08:00–12:00 and 13:00–17:00, so a day
// measured against it owes 8 hours. Cases flagged comJornada are computed against it.
const Jornada Segunda{QStringLiteral("08:00:00"), QStringLiteral("12:00:00"), QStringLiteral("13:00:00"), QStringLiteral("17:00:00")};

// One day case. horas holds the four punches in order: entry, break start, break end, exit.
// comJornada picks Segunda or an empty schedule. The two flags are copied into the Dia. The last
// three strings are the expected total, overtime and absence, with an empty string meaning the
// field stays empty.
struct CasoDia {
    const char* caso;
    Jornada horas;
    bool comJornada;
    const char* adicionalCompleta;
    const char* faltaCompleta;
    const char* total;
    const char* adicional;
    const char* falta;
};

// In the first case, 08:00–12:00 gives 4:00 and 13:00–18:30 gives 5:30. That is 9:30 in all, 1:30
// over the 8 hours of Segunda. Leaving at 16:00 gives 7:00 and one hour of absence. Days without
// an exit record no absence. A night shift from 22:00 to 02:00 counts 4 hours forward. Against an
// empty schedule every worked hour is overtime.
TEST(DiaDeTrabalho, TotalOvertimeAndAbsenceAgainstTheSchedule)
{
    const QString vazio;
    // The flagged cases keep the same totals as the unflagged ones. With adicionalCompleta 'S',
    // the 1:30 over the schedule is not reported as overtime. With faltaCompleta 'S', the hour
    // short is not reported as absence.
    const CasoDia casos[] = {
        {"overtime after the exit", {"08:00:00", "12:00:00", "13:00:00", "18:30:00"}, true, "N", "", "09:30:00", "01:30:00", ""},
        {"leaves an hour early", {"08:00:00", "12:00:00", "13:00:00", "16:00:00"}, true, "N", "", "07:00:00", "", "01:00:00"},
        {"the day as scheduled", {"08:00:00", "12:00:00", "13:00:00", "17:00:00"}, true, "N", "", "08:00:00", "", ""},
        {"in and out without break punches", {"08:00:00", "", "", "17:00:00"}, true, "N", "", "09:00:00", "01:00:00", ""},
        {"no times at all records no absence", {"", "", "", ""}, true, "N", "", "00:00:00", "", ""},
        {"without an exit no absence", {"08:00:00", "12:00:00", "", ""}, true, "N", "", "04:00:00", "", ""},
        {"night shift counts forward over midnight", {"22:00:00", "02:00:00", "", ""}, true, "N", "", "04:00:00", "", ""},
        {"unscheduled weekday: all overtime", {"08:00:00", "12:00:00", "", ""}, false, "N", "", "04:00:00", "04:00:00", ""},
        {"whole day as 100% overtime", {"08:00:00", "12:00:00", "13:00:00", "18:30:00"}, true, "S", "", "09:30:00", "", ""},
        {"whole day as absence", {"08:00:00", "12:00:00", "13:00:00", "16:00:00"}, true, "N", "S", "07:00:00", "", ""},
    };
    for (const CasoDia& c : casos) {
        Dia d;
        d.horas = c.horas;
        d.adicionalCompleta = QLatin1String(c.adicionalCompleta);
        d.faltaCompleta = QLatin1String(c.faltaCompleta);
        // A Jornada with no times stands for a weekday the employee has no schedule on. It is
        // passed only when comJornada is false.
        const Jornada livre;
        calculaDia(d, c.comJornada ? &Segunda : &livre);
        EXPECT_EQ(d.total, QLatin1String(c.total)) << c.caso;
        EXPECT_EQ(d.adicional, QLatin1String(c.adicional)) << c.caso;
        EXPECT_EQ(d.falta, QLatin1String(c.falta)) << c.caso;
    }
    // With both whole-day flags set, the expectations require calculaDia to keep adicionalCompleta
    // and reset faltaCompleta to 'N'.
    Dia ambos;
    ambos.horas = {QStringLiteral("08:00:00"), QStringLiteral("12:00:00"), QStringLiteral("13:00:00"), QStringLiteral("17:00:00")};
    ambos.adicionalCompleta = ambos.faltaCompleta = QStringLiteral("S");
    calculaDia(ambos, &Segunda);
    EXPECT_EQ(ambos.adicionalCompleta, QStringLiteral("S")) << "the first flag wins";
    EXPECT_EQ(ambos.faltaCompleta, QStringLiteral("N"));
    // A zero duration is expected to render as an empty text, not as "00:00:00".
    EXPECT_EQ(vazio, textoHora(QVariant(QStringLiteral("00:00:00"))));
}

// Seconds are dropped when summing: 07:50:00 plus 00:20:59 gives 08:10:00, not 08:10:59. Fifteen
// days of 07:48 then add 7020 minutes, which is 117:00. The total reads 125:10:00, so the hour
// count is not wrapped at 24.
TEST(DiaDeTrabalho, TotalsCarryMinutesIntoHours)
{
    Total t;
    t.soma(QStringLiteral("07:50:00"));
    t.soma(QStringLiteral("00:20:59"));
    EXPECT_EQ(t.texto(), QStringLiteral("08:10:00"));
    for (int i = 0; i < 15; ++i)
        t.soma(QStringLiteral("07:48:00"));
    EXPECT_EQ(t.texto(), QStringLiteral("125:10:00"));
    // A day label is day/month/two-digit year plus the weekday abbreviation. A month label is
    // month/two-digit year. The queries below match these against datadescrita and dataupdate.
    EXPECT_EQ(rotuloDia(QDate(2026, 6, 27)), QStringLiteral("27/06/26-sáb"));
    EXPECT_EQ(rotuloMes(QDate(2026, 6, 27)), QStringLiteral("06/26"));
}

// Each case starts with no time rows and two employees. BRUNO is code 1 with hourly value 10.
// CARLA is code 2 with no hourly value. Both have the 08:00–12:00, 13:00–17:00 Monday schedule.
struct Horas : test::FinanceFixture {
    void SetUp() override
    {
        test::FinanceFixture::SetUp();
        exec("delete from controledehorario");
        exec("delete from funcionario");
        exec("insert into funcionario (CODFUN, NOMFUN, CPFFUN, SALFUN, VALORHORA, SEG, SEGI, SEGF, SEGS) values"
             " (1, 'BRUNO', '12345678901', 2200, 10, '08:00', '12:00', '13:00', '17:00'),"
             " (2, 'CARLA', '98765432100', 1800, null, '08:00', '12:00', '13:00', '17:00')");
    }
    // Reads one employee's row for one day, found by its day label. If the query does not return
    // exactly one row, the text "N rows" is returned instead, so a missing or duplicated day fails
    // with its count. The expected strings show columns joined by '|' and a null column as '-'.
    QString dia(int codfun, const QDate& d, const char* colunas = "ENTRADA, INTERVALOINICIO, INTERVALOFIM, SAIDA, TOTAL, ADICIONAL, FALTA")
    {
        const QStringList r = rows(QStringLiteral("select %1 from controledehorario where codfun = %2 and datadescrita = '%3'")
                                       .arg(QLatin1String(colunas))
                                       .arg(codfun)
                                       .arg(rotuloDia(d)));
        // Times come back with their milliseconds.
        return r.size() == 1 ? QString(r.first()).remove(QStringLiteral(".000")) : QStringLiteral("%1 rows").arg(r.size());
    }
    // The clock is fixed first and its reading passed in, so the reading is stored at exactly
    // quando.
    ResultadoLeitura le(const char* cpf, const QDateTime& quando)
    {
        Clock::setFixed(quando);
        return registraLeitura(conn(), QLatin1String(cpf), Clock::now());
    }
};

// Each month gets one row per calendar day: 29 in February 2024, 28 in February 2025. A second
// criaMes on a built month returns false and adds no rows.
TEST_F(Horas, MonthsHaveTheirRealLengthAndAreBuiltOnce)
{
    struct {
        QDate dia;
        int linhas;
    } const meses[] = {{QDate(2024, 2, 10), 29}, {QDate(2025, 2, 1), 28}, {QDate(2025, 4, 30), 30}, {QDate(2025, 12, 5), 31}};
    for (const auto& m : meses) {
        EXPECT_TRUE(criaMes(conn(), 1, m.dia));
        EXPECT_FALSE(criaMes(conn(), 1, m.dia)) << "a month is built once";
        EXPECT_EQ(rows(QStringLiteral("select count(*) from controledehorario where codfun = 1 and dataupdate = '%1'").arg(rotuloMes(m.dia))),
                  QStringList{QString::number(m.linhas)})
            << m.dia.toString().toStdString();
    }
    // A freshly built day carries its month label, the whole-day overtime flag 'N', a zero total
    // and a null absence.
    EXPECT_EQ(dia(1, QDate(2024, 2, 29), "DATAUPDATE, ADICIONALCOMPLETA, TOTAL, FALTA"), QStringLiteral("02/24|N|00:00:00|-"));
}

// Readings fill the four punches in order. Once the exit is set, a fifth reading is refused and
// stores nothing. The final row matches the first day case: 9:30 total, 1:30 overtime, no absence.
TEST_F(Horas, FourReadingsFillTheDayAndTheFifthIsRefused)
{
    const QDate segunda(2026, 6, 29);
    criaMes(conn(), 1, segunda);
    struct {
        QTime hora;
        Leitura leitura;
    } const leituras[] = {{QTime(8, 0), Leitura::Entrada},
                          {QTime(12, 0), Leitura::InicioIntervalo},
                          {QTime(13, 0), Leitura::FimIntervalo},
                          {QTime(18, 30), Leitura::Saida},
                          {QTime(18, 40), Leitura::JaRegistrada}};
    for (const auto& l : leituras) {
        const ResultadoLeitura r = le("12345678901", QDateTime(segunda, l.hora));
        EXPECT_EQ(r.leitura, l.leitura) << l.hora.toString().toStdString();
        EXPECT_EQ(r.nome, QStringLiteral("BRUNO"));
    }
    EXPECT_EQ(dia(1, segunda), QStringLiteral("08:00:00|12:00:00|13:00:00|18:30:00|09:30:00|01:30:00|-"));
    EXPECT_EQ(mensagemLeitura(Leitura::JaRegistrada), QStringLiteral("Atenção: Sua saída já foi registrada."));
    // A CPF with no employee behind it is reported as not found.
    EXPECT_EQ(le("00000000000", QDateTime(segunda, QTime(9, 0))).leitura, Leitura::NaoEncontrado);
}

// A 22:00 entry followed by a 02:00 reading the next day puts that reading in the break-start
// column of the day the shift began. The next day's row stays empty.
TEST_F(Horas, ANightShiftStaysOnTheDayItStarted)
{
    const QDate ontem(2026, 6, 29);
    const QDate hoje = ontem.addDays(1);
    criaMes(conn(), 1, ontem);
    criaMes(conn(), 2, ontem);
    le("12345678901", QDateTime(ontem, QTime(22, 0)));
    EXPECT_EQ(le("12345678901", QDateTime(hoje, QTime(2, 0))).dia, ontem);
    EXPECT_EQ(dia(1, ontem, "ENTRADA, INTERVALOINICIO"), QStringLiteral("22:00:00|02:00:00"));
    EXPECT_EQ(dia(1, hoje, "ENTRADA"), QStringLiteral("-"));

    // An afternoon entry without an exit does not hold today's first reading.
    le("98765432100", QDateTime(ontem, QTime(16, 0)));
    // CARLA's open 16:00 entry does not take the next morning's 08:00 reading, which starts
    // today's row instead.
    EXPECT_EQ(le("98765432100", QDateTime(hoje, QTime(8, 0))).dia, hoje);
    EXPECT_EQ(dia(2, hoje, "ENTRADA"), QStringLiteral("08:00:00"));
}

// Only June exists, so a reading just after midnight on 1 July builds all 31 July rows before
// storing the entry.
TEST_F(Horas, AReadingInAMonthNobodyBuiltCreatesItsRow)
{
    criaMes(conn(), 1, QDate(2026, 6, 30));
    const ResultadoLeitura r = le("12345678901", QDateTime(QDate(2026, 7, 1), QTime(0, 10)));
    EXPECT_EQ(r.leitura, Leitura::Entrada);
    EXPECT_EQ(dia(1, QDate(2026, 7, 1), "ENTRADA"), QStringLiteral("00:10:00"));
    EXPECT_EQ(rows("select count(*) from controledehorario where codfun = 1 and dataupdate = '07/26'"), QStringList{"31"});

    // A month whose day row went missing gets that row back.
    exec("delete from controledehorario where codfun = 1 and datadescrita like '02/07/26%'");
    EXPECT_EQ(le("12345678901", QDateTime(QDate(2026, 7, 2), QTime(8, 0))).leitura, Leitura::Entrada);
    EXPECT_EQ(dia(1, QDate(2026, 7, 2), "ENTRADA"), QStringLiteral("08:00:00"));
}

// BRUNO's Monday gives 9:30 with 1:30 overtime. Sunday is edited directly to 08:00–08:20 with the
// whole-day flag. recalculaLinha is needed because the raw update leaves that row's computed
// columns stale. The month sums 9:30 + 0:20 = 9:50, with the 20 minutes as 100% overtime. The
// value 15 is 1.5 h × VALORHORA 10, so the 100% minutes add nothing to it.
TEST_F(Horas, TheMonthsTotalsAreStoredOnTheEmployee)
{
    const QDate segunda(2026, 6, 29);
    criaMes(conn(), 1, segunda);
    for (const QTime h : {QTime(8, 0), QTime(12, 0), QTime(13, 0), QTime(18, 30)})
        le("12345678901", QDateTime(segunda, h));
    exec("update controledehorario set entrada = '08:00', saida = '08:20', adicionalcompleta = 'S' where codfun = 1 and datadescrita like '28/06/26%'");
    recalculaLinha(conn(), rows("select codcon from controledehorario where codfun = 1 and datadescrita like '28/06/26%'").first().toLongLong());
    const TotaisMes t = totalizaMes(conn(), 1, QStringLiteral("06/26"));
    EXPECT_EQ(t.total.texto(), QStringLiteral("09:50:00"));
    EXPECT_EQ(t.extra.texto(), QStringLiteral("01:30:00"));
    EXPECT_EQ(t.extra100.texto(), QStringLiteral("00:20:00"));
    EXPECT_DOUBLE_EQ(t.valorExtra, 15.0);
    EXPECT_EQ(rows("select HORATOTAL, HORATOTALEX, HORATOTALEX2, HORATOTALVLR from funcionario where codfun = 1"),
              QStringList{"09:50:00|01:30:00|00:20:00|15"});
}

// Showing the window builds June for both employees: 2 × 30 = 60 rows. The code field reads only
// on its eleventh character, the length of a CPF, so ten key presses store nothing.
TEST_F(Horas, TheTimeClockReadsElevenKeyPresses)
{
    Clock::setFixed(QDateTime(QDate(2026, 6, 29), QTime(8, 0)));
    auto* cartao = new TFrmCartao(principal);
    cartao->Show();
    EXPECT_EQ(rows("select count(*) from controledehorario where dataupdate = '06/26'"), QStringList{"60"})
        << "showing builds the month of every employee";
    QTest::keyClicks(cartao->EditCartao, QStringLiteral("1234567890"));
    EXPECT_EQ(dia(1, QDate(2026, 6, 29), "ENTRADA"), QStringLiteral("-")) << "ten characters read nothing";
    QTest::keyClicks(cartao->EditCartao, QStringLiteral("1"));
    EXPECT_EQ(cartao->PnlMensagem->text(), QStringLiteral("Entrada registrada com sucesso."));
    EXPECT_EQ(cartao->PnlNome->text(), QStringLiteral("BRUNO"));
    EXPECT_EQ(cartao->PnlData->text(), QStringLiteral("29/06/2026 - 08:00:00"));
    EXPECT_EQ(dia(1, QDate(2026, 6, 29), "ENTRADA"), QStringLiteral("08:00:00"));
    // After a reading the reset timer is running. Reinicia is called directly below instead of
    // waiting for it.
    EXPECT_TRUE(cartao->TimerReinicia->isActive());
    test::FinanceFixture::picture(cartao, QStringLiteral("cartao-ponto"));

    cartao->Reinicia(); // what the 6-second timer does
    EXPECT_TRUE(cartao->EditCartao->text().isEmpty());
    EXPECT_TRUE(cartao->PnlNome->text().isEmpty());
    // An eleven-character code with no employee shows the not-found message and leaves the name
    // empty.
    QTest::keyClicks(cartao->EditCartao, QStringLiteral("55555555555"));
    EXPECT_EQ(cartao->PnlMensagem->text(), QStringLiteral("Código não encontrado. Aguarde..."));
    EXPECT_TRUE(cartao->PnlNome->text().isEmpty());
    cartao->Close();
}

// Opening the window builds the month for both employees (60 rows), while the query lists 30, one
// employee's June.
TEST_F(Horas, TheHoursWindowSumsTheMonthAndRecalculatesAnEditedDay)
{
    ScriptedDialogs dialogs;
    principal->MenuItem(QStringLiteral("ControldedeHorrios1"))->Click();
    auto* form = dynamic_cast<TFrmControleDeHorario*>(FormCatalog::instance().openForm(QStringLiteral("TFrmControleDeHorario")));
    ASSERT_TRUE(form);
    EXPECT_EQ(rows("select count(*) from controledehorario where dataupdate = '06/26'"), QStringList{"60"});
    TADOQuery* h = dm->QuControleDeHorario;
    ASSERT_EQ(h->RecordCount(), 30);
    h->First();
    while (!h->Eof() && !h->FieldByName(QStringLiteral("DATADESCRITA"))->AsString().startsWith(QLatin1String("29/06/26")))
        h->Next();
    // Posting the edited row recalculates it. 08:00 to 17:00 with no break punches counts 9 hours,
    // one over the schedule.
    h->Edit();
    h->FieldByName(QStringLiteral("ENTRADA"))->setValue(QStringLiteral("08:00:00"));
    h->FieldByName(QStringLiteral("SAIDA"))->setValue(QStringLiteral("17:00:00"));
    h->Post();
    EXPECT_EQ(dia(1, QDate(2026, 6, 29), "TOTAL, ADICIONAL, FALTA"), QStringLiteral("09:00:00|01:00:00|-"));
    // Selecting sums the month into the window and stores the totals on the employee: 1 hour of
    // overtime at VALORHORA 10 gives 10.
    form->BtnSelecionar->click();
    EXPECT_EQ(form->EditTotal->text(), QStringLiteral("09:00:00"));
    EXPECT_EQ(form->EditExtra->text(), QStringLiteral("01:00:00"));
    EXPECT_EQ(rows("select HORATOTALEX, HORATOTALVLR from funcionario where codfun = 1"), QStringList{"01:00:00|10"});
    test::FinanceFixture::picture(form, QStringLiteral("controle-horario"));

    // A month nobody built is offered, and built whole when accepted.
    form->MonthCalendar1->setSelectedDate(QDate(2024, 2, 10));
    dialogs.answer(MsgResult::Yes);
    form->BtnSelecionar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nenhum banco de horas foi criado neste mês de Fevereiro \nDeseja criar um agora ?"));
    EXPECT_EQ(h->RecordCount(), 29);
    form->Close();
}

// The individual report lists the employee's month with the totals just summed; the summary
// sums every built month again and lists each employee's stored totals.
TEST_F(Horas, TheIndividualAndSummaryReportsShowTheMonthsTotals)
{
    ScriptedDialogs dialogs;
    principal->MenuItem(QStringLiteral("ControldedeHorrios1"))->Click();
    auto* form = dynamic_cast<TFrmControleDeHorario*>(FormCatalog::instance().openForm(QStringLiteral("TFrmControleDeHorario")));
    ASSERT_TRUE(form);
    QList<print::RenderedDocument> docs;
    // The preview hook is replaced so each built report is collected instead of shown, and its
    // printed texts can be read.
    form->PreviewRelatorio = [&](print::RenderedDocument& d, QWidget*) { docs << d; };
    exec("update controledehorario set entrada = '08:00:00', intervaloinicio = '12:00:00', intervalofim = '13:00:00', "
         "saida = '18:30:00' where codfun = 1 and datadescrita like '29/06/26%'");
    // The row is recalculated after the raw update so the reports have 9:30 and 1:30 to show.
    recalculaLinha(conn(), rows("select codcon from controledehorario where codfun = 1 and datadescrita like '29/06/26%'").first().toLongLong());

    form->BtnIndividual->click();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtCol0")).size(), 30) << "one line a day of June";
    EXPECT_TRUE(test::printed(docs[0], QStringLiteral("txtCol5")).contains(QStringLiteral("09:30:00")));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("lblTotalHoras")), QStringList{QStringLiteral("Total de Horas: 09:30:00")});
    // The overtime value is 1:30 × 10 = R$ 15,00.
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("lblExtra")), QStringList{QStringLiteral("Extra: 01:30:00 / R$: R$ 15,00")});
    print::PagePainter::toImage(docs[0].pages.front(), 100).save(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/controle-horario-individual.png"));

    // With the stored total cleared, the summary must sum the month again. horatotal reads
    // 09:30:00 afterwards.
    exec("update funcionario set horatotal = null");
    form->BtnResumido->click();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(test::printed(docs[1], QStringLiteral("lblPeriodo")), QStringList{QStringLiteral("Junho")});
    EXPECT_TRUE(test::printed(docs[1], QStringLiteral("txtRes1")).contains(QStringLiteral("09:30:00")))
        << test::printed(docs[1], QStringLiteral("txtRes1")).join(u'|').toStdString();
    EXPECT_EQ(rows("select horatotal from funcionario where codfun = 1"), QStringList{"09:30:00"});
    form->Close();
}

} // namespace
