#pragma once
// The exception family of the fiscal units. Engines raise these with the system's Portuguese
// text; forms show the message.

#include <QString>
#include <stdexcept>

/// Base of the platform pack's exceptions: a plain exception carrying a message.
class EZERuException : public std::runtime_error {
public:
    explicit EZERuException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    static EZERuException CreateRaw(const QString& message) { return EZERuException(message); }
    const QString& Message() const { return message_; }

private:
    QString message_;
};

class EZERuDFeException : public EZERuException {
public:
    explicit EZERuDFeException(const QString& message) : EZERuException(message) {}
};

class EZERuDFeExceptionNoPrivateKey : public EZERuDFeException {
public:
    explicit EZERuDFeExceptionNoPrivateKey(const QString& message = QStringLiteral(
                                               "Certificado não permite Exportar Chave Privada."))
        : EZERuDFeException(message) {}
};

class EZERuNFeException : public EZERuDFeException {
public:
    explicit EZERuNFeException(const QString& message) : EZERuDFeException(message) {}
};

/// The "generic exception type" of the fiscal routines (time-zone setter, reader failures).
using EFiscalError = EZERuException;

/// The platform's conversion error: a text that is not a date, time or number where one is
/// required.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
