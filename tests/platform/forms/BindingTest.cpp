/*
 * Checks how bind and guarded run a handler: a silent stop from Abort ends it with no dialog, and
 * any other exception is caught and shown through the dialog layer, with the application's display
 * name as caption and an error icon, so nothing escapes to the event loop. ScriptedDialogs records
 * each shown message so the tests can read them back. A bound handler may take the signal's
 * arguments or none. A menu item's Click lets the stop travel up into the handler that called it,
 * while trigger, the path a user's click takes, ends the stop at the item.
 */
#include "support/ScriptedDialogs.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TMenuItem.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "Printers.h"
#include <stdexcept>

using namespace zedmar;

TEST(Binding, SilentStopEndsTheActionWithoutAMessage)
{
    ScriptedDialogs dialogs;
    QPushButton button;
    int before = 0, after = 0;
    bind(&button, &QPushButton::clicked, [&] {
        ++before;
        // Abort throws the silent stop, so the rest of the lambda is skipped and the second
        // counter must stay at zero.
        Abort();
        ++after;
    });
    button.click();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(Binding, OtherErrorsShowTheirTextAndNeverReachTheEventLoop)
{
    QGuiApplication::setApplicationDisplayName("Zdmr - Controle de Estoque");
    ScriptedDialogs dialogs;
    QPushButton button;
    bind(&button, &QPushButton::clicked, [] { throw std::runtime_error("Tabela 'zedmar.xyz' não existe"); });
    button.click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text, "Tabela 'zedmar.xyz' não existe");
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Error);
    EXPECT_EQ(dialogs.last().caption, "Zdmr - Controle de Estoque");

    // A second binding on the same button: click() emits pressed and then clicked, so both
    // handlers run and two more messages follow the first one.
    bind(&button, &QPushButton::pressed, [] { throw 42; });
    button.click();
    // pressed fires before clicked: the unknown error, then the runtime_error again
    EXPECT_EQ(dialogs.messages().mid(1), QStringList({"Erro desconhecido.", "Tabela 'zedmar.xyz' não existe"}));
}

TEST(Binding, HandlerGetsTheSignalArgumentsWhenItTakesThem)
{
    QCheckBox box;
    QList<bool> states;
    int plain = 0;
    bind(&box, &QCheckBox::toggled, [&](bool on) { states << on; });
    bind(&box, &QCheckBox::toggled, [&] { ++plain; });
    box.setChecked(true);
    box.setChecked(false);
    EXPECT_EQ(states, QList<bool>({true, false}));
    EXPECT_EQ(plain, 2);
}

TEST(Binding, GuardedReportsHowTheHandlerEnded)
{
    ScriptedDialogs dialogs;
    EXPECT_EQ(guarded([] {}), HandlerOutcome::Completed);
    EXPECT_EQ(guarded([] { Abort(); }), HandlerOutcome::Aborted);
    // Only the failing handler reaches the dialogs; the normal return and the stop show nothing,
    // so the list holds one message.
    EXPECT_EQ(guarded([] { throw std::logic_error("x"); }), HandlerOutcome::Failed);
    EXPECT_EQ(dialogs.messages(), QStringList{"x"});
}

// A refused permission inside a menu item's handler also ends the form that clicked it.
TEST(Binding, MenuItemClickLetsTheSilentStopReachTheCaller)
{
    ScriptedDialogs dialogs;
    TMenuItem clientes("Clientes1", "&Clientes");
    clientes.OnClick = [] {
        ShowMessage("Usuário sem permissão!");
        Abort();
    };
    bool callerContinued = false;
    QPushButton button;
    bind(&button, &QPushButton::clicked, [&] {
        // Click calls OnClick directly, so the stop propagates out of it into this handler and the
        // flag below is never set.
        clientes.Click();
        callerContinued = true;
    });
    button.click();
    EXPECT_FALSE(callerContinued);
    EXPECT_EQ(dialogs.messages(), QStringList{"Usuário sem permissão!"});

    clientes.trigger(); // a user's click: the boundary swallows the stop
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(clientes.objectName(), "Clientes1");
}
