#pragma once
// Amounts typed or received with either decimal separator ("1.234,56", "1,234.56", "12,5").

#include <QString>
#include <QStringView>

namespace zedmar {

/// The text trimmed, with its last "." or "," as a decimal point and every other "." or ","
/// (thousands separators) removed: "1.234,56" → "1234.56", "12,5" → "12.5". Nothing else is
/// checked; the caller decides what counts as a number.
QString withDecimalPoint(QStringView text);

} // namespace zedmar
