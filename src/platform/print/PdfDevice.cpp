#include "platform/print/PdfDevice.h"

#include "platform/print/PagePainter.h"
#include "platform/print/PrintError.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace zedmar::print {

namespace {

QString xmlEscaped(const QString& s) { return s.toHtmlEscaped(); }

QByteArray xmpMetadata(const QString& title, const QString& author, const QString& subject, const QString& keywords,
                       const QString& creator)
{
    // Author and keywords have no setter on the writer; the XMP packet carries them.
    QString xmp = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'"
        " xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
        "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%3</rdf:li></rdf:Alt></dc:description>"
        "<pdf:Keywords>%4</pdf:Keywords><xmp:CreatorTool>%5</xmp:CreatorTool>"
        "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
                      .arg(xmlEscaped(title), xmlEscaped(author), xmlEscaped(subject), xmlEscaped(keywords), xmlEscaped(creator));
    return xmp.toUtf8();
}

/// Pages painted into a PDF one after the other.
class PageWriter {
public:
    PageWriter(QIODevice* out, const PdfOptions& options) : writer_(out), resolution_(options.resolution)
    {
        writer_.setTitle(options.title);
        writer_.setCreator(options.creator);
        writer_.setResolution(options.resolution);
        writer_.setDocumentXmpMetadata(xmpMetadata(options.title, options.author, options.subject, options.keywords, options.creator));
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    }

    void add(const RenderedPage& page)
    {
        writer_.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
        if (pages_ > 0)
            writer_.newPage();
        else if (!painter_.begin(&writer_))
            throw PrintError(QStringLiteral("Erro ao gerar PDF."));
        PagePainter::paint(painter_, page, resolution_);
        ++pages_;
    }

    void finish()
    {
        if (pages_ == 0) {
            QPainter blank(&writer_); // an empty report still gives a valid, blank page
            return;
        }
        painter_.end();
    }

private:
    QPdfWriter writer_;
    QPainter painter_; // ends before the writer goes
    int resolution_;
    int pages_ = 0;
};

void writeTo(QIODevice* out, const PdfDevice::PageProducer& produce, const PdfOptions& options)
{
    PageWriter writer(out, options);
    produce([&writer](const RenderedPage& page) { writer.add(page); });
    writer.finish();
}

PdfDevice::PageProducer pagesOf(const RenderedDocument& doc)
{
    return [&doc](const PageSink& sink) {
        for (const RenderedPage& page : doc.pages)
            sink(page);
    };
}

PdfOptions withDocumentDefaults(PdfOptions options, const RenderedDocument& doc)
{
    if (options.title.isEmpty())
        options.title = doc.title;
    if (options.author.isEmpty())
        options.author = doc.author;
    return options;
}

} // namespace

void PdfDevice::write(const RenderedDocument& doc, const QString& fileName, const PdfOptions& options)
{
    writePages(pagesOf(doc), fileName, withDocumentDefaults(options, doc));
}

void PdfDevice::write(const RenderedDocument& doc, QIODevice* stream, const PdfOptions& options)
{
    writePages(pagesOf(doc), stream, withDocumentDefaults(options, doc));
}

void PdfDevice::writePages(const PageProducer& produce, const QString& fileName, const PdfOptions& options)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    const QFileInfo info(name);
    if (!QDir().mkpath(info.absolutePath()))
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Diretório: %1 não pode ser criado").arg(info.absolutePath()));
    // Written aside and moved into place, so a failed run never leaves half a PDF.
    QSaveFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Arquivo: %1 não pode ser gravado").arg(name));
    writeTo(&file, produce, options);
    if (!file.commit())
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Arquivo: %1 não pode ser gravado").arg(name));
}

void PdfDevice::writePages(const PageProducer& produce, QIODevice* stream, const PdfOptions& options)
{
    if (!stream)
        throw PrintError(QStringLiteral("AStream precisa estar definido"));
    writeTo(stream, produce, options);
}

} // namespace zedmar::print
