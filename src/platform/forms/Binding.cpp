#include "platform/forms/Binding.h"

#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"

namespace zedmar {

void Abort()
{
    throw EAbort();
}

QString exceptionText(std::exception_ptr error)
{
    try {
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

} // namespace zedmar
