/*
 * Reads and writes INI text by loading the whole file on each call into Line records. Each record
 * keeps its original text and, for headers and key lines, a trimmed name and the raw value after
 * '='. findSection finds the range of the first section that matches without regard to case.
 * Readers scan that range, while writers change or insert records and save rewrites every record's
 * text. Only the resolved file name persists between calls, so each call sees the file as it is on
 * disk, and untouched lines keep their spelling.
 */
#include "platform/core/IniFile.h"

#include "platform/core/ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Trims first, then drops one pair of matching quotes: '  "abc" ' gives abc, while a lone quote or
// mismatched quotes stay as they are.
QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniFile::TIniFile(const QString& fileName)
    : fileName_(zedmar::ProgramHome::resolve(fileName))
{
}

QList<TIniFile::Line> TIniFile::load() const
{
    QList<Line> lines;
    QFile f(fileName_);
    // A missing or unreadable file loads as no lines, so readers fall back to their defaults and a
    // writer starts a new file.
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    const QByteArray bytes = f.readAll();
    // Files written by the old program are in the Windows code page; ours are UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid UTF-8 sequence anywhere switches the whole file to Latin-1, one character per
    // byte.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList raw = text.split(u'\n');
    for (int i = 0; i < raw.size(); ++i) {
        QString t = raw[i];
        if (t.endsWith(u'\r'))
            t.chop(1);
        // A file ending in a newline splits with an empty last piece; skipping it keeps each save
        // from adding one more blank line.
        if (i == raw.size() - 1 && t.isEmpty())
            break;
        Line line;
        line.text = t;
        const QString s = t.trimmed();
        // "[]" gives an empty name, a lone "[" stays an Other line, and any text after ']' is
        // ignored.
        if (s.startsWith(u'[')) {
            const int close = s.indexOf(u']');
            if (close > 0) {
                line.kind = Line::Section;
                line.name = s.mid(1, close - 1).trimmed();
            }
        } else if (!s.startsWith(u';')) {
            // '=' must follow at least one character, so "=x" stays Other; since s is trimmed,
            // "key = v " gives name "key" and value " v".
            const int eq = s.indexOf(u'=');
            if (eq > 0) {
                line.kind = Line::Key;
                line.name = s.left(eq).trimmed();
                line.value = s.mid(eq + 1);
            }
        }
        lines.append(line);
    }
    return lines;
}

void TIniFile::save(const QList<Line>& lines) const
{
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    // QSaveFile replaces the old file only on commit, so a failed write throws and leaves the
    // previous content in place.
    QSaveFile f(fileName_);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1").arg(fileName_).toStdString());
    QString out;
    for (const Line& l : lines) {
        out += l.text;
        // Every write produces UTF-8 with CRLF endings, so a Latin-1 file becomes UTF-8 on its
        // first write.
        out += QLatin1String("\r\n");
    }
    f.write(out.toUtf8());
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1").arg(fileName_).toStdString());
}

// end is the next header of any name, or the list size: [A], x=1, [B], y=2 searched for "b" gives
// header 2 and end 4. A repeated section name is only found at its first header.
void TIniFile::findSection(const QList<Line>& lines, const QString& section, int& header, int& end)
{
    header = -1;
    end = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Section)
            continue;
        if (header >= 0) {
            end = i;
            return;
        }
        if (sameName(lines[i].name, section))
            header = i;
    }
    if (header >= 0)
        end = lines.size();
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const QList<Line> lines = load();
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0)
        return def;
    // The first matching key wins; a key with nothing after '=' returns an empty text, not def.
    for (int i = header + 1; i < end; ++i)
        if (lines[i].kind == Line::Key && sameName(lines[i].name, ident))
            return unquote(lines[i].value);
    return def;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    QList<Line> lines = load();
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0) {
        // A new section gets one blank line before it unless the file is empty or already ends in
        // a blank line.
        if (!lines.isEmpty() && !lines.last().text.trimmed().isEmpty())
            lines.append(Line{});
        Line h;
        h.kind = Line::Section;
        h.name = section;
        h.text = u'[' + section + u']';
        lines.append(h);
        header = lines.size() - 1;
        end = lines.size();
    }
    for (int i = header + 1; i < end; ++i) {
        if (lines[i].kind == Line::Key && sameName(lines[i].name, ident)) {
            lines[i].value = value;
            // The line is rebuilt as name=value in the stored spelling, which drops the original
            // spacing and quotes.
            lines[i].text = lines[i].name + u'=' + value;
            save(lines);
            return;
        }
    }
    // New keys go after the section's last key, so blank lines before the next section stay.
    int at = header + 1;
    // Example: [S], a=1, blank, ;note, b=2, blank, [T] inserts after b=2; a section with no keys
    // gets the new key right under its header.
    for (int i = header + 1; i < end; ++i)
        if (lines[i].kind == Line::Key)
            at = i + 1;
    Line k;
    k.kind = Line::Key;
    k.name = ident;
    k.value = value;
    k.text = ident + u'=' + value;
    lines.insert(at, k);
    save(lines);
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    // A missing key reads as an empty text, which fails the parse and yields def; "$1F" and "0x1f"
    // give 31, and "1.5" gives def.
    const QString s = ReadString(section, ident, QString()).trimmed();
    bool ok = false;
    int v = 0;
    if (s.startsWith(u'$'))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    return ok ? v : def;
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    // "2" reads true; a non-numeric value passes def through as 1 or 0.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double def) const
{
    QString s = ReadString(section, ident, QString()).trimmed();
    // With a comma present, every point counts as a thousands separator: "1.234,5" becomes 1234.5.
    if (s.contains(u',')) {
        s.remove(u'.');
        s.replace(u',', u'.');
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : def;
}

void TIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    // 2.5 is written as "2,5", which ReadFloat reads back.
    WriteString(section, ident, QString::number(value, 'g', 15).replace(u'.', u','));
}

QDate TIniFile::ReadDate(const QString& section, const QString& ident, const QDate& def) const
{
    const QDate d = QDate::fromString(ReadString(section, ident, QString()).trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : def;
}

void TIniFile::WriteDate(const QString& section, const QString& ident, const QDate& value)
{
    WriteString(section, ident, value.toString(QStringLiteral("dd/MM/yyyy")));
}

bool TIniFile::SectionExists(const QString& section) const
{
    int header, end;
    findSection(load(), section, header, end);
    return header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    const QList<Line> lines = load();
    int header, end;
    findSection(lines, section, header, end);
    for (int i = header + 1; header >= 0 && i < end; ++i)
        if (lines[i].kind == Line::Key && sameName(lines[i].name, ident))
            return true;
    return false;
}

QStringList TIniFile::ReadSections() const
{
    QStringList out;
    for (const Line& l : load())
        if (l.kind == Line::Section && !out.contains(l.name, Qt::CaseInsensitive))
            out.append(l.name);
    return out;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList out;
    const QList<Line> lines = load();
    int header, end;
    findSection(lines, section, header, end);
    for (int i = header + 1; header >= 0 && i < end; ++i)
        if (lines[i].kind == Line::Key && !out.contains(lines[i].name, Qt::CaseInsensitive))
            out.append(lines[i].name);
    return out;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList out;
    const QList<Line> lines = load();
    int header, end;
    findSection(lines, section, header, end);
    // Unlike ReadSection, a repeated key appears each time it occurs, with its value unquoted.
    for (int i = header + 1; header >= 0 && i < end; ++i)
        if (lines[i].kind == Line::Key)
            out.append(lines[i].name + u'=' + unquote(lines[i].value));
    return out;
}

void TIniFile::EraseSection(const QString& section)
{
    QList<Line> lines = load();
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0)
        return;
    // Removes the header and every line up to the next header, blank lines and comments included.
    lines.remove(header, end - header);
    save(lines);
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    QList<Line> lines = load();
    int header, end;
    findSection(lines, section, header, end);
    // Only the first matching key is removed; when none matches, the file is not rewritten.
    for (int i = header + 1; header >= 0 && i < end; ++i) {
        if (lines[i].kind == Line::Key && sameName(lines[i].name, ident)) {
            lines.removeAt(i);
            save(lines);
            return;
        }
    }
}
