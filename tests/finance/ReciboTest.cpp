// Free receipts through their menu item: a receipt typed with the customer's data, the amount
// in words and its checks; a receipt prepared by another form takes the next free number (two
// workstations never share one); printing a payment receipt and its PDF name; bound searches.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/payables/Recibo.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"
#include "reports/PrintedTexts.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace zedmar;

namespace {

// Each test opens the free-receipt window through the main menu and then checks its fields, the
// recibo table and, in docs, each document the window sends to preview.
struct Recibos : test::FinanceFixture {
    QList<print::RenderedDocument> docs;

    void SetUp() override
    {
        test::FinanceFixture::SetUp();
        // Emptying recibo makes the next free receipt number 1 in every test. The single city 10
        // gives customer 1's lookup a known city line.
        exec("delete from recibo");
        exec("delete from cidade");
        exec("insert into cidade (CODCID, NOMCID, UFCID) values (10, 'CAMPINAS', 'SP')");
        exec("update cliente set ENDCLI = 'RUA DAS FLORES', COMCLI = '', BAICLI = 'CENTRO', NUMCLI = 120, CODCID = 10,"
             " CEPCLI = '13010000', CPFCLI = '12345678909', FAXCLI = '19988887777' where CODCLI = 1");
        // Reopening QuRecibo on its design SQL drops any search an earlier test left on the shared
        // data module, so the list starts unfiltered.
        dm->QuRecibo->Close();
        dm->RestoreDesignSQL(QStringLiteral("QuRecibo"));
        dm->QuRecibo->Open();
    }
    TFrmRecibo2* abre()
    {
        // The form is opened by clicking its menu item and then fetched from the catalog.
        // EXPECT_NE is used because a gtest ASSERT cannot appear in a function that returns a
        // value, so each caller checks the pointer again.
        principal->MenuItem(QStringLiteral("Recibos1"))->Click();
        auto* form = dynamic_cast<TFrmRecibo2*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRecibo2")));
        EXPECT_NE(form, nullptr);
        if (form)
            form->PreviewRelatorio = [this](print::RenderedDocument& d, QWidget*) { docs << d; };
        activate();
        return form;
    }
};

TEST_F(Recibos, ATypedReceiptTakesTheCustomersDataAndTheAmountInWords)
{
    ScriptedDialogs dialogs;
    auto* form = abre();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->EditNumero->text(), "1") << "the first receipt is number 1";
    // F6 saves. With the name still empty it is refused with a message.
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar o Nome do Cliente!"));
    form->CmbCliente->setFocus();
    QTest::keyClicks(form->CmbCliente->lineEdit(), QStringLiteral("ANA MARIA"));
    form->EditValor->setFocus(); // leaving "Cliente:" picks the customer
    // The address line joins ENDCLI and BAICLI with " | ". COMCLI is empty here and adds nothing.
    EXPECT_EQ(form->EditEndereco->text(), "RUA DAS FLORES | CENTRO");
    // City, state and the CEP 13010000, shown as 13010-000.
    EXPECT_EQ(form->EditCidade->text(), "CAMPINAS - SP - 13010-000");
    EXPECT_EQ(form->EditRgCpf->text(), "123.456.789-09");
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar o Valor!"));
    form->EditValor->selectAll();
    // The amount is typed with a decimal comma, so "1234,56" is stored as 1234.56 in VLRREC.
    QTest::keyClicks(form->EditValor, QStringLiteral("1234,56"));
    QTest::keyClicks(form->EditReferente, QStringLiteral("SERVICOS"));
    press(form, Qt::Key_F6);
    test::FinanceFixture::picture(form, QStringLiteral("recibo"));
    // NUMREC takes the customer's NUMCLI (120), and CELREC takes the FAXCLI number.
    EXPECT_EQ(rows("select SEQREC, NOMREC, NUMREC, CELREC, VLRREC, DATREC from recibo"),
              QStringList({"1|ANA MARIA|120|19988887777|1234.56|2026-06-30"}));
    const QString extenso = scalar("select EXTREC from recibo");
    EXPECT_FALSE(extenso.isEmpty());
    // A leading space in EXTREC is what marks a payment receipt, as the next test shows with a
    // one-space EXTREC.
    EXPECT_FALSE(extenso.startsWith(u' ')) << "a receipt, not a payment";

    // A name that is no customer's stays as typed.
    press(form, Qt::Key_F5);
    // F5 starts a new receipt. With receipt 1 saved, the number offered is 2.
    EXPECT_EQ(form->EditNumero->text(), "2");
    form->CmbCliente->setFocus();
    QTest::keyClicks(form->CmbCliente->lineEdit(), QStringLiteral("FULANO DE TAL"));
    form->EditValor->setFocus();
    EXPECT_EQ(form->EditEndereco->text(), "");
}

TEST_F(Recibos, APreparedPaymentReceiptTakesTheNextNumberAndPrintsAsAPayment)
{
    ScriptedDialogs dialogs;
    // Receipts 1 to 56 exist, so the next free number is 57.
    for (int n = 1; n <= 56; ++n)
        exec(QStringLiteral("insert into recibo (SEQREC, NOMREC, VLRREC) values (%1, 'X', 1)").arg(n));
    // The staff-pay form prepares a payment receipt under its own row's code, 7.
    TADOQuery* q = dm->QuRecibo;
    q->Requery();
    q->Append();
    q->FieldByName(QStringLiteral("SEQREC"))->setValue(7);
    q->FieldByName(QStringLiteral("NOMREC"))->setValue(QStringLiteral("JOAO DA SILVA"));
    q->FieldByName(QStringLiteral("VLRREC"))->setValue(920.0);
    q->FieldByName(QStringLiteral("EXTREC"))->setValue(QStringLiteral(" "));
    q->FieldByName(QStringLiteral("REFREC"))->setValue(QStringLiteral("Pagamento de salário"));
    auto* form = abre();
    ASSERT_TRUE(form);
    // The form replaces code 7, already taken, with the next free number, 57.
    EXPECT_EQ(form->EditNumero->text(), "57");
    press(form, Qt::Key_F6);
    // The saved row keeps its one-space EXTREC, so left(EXTREC, 1) = ' ' yields 1.
    EXPECT_EQ(rows("select SEQREC, left(EXTREC, 1) = ' ' from recibo where NOMREC = 'JOAO DA SILVA'"), QStringList({"57|1"}));

    press(form, Qt::Key_F1);
    // The PDF name is built from the receipt number under the export folder.
    EXPECT_EQ(form->ArquivoPdf(), QStringLiteral("c:\\Zedmar\\Exportado\\Recibo_57.pdf"));
    ASSERT_EQ(docs.size(), 1);
    // The payment wording on the print follows from the leading space in EXTREC.
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("lblRecebi")), QStringList({"Pago (mos)"}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("lblTitulo")), QStringList({"Pagamento"}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtSeqrec")), QStringList({"57"}));
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("lblData")), QStringList({"30 de junho de 2026"}));
}

TEST_F(Recibos, TwoWorkstationsStartingAReceiptNeverShareItsNumber)
{
    ScriptedDialogs dialogs;
    auto* form = abre();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->EditNumero->text(), "1");
    // Another workstation saves its receipt 1 first.
    exec("insert into recibo (SEQREC, NOMREC, VLRREC) values (1, 'OUTRO', 5)");
    form->CmbCliente->setEditText(QStringLiteral("BETO"));
    form->EditValor->setFocus();
    QTest::keyClicks(form->EditValor, QStringLiteral("10"));
    press(form, Qt::Key_F6);
    // Saving takes the number again at that moment, so BETO's receipt lands on 2.
    EXPECT_EQ(rows("select SEQREC from recibo where NOMREC = 'BETO'"), QStringList({"2"}));
}

TEST_F(Recibos, ListSearchesBindTheTypedText)
{
    // The names and references hold a quote and a percent sign, so the searches below show whether
    // the typed text reaches the query as a bound value.
    exec("insert into recibo (SEQREC, NOMREC, REFREC, VLRREC, DATREC) values (1, 'ANA', '100% PAGO', 1, '2026-06-01'),"
         " (2, 'BIA', 'PARCIAL', 2, '2026-06-02'), (3, 'ANA''S', 'X', 3, '2026-06-03')");
    ScriptedDialogs dialogs;
    auto* form = abre();
    ASSERT_TRUE(form);
    // Escape drops the receipt the form opened on. F12 then moves to the list page, index 1.
    press(form, Qt::Key_Escape);
    press(form, Qt::Key_F12);
    ASSERT_EQ(form->PageControl1->currentIndex(), 1);
    auto nomes = [&] {
        QStringList out;
        for (dm->QuRecibo->First(); !dm->QuRecibo->Eof(); dm->QuRecibo->Next())
            out << dm->QuRecibo->FieldByName(QStringLiteral("NOMREC"))->AsString();
        return out;
    };
    // Entering the list shows the highest SEQREC, and the latest DATREC, first.
    EXPECT_EQ(nomes(), QStringList({"ANA'S", "BIA", "ANA"})) << "newest first on entering the list";
    struct Caso {
        int por;
        bool aproximada;
        const char* texto;
        QStringList esperado;
    };
    // As the expected names show, RadioPor index 0 searches NOMREC and index 2 searches REFREC.
    // Without aproximada the text must match the start of the field, so "ANA" finds both ANA rows.
    // With it the text may match anywhere, so "CIAL" finds PARCIAL. "_" finds nothing, so it is
    // not taken as a one-character wildcard.
    const Caso casos[] = {
        {0, false, "ANA", {"ANA", "ANA'S"}},
        {0, false, "ANA'", {"ANA'S"}},
        {2, false, "100%", {"ANA"}},
        {2, true, "_", {}},
        {2, true, "CIAL", {"BIA"}},
    };
    for (const Caso& c : casos) {
        // The list is read back right after setText, with no further key pressed, so the search
        // reruns on the text change.
        form->RadioPor[c.por]->setChecked(true);
        form->ChkAproximada->setChecked(c.aproximada);
        form->EditBusca->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(nomes(), c.esperado) << c.texto;
    }
}

} // namespace
