#pragma once
// The code tables every bank class keeps, written as its manual lists them:
//
//     const cnab::ReturnCode returns[] = {{"06", toeRetornoLiquidado, "06-Liquidação Normal"}, ...};
//     const cnab::RemittanceCommand commands[] = {{toeRemessaBaixar, "02", "02"}, ...};
//     const cnab::RemittanceCode fromRemittance[] = {{"02", toeRemessaBaixar}, ...};
//     const cnab::ReasonList reasons[] = {{{toeRetornoRegistroRecusado}, {{"48", "48-CEP inválido"}}}, ...};
//     const cnab::ReasonList shared[] = {{{toeRetornoDebitoTarifas}, {}, cnab::common::tariffReasons}, ...};
//
// and the look-ups over them.

#include "collections/boleto/OccurrenceType.h"

#include <QString>
#include <initializer_list>
#include <span>
#include <utility>

namespace zedmar::cnab {

/// A return code, the kind it reports and the bank's text for it.
struct ReturnCode {
    const char* code;
    TZERuOccurrenceType kind;
    const char* text;
};

/// The command codes of a remittance kind in each layout.
struct RemittanceCommand {
    TZERuOccurrenceType kind;
    const char* cnab240;
    const char* cnab400;
};

/// A remittance command code read back into its kind.
struct RemittanceCode {
    const char* code;
    TZERuOccurrenceType kind;
};

/// A reason code and its text; a code is numeric ("48", "116") or a text ("P3").
using Reason = std::pair<const char*, const char*>;

/// The reason texts of the kinds listed: the list's own, then those of a table several banks
/// list alike (`commonReasons`), so that an own entry stands for a code whose text differs.
struct ReasonList {
    std::initializer_list<TZERuOccurrenceType> kinds;
    std::initializer_list<Reason> reasons;
    std::span<const Reason> commonReasons = {};
};

/// The text of a table entry as a QString shared by every title that holds it (a return of
/// 100,000 titles keeps one copy of each reason text, not one per title).
QString tableText(const char* utf8);

/// The value of a numeric code ("06" is 6); -1 for a code that is not a number.
int codeNumber(const char* code);

const ReturnCode* byCode(std::span<const ReturnCode> table, int code);
const ReturnCode* byKind(std::span<const ReturnCode> table, TZERuOccurrenceType kind);
/// The command of `kind` in the layout, or `fallback` when the table has none.
QString remittanceCommand(std::span<const RemittanceCommand> table, TZERuOccurrenceType kind, bool cnab240,
                          const QString& fallback);
/// The kind of a remittance command code, or `fallback`.
TZERuOccurrenceType remittanceKind(std::span<const RemittanceCode> table, int code, TZERuOccurrenceType fallback);
/// The list that names `kind`, or null.
const ReasonList* reasonsOf(std::span<const ReasonList> lists, TZERuOccurrenceType kind);
/// The text of a reason in its list (its own entries first): a numeric reason matches a numeric
/// code of the same value ("8" finds "08"), a text reason matches the same text; null when the
/// list has none.
const char* reasonText(const ReasonList& list, const QString& reason);

} // namespace zedmar::cnab
