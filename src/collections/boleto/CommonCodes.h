#pragma once
// Code tables that several banks list alike, word for word: the CNAB 240 movement codes of a
// return as the FEBRABAN layout names them, and the reason lists of Banco do Brasil's returns
// that the banks following its layout repeat. A bank names the table in its own (`cnab::ReasonList` takes one
// as `commonReasons`, `banks::ReturnCodes` as `shared`) and keeps an own entry for a code whose
// text it words differently.

#include "collections/boleto/BankCodes.h"

namespace zedmar::cnab::common {

/// The movement codes of a CNAB 240 return ("02 – Entrada confirmada" …).
extern const ReturnCode returns240[24];

/// Why a command was refused (CNAB 400 return code 03).
extern const Reason commandRefusedReasons[83];
/// The tariffs and costs debited (return code 28).
extern const Reason tariffReasons[20];
/// How a title was settled.
extern const Reason settlementReasons[7];
/// How an entry was confirmed.
extern const Reason entryConfirmedReasons[5];
/// Why the charge type of a title changed.
extern const Reason chargeTypeChangedReasons[2];
/// Why a title was written off (code 15 reads differently by layout and bank: not listed).
extern const Reason writeOffReasons[12];

} // namespace zedmar::cnab::common
