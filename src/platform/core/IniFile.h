#pragma once
// INI files with the Windows profile semantics the system was written against: sections
// and keys compared without regard to case, a missing file, section or key reads as the
// default, values are trimmed and one pair of surrounding quotes is dropped, the first of
// two equal sections or keys wins, and every write reaches the file at once.

#include <QDate>
#include <QString>
#include <QStringList>

class TIniFile {
public:
    /// `fileName` may be a path of the system ("c:\Zedmar\config.ini", "Filtro.ini"): it is
    /// resolved under the program's home folder (zedmar::ProgramHome).
    explicit TIniFile(const QString& fileName);

    QString FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& ident, const QString& def = {}) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    /// Decimal or hexadecimal ("0x1F", "$1F"); anything else gives `def`.
    int ReadInteger(const QString& section, const QString& ident, int def = 0) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    /// A number other than 0 is true; a value that is not a number gives `def`.
    bool ReadBool(const QString& section, const QString& ident, bool def = false) const;
    void WriteBool(const QString& section, const QString& ident, bool value); ///< "1" / "0"
    /// Decimal comma or point.
    double ReadFloat(const QString& section, const QString& ident, double def = 0) const;
    void WriteFloat(const QString& section, const QString& ident, double value);
    /// "dd/mm/yyyy" as the system writes it.
    QDate ReadDate(const QString& section, const QString& ident, const QDate& def = {}) const;
    void WriteDate(const QString& section, const QString& ident, const QDate& value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;       ///< key names
    QStringList ReadSectionValues(const QString& section) const; ///< "key=value" lines
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);
    void UpdateFile() {} ///< writes are immediate

private:
    struct Line {
        QString text;
        enum Kind { Other,
                    Section,
                    Key } kind = Other;
        QString name;  // section or key name, trimmed
        QString value; // key value, raw after '='
    };
    QList<Line> load() const;
    void save(const QList<Line>& lines) const;
    // Index range [begin, end) of the lines of `section` (after its header), begin < 0 if absent.
    static void findSection(const QList<Line>& lines, const QString& section, int& header, int& end);

    QString fileName_;
};
