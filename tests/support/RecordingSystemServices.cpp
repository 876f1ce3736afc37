/*
 * Stands in for the system services in tests. Each call is appended, in order, to a public list or
 * map, and each answer comes from a field the test sets beforehand. Construction installs the
 * object and keeps the service it replaced, and destruction puts that one back.
 */
#include "support/RecordingSystemServices.h"

namespace zedmar {

RecordingSystemServices::RecordingSystemServices()
{
    previous_ = &SystemServices::instance();
    SystemServices::install(this);
}

RecordingSystemServices::~RecordingSystemServices()
{
    // Restores only while this object is still the installed service, so one installed later is
    // not displaced. A saved pointer that is null or points at itself installs nullptr.
    if (&SystemServices::instance() == this)
        SystemServices::install(previous_ && previous_ != this ? previous_ : nullptr);
}

void RecordingSystemServices::restartProgram(int waitMs)
{
    restarts << waitMs;
}

bool RecordingSystemServices::startProgram(const QString& program, const QStringList& arguments)
{
    started << Started{program, arguments};
    return startResult;
}

int RecordingSystemServices::runProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    Q_UNUSED(timeoutMs);
    ran << Started{program, arguments};
    // timeoutMs is ignored. When onRun is set it receives the entry just recorded, and its result
    // replaces runResult.
    return onRun ? onRun(ran.last()) : runResult;
}

bool RecordingSystemServices::setAutostart(const QString& name, const QString& program, const QStringList& arguments)
{
    // QMap::insert replaces an entry of the same name, so the map holds only the latest program
    // for each name.
    autostart.insert(name, Started{program, arguments});
    return true;
}

bool RecordingSystemServices::removeAutostart(const QString& name)
{
    autostart.remove(name);
    // Recorded even when no entry of that name existed.
    autostartRemoved << name;
    return true;
}

int RecordingSystemServices::endProcesses(const QString& program)
{
    endedPrograms << program;
    return 0;
}

bool RecordingSystemServices::openUrl(const QUrl& url)
{
    opened << url;
    return openResult;
}

int RecordingSystemServices::sendMail(const MailMessage& message)
{
    mails << message;
    return mailResult;
}

void RecordingSystemServices::beep(int frequency, int durationMs)
{
    beeps << Beep{frequency, durationMs};
}

void RecordingSystemServices::setWarningBeep(bool enabled)
{
    warningBeep << enabled;
}

} // namespace zedmar
