#pragma once
// A list of text lines with a change hook: the SQL text of queries and the lines that
// forms build clause by clause (Clear, then Add the select, where and order lines).

#include <QString>
#include <QStringList>
#include <functional>

class TStrings {
public:
    void Clear()
    {
        lines_.clear();
        changed();
    }
    void Add(const QString& line)
    {
        lines_.append(line);
        changed();
    }
    void Append(const QString& line) { Add(line); }
    void Assign(const QStringList& lines)
    {
        lines_ = lines;
        changed();
    }
    void Delete(int index)
    {
        lines_.removeAt(index);
        changed();
    }
    void Insert(int index, const QString& line)
    {
        lines_.insert(index, line);
        changed();
    }
    int Count() const { return int(lines_.size()); }
    const QString& operator[](int index) const { return lines_[index]; }
    void setLine(int index, const QString& line)
    {
        lines_[index] = line;
        changed();
    }
    /// The lines joined, each followed by a line break.
    QString Text() const { return lines_.isEmpty() ? QString() : lines_.join(QLatin1String("\r\n")) + QLatin1String("\r\n"); }
    void setText(const QString& text)
    {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines_ = t.split(u'\n');
        if (!lines_.isEmpty() && lines_.last().isEmpty())
            lines_.removeLast();
        changed();
    }
    const QStringList& Lines() const { return lines_; }

    /// Called after every change (the query closes and parses its parameters again).
    std::function<void()> OnChange;

private:
    void changed()
    {
        if (OnChange)
            OnChange();
    }
    QStringList lines_;
};
