#pragma once
// The change calculator of the quick sale's change aid: a positive change broken into
// Brazilian notes and coins from the largest down, one line per denomination used
// ("2 Cédulas de Cinquenta Reais", "1 Moeda de Cinquenta Centavos").

#include "platform/core/Currency.h"

#include <QStringList>

namespace zedmar::troco {

/// The lines of the breakdown of `troco`; empty for zero or a negative change.
QStringList decompoe(Currency troco, const QString& cedula = QStringLiteral("Cédula"),
                     const QString& moeda = QStringLiteral("Moeda"));

} // namespace zedmar::troco
