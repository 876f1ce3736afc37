/*
 * Pulls groups and values out of fiscal XML text by string search, without an XML parser. Arquivo
 * holds the whole document. ExtractGroup cuts the n-th group of a level out of the text stored one
 * level up in Levels, then stores it both in Levels and in Grupo, so outer levels are extracted
 * before inner ones. ReadField, ReadCnpjCpf and ReadAttribute read only Grupo, converting by
 * TXmlFieldType and raising EConvertError on malformed dates. Per-level search marks resume the
 * skipping of occurrences, and a case-insensitive index of tag positions in Grupo is rebuilt only
 * when Grupo changes.
 */
#include "fiscal/nfe/model/fisLeitor.h"

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "platform/core/DecimalText.h"

#include <QFile>
#include <QTextStream>

namespace {

/// Characters `from`..`from+len-1` (1-based) as an integer; raises on a non-number.
int part(const QString& c, int from, int len)
{
    // QString::mid gives a shorter or empty text for a range past the end, which fails to convert
    // and raises rather than reading 0. For example, part("AB12CD", 3, 2) takes "12" and returns
    // 12.
    bool ok = false;
    const int v = c.mid(from - 1, len).toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(c.mid(from - 1, len)));
    return v;
}

QDateTime makeDate(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    // QDate and QTime reject impossible parts, such as month 13, day 30 of February or hour 24, so
    // a malformed field raises instead of producing an invalid date-time.
    const QDate date(y, m, d);
    const QTime time(h, n, s);
    if (!date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("Data ou hora inválida"));
    return FiscalDateTime(date, time);
}

QDateTime makeTime(int h, int n, int s)
{
    const QTime time(h, n, s);
    if (!time.isValid())
        throw EConvertError(QStringLiteral("Hora inválida"));
    // Times carry FiscalEpoch as their date, so a time read as 00:00:00 equals the value that
    // TFieldValue::ToDateTimeOrNull reports as empty.
    return FiscalDateTime(FiscalEpoch(), time);
}

/// The UTC offset after the seconds of a date-time ("Z", "+01:00", "-0300", with or without
/// fractions of a second before it); false when there is none.
bool utcOffset(QStringView tail, int& seconds)
{
    qsizetype i = 0;
    // Skips an optional fraction of a second, a point and its digits, before looking for the
    // offset. Spaces around the offset are ignored.
    if (i < tail.size() && tail[i] == u'.')
        for (++i; i < tail.size() && tail[i].isDigit(); ++i) {
        }
    tail = tail.mid(i).trimmed();
    if (tail == u"Z") {
        seconds = 0;
        return true;
    }
    // Only +hh:mm (six characters) or +hhmm (five) is accepted. Anything else, such as +hh alone,
    // means no offset.
    if (tail.size() != 6 && tail.size() != 5)
        return false;
    if (tail[0] != u'+' && tail[0] != u'-')
        return false;
    const QStringView hh = tail.mid(1, 2);
    const QStringView mm = tail.size() == 6 ? tail.mid(4, 2) : tail.mid(3, 2);
    // In the six-character form the colon must sit at index 3, between hours and minutes.
    if (tail.size() == 6 && tail[3] != u':')
        return false;
    bool okH = false, okM = false;
    const int h = hh.toInt(&okH);
    const int m = mm.toInt(&okM);
    if (!okH || !okM || h > 14 || m > 59)
        return false;
    // For example, -03:00 gives -(3*3600) = -10800 seconds, and +0530 gives 5*3600 + 30*60 =
    // 19800.
    seconds = (h * 3600 + m * 60) * (tail[0] == u'-' ? -1 : 1);
    return true;
}

int decimalPlaces(TXmlFieldType t)
{
    // Returns -1 for any type not listed, which ReadField treats as a type it cannot convert.
    switch (t) {
    case TXmlFieldType::xfDecimal2: return 2;
    case TXmlFieldType::xfDecimal3: return 3;
    case TXmlFieldType::xfDecimal4: return 4;
    case TXmlFieldType::xfDecimal5: return 5;
    case TXmlFieldType::xfDecimal6: return 6;
    case TXmlFieldType::xfDecimal7: return 7;
    case TXmlFieldType::xfDecimal8: return 8;
    case TXmlFieldType::xfDecimal10: return 10;
    default: return -1;
    }
}

/// A decimal text with a point separator, or empty when `text` is not a number: a sign, ASCII
/// digits and at most one point (no exponent, no "nan" or "inf").
QString normalizeDecimal(const QString& text)
{
    // After zedmar::withDecimalPoint, the text must be an optional sign, ASCII digits and at most
    // one point, checked character by character.
    const QString t = zedmar::withDecimalPoint(text);
    qsizetype i = !t.isEmpty() && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return QString();
    }
    // At least one digit is required, so a lone sign or point yields empty. For example, 12.50 is
    // returned as is, +.5 keeps its plus sign, 1.2.3 fails at the second point and 1e3 fails at
    // the e.
    return digit ? t : QString();
}

} // namespace

TLeitor::TLeitor()
{
    // Twelve empty slots, indices 0 to 11, because ExtractGroup writes Levels[level] for levels 1
    // to 11 and reads Levels[level - 1].
    for (int i = 0; i < 12; ++i)
        Levels.append(QString());
}

bool TLeitor::LoadFromFile(const QString& path)
{
    // Opened in text mode with UTF-8 decoding. Every line read gets CR LF appended, so whatever
    // line endings the file used, Arquivo ends each line, the last one included, with CR LF.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EZERuException(QStringLiteral("Não foi possível abrir o arquivo %1").arg(path));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QString text;
    while (!in.atEnd())
        text += in.readLine() + QStringLiteral("\r\n");
    // Replaces the document but leaves Grupo and the deeper Levels as they were until the next
    // ExtractGroup.
    Arquivo = text;
    return true;
}

namespace {

/// The first "</E>" at or after `from` (`openEnd` is "</E"), or, when there is none, the first
/// "</E:"; -1 when neither occurs. One pass over the text instead of one per form.
qsizetype findEndTag(QStringView text, const QString& openEnd, qsizetype from, bool prefixedToo = true)
{
    // Walks each occurrence of </E in order. An exact </E> is returned at once. The first </E: is
    // only remembered, and it is returned when no exact form follows. Any other continuation is
    // passed over, so with E = ICMS the text </ICMS00> is skipped.
    qsizetype prefixed = -1;
    for (qsizetype p = text.indexOf(openEnd, from); p >= 0; p = text.indexOf(openEnd, p + 1)) {
        const qsizetype after = p + openEnd.size();
        // An occurrence at the very end of the text, with no character after it, ends the search.
        if (after >= text.size())
            break;
        if (text[after] == u'>')
            return p;
        if (prefixedToo && prefixed < 0 && text[after] == u':')
            prefixed = p;
    }
    return prefixed;
}

/// The first "<S>" of the window (`open` is "<S"), else the first "<S " (a start tag with
/// attributes), else the first "<S:"; -1 when none occurs. One pass over the window.
qsizetype findStartTag(QStringView window, const QString& open)
{
    // Priority runs exact, then with attributes, then prefixed, across the whole window. In a
    // window holding <det nItem="1"> before <det>, the later <det> wins. Forms such as <S/>, or a
    // tab after the name, are not recognized.
    qsizetype attributes = -1, prefixed = -1;
    for (qsizetype p = window.indexOf(open); p >= 0; p = window.indexOf(open, p + 1)) {
        const qsizetype after = p + open.size();
        if (after >= window.size())
            break;
        const QChar c = window[after];
        if (c == u'>')
            return p;
        if (c == u' ' && attributes < 0)
            attributes = p;
        else if (c == u':' && prefixed < 0)
            prefixed = p;
    }
    return attributes >= 0 ? attributes : prefixed;
}

} // namespace

QString TLeitor::ExtractGroup(int level, const QString& startTag, const QString& endTag, int occurrence)
{
    // An out-of-range level returns empty before Grupo is cleared, leaving Grupo and Levels
    // untouched.
    if (level < 1 || level > 11)
        return QString();
    // Level 1 therefore always searches the current Arquivo, even after LoadFromFile has replaced
    // it.
    Levels[0] = Arquivo;
    const QString S = startTag.trimmed();
    const QString E = (endTag.trimmed().isEmpty() ? startTag : endTag).trimmed();
    // QString copies share their data, so text.constData() identifies the parent buffer and lets
    // the mark below tell whether this level searches the same parent as last time.
    const QString text = Levels[level - 1];
    // Cleared first so that a miss leaves Grupo empty.
    Grupo.clear();

    const QString openEnd = QStringLiteral("</") + E;
    const qsizetype closeLength = openEnd.size() + 1;
    const qsizetype n = text.size();

    // Skip occurrence - 1 groups, resuming where the previous search of this level stopped
    // when it walked the same parent for the same tags.
    SearchMark& mark = marks_[level];
    // Occurrence 1, 0 or a negative value all mean the first group; occurrence n skips n - 1
    // groups.
    const int wanted = std::max(occurrence - 1, 0);
    qsizetype off = 0;
    int skipped = 0;
    // Resumes only when the parent buffer, its size and both tags match and the mark has not gone
    // past the wanted count. Reading occurrences 1, 2 and 3 in turn then costs one skip each,
    // while asking for an earlier occurrence restarts from the beginning.
    if (mark.skipped >= 0 && mark.skipped <= wanted && mark.parent.constData() == text.constData()
        && mark.parent.size() == n && mark.start == S && mark.end == E) {
        off = mark.offset;
        skipped = mark.skipped;
    }
    while (skipped < wanted) {
        // Each skip jumps past the next exact </E>; prefixed forms are not counted here. When none
        // remains, the offset still advances by E.size() + 2 per skip, clamped to the text length.
        const qsizetype p = findEndTag(text, openEnd, off, false);
        off = p < 0 ? off + E.size() + 2 : p + closeLength;
        ++skipped;
        if (off > n)
            off = n;
    }
    mark.parent = text;
    mark.start = S;
    mark.end = E;
    mark.skipped = skipped;
    mark.offset = off;

    const qsizetype p = findEndTag(text, openEnd, off);
    // The window ends one character past the first </E> after the offset, or, with none, E.size()
    // + 3 characters past the offset; both are clamped to the text. For example, E = det with
    // </det> at 100 gives a limit of 107.
    const qsizetype limit = std::min<qsizetype>(n, p >= 0 ? p + E.size() + 4 : off + E.size() + 3);
    const QStringView window = QStringView(text).mid(off, limit - off);

    // The start tag is sought only inside this window, so a group whose start lies after the first
    // closing tag is not found.
    const qsizetype s = findStartTag(window, u'<' + S);
    // On a miss, Levels[level] keeps the group of an earlier call; only Grupo is empty.
    if (s < 0)
        return QString();

    const QStringView from = window.mid(s);
    const qsizetype q = findEndTag(from, openEnd, 0);
    // The group runs through its </E>. With no closing tag after the start, it is cut to E.size()
    // + 2 characters from the start tag.
    const qsizetype length = q >= 0 ? q + E.size() + 3 : E.size() + 2;
    QString result = from.left(length).toString();
    // Drops trailing spaces and control characters, meaning any code up to 32.
    while (!result.isEmpty() && result.back().unicode() <= 32)
        result.chop(1);
    // Stored for the next level's search and as the text that the Read methods use.
    Levels[level] = result;
    Grupo = result;
    return result;
}

namespace {

// Changes only a to z, one character for one, so case folding never changes a name's length.
char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

size_t nameHash(QStringView name)
{
    // A xor-then-multiply hash over the ASCII-upper-cased characters, so names that differ only in
    // ASCII case reach the same slot; sameName then decides equality the same way.
    size_t h = 1469598103934665603ull;
    for (QChar c : name)
        h = (h ^ asciiUpper(c.unicode())) * 1099511628211ull;
    return h;
}

bool sameName(const QChar* a, qsizetype length, QStringView b)
{
    if (length != b.size())
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (asciiUpper(a[i].unicode()) != asciiUpper(b[i].unicode()))
            return false;
    return true;
}

} // namespace

TLeitor::TagIndex::Entry& TLeitor::TagIndex::slot(QStringView name)
{
    // Open addressing with linear probing. The mask works because the table size is a power of
    // two: 128, doubled as needed. The loop ends only because Build keeps at least half the slots
    // empty.
    const size_t mask = slots_.size() - 1;
    for (size_t i = nameHash(name) & mask;; i = (i + 1) & mask) {
        Entry& e = slots_[i];
        if (!e.name || sameName(e.name, e.length, name))
            return e;
    }
}

void TLeitor::TagIndex::grow()
{
    // Doubles the table and reinserts each entry under its own name. The name pointers still point
    // into source_, which is not changed, so they stay valid.
    std::vector<Entry> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, Entry());
    for (const Entry& e : old)
        if (e.name)
            slot(QStringView(e.name, e.length)) = e;
}

void TLeitor::TagIndex::Build(const QString& text)
{
    // The same buffer and size as the last build means Grupo has not changed, so the index is
    // kept.
    if (source_.constData() == text.constData() && source_.size() == text.size() && !slots_.empty())
        return;
    // Holding a shared copy keeps alive the buffer that every entry's name pointer refers to, even
    // after Grupo is replaced.
    source_ = text;
    // Resets to 128 empty slots unless the table is already that size and unused.
    if (slots_.size() != 128 || used_ > 0)
        slots_.assign(128, Entry());
    used_ = 0;
    // Every "<" starts a candidate: the text up to the next ">" is the name of "<name>" (or
    // "/name" of an end tag), unless another "<" comes first. This finds exactly the places a
    // search for "<name>" would.
    const QStringView t(source_);
    const QChar* d = source_.constData();
    const qsizetype n = source_.size();
    qsizetype p = t.indexOf(u'<');
    while (p >= 0) {
        qsizetype q = p + 1;
        // Scans to the next > or <. A < that comes first means the candidate was not a tag, and
        // the scan restarts there.
        while (q < n && d[q] != u'>' && d[q] != u'<')
            ++q;
        // A < with no closing > before the end of the text ends indexing.
        if (q >= n)
            break;
        if (d[q] == u'>') {
            const bool closing = q > p + 1 && d[p + 1] == u'/';
            // The name is everything between the brackets minus a leading slash, so <x> and </x>
            // share one entry. Attributes stay in the name: <det nItem="1"> is indexed as det
            // nItem="1", not as det, and <x/> is indexed as x/.
            const QStringView name(d + p + 1 + (closing ? 1 : 0), q - p - 1 - (closing ? 1 : 0));
            Entry* e = &slot(name);
            if (!e->name) {
                // Grows before the table would pass half full. With 128 slots the 64th name still
                // fits, since (63 + 1) * 2 = 128, and the 65th doubles the table to 256.
                if ((used_ + 1) * 2 > qsizetype(slots_.size())) {
                    grow();
                    // grow reallocated the vector, so the old entry pointer is stale and the slot
                    // is looked up again.
                    e = &slot(name);
                }
                e->name = name.data();
                e->length = name.size();
                ++used_;
            }
            qsizetype& first = closing ? e->end : e->start;
            // Only the first start and the first end of each name are kept, so ReadField always
            // reads the first occurrence of a tag in Grupo.
            if (first < 0)
                first = p;
            p = t.indexOf(u'<', q + 1);
        } else {
            // Restarts at the < that interrupted the candidate, so in a < b <c> only c is indexed.
            p = q;
        }
    }
}

const TLeitor::TagIndex::Entry* TLeitor::TagIndex::Find(QStringView name) const
{
    if (slots_.empty() || name.isEmpty())
        return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = nameHash(name) & mask;; i = (i + 1) & mask) {
        const Entry& e = slots_[i];
        // Probing stops at the first empty slot, which means the name was never indexed.
        if (!e.name)
            return nullptr;
        if (sameName(e.name, e.length, name))
            return &e;
    }
}

TFieldValue TLeitor::ReadField(TXmlFieldType type, const QString& tag, const QString& stopTag)
{
    // Positions are looked up in an index of Grupo itself, never searched in a case-changed
    // copy: "Weißbier" in upper case is one letter longer, and positions taken from such a copy
    // would cut every later field of the group in the wrong place.
    index_.Build(Grupo);
    const QStringView T = QStringView(tag).trimmed();
    const TagIndex::Entry* field = index_.Find(T);
    // 1-based positions, 0 when absent.
    const qsizetype o = field && field->start >= 0 ? field->start + 1 : 0;
    const qsizetype endPos = field && field->end >= 0 ? field->end + 1 : 0;
    qsizetype s;
    const QStringView stop = QStringView(stopTag).trimmed();
    // With a stop tag, s is the stop tag's start, or o when the stop tag is absent; without one, s
    // is the end tag position. The field is read only when s is not before o, so a field that
    // starts after the stop tag yields an empty value.
    if (!stop.isEmpty()) {
        const TagIndex::Entry* st = index_.Find(stop);
        s = st && st->start >= 0 ? st->start + 1 : o;
    } else {
        s = endPos;
    }
    QString c;
    if (s >= o) {
        qsizetype begin; // 1-based
        if (o > 0) {
            // Points at the first character after <T>. For cUF, o = 4 gives begin = 4 + 3 + 2 = 9,
            // and mid(8, 11 - 9) takes 35.
            begin = o + T.size() + 2;
        } else {
            // The start tag is not indexed under the bare name, for instance because it has
            // attributes, so the value starts after the last > before s. In <q u="k">7</q>, the
            // end tag at index 10 gives s = 11, the > at index 8 gives begin = 10, and the value
            // is 7.
            const qsizetype gt = s > 1 ? Grupo.lastIndexOf(u'>', s - 2) + 1 : 0;
            begin = gt + 1;
        }
        // Without an end tag the value is empty, whatever the start tag.
        if (endPos > 0 && endPos >= begin)
            c = Grupo.mid(begin - 1, endPos - begin).trimmed();
    }
    // Present means a non-empty value, so an element written empty counts as absent.
    lastFieldPresent_ = !c.isEmpty();

    using X = TXmlFieldType;
    switch (type) {
    case X::xfText:
        return DecodeXmlText(c);
    case X::xfDigits:
        return c;
    case X::xfInteger:
    case X::xfInteger64: {
        // Empty text gives 0, and so does a text that does not convert after OnlyDigits; the
        // integer types never raise.
        if (c.isEmpty())
            return type == X::xfInteger ? TFieldValue(0) : TFieldValue(qint64(0));
        const QString digits = OnlyDigits(c);
        bool ok = false;
        if (type == X::xfInteger) {
            const int v = digits.toInt(&ok);
            return ok ? v : 0;
        }
        const qint64 v = digits.toLongLong(&ok);
        return ok ? v : qint64(0);
    }
    case X::xfDate:
        if (c.isEmpty())
            return QDateTime();
        // Characters 1-4 are the year, 6-7 the month and 9-10 the day; the separators at 5 and 8
        // are not checked.
        return makeDate(part(c, 1, 4), part(c, 6, 2), part(c, 9, 2));
    case X::xfDateTime: {
        if (c.isEmpty())
            return QDateTime();
        // Seconds are optional: a missing or non-numeric pair reads as 0, while every other part
        // raises.
        auto second = [&c](int from) {
            bool ok = false;
            const int v = c.mid(from - 1, 2).toInt(&ok);
            return ok ? v : 0;
        };
        // A slash selects the day-first layout dd/mm/yyyy. A T or a space at index 10 separates
        // date and time; otherwise the hour starts right there.
        if (c.contains(u'/')) {
            if (c.size() >= 11 && (c[10] == u'T' || c[10] == u' '))
                return makeDate(part(c, 7, 4), part(c, 4, 2), part(c, 1, 2), part(c, 12, 2),
                                part(c, 15, 2), second(18));
            return makeDate(part(c, 7, 4), part(c, 4, 2), part(c, 1, 2), part(c, 11, 2),
                            part(c, 14, 2), second(17));
        }
        const QDateTime local = makeDate(part(c, 1, 4), part(c, 6, 2), part(c, 9, 2), part(c, 12, 2),
                                         part(c, 15, 2), second(18));
        int offset = 0;
        // Anything after the first 19 characters holds a fraction or a UTC offset. With no offset,
        // the local value is returned unchanged.
        if (utcOffset(QStringView(c).mid(19), offset))
            return FiscalDateTimeWithOffset(local.date(), local.time(), offset);
        return local;
    }
    case X::xfTime:
        if (c.isEmpty())
            return QDateTime();
        // Reads hh:mm:ss at characters 1, 4 and 7. The digit layouts below read fixed positions
        // without separators, such as yyyymmdd and hhmmss.
        return makeTime(part(c, 1, 2), part(c, 4, 2), part(c, 7, 2));
    case X::xfDateDigits:
        if (c.isEmpty())
            return QDateTime();
        return makeDate(part(c, 1, 4), part(c, 5, 2), part(c, 7, 2));
    case X::xfTimeDigits:
        if (c.isEmpty())
            return QDateTime();
        return makeTime(part(c, 1, 2), part(c, 3, 2), part(c, 5, 2));
    case X::xfDateDayFirst:
        if (c.isEmpty())
            return QDateTime();
        return makeDate(part(c, 7, 4), part(c, 4, 2), part(c, 1, 2));
    case X::xfDateTimeDigits:
        if (c.isEmpty())
            return QDateTime();
        return makeDate(part(c, 1, 4), part(c, 5, 2), part(c, 7, 2), part(c, 9, 2),
                        part(c, 11, 2), part(c, 13, 2));
    case X::xfDateDigitsDayFirst:
        if (c.isEmpty())
            return QDateTime();
        return makeDate(part(c, 5, 4), part(c, 3, 2), part(c, 1, 2));
    default:
        break;
    }

    // Every type not handled above and without a decimal count ends here and raises.
    const int places = decimalPlaces(type);
    if (places < 0)
        throw EZERuException(QStringLiteral("Tag <") + T.toString().toUpper() + QStringLiteral("> com conteúdo inválido. ") + c);
    // The decimal is stored as digits only, with the last places digits as the fraction. With
    // places = 2, 1234 gives 12.34 and -1234 gives -12.34, while 5 is padded to 05 and gives .05,
    // with an empty integer part.
    if (FloatIsIntString) {
        QString t = c;
        const bool negative = t.startsWith(u'-');
        if (negative)
            t.remove(0, 1);
        if (!IsDigitsOnly(t))
            throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(c));
        if (t.size() < places)
            t = QString(places - t.size(), u'0') + t;
        // The result is text, so no binary rounding touches it.
        return QString((negative ? QStringLiteral("-") : QString()) + t.left(t.size() - places)
                       + u'.' + t.right(places));
    }
    const QString normalized = normalizeDecimal(c);
    // An empty or non-numeric text reads as 0 and does not raise.
    return normalized.isEmpty() ? QStringLiteral("0") : normalized;
}

QString TLeitor::ReadCnpjCpf(const QString& stopTag)
{
    // CPF is read only when CNPJ is empty or blank, and the stop tag applies to both reads.
    QString r = ReadField(TXmlFieldType::xfText, QStringLiteral("CNPJ"), stopTag).ToText();
    if (r.trimmed().isEmpty())
        r = ReadField(TXmlFieldType::xfText, QStringLiteral("CPF"), stopTag).ToText();
    return r;
}

QString TLeitor::ReadAttribute(const QString& nameIn, const QString& tag)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return QString();
    // The tag is found by a plain search for its text, without brackets, anywhere in Grupo.
    const qsizetype t = tag.trimmed().isEmpty() ? -1 : Grupo.indexOf(tag.trimmed());
    auto find = [this, &name](qsizetype from) -> std::pair<qsizetype, qsizetype> {
        // A name ending in = is searched as given. Otherwise name= is tried first, then the name
        // followed by a space, for the name = value form.
        if (name.endsWith(u'=')) {
            const qsizetype a = Grupo.indexOf(name, from);
            return {a, name.size()};
        }
        qsizetype a = Grupo.indexOf(name + u'=', from);
        if (a >= 0)
            return {a, name.size()};
        a = Grupo.indexOf(name + u' ', from);
        return {a, name.size()};
    };
    auto [a, len] = find(0);
    // A first hit before the tag is replaced by a search from the tag. It is kept only when the
    // tag is absent or the hit lies after it.
    if (t >= 0 && a < t)
        std::tie(a, len) = find(t);
    if (a < 0)
        return QString();
    // Views, not copies: Grupo may be the whole document.
    QStringView r = QStringView(Grupo).mid(a + len).trimmed();
    const qsizetype dq = r.indexOf(u'"');
    const qsizetype sq = r.indexOf(u'\'');
    // Whichever quote comes first opens the value; a single quote wins only when it precedes any
    // double quote.
    const QChar quote = (sq >= 0 && (dq < 0 || sq < dq)) ? u'\'' : u'"';
    const qsizetype q1 = r.indexOf(quote);
    if (q1 < 0)
        return QString();
    // Spaces just inside the opening quote are dropped.
    r = r.mid(q1 + 1).trimmed();
    const qsizetype q2 = r.indexOf(quote);
    // No closing quote, or an empty value, gives empty text.
    const QString value = q2 < 0 ? QString() : r.left(q2).toString();
    if (value.isEmpty())
        return QString();
    return DecodeXmlText(value);
}
