/*
 * Implements TDataSet's record cursor: open and close, scrolling, Locate and Lookup, field lookup
 * by name, editing and posting, and notifications to attached TDataSources. Rows live in store_ as
 * raw text cells. Subclasses fill the store in InternalOpen and write changes in InternalPost and
 * InternalDelete, and bindFields ties TField objects to column indices. An edit works on edit_ and
 * its original orig_, which replace or join the stored rows only after InternalPost succeeds.
 * generation_ rises on row changes so the decoded row and the Lookup index know when to rebuild,
 * and DisableControls defers notifications until the matching EnableControls.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataSource.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>

using zedmar::data::Cell;
using zedmar::data::RowValues;

// Indexes a name table in enum order, so the table has to follow TFieldType entry for entry. A
// value outside it gives "Unknown".
QString FieldTypeName(TFieldType type)
{
    static const char* const names[] = {
        "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD",
        "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic",
        "FmtMemo", "LargeInt", "WideString", "FMTBcd", "WideMemo"};
    const int i = int(type);
    return i >= 0 && i < int(sizeof(names) / sizeof(names[0])) ? QString::fromLatin1(names[i]) : QStringLiteral("Unknown");
}

namespace {

// Groups types that bindFields accepts as the same kind and that Locate treats alike: text 1,
// integers 2, floating 3, decimal 4, memo 5, binary 6. Any other type forms a group of its own
// (100 plus its value), so ftDate matches only ftDate.
int typeGroup(TFieldType t)
{
    switch (t) {
    case ftString:
    case ftWideString:
        return 1;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return 2;
    case ftFloat:
    case ftCurrency:
        return 3;
    case ftBCD:
    case ftFMTBcd:
        return 4;
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
        return 5;
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
        return 6;
    default:
        return 100 + int(t);
    }
}

QStringList splitFields(const QString& fields)
{
    QStringList out;
    for (const QString& f : fields.split(u';', Qt::SkipEmptyParts))
        out.append(f.trimmed());
    return out;
}

QVariantList toList(const QVariant& values, int count)
{
    // A single key may be passed bare. Several keys need a QVariantList, whose size Locate and
    // Lookup check against the key count.
    if (count == 1 && values.metaType().id() != QMetaType::QVariantList)
        return {values};
    return values.toList();
}

// Text of a cell for key comparison.
QString cellText(const Cell& c)
{
    return c.null ? QString() : QString::fromUtf8(c.data, c.size);
}

bool numericType(TFieldType t)
{
    const int g = typeGroup(t);
    return g == 2 || g == 3 || g == 4;
}

// A key value as the server's text form would write it, for comparing with cells.
QString keyText(const QVariant& v, TFieldType type)
{
    if (v.isNull())
        return {};
    // Numbers go through a double printed with 15 significant digits, so 10, "10.0" and "10,00"
    // all give "10", the form normaliseCell gives a stored cell. A string with a comma is read
    // with the comma as decimal point and the points as grouping: "1.234,50" becomes 1234.5.
    if (numericType(type)) {
        bool ok = false;
        QString s = v.toString().trimmed();
        if (v.metaType().id() == QMetaType::QString && s.contains(u',')) {
            s.remove(u'.');
            s.replace(u',', u'.');
        }
        const double d = s.toDouble(&ok);
        if (ok)
            return QString::number(d, 'g', 15);
        return s;
    }
    // Dates and date-times use the server's text layout, so they compare with cells as strings.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

QString normaliseCell(const Cell& c, TFieldType type)
{
    // The stored side of Lookup's key. Numeric cells are reprinted as keyText prints them, so
    // "10.00" in the store meets 10 asked for. Cells that do not parse keep their text.
    if (c.null)
        return {};
    if (numericType(type)) {
        bool ok = false;
        const double d = QByteArray::fromRawData(c.data, c.size).toDouble(&ok);
        return ok ? QString::number(d, 'g', 15) : cellText(c);
    }
    return cellText(c);
}

// A field name's hash without case, computed on the name as it is given (no copy).
std::size_t caselessHash(QStringView name)
{
    // A 64-bit xor-multiply hash over case-folded UTF-16 units, with ASCII letters lowered
    // directly. rebuildFieldIndex, FindField and columnIndex rely on it hashing the same way for
    // equal names.
    std::size_t h = 1469598103934665603ull;
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u < 128) {
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
        } else {
            u = c.toCaseFolded().unicode();
        }
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

// A money amount from a decimal column's text ("-1234.5", at most four decimals) as
// ten-thousandths; false for anything else.
bool decimalRaw(const char* p, int n, qint64& raw)
{
    int i = 0;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+'))
        negative = p[i++] == '-';
    qint64 whole = 0;
    int digits = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i, ++digits) {
        if (whole > 92233720368546) // whole·10000 + 9999 must fit in 64 bits
            return false;
        whole = whole * 10 + (p[i] - '0');
    }
    qint64 fraction = 0;
    int decimals = 0;
    if (i < n && p[i] == '.') {
        for (++i; i < n && p[i] >= '0' && p[i] <= '9'; ++i, ++decimals) {
            // Digits past the fourth decimal are accepted only as zeros: "1.50000" gives 15000,
            // while "1.00001" fails.
            if (decimals >= 4) {
                if (p[i] != '0')
                    return false;
                continue;
            }
            fraction = fraction * 10 + (p[i] - '0');
        }
    }
    // Trailing characters, or no digits at all ("-", "."), reject the text.
    if (i != n || (digits == 0 && decimals == 0))
        return false;
    // Pads the fraction to four places: "-12.5" gives whole 12 and fraction 5000, so raw is
    // -125000.
    for (int d = decimals; d < 4; ++d)
        fraction *= 10;
    raw = whole * 10000 + fraction;
    if (negative)
        raw = -raw;
    return true;
}

// Equal at fifteen significant digits, as the values' texts compare (a double column's sum
// read back as 0.30000000000000004 is the 0.3 asked for).
bool sameNumber(double a, double b)
{
    if (a == b)
        return true;
    // A relative gap above 1e-13 rejects before any formatting, so only near values pay for the
    // two snprintf calls.
    const double scale = std::max(std::fabs(a), std::fabs(b));
    if (std::fabs(a - b) > scale * 1e-13)
        return false;
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.14e", a);
    std::snprintf(y, sizeof y, "%.14e", b);
    return std::strcmp(x, y) == 0;
}

// One key of a Locate, prepared once and compared with each row's cell in place: no text is
// built per row.
class KeyMatcher {
public:
    // Chooses how the key compares. Null matches only null cells. A decimal-column (group 4) key
    // with at most four decimals compares as exact ten-thousandths (Money), and other numbers
    // compare as doubles. Anything else compares as UTF-8 bytes, either exact or by prefix
    // (Bytes), or case-folded (Caseless). A numeric key that does not parse falls through to the
    // text path.
    KeyMatcher(int column, const QVariant& value, TFieldType type, TLocateOptions options)
        : column_(column)
    {
        if (value.isNull()) {
            kind_ = Null;
            return;
        }
        if (numericType(type)) {
            // The number as given ("1.234,56" typed, 1234.56 passed), not rounded to a
            // double's digits: money compares on all of its digits.
            QString text = value.toString().trimmed();
            if (value.metaType().id() == QMetaType::QString && text.contains(u',')) {
                text.remove(u'.');
                text.replace(u',', u'.');
            }
            const QByteArray latin = text.toLatin1();
            if (typeGroup(type) == 4 && decimalRaw(latin.constData(), int(latin.size()), money_)) {
                kind_ = Money;
                return;
            }
            bool ok = false;
            number_ = text.toDouble(&ok);
            kind_ = ok ? Number : Bytes;
            if (ok)
                return;
        }
        const QString text = keyText(value, type);
        bytes_ = text.toUtf8();
        // loPartialKey applies only to non-numeric columns; a number still has to match whole.
        partial_ = options.testFlag(loPartialKey) && !numericType(type);
        if (options.testFlag(loCaseInsensitive)) {
            kind_ = Caseless;
            for (char32_t u : text.toUcs4())
                folded_.push_back(QChar::toCaseFolded(u));
            // All-ASCII folded text enables the byte-by-byte fast path in caselessMatch.
            ascii_ = std::all_of(folded_.begin(), folded_.end(), [](char32_t u) { return u < 128; });
        } else {
            kind_ = Bytes;
        }
    }

    int column() const { return column_; }

    bool matches(const zedmar::data::Cell& c) const
    {
        if (kind_ == Null)
            return c.null;
        if (c.null)
            return false;
        switch (kind_) {
        // A cell that parses as ten-thousandths compares exactly, so "12.50" and "12.5000" both
        // equal 125000. Any other cell falls back to a double comparison.
        case Money: {
            qint64 raw = 0;
            if (decimalRaw(c.data, c.size, raw))
                return raw == money_;
            return sameNumber(cellNumber(c), double(money_) / 10000);
        }
        case Number:
            return sameNumber(cellNumber(c), number_);
        case Bytes:
            if (partial_)
                return c.size >= bytes_.size() && std::memcmp(c.data, bytes_.constData(), std::size_t(bytes_.size())) == 0;
            return c.size == bytes_.size() && std::memcmp(c.data, bytes_.constData(), std::size_t(c.size)) == 0;
        case Caseless:
            return caselessMatch(c);
        default:
            return false;
        }
    }

private:
    enum Kind { Null,
                Number,
                Money,
                Bytes,
                Caseless };

    static double cellNumber(const zedmar::data::Cell& c)
    {
        double d = 0;
        const auto r = std::from_chars(c.data, c.data + c.size, d);
        // A cell that does not parse as a number gives NaN.
        return r.ec == std::errc() ? d : std::nan("");
    }

    // The cell's UTF-8 read one code point at a time, each folded as the wanted text was.
    bool caselessMatch(const zedmar::data::Cell& c) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(c.data);
        const auto* end = p + c.size;
        if (ascii_) {
            // Plain letters on both sides (the usual case): byte by byte; a cell with other
            // characters in the compared part takes the general way below.
            std::size_t k = 0;
            const unsigned char* q = p;
            for (; q < end && k < folded_.size() && *q < 0x80; ++q, ++k) {
                const unsigned char b = *q >= 'A' && *q <= 'Z' ? *q + 32 : *q;
                if (b != folded_[k])
                    return false;
            }
            // The whole key matched: an exact match needs the cell to end here, while a partial
            // match accepts more.
            if (k == folded_.size())
                return q == end || partial_;
            // The cell ended before the key did, so it is too short to match.
            if (q == end)
                return false;
        }
        // The general path starts again from the cell's first byte and decodes UTF-8 by hand.
        // Continuation bytes past the end are not read.
        std::size_t k = 0;
        while (p < end) {
            char32_t u = *p;
            int extra = 0;
            if (u >= 0xf0) {
                u &= 0x07;
                extra = 3;
            } else if (u >= 0xe0) {
                u &= 0x0f;
                extra = 2;
            } else if (u >= 0xc0) {
                u &= 0x1f;
                extra = 1;
            }
            ++p;
            for (int i = 0; i < extra && p < end; ++i, ++p)
                u = (u << 6) | (*p & 0x3f);
            if (k == folded_.size())
                return partial_; // the cell goes on: a match only by its beginning
            const char32_t f = u < 128 ? (u >= U'A' && u <= U'Z' ? u + 32 : u) : QChar::toCaseFolded(u);
            if (f != folded_[k++])
                return false;
        }
        // A cell that ends before the key is used up is shorter than the key, so it does not
        // match.
        return k == folded_.size();
    }

    int column_;
    Kind kind_ = Bytes;
    bool partial_ = false;
    bool ascii_ = false;
    double number_ = 0;
    qint64 money_ = 0;
    QByteArray bytes_;
    std::vector<char32_t> folded_;
};

} // namespace

TDataSet::TDataSet(QObject* owner)
    : QObject(owner)
{
}

TDataSet::~TDataSet()
{
    // Loops over a copy, so the loop is unaffected if setDataSet removes the source from sources_.
    const QList<TDataSource*> sources = sources_;
    for (TDataSource* s : sources)
        s->setDataSet(nullptr);
    const QList<TField*> fields = fields_;
    // fields_ is emptied before the fields are deleted, so a field destructor that calls
    // removeField finds nothing left to remove.
    fields_.clear();
    qDeleteAll(fields);
}

void TDataSet::raise(const QString& message) const
{
    throw EDatabaseError(objectName().isEmpty() ? message : objectName() + QStringLiteral(": ") + message);
}

void TDataSet::checkActive() const
{
    if (state_ == dsInactive)
        raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkEditing() const
{
    if (state_ != dsEdit && state_ != dsInsert)
        raise(QStringLiteral("O registro não está em edição nem em inclusão."));
}

// ---------------------------------------------------------------- fields

void TDataSet::addField(TField* field)
{
    fields_.append(field);
    // Any change to the field list invalidates the name index, and FindField rebuilds it on its
    // next call.
    fieldIndexValid_ = false;
}

void TDataSet::removeField(TField* field)
{
    fields_.removeAll(field);
    fieldIndexValid_ = false;
}

void TDataSet::rebuildFieldIndex() const
{
    // An open-addressing table with linear probing. Capacity is a power of two at least twice the
    // field count, so the table is at most half full and a probe always meets an empty slot. For
    // 20 fields, capacity goes 16, 32, 64.
    std::size_t capacity = 16;
    while (capacity < std::size_t(fields_.size()) * 2)
        capacity *= 2;
    fieldIndex_.assign(capacity, FieldSlot{});
    for (TField* f : fields_) {
        const std::size_t h = caselessHash(f->FieldName());
        for (std::size_t i = h & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
            FieldSlot& slot = fieldIndex_[i];
            if (!slot.field) {
                slot = FieldSlot{h, f};
                break;
            }
            // Two fields of one name: the first is the one found, as a search would.
            if (slot.hash == h && slot.field->FieldName().compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                break;
        }
    }
    fieldIndexValid_ = true;
}

TField* TDataSet::FindField(const QString& name) const
{
    if (!fieldIndexValid_)
        rebuildFieldIndex();
    // The name is trimmed and matched without case. The probe stops at the first empty slot, which
    // the half-full rule guarantees.
    const QStringView n = QStringView(name).trimmed();
    const std::size_t h = caselessHash(n);
    const std::size_t mask = fieldIndex_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const FieldSlot& slot = fieldIndex_[i];
        if (!slot.field)
            return nullptr;
        if (slot.hash == h && n.compare(slot.field->FieldName(), Qt::CaseInsensitive) == 0)
            return slot.field;
    }
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        raise(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

int TDataSet::columnIndex(const QString& name) const
{
    // A hash mismatch rejects a column before the case-insensitive compare. Among duplicate column
    // names, the first one wins.
    const std::size_t h = caselessHash(name);
    for (int i = 0; i < columns_.size(); ++i)
        if (caselessHash(columns_[i].name) == h && columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TDataSet::bindFields()
{
    // Works in two modes. With no persistent field, every field is recreated from the result
    // columns in order, keeping size for text and BCD and precision for BCD. With persistent
    // fields, they stay and each data field must find a column of its name with the same type
    // group, and for text the same size, or Open fails. Calculated and lookup fields get no
    // column.
    bool persistent = false;
    for (TField* f : fields_)
        if (f->IsPersistent())
            persistent = true;
    if (!persistent) {
        const QList<TField*> old = fields_;
        fields_.clear();
        qDeleteAll(old);
        for (int i = 0; i < columns_.size(); ++i) {
            const TColumnInfo& c = columns_[i];
            const int size = typeGroup(c.type) == 1 ? c.size : (c.type == ftBCD ? c.size : 0);
            TField* f = new TField(this, c.name, c.type, size);
            f->setPersistent(false);
            if (c.type == ftBCD)
                f->setPrecision(c.precision);
            f->bindColumn(i);
        }
        return;
    }
    for (TField* f : fields_) {
        if (f->FieldKind() != fkData) {
            f->bindColumn(-1);
            continue;
        }
        const int i = columnIndex(f->FieldName());
        if (i < 0)
            raise(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
        const TColumnInfo& c = columns_[i];
        if (typeGroup(f->DataType()) != typeGroup(c.type))
            raise(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                      .arg(f->FieldName(), FieldTypeName(f->DataType()), FieldTypeName(c.type)));
        if (typeGroup(f->DataType()) == 1 && f->Size() != c.size)
            raise(QStringLiteral("Size mismatch for field '%1', expecting: %2 actual: %3")
                      .arg(f->FieldName())
                      .arg(f->Size())
                      .arg(c.size));
        f->bindColumn(i);
    }
}

// ---------------------------------------------------------------- open / close

void TDataSet::Open()
{
    // Opening an open set does nothing. If bindFields rejects the result, the rows and columns are
    // dropped and the fields unbound before the error goes on, leaving the set closed.
    if (state_ != dsInactive)
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    columns_.clear();
    InternalOpen();
    try {
        bindFields();
    } catch (...) {
        InternalClose();
        store_.reset(0);
        columns_.clear();
        for (TField* f : fields_)
            f->bindColumn(-1);
        throw;
    }
    ++generation_;
    curDecoded_ = -1;
    rowsChanged(RowChange::Reset, -1);
    // The cursor starts on the first row. An empty result gives -1, with Bof and Eof both true.
    cur_ = store_.size() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = store_.size() == 0;
    modified_ = false;
    state_ = dsBrowse;
    notifyStateChanged();
    notifyDataChanged();
    if (AfterOpen)
        AfterOpen(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Close()
{
    // Closing a closed set does nothing.
    if (state_ == dsInactive)
        return;
    if (BeforeClose)
        BeforeClose(this);
    // Closing drops an unposted edit, as the platform does.
    edit_.clear();
    orig_.clear();
    InternalClose();
    store_.reset(0);
    ++generation_;
    curDecoded_ = -1;
    rowsChanged(RowChange::Reset, -1);
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    state_ = dsInactive;
    // Fields are unbound, so reading one while closed gives an empty cell instead of a stale one.
    for (TField* f : fields_)
        f->bindColumn(-1);
    notifyStateChanged();
    notifyDataChanged();
    if (AfterClose)
        AfterClose(this);
}

void TDataSet::Refresh()
{
    // Posts or cancels a pending edit, reopens, and returns to the same record number if the new
    // result still has that many rows. At record 5 of a result that now has 3 rows, the cursor
    // stays on record 1. Controls are disabled around the reopen and re-enabled on both paths.
    checkActive();
    CheckBrowseMode();
    const int rec = RecNo();
    DisableControls();
    try {
        Close();
        Open();
        if (rec > 0 && rec <= RecordCount())
            moveTo(rec - 1);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// ---------------------------------------------------------------- cursor

int TDataSet::RecNo() const
{
    if (state_ == dsInactive)
        return 0;
    // Record numbers are 1-based. A peeked row (peekRow_ of 0 or more) overrides the cursor's
    // number.
    if (peekRow_ >= 0)
        return peekRow_ + 1;
    return cur_ < 0 ? 0 : cur_ + 1;
}

void TDataSet::beginScroll()
{
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(this);
}

void TDataSet::endScroll()
{
    notifyRecordMoved();
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::moveTo(int index)
{
    // Resetting curDecoded_ makes the next read decode the new row.
    cur_ = index;
    curDecoded_ = -1;
    // Walks go forward a record at a time: the rows ahead are on their way meanwhile.
    store_.prefetch(index + 8);
}

void TDataSet::First()
{
    checkActive();
    beginScroll();
    moveTo(store_.size() > 0 ? 0 : -1);
    bof_ = true;
    eof_ = store_.size() == 0;
    endScroll();
}

void TDataSet::Last()
{
    checkActive();
    beginScroll();
    moveTo(store_.size() - 1);
    eof_ = true;
    bof_ = store_.size() == 0;
    endScroll();
}

int TDataSet::MoveBy(int distance)
{
    // Moves no further than either end and returns how far it really went. From index 2 of 5 rows,
    // MoveBy(10) lands on index 4, sets Eof and returns 2. Scroll events fire even when the cursor
    // cannot move.
    checkActive();
    if (distance == 0)
        return 0;
    beginScroll();
    const int n = store_.size();
    int target = cur_ + distance;
    bof_ = eof_ = false;
    if (target >= n) {
        target = n - 1;
        eof_ = true;
    }
    if (target < 0) {
        target = n > 0 ? 0 : -1;
        bof_ = true;
    }
    // An empty set is at both ends at once.
    if (n == 0)
        bof_ = eof_ = true;
    const int moved = target - cur_;
    if (moved != 0)
        moveTo(target);
    endScroll();
    return moved;
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

void TDataSet::setRecNo(int recNo)
{
    checkActive();
    // Out-of-range numbers and the current record are ignored, with no scroll events.
    if (recNo < 1 || recNo > store_.size() || recNo == cur_ + 1)
        return;
    beginScroll();
    moveTo(recNo - 1);
    bof_ = eof_ = false;
    endScroll();
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    // Posts or cancels a pending edit, then compares each row's key cells in place, in row order,
    // stopping at the first row that matches every key. The cursor moves only on a match, and
    // scroll events fire only when that row differs from the current one. Returns false without
    // scanning when a key field has no column.
    checkActive();
    CheckBrowseMode();
    const QStringList names = splitFields(keyFields);
    const QVariantList values = toList(keyValues, int(names.size()));
    QList<TField*> fields;
    for (const QString& n : names)
        fields.append(FieldByName(n));
    // A single bare value counts as one key value.
    if (values.size() != fields.size())
        raise(QStringLiteral("Invalid number of key values"));
    std::vector<KeyMatcher> keys;
    for (int k = 0; k < fields.size(); ++k) {
        if (fields[k]->column() < 0)
            return false;
        keys.emplace_back(fields[k]->column(), values[k], fields[k]->DataType(), options);
    }
    for (int row = 0; row < store_.size(); ++row) {
        // The rows ahead: first their starts, then (with the starts in) their key cells.
        store_.prefetch(row + 16);
        for (const KeyMatcher& key : keys)
            store_.prefetchCell(row + 8, key.column());
        bool match = true;
        for (const KeyMatcher& key : keys) {
            if (!key.matches(store_.cell(row, key.column()))) {
                match = false;
                break;
            }
        }
        if (match) {
            if (row != cur_) {
                // BeforeScroll is fired directly rather than through beginScroll, because
                // CheckBrowseMode already ran above.
                if (BeforeScroll)
                    BeforeScroll(this);
                moveTo(row);
                bof_ = eof_ = false;
                endScroll();
            }
            return true;
        }
    }
    return false;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField) const
{
    // Reads the result field from a row whose key cells equal keyValues, without moving the
    // cursor. Returns null when the set is closed, nothing matches, or a field has no column.
    // Unknown field names still raise through FieldByName.
    if (state_ == dsInactive)
        return {};
    const QStringList names = splitFields(keyFields);
    const QVariantList values = toList(keyValues, int(names.size()));
    QList<TField*> fields;
    for (const QString& n : names)
        fields.append(FieldByName(n));
    TField* result = FieldByName(resultField);
    if (values.size() != fields.size() || result->column() < 0)
        return {};
    for (TField* f : fields)
        if (f->column() < 0)
            return {};
    // One index per key set, rebuilt when the rows change: lookups in grids stay cheap.
    if (lookupIndexGeneration_ != generation_ || lookupIndexFields_.compare(keyFields, Qt::CaseInsensitive) != 0) {
        lookupIndex_.clear();
        lookupIndex_.reserve(store_.size());
        for (int row = store_.size() - 1; row >= 0; --row) {
            QString key;
            for (TField* f : fields)
                key += normaliseCell(store_.cell(row, f->column()), f->DataType()) + QChar(0x1f);
            lookupIndex_.insert(key, row);
        }
        lookupIndexFields_ = keyFields;
        lookupIndexGeneration_ = generation_;
    }
    QString key;
    for (int k = 0; k < fields.size(); ++k)
        key += keyText(values[k], fields[k]->DataType()) + QChar(0x1f);
    const auto it = lookupIndex_.constFind(key);
    if (it == lookupIndex_.constEnd())
        return {};
    // Read the result from that row without moving the cursor.
    const Cell c = store_.cell(it.value(), result->column());
    return c.null ? QVariant() : result->valueOf(QByteArray(c.data, c.size));
}

TDataSet::TBookmark TDataSet::GetBookmark() const
{
    // 0 stands for no current record, and BookmarkValid and GotoBookmark treat it as invalid.
    if (state_ == dsInactive || cur_ < 0 || cur_ >= store_.size())
        return 0;
    return store_.id(cur_);
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    return state_ != dsInactive && bookmark != 0 && store_.indexOf(bookmark) >= 0;
}

bool TDataSet::GotoBookmark(TBookmark bookmark)
{
    checkActive();
    CheckBrowseMode();
    // A bookmark whose row is gone gives false. A pending edit has already been posted or
    // cancelled by this point.
    const int row = bookmark ? store_.indexOf(bookmark) : -1;
    if (row < 0)
        return false;
    if (row != cur_) {
        if (BeforeScroll)
            BeforeScroll(this);
        moveTo(row);
        bof_ = eof_ = false;
        endScroll();
    }
    return true;
}

// ---------------------------------------------------------------- cells

void TDataSet::decodeCurrent() const
{
    // Caches the whole current row in curCells_, with curDecoded_ naming the row it holds; each
    // move resets curDecoded_ to -1. Off the rows, the cache holds one empty cell per column.
    if (curDecoded_ == cur_ && cur_ >= 0)
        return;
    if (cur_ < 0 || cur_ >= store_.size()) {
        curCells_.assign(std::size_t(columns_.size()), Cell{});
    } else {
        store_.row(cur_, curCells_);
    }
    curDecoded_ = cur_;
}

Cell TDataSet::currentCell(int column) const
{
    // Where a field reads its cell: a peeked row first, then the edit buffer while editing or
    // inserting, then the stored row.
    if (column < 0 || state_ == dsInactive)
        return {};
    if (peekRow_ >= 0)
        return peekRow_ < store_.size() ? store_.cell(peekRow_, column) : Cell{};
    if (state_ == dsEdit || state_ == dsInsert) {
        const auto& v = edit_[std::size_t(column)];
        return v ? Cell{v->constData(), int(v->size()), false} : Cell{};
    }
    if (cur_ < 0 || cur_ >= store_.size())
        return {};
    if (curDecoded_ == cur_)
        return curCells_[std::size_t(column)];
    // A few cells straight from the row; a reader of more gets the whole row decoded once.
    if (readsRow_ != cur_) {
        readsRow_ = cur_;
        reads_ = 0;
    }
    // The first eight reads of a row fetch single cells, and the ninth decodes the whole row.
    if (++reads_ <= 8)
        return store_.cell(cur_, column);
    decodeCurrent();
    return curCells_[std::size_t(column)];
}

Cell TDataSet::originalCell(int column) const
{
    if (column < 0 || state_ == dsInactive)
        return {};
    // While editing or inserting, gives the values from when the edit began; otherwise gives the
    // current ones.
    if (state_ == dsEdit || state_ == dsInsert) {
        const auto& v = orig_[std::size_t(column)];
        return v ? Cell{v->constData(), int(v->size()), false} : Cell{};
    }
    return currentCell(column);
}

void TDataSet::setCurrentCell(TField* field, const QByteArray* value)
{
    // Unbound fields ignore writes. OnValidate runs before the buffer changes, so an exception
    // there keeps the old value, and OnChange runs after. A null value pointer stores SQL NULL.
    if (field->column() < 0)
        return;
    checkEditing();
    if (field->OnValidate)
        field->OnValidate(field);
    auto& slot = edit_[std::size_t(field->column())];
    if (value)
        slot = *value;
    else
        slot.reset();
    modified_ = true;
    notifyRecordChanged(field);
    if (field->OnChange)
        field->OnChange(field);
}

// ---------------------------------------------------------------- editing

void TDataSet::setState(TDataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    notifyStateChanged();
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // Editing an empty set starts an insert instead.
    if (store_.size() == 0) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(this);
    // The edit buffer and orig_ are copies of the stored row, which stays untouched until Post.
    edit_ = store_.copy(cur_);
    orig_ = edit_;
    modified_ = false;
    setState(dsEdit);
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::startInsert(int position)
{
    // Posts or cancels a pending edit, then opens a blank record at position. edit_ starts with
    // every column null, and cur_ points at the slot where Post will insert it. modified_ is
    // cleared after InitNewRecord and OnNewRecord, so the values they set do not mark the record
    // modified.
    checkActive();
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(this);
    if (BeforeScroll)
        BeforeScroll(this);
    edit_.assign(std::size_t(columns_.size()), std::nullopt);
    orig_ = edit_;
    cur_ = position;
    curDecoded_ = -1;
    bof_ = eof_ = false;
    state_ = dsInsert;
    modified_ = false;
    InitNewRecord();
    if (OnNewRecord)
        OnNewRecord(this);
    modified_ = false;
    notifyStateChanged();
    notifyDataChanged();
    if (AfterInsert)
        AfterInsert(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Insert()
{
    checkActive();
    CheckBrowseMode();
    // A new record goes before the current one, or at 0 when there is none.
    startInsert(cur_ < 0 ? 0 : cur_);
}

void TDataSet::Append()
{
    checkActive();
    CheckBrowseMode();
    startInsert(store_.size());
}

void TDataSet::Post()
{
    checkActive();
    checkEditing();
    // Sources first push what their controls hold into the fields. Then every Required data field
    // has to be non-null.
    for (TDataSource* s : sources_)
        s->notifyUpdateData();
    if (BeforePost)
        BeforePost(this);
    for (TField* f : fields_)
        if (f->Required() && f->FieldKind() == fkData && f->IsNull())
            raise(QStringLiteral("O campo %1 precisa ser preenchido.").arg(f->DisplayLabel()));
    const bool inserting = state_ == dsInsert;
    // InternalPost runs for every insert and for edits with changes. If it throws, the set stays
    // in edit or insert state with its buffer intact.
    if (inserting || modified_)
        InternalPost(inserting, edit_, orig_);
    if (inserting) {
        // edit_ moves into the store, carrying any auto-increment id that InternalPost wrote into
        // it.
        store_.insert(cur_, std::move(edit_));
        rowsChanged(RowChange::Inserted, cur_);
    } else if (modified_) {
        store_.replace(cur_, std::move(edit_));
    }
    edit_.clear();
    orig_.clear();
    ++generation_;
    curDecoded_ = -1;
    modified_ = false;
    setState(dsBrowse);
    notifyRecordChanged(nullptr);
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(this);
    const bool inserting = state_ == dsInsert;
    edit_.clear();
    orig_.clear();
    modified_ = false;
    curDecoded_ = -1;
    // A cancelled append leaves cur_ one past the end, so it is pulled back to the last row. An
    // empty store puts it at -1.
    if (inserting && cur_ >= store_.size())
        cur_ = store_.size() - 1;
    if (store_.size() == 0)
        cur_ = -1;
    if (inserting)
        bof_ = eof_ = store_.size() == 0;
    setState(dsBrowse);
    notifyDataChanged();
    if (AfterCancel)
        AfterCancel(this);
}

void TDataSet::Delete()
{
    checkActive();
    // Deleting during an insert only cancels the new record, and an edit is cancelled before the
    // delete.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (store_.size() == 0)
        raise(QStringLiteral("Não há registro para esta operação."));
    if (state_ == dsEdit)
        Cancel();
    if (BeforeDelete)
        BeforeDelete(this);
    // InternalDelete gets a copy of the stored row. The row is removed and the cursor kept in
    // range only if that call succeeds: deleting the last of 3 rows moves the cursor to index 1.
    InternalDelete(store_.copy(cur_));
    store_.remove(cur_);
    rowsChanged(RowChange::Removed, cur_);
    ++generation_;
    curDecoded_ = -1;
    if (cur_ >= store_.size())
        cur_ = store_.size() - 1;
    bof_ = cur_ <= 0;
    eof_ = store_.size() == 0;
    notifyDataChanged();
    if (AfterDelete)
        AfterDelete(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::CheckBrowseMode()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        // What the user typed is kept, as the platform does when the cursor leaves a record.
        if (state_ == dsEdit && !modified_) {
            // An edit that looks unchanged may still hold typing in a control. Sources are asked
            // to write it back first, and the edit is cancelled only if nothing changed.
            for (TDataSource* s : sources_)
                s->notifyUpdateData();
            if (!modified_) {
                Cancel();
                return;
            }
        }
        Post();
    }
}

// ---------------------------------------------------------------- data sources

void TDataSet::attachDataSource(TDataSource* source)
{
    if (!sources_.contains(source))
        sources_.append(source);
}

void TDataSet::detachDataSource(TDataSource* source)
{
    sources_.removeAll(source);
}

void TDataSet::DisableControls()
{
    // Calls nest, so each DisableControls needs one EnableControls.
    ++disableCount_;
}

void TDataSet::EnableControls()
{
    // Extra calls are ignored. When the count returns to zero, the notifications held back
    // meanwhile, of any of the four kinds, are replayed as a single data change.
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        for (TDataSource* s : QList<TDataSource*>(sources_))
            s->notifyDataChanged();
    }
}

void TDataSet::notifyDataChanged()
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    // Iterates a copy, so a source that detaches in its handler does not disturb the loop.
    for (TDataSource* s : QList<TDataSource*>(sources_))
        s->notifyDataChanged();
}

void TDataSet::notifyRecordMoved()
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    for (TDataSource* s : QList<TDataSource*>(sources_))
        s->notifyRecordMoved();
}

void TDataSet::notifyStateChanged()
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    for (TDataSource* s : QList<TDataSource*>(sources_))
        s->notifyStateChanged();
}

void TDataSet::notifyRecordChanged(TField* field)
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    for (TDataSource* s : QList<TDataSource*>(sources_))
        s->notifyRecordChanged(field);
}

void TDataSet::invalidateRows()
{
    // For changes made to store_ outside the methods above: the Lookup index and the decoded row
    // are rebuilt on their next use.
    ++generation_;
    curDecoded_ = -1;
}

void TDataSet::rowsChanged(RowChange::Kind kind, int row)
{
    // Keeps only the latest change, so after two changes just the second is recorded, while
    // rowsVersion_ counts both.
    ++rowsVersion_;
    lastRowChange_ = RowChange{kind, row};
}
