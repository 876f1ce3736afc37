/*
 * Turns products into the scale's fixed-width records. Each item is checked first, then its code
 * and its price in cents are written as six zero-padded digits between fixed fields, and its
 * description is padded or cut to 25 single bytes. MontaArquivoBalanca joins the accepted records
 * and lists the refused ones.
 */
#include "products/prices/ArquivoBalanca.h"

namespace zedmar::products {

namespace {

constexpr int kDigitos = 6;
constexpr std::int64_t kMaiorPreco = 999999; // cents
constexpr std::int64_t kCentavo = Currency::Scale / 100;

bool soDigitos(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QByteArray numero(std::int64_t valor)
{
    // Pads on the left and never cuts, so callers must pass at most six digits; 123 gives
    // "000123".
    return QByteArray::number(qlonglong(valor)).rightJustified(kDigitos, '0');
}

} // namespace

std::optional<QByteArray> RegistroBalanca(const ItemBalanca& item)
{
    const QString codigo = item.idepro.trimmed();
    if (!soDigitos(codigo) || codigo.size() > kDigitos)
        return std::nullopt;
    // Whole cents after rounding to two places: a price of 12.50 becomes 1250 and is written as
    // "001250".
    const std::int64_t centavos = item.preco.rounded(2).raw() / kCentavo;
    if (centavos < 0 || centavos > kMaiorPreco)
        return std::nullopt;
    // The scale reads single-byte text.
    QByteArray descricao = item.descricao.left(25).toLatin1();
    // The true flag cuts the text to exactly 25 bytes, so every record keeps the same length even
    // when the description is longer.
    descricao = descricao.leftJustified(25, ' ', true);

    QByteArray r;
    r.reserve(115);
    r += "250";
    r += numero(codigo.toLongLong());
    r += numero(centavos);
    r += "000";
    r += descricao;
    r += QByteArray(25, ' ');
    r += "000000000000011000000000000000000000000000000";
    r += "\r\n";
    return r;
}

ArquivoBalanca MontaArquivoBalanca(const QList<ItemBalanca>& itens)
{
    ArquivoBalanca a;
    for (const ItemBalanca& item : itens) {
        if (const std::optional<QByteArray> r = RegistroBalanca(item)) {
            a.conteudo += *r;
            ++a.gravados;
        } else {
            a.recusados << item.idepro + QStringLiteral(" - ") + item.descricao;
        }
    }
    return a;
}

} // namespace zedmar::products
