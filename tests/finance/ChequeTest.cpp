// Cheque control through its menu items: entering a cheque with its checks, the searches of
// the pending list (typed text bound, up to five words), clearing and reversal with its log,
// the rights of a user without CHEQUES2, the change calculator and the printed list.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/FinanceFixture.h"
#include "finance/cash/ChequeBaixado.h"
#include "finance/cash/ChequePredatado.h"
#include "finance/cash/ChequeRegistro.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "reports/PrintedTexts.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace zedmar;

namespace {

// Seeds four cheques. Cheque 1 is for customer 1, due 2026-07-15, 150; cheque 2 is due 2026-06-30,
// 80; cheque 3 is numbered "100%", due 2026-08-01, 45.5. Cheque 4 is already cleared, with CONCHE
// 'S' and a clearing date of 2026-05-20.
struct Cheques : test::FinanceFixture {
    void SetUp() override
    {
        test::FinanceFixture::SetUp();
        exec("insert into cheque (CODCHE, CODCLI, NUMCHE, EMICHE, LANCHE, VENCHE, VLRCHE, CONCHE, RECECHE) values"
             " (1, 1, '000101', '2026-06-01', '2026-06-01', '2026-07-15', 150, 'N', 'POSTO CENTRAL'),"
             " (2, 2, '000202', '2026-06-02', '2026-06-02', '2026-06-30', 80, 'N', ''),"
             " (3, 2, '100%', '2026-06-03', '2026-06-03', '2026-08-01', 45.5, 'N', ''),"
             " (4, 1, '000404', '2026-05-01', '2026-05-01', '2026-05-20', 60, 'S', '')");
        exec("update cheque set DATABAICHE = '2026-05-20' where CODCHE = 4");
    }
    // Same helper as in the cash register tests: click the menu item, fetch the form of class
    // classe, activate it.
    template <class F>
    F* abre(const char* item, const char* classe)
    {
        principal->MenuItem(QLatin1String(item))->Click();
        auto* form = dynamic_cast<F*>(FormCatalog::instance().openForm(QLatin1String(classe)));
        EXPECT_NE(form, nullptr);
        activate();
        return form;
    }
    // Walks QuCheque from first to last, so the list follows the current filter and order. It
    // leaves the cursor past the last record.
    QStringList listados()
    {
        QStringList out;
        TADOQuery* q = dm->QuCheque;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QStringLiteral("NUMCHE"))->AsString();
        return out;
    }
};

TEST_F(Cheques, EnteringACheckedChequeAndItsDefaultDates)
{
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmChequeBaixado>("ControledeCheques1", "TFrmChequeBaixado");
    ASSERT_TRUE(form);
    test::FinanceFixture::picture(form, QStringLiteral("cheque-pendentes"));
    press(form, Qt::Key_F9);
    press(form, Qt::Key_F5);
    ChequeRegistro* r = form->Registro;
    // The value is typed before the customer. The first save is refused for the missing customer
    // and the second for the missing number, and each refusal keeps the 250 that was typed.
    QTest::keyClicks(r->EditValor, QStringLiteral("250,00"));
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe o Nome do Cliente!"));
    r->CmbCliente->setCurrentIndex(r->CmbCliente->findText(QStringLiteral("ANA MARIA")));
    // Changing the index does not emit activated, so the test emits it to run the window's handler
    // for a chosen customer.
    emit r->CmbCliente->activated(r->CmbCliente->currentIndex());
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe o Número do cheque!"));
    EXPECT_EQ(dm->QuCheque->FieldByName(QStringLiteral("VLRCHE"))->AsFloat(), 250.0) << "a refused save keeps what was typed";
    // Leaving for a list while typing is refused.
    press(form, Qt::Key_F10);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário Gravar{F6} os dados do Cheque!"));
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    QTest::keyClicks(r->EditNumero, QStringLiteral("777"));
    press(form, Qt::Key_F6);
    test::FinanceFixture::picture(form, QStringLiteral("cheque-cadastro"));
    // With no dates typed, emission, entry and due date are all saved as the current day,
    // 2026-06-30.
    EXPECT_EQ(rows("select CODCLI, EMICHE, LANCHE, VENCHE, VLRCHE, CONCHE from cheque where NUMCHE = '777'"),
              QStringList({"1|2026-06-30|2026-06-30|2026-06-30|250|N"}));

    // A cleared cheque cannot be changed through the register.
    ASSERT_TRUE(dm->QuCheque->Locate(QStringLiteral("CODCHE"), 4, {}) || (form->Baixados.busca->clear(), form->PageControl1->setCurrentIndex(2), dm->QuCheque->Locate(QStringLiteral("CODCHE"), 4, {})));
    // Cheque 4 may be missing from the current list. In that case the test clears the search of
    // the cleared-cheques tab and switches to tab 2 before locating it again.
    form->PageControl1->setCurrentIndex(0);
    r->EditDestinatario->setFocus();
    press(form, Qt::Key_F7);
    QTest::keyClicks(r->EditDestinatario, QStringLiteral("X"));
    press(form, Qt::Key_F6);
    // Saving a change to a cleared cheque is refused, and RECECHE stays empty.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Documento já baixado, não é possível a alteração."));
    EXPECT_EQ(rows("select RECECHE from cheque where CODCHE = 4"), QStringList({""}));
}

TEST_F(Cheques, PendingSearchesBindTheTypedText)
{
    auto* form = abre<TFrmChequeBaixado>("ControledeCheques1", "TFrmChequeBaixado");
    ASSERT_TRUE(form);
    auto& lista = form->PreDatados;
    // The pending list shows only unconfirmed cheques, ordered by due date: 06-30, 07-15, 08-01.
    // Cheque 4 is not in it.
    EXPECT_EQ(listados(), QStringList({"000202", "000101", "100%"})) << "all pending cheques by due date";
    struct Caso {
        int por;
        bool aproximada;
        const char* texto;
        QStringList esperado;
    };
    // por picks the search field by index, and aproximada switches to word search. "PECAS" finds
    // nothing in exact mode but two cheques in word mode, a sixth word is ignored, "100%" matches
    // only the cheque with that number, and the quoted text finds nothing.
    const Caso casos[] = {
        {0, false, "AUTO", {"000202", "100%"}},
        {0, false, "PECAS", {}},
        {0, true, "PECAS", {"000202", "100%"}},
        {0, true, "SILVA AUTO", {"000202", "100%"}},                // every word, anywhere
        {0, true, "SILVA AUTO PECAS A S NADA", {"000202", "100%"}}, // only the first five words
        {1, false, "100%", {"100%"}},                               // a typed % is a percent sign
        {1, false, "0%", {}},
        {1, false, "' or '1'='1", {}},
        {3, true, "CENTRAL", {"000101"}},
    };
    for (const Caso& c : casos) {
        lista.por[c.por]->setChecked(true);
        lista.aproximada->setChecked(c.aproximada);
        lista.busca->clear();
        lista.busca->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(listados(), c.esperado) << c.texto;
    }
    // Title clicks alternate the direction, from one column to another.
    lista.busca->clear();
    lista.por[0]->setChecked(true);
    lista.aproximada->setChecked(false);
    // The first title click on vlrche sorts ascending: 45.5, 80, 150.
    form->Ordena(lista, QStringLiteral("vlrche"));
    EXPECT_EQ(listados(), QStringList({"100%", "000202", "000101"}));
    // A click on another column flips the direction anyway, so numche sorts descending: "100%",
    // "000202", "000101".
    form->Ordena(lista, QStringLiteral("numche"));
    EXPECT_EQ(listados(), QStringList({"100%", "000202", "000101"})) << "descending now";
}

TEST_F(Cheques, ClearingAndReversalKeepALog)
{
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmChequeBaixado>("ControledeCheques1", "TFrmChequeBaixado");
    ASSERT_TRUE(form);
    ASSERT_TRUE(dm->QuCheque->Locate(QStringLiteral("CODCHE"), 1, {}));
    // Clearing from the pending tab sets CONCHE to S and the clearing date to the current day.
    form->PreDatados.baixa->click();
    EXPECT_EQ(rows("select CONCHE, DATABAICHE from cheque where CODCHE = 1"), QStringList({"S|2026-06-30"}));

    form->PageControl1->setCurrentIndex(2);
    ASSERT_TRUE(dm->QuCheque->Locate(QStringLiteral("CODCHE"), 1, {}));
    // Reversing from the cleared tab asks first; No leaves the cheque cleared and its check box
    // checked.
    dialogs.answer(MsgResult::No);
    form->Baixados.baixa->click();
    EXPECT_EQ(rows("select CONCHE from cheque where CODCHE = 1"), QStringList({"S"})) << "No keeps it cleared";
    EXPECT_TRUE(form->Baixados.baixa->isChecked());
    // Reverses twice, marking the cheque cleared again in SQL between the two, so the ESTORNO log
    // gets one entry per reversal: 2 identical lines. The clearing date stays after reversal.
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            exec("update cheque set CONCHE = 'S' where CODCHE = 1");
            dm->QuCheque->Requery();
            ASSERT_TRUE(dm->QuCheque->Locate(QStringLiteral("CODCHE"), 1, {}));
        }
        dialogs.answer(MsgResult::Yes);
        form->Baixados.baixa->click();
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Tem certeza que gostaria de estornar este cheque ?"));
    }
    const QString estorno = scalar("select ESTORNO from cheque where CODCHE = 1");
    EXPECT_EQ(estorno.count(QStringLiteral("| Data do Estorno: 30/06/26 10:00  | Recebido em: 30/06/26  )  \r\n")), 2)
        << estorno.toStdString();
    EXPECT_EQ(rows("select CONCHE, DATABAICHE from cheque where CODCHE = 1"), QStringList({"N|2026-06-30"}));
    // The check button shows the whole reversal log as a message.
    form->BtnVerificar->click();
    EXPECT_EQ(dialogs.last().text, estorno);
}

TEST_F(Cheques, AUserWithoutChangeRightsClearsButNeitherReversesNorDeletes)
{
    ScriptedDialogs dialogs;
    // Takes the CHEQUES2 right from user 2 and switches to that user.
    exec("update usuario set CHEQUES2 = 'N' where CODUSU = 2");
    usuario(2);
    auto* form = abre<TFrmChequeBaixado>("ControledeCheques1", "TFrmChequeBaixado");
    ASSERT_TRUE(form);
    ASSERT_TRUE(dm->QuCheque->Locate(QStringLiteral("CODCHE"), 2, {}));
    // Clearing is still allowed, but Delete on the pending grid is refused for lack of permission.
    form->PreDatados.baixa->click();
    EXPECT_EQ(rows("select CONCHE from cheque where CODCHE = 2"), QStringList({"S"}));
    form->PreDatados.grade->setFocus();
    press(form->PreDatados.grade, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para exclusão."));

    form->PageControl1->setCurrentIndex(2);
    ASSERT_TRUE(dm->QuCheque->Locate(QStringLiteral("CODCHE"), 2, {}));
    // On the cleared tab, reversal is refused and the cheque stays cleared.
    form->Baixados.baixa->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para alteração."));
    EXPECT_EQ(rows("select CONCHE from cheque where CODCHE = 2"), QStringList({"S"}));
    // Deleting a cleared cheque gives a different refusal, naming the MASTER user, and all 4
    // cheques remain.
    press(form->Baixados.grade, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Somente o usuário MASTER tem permissão para exclusão."));
    EXPECT_EQ(rows("select count(*) from cheque"), QStringList({"4"}));
}

TEST_F(Cheques, ChangeCalculatorAndPrintedList)
{
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmChequeBaixado>("ControledeCheques1", "TFrmChequeBaixado");
    ASSERT_TRUE(form);
    ASSERT_TRUE(dm->QuCheque->Locate(QStringLiteral("CODCHE"), 3, {}));
    // Cheque 3 is worth 45,50. The change for 100,00 is 54,50, broken into one 50 note, two 2
    // notes and one 0,50 coin.
    press(form, Qt::Key_F4);
    QTest::keyClicks(form->EditRecebido, QStringLiteral("100,00"));
    QTest::keyClick(form->EditRecebido, Qt::Key_Return);
    EXPECT_EQ(form->EditTroco->text(), "54,50");
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("1 Nota de R$ 50,00\r\n2 Nota de R$ 2,00\r\n1 Moeda de R$ 0,50")))
        << dialogs.last().text.toStdString();
    // 10 is less than the cheque's value, so the calculation is refused as invalid.
    form->EditRecebido->setText(QStringLiteral("10"));
    form->BtnCalcular->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Valor inválido"));

    QList<print::RenderedDocument> docs;
    // Replaces the preview with a capture of the rendered document, so nothing is shown on screen.
    form->PreviewRelatorio = [&](print::RenderedDocument& d, QWidget*) { docs << d; };
    form->PreDatados.imprimir->click();
    ASSERT_EQ(docs.size(), 1);
    // The printed cheque numbers equal the listed numbers, in the same order.
    EXPECT_EQ(test::printed(docs[0], QStringLiteral("txtNumche")), listados()) << "exactly the cheques listed";
}

TEST_F(Cheques, ThePostDatedFormStartsANewChequeAndSearchesByDate)
{
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmChequePredatado>("PrDatados1", "TFrmChequePredatado");
    ASSERT_TRUE(form);
    // This window opens already inserting a new cheque, with focus on the customer combo box or on
    // one of its children.
    EXPECT_EQ(dm->QuCheque->State(), dsInsert) << "a new cheque is started at once";
    QWidget* foco = QApplication::focusWidget();
    EXPECT_TRUE(foco == form->Registro->CmbCliente || form->Registro->CmbCliente->isAncestorOf(foco))
        << "the cursor starts on the customer, not on " << (foco ? foco->objectName().toStdString() : "nothing");
    test::FinanceFixture::picture(form, QStringLiteral("cheque-predatado"));
    press(form, Qt::Key_Escape);
    press(form, Qt::Key_F12);
    // Typing 30062026 in the due-date field lists only the cheques due 2026-06-30, which here is
    // 000202.
    QTest::keyClicks(form->EditVencimento, QStringLiteral("30062026"));
    EXPECT_EQ(listados(), QStringList({"000202"}));
    // Searching by number, "0001" lists 000101 alone.
    form->RadioNumero->setChecked(true);
    form->EditBusca->setText(QStringLiteral("0001"));
    EXPECT_EQ(listados(), QStringList({"000101"}));
}

} // namespace
