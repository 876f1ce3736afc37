#pragma once
// The dialog service for tests: answers in the order the test queued them and records every
// dialog shown (kind, caption, text, buttons, icon, answer). Boxes with only an OK button
// answer themselves without taking a queued answer, as a user would just dismiss them.
// Installed for its lifetime: constructing one installs it, destroying it restores the
// previous service.

#include "platform/dialogs/DialogService.h"

#include <QList>
#include <deque>
#include <functional>

namespace zedmar {

class ScriptedDialogs : public DialogService {
public:
    enum class Kind { Message,
                      Input,
                      File };

    struct Shown {
        Kind kind = Kind::Message;
        QString caption;
        QString text; ///< message text, input prompt or file filter
        MsgButtons buttons = MsgButtons::OK;
        MsgIcon icon = MsgIcon::None;
        bool systemModal = false;
        FileDialogKind fileKind = FileDialogKind::Open;
        MsgResult answer = MsgResult::None; ///< for messages
        std::optional<QString> reply;       ///< for input and file dialogs
        bool unanswered = false;            ///< no queued answer fitted
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    /// Queues the answer to the next question (a box with more than an OK button).
    ScriptedDialogs& answer(MsgResult result);
    /// Queues the text typed in the next input box.
    ScriptedDialogs& type(const QString& text);
    /// Queues Cancel for the next input box or file dialog.
    ScriptedDialogs& cancelInput();
    /// Queues the path chosen in the next file dialog.
    ScriptedDialogs& chooseFile(const QString& path);
    /// Runs `action` when the next dialog is shown (while it would be on screen), then
    /// answers it as queued. Lets a test look at the state behind a box.
    ScriptedDialogs& whileShowing(std::function<void(const Shown&)> action);

    const QList<Shown>& shown() const { return shown_; }
    /// The texts of the message boxes shown, in order.
    QStringList messages() const;
    /// The last dialog shown; an empty record when nothing was shown.
    Shown last() const;
    /// Answers queued but not used.
    int pending() const { return int(queue_.size()); }
    /// Dialogs that found no fitting answer (they got Cancel/No/nothing).
    int unanswered() const;
    void clear();

    MsgResult message(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    std::optional<QString> chooseFile(const FileRequest& request) override;

private:
    struct Answer {
        Kind kind;
        MsgResult result = MsgResult::None;
        std::optional<QString> text;
    };
    bool take(Kind kind, Answer& out);
    void notify(const Shown& shown);

    DialogService* previous_ = nullptr;
    std::deque<Answer> queue_;
    std::deque<std::function<void(const Shown&)>> watchers_;
    QList<Shown> shown_;
};

} // namespace zedmar
