/*
 * Answers dialogs from a queue that the test fills in advance, and records every dialog shown.
 * Each dialog first hands its record to the next watcher, if any, then takes the queued answer at
 * the front when it fits the dialog's kind. Otherwise it falls back to a refusal and is marked
 * unanswered. Boxes with only an OK button never consume the queue.
 */
#include "support/ScriptedDialogs.h"

namespace zedmar {

namespace {
// Maps the buttons to the answer a dismissed box gives: OK gives OK, YesNo gives No,
// AbortRetryIgnore gives Abort, and every other set gives Cancel.
MsgResult refusal(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::Cancel;
    }
}
} // namespace

ScriptedDialogs::ScriptedDialogs()
{
    previous_ = &DialogService::instance();
    DialogService::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    if (&DialogService::instance() == this)
        DialogService::install(previous_ && previous_ != this ? previous_ : nullptr);
}

ScriptedDialogs& ScriptedDialogs::answer(MsgResult result)
{
    queue_.push_back({Kind::Message, result, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::type(const QString& text)
{
    queue_.push_back({Kind::Input, MsgResult::OK, text});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelInput()
{
    queue_.push_back({Kind::Input, MsgResult::Cancel, std::nullopt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::chooseFile(const QString& path)
{
    queue_.push_back({Kind::File, MsgResult::OK, path});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::whileShowing(std::function<void(const Shown&)> action)
{
    watchers_.push_back(std::move(action));
    return *this;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == Kind::Message)
            out << s.text;
    return out;
}

ScriptedDialogs::Shown ScriptedDialogs::last() const
{
    // Returns a default record when nothing was shown: kind Message, answer None, no reply.
    return shown_.isEmpty() ? Shown{} : shown_.last();
}

int ScriptedDialogs::unanswered() const
{
    int n = 0;
    for (const Shown& s : shown_)
        n += s.unanswered ? 1 : 0;
    return n;
}

void ScriptedDialogs::clear()
{
    // Resets the queue, the watchers and the history, but the object stays installed.
    queue_.clear();
    watchers_.clear();
    shown_.clear();
}

bool ScriptedDialogs::take(Kind kind, Answer& out)
{
    // An input box's Cancel is queued as an input answer; a file dialog accepts it too.
    if (queue_.empty())
        return false;
    const Answer& next = queue_.front();
    // Only the front answer is considered. A mismatch leaves it in place, so one answer queued out
    // of order makes every later dialog fall back until the test catches up. A file dialog also
    // accepts an input Cancel, which has no text. A typed empty string does have text, so it does
    // not fit.
    const bool fits = next.kind == kind
                      || (kind == Kind::File && next.kind == Kind::Input && !next.text);
    if (!fits)
        return false;
    out = next;
    queue_.pop_front();
    return true;
}

void ScriptedDialogs::notify(const Shown& shown)
{
    if (watchers_.empty())
        return;
    // Watchers are consumed one per dialog, whatever the dialog's kind. An empty function is
    // consumed without being called.
    auto watcher = std::move(watchers_.front());
    watchers_.pop_front();
    if (watcher)
        watcher(shown);
}

MsgResult ScriptedDialogs::message(const MessageRequest& request)
{
    Shown s;
    s.kind = Kind::Message;
    s.caption = request.caption;
    s.text = request.text;
    s.buttons = request.buttons;
    s.icon = request.icon;
    s.systemModal = request.systemModal;
    // Runs before the answer is settled, so the watcher sees answer None and no reply.
    notify(s);
    // An OK-only box leaves the queue untouched. For example, with a queued Yes, the next question
    // still gets Yes.
    if (request.buttons == MsgButtons::OK) {
        s.answer = MsgResult::OK;
    } else {
        Answer a;
        if (take(Kind::Message, a)) {
            s.answer = a.result;
        } else {
            s.answer = refusal(request.buttons);
            s.unanswered = true;
        }
    }
    shown_.append(s);
    return s.answer;
}

std::optional<QString> ScriptedDialogs::input(const InputRequest& request)
{
    Shown s;
    s.kind = Kind::Input;
    s.caption = request.caption;
    s.text = request.prompt;
    s.buttons = MsgButtons::OKCancel;
    notify(s);
    Answer a;
    if (take(Kind::Input, a)) {
        s.reply = a.text;
    } else {
        s.unanswered = true;
    }
    // OK exactly when a reply exists. An unanswered dialog therefore reports Cancel with no reply.
    s.answer = s.reply ? MsgResult::OK : MsgResult::Cancel;
    shown_.append(s);
    return s.reply;
}

std::optional<QString> ScriptedDialogs::chooseFile(const FileRequest& request)
{
    Shown s;
    s.kind = Kind::File;
    s.caption = request.caption;
    // For file dialogs, the text field holds the filter.
    s.text = request.filter;
    s.buttons = MsgButtons::OKCancel;
    s.fileKind = request.kind;
    notify(s);
    Answer a;
    if (take(Kind::File, a)) {
        s.reply = a.text;
    } else {
        s.unanswered = true;
    }
    s.answer = s.reply ? MsgResult::OK : MsgResult::Cancel;
    shown_.append(s);
    return s.reply;
}

} // namespace zedmar
