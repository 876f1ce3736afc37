/*
 * Supplies the helpers the fiscal writers share. It stamps date-times with a UTC offset taken from
 * the value itself, from a process-wide configuration, or from a per-state table with a computed
 * daylight-saving window. It also maps between UF codes and abbreviations, tests tax IDs and codes
 * by format and check digit, escapes, folds and decodes XML text, and splits the 44-digit access
 * key into its fields. GetUtcOffsetForUF reads a single mutex-guarded TTimeZoneConf instance, so a
 * change to its mode or zone affects every later caller in the process.
 */
#include "fiscal/nfe/model/fisAuxiliar.h"

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "platform/core/CheckDigits.h"
#include "platform/core/Clock.h"

#include <QTimeZone>
#include <algorithm>

namespace {

// Pairs an IBGE state code with its abbreviation; lookups scan UFTable linearly in both
// directions.
struct UFRow {
    int code;
    const char* uf;
};
constexpr UFRow UFTable[] = {
    {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"}, {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"}, {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"}, {33, "RJ"}, {24, "RN"}, {43, "RS"}, {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}};

// Covers every character up to and including the blank, that is, all ASCII control characters and
// the space.
bool isControlOrBlank(QChar c) { return c.unicode() <= 32; }

} // namespace

// ---------------------------------------------------------------- fiscal date-times

QDate FiscalEpoch() { return QDate(1899, 12, 30); }

QDateTime FiscalDateTime(int y, int m, int d, int h, int n, int s)
{
    return FiscalDateTime(QDate(y, m, d), QTime(h, n, s));
}

QDateTime FiscalDateTime(QDate date, QTime time)
{
    // Qt::UTC marks the value as having no offset of its own, so HasOwnUtcOffset is false and
    // GetUtcOffsetForUF falls back to the configured mode.
    return QDateTime(date, time, Qt::UTC);
}

QDateTime FiscalDateTimeWithOffset(QDate date, QTime time, int offsetSeconds)
{
    // A zone of a fixed offset, not Qt::UTC, so that "+00:00" still counts as the value's own.
    return QDateTime(date, time, QTimeZone(offsetSeconds));
}

bool HasOwnUtcOffset(const QDateTime& value)
{
    // Only values built with an explicit offset or zone count; local time and Qt::UTC values do
    // not.
    return value.isValid() && (value.timeSpec() == Qt::OffsetFromUTC || value.timeSpec() == Qt::TimeZone);
}

QString UtcOffsetText(int offsetSeconds)
{
    // Works on the absolute value and adds the sign afterwards: -10800 seconds gives 180 minutes
    // and the text "-03:00".
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(QChar(offsetSeconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

bool IsEmptyFiscalDate(const QDateTime& value)
{
    // An invalid value or the epoch date 1899-12-30 is treated as "no date".
    return !value.isValid() || value.date() == FiscalEpoch();
}

// ---------------------------------------------------------------- states

QString IbgeUFCodeToAbbrev(int code)
{
    // Codes 90 and 91 both map to "DF". An unknown code gives an empty string.
    if (code == 90 || code == 91)
        return QStringLiteral("DF");
    for (const auto& r : UFTable)
        if (r.code == code)
            return QString::fromLatin1(r.uf);
    return QString();
}

int UFToIbgeCode(const QString& uf)
{
    // The match is exact and case-sensitive ("sp" is not found). An unknown abbreviation gives 0.
    for (const auto& r : UFTable)
        if (uf == QLatin1StringView(r.uf))
            return r.code;
    return 0;
}

bool IsValidUFCode(int code)
{
    // Codes 90 and 91 are accepted although UFTable does not list them.
    return code == 90 || code == 91 || !IbgeUFCodeToAbbrev(code).isEmpty();
}

bool IsValidUFAbbrev(const QString& uf)
{
    // "EX" is accepted although it has no IBGE code.
    return uf == QLatin1StringView("EX") || UFToIbgeCode(uf) != 0;
}

// ---------------------------------------------------------------- time zone

TTimeZoneModoDeteccao TTimeZoneConf::ModoDeteccao() const
{
    // Every accessor and setter holds mutex_ for its whole body, so the mode and the zone are read
    // and written consistently across threads.
    QMutexLocker l(&mutex_);
    return mode_;
}

QString TTimeZoneConf::TimeZoneStr() const
{
    QMutexLocker l(&mutex_);
    return zone_;
}

// Leaving manual mode clears the zone. Entering manual mode with no zone fills it with the
// machine's current offset, so manual mode never holds an empty zone.
void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao mode)
{
    QMutexLocker l(&mutex_);
    if (mode == mode_)
        return;
    mode_ = mode;
    if (mode != TTimeZoneModoDeteccao::tzManual)
        zone_.clear();
    else if (zone_.isEmpty())
        zone_ = SystemUtcOffsetText();
}

void TTimeZoneConf::SetTimeZoneStr(const QString& value)
{
    QMutexLocker l(&mutex_);
    // The equality test runs before the mode test, so passing the value already stored is a no-op
    // in any mode.
    if (value == zone_)
        return;
    // Outside manual mode any value is discarded and the zone is cleared.
    if (mode_ != TTimeZoneModoDeteccao::tzManual) {
        zone_.clear();
        return;
    }
    if (value.trimmed().isEmpty()) {
        zone_ = SystemUtcOffsetText();
        return;
    }
    // The value must have the shape "+HH:MM" or "-HH:MM". For "-03:00", the sign and hour parse
    // together as -3 and the minute as 0; a signed hour from -11 to +14 and a minute from 0 to 59
    // are accepted, and anything else raises EFiscalError with the zone left unchanged.
    if (value.size() != 6)
        throw EFiscalError(QStringLiteral("Tamanho de TimeZone deve ser 6. Ex: -03:00"));
    if (value[0] != u'+' && value[0] != u'-')
        throw EFiscalError(QStringLiteral("Primeiro caractere deve ser \"+,-\". Ex: -03:00"));
    if (value[3] != u':')
        throw EFiscalError(QStringLiteral("Quarto caractere deve ser \":\". Ex: -03:00"));
    bool okH = false, okM = false;
    const int hour = value.left(3).toInt(&okH);
    const int minute = value.mid(4, 2).toInt(&okM);
    if (!okH || hour < -11 || hour > 14)
        throw EFiscalError(QStringLiteral("Hora deve estar entre -11 a +14. Ex: -03:00"));
    if (!okM || minute < 0 || minute > 59)
        throw EFiscalError(QStringLiteral("Minuto deve estar entre 0 a 59. Ex: -03:00"));
    zone_ = value;
}

void TTimeZoneConf::Assign(const TTimeZoneConf& other)
{
    // Reading other's values through its own locked getters before taking this mutex means the two
    // mutexes are never held at the same time.
    if (&other == this)
        return;
    const auto mode = other.ModoDeteccao();
    const QString zone = other.TimeZoneStr();
    QMutexLocker l(&mutex_);
    mode_ = mode;
    zone_ = zone;
}

TTimeZoneConf& TimeZoneConf()
{
    // A function-local static, created on the first call and shared by every caller for the rest
    // of the process.
    static TTimeZoneConf conf;
    return conf;
}

QString DateTimeToXmlText(const QDateTime& value)
{
    // Uses the value's stored fields as they are, with no conversion between zones and no offset
    // suffix.
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString DateTimeToXmlTextWithOffset(const QString& offset, const QDateTime& value)
{
    return DateTimeToXmlText(value) + offset;
}

QString DateTimeToXmlTextForUF(const QString& uf, const QDateTime& value)
{
    return DateTimeToXmlText(value) + GetUtcOffsetForUF(uf, value);
}

QString DateTimeToXmlTextForUFCode(int ufCode, const QDateTime& value)
{
    return DateTimeToXmlTextForUF(IbgeUFCodeToAbbrev(ufCode), value);
}

QDateTime AdjustDateTimeForUF(const QString&, const QDateTime& value) { return value; }
QDateTime AdjustDateTimeForUFCode(int, const QDateTime& value) { return value; }

QDateTime GetDateTimeAndOffsetForUF(const QString& uf, const QDateTime& value, QString& offset)
{
    // The value is returned unchanged; only the offset text is produced.
    offset = GetUtcOffsetForUF(uf, value);
    return value;
}

QString GetUtcOffsetForUF(const QString& uf, const QDateTime& value)
{
    // A value's own offset wins over the configuration. Otherwise the configured mode chooses
    // between the per-state table, the manual zone and the machine's offset.
    if (HasOwnUtcOffset(value))
        return UtcOffsetText(value.offsetFromUtc());
    switch (TimeZoneConf().ModoDeteccao()) {
    case TTimeZoneModoDeteccao::tzTabelaUF: return UtcOffsetByUF(uf, value);
    case TTimeZoneModoDeteccao::tzManual: return TimeZoneConf().TimeZoneStr();
    default: return SystemUtcOffsetText();
    }
}

QString UtcOffsetByUF(const QString& ufIn, const QDateTime& value)
{
    QString uf = ufIn;
    // An empty UF, or the texts "90" and "91", are treated as DF.
    if (uf.isEmpty() || uf == QLatin1StringView("90") || uf == QLatin1StringView("91"))
        uf = QStringLiteral("DF");
    const bool daylight = IsDaylightSavingForUF(uf, value);
    static const QStringList minus4 = {"AM", "RR", "RO", "MT", "MS"};
    static const QStringList minus3 = {"AP", "PA", "MA", "PI", "TO", "GO", "CE", "RN", "PB", "PE", "AL",
                                       "SE", "BA", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};
    // AM, RR and RO are not in IsDaylightSavingForUF's list, so they always get -04:00. MT and MS
    // switch to -03:00 inside the window.
    if (minus4.contains(uf))
        return daylight ? QStringLiteral("-03:00") : QStringLiteral("-04:00");
    if (minus3.contains(uf))
        return daylight ? QStringLiteral("-02:00") : QStringLiteral("-03:00");
    // AC always gets -05:00, and any UF not listed falls back to -03:00.
    if (uf == QLatin1StringView("AC"))
        return QStringLiteral("-05:00");
    return QStringLiteral("-03:00");
}

QString SystemUtcOffsetText()
{
    // The machine zone's offset at the program's present moment.
    return UtcOffsetText(zedmar::Clock::now().toLocalTime().offsetFromUtc());
}

QDate EasterSunday(int y)
{
    // For 2024: a=10, b=0, c=1, d=(190+24)%30=4 and e=(0+4+24+5)%7=5. Since d+e=9 is not above 9,
    // the result is March 9+22=31.
    const int a = y % 19, b = y % 4, c = y % 7;
    const int d = (19 * a + 24) % 30;
    const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
    if (d + e > 9)
        return QDate(y, 4, d + e - 9);
    return QDate(y, 3, d + e + 22);
}

// Easter Sunday minus 47 days, e.g. 2024-03-31 gives 2024-02-13.
QDate CarnivalTuesday(int year) { return EasterSunday(year).addDays(-47); }

namespace {
QDate firstSundayOf(int year, int month)
{
    QDate d(year, month, 1);
    // Steps forward from day 1 until a Sunday, so the result is one of days 1 to 7.
    while (d.dayOfWeek() != Qt::Sunday)
        d = d.addDays(1);
    return d;
}
} // namespace

QDate DaylightSavingStart(int year)
{
    // Up to 2017 the start is the third Sunday of October, in 2018 the first Sunday of November,
    // and from 2019 on there is no start (an invalid date).
    if (year <= 2017)
        return firstSundayOf(year, 10).addDays(14);
    if (year == 2018)
        return firstSundayOf(year, 11);
    return QDate();
}

QDate DaylightSavingEnd(int year)
{
    // From 2020 on there is no end date, so no season ending in 2020 or later is ever in effect.
    if (year >= 2020)
        return QDate();
    QDate end = firstSundayOf(year, 2).addDays(14);
    // The third Sunday of February is moved one week later when it is the Sunday just before
    // Carnival Tuesday.
    if (end == CarnivalTuesday(year).addDays(-2))
        end = end.addDays(7);
    return end;
}

bool IsDaylightSavingForUF(const QString& uf, const QDateTime& value)
{
    static const QStringList states = {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};
    if (!states.contains(uf) || !value.isValid())
        return false;
    const int y = value.date().year();
    // Dates from October onward belong to the season that starts that year; earlier dates belong
    // to the season that started the year before. For 2019-01-10, the start is
    // DaylightSavingStart(2018) = 2018-11-04 and the end is 2019-02-17, so the date is inside the
    // season.
    const bool lateYear = value.date().month() >= 10;
    const QDate start = DaylightSavingStart(lateYear ? y : y - 1);
    const QDate end = DaylightSavingEnd(lateYear ? y + 1 : y);
    if (!start.isValid() || !end.isValid())
        return false;
    const QDateTime s = FiscalDateTime(start), e = FiscalDateTime(end);
    // The moment is rebuilt with FiscalDateTime so that it is compared with the bounds on its
    // wall-clock fields, whatever zone the value carries.
    const QDateTime moment = FiscalDateTime(value.date(), value.time());
    return s <= moment && moment <= e;
}

// ---------------------------------------------------------------- general

QString IntToZeroPadded(qint64 number, int width)
{
    // Pads and keeps the rightmost width characters, so a longer number loses its leading digits:
    // IntToZeroPadded(12345, 4) gives "2345".
    const QString s = QString(width, u'0') + QString::number(number);
    return s.right(width);
}

bool IsInTagList(const QString& tag, const QString& list)
{
    // Empty entries are skipped. An entry matches when "|"+entry occurs in "|"+tag, so an entry
    // that is a prefix of the tag counts: tag "detExport" matches the list "x|det".
    if (list.isEmpty())
        return false;
    const QString barTag = u'|' + tag;
    const QStringList entries = list.split(u'|');
    for (const QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        if (barTag.contains(u'|' + entry))
            return true;
    }
    return false;
}

int PosFrom(const QString& sub, const QString& text, int start)
{
    // Positions are 1-based in both directions: a start below 1 is treated as 1, and a result of 0
    // means not found.
    if (start < 1)
        start = 1;
    const int i = text.indexOf(sub, start - 1);
    return i < 0 ? 0 : i + 1;
}

QString OnlyDigits(const QString& text) { return zedmar::digitsOnly(text); }

QString TrimControls(const QString& text)
{
    // Only the two ends are trimmed; controls and blanks inside the text stay.
    int b = 0, e = int(text.size());
    while (b < e && isControlOrBlank(text[b]))
        ++b;
    while (e > b && isControlOrBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// ---------------------------------------------------------------- checks

bool IsDigitsOnly(const QString& text)
{
    // An empty text is not "digits only".
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool IsValidCpf(const QString& text)
{
    return zedmar::isValidCpf(OnlyDigits(text));
}

bool IsValidCnpj(const QString& text)
{
    return zedmar::isValidCnpj(OnlyDigits(text));
}

bool IsValidCnpjCpf(const QString& text)
{
    const QString d = OnlyDigits(text);
    // More than 11 digits selects the CNPJ check; anything shorter goes to the CPF check.
    return d.size() > 11 ? IsValidCnpj(d) : IsValidCpf(d);
}

bool IsValidIE(const QString& ie, const QString& uf)
{
    // Only the general shape is checked: "ISENTO", or 2 to 14 digits for a known state.
    const QString t = ie.trimmed().toUpper();
    if (t == QLatin1StringView("ISENTO"))
        return true;
    if (!IsValidUFAbbrev(uf.toUpper()))
        return false;
    QString digits;
    // For RO and SP any non-digit character is skipped. For other states only '.', '-' and '/' may
    // appear besides digits, and any other character rejects the value.
    for (QChar c : t) {
        if (c.isDigit())
            digits += c;
        else if (c != u'.' && c != u'-' && c != u'/' && !(uf.toUpper() == QLatin1StringView("RO") || uf.toUpper() == QLatin1StringView("SP")))
            return false;
    }
    // Only the count of digits is tested, not a check digit.
    return digits.size() >= 2 && digits.size() <= 14;
}

bool IsValidYearMonth(const QString& text)
{
    // Four digits as YYMM, with the month from 01 to 12: "2413" is rejected.
    if (text.size() != 4 || !IsDigitsOnly(text))
        return false;
    const int month = text.mid(2, 2).toInt();
    return month >= 1 && month <= 12;
}

bool IsValidMunicipalityCode(int code)
{
    // 9999999 is always accepted.
    if (code == 9999999)
        return true;
    static const int exceptions[] = {2201919, 2202251, 2201988, 2611533, 3117836,
                                     3152131, 4305871, 5203939, 5203962};
    const QString text = QString::number(code);
    const QString first6 = text.left(6);
    // When the first six digits of the code begin any listed exception, only an exact listed code
    // passes, and the check-digit test is skipped.
    bool prefixListed = false;
    for (int e : exceptions)
        if (QString::number(e).startsWith(first6))
            prefixListed = true;
    if (prefixListed)
        return std::find(std::begin(exceptions), std::end(exceptions), code) != std::end(exceptions);
    if (text.size() != 7 || !IsValidUFCode(text.left(2).toInt()) || text.mid(2, 4) == QLatin1StringView("0000"))
        return false;
    // Each product's digits are summed. For 3550308 the sum is 3+(1+0)+5+0+3+0+0=12, s=2 and the
    // digit is 10-2=8, which equals the seventh digit.
    static const int weights[] = {1, 2, 1, 2, 1, 2, 0};
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const int p = text[i].digitValue() * weights[i];
        sum += p / 10 + p % 10;
    }
    const int s = sum % 10;
    const int digit = s == 0 ? 0 : 10 - s;
    return digit == text[6].digitValue();
}

int CheckCountryCode(int code)
{
    static const int countries[] = {
        9946, 132, 7560, 175, 230, 370, 400, 418, 434, 477, 531, 590, 639, 647, 655, 698, 728,
        736, 779, 809, 9950, 817, 833, 850, 876, 884, 2291, 906, 973, 990, 981, 1015, 1058, 1082,
        1112, 310, 1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376, 1538, 7889, 1589, 1600,
        1635, 5118, 7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902, 1937, 1961, 1988,
        1953, 1996, 2003, 2321, 7838, 2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461, 2453,
        2496, 2518, 7544, 2534, 2550, 2593, 8702, 2674, 2712, 1619, 2755, 2810, 2852, 2895,
        2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504, 3379, 3255, 3298, 3344, 3310,
        3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794, 3832, 3867, 3913,
        3999, 1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421,
        4456, 4472, 4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766,
        4774, 4855, 4880, 4885, 4936, 930, 4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070,
        5088, 5177, 5215, 5258, 5282, 5312, 5355, 5380, 5428, 5487, 5568, 9970, 5665, 5738,
        5754, 5780, 5800, 5452, 5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076, 9903, 6238,
        6254, 6289, 6408, 6475, 6602, 6700, 6750, 6769, 6858, 6781, 6777, 6904, 6912, 6971,
        7102, 7153, 6955, 6980, 6998, 699, 7005, 7200, 7056, 7285, 7358, 7370, 7315, 7447, 7480,
        7501, 7595, 7600, 7641, 7676, 7706, 7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109,
        8052, 8150, 8206, 8230, 8249, 8273, 8281, 8311, 8338, 8451, 8478, 5517, 8486, 8508,
        8583, 8630, 8664, 8737, 8907, 6653, 8958};
    // Negative codes use their absolute value. Codes above four digits keep only their last four
    // digits.
    const QString four = IntToZeroPadded(code < 0 ? -qint64(code) : code, 4);
    const int normalized = four.toInt();
    for (int c : countries)
        if (c == normalized)
            return 1;
    // The result is 1 when the code is in the table, 0 when its fourth digit equals
    // zedmar::modulo11Digit of the first three with the arguments 2 and 9, and -1 otherwise.
    return zedmar::modulo11Digit(QStringView(four).left(3), 2, 9) == four[3].digitValue() ? 0 : -1;
}

bool IsValidServiceListCode(int item)
{
    // The item is read as group*100+number: 1401 is group 14, number 1, and so valid. Groups 21 to
    // 40 accept only number 1.
    const int group = item / 100, n = item % 100;
    auto in = [n](int a, int b) { return n >= a && n <= b; };
    switch (group) {
    case 1: return in(1, 8);
    case 2: return n == 1;
    case 3: return in(2, 5);
    case 4: return in(1, 23);
    case 5: return in(1, 9);
    case 6: return in(1, 5);
    case 7: return in(1, 13) || in(16, 22);
    case 8: return in(1, 2);
    case 9: return in(1, 3);
    case 10: return in(1, 10);
    case 11: return in(1, 4);
    case 12: return in(1, 17);
    case 13: return in(2, 5);
    case 14: return in(1, 13);
    case 15: return in(1, 18);
    case 16: return n == 1;
    case 17: return in(1, 6) || in(8, 24);
    case 18:
    case 19: return n == 1;
    case 20: return in(1, 3);
    default: return group >= 21 && group <= 40 && n == 1;
    }
}

bool IsValidReferencedModel(int model, double version)
{
    // Versions 4.0 and later accept models 1 and 2; earlier versions accept only model 1.
    if (version >= 4.0)
        return model == 1 || model == 2;
    return model == 1;
}

bool IsValidSuframa(const QString& text)
{
    // Digits after the ninth are ignored. Fewer than nine digits rejects the value.
    const QString d = OnlyDigits(text);
    if (d.size() < 9)
        return false;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += d[i].digitValue() * (9 - i);
    // The first eight digits are weighted 9 down to 2. A result of 10 or 11 becomes 0.
    int digit = 11 - sum % 11;
    if (digit > 9)
        digit = 0;
    return digit == d[8].digitValue();
}

// ---------------------------------------------------------------- XML text

QString XmlEscape(const QString& text)
{
    // Replaces the five characters '&', '<', '>', '"' and the apostrophe, which becomes "&#39;".
    // Everything else is copied as is.
    QString r;
    r.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': r += QLatin1StringView("&amp;"); break;
        case '<': r += QLatin1StringView("&lt;"); break;
        case '>': r += QLatin1StringView("&gt;"); break;
        case '"': r += QLatin1StringView("&quot;"); break;
        case '\'': r += QLatin1StringView("&#39;"); break;
        default: r += c;
        }
    }
    return r;
}

namespace {
// Latin-1 accented letters become unaccented ASCII letters, and a few symbols in that range become
// look-alike characters.
QChar plainLetter(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 0xC0 && u <= 0xC6)
        return u'A';
    if (u == 0xC7)
        return u'C';
    if (u >= 0xC8 && u <= 0xCB)
        return u'E';
    if (u >= 0xCC && u <= 0xCF)
        return u'I';
    if (u == 0xD0)
        return u'D';
    if (u == 0xD1)
        return u'N';
    if (u >= 0xD2 && u <= 0xD6)
        return u'O';
    if (u == 0xD7)
        return u'x';
    if (u == 0xD8 || u == 0xF8)
        return u'0';
    if (u >= 0xD9 && u <= 0xDC)
        return u'U';
    if (u == 0xDD)
        return u'Y';
    if (u == 0xDE || u == 0xFE)
        return u'b';
    if (u == 0xDF)
        return u'B';
    if (u >= 0xE0 && u <= 0xE6)
        return u'a';
    if (u == 0xE7)
        return u'c';
    if (u >= 0xE8 && u <= 0xEB)
        return u'e';
    if (u >= 0xEC && u <= 0xEF)
        return u'i';
    if (u == 0xF0 || (u >= 0xF2 && u <= 0xF6))
        return u'o';
    if (u == 0xF1)
        return u'n';
    if (u == 0xF7)
        return u'/';
    if (u >= 0xF9 && u <= 0xFC)
        return u'u';
    if (u == 0xFD || u == 0xFF)
        return u'y';
    // Printable ASCII, backspace, LF and CR are kept; tab and every other character become a
    // blank.
    if ((u >= 32 && u <= 126) || u == 8 || u == 10 || u == 13)
        return c;
    return u' ';
}
} // namespace

QString NormalizeXmlText(bool removeBlanks, const QString& text, bool removeAccents,
                         bool replaceLineBreaks, const QString& lineBreak)
{
    QString r = text;
    // Accents are replaced before escaping, so the entities that XmlEscape produces are never
    // altered.
    if (removeAccents)
        for (QChar& c : r)
            c = plainLetter(c);
    r = XmlEscape(r);
    // Runs of blanks are collapsed repeatedly until no double space is left, so three spaces
    // become one.
    if (removeBlanks)
        while (r.contains(QLatin1StringView("  ")))
            r.replace(QLatin1StringView("  "), QLatin1StringView(" "));
    // Line breaks are only rewritten when the text has something besides whitespace. CRLF, then
    // lone CR, and then LF are turned into lineBreak.
    if (replaceLineBreaks && !r.trimmed().isEmpty()) {
        r.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        r.replace(u'\r', u'\n');
        r.replace(u'\n', lineBreak);
    }
    // TrimControls also removes leading and trailing line breaks and blanks left by the previous
    // steps.
    return TrimControls(r);
}

QString DecodeXmlText(const QString& text)
{
    // Only the first "<![CDATA[" and the first "]]>" after it are removed, and entities in that
    // text are returned undecoded.
    const int cdata = text.indexOf(QLatin1StringView("<![CDATA["));
    if (cdata >= 0) {
        QString r = text;
        r.remove(cdata, 9);
        const int end = r.indexOf(QLatin1StringView("]]>"));
        if (end >= 0)
            r.remove(end, 3);
        return TrimControls(r);
    }
    // One pass, left to right: a decoded character is never read again as part of an entity,
    // so "&amp;lt;" stays the text "&lt;".
    QString r;
    r.reserve(text.size());
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'&') {
            r += c;
            continue;
        }
        const int semi = text.indexOf(u';', i + 1);
        // An '&' with no ';' within the next 12 characters is kept as a literal character.
        if (semi < 0 || semi - i > 12) {
            r += c;
            continue;
        }
        const QStringView name = QStringView(text).mid(i + 1, semi - i - 1);
        char32_t decoded = 0;
        if (name == u"amp")
            decoded = '&';
        else if (name == u"lt")
            decoded = '<';
        else if (name == u"gt")
            decoded = '>';
        else if (name == u"quot")
            decoded = '"';
        else if (name == u"apos")
            decoded = '\'';
        else if (name.startsWith(u'#') && name.size() > 1) {
            bool ok = false;
            uint value = 0;
            if (name[1] == u'x' || name[1] == u'X')
                value = name.mid(2).toUInt(&ok, 16);
            else
                value = name.mid(1).toUInt(&ok, 10);
            // A numeric reference must parse, be above zero, not exceed 0x10FFFF and not be a
            // surrogate; otherwise it stays literal text.
            if (ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
                decoded = value;
        }
        if (decoded == 0) {
            r += c;
            continue;
        }
        r += QString::fromUcs4(&decoded, 1);
        // Decoding resumes after the ';', so "&#65;B" gives "AB".
        i = semi;
    }
    return TrimControls(r);
}

// ---------------------------------------------------------------- access key

bool IsAllowedRandomCode(qint64 code, qint64 documentNumber, int digits)
{
    // The document number itself is never an allowed code, whatever the width.
    if (code == documentNumber)
        return false;
    static const qint64 forbidden8[] = {0, 11111111, 22222222, 33333333, 44444444, 55555555,
                                        66666666, 77777777, 88888888, 99999999, 12345678,
                                        23456789, 34567890, 45678901, 56789012, 67890123,
                                        78901234, 89012345, 90123456, 1234567};
    static const qint64 forbidden7[] = {0, 1111111, 2222222, 3333333, 4444444, 5555555,
                                        6666666, 7777777, 8888888, 9999999, 1234567, 2345678,
                                        3456789, 4567890, 5678901, 6789012, 7890123, 8901234,
                                        9012345, 123456};
    // For 8 and 7 digits, the listed codes are rejected. Other widths only exclude the document
    // number.
    if (digits == 8)
        return std::find(std::begin(forbidden8), std::end(forbidden8), code) == std::end(forbidden8);
    if (digits == 7)
        return std::find(std::begin(forbidden7), std::end(forbidden7), code) == std::end(forbidden7);
    return true;
}

bool AccessKeyCheckDigitOk(const QString& first43, int& digit)
{
    // Each character of the string is used as a digit weight, with the weight for the digit in
    // position 1 first.
    static const char weights[] = "4329876543298765432987654329876543298765432";
    const QString d = OnlyDigits(first43);
    digit = 0;
    int sum = 0;
    // At most 43 digits are summed. A shorter input still yields a digit, but the function then
    // returns false.
    for (int i = 0; i < std::min<int>(int(d.size()), 43); ++i)
        sum += d[i].digitValue() * (weights[i] - '0');
    const int r = sum % 11;
    // A remainder of 0 or 1 gives check digit 0; a remainder of 7 gives 11-7=4.
    digit = r < 2 ? 0 : 11 - r;
    return d.size() == 43;
}

bool IsValidAccessKey(const QString& key)
{
    // Requires 44 digits, a matching check digit, a valid UF code and a valid YYMM, and then a
    // valid CPF or CNPJ as chosen by AccessKeyIssuerDoc.
    const QString d = OnlyDigits(key);
    if (d.size() != 44)
        return false;
    int digit = 0;
    if (!AccessKeyCheckDigitOk(d.left(43), digit) || digit != d[43].digitValue())
        return false;
    if (!IsValidUFCode(d.left(2).toInt()) || !IsValidYearMonth(d.mid(2, 4)))
        return false;
    const QString doc = AccessKeyIssuerDoc(d);
    return doc.size() == 11 ? IsValidCpf(doc) : IsValidCnpj(doc);
}

namespace {
int digitsToInt(const QString& key, int from1, int count)
{
    const QString d = OnlyDigits(key);
    bool ok = false;
    // from1 is 1-based. Text that does not parse gives 0.
    const int v = d.mid(from1 - 1, count).toInt(&ok);
    return ok ? v : 0;
}
} // namespace

// Reads characters 21 and 22 of the string exactly as given, so a formatted key must have its
// non-digits removed first, as the callers below do.
QString AccessKeyModel(const QString& key) { return key.mid(20, 2); }

int AccessKeyUFCode(const QString& key) { return digitsToInt(key, 1, 2); }

int AccessKeySeries(const QString& key)
{
    // Model 59 keeps a nine-digit field at position 23; other models read a three-digit series
    // there.
    if (AccessKeyModel(OnlyDigits(key)) == QLatin1StringView("59"))
        return digitsToInt(key, 23, 9);
    return digitsToInt(key, 23, 3);
}

int AccessKeyEmissionType(const QString& key)
{
    // Model 59 has no emission-type digit, so 0 is returned.
    if (AccessKeyModel(OnlyDigits(key)) == QLatin1StringView("59"))
        return 0;
    return digitsToInt(key, 35, 1);
}

int AccessKeyRandomCode(const QString& key)
{
    const QString model = AccessKeyModel(OnlyDigits(key));
    // The random code is 7 digits from position 37 for model 66, 6 digits from position 38 for
    // model 59, and 8 digits from position 36 otherwise.
    if (model == QLatin1StringView("66"))
        return digitsToInt(key, 37, 7);
    if (model == QLatin1StringView("59"))
        return digitsToInt(key, 38, 6);
    return digitsToInt(key, 36, 8);
}

int AccessKeyCheckDigit(const QString& key)
{
    const QString d = OnlyDigits(key);
    // The last digit after non-digits are removed. An empty key gives 0.
    return d.isEmpty() ? 0 : d.right(1).toInt();
}

QString AccessKeyIssuerDoc(const QString& key)
{
    const QString d = OnlyDigits(key);
    const QString model = d.mid(20, 2);
    const int tpEmis = digitsToInt(d, 35, 1);
    const int serie = digitsToInt(d, 23, 3);
    bool cpf = false;
    // For models 55 and 65 with emission type 3, digit 30 equal to '2' marks a CPF; with other
    // emission types, series 910 to 969 mark a CPF. For model 57, emission type 3 marks a CPF, and
    // for model 58, series 920 to 969 do.
    if (model == QLatin1StringView("55") || model == QLatin1StringView("65"))
        cpf = tpEmis == 3 ? d.mid(29, 1) == QLatin1StringView("2") : (serie >= 910 && serie <= 969);
    else if (model == QLatin1StringView("57"))
        cpf = tpEmis == 3;
    else if (model == QLatin1StringView("58"))
        cpf = serie >= 920 && serie <= 969;
    // A CPF is the last 11 digits of the 14-digit issuer field (positions 10 to 20). A CNPJ is the
    // whole field (positions 7 to 20).
    return cpf ? d.mid(9, 11) : d.mid(6, 14);
}
