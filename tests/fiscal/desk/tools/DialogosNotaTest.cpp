// The desk's dialogs over the current invoice: the correction letter and the credit message,
// the item's import declaration and vehicle. Each is driven as a user would, by component name.

#include "fiscal/desk/tools/UCartaCorrecao.h"
#include "fiscal/desk/tools/UMsgDadosNFE.h"
#include "fiscal/desk/tools/UNFSaidaItemDialogos.h"

#include "tools/DeskToolsFixture.h"

#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTest>

using namespace zedmar;
using namespace zedmar::desktools;

namespace {

// Fixture for the invoice dialogs, built on the base fixture's emptied tables under the
// "dialogosnota" home: one invoice, one product and one invoice item that links them.
struct DialogosNota : test::DeskToolsFixture {
    DialogosNota() : DeskToolsFixture(QStringLiteral("dialogosnota")) {}
    void SetUp() override
    {
        // The base SetUp deletes from nfsaida, produto and nfsaidaprod, so the rows below must be
        // inserted after it runs or they would be wiped.
        DeskToolsFixture::SetUp();
        exec("insert into nfsaida (CODNFS, NUMENFS, TIPODOC) values (7, 123, 'NFE')");
        exec("insert into produto (CODPRO, DESPRO) values (5, 'MOTO 150 CILINDRADAS')");
        // Item row CODAUT 70 ties invoice 7 to product 5; the import-declaration and vehicle tests
        // open their queries on CODAUT = 70 and expect the item label to show product 5's
        // description.
        exec("insert into nfsaidaprod (CODAUT, CODNFS, CODPRO, QTDPRO) values (70, 7, 5, 1)");
        // The queries are positioned on these rows through abre; the base TearDown closes them and
        // restores their design SQL.
        abre(dm->QuNFSaida, "select * from nfsaida where CODNFS = 7");
        abre(dm->QuNFSaidaProd, "select * from nfsaidaprod where CODNFS = 7");
        abre(dm->QuProduto, "select * from produto where CODPRO = 5");
    }
};

TEST_F(DialogosNota, CorrectionLetterNeedsMoreThanFifteenCharactersAndRaisesTheSequence)
{
    TFrmCartaCorrecao* f = FrmCartaCorrecao();
    mostra(f);
    auto* seq = f->component<QSpinBox>(QStringLiteral("cxDBSpinEdit1"));
    // SEQCARTA is still null on the new invoice, and the spin box shows that as 0.
    EXPECT_EQ(seq->value(), 0) << "an empty sequence shows 0";
    screenshot(f, QStringLiteral("carta-correcao"));

    auto* texto = f->component<TDBMemo>(QStringLiteral("DBMemo1"));
    texto->setFocus();
    // The text is 15 digits padded with spaces, 21 characters in all, and the dialog rejects it,
    // so the padding does not count toward the limit; SEQCARTA stays null, which ifnull turns into
    // 'vazio'.
    QTest::keyClicks(texto, QStringLiteral("   123456789012345   "));
    clica(f, "cxButton1");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar mais que 15 caracteres na carta de correção."));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(scalar("select ifnull(SEQCARTA, 'vazio') from nfsaida where CODNFS = 7"), QStringLiteral("vazio"));

    texto->setFocus();
    // selectAll makes the typed text replace the old letter; Return is then pressed to show it
    // adds no line break, and "6  " at the end gives 16 digits once trimmed.
    texto->selectAll();
    QTest::keyClicks(texto, QStringLiteral("  123456789012345"));
    QTest::keyClick(texto, Qt::Key_Return);
    EXPECT_FALSE(texto->Text().contains(u'\n')) << "Enter does not break the letter's line";
    texto->setFocus();
    texto->moveCursor(QTextCursor::End);
    QTest::keyClicks(texto, QStringLiteral("6  "));
    // The queued answer is used by the next message box, here the send confirmation.
    dialogs.answer(MsgResult::No);
    clica(f, "cxButton1");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma o Envio ?"));
    EXPECT_TRUE(f->isVisible()) << "declining keeps the letter open";
    EXPECT_EQ(texto->Text().trimmed(), QStringLiteral("1234567890123456"));

    // Answering Yes sends: the form closes, the result becomes "S" and the sequence goes from null
    // to 1; OBSCARTA is compared trimmed, so its stored padding is not asserted.
    dialogs.answer(MsgResult::Yes);
    clica(f, "cxButton1");
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(ResultadoCartaCorrecao(), QStringLiteral("S"));
    EXPECT_EQ(scalar("select SEQCARTA from nfsaida where CODNFS = 7"), QStringLiteral("1"));
    EXPECT_EQ(scalar("select trim(OBSCARTA) from nfsaida where CODNFS = 7"), QStringLiteral("1234567890123456"));
    EXPECT_TRUE(dm->DsNFSaida->AutoEdit()) << "the desk's own setting comes back";

    // The second letter of the note starts from the stored sequence.
    mostra(f);
    // Reopening the same form resets the result to "N"; the spin box now reads the stored 1, and
    // the next send stores 2.
    EXPECT_EQ(ResultadoCartaCorrecao(), QStringLiteral("N"));
    EXPECT_EQ(seq->value(), 1);
    dialogs.answer(MsgResult::Yes);
    clica(f, "cxButton1");
    EXPECT_EQ(scalar("select SEQCARTA from nfsaida where CODNFS = 7"), QStringLiteral("2"));
}

// Typed text and sequence 3 are entered, the confirmation is declined and the window is closed
// with Alt+F4; neither column may change.
TEST_F(DialogosNota, ClosingTheLetterWithoutSendingKeepsTheRowAsItWas)
{
    TFrmCartaCorrecao* f = FrmCartaCorrecao();
    mostra(f);
    auto* texto = f->component<TDBMemo>(QStringLiteral("DBMemo1"));
    texto->setFocus();
    QTest::keyClicks(texto, QStringLiteral("Corrige o peso bruto para 12 kg"));
    f->component<QSpinBox>(QStringLiteral("cxDBSpinEdit1"))->setValue(3);
    dialogs.answer(MsgResult::No);
    clica(f, "cxButton1");
    tecla(f, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(ResultadoCartaCorrecao(), QStringLiteral("N"));
    EXPECT_FALSE(dm->QuNFSaida->Editing());
    // The concat gives "--" only when both SEQCARTA and OBSCARTA are still null.
    EXPECT_EQ(scalar("select concat(ifnull(SEQCARTA, '-'), ifnull(OBSCARTA, '-')) from nfsaida where CODNFS = 7"), QStringLiteral("--"));
}

TEST_F(DialogosNota, CreditMessageIsSavedByItsButtonOnly)
{
    TFrmMsgDadosNFE* f = FrmMsgDadosNFE();
    mostra(f);
    // Showing this dialog leaves the config query in edit mode, so the memo and calc edit write
    // into it.
    EXPECT_TRUE(dm->QuConfig->Editing());
    screenshot(f, QStringLiteral("msg-dados-nfe"));
    auto* msg = f->component<TDBMemo>(QStringLiteral("DBMemo1"));
    msg->setFocus();
    QTest::keyClicks(msg, QStringLiteral("Credito de VVALOR a VALIQUOTA"));
    QTest::keyClick(msg, Qt::Key_Return);
    // Return in the message memo moves focus on to Memo1 instead of adding a line, so the stored
    // text stays one line.
    EXPECT_TRUE(f->component<QPlainTextEdit>(QStringLiteral("Memo1"))->hasFocus()) << "Enter leaves the message";
    EXPECT_EQ(msg->Text(), QStringLiteral("Credito de VVALOR a VALIQUOTA"));
    auto* aliquota = f->component<TDBEdit>(QStringLiteral("cxDBCalcEdit1"));
    aliquota->setFocus();
    aliquota->selectAll();
    // The rate is typed with a decimal comma, "3,5", and reads back from config as 3.5.
    QTest::keyClicks(aliquota, QStringLiteral("3,5"));
    clica(f, "cxButton1");
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(scalar("select concat(MSGDADOSNFE, '|', ALIQUOTADADOSNFE) from config"), QStringLiteral("Credito de VVALOR a VALIQUOTA|3.5"));

    // The same form is shown again; text typed after " perdido" and dropped by Alt+F4 must cancel
    // the config edit and leave the saved message as it was.
    mostra(f);
    msg->setFocus();
    QTest::keyClicks(msg, QStringLiteral(" perdido"));
    tecla(f, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(dm->QuConfig->Editing());
    EXPECT_EQ(scalar("select MSGDADOSNFE from config"), QStringLiteral("Credito de VVALOR a VALIQUOTA"));
}

TEST_F(DialogosNota, ImportDeclarationNeedsEveryField)
{
    // Item 70 has no import declaration yet, so the query opens empty and the first fill appends a
    // row.
    abre(dm->QuNFSaidaProdDI, "select * from nfsaidaproddi where CODAUT = 70");
    TADOQuery* di = dm->QuNFSaidaProdDI;
    // Appends only when the query is not already editing, so each pass of the loop refills the
    // same pending row before one column is cleared.
    const auto preenche = [&] {
        if (!di->Editing())
            di->Append();
        di->FieldByName("CODAUT")->setAsInteger(70);
        di->FieldByName("NDI")->setAsString("2612345678");
        di->FieldByName("DATADI")->setValue(QDate(2026, 12, 1));
        di->FieldByName("LOCALDESEMBARQUE")->setAsString("PORTO DE SANTOS");
        di->FieldByName("UFDESEMBARQUE")->setAsString("SP");
        di->FieldByName("DATADESEMBARQUE")->setValue(QDate(2026, 12, 3));
        di->FieldByName("TIPOTRANSPORTE")->setAsString("1 - Marítima;");
        di->FieldByName("TIPOINTERMEDIARIO")->setAsString("1 - Importação por conta própria;");
        di->FieldByName("NOMEEXPORTADOR")->setAsString("EXP01");
        di->FieldByName("NADICAO")->setAsInteger(1);
        di->FieldByName("NSEQADICAO")->setAsInteger(2);
        di->FieldByName("NOMEFABRICANTE")->setAsString("FAB01");
    };
    TFrmNFSaidaExportacaoDI* f = FrmNFSaidaExportacaoDI();
    // Each of the 11 columns is cleared in turn; every pass must show the same message, keep the
    // form open and write no row.
    for (const char* coluna : {"NDI", "DATADI", "LOCALDESEMBARQUE", "UFDESEMBARQUE", "DATADESEMBARQUE", "TIPOTRANSPORTE",
                               "TIPOINTERMEDIARIO", "NOMEEXPORTADOR", "NADICAO", "NSEQADICAO", "NOMEFABRICANTE"}) {
        preenche();
        di->FieldByName(QLatin1String(coluna))->Clear();
        mostra(f);
        clica(f, "cxButton1");
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Todos os campos devem ser preenchidos.")) << coluna;
        EXPECT_TRUE(f->isVisible()) << coluna;
        EXPECT_EQ(scalar("select count(*) from nfsaidaproddi"), QStringLiteral("0")) << coluna;
    }
    // The label is " Item: " followed by the description of the product on the item.
    EXPECT_EQ(f->LblProduto->text(), QStringLiteral(" Item: MOTO 150 CILINDRADAS"));

    // The empty line of a list is not a choice; "5 - Postal" is stored as the list shows it.
    preenche();
    auto* via = f->component<TDBComboBox>(QStringLiteral("DBComboBox1"));
    // Picks an entry by its text and emits activated as a user's choice would; the ASSERT returns
    // only from the lambda.
    const auto escolhe = [&](const QString& texto) {
        const int i = via->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        via->setCurrentIndex(i);
        emit via->activated(i);
    };
    // The blank entry is selected and rejected with the same message as an empty field.
    escolhe(QString());
    clica(f, "cxButton1");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Todos os campos devem ser preenchidos."));
    screenshot(f, QStringLiteral("nfsaida-di"));
    escolhe(QStringLiteral("5 - Postal"));
    // Counting the shown messages before the click proves that a valid save shows none.
    const int mensagens = dialogs.shown().size();
    clica(f, "cxButton1");
    EXPECT_EQ(dialogs.shown().size(), mensagens);
    EXPECT_FALSE(f->isVisible());
    // DATADI is read back in ISO form, so 1 December 2026 becomes 2026-12-01.
    EXPECT_EQ(scalar("select concat(TIPOTRANSPORTE, '|', NDI, '|', DATADI) from nfsaidaproddi where CODAUT = 70"),
              QStringLiteral("5 - Postal|2612345678|2026-12-01"));

    // Closing without the button drops what was changed.
    di->Edit();
    di->FieldByName("NDI")->setAsString("9999999999");
    mostra(f);
    tecla(f, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(scalar("select NDI from nfsaidaproddi where CODAUT = 70"), QStringLiteral("2612345678"));
}

TEST_F(DialogosNota, VehicleSavedLinksTheItemToTheLastSavedVehicle)
{
    abre(dm->QuNFSaidaVeiculo, "select * from nfsaidaveiculo where CODAUT = 70");
    TADOQuery* v = dm->QuNFSaidaVeiculo;
    TFrmNFSaidaVeiculo* f = FrmNFSaidaVeiculo();
    // Appends a vehicle for item 70 and product 5, shows the form and types the given chassis into
    // its text edit.
    const auto novo = [&](const QString& chassi) {
        v->Append();
        v->FieldByName("CODAUT")->setAsInteger(70);
        v->FieldByName("CODPRO")->setAsInteger(5);
        mostra(f);
        auto* edit = f->component<TDBEdit>(QStringLiteral("cxDBTextEdit1"));
        edit->setFocus();
        QTest::keyClicks(edit, chassi);
    };

    novo(QStringLiteral("9BWZZZ377VT004251"));
    EXPECT_EQ(f->LblProduto->text(), QStringLiteral(" Item: MOTO 150 CILINDRADAS"));
    screenshot(f, QStringLiteral("nfsaida-veiculo"));
    // The confirmation closes the form on either answer; with No the appended row stays in insert
    // state and nothing reaches the table.
    dialogs.answer(MsgResult::No);
    clica(f, "cxButton1");
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Certifique-se que todos os dados tenham sidos preenchidos.\r\n\r\nDeseja continuar ?"));
    EXPECT_FALSE(f->isVisible()) << "No closes too";
    EXPECT_EQ(v->State(), dsInsert) << "the pending row is left to the desk";
    EXPECT_EQ(scalar("select count(*) from nfsaidaveiculo"), QStringLiteral("0"));

    // Reopened on the still-pending row, Yes saves it and writes its CODVEI onto item 70.
    mostra(f);
    dialogs.answer(MsgResult::Yes);
    clica(f, "cxButton1");
    const QString primeiro = scalar("select CODVEI from nfsaidaveiculo where CHASSI = '9BWZZZ377VT004251'");
    ASSERT_FALSE(primeiro.isEmpty());
    EXPECT_EQ(scalar("select CODVEI from nfsaidaprod where CODAUT = 70"), primeiro);

    // A second vehicle saved for the same item replaces the item's CODVEI with the newer vehicle's
    // code.
    novo(QStringLiteral("9BWZZZ377VT009999"));
    dialogs.answer(MsgResult::Yes);
    clica(f, "cxButton1");
    const QString segundo = scalar("select CODVEI from nfsaidaveiculo where CHASSI = '9BWZZZ377VT009999'");
    EXPECT_NE(segundo, primeiro);
    EXPECT_EQ(scalar("select CODVEI from nfsaidaprod where CODAUT = 70"), segundo);
}

} // namespace
