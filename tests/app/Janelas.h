#pragma once
// What the window tests share: the table row of a window opened from the menu, whether a
// widget lies wholly in sight inside a window, and showing the tab pages that hold a widget.

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace zedmar::test {

struct Janela {
    const char* item;     ///< the menu item that opens it
    const char* slot;     ///< its form slot
    QStringList visiveis; ///< components that must lie wholly inside the main window
};

/// The part of `w` that no ancestor up to `top` cuts off equals the whole of `w`.
inline bool inteiroDentro(QWidget* w, QWidget* top)
{
    if (!w->isVisibleTo(top))
        return false;
    const QRect own(w->mapTo(top, QPoint(0, 0)), w->size());
    QRect shown = own;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        shown &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
        if (p == top)
            break;
    }
    return !own.isEmpty() && shown == own;
}

/// Shows every tab page that holds `w`, from the outside in.
inline void mostraPaginaDe(QWidget* w)
{
    QList<QPair<QTabWidget*, QWidget*>> paginas;
    for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                paginas.prepend({tabs, p});
    for (const auto& [tabs, page] : paginas)
        tabs->setCurrentWidget(page);
}

} // namespace zedmar::test
