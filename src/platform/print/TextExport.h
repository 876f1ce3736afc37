#pragma once
// Text file output of a report: the texts of its printed bands as lines, laid out by
// position (plain text), joined by tabs (spreadsheets), or cut into explicit fixed columns.

#include "platform/print/RenderedDocument.h"

#include <QList>
#include <QString>

namespace zedmar::print {

struct FixedColumn {
    QString component; ///< the component whose text fills the column
    int start = 1;     ///< first character, counting from 1
    int length = 1;
    Alignment alignment = Alignment::Left;
    QChar padding = u' ';
};

struct TextExportOptions {
    enum class Mode { Text,
                      TabSeparated,
                      FixedLength };
    Mode mode = Mode::TabSeparated;
    QList<FixedColumn> columns;              ///< FixedLength only
    QList<BandKind> bands{BandKind::Detail}; ///< the bands whose texts become lines
    QString lineEnd = QStringLiteral("\r\n");
    bool latin1 = false;       ///< write ISO-8859-1 instead of UTF-8 (one byte per character)
    double charWidthMm = 2.54; ///< Text mode: one character column per this many millimetres
};

class TextExport {
public:
    static QString toText(const RenderedDocument& doc, const TextExportOptions& options);
    /// Writes the text to the file (folder created when needed); throws PrintError on failure.
    static void write(const RenderedDocument& doc, const QString& fileName, const TextExportOptions& options);
};

} // namespace zedmar::print
