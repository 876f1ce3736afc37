/*
 * Implements the desk dialog base and GravaCampo: a fixed-size window with KeyPreview set, Alt+F4
 * closing, a write-back of the focused data-aware control, and builders for help memos and buttons
 * parented to the dialog.
 */
#include "fiscal/desk/tools/DialogoDesk.h"

#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zedmar::desktools {

DialogoDesk::DialogoDesk(QWidget* owner, const QString& name, const QString& caption, int largura, int altura)
    : TForm(owner, name)
{
    KeyPreview = true;
    setCaption(caption);
    setFixedSize(largura, altura);
}

void DialogoDesk::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        // Zeroing key marks Alt+F4 as handled before the dialog closes.
        key = 0;
        Close();
    }
}

void GravaCampo(QWidget* control)
{
    // Any widget other than these three data-aware kinds is left alone.
    if (auto* e = qobject_cast<TDBEdit*>(control))
        e->UpdateRecord();
    else if (auto* m = qobject_cast<TDBMemo*>(control))
        m->UpdateRecord();
    else if (auto* c = qobject_cast<TDBComboBox*>(control))
        c->UpdateRecord();
}

void DialogoDesk::GravaCampoEmFoco()
{
    QWidget* foco = QApplication::focusWidget();
    // A focused widget in another window is ignored, so only this dialog's own fields are written.
    if (foco && isAncestorOf(foco))
        GravaCampo(foco);
}

QPlainTextEdit* DialogoDesk::memoDeAjuda(const QString& name, const QStringList& linhas)
{
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setPlainText(linhas.join(u'\n'));
    return memo;
}

QPushButton* DialogoDesk::botao(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
}

} // namespace zedmar::desktools
