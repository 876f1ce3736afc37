#pragma once
// The reading counterpart of TGerador: keeps the document as one text, cuts nested groups out
// of it by their start and end tags and reads the fields of the current group by tag.

#include "fiscal/nfe/model/fisGerador.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TLeitor {
public:
    TLeitor();

    QString Arquivo;
    QString Grupo;
    bool FloatIsIntString = false;
    /// Index 0 mirrors Arquivo; index n holds the group last extracted at level n.
    QStringList Levels;

    /// Reads the file as lines, each stored ended by CR LF. Raises EConvertError-like
    /// EZERuException when the file cannot be read.
    bool LoadFromFile(const QString& path);
    /// The occurrence-th group (1-based) of `startTag` inside the text of level - 1; also
    /// stored as Grupo and as Levels[level]. Empty when not found.
    QString ExtractGroup(int level, const QString& startTag, const QString& endTag = QString(),
                         int occurrence = 1);
    /// The typed value of a field of Grupo (empty text, 0 or an invalid date when absent).
    /// Decimals come back as their normalised decimal text.
    TFieldValue ReadField(TXmlFieldType type, const QString& tag, const QString& stopTag = QString());
    /// True when the last ReadField found a value in the group (an element written "0.00" is
    /// present; an absent or empty one is not).
    bool LastFieldPresent() const { return lastFieldPresent_; }
    QString ReadCnpjCpf(const QString& stopTag = QString());
    QString ReadAttribute(const QString& name, const QString& tag = QString());

    // Typed shortcuts over ReadField.
    QString ReadText(const QString& tag) { return ReadField(TXmlFieldType::xfText, tag).ToText(); }
    QString ReadRaw(const QString& tag) { return ReadField(TXmlFieldType::xfDigits, tag).ToText(); }
    int ReadInt(const QString& tag) { return ReadField(TXmlFieldType::xfInteger, tag).ToInt(); }
    zedmar::Currency ReadDecimal(const QString& tag, TXmlFieldType type = TXmlFieldType::xfDecimal4)
    {
        return ReadField(type, tag).ToCurrency();
    }
    double ReadDouble(const QString& tag) { return ReadField(TXmlFieldType::xfDecimal10, tag).ToDouble(); }
    QDateTime ReadDate(const QString& tag, TXmlFieldType type = TXmlFieldType::xfDate)
    {
        return ReadField(type, tag).ToDateTimeOrNull();
    }

private:
    // Where the last search of each level stopped, so that asking for occurrence k + 1 of the
    // same group in the same parent resumes there instead of skipping k groups again.
    struct SearchMark {
        QString parent; // keeps the parent's buffer alive, so its address identifies it
        QString start, end;
        int skipped = -1;
        qsizetype offset = 0;
    };
    std::array<SearchMark, 12> marks_;
    bool lastFieldPresent_ = false;

    // Where each tag of Grupo first starts ("<name>") and first ends ("</name>"), found in one
    // pass over the group and looked up by name without case (letters a-z only: a tag name is
    // ASCII, and changing the case of the text itself could change its length, as "ß" does).
    class TagIndex {
    public:
        struct Entry {
            const QChar* name = nullptr;
            qsizetype length = 0;
            qsizetype start = -1; ///< position of the first "<name>", -1 when none
            qsizetype end = -1;   ///< position of the first "</name>", -1 when none
        };
        /// Indexes `text` unless it is the text indexed last (same buffer).
        void Build(const QString& text);
        /// The entry of `name`, or null when the group has no such tag.
        const Entry* Find(QStringView name) const;

    private:
        QString source_; // keeps the indexed buffer alive, so its address identifies it
        std::vector<Entry> slots_;
        qsizetype used_ = 0;
        Entry& slot(QStringView name);
        void grow();
    };
    TagIndex index_;
};
