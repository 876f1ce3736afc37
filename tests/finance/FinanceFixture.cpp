/*
 * Prepares each finance test against a known database and window. The screen size is fixed before
 * the main window exists. SetUp empties the money tables, inserts fixed accounts, customers,
 * suppliers and plan entries with explicit keys, fixes the clock, reopens the shared data-module
 * queries so they see the new rows, and registers the finance windows. Helpers insert receivables
 * and payables with bound values and return the new key, read query results as text rows, and
 * drive or photograph the window. SetUp must call the base fixture first, because every later step
 * uses dm and principal.
 */
#include "finance/FinanceFixture.h"

#include "platform/forms/FormCatalog.h"
#include "finance/FinanceForms.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

namespace zedmar::test {

void FinanceFixture::beforeMainWindow()
{
    // Set before the main window is built, so forms sized from the screen get 1366 by 768 on any
    // test machine; SetUp gives the window the same geometry.
    TForm::setScreenSizeForTesting(QSize(1366, 768));
}

void FinanceFixture::SetUp()
{
    ShellFixture::SetUp();
    // A disabled widget receives no input events, so it is enabled here for the key presses and
    // clicks of the tests to reach its controls.
    principal->setEnabled(true);
    // Maximised on the test's own screen the window would take that screen's size.
    principal->showNormal();
    principal->setGeometry(0, 0, 1366, 768);
    // The exec calls below need the connection, so it is opened only when it is closed.
    if (!dm->Connect->Connected())
        dm->Connect->Open();
    // Code that reads the current moment through Clock sees the same day and time on every run.
    Clock::setFixed(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
    // Empties each table the finance tests write to, so no test sees rows left by an earlier one;
    // the rows inserted next use the keys the helpers rely on: customer 1, supplier 7, plan 5 and
    // 6, account 1.
    for (const char* tabela : {"receber", "pagar", "caixa", "cheque", "transferencia", "pagarfun", "banco", "cliente",
                               "fornecedor", "plano"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
    // Register control is off by default; tests that need a register set it to 'S' themselves.
    exec("update config set caixa = 'N'");
    // Account 1 starts at 1000 and account 2 at 500, and the tests check balances against these,
    // e.g. a receipt of 60 into account 1 is expected to read 1060.
    exec("insert into banco (CODBAN, NOMBAN, SIGBAN, AGEBAN, CONBAN, SALBAN) values"
         " (1, 'CAIXA', 'CX', '', '', 1000), (2, 'BANCO DO POVO', 'BP', '0001', '12345-6', 500)");
    exec("insert into cliente (CODCLI, NOMCLI) values (1, 'ANA MARIA'), (2, 'AUTO PECAS SILVA')");
    exec("insert into fornecedor (CODFOR, FANFOR, RAZFOR) values (7, 'ACME', 'ACME LTDA'), (8, 'ZETA', 'ZETA SA')");
    exec("insert into plano (CODPLA, TIPPLA, DESPLA) values (1, 'Recebimento', 'VENDAS'), (5, 'Recebimento', 'OUTRAS RECEITAS'),"
         " (3, 'Pagamento', 'COMPRAS'), (6, 'Pagamento', 'DESPESAS')");
    usuario(1);
    // These data-module queries were opened before the rows above changed; each is closed, reset
    // to its design SQL and reopened so it shows this test's data.
    for (const char* q : {"QuCliente", "QuFornecedor", "QuPlano", "QuBanco", "QuCaixa", "QuReceber", "QuPagar", "QuConfig"}) {
        TADOQuery* query = dm->Query(QLatin1String(q));
        query->Close();
        dm->RestoreDesignSQL(QLatin1String(q));
        query->Open();
    }
    registerFinanceForms();
}

QStringList FinanceFixture::rows(const QString& sql)
{
    // A query of its own on the shared connection, so reading never moves the cursors of the data
    // module's queries.
    TADOQuery q(nullptr, dm->Connect);
    q.SQL.Add(sql);
    q.Open();
    QStringList out;
    // Each row becomes its field values in column order joined by '|', with null written as '-' so
    // it differs from an empty text, e.g. a row ('15/1', null) gives "15/1|-".
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cols;
        for (TField* f : q.FieldList())
            cols << (f->IsNull() ? QStringLiteral("-") : f->Value().toString());
        out << cols.join(u'|');
    }
    return out;
}

QString FinanceFixture::balance(int codban)
{
    // Read through scalar, so the balance comes back as the server's text, e.g. "1060" rather than
    // a formatted amount.
    return scalar(QStringLiteral("select salban from banco where codban = %1").arg(codban));
}

qint64 FinanceFixture::receivable(const QString& numero, double valor, const char* origem, const char* codigo)
{
    TParameters p;
    p.CreateParameter(QStringLiteral("n")).setValue(numero);
    p.CreateParameter(QStringLiteral("v")).setValue(valor);
    // The optional column name and value are spliced into the SQL text, not bound: origem "CODOS"
    // and codigo "77" end the column list with ", CODBAN, CODOS" and the values with ", 1, 77";
    // when both are null the row has no origin column. :v fills both the total and the open
    // amount.
    conn().Execute(QStringLiteral("insert into receber (NUMREC, CONREC, TIPREC, CODCLI, CODPLA, EMIREC, VENREC, VLRREC, VLRMEN,"
                                  " CODBAN%1) values (:n, 'N', 'A VISTA', 1, 5, '2026-01-10', '2026-01-10', :v, :v, 1%2)")
                       .arg(origem ? QStringLiteral(", ") + QLatin1String(origem) : QString(),
                            codigo ? QStringLiteral(", ") + QLatin1String(codigo) : QString()),
                   p);
    // Key of the row just inserted on this connection.
    return conn().lastInsertId();
}

qint64 FinanceFixture::payable(const QString& numero, double valor)
{
    TParameters p;
    p.CreateParameter(QStringLiteral("n")).setValue(numero);
    p.CreateParameter(QStringLiteral("v")).setValue(valor);
    conn().Execute(QStringLiteral("insert into pagar (NUMPAG, CONPAG, TIPPAG, CODFOR, CODPLA, EMIPAG, VENPAG, VLRAGO, VLRPAG,"
                                  " CODBAN) values (:n, 'N', 'BOLETO', 7, 6, '2026-06-01', '2026-06-10', :v, :v, 1)"),
                   p);
    return conn().lastInsertId();
}

void FinanceFixture::activate()
{
    principal->show();
    principal->activateWindow();
    QApplication::setActiveWindow(principal);
    // Pending events are handled so the activation takes effect before the test goes on.
    QCoreApplication::processEvents();
}

void FinanceFixture::press(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    // Focus is asked for on w, but the key goes to whichever widget holds focus afterwards, such
    // as a child that w hands focus to; w is used only when no widget has focus.
    w->setFocus();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : w, Qt::Key(key), mods);
    QCoreApplication::processEvents();
}

void FinanceFixture::picture(QWidget* widget, const QString& name)
{
    // The whole main window, as the user sees the window in it.
    QWidget* janela = widget->window();
    // Pending events are handled first so the grab shows the latest repaint.
    QCoreApplication::processEvents();
    // Grabs the whole top-level window that contains widget, not the widget alone, into
    // workDir()/name.png.
    janela->grab().save(workDir() + u'/' + name + QStringLiteral(".png"));
}

} // namespace zedmar::test
