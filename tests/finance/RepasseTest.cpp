// What the receivables window hands over from the current receivable: a boleto title with its
// number taken from the settings, a receipt prepared for the receipts window, a cheque tied to
// the receivable that its receipt then clears.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/Financeiro.h"
#include "finance/cash/ChequePredatado.h"
#include "finance/cash/ChequeRegistro.h"
#include "finance/payables/Recibo.h"
#include "finance/receivables/Recebimento.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace zedmar;

namespace {

// Each test opens the receivables window from its menu item and works on the receivable that
// QuReceber's cursor is moved to.
struct Repasses : test::FinanceFixture {
    TFrmRecebimento* abre()
    {
        principal->MenuItem(QStringLiteral("RecebimentosdeContas1"))->Click();
        auto* form = dynamic_cast<TFrmRecebimento*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRecebimento")));
        EXPECT_NE(form, nullptr);
        activate();
        return form;
    }
    void SetUp() override
    {
        test::FinanceFixture::SetUp();
        // Both tables start empty and the boleto counter in config starts at 41, so the first
        // boleto gets number 41.
        exec("delete from boleto");
        exec("delete from recibo");
        exec("update config set NUMEROBOLETO = 41, PRAZODEV = 10");
        exec("update cliente set CNPCLI = '11222333000181', CPFCLI = '12345678909', ENDCLI = 'AV BRASIL', BAICLI = 'SUL',"
             " NUMCLI = 5 where CODCLI = 1");
    }
};

TEST_F(Repasses, TwoBoletosInARowTakeTwoNumbers)
{
    ScriptedDialogs dialogs;
    // The amount 99.999 reaches the boleto as 100, and the document "NF 7,1" reaches OBSBOL as "NF
    // 7.1".
    const qint64 cod = receivable("NF 7,1", 99.999, nullptr, nullptr);
    auto* form = abre();
    ASSERT_TRUE(form);
    // Locate puts QuReceber on the new receivable, which the buttons act on.
    ASSERT_TRUE(dm->QuReceber->Locate(QStringLiteral("CODREC"), cod, {}));
    // The confirmation is answered No, so the first click writes no boleto.
    dialogs.answer(MsgResult::No);
    form->BtnBoleto[0]->click();
    EXPECT_TRUE(rows("select * from boleto").isEmpty()) << "No generates nothing";
    for (int i = 0; i < 2; ++i) {
        dialogs.answer(MsgResult::Yes);
        form->BtnBoleto[0]->click();
    }
    // Each Yes takes the next number from config, 41 then 42, written as "41-41" and "42-42". The
    // PRAZODEV date is the due date 2026-01-10 plus the configured 10 days.
    EXPECT_EQ(rows("select NUMBOL, NOSBOL, CONBOL, CODCLI, VENBOL, PRAZODEV, VLRBOL, OBSBOL from boleto order by codbol"),
              QStringList({"41-41|41|N|1|2026-01-10|2026-01-20|100|Conta Receber|Doc.: NF 7.1",
                           "42-42|42|N|1|2026-01-10|2026-01-20|100|Conta Receber|Doc.: NF 7.1"}));
    // The two boletos moved the counter from 41 to 43.
    EXPECT_EQ(scalar("select NUMEROBOLETO from config"), "43");
}

TEST_F(Repasses, AReceiptOnlyForAReceivedAccountUnderTheNextReceiptNumber)
{
    ScriptedDialogs dialogs;
    // Receipt 12 exists, so the next receipt number is 13.
    exec("insert into recibo (SEQREC, NOMREC, VLRREC) values (12, 'X', 1)");
    const qint64 cod = receivable("R-9", 80, nullptr, nullptr);
    auto* form = abre();
    ASSERT_TRUE(form);
    ASSERT_TRUE(dm->QuReceber->Locate(QStringLiteral("CODREC"), cod, {}));
    // Before the receivable is received, the receipt button refuses with a message and opens no
    // receipts window.
    form->BtnRecibo[0]->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário confirmar \"Baixa\" antes de imprimir o recibo."));
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmRecibo2")), nullptr);

    financeiro::Recebimento r;
    r.codigo = cod;
    r.valorRecebido = 80;
    r.data = QDate(2026, 6, 30);
    // The receivable is received directly through financeiro::recebe, outside the window.
    financeiro::recebe(conn(), r);
    // After F12 the cursor is located on the receivable again before the receipt button is used.
    press(form, Qt::Key_F12);
    ASSERT_TRUE(dm->QuReceber->Locate(QStringLiteral("CODREC"), cod, {}));
    form->BtnRecibo[1]->click();
    auto* recibo = dynamic_cast<TFrmRecibo2*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRecibo2")));
    ASSERT_TRUE(recibo);
    EXPECT_EQ(recibo->EditNumero->text(), "13") << "the next receipt number, not the receivable's code";
    // Customer 1 has both numbers, and the CNPJ 11222333000181 is shown as 11.222.333/0001-81.
    EXPECT_EQ(recibo->EditRgCpf->text(), "11.222.333/0001-81") << "the CNPJ before the CPF";
    EXPECT_EQ(recibo->EditEndereco->text(), "AV BRASIL | SUL");
    EXPECT_EQ(recibo->EditReferente->text(), "Ref. Recebimento-> Nº Doc:R-9 - Tipo:A VISTA - OUTRAS RECEITAS - ");
}

TEST_F(Repasses, ACheckFromAReceivableIsClearedByItsReceipt)
{
    ScriptedDialogs dialogs;
    const qint64 cod = receivable("R-5", 300, nullptr, nullptr);
    auto* form = abre();
    ASSERT_TRUE(form);
    ASSERT_TRUE(dm->QuReceber->Locate(QStringLiteral("CODREC"), cod, {}));
    // The cheque button opens the post-dated cheque window for the current receivable.
    form->BtnCheque[0]->click();
    auto* cheques = dynamic_cast<TFrmChequePredatado*>(FormCatalog::instance().openForm(QStringLiteral("TFrmChequePredatado")));
    ASSERT_TRUE(cheques);
    QTest::keyClicks(cheques->Registro->EditNumero, QStringLiteral("8899"));
    press(cheques, Qt::Key_F6);
    // CODREC = cod yields 1 when the cheque row is tied to the receivable. CONCHE starts as N, and
    // LANCHE is the day it was entered.
    EXPECT_EQ(rows(QStringLiteral("select CODCLI, VLRCHE, OBSCHE, CODREC = %1, VENCHE, EMICHE, LANCHE, CONCHE from cheque").arg(cod)),
              QStringList({"1|300|Nº do Doc.: R-5|1|2026-01-10|2026-01-10|2026-06-30|N"}));
    financeiro::Recebimento r;
    r.codigo = cod;
    r.valorRecebido = 300;
    r.data = QDate(2026, 6, 30);
    // Receiving returns the numbers of the cheques it cleared, here 8899, and marks that cheque S
    // with the receipt date.
    EXPECT_EQ(financeiro::recebe(conn(), r), QStringList({"8899"}));
    EXPECT_EQ(rows("select CONCHE, DATABAICHE from cheque"), QStringList({"S|2026-06-30"}));
}

} // namespace
