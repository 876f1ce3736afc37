#pragma once
// What the product maintenance window does to the catalogue: the consistency checks, the bulk
// rewrites over the listed products, repeating one edited value on every listed product, and
// the merge of a duplicate product into the right one across the documents' item tables.
// Every value is bound; the merge's re-pointing is one transaction.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TADOConnection;
class TADOQuery;

namespace zedmar::products {

/// A consistency check of the list "Verificar": its statement, the search column button it
/// selects and its message (empty: none).
struct Verificacao {
    QString texto;
    QStringList linhas;
    QString radio;
    QString mensagem;
};
const QList<Verificacao>& Verificacoes();

/// The codes of the listed products, in list order.
QList<int> CodigosListados(TADOQuery* lista);

/// "Inserir Cód. Barras/GTIN do Fornecedor...": a product whose GTIN is longer than 11
/// characters is found by it: the GTIN becomes its factory code (an internal code equal to its
/// key takes the old factory code). Gives the number of products changed.
int InsereGtinNoCodigoBarras(TADOConnection& c, const QList<int>& produtos);
/// "Inserir Cód. Interno no lugar do Cód. de Barras": the factory code takes the internal code.
int InsereInternoNoCodigoBarras(TADOConnection& c, const QList<int>& produtos);
/// "Atualizar Códigos Internos": the internal code from the factory code (the key for a
/// barcode of 13 or more characters), the empty supplier codes, the first supplier pair.
int AtualizaCodigosInternos(TADOConnection& c, const QList<int>& produtos);
/// "Zerar Qtd. em Estoque".
int ZeraEstoque(TADOConnection& c, const QList<int>& produtos);

/// The five columns whose edited value may be repeated on every listed product.
enum class ColunaRepetida { Quantidade, Preco, Invisivel, EstoqueNegativo, Comissao };
std::optional<ColunaRepetida> ColunaRepetivel(const QString& campo);
/// Writes `valor` into the column of every product in `produtos`.
void RepeteValor(TADOConnection& c, ColunaRepetida coluna, const QVariant& valor, const QList<int>& produtos);

/// The document item tables whose rows the merge re-points, in order.
const QStringList& TabelasItensProduto();
/// A typed product code: a whole number above 0, or nothing.
std::optional<int> CodigoDigitado(const QString& texto);
/// Re-points every item row of product `errado` to `certo`, all tables or none; gives the
/// number of rows moved.
int ReapontaItensProduto(TADOConnection& c, int certo, int errado);

} // namespace zedmar::products
