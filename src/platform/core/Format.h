#pragma once
// Number, date and mask formatting with the Brazilian regional settings the system runs
// with: decimal comma, thousands point, dates dd/mm/yyyy, times hh:mm:ss, money "R$ 1,00".

#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

namespace zedmar {

/// Format patterns of the platform: "#0.00", "#,##0.00;(#,##0.00)", "#0.000", "#0.00%",
/// "0000", "#,##0.00;-#,##0.00;Zero". Up to three sections (positive;negative;zero); '0'
/// a digit always written, '#' a digit written when needed, '.' the decimal comma, ','
/// thousands grouping, text in quotes and any other character written as it is (no
/// scaling for '%'). Rounds half away from zero on the value's 15-digit decimal form.
/// An empty pattern gives FloatToStr().
QString FormatFloat(const QString& format, double value);
/// The same patterns for a fixed-point amount, rounded exactly on its own digits; decimals
/// past the fourth are written as zeros.
QString FormatFloat(const QString& format, Currency value);
/// Shortest text of the value with up to 15 significant digits and a decimal comma.
QString FloatToStr(double value);
/// Money in the regional currency format: "R$ 1.234,50", "-R$ 0,10".
QString CurrToStrF(double value, int decimals = 2);
/// Parses "12,5", "1.234,56" or "12.5"; false for anything else.
bool TryStrToFloat(const QString& text, double& value);

/// Date and time patterns of the platform: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn
/// s ss z zzz am/pm, '/' and ':' as the regional separators, text in quotes; "mm" right
/// after an hour means minutes. "c" is the short date and long time.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString DateToStr(const QDate& value);         ///< "dd/mm/yyyy"
QString TimeToStr(const QTime& value);         ///< "hh:mm:ss"
QString DateTimeToStr(const QDateTime& value); ///< date, and the time unless it is midnight
/// Parses "dd/mm/yyyy" (also "dd/mm/yy" and "yyyy-mm-dd"); invalid date when it cannot.
QDate StrToDateDef(const QString& text);

/// Edit masks "(99)9999-9999;0;_": the mask, '0' when literals are not stored (the
/// system's case), and the blank character. MaskStoredText keeps what the mask stores
/// (digits and letters only for the system's masks); FormatMaskText shows a stored value
/// through the mask.
QString FormatMaskText(const QString& editMask, const QString& value);
QString MaskStoredText(const QString& editMask, const QString& typed);
bool MaskSavesLiterals(const QString& editMask);

} // namespace zedmar
