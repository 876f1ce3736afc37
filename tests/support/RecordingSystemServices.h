#pragma once
// The system services for tests: records every call and touches nothing outside the
// process. Installed for its lifetime.

#include "platform/os/SystemServices.h"

#include <QList>
#include <QMap>
#include <functional>

namespace zedmar {

class RecordingSystemServices : public SystemServices {
public:
    struct Beep {
        int frequency = 0;
        int durationMs = 0;
    };
    struct Started {
        QString program;
        QStringList arguments;
    };

    RecordingSystemServices();
    ~RecordingSystemServices() override;
    RecordingSystemServices(const RecordingSystemServices&) = delete;
    RecordingSystemServices& operator=(const RecordingSystemServices&) = delete;

    void restartProgram(int waitMs) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    int runProgram(const QString& program, const QStringList& arguments, int timeoutMs) override;
    bool openUrl(const QUrl& url) override;
    int sendMail(const MailMessage& message) override;
    void beep(int frequency, int durationMs) override;
    void setWarningBeep(bool enabled) override;
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString hostName() override { return host; }
    bool setAutostart(const QString& name, const QString& program, const QStringList& arguments) override;
    bool removeAutostart(const QString& name) override;
    int endProcesses(const QString& program) override;

    // What was asked, in order.
    QList<int> restarts; ///< the wait of each restart
    QList<Started> started;
    QList<Started> ran; ///< programs run to their end (runProgram)
    QList<QUrl> opened;
    QList<MailMessage> mails;
    QList<Beep> beeps;
    QList<bool> warningBeep;
    /// The session start entries as they stand, by name, and every removal asked.
    QMap<QString, Started> autostart;
    QStringList autostartRemoved;
    QStringList endedPrograms;
    // What the fakes answer.
    QString clipboard;
    QString host = QStringLiteral("estacao-teste");
    int mailResult = mail::Success;
    bool startResult = true;
    /// What runProgram answers; `onRun`, when set, answers instead (a test may run the real
    /// program there, or leave the files it would have made).
    int runResult = 0;
    std::function<int(const Started&)> onRun;
    bool openResult = true;

private:
    SystemServices* previous_ = nullptr;
};

} // namespace zedmar
