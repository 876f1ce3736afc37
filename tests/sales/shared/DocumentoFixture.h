#pragma once
// What the fixtures of the document forms with items and instalments share: the shell on the
// real database at 1366×768 with a frozen clock, the user's rights, and the helpers that open
// the form from its menu item, press keys, type and pick a product as a user would.

#include "app/ShellFixture.h"

#include "platform/core/Clock.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMenuItem.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace zedmar::test {

/// `Form` is the document form (it has `PageControl1` and `dxDBLookupEdit3`, the item's
/// product by description); `menu` and `classe` open it as the main menu does.
template <class Form>
struct DocumentoFixture : ShellFixture {
    DocumentoFixture(const QString& home, QString menu, QString classe) : ShellFixture(home), menu_(std::move(menu)), classe_(std::move(classe)) {}

    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    /// The shell shown at 1366×768, the clock frozen at `agora`.
    void preparaShell(const QDateTime& agora)
    {
        ShellFixture::SetUp();
        telaDeTrabalho(agora);
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        Clock::reset();
    }

    /// Sets columns of user 1 (`sets` as in an update) and logs him in again.
    void direitos(const QString& sets)
    {
        exec(QStringLiteral("update usuario set %1 where CODUSU = 1").arg(sets));
        usuario(1);
    }

    /// The form opened from its menu item and activated, as a click on the menu does.
    Form* abre()
    {
        Form* f = this->template abreDoMenu<Form>(menu_, classe_);
        form_ = f;
        return f;
    }
    /// A key pressed where the focus is (the current tab when the focus is elsewhere).
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !form_->isAncestorOf(foco) || !foco->isVisible())
            foco = form_->PageControl1->currentWidget();
        QTest::keyClick(foco, Qt::Key(key), mods);
        QCoreApplication::processEvents();
    }
    /// Runs an action as an event handler does: a refusal ends it silently.
    static HandlerOutcome roda(const std::function<void()>& acao) { return guarded(acao); }
    /// `text` typed into `w` over what it held.
    static void digita(QWidget* w, const QString& text)
    {
        w->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    }
    /// Product `codpro` ("PRODUTO <codpro>") picked in the item's description list.
    void escolheProduto(Form* f, int codpro)
    {
        TDBLookupComboBox* c = f->dxDBLookupEdit3;
        dm->QuProduto->Requery();
        c->RefreshList();
        int indice = c->findData(codpro);
        if (indice < 0)
            for (int k = 0; k < c->count(); ++k)
                if (c->itemText(k) == QStringLiteral("PRODUTO %1").arg(codpro))
                    indice = k;
        ASSERT_GE(indice, 0) << codpro;
        c->setCurrentIndex(indice);
        emit c->activated(indice);
        QCoreApplication::processEvents();
    }
    /// The rows of `sql`, joined by ";".
    QString linhas(const QString& sql) { return rows(*dm->Connect, sql).join(u';'); }

    Form* form_ = nullptr;

private:
    QString menu_;
    QString classe_;
};

} // namespace zedmar::test
