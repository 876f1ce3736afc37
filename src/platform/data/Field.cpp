/*
 * Converts between a field's raw column bytes in the current record, kept in the server's text
 * form, and typed values. Reads go through rawValue, which views the data set's current cell, and
 * are then parsed by type in valueOf or the As* getters; lookup fields ask the lookup data set
 * instead. Writes go through the setAs* setters, which check text, integer limits, decimal digits
 * and lengths against the column info and throw EDatabaseError before storing anything. Accepted
 * values reach setRawValue as server-form bytes. Text, DisplayText and setText add formats, masks
 * and events on top of these getters and setters.
 */
#include "platform/data/Field.h"

#include "platform/core/DecimalText.h"
#include "platform/core/Format.h"
#include "platform/data/DataSet.h"

#include <QLocale>
#include <cmath>
#include <limits>

using zedmar::data::Cell;

namespace {

// This is the date that carries a time-only value inside a QDateTime. setValue, setAsString and
// AsDateTime put a bare time on it, and setAsDateTime keeps only the time part for an ftTime
// column.
const QDate kTimeBaseDate(1899, 12, 30);

// These type families choose the conversion path. ftCurrency counts as a float here and is stored
// as a double, while the decimal types go through the money type.
bool isIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}

bool isFloatType(TFieldType t)
{
    return t == ftFloat || t == ftCurrency;
}

bool isBcdType(TFieldType t)
{
    return t == ftBCD || t == ftFMTBcd;
}

bool isTextType(TFieldType t)
{
    return t == ftString || t == ftWideString || t == ftMemo || t == ftFmtMemo || t == ftWideMemo;
}

bool isBlobType(TFieldType t)
{
    return t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes;
}

// Reads characters 0-3, 5-6 and 8-9 as year, month and day. Text shorter than 10 characters and
// the all-zero date give an invalid QDate, which callers turn into null.
QDate parseDate(const QByteArray& s)
{
    if (s.size() < 10 || s.startsWith("0000-00-00"))
        return {};
    return QDate(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
}

// Splits the text on colons, and the seconds may carry a fraction. For example, '10:15:30.2506'
// gives 250.6 ms, rounded to 251. The % 1000 keeps a fraction such as .9996 from becoming 1000 ms.
// Fewer than two parts, or an hour outside 0..23, give an invalid time.
QTime parseTime(const QByteArray& s)
{
    const QList<QByteArray> parts = s.split(':');
    if (parts.size() < 2)
        return {};
    const int h = parts[0].toInt();
    const int m = parts[1].toInt();
    double sec = parts.size() > 2 ? parts[2].toDouble() : 0;
    if (h < 0 || h > 23)
        return {};
    return QTime(h, m, int(sec), int(std::round((sec - std::floor(sec)) * 1000)) % 1000);
}

// Gives the shortest text that reads back as the same double, with a dot: 0.1 is written as '0.1'.
// This is the form stored for float columns.
QByteArray numberBytes(double v)
{
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

// A decimal column's text ("1500.5000") as the regional text ("1500,5"), digit for digit:
// no double in between, so 15 integer digits and 4 decimals come back as stored.
QString decimalText(const QByteArray& raw)
{
    QByteArray t = raw.trimmed();
    // Trailing zeros are dropped only after a point. So '1500.5000' becomes '1500.5' and then
    // '1500,5', '2.000' ends as '2', and '1500' keeps its zeros.
    if (t.contains('.')) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.'))
            t.chop(1);
    }
    // '-0.000' trims down to '-0', which is shown as plain '0'.
    if (t == "-0")
        t = "0";
    QString s = QString::fromLatin1(t);
    s.replace(u'.', u',');
    return s;
}

// The messages of a value a field cannot take; the field keeps what it had.
[[noreturn]] void badInteger(const QString& text, const QString& detail = {})
{
    throw EDatabaseError(QStringLiteral("'%1' não é um número inteiro válido%2").arg(text, detail));
}

[[noreturn]] void badNumber(const QString& text, const QString& detail = {})
{
    throw EDatabaseError(QStringLiteral("'%1' não é um número válido%2").arg(text, detail));
}

// 2147483647 → "2.147.483.647"
QString grouped(qint64 v)
{
    QString digits = QString::number(v);
    const int start = digits.startsWith(u'-') ? 1 : 0;
    // Inserts a dot every three digits from the right and stops before the sign. For example,
    // -32768 gives size 6 and start 1, so one dot goes in at index 3: '-32.768'.
    for (qsizetype i = digits.size() - 3; i > start; i -= 3)
        digits.insert(i, u'.');
    return digits;
}

QString limitsText(qint64 low, qint64 high)
{
    return QStringLiteral(" (de %1 a %2)").arg(grouped(low), grouped(high));
}

// Money in the regional currency format ("R$ 1.234,50", "-R$ 0,10"), exact on its digits.
QString currencyText(zedmar::Currency v)
{
    // The amount counts as negative only if it is still nonzero at two decimals, so a tiny
    // negative amount shows without a minus. The magnitude is formatted, and the sign goes before
    // the currency symbol.
    const bool negative = v < zedmar::Currency() && !v.rounded(2).isZero();
    const zedmar::Currency magnitude = v < zedmar::Currency() ? -v : v;
    return (negative ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + zedmar::FormatFloat(QStringLiteral("#,##0.00"), magnitude);
}

} // namespace

// Returns null when the field has no data set or its column index is outside the data set's column
// list. Callers then fall back to the field's own type, size and precision.
const TColumnInfo* TField::columnInfo() const
{
    if (!dataSet_ || column_ < 0 || column_ >= dataSet_->Columns().size())
        return nullptr;
    return &dataSet_->Columns()[column_];
}

// The column info's byte width and signedness take priority. Without them, the type picks 2, 8 or
// 4 bytes. For example, 2 signed bytes give a span of 65536 and limits -32768..32767, while 1
// unsigned byte gives 0..255.
void TField::integerLimits(qint64& low, qint64& high) const
{
    int bytes = 0;
    bool isUnsigned = false;
    if (const TColumnInfo* c = columnInfo()) {
        bytes = c->integerBytes;
        isUnsigned = c->unsignedColumn;
    }
    if (bytes == 0)
        bytes = type_ == ftSmallint ? 2 : (type_ == ftLargeint ? 8 : 4);
    // Eight bytes are handled apart because 1 << 64 does not fit in qint64. An unsigned 8-byte
    // column is capped at the qint64 maximum.
    if (bytes >= 8) {
        low = isUnsigned ? 0 : std::numeric_limits<qint64>::min();
        high = std::numeric_limits<qint64>::max();
        return;
    }
    const qint64 span = qint64(1) << (bytes * 8);
    low = isUnsigned ? 0 : -(span / 2);
    high = isUnsigned ? span - 1 : span / 2 - 1;
}

// Registers the field with the data set, which is also its QObject parent. The decimal types start
// with precision 13 instead of the default 15; the typed subclasses may then override it.
TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size)
    : QObject(dataSet), dataSet_(dataSet), fieldName_(fieldName), type_(type), size_(size)
{
    if (dataSet_) {
        if (!dataSet_->objectName().isEmpty())
            setObjectName(dataSet_->objectName() + fieldName_);
        dataSet_->addField(this);
    }
    if (type_ == ftBCD || type_ == ftFMTBcd)
        precision_ = 13;
}

TField::~TField()
{
    // Tells the owning data set to drop this field from its list.
    if (dataSet_)
        dataSet_->removeField(this);
}

int TField::Index() const
{
    // Gives the position in the data set's field list. It is -1 when the field has no data set or
    // is not in the list.
    return dataSet_ ? int(dataSet_->FieldList().indexOf(const_cast<TField*>(this))) : -1;
}

// Turns the field into a lookup. From then on Value, IsNull, AsString and the number getters read
// through the lookup data set, and setRawValue reports writes as not allowed.
void TField::setLookup(const QString& keyFields, TDataSet* lookupDataSet, const QString& lookupKeyFields,
                       const QString& lookupResultField)
{
    keyFields_ = keyFields;
    lookupDataSet_ = lookupDataSet;
    lookupKeyFields_ = lookupKeyFields;
    lookupResultField_ = lookupResultField;
    kind_ = fkLookup;
}

bool TField::rawValue(QByteArray& out) const
{
    // Returns false for a null value, an unbound column or a field with no data set. Getters read
    // that as null, empty or zero.
    if (!dataSet_ || column_ < 0)
        return false;
    const Cell c = dataSet_->currentCell(column_);
    if (c.null)
        return false;
    // A view of the row's bytes (no copy): read at once, before the data set changes.
    out = QByteArray::fromRawData(c.data, c.size);
    return true;
}

// This is the single write path. Lookup and read-only fields are reported through the data set's
// raise. A field with no column is ignored unless the data set is closed, and Clear passes a null
// pointer for a null value.
void TField::setRawValue(const QByteArray* value)
{
    if (!dataSet_)
        return;
    if (kind_ == fkLookup) {
        dataSet_->raise(QStringLiteral("O campo %1 não pode ser alterado.").arg(DisplayLabel()));
    }
    if (column_ < 0) {
        if (dataSet_->State() == dsInactive)
            dataSet_->raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
        return;
    }
    if (readOnly_)
        dataSet_->raise(QStringLiteral("O campo %1 não pode ser alterado.").arg(DisplayLabel()));
    dataSet_->setCurrentCell(this, value);
}

bool TField::IsNull() const
{
    // A lookup is null when its looked-up value is, so each call performs a lookup.
    if (kind_ == fkLookup)
        return Value().isNull();
    if (!dataSet_ || column_ < 0)
        return true;
    return dataSet_->currentCell(column_).null;
}

QVariant TField::Value() const
{
    if (kind_ == fkLookup) {
        if (!lookupDataSet_ || !dataSet_)
            return {};
        // Each key field named in the semicolon list must exist and be non-null, or the result is
        // null. One key is passed as a single value, several as a list; for example, 'A;B' passes
        // two values, in order.
        QVariantList keys;
        for (const QString& k : keyFields_.split(u';', Qt::SkipEmptyParts)) {
            TField* f = dataSet_->FindField(k.trimmed());
            if (!f || f->IsNull())
                return {};
            keys.append(f->Value());
        }
        return lookupDataSet_->Lookup(lookupKeyFields_, keys.size() == 1 ? keys.first() : QVariant(keys), lookupResultField_);
    }
    QByteArray raw;
    if (!rawValue(raw))
        return {};
    return valueOf(raw);
}

QVariant TField::valueOf(const QByteArray& raw) const
{
    // Maps server text to a QVariant by type: ftLargeint as 64-bit and other integers as int,
    // decimals as money when they fit, and floats as double.
    if (isIntegerType(type_))
        return type_ == ftLargeint ? QVariant(raw.toLongLong()) : QVariant(raw.toInt());
    if (isBcdType(type_)) {
        // A decimal column's value is money read from its text; one too large for it (a
        // decimal wider than the money type) stays a double.
        zedmar::Currency c;
        if (zedmar::Currency::tryParse(QString::fromLatin1(raw), c))
            return QVariant::fromValue(c);
        return raw.toDouble();
    }
    if (isFloatType(type_))
        return raw.toDouble();
    switch (type_) {
    case ftBoolean:
        // Anything except '0' and empty text is true.
        return raw != "0" && !raw.isEmpty();
    case ftDate: {
        const QDate d = parseDate(raw);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ftTime: {
        const QTime t = parseTime(raw);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case ftDateTime: {
        const QDate d = parseDate(raw);
        if (!d.isValid())
            return {};
        // The time starts at character 11, after the date and a space. A value holding only a date
        // gets midnight.
        return QDateTime(d, raw.size() > 11 ? parseTime(raw.mid(11)) : QTime(0, 0));
    }
    default:
        break;
    }
    if (isBlobType(type_))
        return QByteArray(raw.constData(), raw.size()); // a copy that outlives the row
    return QString::fromUtf8(raw);
}

void TField::setValue(const QVariant& value)
{
    // A null or invalid variant clears the field. Every other variant is dispatched to the setter
    // for its type, so all checks live in the setters.
    if (value.isNull() || !value.isValid()) {
        Clear();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        setAsString(value.toString());
        return;
    case QMetaType::QDate:
        setAsDate(value.toDate());
        return;
    case QMetaType::QDateTime:
        setAsDateTime(value.toDateTime());
        return;
    case QMetaType::QTime:
        // A bare time is placed on the base date. For an ftTime column, setAsDateTime then stores
        // only the time part.
        setAsDateTime(QDateTime(kTimeBaseDate, value.toTime()));
        return;
    case QMetaType::QByteArray:
        setAsBytes(value.toByteArray());
        return;
    case QMetaType::Bool:
        setAsBoolean(value.toBool());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setAsFloat(value.toDouble());
        return;
    default:
        break;
    }
    // Only the four integer meta types are stored as integers. Other types try money next, then
    // text.
    if (value.canConvert<qlonglong>() && (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong || value.metaType().id() == QMetaType::UInt || value.metaType().id() == QMetaType::ULongLong)) {
        setAsLargeInt(value.toLongLong());
        return;
    }
    if (value.canConvert<zedmar::Currency>()) {
        setAsCurrency(value.value<zedmar::Currency>());
        return;
    }
    setAsString(value.toString());
}

void TField::Clear()
{
    setRawValue(nullptr);
}

QVariant TField::OldValue() const
{
    if (!dataSet_ || column_ < 0)
        return {};
    // Reads the record's original cell and copies its bytes before parsing, while Value parses a
    // view of the current cell.
    const Cell c = dataSet_->originalCell(column_);
    if (c.null)
        return {};
    return valueOf(QByteArray(c.data, c.size));
}

// ---------------------------------------------------------------- typed access

QString TField::AsString() const
{
    if (kind_ == fkLookup)
        return Value().toString();
    QByteArray raw;
    if (!rawValue(raw))
        return {};
    // Decimals keep their exact digits with a comma, and floats and dates use the regional
    // formatters. ftDateTime goes through Value to get the combined date and time.
    if (isBcdType(type_))
        return decimalText(raw);
    if (isFloatType(type_))
        return zedmar::FloatToStr(raw.toDouble());
    switch (type_) {
    case ftDate:
        return zedmar::DateToStr(parseDate(raw));
    case ftTime:
        return zedmar::TimeToStr(parseTime(raw));
    case ftDateTime:
        return zedmar::DateTimeToStr(Value().toDateTime());
    case ftBoolean:
        // 'True' and 'False' are the words setAsString accepts back for booleans.
        return AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return QString::fromUtf8(raw);
    }
}

void TField::setAsString(const QString& value)
{
    if (isIntegerType(type_) || isFloatType(type_) || isBcdType(type_)) {
        // For number fields, blank text means null, not zero.
        if (value.trimmed().isEmpty()) {
            Clear();
            return;
        }
        // One rule decides what a number field takes and what it stores: text that would be
        // stored as something else ("R$ 12,50", "1e2", "nan", a number past the column's
        // limits) is refused here and the field keeps its value.
        const QString plain = zedmar::plainDecimal(value);
        if (isIntegerType(type_)) {
            if (plain.isEmpty())
                badInteger(value);
            // A fraction is allowed only if every digit after the point is zero: '12.000' stores
            // 12, but '12.5' is refused.
            const qsizetype point = plain.indexOf(u'.');
            if (point >= 0 && plain.mid(point + 1).count(u'0') != plain.size() - point - 1)
                badInteger(value);
            bool ok = false;
            const qint64 i = (point >= 0 ? plain.left(point) : plain).toLongLong(&ok);
            qint64 low = 0, high = 0;
            integerLimits(low, high);
            // A failed parse, such as too many digits for qint64, is reported with the column's
            // limits as well.
            if (!ok)
                badInteger(value, limitsText(low, high));
            // For example, a 2-byte signed column refuses 40000 and adds ' (de -32.768 a 32.767)'
            // to the message.
            if (i < low || i > high)
                badInteger(value, limitsText(low, high));
            setAsLargeInt(i);
        } else if (isBcdType(type_)) {
            // Decimal text is parsed straight into money, never through a double. storeDecimal
            // then checks it, using the user's own text for the message.
            zedmar::Currency c;
            if (plain.isEmpty() || !zedmar::Currency::tryParse(plain, c))
                badNumber(value);
            storeDecimal(c, value);
        } else {
            bool ok = false;
            // Float text that parses to NaN or infinity is refused like non-numeric text.
            const double d = plain.toDouble(&ok);
            if (plain.isEmpty() || !ok || !std::isfinite(d))
                badNumber(value);
            setAsFloat(d);
        }
        return;
    }
    switch (type_) {
    case ftDate:
    // The text is split at the first space. The date part goes through the regional StrToDateDef,
    // and the time part is read as H:mm:ss or H:mm; without a time part the time is midnight. For
    // ftDate, setAsDateTime keeps only the date.
    case ftDateTime: {
        if (value.trimmed().isEmpty()) {
            Clear();
            return;
        }
        const QString s = value.trimmed();
        const qsizetype blank = s.indexOf(u' ');
        const QDate d = zedmar::StrToDateDef(blank < 0 ? s : s.left(blank));
        if (!d.isValid())
            throw EDatabaseError(QStringLiteral("'%1' não é uma data válida").arg(value));
        QTime t(0, 0);
        if (blank > 0) {
            const QString timeText = s.mid(blank + 1).trimmed();
            t = QTime::fromString(timeText, QStringLiteral("H:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(timeText, QStringLiteral("H:mm"));
            if (!t.isValid())
                throw EDatabaseError(QStringLiteral("'%1' não é uma data e hora válida").arg(value));
        }
        setAsDateTime(QDateTime(d, t));
        return;
    }
    case ftTime: {
        if (value.trimmed().isEmpty()) {
            Clear();
            return;
        }
        QTime t = QTime::fromString(value.trimmed(), QStringLiteral("H:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(value.trimmed(), QStringLiteral("H:mm"));
        if (!t.isValid())
            throw EDatabaseError(QStringLiteral("'%1' não é uma hora válida").arg(value));
        // The time is stored through the base date, and setAsDateTime writes only HH:mm:ss for
        // ftTime.
        setAsDateTime(QDateTime(kTimeBaseDate, t));
        return;
    }
    case ftBoolean:
        // Any text other than 'True' in any case, or '1', stores false.
        setAsBoolean(value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1"));
        return;
    default:
        break;
    }
    // Blob types take Latin-1, one byte per character, while the other types take UTF-8. The
    // length check runs on the exact bytes that will be stored.
    const QByteArray bytes = isBlobType(type_) ? value.toLatin1() : value.toUtf8();
    checkLength(value, bytes);
    setRawValue(&bytes);
}

void TField::checkLength(const QString& text, const QByteArray& bytes) const
{
    // The server would cut a longer value without a word: the field says so instead.
    if ((type_ == ftString || type_ == ftWideString) && size_ > 0 && text.size() > size_) {
        const qsizetype characters = text.toUcs4().size();
        if (characters > size_)
            throw EDatabaseError(QStringLiteral("O texto informado tem %1 caracteres; o campo %2 aceita no máximo %3.")
                                     .arg(characters)
                                     .arg(DisplayLabel())
                                     .arg(size_));
    }
    // Next comes the column's byte limit. For example, UTF-8 text with accented letters takes more
    // bytes than characters, so it can pass the character check and still fail here.
    const TColumnInfo* c = columnInfo();
    if (c && c->maxBytes > 0 && bytes.size() > c->maxBytes) {
        if (isBlobType(type_))
            throw EDatabaseError(QStringLiteral("O conteúdo informado tem %1 bytes; o campo %2 aceita no máximo %3.")
                                     .arg(bytes.size())
                                     .arg(DisplayLabel())
                                     .arg(c->maxBytes));
        throw EDatabaseError(QStringLiteral("O texto informado é longo demais para o campo %1 (no máximo %2 bytes).")
                                 .arg(DisplayLabel())
                                 .arg(c->maxBytes));
    }
}

void TField::storeDecimal(zedmar::Currency value, const QString& shown)
{
    // The column's own decimals (the server would round the rest away) and its whole digits
    // (the server would store its largest value instead).
    int scale = size_;
    int precision = precision_;
    // The column info's precision and scale replace the field's own only when the server reported
    // a precision.
    if (const TColumnInfo* c = columnInfo(); c && c->precision > 0) {
        precision = c->precision;
        scale = c->size;
    }
    // The money type keeps at most 4 decimals. Scales 0..3 round to that scale, and any other
    // scale rounds to 4.
    const zedmar::Currency stored = value.rounded(scale >= 0 && scale < 4 ? scale : 4);
    // For example, decimal(13,2) has 11 whole digits, so the limit is 10^11 and 100000000000 is
    // refused. With 15 or more whole digits, or a precision of 0, no digit check runs.
    const int wholeDigits = precision - (scale > 0 ? scale : 0);
    if (precision > 0 && wholeDigits >= 0 && wholeDigits < 15) {
        std::int64_t limit = 1;
        for (int i = 0; i < wholeDigits; ++i)
            limit *= 10;
        // The whole part is taken from the raw scaled integer, so no double enters the comparison.
        const std::int64_t whole = (stored.raw() < 0 ? -stored.raw() : stored.raw()) / zedmar::Currency::Scale;
        if (whole >= limit)
            badNumber(shown.isEmpty() ? stored.toShortString(u',') : shown,
                      QStringLiteral(" (o campo %1 aceita até %2 dígitos antes da vírgula)").arg(DisplayLabel()).arg(wholeDigits));
    }
    // The value is stored as text with four decimals, whatever the column's scale.
    const QByteArray b = stored.toString(4).toLatin1();
    setRawValue(&b);
}

int TField::AsInteger() const
{
    // Narrows the 64-bit value to int.
    return int(AsLargeInt());
}

void TField::setAsInteger(int value)
{
    setAsLargeInt(value);
}

qint64 TField::AsLargeInt() const
{
    QByteArray raw;
    if (kind_ == fkLookup)
        return Value().toLongLong();
    if (!rawValue(raw))
        return 0;
    if (isIntegerType(type_))
        return raw.toLongLong();
    // Non-integer types go through a double and llround, which rounds halves away from zero: '2.5'
    // gives 3. Only if the double parse fails is the trimmed text read as an integer; a failure
    // there throws.
    bool ok = false;
    const double d = raw.toDouble(&ok);
    if (ok)
        return qint64(std::llround(d));
    const qint64 i = raw.trimmed().toLongLong(&ok);
    if (!ok)
        badInteger(QString::fromUtf8(raw));
    return i;
}

void TField::setAsLargeInt(qint64 value)
{
    if (isBcdType(type_)) {
        // Whole numbers beyond this bound are refused before conversion to money. setAsFloat uses
        // the same bound for decimals.
        if (value > 922337203685477 || value < -922337203685477)
            badNumber(QString::number(value));
        setAsCurrency(zedmar::Currency::fromInteger(value));
        return;
    }
    if (isFloatType(type_)) {
        setAsFloat(double(value));
        return;
    }
    // Integer columns are checked against the column's limits here, so setAsFloat and
    // setAsCurrency inherit the check. Other types store the decimal text unchanged.
    if (isIntegerType(type_)) {
        qint64 low = 0, high = 0;
        integerLimits(low, high);
        if (value < low || value > high)
            badInteger(QString::number(value), limitsText(low, high));
    }
    const QByteArray b = QByteArray::number(value);
    setRawValue(&b);
}

double TField::AsFloat() const
{
    if (kind_ == fkLookup)
        return Value().toDouble();
    QByteArray raw;
    if (!rawValue(raw))
        return 0;
    if (isTextType(type_)) {
        double d = 0;
        if (!zedmar::TryStrToFloat(QString::fromUtf8(raw), d))
            badNumber(QString::fromUtf8(raw));
        return d;
    }
    return raw.toDouble();
}

void TField::setAsFloat(double value)
{
    // NaN and infinity would reach the table as 0: no number field takes them.
    if (!std::isfinite(value))
        badNumber(QString::number(value));
    if (isIntegerType(type_)) {
        // 9.2e18 stays inside the qint64 range, so llround cannot overflow. The rounded value is
        // then checked against the column's own limits.
        if (std::fabs(value) >= 9.2e18)
            badInteger(QString::number(value, 'f', 0));
        setAsLargeInt(qint64(std::llround(value)));
        return;
    }
    if (isBcdType(type_)) {
        if (std::fabs(value) >= 922337203685477.0)
            badNumber(zedmar::FloatToStr(value));
        storeDecimal(zedmar::Currency::fromDouble(value), zedmar::FloatToStr(value));
        return;
    }
    if (isTextType(type_)) {
        // Text columns store the regional text that FloatToStr writes, after the usual length
        // check.
        setAsString(zedmar::FloatToStr(value));
        return;
    }
    // Float and other column types store the shortest round-trip form.
    const QByteArray b = numberBytes(value);
    setRawValue(&b);
}

zedmar::Currency TField::AsCurrency() const
{
    QByteArray raw;
    if (kind_ == fkLookup) {
        const QVariant v = Value();
        // A lookup that yields money is returned unchanged; any other lookup value goes through a
        // double, and null gives zero.
        if (v.metaType() == QMetaType::fromType<zedmar::Currency>())
            return v.value<zedmar::Currency>();
        return v.isNull() ? zedmar::Currency() : zedmar::Currency::fromDouble(v.toDouble());
    }
    if (!rawValue(raw))
        return {};
    // Decimal and integer columns from their text, never through a double.
    if (isBcdType(type_) || isIntegerType(type_))
        return zedmar::Currency::parse(QString::fromLatin1(raw));
    // Float and text columns go through AsFloat, so text is parsed with the regional format and
    // may throw.
    return zedmar::Currency::fromDouble(AsFloat());
}

void TField::setAsCurrency(zedmar::Currency value)
{
    if (isBcdType(type_)) {
        storeDecimal(value, {});
        return;
    }
    if (isIntegerType(type_)) {
        // Integer columns take only whole amounts: 12.0000 stores 12, while 12.5 is refused.
        // Dividing the raw value by Scale then drops the zero fraction.
        if (value.truncated(0) != value)
            badInteger(value.toShortString(u','));
        setAsLargeInt(value.raw() / zedmar::Currency::Scale);
        return;
    }
    // The other types receive a double, with the checks setAsFloat applies.
    setAsFloat(value.toDouble());
}

bool TField::AsBoolean() const
{
    QByteArray raw;
    if (!rawValue(raw))
        return false;
    // Null reads as false. Apart from the letter forms, any number text other than zero is true,
    // so '0.0' is false, '2' is true, and 'N' is false.
    const QByteArray s = raw.trimmed().toUpper();
    if (s == "S" || s == "T" || s == "TRUE" || s == "Y")
        return true;
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok && d != 0;
}

void TField::setAsBoolean(bool value)
{
    // Text columns get 'True' or 'False' through setAsString, so the length checks apply. Other
    // columns store '1' or '0', which valueOf reads back.
    if (isTextType(type_)) {
        setAsString(value ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    }
    const QByteArray b = value ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    setRawValue(&b);
}

QDateTime TField::AsDateTime() const
{
    // Built on Value, so lookup values convert too. A text value reads the regional date from its
    // first 10 characters and HH:mm:ss from position 11.
    const QVariant v = Value();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(kTimeBaseDate, v.toTime());
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return {};
        const QDate d = zedmar::StrToDateDef(s.left(10));
        if (d.isValid())
            return QDateTime(d, s.size() > 11 ? QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss")) : QTime(0, 0));
        return {};
    }
    default:
        return {};
    }
}

void TField::setAsDateTime(const QDateTime& value)
{
    // An invalid value clears the field. Each date or time type writes only the part it holds, and
    // other types get regional text through setAsString.
    if (!value.isValid()) {
        Clear();
        return;
    }
    QByteArray b;
    switch (type_) {
    case ftDate:
        b = value.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        break;
    case ftTime:
        b = value.time().toString(QStringLiteral("HH:mm:ss")).toLatin1();
        break;
    case ftDateTime:
        b = value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        break;
    default:
        setAsString(zedmar::DateTimeToStr(value));
        return;
    }
    setRawValue(&b);
}

QByteArray TField::AsBytes() const
{
    QByteArray raw;
    if (!rawValue(raw))
        return {};
    // Copies the view so the result stays valid after the data set moves or changes.
    return QByteArray(raw.constData(), raw.size());
}

void TField::setAsBytes(const QByteArray& value)
{
    // Blob lengths are checked in bytes only, by passing empty text. Text columns are also checked
    // in characters, reading the bytes as UTF-8. Other types go straight to setRawValue.
    if (isBlobType(type_) || isTextType(type_))
        checkLength(isTextType(type_) ? QString::fromUtf8(value) : QString(), value);
    setRawValue(&value);
}

// ---------------------------------------------------------------- text

QString TField::numberText(bool display) const
{
    // Showing uses DisplayFormat, and editing uses EditFormat.
    const QString& fmt = display ? displayFormat_ : editFormat_;
    if (isBcdType(type_)) {
        // Exact on the column's digits while they fit the money type.
        QByteArray raw;
        zedmar::Currency c;
        if (rawValue(raw) && zedmar::Currency::tryParse(QString::fromLatin1(raw), c)) {
            if (!fmt.isEmpty())
                return zedmar::FormatFloat(fmt, c);
            if (display && currency_)
                return currencyText(c);
            return decimalText(raw);
        }
    }
    // Other numbers, and decimals whose text does not fit the money type, go through a double.
    const double v = AsFloat();
    if (!fmt.isEmpty())
        return zedmar::FormatFloat(fmt, v);
    if (display && currency_)
        return zedmar::CurrToStrF(v, 2);
    // Integers print their exact 64-bit value, not the double.
    if (isIntegerType(type_))
        return QString::number(AsLargeInt());
    return zedmar::FloatToStr(v);
}

QString TField::DisplayText() const
{
    // OnGetText takes priority over everything, even a null value.
    if (OnGetText)
        return OnGetText(const_cast<TField*>(this), true);
    if (IsNull())
        return {};
    if (kind_ == fkLookup)
        return Value().toString();
    if (isIntegerType(type_) || isFloatType(type_) || isBcdType(type_))
        return numberText(true);
    if ((type_ == ftDate || type_ == ftTime || type_ == ftDateTime) && !displayFormat_.isEmpty())
        return zedmar::FormatDateTime(displayFormat_, AsDateTime());
    if (isTextType(type_) && !editMask_.isEmpty())
        return zedmar::FormatMaskText(editMask_, AsString());
    // A blob shows only a placeholder, never its bytes.
    if (isBlobType(type_))
        return QStringLiteral("(BLOB)");
    if (type_ == ftMemo || type_ == ftWideMemo || type_ == ftFmtMemo)
        return AsString();
    return AsString();
}

QString TField::Text() const
{
    // Unlike DisplayText, lookups and masks are not applied here; the text comes from AsString or
    // the edit number format.
    if (OnGetText)
        return OnGetText(const_cast<TField*>(this), false);
    if (IsNull())
        return {};
    if (isIntegerType(type_) || isFloatType(type_) || isBcdType(type_))
        return numberText(false);
    return AsString();
}

void TField::setText(const QString& text)
{
    // OnSetText replaces storing entirely.
    if (OnSetText) {
        OnSetText(this, text);
        return;
    }
    if (isTextType(type_) && !editMask_.isEmpty()) {
        // A masked text field stores the typed text without the mask's literals.
        setAsString(zedmar::MaskStoredText(editMask_, text));
        return;
    }
    if (isTextType(type_) || isBlobType(type_)) {
        setAsString(text);
        return;
    }
    // Blank input clears non-text fields to null. Text and blob fields above store blank input as
    // empty text instead.
    if (text.trimmed().isEmpty()) {
        Clear();
        return;
    }
    setAsString(text);
}
