// Monthly fees: the register's checks, the due day capped at the month's end, the year proposed
// in December, and one receivable or payable per fee numbered by the day of the run.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/Financeiro.h"
#include "finance/staff/Mensalidade.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"
#include "reports/PrintedTexts.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace zedmar;

namespace {

// Each case starts with no fees, plan 10 on the receivable side and plan 9 on the payable side.
struct Mensalidades : test::FinanceFixture {
    void SetUp() override
    {
        test::FinanceFixture::SetUp();
        exec("delete from mensalidade");
        exec("insert into plano (CODPLA, TIPPLA, DESPLA) values (10, 'Recebimento', 'MENSALIDADES'), (9, 'Pagamento', 'ALUGUEL')");
    }
    // Clicks the menu item and fetches the form it opened by class name. EXPECT_NE is used because
    // gtest's ASSERT macros only work in void functions. Callers assert on the returned pointer.
    template <class F>
    F* abre(const char* item, const char* classe)
    {
        principal->MenuItem(QLatin1String(item))->Click();
        auto* form = dynamic_cast<F*>(FormCatalog::instance().openForm(QLatin1String(classe)));
        EXPECT_NE(form, nullptr);
        activate();
        return form;
    }
};

// A due day past the month's end falls back to the last day. 31 becomes 30 in April, 28 in
// February 2025 and 29 in February 2024. Days that exist are kept.
TEST_F(Mensalidades, DueDayCappedAtTheMonthsEnd)
{
    struct Caso {
        int ano, mes, dia;
        QDate esperado;
    };
    const Caso casos[] = {
        {2025, 4, 31, QDate(2025, 4, 30)},
        {2025, 2, 31, QDate(2025, 2, 28)},
        {2024, 2, 31, QDate(2024, 2, 29)},
        {2025, 3, 31, QDate(2025, 3, 31)},
        {2025, 3, 5, QDate(2025, 3, 5)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(financeiro::vencimentoMensalidade(c.ano, c.mes, c.dia), c.esperado) << c.ano << "-" << c.mes << "-" << c.dia;
    // Of the dates pinned here, only 31 December moves the year forward. 10 December and 31
    // January keep their own year.
    EXPECT_EQ(financeiro::anoMensalidade(QDate(2026, 12, 31)), 2027) << "January's fees are generated in December";
    EXPECT_EQ(financeiro::anoMensalidade(QDate(2026, 12, 10)), 2026);
    EXPECT_EQ(financeiro::anoMensalidade(QDate(2026, 1, 31)), 2026);
}

TEST_F(Mensalidades, GenerationNumbersEachSideByTheDayOfTheRun)
{
    ScriptedDialogs dialogs;
    exec("insert into mensalidade (CONMEN, CODCLI, CODPLA, TIPMEN, DIAMEN, VLRMEN, OBSMEN) values"
         " ('R', 1, 10, 'Mensalidade', 31, 150, 'condominio'), ('R', 2, 10, 'Mensalidade', 10, 90, null),"
         " ('R', 1, 10, 'Mensalidade', 1, 10.5, null), ('P', null, 9, 'Aluguel', 31, 1200, null)");
    // The rent fee was inserted without a supplier and gets supplier 7 here.
    exec("update mensalidade set CODFOR = 7 where CONMEN = 'P'");
    exec("insert into mensalidade (CONMEN, CODFOR, CODPLA, TIPMEN, DIAMEN, VLRMEN) values ('P', 8, 9, 'Agua', 15, 80)");
    // With the clock at 15/03/2025, the window proposes month 3 of 2025. Documents are numbered
    // "15/03 - n" from the run's day, whichever month is generated.
    Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(9, 0)));
    auto* form = abre<TFrmGeraMensalidade>("GerarMensalidades2", "TFrmGeraMensalidade");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->SpinMes->value(), 3);
    EXPECT_EQ(form->SpinAno->value(), 2025);
    test::FinanceFixture::picture(form, QStringLiteral("gera-mensalidade"));
    form->SpinMes->setValue(4);
    dialogs.answer(MsgResult::Yes);
    form->BtnGerar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Mensalidades geradas com sucesso!"));
    // Receivables and payables are numbered separately, each from 1, in insertion order. Day 31
    // falls on 30 April. The fee's note is carried into OBSREC.
    EXPECT_EQ(rows("select NUMREC, CONREC, CODCLI, CODPLA, TIPREC, EMIREC, VENREC, VLRREC, VLRMEN, CODBAN, ifnull(OBSREC, '') from receber "
                   "order by codrec"),
              QStringList({"15/03 - 1|N|1|10|Mensalidade|2025-03-15|2025-04-30|150|150|1|condominio",
                           "15/03 - 2|N|2|10|Mensalidade|2025-03-15|2025-04-10|90|90|1|",
                           "15/03 - 3|N|1|10|Mensalidade|2025-03-15|2025-04-01|10.5|10.5|1|"}));
    EXPECT_EQ(rows("select NUMPAG, CONPAG, CODFOR, VENPAG, VLRPAG, VLRAGO from pagar order by codpag"),
              QStringList({"15/03 - 1|N|7|2025-04-30|1200|1200", "15/03 - 2|N|8|2025-04-15|80|80"}));
    // A second run of the same month adds a second set.
    dialogs.answer(MsgResult::Yes);
    // Nothing stops a second run of the same month; it adds three more receivables.
    form->BtnGerar->click();
    EXPECT_EQ(rows("select count(*) from receber"), QStringList({"6"}));
}

TEST_F(Mensalidades, TheRegisterChecksEveryFieldAndKeepsItsSide)
{
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmMensalReceber>("Receber1", "TFrmMensalReceber");
    ASSERT_TRUE(form);
    // F5 starts a receivable fee with plan 10 already set. Each F6 save stops at the first missing
    // field: client, then due day, then value.
    press(form, Qt::Key_F5);
    EXPECT_EQ(dm->QuMensalidade->FieldByName(QStringLiteral("CODPLA"))->AsInteger(), 10);
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe o Cliente!"));
    form->CmbParte->setCurrentIndex(form->CmbParte->findText(QStringLiteral("ANA MARIA")));
    emit form->CmbParte->activated(form->CmbParte->currentIndex());
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe o Dia de Vencimento!"));
    form->SpinDia->setValue(31);
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe o Valor!"));
    QTest::keyClicks(form->EditValor, QStringLiteral("-5"));
    press(form, Qt::Key_F6);
    test::FinanceFixture::picture(form, QStringLiteral("mensalidade-receber"));
    EXPECT_EQ(rows("select CONMEN, CODCLI, CODPLA, TIPMEN, DIAMEN, VLRMEN from mensalidade"),
              QStringList({"R|1|10|Mensalidade|31|-5"}))
        << "a negative amount passes";
    form->Close();

    auto* pagar = abre<TFrmMensalPagar>("Pagar1", "TFrmMensalPagar");
    ASSERT_TRUE(pagar);
    // Only a receivable fee exists so far, so the payable window lists none.
    EXPECT_EQ(dm->QuMensalidade->RecordCount(), 0) << "the payable side lists only its own fees";
    press(pagar, Qt::Key_F5);
    press(pagar, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe o Fornecedor!"));
}

TEST_F(Mensalidades, LabelsOfOpenFeesOfThePeriod)
{
    // Only the first two rows are expected on the labels. The settled fee (CONREC 'S'), the cash
    // sale and the July fee are left out.
    exec("insert into receber (NUMREC, CONREC, TIPREC, CODCLI, CODPLA, VENREC, VLRREC, VLRMEN, CODBAN) values"
         " ('30/06 - 1', 'N', 'Mensalidade', 1, 10, '2026-06-10', 150, 150, 1),"
         " ('30/06 - 2', 'N', 'Mensalidade', 2, 10, '2026-06-20', 90, 90, 1),"
         " ('30/06 - 3', 'S', 'Mensalidade', 2, 10, '2026-06-21', 90, 90, 1),"
         " ('VENDA', 'N', 'A VISTA', 1, 5, '2026-06-11', 70, 70, 1),"
         " ('30/07 - 1', 'N', 'Mensalidade', 1, 10, '2026-07-10', 150, 150, 1)");
    exec("insert into pagar (NUMPAG, CONPAG, TIPPAG, CODFOR, CODPLA, VENPAG, VLRPAG, VLRAGO, CODBAN) values"
         " ('30/06 - 1', 'N', 'Aluguel', 7, 9, '2026-06-30', 1200, 1200, 1)");
    auto* form = abre<TFrmGeraMensalidadeEtiqueta>("EtiquetaspCobranadeMensalidade1", "TFrmGeraMensalidadeEtiqueta");
    ASSERT_TRUE(form);
    QList<print::RenderedDocument> docs;
    form->PreviewRelatorio = [&docs](print::RenderedDocument& d, QWidget*) { docs << d; };
    // The proposed initial date is the first of the clock's month.
    EXPECT_EQ(form->DataInicial->date(), QDate(2026, 6, 1));
    picture(form, QStringLiteral("etiquetas-mensalidade"));

    form->ChkTodos->setChecked(true);
    form->BtnImprimir->click();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtNome")), (QStringList{"ANA MARIA", "AUTO PECAS SILVA"}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtDocumento")), (QStringList{"30/06 - 1", "30/06 - 2"}));

    form->ChkTodos->setChecked(false);
    QTest::keyClicks(form->EditDescricao, QStringLiteral("AUTO"));
    form->BtnImprimir->click();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(test::printed(docs[1], QStringLiteral("txtNome")), QStringList{"AUTO PECAS SILVA"});

    // On the payable side the label shows the supplier's trade name.
    form->RadioPagar->setChecked(true);
    form->ChkTodos->setChecked(true);
    form->BtnImprimir->click();
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(test::printed(docs[2], QStringLiteral("txtFantasia")), QStringList{"ACME"});
}

} // namespace
