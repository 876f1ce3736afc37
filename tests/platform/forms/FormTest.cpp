/*
 * Exercises TForm, a QWidget-based form with overridable hooks (FormShow, FormActivate,
 * FormDeactivate, FormCloseQuery, FormClose, FormKeyDown), close actions (caHide, caFree, caNone)
 * and modal results. The test forms subclass TForm to log these hooks or steer them through public
 * fields. The helpers flush deferred deletions and force activation so the tests need no user
 * input. The cases cover hiding and freeing, the ShowModal loop, MDI children in an area set with
 * setMdiArea, scaling from a reference resolution, keyboard navigation with KeyPreview, handlers
 * during destruction, single delivery of a key, and Brazilian translations. Static settings (MDI
 * area, screen size) are reset at each test's end.
 */
#include "support/ScriptedDialogs.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TForm.h"
#include "platform/forms/Translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

#include "Printers.h"

using namespace zedmar;

namespace {

/// A form that logs its handlers and can be told how to close.
class LogForm : public TForm {
public:
    explicit LogForm(QWidget* owner = nullptr, const QString& name = "FrmLog") : TForm(owner, name) {}
    // Each hook appends its name here, in call order.
    QStringList log;
    bool refuseClose = false;
    // When set, this replaces the action FormClose receives; when unset, the default action
    // stands.
    std::optional<TCloseAction> closeAction;
    bool abortOnShow = false;

protected:
    void FormShow() override
    {
        log << "show";
        // Show must catch this and show its text as a message;
        // AnErrorInFormShowIsShownAndTheFormStaysOpen checks that.
        if (abortOnShow)
            throw std::runtime_error("PSP configurado é inválido");
    }
    void FormActivate() override { log << "activate"; }
    void FormDeactivate() override { log << "deactivate"; }
    void FormCloseQuery(bool& canClose) override
    {
        log << "closequery";
        canClose = !refuseClose;
    }
    void FormClose(TCloseAction& action) override
    {
        // The action is logged as received, before any override, so the log shows the default for
        // the form's style.
        log << QString("close:%1").arg(int(action));
        if (closeAction)
            action = *closeAction;
    }
};

// Objects passed to deleteLater go only when DeferredDelete events are sent. The second pass picks
// up deletions posted while the first pass ran.
void flushDeletes()
{
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Setting the active window directly, as well as asking for it, lets the tests see focus and
// activation without waiting on the window system.
void activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

} // namespace

TEST(Form, CloseHidesByDefaultAndFreesWithCaFree)
{
    auto* form = new LogForm;
    QPointer<LogForm> alive(form);
    form->Show();
    EXPECT_TRUE(TForm::exists(form));
    form->Close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(TForm::exists(form)); // hidden, not freed
    // mid(1) drops the leading "show". With no closeAction set, FormClose gets caHide, and the
    // form is hidden but still registered.
    EXPECT_EQ(form->log.mid(1), QStringList({"closequery", QString("close:%1").arg(caHide)}));

    form->closeAction = caFree;
    form->Show();
    form->Close();
    // With caFree, exists() and forms() drop the form at once, while the QPointer stays set until
    // the deferred deletion runs.
    EXPECT_FALSE(TForm::exists(form)); // at once, before the deletion runs
    EXPECT_FALSE(TForm::forms().contains(form));
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
}

TEST(Form, CloseQueryAndCaNoneKeepTheFormOpen)
{
    LogForm form;
    form.Show();
    form.refuseClose = true;
    // A refused FormCloseQuery means FormClose is never called, so no close entry is logged.
    form.Close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.log.contains(QString("close:%1").arg(caHide)));
    form.refuseClose = false;
    form.closeAction = caNone;
    // With caNone, FormClose runs but the form stays shown.
    form.Close();
    EXPECT_TRUE(form.isVisible());
}

TEST(Form, AnErrorInFormShowIsShownAndTheFormStaysOpen)
{
    ScriptedDialogs dialogs;
    LogForm form;
    form.abortOnShow = true;
    form.Show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.messages(), QStringList{"PSP configurado é inválido"});
}

TEST(Form, ShowModalReturnsTheResultSetByAHandler)
{
    LogForm form;
    auto* ok = new QPushButton("OK", &form);
    ok->setObjectName("btnOK");
    // setModalResult does not close the form on the spot. The handler finishes first, then the
    // close query and close hooks run, as the log order shows.
    bind(ok, &QPushButton::clicked, [&] {
        form.setModalResult(mrOk);
        form.log << "after-result"; // the handler runs to its end before the form closes
    });
    QTimer::singleShot(0, [&] { form.component<QPushButton>("btnOK")->click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.isVisible());
    // Activation entries depend on the window system, so they are dropped before comparing.
    form.log.removeAll("activate");
    form.log.removeAll("deactivate");
    EXPECT_EQ(form.log, QStringList({"show", "after-result", "closequery", QString("close:%1").arg(caHide)}));

    // The close box gives Cancel; a refused close keeps the modal loop running.
    form.log.clear();
    form.refuseClose = true;
    // close() takes the close-box path. The refused first attempt keeps the modal loop running,
    // and the second one ends it with mrCancel.
    QTimer::singleShot(0, [&] {
        form.close();
        EXPECT_TRUE(form.isVisible());
        form.refuseClose = false;
        form.close();
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Form, ModalFormFreedOnCloseGoesAwayAfterShowModalReturns)
{
    QPointer<LogForm> form = new LogForm;
    form->closeAction = caFree;
    QTimer::singleShot(0, [&] { form->setModalResult(mrYes); });
    EXPECT_EQ(form->ShowModal(), mrYes);
    // After ShowModal returns, the form object still exists but is already unregistered; its
    // deletion is deferred.
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(TForm::exists(form.data()));
    flushDeletes();
    EXPECT_TRUE(form.isNull());
}

TEST(Form, MdiChildrenLiveInTheAreaActivateAndFreeThemselves)
{
    QWidget main;
    auto* area = new QMdiArea(&main);
    area->resize(800, 600);
    // The MDI area is a static setting, cleared at the test's end so other tests see top-level
    // forms.
    TForm::setMdiArea(area);
    activate(&main);

    QPointer<LogForm> a = new LogForm(&main, "FrmA");
    // As an MDI child, Show wraps the form in a QMdiSubWindow inside the area, and the maximized
    // state carries over through that frame.
    a->setFormStyle(fsMDIChild);
    a->setWindowState(wsMaximized);
    a->Show();
    ASSERT_NE(a->subWindow(), nullptr);
    EXPECT_EQ(a->subWindow()->mdiArea(), area);
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(TForm::activeMdiChild(), a.data());
    EXPECT_EQ(a->WindowState(), wsMaximized);

    QPointer<LogForm> b = new LogForm(&main, "FrmB");
    b->setFormStyle(fsMDIChild);
    b->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(TForm::activeMdiChild(), b.data());
    // a was activated on its own Show, then deactivated when b became the active child.
    EXPECT_EQ(a->log, QStringList({"show", "activate", "deactivate"}));

    a->BringToFront();
    EXPECT_EQ(TForm::activeMdiChild(), a.data());
    EXPECT_EQ(b->log.last(), "deactivate");

    // Closing a child frees it (the default of children) and the other becomes active again.
    b->Close();
    EXPECT_FALSE(TForm::exists(b.data()));
    flushDeletes();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(area->subWindowList().size(), 1);

    a->Close();
    flushDeletes();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());

    // A child deleted on its own takes its frame with it.
    auto* c = new LogForm(&main, "FrmC");
    c->setFormStyle(fsMDIChild);
    c->Show();
    EXPECT_EQ(area->subWindowList().size(), 1);
    // Deleting the form directly also removes its sub-window after the deferred deletions run.
    delete c;
    flushDeletes();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    TForm::setMdiArea(nullptr);
}

TEST(Form, ScalesFromTheUsersReferenceResolution)
{
    struct Case {
        QSize screen;
        const char* reference;
        ScaleRule rule;
        bool scaled;
        QSize size;  // form designed 928 x 468
        QRect child; // child designed at (100, 50) 200 x 20
    };
    // First row: width 928·1366/1024 ≈ 1237.9 gives 1237, and the height stays 468 since 768/768 =
    // 1. The child scales by 1366/1024 ≈ 1.334 to (133, 67, 267, 27). Third row: the factors 0.8
    // and 0.75 give 742 x 351, and the child at ×0.8 becomes (80, 40, 160, 16). Rows that return
    // false leave the designed geometry.
    const Case cases[] = {
        {{1366, 768}, "1024x768", ScaleRule::Standard, true, {1237, 468}, {133, 67, 267, 27}},
        {{1024, 600}, "1024x768", ScaleRule::Standard, false, {928, 468}, {100, 50, 200, 20}},
        {{1024, 768}, "1280x1024", ScaleRule::Standard, true, {742, 351}, {80, 40, 160, 16}},
        {{1366, 768}, "1024x768", ScaleRule::Wide1024, true, {990, 499}, {107, 53, 213, 21}},
        {{1024, 768}, "1024x768", ScaleRule::Wide1024, false, {928, 468}, {100, 50, 200, 20}},
        {{1366, 768}, "1280x1024", ScaleRule::Wide1024, true, {990, 351}, {107, 53, 213, 21}},
        {{1366, 768}, " 800 x 600", ScaleRule::Standard, false, {928, 468}, {100, 50, 200, 20}},
        {{1366, 768}, "abcdxefgh", ScaleRule::Standard, false, {928, 468}, {100, 50, 200, 20}},
        {{1366, 768}, "800 x600", ScaleRule::Standard, true, {1584, 599}, {171, 85, 342, 34}},
    };
    for (const Case& c : cases) {
        // This overrides the screen size for the test, cleared with an empty size after the loop.
        TForm::setScreenSizeForTesting(c.screen);
        TForm form;
        form.resize(928, 468);
        auto* edit = new QLineEdit(&form);
        edit->setGeometry(100, 50, 200, 20);
        EXPECT_EQ(form.ScaleFromReference(QString::fromLatin1(c.reference), c.rule), c.scaled) << c.reference;
        EXPECT_EQ(form.size(), c.size) << c.reference << " on " << c.screen.width();
        EXPECT_EQ(edit->geometry(), c.child) << c.reference << " on " << c.screen.width();
    }
    TForm::setScreenSizeForTesting({});
}

namespace {
class KeyForm : public TForm {
public:
    // KeyPreview makes FormKeyDown see each key before the focused control. Setting key to 0 there
    // consumes it.
    KeyForm() : TForm(nullptr, "FrmKeys")
    {
        KeyPreview = true;
        for (const char* name : {"DBEdit1", "DBEdit2", "DBEdit3"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
        }
        auto* combo = new QComboBox(this);
        combo->setObjectName("ComboBox1");
        combo->addItems({"a", "b"});
        auto* grid = new QLineEdit(this);
        grid->setObjectName("GridLike");
        // The KeepsEnter property marks a widget that keeps Enter for itself instead of moving to
        // the next field.
        grid->setProperty(KeyNavigation::KeepsEnter, true);
        resize(400, 300);
    }
    QStringList keys;
    bool saved = false;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override
    {
        // Every key is recorded, consumed or not. In KeyPreviewSeesKeysFirstAndConsumesThem that
        // makes 'a', 'b', F6 and F8, which is four.
        keys << QString::number(key);
        if (key == Qt::Key_F6) {
            saved = true;
            key = 0;
        }
        if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
            key = 0;
            Close();
        }
        if (key == Qt::Key_F8)
            Abort();
    }
};

QWidget* focused()
{
    return QApplication::focusWidget();
}
} // namespace

TEST(Form, EnterAndArrowsMoveBetweenFields)
{
    KeyForm form;
    activate(&form);
    auto* e1 = form.component<QLineEdit>("DBEdit1");
    auto* e2 = form.component<QLineEdit>("DBEdit2");
    auto* combo = form.component<QComboBox>("ComboBox1");
    e1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(focused(), e1);

    int returns = 0;
    QObject::connect(e1, &QLineEdit::returnPressed, [&] { ++returns; });
    QTest::keyClick(e1, Qt::Key_Return);
    // Navigation happens after the field has handled Enter, so returnPressed still fires once.
    EXPECT_EQ(returns, 1); // the field still gets its Enter
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(), e2);

    // Up and Down move to the previous and next field in creation order: DBEdit1, DBEdit2,
    // DBEdit3, ComboBox1, GridLike.
    QTest::keyClick(e2, Qt::Key_Up);
    EXPECT_EQ(focused(), e1);
    QTest::keyClick(e1, Qt::Key_Down);
    QTest::keyClick(e2, Qt::Key_Down);
    QTest::keyClick(form.component<QLineEdit>("DBEdit3"), Qt::Key_Down);
    EXPECT_EQ(focused(), combo);

    // A combo box keeps its arrows.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(focused(), combo);
    // The combo keeps Down and moves from item 0 to item 1.
    EXPECT_EQ(combo->currentIndex(), 1);

    // A widget that keeps Enter (a grid) does not move on.
    auto* grid = form.component<QLineEdit>("GridLike");
    grid->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(), grid);

    // Enter in the last field wraps to the first.
    QTest::keyClick(combo, Qt::Key_Down); // no move
    combo->setFocus();
    // Enter in the combo moves to GridLike, the next field.
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(), grid);
    // Down in GridLike, the last field, wraps to DBEdit1.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(focused(), e1);
}

TEST(Form, KeyPreviewSeesKeysFirstAndConsumesThem)
{
    ScriptedDialogs dialogs;
    KeyForm form;
    activate(&form);
    auto* e1 = form.component<QLineEdit>("DBEdit1");
    e1->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(e1, "ab");
    // Keys the form leaves alone still reach the edit.
    EXPECT_EQ(e1->text(), "ab");
    QTest::keyClick(e1, Qt::Key_F6);
    EXPECT_TRUE(form.saved);
    QTest::keyClick(e1, Qt::Key_F8); // a handler's silent stop: no message, nothing breaks
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(form.keys.size(), 4);
    QTest::keyClick(e1, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form.isVisible());
}

namespace {

/// A form that leaves Alt+F4 to the platform and may refuse to close.
class PlainForm : public TForm {
public:
    // This form overrides no key hook, so Alt+F4 reaches the default handling, which closes
    // through FormCloseQuery.
    PlainForm() : TForm(nullptr, "FrmPlain")
    {
        KeyPreview = true;
        auto* e = new QLineEdit(this);
        e->setObjectName("DBEdit1");
        resize(400, 300);
    }
    bool refuse = false;

protected:
    void FormCloseQuery(bool& canClose) override { canClose = !refuse; }
};

} // namespace

TEST(Form, AltF4ClosesAWindowThroughItsCloseCheckWhenItDoesNotTakeTheKey)
{
    PlainForm form;
    activate(&form);
    auto* e1 = form.component<QLineEdit>("DBEdit1");
    e1->setFocus();
    QCoreApplication::processEvents();
    form.refuse = true;
    QTest::keyClick(e1, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(form.isVisible()) << "the close check refused";
    QTest::keyClick(e1, Qt::Key_F4);
    EXPECT_TRUE(form.isVisible()) << "F4 alone closes nothing";
    form.refuse = false;
    QTest::keyClick(e1, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form.isVisible());
}

namespace {

/// A form whose field handlers note whether they ran after the form had begun to go.
class GoingForm : public TForm {
public:
    // The trace outlives each form, so the test can read it after deletion.
    struct Trace {
        bool formGone = false;
        QStringList lateCalls;
        int calls = 0;
    };
    /// `shared` stands for what outlives the form (a data set of the data module): a child of
    /// the form writes to it as it goes.
    GoingForm(Trace& trace, QLineEdit& shared) : TForm(nullptr, "FrmGoing"), trace_(trace)
    {
        auto* writer = new QObject(this);
        // This child is destroyed while the form's children are torn down, and its signal then
        // writes to shared. That fires the textChanged handler bound below during destruction.
        connect(writer, &QObject::destroyed, &shared, [&shared] { shared.setText("escrito"); });
        bind(&shared, &QLineEdit::textChanged, this, [&trace] { note(trace, "shared"); });
        edit = new QLineEdit(this);
        edit->setObjectName("DBEdit1");
        other = new QLineEdit(this);
        other->setObjectName("DBEdit2");
        bind(edit, &QLineEdit::editingFinished, this, [&trace] { note(trace, "editingFinished"); });
        // This one uses plain connect with the form as context, beside the bind and onExit
        // handlers; none of them may record a late call.
        connect(edit, &QLineEdit::textChanged, this, [&trace] { note(trace, "textChanged"); });
        onExit(other, [&trace] { note(trace, "exit"); });
    }
    // formGone is set before the base TForm destructor deletes the fields, so any handler that
    // runs afterwards lands in lateCalls.
    ~GoingForm() override { trace_.formGone = true; }
    QLineEdit* edit;
    QLineEdit* other;

private:
    static void note(Trace& trace, const char* what)
    {
        // Every call is counted, so a living form's handler can be checked by the change in calls.
        ++trace.calls;
        if (trace.formGone)
            trace.lateCalls << what;
    }
    Trace& trace_;
};

} // namespace

TEST(Form, NoHandlerOfAFieldRunsOnceTheFormIsGoing)
{
    // Deleting a shown form with the focus in a field: the window is hidden and its fields
    // deleted after the derived form's destructor has run; the focus leaving the field then
    // must not call the handlers of the form that is gone.
    GoingForm::Trace trace;
    QLineEdit shared;
    for (const char* focus : {"DBEdit1", "DBEdit2"}) {
        trace.formGone = false;
        // shared is cleared before the new form binds to it, so clearing calls no handler of this
        // form.
        shared.clear();
        auto* form = new GoingForm(trace, shared);
        activate(form);
        form->component<QLineEdit>(focus)->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), form->component<QLineEdit>(focus));
        form->edit->setText("5102");
        delete form;
        EXPECT_TRUE(trace.formGone);
        // The writer child did run during destruction, yet lateCalls stays empty: the bound
        // handler was cut off in time.
        EXPECT_EQ(shared.text(), "escrito");
        EXPECT_EQ(trace.lateCalls, QStringList()) << focus;
    }
    // The handlers of a form that lives on (perhaps where a form went before) still run.
    trace.formGone = false;
    GoingForm living(trace, shared);
    const int before = trace.calls;
    shared.setText("outro");
    // Both deleted forms' bindings on shared are gone, so only the living form's handler runs:
    // exactly one call.
    EXPECT_EQ(trace.calls, before + 1);
}

namespace {
/// F8 asks before it deletes, as the registers do; the list stands for the table.
class DeleteForm : public TForm {
public:
    explicit DeleteForm(QWidget* owner = nullptr) : TForm(owner, "FrmDelete")
    {
        KeyPreview = true;
        auto* e = new QLineEdit(this);
        e->setObjectName("DBEdit1");
        resize(300, 100);
    }
    QStringList rows{"um", "dois", "tres"};

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers) override
    {
        // Only F8 with rows left asks. OK removes the first row, and Cancel keeps it.
        if (key != Qt::Key_F8 || rows.isEmpty())
            return;
        if (MessageBox("Confirma Exclusão?", "Aviso", mb::OKCancel) == MsgResult::OK)
            rows.removeFirst();
    }
};
} // namespace

TEST(Form, OneKeyReachesTheFormOnceAlsoWhenAQuestionTookTheActivation)
{
    // A real message box takes the activation; when it closes, no window is active until the
    // window manager gives it back, while the key is still travelling up from the control.
    for (const bool mdiChild : {false, true}) {
        ScriptedDialogs dialogs;
        QMdiArea area;
        DeleteForm* form = mdiChild ? new DeleteForm(&area) : new DeleteForm;
        // The top-level form is owned here. The MDI child is owned by the stack area, which
        // deletes it at the end of each pass.
        std::unique_ptr<DeleteForm> owned(mdiChild ? nullptr : form);
        if (mdiChild) {
            TForm::setMdiArea(&area);
            form->setFormStyle(fsMDIChild);
            activate(&area);
            form->Show();
        } else {
            activate(form);
        }
        auto* edit = form->component<QLineEdit>("DBEdit1");
        edit->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        // While each scripted box is shown, the active window is cleared to mimic a real box
        // taking activation.
        dialogs.whileShowing([](const ScriptedDialogs::Shown&) { QApplication::setActiveWindow(nullptr); });
        dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
        QTest::keyClick(edit, Qt::Key_F8);
        // Two OK answers are queued, yet only one box and one removed row are expected, so the key
        // reached FormKeyDown once.
        EXPECT_EQ(dialogs.shown().size(), 1) << "mdi child: " << mdiChild;
        EXPECT_EQ(form->rows, QStringList({"dois", "tres"})) << "mdi child: " << mdiChild;
        TForm::setMdiArea(nullptr);
    }
}

TEST(Form, QtsOwnTextsAndTheRegionalFormatsAreBrazilian)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The test is skipped when Qt's pt_BR file is absent, since the install below would then fail.
    if (!QFile::exists(folder + QStringLiteral("/qtbase_pt_BR.qm")))
        GTEST_SKIP() << "Qt's Portuguese translations are not installed (qt6-translations-l10n)";
    const QLocale antes;
    // A folder without translation files makes InstalaTraducoes return false.
    EXPECT_FALSE(InstalaTraducoes(*qApp, QDir::tempPath() + QStringLiteral("/sem-traducoes")));
    ASSERT_TRUE(InstalaTraducoes(*qApp));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    // The texts of Qt's own boxes and file dialogs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    // This only checks that the text is translated, not its exact wording.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // Every translator is removed and the saved default locale is put back, so later tests see the
    // untranslated texts and the previous formats.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QLocale::setDefault(antes);
}
