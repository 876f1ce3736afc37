#pragma once
// The one exception type of the boleto component and the bank classes: a Portuguese text
// that the forms show as it is.

#include <QString>
#include <stdexcept>

namespace zedmar {

class BoletoException : public std::runtime_error {
public:
    explicit BoletoException(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace zedmar
