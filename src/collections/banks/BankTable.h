#pragma once
// The table of bank classes: one line per collection type that has a class of its own.

namespace zedmar {

/// Registers every bank class with the bank owner; the program calls it once at start
/// (later calls do nothing).
void RegisterBankClasses();

} // namespace zedmar
