#pragma once
// HTML output of rendered pages: one file, each page an inline SVG of its size in millimetres
// holding its texts, lines, frames, pictures and symbols in print order, so a browser shows and
// prints what the preview shows.

#include "platform/print/RenderedDocument.h"

#include <QByteArray>
#include <QString>

namespace zedmar::print {

class HtmlDevice {
public:
    /// The whole document as UTF-8 HTML. Texts are escaped: a value never becomes markup.
    static QByteArray toHtml(const RenderedDocument& doc, const QString& title = {});
    /// Writes the document to the file, creating its folder when needed. Throws PrintError when
    /// the name is empty or the file cannot be written.
    static void write(const RenderedDocument& doc, const QString& fileName, const QString& title = {});
};

} // namespace zedmar::print
