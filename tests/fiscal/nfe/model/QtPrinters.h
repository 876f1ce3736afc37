/*
 * Gives gtest PrintTo overloads so failing expectations show QString and QStringList as text and
 * QDateTime as a timestamp or "(no date)".
 */
#pragma once
// Readable gtest output for Qt values.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(" | ").toStdString() << ']'; }
inline void PrintTo(const QDateTime& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString("yyyy-MM-ddTHH:mm:ss").toStdString() : std::string("(no date)"));
}
