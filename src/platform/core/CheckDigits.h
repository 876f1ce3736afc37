#pragma once
// The weighted modulus-11 check digit and the CPF and CNPJ checks built on it, shared by the
// fiscal model, the boleto and PIX engines. Callers strip formatting characters first and keep
// their own messages.

#include <QString>
#include <QStringView>

namespace zedmar {

/// The ASCII digits of `text`, in order; formatting characters ("." "-" "/" blanks) dropped.
QString digitsOnly(QStringView text);

/// Modulus-11 check digit of `digits` (ASCII digits): weights run from `lowWeight` at the
/// rightmost digit up to `highWeight` and start again at `lowWeight`; a remainder of 0 or 1
/// gives 0, any other remainder r gives 11 - r. -1 when a character is not a digit.
int modulo11Digit(QStringView digits, int lowWeight, int highWeight);

/// Exactly 11 ASCII digits, not all the same, whose last two are the CPF check digits.
bool isValidCpf(QStringView digits);
/// Exactly 14 ASCII digits, not all the same, whose last two are the CNPJ check digits.
bool isValidCnpj(QStringView digits);

} // namespace zedmar
