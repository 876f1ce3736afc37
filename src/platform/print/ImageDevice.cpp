#include "platform/print/ImageDevice.h"

#include "platform/print/PagePainter.h"
#include "platform/print/PrintError.h"

#include <QDir>
#include <QFileInfo>

namespace zedmar::print {

QString ImageDevice::baseName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
}

QStringList ImageDevice::writeJpeg(const RenderedDocument& doc, const QString& fileName, double dpi, int quality)
{
    const QString base = baseName(fileName.trimmed());
    if (base.isEmpty())
        throw PrintError(QStringLiteral("Arquivo não informado"));
    QDir().mkpath(QFileInfo(base).absolutePath());
    QStringList written;
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        const QString name = base + QString::number(int(i) + 1).rightJustified(3, u'0') + QStringLiteral(".jpeg");
        if (!PagePainter::toImage(doc.pages[i], dpi).save(name, "JPEG", quality))
            throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(name));
        written << name;
    }
    return written;
}

} // namespace zedmar::print
