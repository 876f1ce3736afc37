#pragma once
// The error every Sintegra routine raises: its text is the system's Portuguese message, which
// the calling form shows before it stops silently.

#include <QString>
#include <stdexcept>

namespace zedmar::sintegra {

class SintegraError : public std::runtime_error {
public:
    explicit SintegraError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace zedmar::sintegra
