#pragma once
// HTML output of rendered pages: one file, each page an inline SVG of its size in millimetres
// holding its texts, lines, frames, pictures and symbols in print order, so a browser shows and
// prints what the preview shows.

#include "platform/print/RenderedDocument.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace zedmar::print {

class HtmlDevice {
public:
    /// Pages written as they are made into one HTML file: `open` (the head), `append` pages or
    /// documents, `close` (the end; the file takes its name then). A writer dropped before
    /// `close` leaves no file, and an earlier file of that name stays as it was.
    class Writer {
    public:
        Writer();
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        /// Creates the folder when needed; throws PrintError when the name is empty or the file
        /// cannot be written.
        void open(const QString& fileName, const QString& title = {});
        bool isOpen() const { return state_ != nullptr; }
        void append(const RenderedPage& page);
        void append(const RenderedDocument& doc);
        PageSink sink();
        void close();

    private:
        void put(const QString& text);
        struct State;
        std::unique_ptr<State> state_;
    };

    /// The whole document as UTF-8 HTML. Texts are escaped: a value never becomes markup.
    static QByteArray toHtml(const RenderedDocument& doc, const QString& title = {});
    /// Writes the document to the file, creating its folder when needed. Throws PrintError when
    /// the name is empty or the file cannot be written.
    static void write(const RenderedDocument& doc, const QString& fileName, const QString& title = {});
};

} // namespace zedmar::print
