#pragma once
// The field formats of the Sintegra layouts. Each routine appends one field to a line under
// construction; numbers never go through the machine's locale, so a file written on any
// workstation carries the same digits.

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>

namespace zedmar::sintegra {

/// Blank, "(", ")", ",", "-", "." and "/": the characters the layouts strip from numbers,
/// registrations and codes.
bool isPunctuation(QChar c);
QString removePunctuation(QStringView value);

/// T: cut to `width` keeping the leftmost characters, or blanks added on the right.
void appendT(QString& line, QStringView value, int width);
/// Tt: T after the outer blanks are removed.
void appendTt(QString& line, QStringView value, int width);
/// Tp: T after every punctuation character is removed.
void appendTp(QString& line, QStringView value, int width);
/// D: punctuation removed, zeros on the left up to `width`; a longer value stays whole.
void appendD(QString& line, QStringView value, int width);
/// D cut to its first `width` characters (the fax number of record 10).
void appendDCut(QString& line, QStringView value, int width);
/// Z: zeros on the left up to `width`, nothing removed; a longer value stays whole.
void appendZ(QString& line, QStringView value, int width);
/// Z6: the last six characters of the value, then Z with width 6.
void appendZ6(QString& line, QStringView value);
/// I: the whole number in decimal, then Z.
void appendI(QString& line, qint64 value, int width);
/// IC: the whole number in decimal with zeros on the left, cut to its first `width` digits.
void appendIC(QString& line, qint64 value, int width);
/// The whole number with zeros on the left up to `width`, then its last `width` digits.
void appendILast(QString& line, qint64 value, int width);
/// P0: the text with zeros on the left, cut to its first `width` characters.
void appendP0(QString& line, QStringView value, int width);
/// V: the amount rounded to two decimals, written as digits with implied decimals and no
/// sign (1234.5 is 123450, -10 is 1000), then Z.
void appendV(QString& line, Currency value, int width);
/// Q: as V with three implied decimals (2.5 is 2500).
void appendQ(QString& line, Currency value, int width);
/// DT: "yyyymmdd". A date left empty is the system's day zero, 30/12/1899.
void appendDT(QString& line, const QDate& date);
/// DT, or "00000000" for a date left empty or on or before day zero.
void appendDTOrZeros(QString& line, const QDate& date);
/// B: blanks.
void appendB(QString& line, int width);
/// Blanks up to `length` characters of the whole line.
void fillTo(QString& line, int length);

/// The text in the Windows-1252 code page, one byte per UTF-16 unit: characters the code
/// page lacks become "?", control characters become blanks so that no field can break a
/// line of the file.
QByteArray toWindows1252(QStringView text);

} // namespace zedmar::sintegra
