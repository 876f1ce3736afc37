#pragma once
// The one exception type of the print engine. Its text is Portuguese and meant for the user:
// the forms show it in the standard error box.

#include <QString>
#include <stdexcept>

namespace zedmar::print {

class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace zedmar::print
