#pragma once
// Users' passwords are stored as salted PBKDF2-HMAC-SHA256 hashes in usuario.SENUSU
// ("$Z1$" + salt + "$" + hash, base64, 49 characters: the column holds 50). A value without
// the prefix is a password stored in clear by an older installation; the login accepts it
// once and replaces it by its hash.

#include <QString>

namespace zedmar {

class PasswordHash {
public:
    /// A new hash of `password` with a random salt.
    static QString make(const QString& password);
    /// True when `stored` (a hash, or a clear value of an older installation) matches.
    static bool verify(const QString& password, const QString& stored);
    static bool isHash(const QString& stored);
};

} // namespace zedmar
