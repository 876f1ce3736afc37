#pragma once
// The states in the order of every statement that writes all of them, and their column
// prefixes in the fiscal tables (Tocantins is "TOO" in ncm and icmspadrao, "TO" in difal).

#include <QString>
#include <QStringList>

namespace zedmar::fiscal_states {

/// AC, AL, AP, AM, BA, CE, DF, ES, GO, MA, MT, MS, MG, PA, PB, PR, PE, PI, RJ, RN, RS, RO, RR,
/// SC, SP, SE, TO.
const QStringList& statementOrder();
/// The column prefix of a state in ncm and icmspadrao ("TOO" for TO).
inline QString ncmColumn(const QString& uf) { return uf == QLatin1String("TO") ? QStringLiteral("TOO") : uf; }

} // namespace zedmar::fiscal_states
