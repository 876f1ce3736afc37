#pragma once
// The tax-code choices of the company window and the product register, in the texts the
// rows store.

#include <QStringList>

namespace zedmar {

/// "00 - Tributada integralmente;" … "90 - Outros.": the ICMS situations.
const QStringList& itensCSTICMS();
/// "101" … "900": the Simples Nacional situations.
const QStringList& itensCSOSN();
/// "01 Op.Trib. …" … "99 Outras Operações": the PIS situations.
const QStringList& itensCSTPIS();
/// The COFINS situations, in their own wording.
const QStringList& itensCSTCOFINS();

} // namespace zedmar
