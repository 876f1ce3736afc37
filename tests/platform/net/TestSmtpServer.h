#pragma once
// A loopback SMTP server for tests: implicit TLS or STARTTLS with a certificate of the test
// authority, AUTH PLAIN and LOGIN against one account, and every message it accepted kept
// with its envelope and whether the connection was encrypted at each step.

#include "platform/net/TestCertificateAuthority.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace zedmar::test {

struct TestSmtpMessage {
    QByteArray ehlo;
    bool usedStartTls = false;
    bool encryptedAtAuth = false;
    bool encryptedAtData = false;
    QByteArray authMechanism; ///< "PLAIN" or "LOGIN", empty when the client did not log in
    QString user;
    QString password;
    QByteArray mailFrom;      ///< the address inside MAIL FROM:<...>
    QList<QByteArray> rcptTo; ///< the addresses inside RCPT TO:<...>
    QByteArray data;          ///< the message as sent, dot-stuffing undone
};

class TestSmtpServer {
public:
    struct Options {
        /// TLS from the first byte (SMTPS) instead of a plain greeting.
        bool implicitTls = false;
        /// STARTTLS advertised on a plain connection.
        bool offerStartTls = true;
        /// When set, MAIL is refused until the client logged in with these.
        QString user;
        QString password;
        QStringList names{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
    };

    TestSmtpServer(const TestCertificateAuthority& ca, const Options& options);
    ~TestSmtpServer();
    TestSmtpServer(const TestSmtpServer&) = delete;
    TestSmtpServer& operator=(const TestSmtpServer&) = delete;

    quint16 port() const;
    /// Messages accepted so far (DATA ended with 250), in arrival order.
    QList<TestSmtpMessage> messages() const;
    /// Connections accepted so far.
    int sessions() const;
    /// Logins refused (wrong user or password) so far.
    int refusedLogins() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zedmar::test
