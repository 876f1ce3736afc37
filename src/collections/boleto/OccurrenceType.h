#pragma once
// Occurrence kinds of a title: what a remittance line asks of the bank (0 to 90) or what a
// return line reports (91 to 301 and 303 to 344); 302 is the empty kind. Bank classes map
// them to and from their own codes; the kinds are kept as the 16-bit ordinals the bank
// tables use.

#include <QString>
#include <cstdint>

namespace zedmar {

using TZERuOccurrenceType = std::uint16_t;

inline constexpr int OccurrenceTypeCount = 345;
inline constexpr TZERuOccurrenceType OccurrenceRemessaRegistrar = 0;
inline constexpr TZERuOccurrenceType OccurrenceRemessaBaixar = 1;
inline constexpr TZERuOccurrenceType OccurrenceRetornoOutrasOcorrencias = 218;
inline constexpr TZERuOccurrenceType OccurrenceNenhum = 302;

/// The component's own description of a kind ("Remessa Registrar"); empty outside 0-344.
QString OccurrenceTypeDescription(TZERuOccurrenceType kind);
bool IsRemittanceCommand(TZERuOccurrenceType kind);
/// Return kinds are two runs around the empty kind 302.
bool IsReturnOccurrence(TZERuOccurrenceType kind);

} // namespace zedmar
