/*
 * Checks the desktop-services layer in three ways. It checks how a mail message becomes a mail
 * client's argument list. It checks that constructing RecordingSystemServices makes it the
 * process-wide SystemServices instance, which then records calls instead of acting on the desktop.
 * It checks that the real DesktopServices rejects a message with an absent attachment before
 * starting the client.
 */
#include "platform/forms/Abort.h"
#include "support/RecordingSystemServices.h"

#include <gtest/gtest.h>

#include "Printers.h"

using namespace zedmar;

TEST(SystemServices, MailGoesToTheClientAsAnArgumentList)
{
    MailMessage m;
    // The blank recipient has no counterpart in the expected list, so whitespace-only addresses
    // are dropped.
    m.recipients = {"-x@evil", "cliente@exemplo.com.br", " "};
    m.subject = "NF-e 123; rm -rf ~";
    m.body = "Segue a nota \"fiscal\" $(id)";
    m.attachments = {"/tmp/a b.pdf", "--help"};
    const QStringList args = DesktopServices::mailArguments(m);
    // Each value is its own list element after its flag, so shell characters and leading dashes
    // stay literal. The order is fixed: --utf8, subject, body, attachments, then recipients.
    EXPECT_EQ(args, QStringList({"--utf8", "--subject", "NF-e 123; rm -rf ~", "--body",
                                 "Segue a nota \"fiscal\" $(id)", "--attach", "/tmp/a b.pdf", "--attach",
                                 "--help", "--to", "-x@evil", "--to", "cliente@exemplo.com.br"}));
}

TEST(SystemServices, RecordingServicesStandInForTheDesktop)
{
    RecordingSystemServices os;
    EXPECT_EQ(&SystemServices::instance(), &os);
    SystemServices::instance().beep(1000, 200);
    SystemServices::instance().openUrl(QUrl("https://exemplo.com.br/videos/recebimento.mp4"));
    SystemServices::instance().setClipboardText("12345");
    EXPECT_EQ(SystemServices::instance().clipboardText(), "12345");
    EXPECT_EQ(SystemServices::instance().hostName(), "estacao-teste");
    ASSERT_EQ(os.beeps.size(), 1);
    EXPECT_EQ(os.beeps[0].frequency, 1000);
    EXPECT_EQ(os.beeps[0].durationMs, 200);
    EXPECT_EQ(os.opened, QList<QUrl>{QUrl("https://exemplo.com.br/videos/recebimento.mp4")});

    bool after = false;
    // RestartPrograma records the delay and then throws EAbort, so the assignment to after never
    // runs.
    EXPECT_THROW(
        {
            RestartPrograma(2000);
            after = true;
        },
        EAbort);
    EXPECT_FALSE(after);
    EXPECT_EQ(os.restarts, QList<int>{2000});
}

TEST(SystemServices, DesktopMailReportsAMissingAttachmentWithoutStartingTheClient)
{
    DesktopServices desktop;
    MailMessage m;
    m.recipients = {"a@b.c"};
    m.attachments = {"/nonexistent/nota.pdf"};
    EXPECT_EQ(desktop.sendMail(m), mail::AttachmentMissing);
    EXPECT_FALSE(desktop.hostName().isEmpty());
}
