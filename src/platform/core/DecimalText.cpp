#include "platform/core/DecimalText.h"

#include <algorithm>

namespace zedmar {

QString withDecimalPoint(QStringView text)
{
    QString t = text.trimmed().toString();
    const qsizetype last = std::max(t.lastIndexOf(u'.'), t.lastIndexOf(u','));
    if (last < 0)
        return t;
    QString head = t.left(last);
    head.remove(u'.');
    head.remove(u',');
    return head + u'.' + t.mid(last + 1);
}

} // namespace zedmar
