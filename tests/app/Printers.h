/*
 * Lets googletest print QString and QStringList values in failure messages as quoted text, a list
 * as its quoted strings between braces.
 */
#pragma once
// Readable failure output for Qt text types.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ ";
    for (const QString& s : list)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}
