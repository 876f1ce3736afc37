#pragma once
// Fixed-width fields of CNAB records and the small text rules every bank layout shares.
//
// Two kinds of fit: descriptive texts (names, addresses, messages) are cut to the field as
// the banks' layouts expect; numbers and identifiers (amounts, agency, account, nosso número,
// document number, the beneficiary's title identification) are refused with a message when
// they do not fit, because cutting them would send the bank another value.

#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringView>

namespace zedmar::cnab {

/// The Portuguese caption of a field, for messages only: a literal is turned into text only
/// when a message is made.
class Caption {
public:
    Caption(const char* utf8) : utf8_(utf8) {}
    Caption(const QString& text) : text_(&text) {}
    QString text() const { return text_ ? *text_ : QString::fromUtf8(utf8_); }

private:
    const char* utf8_ = nullptr;
    const QString* text_ = nullptr;
};

QString zeros(int n);
QString blanks(int n);

/// Right-justified in n characters filled with `fill`; a longer value keeps its first n.
QString padLeft(const QString& value, int n, QChar fill = u'0');
/// Left-justified in n characters filled with `fill`; a longer value keeps its first n.
QString padRight(const QString& value, int n, QChar fill = u' ');

/// As padLeft / padRight, but a value longer than the field raises a message naming the
/// field (`field` is the Portuguese caption of the value).
/// Refuses a value longer than n with the message naming the field.
void checkWidth(const QString& value, int n, Caption field);
QString fitLeft(const QString& value, int n, Caption field, QChar fill = u'0');
QString fitRight(const QString& value, int n, Caption field, QChar fill = u' ');
/// Digits of a number (leading zeros do not count) zero-padded to n; refused when wider.
QString fitDigits(const QString& digits, int n, Caption field);
/// A whole number zero-padded to n digits; a negative or too wide number is refused.
QString fitNumber(qint64 value, int n, Caption field);
/// An amount in cents (half to even) zero-padded to n digits; refused when it does not fit.
QString fitAmount(Currency value, int n, Caption field);

/// Cents of an amount, rounded to the nearest cent with a half going to the even neighbour.
qint64 cents(Currency value);
/// value × 10^decimals rounded half to even (0..4 decimals).
qint64 scaled(Currency value, int decimals);
/// Half-to-even rounding of a double to a whole number.
qint64 roundHalfEven(double value);

/// Rounds by the ABNT NBR 5891 rule to `decimals` places: beyond the kept digit, more than
/// half rounds up; exactly half rounds up only when the kept digit is odd (or when digits
/// further on exceed the tolerance of 0.00001); less than half is cut. The double form counts
/// a remainder within that tolerance of one half as a half.
double roundABNT(double value, int decimals);
Currency roundABNT(Currency value, int decimals);

QString digitsOf(const QString& text);
/// Upper case where a bank's layout asks for it: the letters a to z and the accented letters
/// of the remittance charset ("José da Conceição" gives "JOSÉ DA CONCEIÇÃO"), one character for
/// one, so no field moves (ß, whose capital is two letters, stays).
QString upperCase(QString text);
/// Accented Latin-1 letters (and Ÿ) to plain letters; every other character outside 32-126
/// except backspace, line feed and carriage return becomes a blank.
QString foldAccents(const QString& text);
/// The same for one character; the result is always ASCII.
char16_t foldAccent(char16_t c);

/// The date written with a pattern of dd, mm, yy, yyyy (and hh, nn, ss for times); a null
/// date is day 0, 30 December 1899.
QString formatDate(const QDate& date, const QString& pattern);
/// Today's date of zedmar::Clock, read from the system at most once a second (per thread) and
/// every time while the clock is frozen.
QDate today();
/// Parses "dd/mm/yy" or "dd/mm/yyyy" text; anything that is not a valid date gives a null
/// date. Two-digit years fall in the hundred years that end fifty years after today.
QDate parseDate(const QString& text);
/// Digits ddmmyy or ddmmyyyy as a date, a null date when not a number above 0 or invalid.
QDate parseDateDigits(const QString& digits);

/// A whole number from text: blanks around it are allowed, anything else (or a value beyond
/// 32 bits) gives `fallback`.
int toIntDef(QStringView text, int fallback);
bool isNumber(QStringView text);
/// Cents text (n digits with two implied decimals) as an amount; not a number gives 0.
Currency amountFromCents(QStringView text);

/// Column `from` (1-based) to column `to` inclusive; missing characters are left out.
QString cols(const QString& line, int from, int to);

/// Whole days from one date to another, absolute; null dates count as day 0.
int wholeDaysBetween(const QDate& a, const QDate& b);

} // namespace zedmar::cnab
