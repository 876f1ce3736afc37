#pragma once
// The change calculator of the quick sale's change aid: a positive change broken into
// Brazilian notes and coins from the largest down, one line per denomination used
// ("2 Cédulas de Cinquenta Reais", "1 Moeda de Cinquenta Centavos").

#include "platform/core/Currency.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace zedmar::troco {

/// The lines of the breakdown of `troco`; empty for zero or a negative change.
QStringList decompoe(Currency troco, const QString& cedula = QStringLiteral("Cédula"),
                     const QString& moeda = QStringLiteral("Moeda"));

/// The text of the change the clerk reads: amount received, total, change and its breakdown.
QString texto(Currency recebido, Currency total);

/// The change aid of a document paid at once in cash (the sales order and the service order):
/// the first time it asks whether the system should work the change out and keeps the answer
/// (config GERATROCO); when it should, it takes the amount received through `pedeRecebido`
/// (nothing typed or closed: no change shown) and shows `texto` through `mostra`. An amount that
/// is not a number ends the action with a message.
void Auxilio(Currency total, const std::function<std::optional<QString>()>& pedeRecebido,
             const std::function<void(const QString& texto)>& mostra);

} // namespace zedmar::troco
