// The protected store of the secrets the program reads back: where no desktop keyring answers,
// one file of the home that only its owner may read.

#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using zedmar::ProgramHome;
using zedmar::SecretStore;

namespace {

// Each test gets a fresh temporary directory as program home and the file backend, so results
// never depend on a desktop keyring. TearDown clears the root and resets the store, so the next
// test starts with no forced backend.
struct Secrets : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramHome::setRoot(dir.path());
        SecretStore::useBackendForTesting(SecretStore::Backend::File);
    }
    void TearDown() override
    {
        ProgramHome::setRoot({});
        SecretStore::resetForTesting();
    }
    // Reads the store file's raw bytes. It returns an empty array when the file cannot be opened,
    // for example when it does not exist.
    QByteArray fileBytes() const
    {
        QFile f(SecretStore::fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // QTemporaryDir deletes the directory, and the store file inside it, when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(Secrets, AreKeptInAnOwnerOnlyFileOfTheHome)
{
    // With umask 022, new files get group and other read bits. The later checks show that the
    // store sets owner-only permissions itself rather than relying on the mask. The old mask is
    // restored right after the writes.
    const mode_t old = ::umask(022); // a shop's usual umask: new files readable by all
    SecretStore::setValue(QStringLiteral("certificado/senha"), QStringLiteral("S3nh@ do certificado"));
    // The embedded double quote checks that a value survives the file's encoding unchanged.
    SecretStore::setValue(QStringLiteral("pix/sicoob/client_secret"), QStringLiteral("abc\"123"));
    ::umask(old);
    // The store file sits directly in the root given to ProgramHome::setRoot.
    EXPECT_EQ(SecretStore::fileName(), dir.path() + QStringLiteral("/segredos.json"));
    const QFile::Permissions p = QFile::permissions(SecretStore::fileName());
    EXPECT_TRUE(p & QFile::ReadOwner);
    // Any group or other bit, read or write, fails the check.
    EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    EXPECT_EQ(SecretStore::value(QStringLiteral("certificado/senha")), QStringLiteral("S3nh@ do certificado"));
    EXPECT_EQ(SecretStore::value(QStringLiteral("pix/sicoob/client_secret")), QStringLiteral("abc\"123"));
    EXPECT_TRUE(SecretStore::contains(QStringLiteral("certificado/senha")));
    EXPECT_FALSE(SecretStore::contains(QStringLiteral("email/senha")));

    // Removing one keeps the others; an empty value removes.
    SecretStore::setValue(QStringLiteral("certificado/senha"), {});
    EXPECT_FALSE(SecretStore::contains(QStringLiteral("certificado/senha")));
    // Checks the raw file bytes, so the key itself is gone, not just its value.
    EXPECT_FALSE(fileBytes().contains("certificado"));
    EXPECT_EQ(SecretStore::value(QStringLiteral("pix/sicoob/client_secret")), QStringLiteral("abc\"123"));

    // A file someone opened to others is closed again when it is read.
    QFile::setPermissions(SecretStore::fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    // The result is ignored: the read is made only so the store re-applies owner-only permissions
    // to the file.
    SecretStore::value(QStringLiteral("pix/sicoob/client_secret"));
    EXPECT_FALSE(QFile::permissions(SecretStore::fileName()) & (QFile::ReadOther | QFile::ReadGroup));
}

// The store's path follows ProgramHome's current root at each call, so switching homes switches
// files.
TEST_F(Secrets, EachHomeHasItsOwn)
{
    SecretStore::setValue(QStringLiteral("banco/root"), QStringLiteral("primeira"));
    QTemporaryDir other;
    ProgramHome::setRoot(other.path());
    EXPECT_FALSE(SecretStore::contains(QStringLiteral("banco/root")));
    SecretStore::setValue(QStringLiteral("banco/root"), QStringLiteral("segunda"));
    ProgramHome::setRoot(dir.path());
    // Writing "segunda" in the other home left the first home's value untouched.
    EXPECT_EQ(SecretStore::value(QStringLiteral("banco/root")), QStringLiteral("primeira"));
    // A home emptied by hand is seen at once.
    QFile::remove(SecretStore::fileName());
    // Deleting the file between calls shows that contains() reads the file again instead of
    // answering from memory.
    EXPECT_FALSE(SecretStore::contains(QStringLiteral("banco/root")));
}

TEST_F(Secrets, AreNeverShownOrLoggedInFull)
{
    // Each case is a secret, the number of trailing characters that may be revealed, and the
    // expected masked text.
    struct Case {
        const char* secret;
        int tail;
        const char* shown;
    };
    // Eight bullets are shown whatever the secret's length. "0123456789AB" with tail 2 ends in
    // "AB". The same secret with tail 6, or "abc" with tail 2, reveals nothing. An empty secret
    // stays empty.
    for (const Case& c : {Case{"", 0, ""}, Case{"abc", 0, "••••••••"}, Case{"abc", 2, "••••••••"},
                          Case{"0123456789AB", 2, "••••••••AB"}, Case{"0123456789AB", 6, "••••••••"}})
        EXPECT_EQ(SecretStore::masked(QString::fromUtf8(c.secret), c.tail), QString::fromUtf8(c.shown)) << c.secret << c.tail;

    // The secret must be stored first: redacted() replaces each occurrence of a stored value with
    // eight asterisks.
    SecretStore::setValue(QStringLiteral("email/senha"), QStringLiteral("correio2025"));
    EXPECT_EQ(SecretStore::redacted(QStringLiteral("falha ao entrar com correio2025 no servidor")),
              QStringLiteral("falha ao entrar com ******** no servidor"));
}

TEST_F(Secrets, WithoutADesktopSessionTheFileIsUsed)
{
    // Undoes SetUp's forced backend, so backend() below detects one from the environment.
    SecretStore::resetForTesting();
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS"), runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The temporary home has no "bus" entry, so the runtime directory offers no session bus
    // either.
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit()); // no "bus" there
    qunsetenv("ZEDMAR_SEGREDOS");
    EXPECT_EQ(SecretStore::backend(), SecretStore::Backend::File);
    // Reset again, so the second case is detected anew.
    SecretStore::resetForTesting();
    qputenv("ZEDMAR_SEGREDOS", "arquivo");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nao/existe");
    // ZEDMAR_SEGREDOS set to "arquivo" picks the file even though a bus address is now set.
    EXPECT_EQ(SecretStore::backend(), SecretStore::Backend::File);
    // Restores the values saved at the start for later tests.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    qputenv("XDG_RUNTIME_DIR", runtime);
}
