/*
 * Triggering the action runs Click through guarded; calling Click directly runs OnClick bare, so
 * its exceptions reach the caller.
 */
#include "platform/forms/TMenuItem.h"

#include "platform/forms/Binding.h"

namespace zedmar {

TMenuItem::TMenuItem(const QString& name, const QString& caption, QObject* parent)
    : QAction(caption, parent)
{
    setObjectName(name);
    QObject::connect(this, &QAction::triggered, this, [this] { guarded([this] { Click(); }); });
}

void TMenuItem::Click()
{
    if (OnClick)
        OnClick();
}

} // namespace zedmar
