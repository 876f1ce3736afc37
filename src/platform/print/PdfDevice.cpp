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

void render(const RenderedDocument& doc, QPdfWriter& writer, const PdfOptions& options)
{
    const QString title = options.title.isEmpty() ? doc.title : options.title;
    const QString author = options.author.isEmpty() ? doc.author : options.author;
    writer.setTitle(title);
    writer.setCreator(options.creator);
    writer.setResolution(options.resolution);
    writer.setDocumentXmpMetadata(xmpMetadata(title, author, options.subject, options.keywords, options.creator));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (doc.pages.empty()) {
        QPainter painter(&writer); // an empty report still gives a valid, blank page
        return;
    }
    writer.setPageSize(QPageSize(doc.pages.front().size, QPageSize::Millimeter));
    QPainter painter;
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        const RenderedPage& page = doc.pages[i];
        if (i > 0) {
            writer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
            writer.newPage();
        } else if (!painter.begin(&writer)) {
            throw PrintError(QStringLiteral("Erro ao gerar PDF."));
        }
        PagePainter::paint(painter, page, options.resolution);
    }
    painter.end();
}

} // namespace

void PdfDevice::write(const RenderedDocument& doc, const QString& fileName, const PdfOptions& options)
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
    {
        QPdfWriter writer(&file);
        render(doc, writer, options);
    }
    if (!file.commit())
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Arquivo: %1 não pode ser gravado").arg(name));
}

void PdfDevice::write(const RenderedDocument& doc, QIODevice* stream, const PdfOptions& options)
{
    if (!stream)
        throw PrintError(QStringLiteral("AStream precisa estar definido"));
    QPdfWriter writer(stream);
    render(doc, writer, options);
}

} // namespace zedmar::print
