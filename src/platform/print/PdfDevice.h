#pragma once
// PDF output of rendered pages, to a named file or into a stream.

#include "platform/print/RenderedDocument.h"

#include <QIODevice>
#include <QString>
#include <functional>

namespace zedmar::print {

struct PdfOptions {
    QString title;   ///< empty: the document's title
    QString author;  ///< empty: the document's author
    QString subject;
    QString keywords;
    QString creator = QStringLiteral("Zedmar");
    int resolution = 600;
};

class PdfDevice {
public:
    /// Writes the pages to the file, creating its folder when needed. Throws PrintError
    /// ("Erro ao gerar PDF. ...") when the file cannot be written; nothing is left behind then.
    static void write(const RenderedDocument& doc, const QString& fileName, const PdfOptions& options = {});
    /// Writes the pages into an open stream.
    static void write(const RenderedDocument& doc, QIODevice* stream, const PdfOptions& options = {});

    /// Hands a page sink to `produce` (a report run with RenderOptions::pageSink) and writes
    /// each page it gets as it comes, so the pages need not all be held. Same errors as write;
    /// a file is left behind only when `produce` returns normally.
    using PageProducer = std::function<void(const PageSink&)>;
    static void writePages(const PageProducer& produce, const QString& fileName, const PdfOptions& options = {});
    static void writePages(const PageProducer& produce, QIODevice* stream, const PdfOptions& options = {});
};

} // namespace zedmar::print
