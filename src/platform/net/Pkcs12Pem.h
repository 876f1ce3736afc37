#pragma once
// A PKCS#12 (PFX) bundle turned into the two PEM texts some providers ask for: the private key
// (unencrypted) and the certificate.

#include <QByteArray>
#include <QString>

namespace zedmar {

struct PemPair {
    QByteArray privateKey;
    QByteArray certificate;
};

/// Reads `pfx` with `password`; false with `error` set (in Portuguese) when the bundle cannot be
/// read, the password is wrong or it lacks a key or certificate.
bool pkcs12ToPem(const QByteArray& pfx, const QString& password, PemPair& out, QString& error);

} // namespace zedmar
