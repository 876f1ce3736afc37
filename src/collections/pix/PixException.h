#pragma once
// Failures of the PIX engine: bad data, limits and missing objects; authentication and
// HTTP failures are the subclass. The text is the Portuguese message shown to the user.

#include <QString>
#include <stdexcept>

class EZERuPixException : public std::runtime_error {
public:
    explicit EZERuPixException(const QString& message);
    QString message() const { return message_; }
    /// The class name written into log lines ("EZERuPixException: ...").
    virtual QString className() const { return QStringLiteral("EZERuPixException"); }
    [[noreturn]] virtual void raise() const { throw *this; }

private:
    QString message_;
};

class EZERuPixHttpException : public EZERuPixException {
public:
    using EZERuPixException::EZERuPixException;
    QString className() const override { return QStringLiteral("EZERuPixHttpException"); }
    [[noreturn]] void raise() const override { throw *this; }
};
