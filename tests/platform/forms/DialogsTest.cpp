/*
 * Tests the dialog layer: free functions such as MessageBox, MessageDlg, ShowMessage, InputQuery,
 * InputBox and the file dialogs all go through DialogService::instance(). Most tests install a
 * ScriptedDialogs, which hands out queued answers in call order, records each shown dialog (kind,
 * caption, text, buttons, icon, modality, answer) and counts questions that found no answer.
 * ScriptedDialogs objects nest, and each one puts back the previous service when it ends. The last
 * test uses WidgetDialogs, which opens real Qt boxes, and drives them from zero-delay timers that
 * fire inside the box's modal loop.
 */
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "Printers.h"

using namespace zedmar;

TEST(Dialogs, MessageBoxFlagsBecomeCaptionButtonsIconAndModality)
{
    ScriptedDialogs dialogs;
    // Two answers are queued for the two questions. The third box offers only OK and is recorded
    // as answered OK without using the queue, so pending() ends at zero.
    dialogs.answer(MsgResult::No).answer(MsgResult::Cancel);
    // The mb flags are added into one value carrying buttons, icon, modality and default button,
    // and the record below splits them back into separate fields.
    EXPECT_EQ(MessageBox(" Trocar Usuário?", "Aviso", mb::YesNo + mb::IconQuestion), MsgResult::No);
    EXPECT_EQ(MessageBox("Confirma Exclusão?", "Aviso", mb::OKCancel + mb::SystemModal + mb::DefButton2),
              MsgResult::Cancel);
    MessageBox("Operação efetuada com sucesso.", "Atenção", mb::OK + mb::SystemModal + mb::IconInformation);

    ASSERT_EQ(dialogs.shown().size(), 3);
    const auto& q = dialogs.shown()[0];
    EXPECT_EQ(q.caption, "Aviso");
    EXPECT_EQ(q.text, " Trocar Usuário?");
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_FALSE(q.systemModal);
    EXPECT_EQ(dialogs.shown()[1].buttons, MsgButtons::OKCancel);
    EXPECT_TRUE(dialogs.shown()[1].systemModal);
    EXPECT_EQ(dialogs.shown()[2].answer, MsgResult::OK);
    EXPECT_EQ(dialogs.shown()[2].icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(dialogs.unanswered(), 0);
}

TEST(Dialogs, PlainMessagesNeedNoAnswerAndLeaveQueuedAnswersInOrder)
{
    // ShowMessage takes no caption, so it uses the application display name, as the check on
    // shown()[0] confirms. MessageDlg takes its caption from the dialog type instead.
    QGuiApplication::setApplicationDisplayName("Zdmr - Controle de Estoque");
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    // A plain message uses no queued answer, so the Yes is still there for the MessageDlg
    // question.
    ShowMessage("CPF Inválido");
    EXPECT_EQ(MessageDlg("Deseja continuar?", MsgDlgType::Confirmation, MsgButtons::YesNo), MsgResult::Yes);
    EXPECT_EQ(dialogs.messages(), QStringList({"CPF Inválido", "Deseja continuar?"}));
    EXPECT_EQ(dialogs.shown()[0].caption, "Zdmr - Controle de Estoque");
    EXPECT_EQ(dialogs.shown()[1].caption, "Confirmação");
}

TEST(Dialogs, AQuestionWithoutAnAnswerIsRecordedAndRefused)
{
    ScriptedDialogs dialogs;
    // With nothing queued, each question gets its refusing button (No for YesNo, Cancel for
    // OKCancel) and is counted as unanswered.
    EXPECT_EQ(MessageBox("Excluir?", "Aviso", mb::YesNo), MsgResult::No);
    EXPECT_EQ(MessageBox("Excluir?", "Aviso", mb::OKCancel), MsgResult::Cancel);
    EXPECT_EQ(dialogs.unanswered(), 2);
}

TEST(Dialogs, InputBoxTellsCancelFromAnEmptyAnswer)
{
    ScriptedDialogs dialogs;
    // An empty typed text is a separate answer from cancelInput(). The fourth input below has
    // nothing queued.
    dialogs.type("").cancelInput().type("123");
    QString value = "inicial";
    // InputQuery returns true for an accepted empty text and writes it into value. A cancel
    // returns false and leaves value as it was.
    EXPECT_TRUE(InputQuery("Consulta Recibo", "Número do Recibo", value));
    EXPECT_EQ(value, "");
    value = "inicial";
    EXPECT_FALSE(InputQuery("Consulta Recibo", "Número do Recibo", value));
    EXPECT_EQ(value, "inicial");
    EXPECT_EQ(InputBox("Informação", "Pedido", "0"), "123");
    EXPECT_EQ(InputBox("Informação", "Pedido", "0"), "0"); // unanswered: Cancel keeps the default
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(dialogs.shown()[0].caption, "Consulta Recibo");
    EXPECT_EQ(dialogs.shown()[0].text, "Número do Recibo");
    EXPECT_EQ(dialogs.unanswered(), 1);
}

TEST(Dialogs, FileDialogsAnswerWithThePathOrCancel)
{
    ScriptedDialogs dialogs;
    // cancelInput() also answers a file dialog, so the cancelled save counts as answered.
    dialogs.chooseFile("/tmp/nota.xml").cancelInput();
    EXPECT_EQ(OpenFileDialog("Abrir XML", "XML (*.xml)").value_or(""), "/tmp/nota.xml");
    // A cancelled file dialog gives an empty optional, not an empty path.
    EXPECT_FALSE(SaveFileDialog("Salvar", "PDF (*.pdf)", {}, "a.pdf", "pdf").has_value());
    EXPECT_EQ(dialogs.shown()[0].fileKind, FileDialogKind::Open);
    EXPECT_EQ(dialogs.shown()[1].fileKind, FileDialogKind::Save);
    EXPECT_EQ(dialogs.unanswered(), 0);
}

TEST(Dialogs, ScriptedServiceRestoresThePreviousOneWhenItEnds)
{
    // This is whatever service is current before the nested scripts: the default one or one
    // installed earlier.
    DialogService* before = &DialogService::instance();
    {
        ScriptedDialogs outer;
        {
            ScriptedDialogs inner;
            EXPECT_EQ(&DialogService::instance(), &inner);
        }
        EXPECT_EQ(&DialogService::instance(), &outer);
    }
    EXPECT_EQ(&DialogService::instance(), before);
}

// The widget service shows a real box; a user presses its buttons.
TEST(Dialogs, WidgetBoxShowsPortugueseButtonsAndReturnsThePressedOne)
{
    WidgetDialogs widgets;
    QStringList seen;
    QString title;
    // A zero-delay timer fires only once message() has entered the box's modal loop, so
    // activeModalWidget() is the box. A failed ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            seen << b->text();
        // Button texts carry '&' before the mnemonic letter, so the match must include it.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "&Não")
                b->click();
    });
    MessageRequest request{"Aviso", "Gostaria de importa-los agora ?", MsgButtons::YesNo, MsgIcon::Question, 1, false};
    EXPECT_EQ(widgets.message(request), MsgResult::No);
    EXPECT_EQ(title, "Aviso");
    seen.sort();
    EXPECT_EQ(seen, QStringList({"&Não", "&Sim"}));

    QTimer::singleShot(0, [] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(input, nullptr);
        // Accepting with an empty text must give an engaged optional holding "", which keeps it
        // apart from the cancel below.
        input->setTextValue("");
        input->accept();
    });
    EXPECT_EQ(widgets.input({"Chave", "Informe", "x", false}), std::optional<QString>(""));
    // Closing the dialog instead of accepting it gives nullopt.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(widgets.input({"Chave", "Informe", "x", false}), std::nullopt);
}
