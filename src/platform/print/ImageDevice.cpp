/*
 * Writes rendered pages as numbered JPEG files sharing one base name, each page painted at the
 * chosen dpi and quality. Writer is used as open, append, close: close returns the names written,
 * while a writer destroyed still open deletes every file it made.
 */
#include "platform/print/ImageDevice.h"

#include "platform/print/PagePainter.h"
#include "platform/print/PrintError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zedmar::print {

// Removes the last suffix only: "report.jpg" gives "report", and a name without a suffix comes
// back unchanged.
QString ImageDevice::baseName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
}

ImageDevice::Writer::~Writer()
{
    if (open_)
        for (const QString& name : std::as_const(written_))
            QFile::remove(name);
}

void ImageDevice::Writer::open(const QString& fileName, double dpi, int quality)
{
    const QString base = baseName(fileName.trimmed());
    if (base.isEmpty())
        throw PrintError(QStringLiteral("Arquivo não informado"));
    QDir().mkpath(QFileInfo(base).absolutePath());
    base_ = base;
    dpi_ = dpi;
    quality_ = quality;
    written_.clear();
    open_ = true;
}

void ImageDevice::Writer::append(const RenderedPage& page)
{
    if (!open_)
        throw PrintError(QStringLiteral("Arquivo não informado"));
    // Pages are numbered from 1 and padded to three digits: base "report" and the second page give
    // "report002.jpeg". Past 999 the number just grows longer.
    const QString name = base_ + QString::number(written_.size() + 1).rightJustified(3, u'0') + QStringLiteral(".jpeg");
    if (!PagePainter::toImage(page, dpi_).save(name, "JPEG", quality_))
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(name));
    written_ << name;
}

void ImageDevice::Writer::append(const RenderedDocument& doc)
{
    for (const RenderedPage& page : doc.pages)
        append(page);
}

PageSink ImageDevice::Writer::sink()
{
    return [this](const RenderedPage& page) { append(page); };
}

// Only clears the open flag, which keeps the files from being removed by the destructor.
QStringList ImageDevice::Writer::close()
{
    open_ = false;
    return written_;
}

QStringList ImageDevice::writeJpeg(const RenderedDocument& doc, const QString& fileName, double dpi, int quality)
{
    Writer writer;
    writer.open(fileName, dpi, quality);
    writer.append(doc);
    return writer.close();
}

} // namespace zedmar::print
