#pragma once
// The reading counterpart of TGerador: keeps the document as one text, cuts nested groups out
// of it by their start and end tags and reads the fields of the current group by tag.

#include "fiscal/nfe/model/fisGerador.h"

#include <QString>
#include <QStringList>
#include <array>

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
    QString upperSource_;
    QString upperGrupo_;
    const QString& upperGrupo();
};
