#pragma once
// Small services of the operating system, behind one interface so that tests can replace
// them: restarting the program, opening a file or address with the desktop, handing a mail
// to the user's mail client, beeps, the clipboard and the host name. The program uses the
// desktop implementation; tests install RecordingSystemServices.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace zedmar {

/// A message handed to the user's mail client.
struct MailMessage {
    QString sender;         ///< originator (name and address), may be empty
    QStringList recipients; ///< "to" addresses
    QString subject;
    QString body;
    bool html = false;
    QStringList attachments; ///< local file paths, in order
    bool showDialog = false; ///< let the user see and edit the message before it goes
};

/// Results of a mail hand-over, as the callers compare them.
namespace mail {
inline constexpr int Success = 0;
inline constexpr int Failure = 2;   ///< the client took the message but reported a failure
inline constexpr int NoClient = -1; ///< no mail client could be reached
inline constexpr int AttachmentMissing = 11;
} // namespace mail

/// Results of a program run to its end that are not the program's own exit status.
namespace process {
inline constexpr int NotStarted = -1; ///< missing or not executable
inline constexpr int TimedOut = -2;   ///< still running when the wait ran out: it was ended
inline constexpr int Crashed = -3;    ///< ended by a signal
} // namespace process

class SystemServices {
public:
    virtual ~SystemServices() = default;

    /// Starts a new copy of the program (same executable and arguments), waits `waitMs`, and
    /// ends this process with exit code 0. Does not return to the caller's action.
    virtual void restartProgram(int waitMs) = 0;
    /// Starts a program detached, with an argument list (never a shell line); false when it
    /// could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    /// Runs a program hidden with an argument list (never a shell line) and waits for it to
    /// end, at most `timeoutMs` (a program still running then is ended); returns its exit
    /// status or one of the process:: codes.
    virtual int runProgram(const QString& program, const QStringList& arguments, int timeoutMs) = 0;
    /// Opens an address or a local file with the desktop's handler.
    virtual bool openUrl(const QUrl& url) = 0;
    /// Hands a message to the user's mail client; returns one of the mail:: codes.
    virtual int sendMail(const MailMessage& message) = 0;
    /// A tone of `frequency` Hz for `durationMs` milliseconds.
    virtual void beep(int frequency, int durationMs) = 0;
    /// Switches the system's warning beep on or off for this session.
    virtual void setWarningBeep(bool enabled) = 0;
    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString hostName() = 0;
    /// Registers `program` with `arguments` to start with the user's session, as entry `name`
    /// (an entry of that name is replaced); false when it could not be written.
    virtual bool setAutostart(const QString& name, const QString& program, const QStringList& arguments) = 0;
    /// Removes the session start entry `name`; true when there is none afterwards.
    virtual bool removeAutostart(const QString& name) = 0;
    /// Ends the user's running processes of `program` (its file name or full path, without
    /// regard to case); returns how many were asked to end.
    virtual int endProcesses(const QString& program) = 0;

    static SystemServices& instance();
    /// Installs `services` (not owned); nullptr goes back to the desktop implementation.
    static void install(SystemServices* services);
};

/// The real services on a Linux desktop (QProcess, QDesktopServices, xdg-email, QClipboard).
class DesktopServices : public SystemServices {
public:
    void restartProgram(int waitMs) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    int runProgram(const QString& program, const QStringList& arguments, int timeoutMs) override;
    bool openUrl(const QUrl& url) override;
    int sendMail(const MailMessage& message) override;
    void beep(int frequency, int durationMs) override;
    void setWarningBeep(bool enabled) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    QString hostName() override;
    /// A desktop entry in the user's autostart folder (XDG), named `name`.desktop.
    bool setAutostart(const QString& name, const QString& program, const QStringList& arguments) override;
    bool removeAutostart(const QString& name) override;
    int endProcesses(const QString& program) override;
    /// The autostart entry's file for `name`.
    static QString autostartFile(const QString& name);
    /// The Exec line of a desktop entry: each argument quoted by the entry format's rules.
    static QString desktopExec(const QString& program, const QStringList& arguments);

    /// The argument list given to the mail client for `message` (xdg-email).
    static QStringList mailArguments(const MailMessage& message);
};

/// Starts the new copy and ends the current action; nothing after it runs.
[[noreturn]] void RestartPrograma(int waitMs = 2000);

} // namespace zedmar
