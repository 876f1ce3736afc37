#pragma once
// The main window offscreen over a small set of money data: the cash drawer (account 1,
// balance 1,000.00) and a bank account (2, 500.00), two customers, a supplier, the chart of
// accounts used by the finance windows, no accounts, registers, cheques or transfers; the
// administrator logged in and the clock fixed on 30/06/2026 10:00.

#include "app/ShellFixture.h"
#include "platform/data/ADOConnection.h"

#include <QStringList>
#include <ostream>

/// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace zedmar::test {

class FinanceFixture : public ShellFixture {
protected:
    FinanceFixture() : ShellFixture(QStringLiteral("financeiro")) {}
    void SetUp() override;
    void beforeMainWindow() override;

    TADOConnection& conn() { return *dm->Connect; }
    /// Rows of `sql`, columns joined by "|", null as "-".
    QStringList rows(const QString& sql);
    /// The balance of account `codban` as the server shows it.
    QString balance(int codban);
    /// An open receivable of customer 1 on account 1, issued and due on 10/01/2026, with
    /// `origem` = `codigo` when given; gives its CODREC.
    qint64 receivable(const QString& numero, double valor, const char* origem, const char* codigo);
    /// An open payable of supplier 7 on account 1, due on 10/06/2026; gives its CODPAG.
    qint64 payable(const QString& numero, double valor);
    /// Makes the main window the active one, as the user's window is.
    void activate();
    /// A key pressed where the focus is (or on `w` when nothing has it).
    static void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    /// Saves `widget` as `name`.png in the scratch folder.
    static void picture(QWidget* widget, const QString& name);
};

} // namespace zedmar::test
