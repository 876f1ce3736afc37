#pragma once
// The city list the city boxes of every form show (the data module's QuCidade).

namespace zedmar {

/// Reads QuCidade again with its design text, so that a city registered meanwhile shows in
/// every city box; nothing while a city is being typed in it.
void ReleCidades();

} // namespace zedmar
