#pragma once
// The shared settings row (`config`) as the sales documents read it.

#include <QString>

namespace zedmar {

/// The text of `config`'s column `coluna` (the data module's `QuConfig`, opened when closed);
/// empty when the column does not exist.
QString ConfigTexto(const QString& coluna);

} // namespace zedmar
