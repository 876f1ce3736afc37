/*
 * Joins rendered documents into one job by shifting the other's document and page indexes past
 * this one's, and gathers band texts by kind.
 */
#include "platform/print/RenderedDocument.h"

namespace zedmar::print {

void RenderedDocument::append(RenderedDocument&& other)
{
    // Read before any page moves over. With two documents and five pages held, the other's
    // document 0 becomes 2 and its record page 0 becomes 5.
    const int docOffset = documentCount();
    const int pageOffset = pageCount();
    for (RenderedPage& p : other.pages) {
        p.documentIndex += docOffset;
        pages.push_back(std::move(p));
    }
    for (BandRecord& r : other.records) {
        r.page += pageOffset;
        records.push_back(std::move(r));
    }
    // The first non-empty title and author are kept.
    if (title.isEmpty())
        title = other.title;
    if (author.isEmpty())
        author = other.author;
}

QStringList RenderedDocument::texts(BandKind kind) const
{
    QStringList out;
    for (const BandRecord& r : records)
        if (r.kind == kind)
            for (const BandText& t : r.texts)
                out << t.text;
    return out;
}

} // namespace zedmar::print
