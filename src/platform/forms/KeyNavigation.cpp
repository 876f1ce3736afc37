#include "platform/forms/KeyNavigation.h"

#include "platform/forms/TForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace zedmar {

namespace {
bool hasFlagUpTo(QWidget* w, TForm* form, const char* property)
{
    for (; w && w != form; w = w->parentWidget()) {
        const QVariant v = w->property(property);
        if (v.isValid())
            return v.toBool();
    }
    return false;
}

bool keepsEnter(QWidget* w, TForm* form)
{
    return hasFlagUpTo(w, form, KeyNavigation::KeepsEnter);
}

bool keepsArrows(QWidget* w, TForm* form)
{
    if (hasFlagUpTo(w, form, KeyNavigation::KeepsArrows))
        return true;
    for (QWidget* p = w; p && p != form; p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p)
            || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractButton*>(p))
            return true;
    }
    return false;
}

bool takesTabFocus(QWidget* w, TForm* form)
{
    return w != form && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form)
           && !w->focusProxy() && form->isAncestorOf(w) && KeyNavigation::formOf(w) == form;
}
} // namespace

void KeyNavigation::install()
{
    static QPointer<KeyNavigation> filter;
    if (filter || !qApp)
        return;
    filter = new KeyNavigation;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

TForm* KeyNavigation::formOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* form = qobject_cast<TForm*>(w))
            return form;
    return nullptr;
}

bool KeyNavigation::moveFocus(QWidget* from, bool forward)
{
    TForm* form = formOf(from);
    if (!form)
        return false;
    // A widget may delegate its focus (an editor inside a composite control).
    QWidget* start = from;
    QWidget* w = start;
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return false;
        if (takesTabFocus(w, form)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool KeyNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // A key travels up the parents while nobody accepts it; act on its first delivery only:
    // the focus widget's or, while no window is active, the first one. A key whose handler
    // asked a question must not be acted on again on its way up: right after the message box
    // closes no window is active until the window manager gives the activation back (one F8
    // would otherwise delete two records).
    const bool travelling = key == lastKey_ && key->timestamp() == lastTimestamp_ && lastTarget_
                            && lastTarget_ != target && target->isAncestorOf(lastTarget_);
    QWidget* focus = QApplication::focusWidget();
    if (travelling || (focus && target != focus))
        return false;
    TForm* form = formOf(target);
    if (!form)
        return false;
    lastKey_ = key;
    lastTimestamp_ = key->timestamp();
    lastTarget_ = target;
    const int code = key->key();
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    if ((code == Qt::Key_Return || code == Qt::Key_Enter) && plain && !keepsEnter(target, form)) {
        // The Enter reaches its control first; the move happens from wherever the focus is
        // then, and only inside a form (a message box opened meanwhile keeps its focus).
        QTimer::singleShot(0, qApp, [] {
            QWidget* now = QApplication::focusWidget();
            if (now && formOf(now))
                moveFocus(now, true);
        });
    } else if ((code == Qt::Key_Up || code == Qt::Key_Down) && plain && !keepsArrows(target, form)) {
        moveFocus(target, code == Qt::Key_Down);
    }
    return form->dispatchKey(key);
}

} // namespace zedmar
