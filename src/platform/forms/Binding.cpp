/*
 * Implements the event boundary: guarded() turns EAbort into a quiet Aborted and any other
 * exception into a shown message and Failed. ExitWatcher turns a focus loss into a field's exit
 * handler; detachHandlers() cuts a dying owner's connections and marks it in a shared set that
 * bind() checks.
 */
#include "platform/forms/Binding.h"

#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"

#include <QEvent>
#include <QFocusEvent>
#include <QSet>
#include <QWidget>

namespace zedmar {

void Abort()
{
    throw EAbort();
}

QString exceptionText(std::exception_ptr error)
{
    try {
        // Rethrowing recovers the type: a std::exception gives its what() as UTF-8, anything else
        // a fixed text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void showException(std::exception_ptr error)
{
    MessageRequest request;
    request.caption = DialogService::applicationTitle();
    request.text = exceptionText(error);
    request.icon = MsgIcon::Error;
    try {
        DialogService::instance().message(request);
    } catch (...) {
        // A failing dialog must not take the program down with it.
    }
}

HandlerOutcome guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return HandlerOutcome::Completed;
    } catch (const EAbort&) {
        return HandlerOutcome::Aborted;
    } catch (...) {
        showException(std::current_exception());
        return HandlerOutcome::Failed;
    }
}

namespace {

class ExitWatcher : public QObject {
public:
    ExitWatcher(QWidget* widget, std::function<void()> handler) : QObject(widget), handler_(std::move(handler))
    {
        widget->installEventFilter(this);
    }
    void detach() { handler_ = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Window activation and popups pass through untouched, as no exit.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The widget handles its own focus loss first, then the handler runs; returning true keeps
        // the event from being delivered twice.
        watched->event(event);
        if (handler_)
            guarded(handler_);
        return true;
    }

private:
    std::function<void()> handler_;
};

} // namespace

void onExit(QWidget* widget, std::function<void()> handler)
{
    new ExitWatcher(widget, std::move(handler));
}

namespace {

QSet<const QObject*>& detachedOwners()
{
    static QSet<const QObject*> owners;
    return owners;
}

/// The last child of a detached owner: its children are deleted in order, so when this one
/// goes the owner has nothing left to send it anything, and its address may be reused.
class DetachedMark : public QObject {
public:
    explicit DetachedMark(QObject* owner) : QObject(owner), owner_(owner) { detachedOwners().insert(owner); }
    ~DetachedMark() override { detachedOwners().remove(owner_); }

private:
    const QObject* owner_;
};

} // namespace

bool detail::detached(const QObject* context)
{
    return !detachedOwners().isEmpty() && detachedOwners().contains(context);
}

void detachHandlers(QObject* owner)
{
    const QList<QObject*> descendants = owner->findChildren<QObject*>();
    for (QObject* child : descendants) {
        // Cuts every connection from the child to owner; bind() calls from senders outside are
        // stopped by the mark instead.
        QObject::disconnect(child, nullptr, owner, nullptr);
        if (auto* watcher = dynamic_cast<ExitWatcher*>(child))
            watcher->detach();
    }
    // Created after all other children, so it is deleted last and keeps owner marked while they
    // go.
    new DetachedMark(owner);
}

} // namespace zedmar
