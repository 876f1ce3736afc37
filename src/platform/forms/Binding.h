#pragma once
// The event boundary. Every handler is connected through bind() (or runs inside guarded()),
// so that:
// - the silent stop (EAbort) ends the action without a message;
// - any other exception shows its text in a message box (the default handler);
// - no exception ever reaches the Qt event loop.
//
//   zedmar::bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace zedmar {

/// How the last guarded call ended.
enum class HandlerOutcome { Completed,
                            Aborted,
                            Failed };

/// Runs `handler` at the event boundary; returns how it ended.
HandlerOutcome guarded(const std::function<void()>& handler);

/// The default handler: shows the text of an exception that reached the event boundary.
void showException(std::exception_ptr error);
/// The text the default handler shows for an exception.
QString exceptionText(std::exception_ptr error);

namespace detail {
template <typename F, typename... Args>
void invokeAdapted(F& f, Args&&... args)
{
    if constexpr (std::is_invocable_v<F&, Args...>)
        f(std::forward<Args>(args)...);
    else
        f();
}
/// True while `context` is being destroyed after detachHandlers(context).
bool detached(const QObject* context);
} // namespace detail

/// Connects `signal` of `sender` to `handler` (called with the signal's arguments, or none)
/// through the event boundary. `context` ends the connection when destroyed, and from its
/// detachHandlers() on the handler no longer runs.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection bind(Sender* sender, Signal signal, const QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context,
                            [context, h = std::move(handler)](auto&&... args) mutable {
                                if (detail::detached(context))
                                    return;
                                guarded([&] { detail::invokeAdapted(h, std::forward<decltype(args)>(args)...); });
                            });
}

/// As above, with the sender as context.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection bind(Sender* sender, Signal signal, Handler handler)
{
    return bind(sender, signal, sender, std::move(handler));
}

/// Runs `handler` through the event boundary when `widget` loses the focus to another control
/// of its window (the OnExit of a field), after the widget has handled the focus loss itself,
/// so a data-aware edit has written its field first. Focus going to another window or a popup
/// is no exit. The watcher lives as long as the widget.
void onExit(QWidget* widget, std::function<void()> handler);

/// Ends every handler that would still run for `owner` while it is destroyed: every bind() with
/// `owner` as context (whoever sends), any other connection from a descendant to `owner`, and
/// the onExit() handlers of its fields. A form calls it as it is destroyed, before its children
/// go, so what they send while going (the focus leaving a field as the window closes, a field
/// written back into a shared data set) never runs into a half-destroyed form.
void detachHandlers(QObject* owner);

} // namespace zedmar
