#pragma once
// The main window offscreen on the test program's database, as every shell test finds it: a
// program home of its own below the scratch folder with the registry kept in it, a workstation
// that is a terminal of 127.0.0.1, a news page on a loopback port where nothing listens, the
// program's data module made once, recorded system services and the window at 1280×800.
//
//   struct Menus : zedmar::test::ShellFixture {
//       Menus() : ShellFixture(QStringLiteral("menus")) {}
//       void SetUp() override { ShellFixture::SetUp(); principal->setEnabled(true); }
//   };
//
// What the window reads while it is built goes in beforeMainWindow(); what the test adds after
// it, after ShellFixture::SetUp(). TearDown frees every form, ends the fixed clock and closes
// the data module's connection.

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMenuItem.h"
#include "platform/server/EmbeddedServer.h"
#include "support/RecordingSystemServices.h"

#include <QApplication>
#include <QDateTime>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zedmar::test {

/// The test program's scratch folder (ZEDMAR_TEST_WORK), made when missing.
QString workDir();

/// `name` below the scratch folder, emptied and made again, as the program home; the registry
/// is kept in it. Returns its path.
QString freshProgramHome(const QString& name);

/// A loopback port where nothing listens: one that was free a moment ago.
int unusedLoopbackPort();

/// The server workstation's own instance for the program home `homeName` below the scratch
/// folder (made the program home now), on a free loopback port with a small buffer pool; an
/// instance still running there from an earlier run is stopped.
ServerSettings scratchLocalServer(const QString& homeName);

/// The program's data module on the test database, made once with the current schema, a second
/// user (code 2, "JOAO", password "123", without the client, quick-sale, purchase-report,
/// requisition and entry-invoice rights), the one-time code filling done and the
/// administrator's password (QAXO) stored hashed, as in an installation in use. Its connection points at the test database and is left closed.
TDM* shellDataModule();

/// A multiple-document child of the main window that frees itself when closed: what a menu
/// item opens in place of a real form.
class MdiChildForm : public TForm {
public:
    MdiChildForm(QWidget* owner, const QString& name);

protected:
    void FormClose(TCloseAction& action) override;
};

class ShellFixture : public ::testing::Test {
protected:
    /// `homeName`: the program home's folder below the scratch folder.
    explicit ShellFixture(QString homeName);

    void SetUp() override;
    void TearDown() override;

    /// The program home's folder below the scratch folder.
    const QString& homeName() const { return homeName_; }
    /// Runs once the data module and the home are ready, before the main window is built.
    virtual void beforeMainWindow() {}

    /// Runs `sql` on the data module's connection, opening it when closed.
    void exec(const QString& sql);
    /// First column of the first row; empty without rows or for null.
    QString scalar(const QString& sql);
    /// Loads user `code` into the data module's user query and begins the session as the login
    /// does, in `mode` ("L" server workstation, "T" terminal; empty: the last login's mode).
    void usuario(int code, const QString& mode = {});
    /// The main window as a clerk works on it: enabled and shown at 1366×768 (give the forms
    /// that screen in beforeMainWindow), with the clock fixed at `agora`.
    void telaDeTrabalho(const QDateTime& agora);
    /// The open form of class `classe` activated as a click on its menu item does; nullptr when
    /// no such form is open.
    template <class Form>
    Form* ativaForm(const QString& classe)
    {
        auto* f = dynamic_cast<Form*>(FormCatalog::instance().openForm(classe));
        if (f) {
            QApplication::setActiveWindow(principal);
            QCoreApplication::processEvents();
            f->FormActivate();
        }
        return f;
    }
    /// A click on menu item `menu`, and the form of class `classe` it opened, activated.
    template <class Form>
    Form* abreDoMenu(const QString& menu, const QString& classe)
    {
        principal->MenuItem(menu)->Click();
        return ativaForm<Form>(classe);
    }

    QString home;
    TDM* dm = nullptr;
    std::unique_ptr<RecordingSystemServices> services;
    TFrmPrincipal* principal = nullptr;
    /// Times the program asked to end since SetUp.
    int terminations = 0;

private:
    QString homeName_;
    std::function<void()> savedTerminate_;
};

} // namespace zedmar::test
