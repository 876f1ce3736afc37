#pragma once
// The boleto and PIX windows over the shell: the main window offscreen at 1366×768, the forms
// registered under their menu items, the administrator logged in, both bank profiles reset.

#include "app/ShellFixture.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <ostream>

/// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zedmar::test {

class BoletoFormsFixture : public ShellFixture {
protected:
    explicit BoletoFormsFixture(QString homeName) : ShellFixture(std::move(homeName)) {}

    void SetUp() override;
    void TearDown() override;

    /// Keys reach the form through the focused control, as a user's keys do.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    /// Replaces what `edit` holds with `text`, typed as a user does.
    void digita(QLineEdit* edit, const QString& text);
    /// Alt+F4 as the user presses it on `form` (a dialog or a window of its own).
    void altF4(QWidget* form);
    /// The window as its user sees it, kept in the work folder for review.
    void screenshot(QWidget* w, const QString& name);
    QString empresa(const QString& column);
    /// The number of the first column of the first row of `sql`.
    double numero(const QString& sql);

    ScriptedDialogs dialogs;
};

} // namespace zedmar::test
