/*
 * Implements the Linux desktop side of the system services and the process-wide switch between it
 * and a replacement. instance() returns the installed object, or else a DesktopServices built on
 * first use and kept for the program's life; install only swaps the pointer and never takes
 * ownership. Most methods wrap one Qt call. The autostart pair writes and removes an XDG desktop
 * entry whose path and Exec line come from autostartFile and desktopExec. sendMail checks the
 * attachments, then runs xdg-email with mailArguments, and endProcesses scans /proc.
 * RestartPrograma goes through instance(), so an installed replacement receives the restart
 * request.
 */
#include "platform/os/SystemServices.h"

#include "platform/forms/Abort.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace zedmar {

namespace {
SystemServices* g_services = nullptr;

DesktopServices& desktop()
{
    static DesktopServices instance;
    return instance;
}
} // namespace

SystemServices& SystemServices::instance()
{
    // The desktop instance is built only the first time no replacement is installed; after
    // install(nullptr), calls return to it.
    return g_services ? *g_services : desktop();
}

void SystemServices::install(SystemServices* services)
{
    g_services = services;
}

void DesktopServices::restartProgram(int waitMs)
{
    // mid(1) drops arguments()[0], which is the program's own path, so the new copy gets only the
    // remaining arguments.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    // The sleep blocks the calling thread, event loop included, for waitMs; zero or a negative
    // value skips it.
    if (waitMs > 0)
        QThread::msleep(static_cast<unsigned long>(waitMs));
    // Every event loop, modal ones included, ends; main() returns 0.
    QCoreApplication::exit(0);
}

bool DesktopServices::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

int DesktopServices::runProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // With input from the null device, a program that reads its input sees end of file at once
    // instead of waiting until the timeout.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, arguments);
    if (!p.waitForStarted())
        return process::NotStarted;
    if (!p.waitForFinished(timeoutMs)) {
        // After kill, the wait lets the child exit before the QProcess is destroyed, and the
        // caller gets TimedOut (-2) rather than a status.
        p.kill();
        p.waitForFinished();
        return process::TimedOut;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : process::Crashed;
}

QString DesktopServices::autostartFile(const QString& name)
{
    // For name "Loja" with the usual ~/.config, this gives ~/.config/autostart/Loja.desktop.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

QString DesktopServices::desktopExec(const QString& program, const QStringList& arguments)
{
    // Every argument in double quotes, with the characters the format reserves escaped.
    auto quote = [](const QString& arg) {
        QString out;
        for (const QChar c : arg) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                out += u'\\';
            out += c;
        }
        // % starts field codes in an Exec value, so it is doubled. Example: the argument a"b%
        // becomes a\"b%, then a\"b%%, and is returned as "a\"b%%".
        out.replace(u'%', QStringLiteral("%%"));
        return u'"' + out + u'"';
    };
    QStringList parts{quote(program)};
    for (const QString& a : arguments)
        parts << quote(a);
    QString line = parts.join(u' ');
    // The file's own escapes for the value.
    line.replace(u'\\', QStringLiteral("\\\\"));
    line.replace(u'\n', QStringLiteral("\\n"));
    line.replace(u'\r', QStringLiteral("\\r"));
    return line;
}

bool DesktopServices::setAutostart(const QString& name, const QString& program, const QStringList& arguments)
{
    const QString file = autostartFile(name);
    // mkpath creates the autostart folder on first use; if it fails, the open below fails and
    // false is returned.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so an existing
    // entry is either replaced whole or left as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name + QStringLiteral("\nExec=") + desktopExec(program, arguments) + QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    out.write(text.toUtf8());
    return out.commit();
}

bool DesktopServices::removeAutostart(const QString& name)
{
    const QString file = autostartFile(name);
    // False only when an existing entry could not be removed; a missing entry already counts as
    // success.
    return !QFileInfo::exists(file) || QFile::remove(file);
}

int DesktopServices::endProcesses(const QString& program)
{
    const QString wanted = QFileInfo(program).fileName();
    // A program given with a '/' must match the full executable path; otherwise only the file name
    // must match, so "zedmar" matches both /opt/a/zedmar and /usr/bin/ZEDMAR.
    const bool fullPath = program.contains(u'/');
    int ended = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool ok = false;
        const qint64 id = pid.toLongLong(&ok);
        // Non-numeric entries such as "self" fail the conversion; the program's own pid is skipped
        // so it never signals itself.
        if (!ok || id == QCoreApplication::applicationPid())
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        if (exe.isEmpty())
            continue; // another user's process, or a kernel thread
        const bool same = fullPath ? exe.compare(program, Qt::CaseInsensitive) == 0
                                   : QFileInfo(exe).fileName().compare(wanted, Qt::CaseInsensitive) == 0;
        // Counts only the processes SIGTERM was delivered to; none is waited for.
        if (same && ::kill(pid_t(id), SIGTERM) == 0)
            ++ended;
    }
    return ended;
}

bool DesktopServices::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

QStringList DesktopServices::mailArguments(const MailMessage& message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        args << QStringLiteral("--body") << message.body;
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << file;
    // Each address is the value of its own option, so it can never be read as an option.
    for (const QString& r : message.recipients)
        if (!r.trimmed().isEmpty())
            args << QStringLiteral("--to") << r.trimmed();
    return args;
}

int DesktopServices::sendMail(const MailMessage& message)
{
    // Any missing attachment stops the hand-over before the client is started.
    for (const QString& file : message.attachments)
        if (!QFileInfo(file).isFile())
            return mail::AttachmentMissing;
    const QString client = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (client.isEmpty())
        return mail::NoClient;
    QProcess process;
    process.start(client, mailArguments(message));
    // A client that does not start within 10 s is reported the same as no client at all; one still
    // running after 60 s counts as Failure.
    if (!process.waitForStarted(10000))
        return mail::NoClient;
    if (!process.waitForFinished(60000))
        return mail::Failure;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? mail::Success
                                                                                   : mail::Failure;
}

void DesktopServices::beep(int frequency, int durationMs)
{
    Q_UNUSED(frequency);
    Q_UNUSED(durationMs);
    // Frequency and duration are ignored; the desktop's default beep sounds instead.
    QApplication::beep();
}

void DesktopServices::setWarningBeep(bool enabled)
{
    // The desktop's bell is the user's setting; the program only stops ringing it itself.
    Q_UNUSED(enabled);
}

QString DesktopServices::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void DesktopServices::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString DesktopServices::hostName()
{
    return QSysInfo::machineHostName();
}

void RestartPrograma(int waitMs)
{
    SystemServices::instance().restartProgram(waitMs);
    // QCoreApplication::exit only makes the event loops end later, so Abort is what stops the
    // caller's action right away.
    Abort();
}

} // namespace zedmar
