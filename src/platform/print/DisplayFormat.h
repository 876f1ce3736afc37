#pragma once
// Display formats of printed values, always in the Brazilian style whatever the workstation's
// locale: "." groups thousands, "," separates decimals, "$" stands for the real's symbol.

#include "platform/core/Currency.h"
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zedmar::print {

/// Number format with sections "positive;negative;zero"; placeholders "0" and "#", ","
/// for grouping, "." for the decimal point, quoted or other characters literal; the
/// platform's FormatFloat with "$" printed as "R$ ", and nothing for an empty format.
/// formatNumber("#,0.00", 1234.5) is "1.234,50"; "000000" pads to six digits.
QString formatNumber(const QString& format, Currency value);
/// Date-time tokens d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss (m after h means minutes);
/// "/" and ":" print as themselves; quoted text is literal. The platform's FormatDateTime,
/// with nothing for an empty format.
QString formatDateTime(const QString& format, const QDateTime& value);
/// Edit masks: 9/0 take a digit, A/a/L/l/C/c any letter or digit, other characters are literal
/// ("99.999.999/9999-99"). The value's letters and digits fill the places in order; an optional
/// ";..." tail of the mask is ignored, and the text stops after the value's last character.
QString applyMask(const QString& mask, const QString& value);
/// A value as printed: numbers and dates through `format` when it is set, otherwise numbers in
/// their plain form ("1234,5") and dates as dd/mm/yyyy; `mask` applies to texts.
QString formatValue(const QVariant& value, const QString& format = {}, const QString& mask = {});
/// Plain number text: no grouping, comma decimals, trailing zeros dropped.
QString plainNumber(Currency value);
/// A database or expression value as fixed point; text is parsed in either style.
Currency toCurrency(const QVariant& value);
bool isNumeric(const QVariant& value);

} // namespace zedmar::print
