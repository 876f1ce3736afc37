/*
 * Two normalisers of typed decimal text: withDecimalPoint only rewrites separators, while
 * plainDecimal checks each character and returns an empty text on anything it refuses.
 */
#include "platform/core/DecimalText.h"

#include <algorithm>

namespace zedmar {

QString withDecimalPoint(QStringView text)
{
    QString t = text.trimmed().toString();
    // The rightmost separator of either kind is the decimal one. In "1,234.56" the point is last,
    // so the head "1,234" loses its comma and the result is "1234.56".
    const qsizetype last = std::max(t.lastIndexOf(u'.'), t.lastIndexOf(u','));
    if (last < 0)
        return t;
    QString head = t.left(last);
    head.remove(u'.');
    head.remove(u',');
    return head + u'.' + t.mid(last + 1);
}

QString plainDecimal(QStringView input)
{
    const QStringView text = input.trimmed();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            out += u'-';
        ++i;
    }
    // Any comma puts the whole text in comma mode, where points are thousands marks; without a
    // comma, one point is the decimal.
    const bool comma = text.contains(u',');
    bool digits = false;
    bool inFraction = false;
    bool pointSeen = false;
    QChar previous;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            out += c;
            digits = true;
        } else if (c == u',' && !inFraction) {
            inFraction = true;
            out += u'.';
        } else if (c == u'.' && comma && !inFraction) {
            // A thousands point: between digits of the whole part only.
            if (!(previous >= u'0' && previous <= u'9'))
                return {};
        } else if (c == u'.' && !comma && !pointSeen) {
            pointSeen = true;
            out += u'.';
        } else {
            return {};
        }
        previous = c;
    }
    // A trailing point, as in "12.", is refused, while a trailing comma is allowed and chopped
    // below.
    if (!digits || previous == u'.')
        return {};
    if (out.endsWith(u'.'))
        out.chop(1); // "12," is twelve
    return out;
}

} // namespace zedmar
