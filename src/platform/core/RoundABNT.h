#pragma once
// Rounding by ABNT NBR 5891 with the system's tolerance of 0.00001: a digit above half
// rounds up, below half down, and an exact half goes to the even neighbour unless anything
// beyond the tolerance follows it (0.125 → 0.12, 0.135 → 0.14, 0.125005 → 0.13).
// Documents round their amounts, quantities and weights this way; a few values (weights of
// some Parts, the plain `Arredonda`) use other routines on purpose.

#include "platform/core/Currency.h"

namespace zedmar {

/// `value` rounded to `decimals` places (0..9); the sign is kept apart.
double abntRound(double value, int decimals);
/// The same on a fixed-point amount (decimals 0..4), exact on its digits.
Currency abntRound(Currency value, int decimals);

inline double round2(double value) { return abntRound(value, 2); }
inline double round3(double value) { return abntRound(value, 3); }
inline Currency round2(Currency value) { return abntRound(value, 2); }
inline Currency round3(Currency value) { return abntRound(value, 3); }

} // namespace zedmar
