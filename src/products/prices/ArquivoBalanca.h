#pragma once
// The counter scale's product file "ITENSMGV.TXT": one fixed-length record of 113 characters
// and CR LF per product. The scale takes a code of at most six digits and a price of at most
// six digits of cents; a product that does not fit is left out and named, never cut to
// another product's code or a wrong price.

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zedmar::products {

struct ItemBalanca {
    QString idepro;    ///< factory code
    Currency preco;    ///< sale price
    QString descricao; ///< DESPRO
};

/// The record with its CR LF, or nothing when the code is not a whole number of one to six
/// digits or the price, in whole cents, is negative or above 999999.
std::optional<QByteArray> RegistroBalanca(const ItemBalanca& item);

struct ArquivoBalanca {
    QByteArray conteudo;
    int gravados = 0;
    QStringList recusados; ///< "code - description" of each product left out
};

/// The file's records in the order given.
ArquivoBalanca MontaArquivoBalanca(const QList<ItemBalanca>& itens);

} // namespace zedmar::products
