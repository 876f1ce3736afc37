#include "platform/core/SecretStore.h"

#include "platform/core/ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zedmar {

namespace {

const QString kService = QStringLiteral("Zedmar");
constexpr int kKeyringTimeoutMs = 5000;

QMutex& mutex()
{
    static QMutex m;
    return m;
}

// What this process read from or stored in the keyring, by home and name: the keyring is
// asked once per secret. (The file is small and read each time, so that a home emptied or
// changed by another copy of the program is seen at once.)
QHash<QString, QString>& cache()
{
    static QHash<QString, QString> values;
    return values;
}

// Every secret this process has handled, for redacted().
QSet<QString>& seen()
{
    static QSet<QString> values;
    return values;
}

void remember(const QString& secret)
{
    if (!secret.isEmpty())
        seen().insert(secret);
}

std::optional<SecretStore::Backend>& chosenBackend()
{
    static std::optional<SecretStore::Backend> backend;
    return backend;
}

QString cacheKey(const QString& name)
{
    return ProgramHome::root() + u'|' + name;
}

// ---- the keyring, through a thread of its own ----------------------------------------------
// The keyring's jobs need an event loop; they run on one worker thread for the whole process,
// so that waiting for the keyring never runs the caller's own events (timers, clicks) in the
// middle of its work.

struct KeyringReply {
    bool answered = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

class KeyringWorker {
public:
    static KeyringWorker& instance()
    {
        static KeyringWorker worker;
        return worker;
    }
    ~KeyringWorker()
    {
        thread_.quit();
        thread_.wait(2000);
    }

    enum class Op { Read,
                    Write,
                    Delete };

    KeyringReply run(Op op, const QString& key, const QString& text = {})
    {
        auto promise = std::make_shared<std::promise<KeyringReply>>();
        std::future<KeyringReply> future = promise->get_future();
        QMetaObject::invokeMethod(
            context_,
            [op, key, text, promise] {
                QKeychain::Job* job = nullptr;
                if (op == Op::Read) {
                    job = new QKeychain::ReadPasswordJob(kService);
                } else if (op == Op::Write) {
                    auto* write = new QKeychain::WritePasswordJob(kService);
                    write->setTextData(text);
                    job = write;
                } else {
                    job = new QKeychain::DeletePasswordJob(kService);
                }
                job->setAutoDelete(true);
                job->setInsecureFallback(false);
                job->setKey(key);
                QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* done) {
                    KeyringReply reply{true, done->error(), {}};
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                        reply.text = read->textData();
                    promise->set_value(reply);
                });
                job->start();
            },
            Qt::QueuedConnection);
        if (future.wait_for(std::chrono::milliseconds(kKeyringTimeoutMs)) != std::future_status::ready)
            return {};
        return future.get();
    }

private:
    KeyringWorker()
    {
        thread_.setObjectName(QStringLiteral("zedmar-keyring"));
        thread_.start();
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    }
    QThread thread_;
    QObject* context_ = nullptr;
};

// A keyring is worth asking only where a desktop session bus exists.
bool sessionBusExists()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

SecretStore::Backend detectBackend()
{
    // "arquivo" keeps the secrets in the home's file even on a desktop (a shared machine
    // whose keyring is not the shop's, or tests).
    if (qEnvironmentVariable("ZEDMAR_SEGREDOS").compare(QLatin1String("arquivo"), Qt::CaseInsensitive) == 0
        || !sessionBusExists())
        return SecretStore::Backend::File;
    const KeyringReply probe =
        KeyringWorker::instance().run(KeyringWorker::Op::Read, QStringLiteral("zedmar-teste-do-chaveiro"));
    const bool answers = probe.answered && (probe.error == QKeychain::NoError || probe.error == QKeychain::EntryNotFound);
    return answers ? SecretStore::Backend::Keyring : SecretStore::Backend::File;
}

SecretStore::Backend backendLocked()
{
    if (!chosenBackend())
        chosenBackend() = detectBackend();
    return *chosenBackend();
}

// ---- the owner-only file -------------------------------------------------------------------

QJsonObject readFile()
{
    QFile f(SecretStore::fileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A file someone made readable to others is closed again before it is used.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                            | QFileDevice::WriteOther;
    if (f.permissions() & others)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return QJsonDocument::fromJson(f.readAll()).object();
}

void writeFile(const QJsonObject& all)
{
    if (!writeOwnerOnlyFile(SecretStore::fileName(), QJsonDocument(all).toJson(QJsonDocument::Indented)))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar as senhas em %1.").arg(SecretStore::fileName()).toStdString());
}

std::optional<QString> fileValue(const QString& name)
{
    const QJsonValue v = readFile().value(name);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

void setFileValue(const QString& name, const QString& secret)
{
    QJsonObject all = readFile();
    if (secret.isEmpty()) {
        if (!all.contains(name))
            return;
        all.remove(name);
    } else {
        all.insert(name, secret);
    }
    writeFile(all);
}

} // namespace

bool writeOwnerOnlyFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Owner-only before the first byte is written and before it takes the file's place.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
    return f.commit();
}

QString SecretStore::fileName()
{
    return ProgramHome::root() + QStringLiteral("/segredos.json");
}

SecretStore::Backend SecretStore::backend()
{
    QMutexLocker lock(&mutex());
    return backendLocked();
}

QString SecretStore::value(const QString& name)
{
    QMutexLocker lock(&mutex());
    const QString key = cacheKey(name);
    if (backendLocked() == Backend::File) {
        const QString found = fileValue(name).value_or(QString());
        remember(found);
        return found;
    }
    if (auto it = cache().constFind(key); it != cache().constEnd())
        return *it;
    QString found;
    {
        const KeyringReply reply = KeyringWorker::instance().run(KeyringWorker::Op::Read, key);
        if (!reply.answered || (reply.error != QKeychain::NoError && reply.error != QKeychain::EntryNotFound)) {
            // The keyring did not answer this time (locked, busy): nothing is kept as known.
            found = fileValue(name).value_or(QString());
            remember(found);
            return found;
        }
        if (reply.error == QKeychain::NoError) {
            found = reply.text;
        } else if (const std::optional<QString> old = fileValue(name)) {
            // Kept in the file before a keyring was there: it moves into the keyring.
            found = *old;
            const KeyringReply moved = KeyringWorker::instance().run(KeyringWorker::Op::Write, key, found);
            if (moved.answered && moved.error == QKeychain::NoError)
                setFileValue(name, {});
        }
    }
    cache().insert(key, found);
    remember(found);
    return found;
}

bool SecretStore::contains(const QString& name)
{
    return !value(name).isEmpty();
}

void SecretStore::setValue(const QString& name, const QString& secret)
{
    QMutexLocker lock(&mutex());
    const QString key = cacheKey(name);
    if (backendLocked() == Backend::Keyring) {
        const KeyringReply reply = KeyringWorker::instance().run(
            secret.isEmpty() ? KeyringWorker::Op::Delete : KeyringWorker::Op::Write, key, secret);
        const bool ok = reply.answered
                        && (reply.error == QKeychain::NoError || (secret.isEmpty() && reply.error == QKeychain::EntryNotFound));
        if (!ok)
            throw std::runtime_error("O chaveiro da área de trabalho não guardou a senha.");
        setFileValue(name, {});
        cache().insert(key, secret);
    } else {
        setFileValue(name, secret);
    }
    remember(secret);
}

QString SecretStore::masked(const QString& secret, int visibleTail)
{
    if (secret.isEmpty())
        return {};
    QString out(8, QChar(0x2022));
    if (visibleTail > 0 && secret.size() >= 12 && visibleTail <= 4)
        out += secret.right(visibleTail);
    return out;
}

QString SecretStore::redacted(QString text)
{
    QMutexLocker lock(&mutex());
    for (const QString& secret : std::as_const(seen()))
        if (secret.size() >= 4)
            text.replace(secret, QStringLiteral("********"));
    return text;
}

void SecretStore::useBackendForTesting(Backend backend)
{
    QMutexLocker lock(&mutex());
    chosenBackend() = backend;
    cache().clear();
    seen().clear();
}

void SecretStore::resetForTesting()
{
    QMutexLocker lock(&mutex());
    chosenBackend().reset();
    cache().clear();
    seen().clear();
}

} // namespace zedmar
