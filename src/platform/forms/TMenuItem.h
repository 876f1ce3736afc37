#pragma once
// A menu item whose handler other forms may run through Click(). A user's click runs the
// handler at the event boundary; Click() runs it directly, so a silent stop inside it
// (a refused permission) also ends the calling handler.

#include <QAction>
#include <functional>

namespace zedmar {

class TMenuItem : public QAction {
    Q_OBJECT
public:
    explicit TMenuItem(const QString& name, const QString& caption = {}, QObject* parent = nullptr);

    std::function<void()> OnClick;
    /// Runs the handler as a user's click does; exceptions reach the caller.
    void Click();
};

} // namespace zedmar
