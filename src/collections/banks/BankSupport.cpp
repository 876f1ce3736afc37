#include "collections/banks/BankSupport.h"

namespace zedmar {

namespace {

int digitAt(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

int modulus10(const QString& digits)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int product = digitAt(digits, i) * weight;
        if (product > 9)
            product -= 9;
        sum += product;
        weight = weight == 2 ? 1 : 2;
    }
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

/// The remainder of the weighted sum (weights 2 to 7 from the right) by 11.
int remainder11(const QString& digits)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digitAt(digits, i) * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    return sum % 11;
}

} // namespace

QString Modulus10And11Digits(const QString& digits)
{
    int first = modulus10(digits);
    // Remainder 1 has no digit: the first digit goes up by one and the second is worked again.
    // At most ten rounds, as the first digit runs through 0 to 9.
    for (int round = 0; round < 10; ++round) {
        const int r = remainder11(digits + QString::number(first));
        if (r != 1)
            return QString::number(first) + QString::number(r == 0 ? 0 : 11 - r);
        first = (first + 1) % 10;
    }
    return QString::number(first) + u'0';
}

} // namespace zedmar
