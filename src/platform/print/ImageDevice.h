#pragma once
// JPEG pages.

#include "platform/print/RenderedDocument.h"

#include <QStringList>

namespace zedmar::print {

class ImageDevice {
public:
    /// JPEG pages written as they are made: `open` with the file name, `append` pages or whole
    /// documents (their pages are numbered on across them), `close`. A writer dropped before
    /// `close` (a run that failed) removes the pages it wrote, so a failed run leaves none.
    class Writer {
    public:
        Writer() = default;
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        /// Throws PrintError when the name is empty.
        void open(const QString& fileName, double dpi = 96, int quality = 100);
        bool isOpen() const { return open_; }
        /// Writes the page at once; throws PrintError when the file cannot be written.
        void append(const RenderedPage& page);
        void append(const RenderedDocument& doc);
        PageSink sink();
        /// The names written, in page order.
        QStringList close();
        const QStringList& written() const { return written_; }

    private:
        QString base_;
        double dpi_ = 96;
        int quality_ = 100;
        bool open_ = false;
        QStringList written_;
    };

    /// One JPEG per page: the file name without its extension, the page number in three digits
    /// and ".jpeg" (c:/x/boleto.jpg gives c:/x/boleto001.jpeg, boleto002.jpeg ...). Returns the
    /// names written; throws PrintError when a file cannot be written.
    static QStringList writeJpeg(const RenderedDocument& doc, const QString& fileName, double dpi = 96, int quality = 100);
    /// The base name the pages are numbered after (the file name without its extension).
    static QString baseName(const QString& fileName);
};

} // namespace zedmar::print
