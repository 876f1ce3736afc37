// The instalment dialogs: the re-spread after an amount is typed (the last instalment keeps the
// total), the refused edits, the closing check, the plan's due date and the receivable and
// payable rows that follow every edit, per member.

#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBGrid.h"
#include "sales/shared/Vencimento.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// Each test runs the instalment dialogs on the real database at 1366×768, with the document tables
// emptied, a fixed clock, a known set of payment plans and user 1 logged in.
struct Vencimentos : test::ShellFixture {
    Vencimentos() : ShellFixture(QStringLiteral("vencimentos")) {}
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The clock is frozen on 10 March 2026, the date every sale here is issued, so the
        // due-date checks and settlements compare against a known "today".
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        TFrmVencimento::EsperaGravandoMs = 0;
        // The database is real and shared between tests, so every document table and its
        // instalment and receivable or payable rows are emptied before each test.
        for (const char* t : {"venda", "vendavenc", "receber", "pagar", "fluxovenda", "nfentrada", "nfentradavenc",
                              "os", "osvenc", "orcamento", "orcamentovenc", "nfsaida", "nfsaidavenc"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Four plans: CREDIARIO with 3 instalments 30 days apart, DINHEIRO at 0 days, CARTAO with
        // BAIXA 'X' (settles at once), and ANTIGO, which is inactive and lets a test show that
        // lists offer only active plans (3 of 4).
        exec("insert into fluxovenda (CODVEN, DESVEN, NUMVEN, PRAVEN, BAIXA, JUROS, JUROSDIA, ATIVO) values"
             " (1, 'CREDIARIO', 3, 30, '', 2.5, 5, 'S'), (2, 'DINHEIRO', 1, 0, '', 0, 0, 'S'),"
             " (3, 'CARTAO', 1, 30, 'X', 0, 0, 'S'), (4, 'ANTIGO', 1, 10, '', 0, 0, 'N')");
        usuario(1);
        // The lists are reopened so the cached datasets pick up the rows inserted above.
        reabrePlanos();
    }
    void reabrePlanos()
    {
        dm->QuFluxoVenda->Close();
        dm->QuFluxoVenda->Open();
        dm->QuBanco->Close();
        dm->QuBanco->Open();
    }
    /// A quick sale of `total` dated 10 March with its instalments and one open receivable each.
    void venda(int codven, double total, const QList<double>& parcelas, int plano = 1, int codban = 1)
    {
        // The sale is always for client 7 on register 40, and those two values later show up in
        // the receivables; the total is written with two decimals.
        exec(QStringLiteral("insert into venda (CODVEN, DATVEN, VLRVEN, CODCLI, CODCAI, FECHADA) values (%1, '2026-03-10', %2, 7, 40, 'N')")
                 .arg(codven)
                 .arg(total, 0, 'f', 2));
        // The first instalment falls due on 9 April, 30 days after the sale, and each one after
        // that a month later.
        QDate vence(2026, 4, 9);
        for (int n = 1; n <= parcelas.size(); ++n, vence = vence.addMonths(1)) {
            exec(QStringLiteral("insert into vendavenc (CODVEN, NUMVEN, CODFLU, CODBAN, DATVEN, VLRVEN) values (%1, %2, %3, %4, '%5', %6)")
                     .arg(codven)
                     .arg(n)
                     .arg(plano)
                     .arg(codban)
                     .arg(vence.toString(Qt::ISODate))
                     .arg(parcelas[n - 1], 0, 'f', 2));
            // Each instalment gets an open receivable numbered "<sale>/<n>" whose amount is
            // written to both VLRREC and VLRMEN, so the receivable starts out matching its
            // instalment.
            exec(QStringLiteral("insert into receber (NUMREC, CONREC, CODVEN, CODCLI, VLRREC, VLRMEN, VENREC) values ('%1/%2', 'N', %1, 7, %3, %3, '%4')")
                     .arg(codven)
                     .arg(n)
                     .arg(parcelas[n - 1], 0, 'f', 2)
                     .arg(vence.toString(Qt::ISODate)));
        }
        // Both datasets the dialog reads are reopened: the sale limited to this code, and the
        // instalments left with the :codven parameter.
        abre(dm->QuVenda, QStringLiteral("select * from venda where codven = %1").arg(codven));
        abre(dm->QuVendaVenc, QStringLiteral("select * from vendavenc where vendavenc.codven=:codven order by numven"));
    }
    static void abre(TADOQuery* q, const QString& sql)
    {
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(sql);
        q->Open();
    }
    // Reads each instalment as a two-decimal string ("50.00") and rewinds to the first row, so
    // steps that follow start on row 1.
    QStringList valores(TDataSet* parcelas)
    {
        QStringList r;
        for (parcelas->First(); !parcelas->Eof(); parcelas->Next())
            r << parcelas->FieldByName("VLRVEN")->AsCurrency().toString(2, u'.');
        parcelas->First();
        return r;
    }
    // Each database row is joined by '|', with a null shown as '-', as in "15/1|15|-|30|-".
    QStringList linhas(const QString& sql) { return test::rows(*dm->Connect, sql); }
    /// Shows `form` as its document does (not modal: the test closes it).
    void mostra(TFrmVencimento* form)
    {
        form->show();
        QApplication::setActiveWindow(form);
        QCoreApplication::processEvents();
    }
    /// Types `texto` into a cell of the grid as a user does: F2, select all, type, Enter.
    void digita(TFrmVencimento* form, int linha, int coluna, const QString& texto)
    {
        auto* grid = form->component<TDBGrid>("dxDBGrid1");
        const QModelIndex idx = grid->model()->index(linha, coluna);
        grid->setFocus();
        grid->setCurrentIndex(idx);
        grid->edit(idx);
        // The cell editor normally has the focus after `edit`; when it does not, the grid's own
        // line edit is used.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        // Enter commits the edit, which sets off the dialog's re-spread and row sync before the
        // test checks.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Finds a column by its title and returns -1 when there is none, which the quote test relies
    // on to show it has no bank column.
    static int coluna(TFrmVencimento* form, const QString& titulo)
    {
        const auto cols = form->component<TDBGrid>("dxDBGrid1")->Columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].Title == titulo)
                return i;
        return -1;
    }
};

TEST_F(Vencimentos, TypedAmountSpreadsOverTheFollowingAndTheReceivablesFollow)
{
    // The sale of 100.00 starts as 33.33/33.33/33.34. Typing 50 into row 1 leaves 50 for the other
    // two, 25 each, and every receivable takes its row's amount, the plan name and register 40.
    venda(31, 100.00, {33.33, 33.33, 33.34});
    ScriptedDialogs dialogs;
    auto* form = TFrmVencimentoVEN::instance();
    mostra(form);
    form->grab().save(test::workDir() + "/vencimento-ven.png");
    EXPECT_EQ(form->windowTitle(), "Parcelas");
    EXPECT_EQ(form->component<QPushButton>("cxGravar")->text(), "&Gravar / Fechar (F2)");

    digita(form, 0, coluna(form, "Valor"), "50");
    EXPECT_EQ(valores(dm->QuVendaVenc), QStringList({"50.00", "25.00", "25.00"}));
    EXPECT_EQ(linhas("select NUMREC, VLRREC, VLRMEN, TIPREC, CONREC, CODCAI from receber order by NUMREC"),
              QStringList({"31/1|50|50|CREDIARIO|N|40", "31/2|25|25|CREDIARIO|N|40", "31/3|25|25|CREDIARIO|N|40"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // The last instalment takes the differences: its amount is never typed.
    digita(form, 2, coluna(form, "Valor"), "10");
    EXPECT_EQ(dialogs.messages(), QStringList{"Não é permitida alteração do valor desta parcela"});
    EXPECT_EQ(valores(dm->QuVendaVenc), QStringList({"50.00", "25.00", "25.00"}));

    QWidget* foco = QApplication::focusWidget();
    // F2 is the save-and-close key shown on `cxGravar`. It is sent to the focused widget, so it
    // acts as a user's keypress would.
    QTest::keyClick(foco ? foco : form, Qt::Key_F2);
    EXPECT_FALSE(form->isVisible());
    // After closing, the instalment source no longer goes into edit mode on its own.
    EXPECT_FALSE(dm->DsVendaVenc->AutoEdit());
    EXPECT_EQ(linhas("select VLRVEN from vendavenc where codven = 31 order by numven"), QStringList({"50", "25", "25"}));
}

TEST_F(Vencimentos, RespreadKeepsTheTotalInTheLastInstalment)
{
    struct Caso {
        double total;
        QList<double> parcelas;
        int linha;
        QString digitado;
        QStringList esperado;
    };
    // Rows before the typed one keep their amounts, and the rest is split evenly over the rows
    // after it, with the last row taking the rounding. For example, 10,01 typed into row 1 of 4×25
    // leaves 89.99 for three rows: 30.00 and 30.00, with 29.99 in the last.
    const QList<Caso> casos{
        {100.00, {33.33, 33.33, 33.34}, 1, "40", {"33.33", "40.00", "26.67"}},
        {100.00, {25, 25, 25, 25}, 0, "10", {"10.00", "30.00", "30.00", "30.00"}},
        {100.00, {25, 25, 25, 25}, 0, "10,01", {"10.01", "30.00", "30.00", "29.99"}},
        {100.00, {33.33, 33.33, 33.34}, 0, "0,5", {"0.50", "49.75", "49.75"}},
    };
    // Each case gets its own sale code from 41 up, because the dialog is a single instance that is
    // reused across cases.
    int cod = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        venda(++cod, c.total, c.parcelas);
        auto* form = TFrmVencimentoVEN::instance();
        mostra(form);
        digita(form, c.linha, coluna(form, "Valor"), c.digitado);
        EXPECT_EQ(valores(dm->QuVendaVenc), c.esperado);
        QStringList receber;
        // The expected receivables come from the same amounts as database text: "40.00" becomes
        // "40" and "26.67" becomes "26,67".
        for (const QString& v : c.esperado)
            receber << QString::number(v.toDouble()).replace(u'.', u',');
        EXPECT_EQ(linhas(QStringLiteral("select VLRREC from receber where codven = %1 order by NUMREC").arg(cod)), receber);
        form->Close();
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(Vencimentos, EditsOutOfBoundsAreRefusedAtOnce)
{
    venda(50, 100.00, {50, 50});
    ScriptedDialogs dialogs;
    auto* form = TFrmVencimentoVEN::instance();
    mostra(form);
    // Both edits are refused at once: 150 is more than the 100.00 total, and 1 March is earlier
    // than the 10 March sale. The rows keep their values and the dataset goes back to browse
    // state.
    digita(form, 0, coluna(form, "Valor"), "150");
    digita(form, 0, coluna(form, "Vencimento"), "01/03/2026");
    EXPECT_EQ(dialogs.messages(), QStringList({"O valor da parcela é maior que o total da venda.",
                                               "Data de vencimento menor que da emissão."}));
    EXPECT_EQ(valores(dm->QuVendaVenc), QStringList({"50.00", "50.00"}));
    EXPECT_EQ(linhas("select DATVEN from vendavenc where codven = 50 order by numven").first(), "09/04/2026");
    EXPECT_EQ(dm->QuVendaVenc->State(), dsBrowse);

    // An edit still pending when the dialog is closed goes through the same checks.
    dm->QuVendaVenc->First();
    dm->QuVendaVenc->Edit();
    dm->QuVendaVenc->FieldByName("VLRVEN")->setAsFloat(150);
    form->component<QPushButton>("cxGravar")->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.messages().last(), "O valor da parcela é maior que o total da venda.");
    EXPECT_EQ(valores(dm->QuVendaVenc), QStringList({"50.00", "50.00"}));
    form->Close();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Vencimentos, ClosingCheckRefusesAmountsOutOfBounds)
{
    struct Caso {
        QList<double> parcelas;
        bool fecha;
    };
    // 1.00 above the total is tolerated; a cent more, or an instalment under ten centavos, is not.
    const QList<Caso> casos{{{50.00, 51.00}, true}, {{50.00, 51.01}, false}, {{99.91, 0.09}, false}, {{99.90, 0.10}, true}};
    int cod = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(cod);
        venda(++cod, 100.00, c.parcelas);
        ScriptedDialogs dialogs;
        auto* form = TFrmVencimentoVEN::instance();
        mostra(form);
        form->component<QPushButton>("cxGravar")->click();
        EXPECT_EQ(form->isVisible(), !c.fecha);
        EXPECT_EQ(dialogs.messages(),
                  c.fecha ? QStringList() : QStringList{"Encontrada uma irregularidade no valor da parcela, recalcule-a."});
        // Uses `hide`, not `Close`, because closing runs the same check again and would keep a
        // refused case open.
        form->hide();
    }
}

TEST_F(Vencimentos, PlanDueDateAndSettlementFollowTheRow)
{
    venda(70, 100.00, {50, 50});
    ScriptedDialogs dialogs;
    auto* form = TFrmVencimentoVEN::instance();
    mostra(form);
    TDataSet* parcelas = dm->QuVendaVenc;
    auto* plano = form->component<TDBLookupComboBox>("cbPlano");

    // Row 1 on the cash plan, due on the sale date: paid at the sale.
    // A click on the grid offers only the active plans.
    form->GridClicado();
    EXPECT_EQ(dm->QuFluxoVenda->RecordCount(), 3);
    parcelas->First();
    dm->DsVendaVenc->Edit();
    // DINHEIRO has 0 days, so row 1 becomes due on the sale date, and its receivable is marked
    // paid (CONREC 'S') with RECMEN set to 10 March.
    plano->setCurrentIndex(plano->findText("DINHEIRO"));
    emit plano->activated(plano->currentIndex());
    EXPECT_EQ(parcelas->FieldByName("DATVEN")->AsDate(), QDate(2026, 3, 10));
    EXPECT_EQ(linhas("select CONREC, RECMEN, TIPREC from receber where NUMREC = '70/1'"), QStringList{"S|10/03/2026|DINHEIRO"});

    // Moved later it is open again.
    digita(form, 0, coluna(form, "Vencimento"), "20/03/2026");
    EXPECT_EQ(linhas("select CONREC, RECMEN from receber where NUMREC = '70/1'"), QStringList{"N|-"});

    // Row 2 on a plan that settles at once (PRAVEN 30): due a month after the sale, settled on the sale date.
    parcelas->setRecNo(2);
    dm->DsVendaVenc->Edit();
    plano->setCurrentIndex(plano->findText("CARTAO"));
    emit plano->activated(plano->currentIndex());
    EXPECT_EQ(linhas("select VENREC, CONREC, RECMEN from receber where NUMREC = '70/2'"), QStringList{"09/04/2026|S|10/03/2026"});

    // A bank of 2 or more takes the receivable out of the cash register.
    auto* banco = form->component<TDBLookupComboBox>("cbBanco");
    // `insert ignore` lets the bank rows already exist. The lists are reopened so the bank combo
    // offers bank 5.
    exec("insert ignore into banco (CODBAN, NOMBAN) values (1, 'CAIXA'), (5, 'BANCO CINCO')");
    reabrePlanos();
    dm->DsVendaVenc->Edit();
    banco->setCurrentIndex(banco->findText("BANCO CINCO"));
    emit banco->activated(banco->currentIndex());
    // Row 2 moved to bank 5 drops its register to 0, while row 1 on bank 1 keeps register 40.
    EXPECT_EQ(linhas("select NUMREC, CODBAN, CODCAI from receber order by NUMREC"), QStringList({"70/1|1|40", "70/2|5|0"}));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    form->Close();
    // The plan list offers every plan again.
    EXPECT_EQ(dm->QuFluxoVenda->RecordCount(), 4);
}

// For the incoming invoice the dialog is titled "Vencimentos" and has no `cxGravar` button. Its
// instalments are kept in step with payables (pagar) rather than receivables.
TEST_F(Vencimentos, IncomingInvoiceKeepsItsPayablesInStep)
{
    exec("insert into nfentrada (CODNFE, NUMENFE, ENTRNFE, EMISNFE, TOTNFE, CODCAI) values (9, 555, '2026-03-12', '2026-03-10', 100, 40)");
    exec("insert into nfentradavenc (CODNFE, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (9, 1, 1, 1, '2026-04-09', 50), (9, 2, 1, 1, '2026-05-09', 50)");
    exec("insert into pagar (NUMPAG, CONPAG, CODNFE, VLRPAG, VLRAGO) values ('555/1', 'N', 9, 50, 50), ('555/2', 'N', 9, 50, 50)");
    abre(dm->QuNFEntrada, "select * from nfentrada where codnfe = 9");
    abre(dm->QuNFEntradaVenc, "select * from nfentradavenc where codnfe=:codnfe order by numven");
    ScriptedDialogs dialogs;
    auto* form = TFrmVencimentoNFE::instance();
    mostra(form);
    EXPECT_EQ(form->windowTitle(), "Vencimentos");
    EXPECT_EQ(form->findChild<QPushButton*>("cxGravar"), nullptr);
    form->grab().save(test::workDir() + "/vencimento-nfe.png");

    // 60 typed into row 1 leaves 40 for row 2, and both payables follow, with their amount, plan
    // name and due date.
    digita(form, 0, coluna(form, "Valor"), "60");
    EXPECT_EQ(linhas("select NUMPAG, VLRPAG, VLRAGO, TIPPAG, CONPAG, VENPAG from pagar order by NUMPAG"),
              QStringList({"555/1|60|60|CREDIARIO|N|09/04/2026", "555/2|40|40|CREDIARIO|N|09/05/2026"}));

    // The due-date check counts from the entry date (12 March): the 11th is refused.
    digita(form, 0, coluna(form, "Vencimento"), "11/03/2026");
    EXPECT_EQ(dialogs.messages(), QStringList{"Data de vencimento menor que da emissão."});

    // Its minimum at closing is 0.50.
    dm->QuNFEntradaVenc->First();
    dm->QuNFEntradaVenc->Edit();
    dm->QuNFEntradaVenc->FieldByName("VLRVEN")->setAsFloat(99.51);
    dm->QuNFEntradaVenc->Post();
    dm->QuNFEntradaVenc->Next();
    dm->QuNFEntradaVenc->Edit();
    dm->QuNFEntradaVenc->FieldByName("VLRVEN")->setAsFloat(0.49);
    dm->QuNFEntradaVenc->Post();
    form->Close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.messages().last(), "Encontrada uma irregularidade no valor da parcela, recalcule-a.");
    form->hide();
}

TEST_F(Vencimentos, MembersTouchOnlyTheirOwnRows)
{
    // Service order: an open receivable keeps whatever register it had.
    exec("insert into os (CODOS, DATOS, VLROS, CODCAI) values (15, '2026-03-10', 90, 40)");
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (15, 1, 1, 1, '2026-04-09', 45), (15, 2, 1, 1, '2026-05-09', 45)");
    exec("insert into receber (NUMREC, CONREC, CODOS, VLRREC, VLRMEN) values ('15/1', 'N', 15, 45, 45), ('15/2', 'N', 15, 45, 45)");
    exec("insert into receber (NUMREC, CONREC, CODVEN, VLRREC, VLRMEN) values ('15/1', 'N', 99, 1, 1)");
    abre(dm->QuOS, "select * from os where codos = 15");
    abre(dm->QuOsVenc, "select * from osvenc where codos=:codos order by numven");
    auto* os = TFrmVencimentoOS::instance();
    mostra(os);
    digita(os, 0, coluna(os, "Valor"), "30");
    // 30 typed leaves 60 for row 2. Only the CODOS rows change, their register stays null, and the
    // sale 99 row keeps its amount of 1.
    EXPECT_EQ(linhas("select NUMREC, CODOS, CODVEN, VLRREC, CODCAI from receber order by CODREC"),
              QStringList({"15/1|15|-|30|-", "15/2|15|-|60|-", "15/1|-|99|1|-"}));
    os->Close();

    // Quote: no receivable sync, no bank column.
    exec("insert into orcamento (CODORC, DATORC, VLRORC) values (8, '2026-03-10', 80)");
    exec("insert into orcamentovenc (CODORC, NUMVEN, CODVEN, DATVEN, VLRVEN) values (8, 1, 1, '2026-04-09', 40), (8, 2, 1, '2026-05-09', 40)");
    // A receivable numbered like the quote's instalment is planted to show that the quote dialog
    // does not touch receivables: it still reads 40 after the edit.
    exec("insert into receber (NUMREC, CONREC, CODVEN, VLRREC, VLRMEN) values ('8/1', 'N', 8, 40, 40)");
    abre(dm->QuOrcamento, "select * from orcamento where codorc = 8");
    abre(dm->QuOrcamentoVenc, "select * from orcamentovenc where codorc=:codorc order by numven");
    auto* orc = TFrmVencimentoORC::instance();
    mostra(orc);
    // The quote grid has no "Caixa/Banco" column, so the lookup returns -1.
    EXPECT_EQ(coluna(orc, "Caixa/Banco"), -1);
    digita(orc, 0, coluna(orc, "Valor"), "20");
    EXPECT_EQ(valores(dm->QuOrcamentoVenc), QStringList({"20.00", "60.00"}));
    EXPECT_EQ(scalar("select VLRREC from receber where NUMREC = '8/1'"), "40");
    orc->Close();

    // Outgoing invoice: the substitute tax is left out of what the instalments share.
    exec("insert into nfsaida (CODNFS, NUMENFS, EMISNFS, TOTNFS, VSUBNFS, CONFCST60) values (4, 321, '2026-03-10', 110, 10, 'N')");
    exec("insert into nfsaidavenc (CODNFS, NDUPLICATA, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values"
         " (4, '1', 1, 1, 1, '2026-04-09', 50), (4, '2', 2, 1, 1, '2026-05-09', 50)");
    exec("insert into receber (NUMREC, CONREC, CODNFS, VLRREC, VLRMEN, CODCAI) values ('321/1', 'N', 4, 50, 50, 3), ('321/2', 'N', 4, 50, 50, 3)");
    abre(dm->QuNFSaida, "select * from nfsaida where codnfs = 4");
    abre(dm->QuNFSaidaVenc, "select * from nfsaidavenc where codnfs=:codnfs order by numven");
    auto* nfs = TFrmVencimentoNFS::instance();
    mostra(nfs);
    // The outgoing invoice grid puts its "Nº Dupl." column second, at index 1.
    EXPECT_EQ(coluna(nfs, "Nº Dupl."), 1);
    digita(nfs, 0, coluna(nfs, "Valor"), "40");
    EXPECT_EQ(valores(dm->QuNFSaidaVenc), QStringList({"40.00", "60.00"}));
    // Both receivables follow the new amounts and keep register 3.
    EXPECT_EQ(linhas("select NUMREC, VLRREC, CODCAI from receber where CODNFS = 4 order by NUMREC"),
              QStringList({"321/1|40|3", "321/2|60|3"}));
    nfs->Close();
}

} // namespace
