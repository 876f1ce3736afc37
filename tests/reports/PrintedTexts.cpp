/*
 * Walks every band record of a rendered document and collects, in page order, the texts printed by
 * components matching the name without case.
 */
#include "PrintedTexts.h"

namespace zedmar::test {

QStringList printed(const print::RenderedDocument& doc, const QString& component)
{
    QStringList out;
    for (const print::BandRecord& r : doc.records)
        for (const print::BandText& t : r.texts)
            if (t.component.compare(component, Qt::CaseInsensitive) == 0)
                out << t.text;
    return out;
}

} // namespace zedmar::test
