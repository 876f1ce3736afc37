#include "collections/boleto/CnabField.h"

#include "collections/boleto/BoletoException.h"
#include "platform/core/CheckDigits.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <chrono>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zedmar::cnab {

QString zeros(int n) { return QString(qMax(n, 0), u'0'); }
QString blanks(int n) { return QString(qMax(n, 0), u' '); }

QString padLeft(const QString& value, int n, QChar fill)
{
    if (value.size() >= n)
        return value.left(n);
    // One allocation: every nosso número, account and code of a remittance passes here.
    QString out(n, Qt::Uninitialized);
    QChar* at = std::fill_n(out.data(), n - value.size(), fill);
    std::copy(value.cbegin(), value.cend(), at);
    return out;
}

QString padRight(const QString& value, int n, QChar fill)
{
    if (value.size() >= n)
        return value.left(n);
    return value + QString(n - value.size(), fill);
}

void checkWidth(const QString& value, int n, Caption field)
{
    if (value.size() > n)
        throw BoletoException(
            QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres no arquivo; valor "
                           "informado: \"%3\"")
                .arg(field.text())
                .arg(n)
                .arg(value));
}

QString fitLeft(const QString& value, int n, Caption field, QChar fill)
{
    checkWidth(value, n, field);
    return padLeft(value, n, fill);
}

QString fitRight(const QString& value, int n, Caption field, QChar fill)
{
    checkWidth(value, n, field);
    return padRight(value, n, fill);
}

QString fitDigits(const QString& digits, int n, Caption field)
{
    QString d = digitsOf(digits);
    int i = 0;
    while (i < d.size() - 1 && d[i] == u'0')
        ++i;
    return fitLeft(d.mid(i), n, field);
}

QString fitNumber(qint64 value, int n, Caption field)
{
    if (value < 0)
        throw BoletoException(
            QStringLiteral("O campo \"%1\" não aceita valor negativo: %2").arg(field.text()).arg(value));
    return fitLeft(QString::number(value), n, field);
}

QString fitAmount(Currency value, int n, Caption field)
{
    if (value < Currency())
        throw BoletoException(QStringLiteral("O campo \"%1\" não aceita valor negativo: %2")
                                  .arg(field.text(), value.toString(2, u',')));
    const QString digits = QString::number(cents(value));
    if (digits.size() > n)
        throw BoletoException(
            QStringLiteral("O valor %1 do campo \"%2\" não cabe nas %3 posições do arquivo")
                .arg(value.toString(2, u','), field.text())
                .arg(n));
    return padLeft(digits, n);
}

qint64 scaled(Currency value, int decimals)
{
    // raw is in ten-thousandths; divide by 10^(4 - decimals) rounding half to even.
    qint64 unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    const qint64 raw = value.raw();
    const qint64 a = raw < 0 ? -raw : raw;
    qint64 q = a / unit;
    const qint64 rem = a % unit;
    if (rem * 2 > unit || (rem * 2 == unit && (q % 2) == 1))
        ++q;
    return raw < 0 ? -q : q;
}

qint64 cents(Currency value) { return scaled(value, 2); }

qint64 roundHalfEven(double value)
{
    const double fl = std::floor(value);
    const double diff = value - fl;
    qint64 r = qint64(fl);
    if (diff > 0.5 || (diff == 0.5 && (r % 2) != 0))
        ++r;
    return r;
}

double roundABNT(double value, int decimals)
{
    const double pow10 = std::pow(10.0, decimals);
    const double x = std::fabs(value) * pow10;
    double whole = std::floor(x);
    const double rest = x - whole;
    // Binary fractions make an exact half show as 0.4999...; anything within the tolerance
    // of one half counts as a half.
    const double tolerance = 0.00001 * pow10;
    if (rest > 0.5 + tolerance)
        whole += 1;
    else if (std::fabs(rest - 0.5) <= tolerance && std::fmod(whole, 2.0) != 0)
        whole += 1;
    const double result = whole / pow10;
    return value < 0 ? -result : result;
}

Currency roundABNT(Currency value, int decimals)
{
    if (decimals >= 4)
        return value;
    qint64 unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    const qint64 raw = value.raw();
    const qint64 a = raw < 0 ? -raw : raw;
    qint64 q = a / unit;
    const qint64 rem = a % unit;
    if (rem * 2 > unit || (rem * 2 == unit && (q % 2) == 1))
        ++q;
    const qint64 out = q * unit;
    return Currency::fromRaw(raw < 0 ? -out : out);
}

QString digitsOf(const QString& text)
{
    // Most texts are digits already (nosso número, agency, CPF): they are shared, not copied.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return digitsOnly(text);
    return text;
}

QString upperCase(QString text)
{
    // Taken by value: a record handed over with std::move is changed in place. The banks
    // refuse lower-case letters, accented ones too; capitals outside the remittance charset
    // would only turn into "?" there, so the mapping stays within it.
    char16_t* p = reinterpret_cast<char16_t*>(text.data());
    const qsizetype size = text.size();
    // a-z first, eight characters at a time without branches (other characters are left as
    // they are), then the accented letters when there are any. A remittance upper-cases
    // every record it writes, so this pass is on the path of every title.
    using Lanes = char16_t __attribute__((vector_size(16)));
    constexpr qsizetype Width = sizeof(Lanes) / sizeof(char16_t);
    Lanes anyLanes{};
    qsizetype at = 0;
    for (; at + Width <= size; at += Width) {
        Lanes v;
        std::memcpy(&v, p + at, sizeof v);
        anyLanes |= v;
        // All bits set in the lanes of a-z.
        const Lanes lower = __builtin_convertvector((v - u'a') < u'\x1a', Lanes);
        v -= lower & u' ';
        std::memcpy(p + at, &v, sizeof v);
    }
    char16_t any = 0;
    for (qsizetype k = 0; k < Width; ++k)
        any |= anyLanes[k];
    for (; at < size; ++at) {
        any |= p[at];
        p[at] = char16_t(p[at] - (char16_t(p[at] - u'a') < 26 ? 32 : 0));
    }
    if (any < 0x80)
        return text;
    // Then the accented letters, skipping eight at a time where there is none (à and above).
    for (qsizetype block = 0; block < size; block += Width) {
        const qsizetype blockEnd = qMin(block + Width, size);
        if (blockEnd - block == Width) {
            Lanes v;
            std::memcpy(&v, p + block, sizeof v);
            const Lanes high = __builtin_convertvector(v >= u'\xe0', Lanes);
            quint64 words[2];
            std::memcpy(words, &high, sizeof words);
            if ((words[0] | words[1]) == 0)
                continue;
        }
        for (qsizetype i = block; i < blockEnd; ++i) {
            const char16_t u = p[i];
            if (u < 0xE0)
                continue;
            if (u <= 0xFE && u != 0xF7) // à .. þ, not ÷
                p[i] = char16_t(u - 32);
            else if (u == 0xFF) // ÿ
                p[i] = 0x178;
            else if (u == 0x161 || u == 0x17E) // š ž
                p[i] = char16_t(u - 1);
            else if (u == 0x153) // œ
                p[i] = 0x152;
        }
    }
    return text;
}

char16_t foldAccent(char16_t u)
{
    static const char* const table = // 192 .. 255
        "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbB"
        "aaaaaaaceeeeiiiionooooo/0uuuuyby";
    if (u >= 192 && u <= 255)
        return char16_t(table[u - 192]);
    if (u == 0x178) // Ÿ, the capital of ÿ
        return u'Y';
    if ((u < 32 || u > 126) && u != 8 && u != 10 && u != 13)
        return u' ';
    return u;
}

QString foldAccents(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = QChar(foldAccent(c.unicode()));
    return out;
}

QString formatDate(const QDate& date, const QString& pattern)
{
    const QDate d = date.isValid() ? date : QDate(1899, 12, 30);
    QString out;
    int i = 0;
    auto starts = [&](const char* token) {
        return pattern.mid(i).startsWith(QLatin1String(token), Qt::CaseInsensitive);
    };
    while (i < pattern.size()) {
        if (starts("yyyy")) {
            out += QString::number(d.year()).rightJustified(4, u'0');
            i += 4;
        } else if (starts("yy")) {
            out += QString::number(d.year() % 100).rightJustified(2, u'0');
            i += 2;
        } else if (starts("mm")) {
            out += QString::number(d.month()).rightJustified(2, u'0');
            i += 2;
        } else if (starts("dd")) {
            out += QString::number(d.day()).rightJustified(2, u'0');
            i += 2;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

QDate today()
{
    if (Clock::isFixed())
        return Clock::today();
    // Reading the system clock and its time zone costs more than a whole return line, and a
    // return makes a title and reads several dates per line.
    using Steady = std::chrono::steady_clock;
    thread_local Steady::time_point readAt;
    thread_local QDate date;
    const Steady::time_point now = Steady::now();
    if (!date.isValid() || now - readAt > std::chrono::seconds(1)) {
        date = Clock::today();
        readAt = now;
    }
    return date;
}

static int centuryYear(int twoDigits)
{
    // Two-digit years fall in the hundred years that end fifty years after the current one.
    const int threshold = today().year() - 50;
    int year = twoDigits + (threshold / 100) * 100;
    if (year < threshold)
        year += 100;
    return year;
}

QDate parseDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return {};
    bool okD = false, okM = false, okY = false;
    const int day = parts[0].toInt(&okD);
    const int month = parts[1].toInt(&okM);
    int year = parts[2].toInt(&okY);
    if (!okD || !okM || !okY)
        return {};
    if (parts[2].size() <= 2)
        year = centuryYear(year);
    const QDate d(year, month, day);
    return d.isValid() ? d : QDate();
}

QDate parseDateDigits(const QString& digits)
{
    if (!isNumber(digits) || toIntDef(digits, 0) <= 0)
        return {};
    if (digits.size() == 6)
        return parseDate(digits.mid(0, 2) + u'/' + digits.mid(2, 2) + u'/' + digits.mid(4, 2));
    if (digits.size() == 8)
        return parseDate(digits.mid(0, 2) + u'/' + digits.mid(2, 2) + u'/' + digits.mid(4, 4));
    return {};
}

int toIntDef(QStringView text, int fallback)
{
    // Blanks before the number are allowed, nothing else: one sign, then ASCII digits.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i == text.size())
        return fallback;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return fallback;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t d = text[i].unicode();
        if (d < u'0' || d > u'9')
            return fallback;
        value = value * 10 + (d - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return fallback;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return fallback;
    return int(value);
}

bool isNumber(QStringView text)
{
    static const int sentinel = std::numeric_limits<int>::min() + 7;
    return toIntDef(text, sentinel) != sentinel;
}

Currency amountFromCents(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return {};
    qint64 cents = 0;
    for (; i < t.size(); ++i) {
        const char16_t d = t[i].unicode();
        // An amount too large for ten-thousandths is no amount at all.
        if (d < u'0' || d > u'9' || cents > std::numeric_limits<qint64>::max() / 1000)
            return {};
        cents = cents * 10 + (d - u'0');
    }
    if (cents > std::numeric_limits<qint64>::max() / 100)
        return {};
    return Currency::fromRaw((negative ? -cents : cents) * 100);
}

QString cols(const QString& line, int from, int to)
{
    if (from < 1 || to < from)
        return {};
    return line.mid(from - 1, to - from + 1);
}

int wholeDaysBetween(const QDate& a, const QDate& b)
{
    const QDate zero(1899, 12, 30);
    const qint64 da = zero.daysTo(a.isValid() ? a : zero);
    const qint64 db = zero.daysTo(b.isValid() ? b : zero);
    return int(std::llabs(db - da));
}

} // namespace zedmar::cnab
