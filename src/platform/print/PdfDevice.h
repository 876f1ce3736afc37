#pragma once
// PDF output of rendered pages, to a named file or into a stream.

#include "platform/print/RenderedDocument.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

namespace zedmar::print {

struct PdfOptions {
    QString title;  ///< empty: the document's title
    QString author; ///< empty: the document's author
    QString subject;
    QString keywords;
    QString creator = QStringLiteral("Zedmar");
    int resolution = 600;
};

class PdfDevice {
public:
    /// Pages, or whole documents, one after the other into one PDF: `open`, `append` as the
    /// pages are made, `close`. Only the page being drawn is held, so a batch of any size
    /// writes in little memory. A file is written aside and takes its name at `close`: a writer
    /// dropped before (a run that failed) leaves no file, and an earlier file of that name
    /// stays as it was. A stream gets the bytes as they are made.
    class Writer {
    public:
        Writer();
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        /// Creates the folder when needed. Throws PrintError ("Erro ao gerar PDF. ...") when the
        /// name is empty or the file cannot be written.
        void open(const QString& fileName, const PdfOptions& options = {});
        /// Throws PrintError when the stream is null.
        void open(QIODevice* stream, const PdfOptions& options = {});
        bool isOpen() const;
        void append(const RenderedPage& page);
        void append(const RenderedDocument& doc);
        /// Hands each page it gets to `append` (RenderOptions::pageSink).
        PageSink sink();
        int pageCount() const;
        /// Ends the PDF (an empty one gets a blank page) and, for a file, puts it in place.
        void close();

    private:
        struct State;
        std::unique_ptr<State> state_;
    };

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
