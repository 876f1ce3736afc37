/*
 * Sets up and tears down the boleto and PIX form tests over the shell fixture, and supplies
 * helpers that drive widgets from the keyboard and read the database back. SetUp sizes the screen
 * before the shell starts, logs in user 1, registers the boleto forms, and switches the secret
 * store to its file backend. It then resets both bank profiles in empresa and reopens QuEmpresa.
 * TearDown cancels pending edits and restores the design SQL of both boleto queries before the
 * shell goes down, then resets the secret store.
 */
#include "BoletoFormsFixture.h"

#include "collections/forms/BoletoForms.h"
#include "platform/core/SecretStore.h"
#include "platform/data/ADOQuery.h"

#include <QDir>

namespace zedmar::test {

void BoletoFormsFixture::SetUp()
{
    // Set before ShellFixture::SetUp runs, so whatever that setup builds already sees the test
    // screen size.
    TForm::setScreenSizeForTesting(QSize(1366, 768));
    ShellFixture::SetUp();
    principal->resize(1366, 768);
    principal->setEnabled(true);
    usuario(1);
    registerBoletoForms();
    SecretStore::useBackendForTesting(SecretStore::Backend::File);
    exec(QStringLiteral(
        "update empresa set NOMEMP = 'LOJA TESTE', BancoCodigo = null, BancoNome = null, BancoCodigoAge = null, "
        "BancoNumeroConta = null, BancoDigitoAge = null, BancoDescricaoPag = 'Pagável em qualquer banco até o vencimento.', "
        "BancoInstrucoes = null, BANCOESPECIE = 'DM', BOLETOATIVO = 'N', BancoCodigo3 = null, BancoNome3 = null, "
        "BancoCodigoAge3 = null, BancoNumeroConta3 = null, BancoDigitoAge3 = null, "
        "BancoDescricaoPag3 = 'Pagável em qualquer banco até o vencimento.', BancoInstrucoes3 = null, "
        "BANCOESPECIE3 = 'DM', BOLETOATIVO3 = 'N', ALISERVEMP = 0"));
    // Reopened so QuEmpresa holds the values exec just wrote rather than rows read before the
    // update.
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    QApplication::setActiveWindow(principal);
}

void BoletoFormsFixture::TearDown()
{
    // Any of these queries left in an edit or insert state is cancelled, so no pending change
    // reaches the shell's teardown.
    for (TADOQuery* q : {dm->QuEmpresa, dm->QuConfig, dm->QuCobrancaPIX})
        if (q && q->Active() && q->State() != dsBrowse)
            q->Cancel();
    // The control form's lists bind values the next test's start would not give.
    for (auto [q, nome] : {std::pair{dm->QuBoleto, "QuBoleto"}, std::pair{dm->QuBoleto3, "QuBoleto3"}}) {
        q->Close();
        q->SQL.Clear();
        q->setParamCheck(false);
        dm->RestoreDesignSQL(QLatin1String(nome));
    }
    ShellFixture::TearDown();
    SecretStore::resetForTesting();
}

void BoletoFormsFixture::press(int key, Qt::KeyboardModifiers mods)
{
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget, the key goes to the main window instead.
    QTest::keyClick(focus ? focus : principal, Qt::Key(key), mods);
    QCoreApplication::processEvents();
}

void BoletoFormsFixture::digita(QLineEdit* edit, const QString& text)
{
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->selectAll();
    // Backspace over the full selection empties the field, so the typed text replaces the old
    // value rather than being added to it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void BoletoFormsFixture::altF4(QWidget* form)
{
    QApplication::setActiveWindow(form);
    // Falls back to the form itself when nothing inside it has focus.
    QWidget* w = form->focusWidget() ? form->focusWidget() : form;
    w->setFocus();
    QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier);
    QCoreApplication::processEvents();
}

void BoletoFormsFixture::screenshot(QWidget* w, const QString& name)
{
    QCoreApplication::processEvents();
    w->grab().save(workDir() + QDir::separator() + name + QStringLiteral(".png"));
}

double BoletoFormsFixture::numero(const QString& sql)
{
    TADOQuery q(nullptr, dm->Connect);
    q.SQL.Add(sql);
    q.Open();
    return q.Fields(0)->AsFloat();
}

QString BoletoFormsFixture::empresa(const QString& column)
{
    return scalar(QStringLiteral("select %1 from empresa").arg(column));
}

} // namespace zedmar::test
