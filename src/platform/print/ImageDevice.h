#pragma once
// JPEG pages.

#include "platform/print/RenderedDocument.h"

#include <QStringList>

namespace zedmar::print {

class ImageDevice {
public:
    /// One JPEG per page: the file name without its extension, the page number in three digits
    /// and ".jpeg" (c:/x/boleto.jpg gives c:/x/boleto001.jpeg, boleto002.jpeg ...). Returns the
    /// names written; throws PrintError when a file cannot be written.
    static QStringList writeJpeg(const RenderedDocument& doc, const QString& fileName, double dpi = 96, int quality = 100);
    /// The base name the pages are numbered after (the file name without its extension).
    static QString baseName(const QString& fileName);
};

} // namespace zedmar::print
