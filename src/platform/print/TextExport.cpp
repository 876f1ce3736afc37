/*
 * Turns a rendered document's band texts into text lines. toText keeps only the records of the
 * chosen band kinds and sorts each record's texts left to right. It builds one line per record in
 * the chosen mode and ends each with lineEnd. place writes one padded cell and serves both Text
 * and FixedLength modes. write sends the result through QSaveFile, which replaces the target only
 * when commit succeeds.
 */
#include "platform/print/TextExport.h"

#include "platform/print/PrintError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace zedmar::print {

namespace {

QString oneLine(QString text)
{
    // "\r\n" is replaced first, so a Windows line break becomes one space, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    text.replace(u'\t', u' ');
    return text;
}

void place(QString& line, int start, int length, const QString& text, Alignment alignment, QChar padding)
{
    // A zero or negative length, or a negative start, writes nothing.
    if (length <= 0 || start < 0)
        return;
    // Text longer than the cell is cut on the right.
    QString cell = text.left(length);
    if (cell.size() < length) {
        const int pad = length - int(cell.size());
        if (alignment == Alignment::Right)
            cell = QString(pad, padding) + cell;
        else if (alignment == Alignment::Center)
            cell = QString(pad / 2, padding) + cell + QString(pad - pad / 2, padding);
        else
            cell += QString(pad, padding);
    }
    // The line is extended with blanks up to the cell's end; a later cell overwrites any overlap.
    if (line.size() < start + length)
        line = line.leftJustified(start + length, u' ');
    line.replace(start, length, cell);
}

} // namespace

QString TextExport::toText(const RenderedDocument& doc, const TextExportOptions& options)
{
    QString out;
    for (const BandRecord& record : doc.records) {
        if (!options.bands.contains(record.kind))
            continue;
        std::vector<BandText> texts = record.texts;
        // The stable sort keeps texts at the same x in record order.
        std::stable_sort(texts.begin(), texts.end(), [](const BandText& a, const BandText& b) { return a.x < b.x; });
        QString line;
        switch (options.mode) {
        case TextExportOptions::Mode::TabSeparated: {
            QStringList cells;
            for (const BandText& t : texts)
                cells << oneLine(t.text).trimmed();
            line = cells.join(u'\t');
            break;
        }
        case TextExportOptions::Mode::Text:
            for (const BandText& t : texts) {
                // Example with the default 2.54 mm per character: x = 25.4 gives column 10 (from
                // 0), and width = 5 gives int(1.97 + 0.5) = 2 characters; the width is never less
                // than 1.
                const int start = int(t.x / options.charWidthMm + 0.5);
                const int length = std::max(1, int(t.width / options.charWidthMm + 0.5));
                place(line, start, length, oneLine(t.text).trimmed(), t.alignment, u' ');
            }
            while (line.endsWith(u' '))
                line.chop(1);
            break;
        case TextExportOptions::Mode::FixedLength: {
            int total = 0;
            // The line is as long as the furthest column end: start 5 and length 3 end at
            // character 7.
            for (const FixedColumn& c : options.columns)
                total = std::max(total, c.start - 1 + c.length);
            line = QString(total, u' ');
            for (const FixedColumn& c : options.columns) {
                const auto it = std::find_if(texts.begin(), texts.end(), [&](const BandText& t) {
                    return t.component.compare(c.component, Qt::CaseInsensitive) == 0;
                });
                // A column whose component is absent is filled with its padding only; unlike the
                // other modes, the text here is not trimmed.
                place(line, c.start - 1, c.length, it == texts.end() ? QString() : oneLine(it->text), c.alignment, c.padding);
            }
            break;
        }
        }
        out += line + options.lineEnd;
    }
    return out;
}

void TextExport::write(const RenderedDocument& doc, const QString& fileName, const TextExportOptions& options)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        throw PrintError(QStringLiteral("Arquivo não informado"));
    const QFileInfo info(name);
    // The folder is created first, because QSaveFile will not create missing directories.
    QDir().mkpath(info.absolutePath());
    QSaveFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(name));
    const QString text = toText(doc, options);
    file.write(options.latin1 ? text.toLatin1() : text.toUtf8());
    if (!file.commit())
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(name));
}

} // namespace zedmar::print
