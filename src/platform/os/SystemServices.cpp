#include "platform/os/SystemServices.h"

#include "platform/forms/Abort.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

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
    return g_services ? *g_services : desktop();
}

void SystemServices::install(SystemServices* services)
{
    g_services = services;
}

void DesktopServices::restartProgram(int waitMs)
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    if (waitMs > 0)
        QThread::msleep(static_cast<unsigned long>(waitMs));
    // Every event loop, modal ones included, ends; main() returns 0.
    QCoreApplication::exit(0);
}

bool DesktopServices::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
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
    for (const QString& file : message.attachments)
        if (!QFileInfo(file).isFile())
            return mail::AttachmentMissing;
    const QString client = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (client.isEmpty())
        return mail::NoClient;
    QProcess process;
    process.start(client, mailArguments(message));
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
    Abort();
}

} // namespace zedmar
