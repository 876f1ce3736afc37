/*
 * Turns a password into the stored text "$Z1$" + base64 salt + "$" + base64 hash, and checks a
 * typed password against such text, comparing plainly when the prefix is absent. make and verify
 * derive with the same iteration count, digest and length, so changing the iteration count or the
 * hash length makes existing hashes fail to verify.
 */
#include "app/PasswordHash.h"

#include <QByteArray>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace zedmar {

namespace {
const QString Prefix = QStringLiteral("$Z1$");
// 9 salt bytes give 12 base64 characters and 24 hash bytes give 32, so a hash is 4 + 12 + 1 + 32 =
// 49 characters.
constexpr int SaltBytes = 9;
constexpr int HashBytes = 24;
constexpr int Iterations = 120000;

QByteArray derive(const QString& password, const QByteArray& salt)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(HashBytes, '\0');
    // A failing derivation throws instead of returning a hash, so neither make nor verify can go
    // on with zeroed bytes.
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          Iterations, EVP_sha256(), HashBytes, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("Falha ao calcular o resumo da senha.");
    return out;
}
} // namespace

bool PasswordHash::isHash(const QString& stored)
{
    // indexOf returns -1 when no second '$' follows the prefix, so "$Z1$abc" counts as a clear
    // value and is compared as plain text.
    return stored.startsWith(Prefix) && stored.indexOf(QLatin1Char('$'), Prefix.size()) > 0;
}

QString PasswordHash::make(const QString& password)
{
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("Falha ao gerar o sal da senha.");
    return Prefix + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(derive(password, salt).toBase64());
}

bool PasswordHash::verify(const QString& password, const QString& stored)
{
    if (!isHash(stored))
        return password == stored;
    // e.g. "$Z1$abc$def": split is 7, the salt text is "abc" and the hash text is "def".
    const int split = stored.indexOf(QLatin1Char('$'), Prefix.size());
    const QByteArray salt = QByteArray::fromBase64(stored.mid(Prefix.size(), split - Prefix.size()).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(stored.mid(split + 1).toLatin1());
    const QByteArray actual = derive(password, salt);
    return expected.size() == actual.size()
           && CRYPTO_memcmp(expected.constData(), actual.constData(), size_t(actual.size())) == 0;
}

} // namespace zedmar
