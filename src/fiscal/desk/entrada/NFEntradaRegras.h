#pragma once
// The incoming invoice's arithmetic, without a window or a database: what an item moves in
// stock (pack quantities), its unit costs with the taxes, the sale price and margin, the
// weighted average cost, when the old cost and price are kept, the supplier's code and
// description as the supplier import matches them, and the instalment plan.
//
// Money and quantities are `Currency`; wherever the rules round to N places they round by
// ABNT NBR 5891 (`abntRound`).

#include "platform/core/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zedmar::nfentrada {

/// Stock moved by `quantidade` purchased units: × the pack quantity when it is above 0
/// (a product bought in boxes of 12), rounded to 3 places.
Currency quantidadeEmEstoque(Currency quantidade, Currency embalagem);

/// The unit costs of a line.
struct CustosLinha {
    Currency bruto;   ///< CUSPRO: line total / quantity, 4 places
    Currency liquido; ///< CUSTOLIQ: CUSPRO + (freight − discount + IPI + ICMS-ST) / quantity, 4 places
};
/// Nothing for a quantity of 0 or less (the line keeps what it had).
std::optional<CustosLinha> custosDaLinha(Currency total, Currency quantidade, Currency frete, Currency desconto,
                                         Currency ipi, Currency icmsst);

/// cost + cost × margin / 100, to the cent.
Currency precoPelaMargem(Currency custo, Currency margem);
/// (price − cost) / cost × 100 to 3 places; nothing for a cost of 0 (the margin is undefined).
std::optional<Currency> margemPeloPreco(Currency preco, Currency custo);

/// The product's new cost after a line: CUSTOLIQ when the cost follows the taxes
/// (`ALTERACUSTO` "S"), else CUSPRO; per unit of the pack; to the cent.
Currency novoCusto(Currency custoLiquido, Currency custoBruto, bool alteraCusto, Currency embalagem);
/// The product's new price after a line: CUSTOLIQ + CUSTOLIQ × margin / 100 per unit of the
/// pack, to the cent.
Currency novoPreco(Currency custoLiquido, Currency margem, Currency embalagem);

/// The weighted average cost: (q × CUSTOLIQ + current cost × s) / (q + s) to the cent, with s
/// the product's stock taken as 1 when it is below 1 (a new or negative stock counts once).
Currency mediaPonderada(Currency quantidade, Currency custoLiquido, Currency custoAtual, Currency estoque);

/// True when `novo` lies outside `atual` ± 0.20 (the bounds themselves are inside).
bool foraDaFaixa(Currency novo, Currency atual);
/// The product keeps its old cost and price (CUSTOANTIGO, PRECOANTIGO) only when both the cost
/// and the price move beyond ± 0.20.
bool guardaCustoEPrecoAntigos(Currency novoCusto, Currency custoAtual, Currency novoPreco, Currency precoAtual);

/// The supplier texts as the import compares them: the trimmed text's first `n` characters, with
/// commas as points, quotes as blanks, backslashes as slashes and semicolons as blanks.
QString cadeiaLonga(const QString& texto, int n);

/// A supplier code and description as a product learns it.
struct ParFornecedor {
    QString descricao; ///< the first 75 characters, as the import's match description
    QString codigo;    ///< the first 18 characters, as the import's match code
    bool operator==(const ParFornecedor&) const = default;
};
/// The pair a line teaches its product: exactly what the import's match computes from the same
/// supplier texts, so the next import of that item finds the product again.
ParFornecedor parAprendido(const QString& descricaoFornecedor, const QString& codigoFornecedor);
constexpr int kTamanhoDescricaoPar = 75;
constexpr int kTamanhoCodigoPar = 18;
constexpr int kParesPorProduto = 10;

/// The number of the pair where the line's pair is stored (1..10), or nothing when the product
/// already has it or all ten are taken. `pares` holds the product's pairs 1..10 in order.
std::optional<int> posicaoDoPar(const QList<ParFornecedor>& pares, const ParFornecedor& novo);

/// A payment plan's days: PRAVEN (first instalment) and PRAVEN2..PRAVEN7 (0 = not set).
struct PrazosPlano {
    int dias[7] = {0, 0, 0, 0, 0, 0, 0};
    bool temPrazosSeguintes() const;
};

struct Parcela {
    int numero = 0;
    QDate vencimento;
    Currency valor;
};
/// `total` in `n` instalments from the first due date `primeiro`: each the total / n to the cent,
/// the last one taking what the rounding left. Without PRAVEN2..7 each next due date is the one
/// before plus the days of its month; with them instalment k+1 falls PRAVEN(k+1) − PRAVEN(k)
/// days after instalment k, or on the same day when PRAVEN(k+1) is not set.
QList<Parcela> geraParcelas(Currency total, int n, const QDate& primeiro, const PrazosPlano& plano);

/// The total with an increase (+%) or discount (−%) to the cent.
Currency totalComPercentual(Currency total, Currency percentual);

/// The series stored: 0 or none becomes 1.
int serieGravada(int serie);

/// The range of entry CFOPs offered for a supplier, by its state and the firm's.
struct FaixaCFOP {
    int acimaDe = 0;  ///< cofcof > acimaDe
    int abaixoDe = 0; ///< cofcof < abaixoDe
    bool foraDoEstado = false; ///< COF2NFE is the default, else COF1NFE
};
FaixaCFOP faixaCFOP(const QString& ufFornecedor, const QString& ufEmpresa);

} // namespace zedmar::nfentrada
