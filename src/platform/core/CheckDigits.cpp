/*
 * Digit helpers: filtering a text down to ASCII digits, the weighted modulus-11 check digit, and
 * CPF and CNPJ validation. The validators recompute both check digits from the body and compare
 * them with the last two characters.
 */
#include "platform/core/CheckDigits.h"

namespace zedmar {

namespace {

bool allAsciiDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// An empty view returns true without calling front(), because the loop never runs.
bool allSame(QStringView text)
{
    for (QChar c : text)
        if (c != text.front())
            return false;
    return true;
}

// Both documents end in two check digits: the first over the body, the second over the body
// and the first digit, with the same weight cycle.
bool twoCheckDigitsMatch(QStringView digits, int size, int highWeight)
{
    // Strings of one repeated digit are refused before any arithmetic, whatever their check digits
    // would compute to.
    if (digits.size() != size || !allAsciiDigits(digits) || allSame(digits))
        return false;
    return modulo11Digit(digits.left(size - 2), 2, highWeight) == digits[size - 2].unicode() - u'0'
           && modulo11Digit(digits.left(size - 1), 2, highWeight) == digits[size - 1].unicode() - u'0';
}

} // namespace

QString digitsOnly(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

// Example: "12" is read from the right, so 2*2 + 1*3 = 7, the rest is 7 and the digit is 11 - 7 =
// 4.
int modulo11Digit(QStringView digits, int lowWeight, int highWeight)
{
    int weight = lowWeight;
    int sum = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        sum += (c - u'0') * weight;
        weight = weight >= highWeight ? lowWeight : weight + 1;
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool isValidCpf(QStringView digits) { return twoCheckDigitsMatch(digits, 11, 11); }

// Over the 12-digit body the weights run 2..9 and then wrap to 2; the CPF cycle of 2..11 never
// wraps over its 10-digit body.
bool isValidCnpj(QStringView digits) { return twoCheckDigitsMatch(digits, 14, 9); }

} // namespace zedmar
