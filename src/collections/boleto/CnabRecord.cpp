/*
 * Builds fixed-width CNAB records field by field and reads positions back from return lines. A
 * Record starts as blanks of its full length. Each put, blanks or zeros call goes through open,
 * which accepts a field only when it starts exactly at next_, so fields must come in ascending
 * order with no gaps. Any other call goes to refuse, which names the field and throws through
 * layoutFault. The typed put overloads then write the value straight into the record's buffer, and
 * text() releases the record only once next_ has passed its last position. Fields works the other
 * way: each getter slices the line through view, which never reads past the line's end.
 */
#include "collections/boleto/CnabRecord.h"

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace zedmar::cnab {

namespace {

// Wording for one field's span in messages: a one-position field reads "posição 7", a wider one
// "posições 7 a 9".
QString positions(int first, int last)
{
    return first == last ? QStringLiteral("posição %1").arg(first)
                         : QStringLiteral("posições %1 a %2").arg(first).arg(last);
}

/// "a posição 7" / "as posições 7 a 9", for what is left unfilled.
QString gap(int first, int last)
{
    // Same singular/plural choice as positions, but with the article that the unfilled-gap
    // sentences need.
    return first == last ? QStringLiteral("a posição %1").arg(first)
                         : QStringLiteral("as posições %1 a %2").arg(first).arg(last);
}

} // namespace

namespace {

/// `length` blanks, eight characters at a time: a remittance starts a record per title.
QString blankRecord(int length)
{
    using Lanes = char16_t __attribute__((vector_size(16)));
    // Eight char16_t lanes make one 16-byte vector, so each copy below writes eight blanks.
    constexpr int Width = sizeof(Lanes) / sizeof(char16_t);
    // The string is left uninitialized, so the two loops must write every position; a negative
    // length becomes an empty string and neither loop runs.
    QString text(qMax(length, 0), Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(text.data());
    const Lanes blanks = {u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' '};
    int at = 0;
    // Whole eight-character blocks first: a length of 400 takes 50 copies and leaves no tail, a
    // length of 13 takes one copy and five single characters from the loop below.
    for (; at + Width <= length; at += Width)
        std::memcpy(p + at, &blanks, sizeof blanks);
    for (; at < length; ++at)
        p[at] = u' ';
    return text;
}

} // namespace

// The blanks are in place before any field is written, so text_ always has the record's length and
// positions not yet written read as blanks.
Record::Record(int length, const char* name) : length_(length), name_(name), text_(blankRecord(length)) {}

void Record::layoutFault(const QString& what) const
{
    // Reads "<name> de <length> posições: <what>", with "Registro" when no name was given, so
    // every fault also says which record and how long it is.
    throw BoletoException(QStringLiteral("%1 de %2 posições: %3")
                              .arg(name_ ? QString::fromUtf8(name_) : QStringLiteral("Registro"))
                              .arg(length_)
                              .arg(what));
}

// Reached only after open has rejected the field; the checks run in order and the first true one
// gives the message, so a reversed field that also overlaps is reported as reversed.
void Record::refuse(int first, int last, const char* caption) const
{
    const QString field = QStringLiteral("o campo \"%1\" (%2)").arg(QString::fromUtf8(caption), positions(first, last));
    if (last < first)
        layoutFault(field + QStringLiteral(" termina antes de começar"));
    // A first position below 1 would also pass the overlap test, since next_ is at least 1; it is
    // checked first so the message names the real cause.
    if (first < 1)
        layoutFault(field + QStringLiteral(" começa antes da posição 1"));
    if (first < next_)
        layoutFault(field + QStringLiteral(" sobrepõe o campo \"%1\" (%2)").arg(QString::fromUtf8(lastCaption_), positions(lastFirst_, next_ - 1)));
    // Names the skipped span: with next_ at 10 and first at 13 the message ends "deixa sem
    // preenchimento as posições 10 a 12".
    if (first > next_)
        layoutFault(field + QStringLiteral(" deixa sem preenchimento ") + gap(next_, first - 1));
    // Once the earlier checks pass, the only condition open rejects that is left is a last
    // position beyond length_.
    layoutFault(field + QStringLiteral(" passa do fim do registro"));
}

// Every value is written in place: a record of fifty fields makes no text of its own per field.
QChar* Record::open(int first, int last, const char* caption, int& width)
{
    // The only test of a field's place: it must start at next_, not end before it starts and not
    // pass length_. Anything else throws, so nothing is written for a misplaced field.
    if (first != next_ || last < first || last > length_)
        refuse(first, last, caption);
    // Example: first 127 and last 139 give width 13 and move next_ to 140; the pointer lands at
    // index 126 because text_ counts from 0 while positions count from 1.
    width = last - first + 1;
    next_ = last + 1;
    // lastFirst_ and lastCaption_ describe the latest accepted field, for the overlap message in
    // refuse and the short-record message in text().
    lastFirst_ = first;
    lastCaption_ = caption;
    return text_.data() + (first - 1);
}

namespace {

/// Writes `value` right-justified in `width` with `fill` on the left (the value fits).
void writeRight(QChar* out, int width, QStringView value, QChar fill)
{
    // Both writers expect the value to fit, so pad is never negative; each put checks or cuts the
    // value before calling them.
    const qsizetype pad = width - value.size();
    std::fill(out, out + pad, fill);
    std::copy(value.begin(), value.end(), out + pad);
}

/// Writes `value` left-justified in `width` with `fill` on the right (the value fits).
void writeLeft(QChar* out, int width, QStringView value, QChar fill)
{
    std::copy(value.begin(), value.end(), out);
    std::fill(out + value.size(), out + width, fill);
}

/// The decimal digits of a number that is not negative, written from the end of `buffer`.
QStringView decimal(qint64 value, char16_t (&buffer)[20])
{
    // Digits are written backwards from the buffer's end, so the view needs no reversal; 20 places
    // are more than the 19 digits of the largest qint64.
    char16_t* p = std::end(buffer);
    // The do-while writes at least one digit, so 0 gives "0" rather than an empty view.
    do {
        *--p = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    return QStringView(p, std::end(buffer) - p);
}

} // namespace

Record& Record::put(int first, int last, qint64 number, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // The sign is checked before decimal, which handles only values that are not negative.
    if (number < 0)
        fitNumber(number, width, caption); // raises the message of a negative value
    char16_t buffer[20];
    const QStringView digits = decimal(number, buffer);
    // Text for the message is built only when the digits overflow. Example: 1234 in width 6 writes
    // "001234"; 1234567 in width 6 goes to checkWidth.
    if (digits.size() > width)
        checkWidth(digits.toString(), width, caption);
    writeRight(out, width, digits, u'0');
    return *this;
}

Record& Record::put(int first, int last, Currency amount, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // The amount becomes whole cents first: 12.34 gives 1234, written as "0000000001234" in a
    // 13-position field.
    const qint64 c = cents(amount);
    char16_t buffer[20];
    // The digit count is taken inside this test and computed again below into the same buffer,
    // because the view from the test is not kept.
    if (amount < Currency() || c < 0 || decimal(c, buffer).size() > width)
        fitAmount(amount, width, caption); // raises the message of a negative or too large amount
    writeRight(out, width, decimal(c, buffer), u'0');
    return *this;
}

Record& Record::put(int first, int last, const QDate& date, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // Only ddmmyy and ddmmyyyy are laid out; any other width is a layout fault even for a valid
    // date.
    if (width != 6 && width != 8)
        layoutFault(QStringLiteral("o campo de data \"%1\" (%2) deve ter 6 ou 8 posições")
                        .arg(QString::fromUtf8(caption), positions(first, last)));
    // No date is day 0, 30 December 1899, as the layouts have always written it.
    const QDate d = date.isValid() ? date : QDate(1899, 12, 30);
    // Each call writes the last two decimal digits of n and moves out forward, so the calls below
    // write day, month, century (8 positions only) and year in turn; day 5 gives "05", and year
    // 2024 gives "24", with "20" before it at width 8.
    auto two = [&](int n) {
        *out++ = QChar(char16_t(u'0' + n / 10 % 10));
        *out++ = QChar(char16_t(u'0' + n % 10));
    };
    two(d.day());
    two(d.month());
    if (width == 8)
        two(d.year() / 100);
    two(d.year() % 100);
    return *this;
}

Record& Record::put(int first, int last, const DateOrZeros& date, const char* caption)
{
    // A null or invalid date fills the field with zeros instead of writing day 0; this still goes
    // through open, so the positions are checked.
    if (date.value.isValid())
        return put(first, last, date.value, caption);
    return zeros(first, last, caption);
}

Record& Record::put(int first, int last, const Exact& text, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // The text is neither cut nor padded; the message quotes it and gives its character count.
    if (text.value.size() != width)
        layoutFault(QStringLiteral("o campo \"%1\" (%2) recebeu \"%3\", de %4 caracteres")
                        .arg(QString::fromUtf8(caption), positions(first, last), text.value)
                        .arg(text.value.size()));
    std::copy(text.value.begin(), text.value.end(), out);
    return *this;
}

Record& Record::put(int first, int last, const char* constant, const char* caption)
{
    const qsizetype size = qstrlen(constant);
    bool ascii = true;
    // A byte of 0x80 or above means UTF-8 beyond ASCII, where the byte count and the character
    // count differ.
    for (qsizetype i = 0; i < size; ++i)
        ascii = ascii && uchar(constant[i]) < 0x80;
    // Constants that are not ASCII, or have the wrong length, go through Exact, which decodes them
    // and compares character counts; "01" for positions 1 to 1 is refused there.
    if (!ascii || size != last - first + 1)
        return put(first, last, Exact{QString::fromUtf8(constant)}, caption);
    int width = 0;
    QChar* out = open(first, last, caption, width);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(char16_t(constant[i]));
    return *this;
}

Record& Record::put(int first, int last, QChar c, const char* caption)
{
    // A single character fits only a one-position field; a wider field goes to Exact, which
    // refuses a one-character text.
    if (first != last)
        return put(first, last, Exact{QString(c)}, caption);
    int width = 0;
    *open(first, last, caption, width) = c;
    return *this;
}

Record& Record::put(int first, int last, const Text& text, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // The text is cut before writeLeft: a long name keeps its first width characters, and a short
    // one is padded with blanks.
    writeLeft(out, width, QStringView(text.value).left(width), u' ');
    return *this;
}

Record& Record::put(int first, int last, const TextRight& text, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // A longer text keeps its first characters, as padLeft does.
    if (text.value.size() >= width)
        writeLeft(out, width, QStringView(text.value).left(width), text.fill);
    else
        writeRight(out, width, text.value, text.fill);
    return *this;
}

Record& Record::put(int first, int last, const Ident& id, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // The width is checked before anything is written, so writeLeft only ever receives a value
    // that fits.
    checkWidth(id.value, width, caption);
    writeLeft(out, width, id.value, id.fill);
    return *this;
}

Record& Record::put(int first, int last, const Padded& id, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // Same order as Ident but right-justified: "123" in width 8 with the default fill gives
    // "00000123".
    checkWidth(id.value, width, caption);
    writeRight(out, width, id.value, id.fill);
    return *this;
}

Record& Record::put(int first, int last, const Digits& digits, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // The digits as a number: leading zeros do not count, a lone zero does.
    char16_t buffer[64];
    qsizetype count = 0;
    // Non-digits are skipped, and a kept lone "0" is replaced by the next digit: "00120" keeps
    // "120", "12.345-6" keeps "123456", "000" keeps "0", and a text with no digits keeps nothing
    // and writes all zeros.
    for (QChar c : digits.value) {
        if (c < u'0' || c > u'9')
            continue;
        if (count == 1 && buffer[0] == u'0')
            count = 0; // a leading zero gives way to the digit after it
        if (count == qsizetype(std::size(buffer)))
            return put(first, last, Exact{fitDigits(digits.value, width, caption)}, caption);
        buffer[count++] = c.unicode();
    }
    if (count > width)
        checkWidth(QString(reinterpret_cast<const QChar*>(buffer), count), width, caption);
    writeRight(out, width, QStringView(buffer, count), u'0');
    return *this;
}

Record& Record::blanks(int first, int last, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    // The record is already blank, but the fill still goes through open so the positions are
    // checked and next_ moves past them.
    std::fill(out, out + width, QChar(u' '));
    return *this;
}

Record& Record::zeros(int first, int last, const char* caption)
{
    int width = 0;
    QChar* out = open(first, last, caption, width);
    std::fill(out, out + width, QChar(u'0'));
    return *this;
}

// Applies to the whole record, including positions still blank.
void Record::upperCase() { text_ = cnab::upperCase(std::move(text_)); }

QString Record::text() const
{
    // next_ at or below length_ means positions are unwritten. With length 400, a last field
    // ending at 394 reports "faltam as posições 395 a 400" and one ending at 399 reports "falta a
    // posição 400". With no field written, lastCaption_ is null and the message says no field was
    // filled.
    if (next_ <= length_)
        layoutFault(lastCaption_
                        ? QStringLiteral("o registro termina no campo \"%1\" (%2); %3 %4")
                              .arg(QString::fromUtf8(lastCaption_), positions(lastFirst_, next_ - 1),
                                   next_ == length_ ? QStringLiteral("falta") : QStringLiteral("faltam"),
                                   gap(next_, length_))
                        : QStringLiteral("nenhum campo foi preenchido"));
    return text_;
}

// --- reading ------------------------------------------------------------------------------

QStringView Fields::view(int first, int last) const
{
    // A first position below 1, a reversed span, or a start past the line's end gives an empty
    // view rather than an error.
    if (first < 1 || last < first || first > line_.size())
        return {};
    // The length is clamped to what is left: on a 10-character line, positions 8 to 12 give the
    // last three characters.
    return QStringView(line_).mid(first - 1, qMin<qsizetype>(last - first + 1, line_.size() - first + 1));
}

QString Fields::text(int first, int last) const { return view(first, last).toString(); }

int Fields::number(int first, int last, int fallback) const { return toIntDef(view(first, last), fallback); }

Currency Fields::amount(int first, int last) const { return amountFromCents(view(first, last)); }

QDate Fields::date(int first, int last) const
{
    const QStringView digits = view(first, last);
    // Blanks, zeros or non-numeric text give a null QDate without being parsed as a date.
    return toIntDef(digits, 0) > 0 ? parseDateDigits(digits.toString()) : QDate();
}

} // namespace zedmar::cnab
