#pragma once
// Where the PIX settings keep what must not lie in clear in the `cobrancapix` row: the
// providers' private keys, the Ailos client secret and the Sicoob sandbox token live in the
// installation's secret store; the row keeps the public parts (key type, client id,
// certificates, file names).

#include <QString>

class TADOQuery;

namespace zedmar::pixsegredos {

extern const QString SicoobChavePrivada;
extern const QString SicoobAccessToken;
extern const QString AilosChavePrivada;
extern const QString AilosClientSecret;

QString valor(const QString& nome);
/// Stores the secret (empty removes it).
void guarda(const QString& nome, const QString& segredo);

/// A row written by an older installation may still hold the secrets in its columns: they move
/// into the secret store and the columns are emptied. `cobrancapix` is the data module's query
/// on the row, in browse state.
void migraDaTabela(TADOQuery* cobrancapix);

} // namespace zedmar::pixsegredos
