/*
 * Creates one data module for the whole test program on a test database whose schema is updated
 * first, and logs in as the first user. The helpers route keys, typing, activation and navigator
 * clicks through Qt's event loop, so register forms react as they do for a user. Every test's
 * SetUp calls dataModule(), and TearDown deletes every form still open.
 */
#include "RegistersFixture.h"

#include "data/Schema.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TForm.h"
#include "platform/services/Session.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QLineEdit>
#include <QToolButton>

namespace zedmar::test {

TDM& dataModule()
{
    // The static local runs this lambda only on the first call; every later call returns the same
    // module, so the schema update and the login happen once per program.
    static TDM* dm = [] {
        auto* created = new TDM;
        SetDM(created);
        created->Connect->setConnectionString(TestDatabase::instance().connectionString());
        {
            // A separate connection, living only in this block, updates the schema before the
            // module's own connection opens, so the module's queries see the updated tables.
            TADOConnection setup;
            setup.setConnectionString(TestDatabase::instance().connectionString());
            setup.Open();
            SchemaUpdater(setup).update();
        }
        created->Connect->Open();
        // Close then Open makes the user query read current rows, so FieldByName below takes its
        // code from the first row.
        created->QuUsuario->Close();
        created->QuUsuario->Open();
        // Logged in as the first user, the administrator.
        Session::current().begin(created->Connect, created->QuUsuario->FieldByName(QStringLiteral("CODUSU"))->AsInteger(),
                                 QStringLiteral("L"));
        // Forms see a fixed screen size rather than the size of the display that runs the tests.
        TForm::setScreenSizeForTesting(QSize(1024, 768));
        return created;
    }();
    return *dm;
}

void RegisterTest::SetUp()
{
    dataModule();
}

void RegisterTest::TearDown()
{
    // Deletes whatever forms a test left open so the next test starts with none; processEvents
    // then handles the events those deletions posted.
    for (TForm* f : TForm::forms())
        delete f;
    QCoreApplication::processEvents();
}

QString RegisterTest::scalar(const QString& sql)
{
    return test::scalar(*dataModule().Connect, sql, QStringLiteral("<none>"), QStringLiteral("<null>"));
}

void RegisterTest::exec(const QString& sql)
{
    test::exec(*dataModule().Connect, sql);
}

void RegisterTest::activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w->window());
    QCoreApplication::processEvents();
}

void RegisterTest::press(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    // Keys reach the form through the focused control, as a user's keys do.
    QWidget* focus = QApplication::focusWidget();
    // When nothing has focus, the key goes to the given widget instead.
    QTest::keyClick(focus ? focus : w, Qt::Key(key), mods);
    QCoreApplication::processEvents();
}

void RegisterTest::typeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    // Select-all plus Backspace clears a line edit by keys, so its change handling runs as it does
    // for a user; other widgets receive the text after what they already hold.
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->selectAll();
        QTest::keyClick(w, Qt::Key_Backspace);
    }
    QTest::keyClicks(w, text);
    QCoreApplication::processEvents();
}

void RegisterTest::navigator(QWidget* form, int index)
{
    auto* nav = form->findChild<TDBNavigator*>(QStringLiteral("cxDBNavigator1"));
    // ASSERT_NE in a void helper returns from the helper only; the test itself goes on.
    ASSERT_NE(nav, nullptr);
    nav->button(index)->click();
    QCoreApplication::processEvents();
}

} // namespace zedmar::test
