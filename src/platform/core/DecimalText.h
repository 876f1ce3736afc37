#pragma once
// Amounts typed or received with either decimal separator ("1.234,56", "1,234.56", "12,5").

#include <QString>
#include <QStringView>

namespace zedmar {

/// The text trimmed, with its last "." or "," as a decimal point and every other "." or ","
/// (thousands separators) removed: "1.234,56" → "1234.56", "12,5" → "12.5". Nothing else is
/// checked; the caller decides what counts as a number.
QString withDecimalPoint(QStringView text);

/// A number as a user types it into a number field, in the plain form "-1234.56"; an empty
/// text when it is not one. Accepted: blanks around, an optional sign, ASCII digits, and
/// either a decimal comma with "." between thousands before it ("1.234,56") or, without a
/// comma, one decimal point ("12.5", as the system's own texts write numbers). Refused:
/// currency signs ("R$ 12,50"), exponents ("1e2"), "nan"/"inf", other scripts' digits,
/// points after the comma, two points without a comma.
QString plainDecimal(QStringView text);

} // namespace zedmar
