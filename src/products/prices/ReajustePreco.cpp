/*
 * Computes and writes the five percentage price adjustments. CalculaReajuste is pure: it takes a
 * product's current price, cost and margin and returns the columns to change with their new
 * values, or nothing when the mode skips the product. ReajustaLista walks a query from its first
 * row, calls CalculaReajuste for each product, and turns each result into one parameterised update
 * on the shared connection. The update's parameter names are the column names themselves, so the
 * SET clause and the bound values always match.
 */
#include "products/prices/ReajustePreco.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/data/ADOQuery.h"

namespace zedmar::products {

namespace {

double r2(double v)
{
    // Every rounded amount passes through Arredonda with two places.
    return Arredonda(v, 2);
}

} // namespace

std::optional<NovosValores> CalculaReajuste(ModoReajuste modo, double x, const PrecosProduto& atual)
{
    // x is a percentage, so f is its fraction. For example, x = 15 gives f = 0.15.
    const double f = x / 100;
    const double p = atual.preco;
    const double c = atual.custo;
    switch (modo) {
    case ModoReajuste::Preco:
        // For example, p = 10 and x = 15 give 10 + 1.5 = 11.5.
        return NovosValores{{QStringLiteral("prepro"), r2(p + p * f)}};
    case ModoReajuste::PrecoMargem: {
        const double novo = r2(p + p * f);
        // With no cost, the margin is stored as 0. For example, p = 10, c = 8 and x = 10 give novo
        // = 11 and margem = (11 − 8) / 8 × 100 = 37.5.
        const double margem = c > 0 ? r2((novo - c) / c * 100) : 0.0;
        return NovosValores{{QStringLiteral("LUCPRO"), margem}, {QStringLiteral("prepro"), novo}};
    }
    case ModoReajuste::Margem:
        if (c < 0)
            return std::nullopt;
        return NovosValores{{QStringLiteral("LUCPRO"), x}, {QStringLiteral("prepro"), r2(c + c * f)}};
    case ModoReajuste::Custo: {
        if (c < 0)
            return std::nullopt;
        // For example, c = 8, x = 10 and a margin of 25 give custo = 8.8 and prepro = 8.8 + 2.2 =
        // 11.
        const double custo = r2(c + c * f);
        return NovosValores{{QStringLiteral("CUSPRO"), custo}, {QStringLiteral("prepro"), custo + custo * atual.margem / 100}};
    }
    case ModoReajuste::Atacado:
        if (p < 0)
            return std::nullopt;
        // x is taken off the sale price. For example, p = 10 and x = 10 give a wholesale price of
        // 9.
        return NovosValores{{QStringLiteral("ATAPRO"), r2(p - p * f)}};
    }
    // Reached only by a value outside the enum's five cases, which changes nothing.
    return std::nullopt;
}

int ReajustaLista(TADOQuery* lista, ModoReajuste modo, double x)
{
    int alterados = 0;
    // One command is reused for every row. Its text is rebuilt per row from that row's columns.
    TADOCommand comando(nullptr, DM()->Connect);
    lista->First();
    while (!lista->Eof()) {
        PrecosProduto atual;
        atual.preco = lista->FieldByName(QStringLiteral("PREPRO"))->AsFloat();
        atual.custo = lista->FieldByName(QStringLiteral("CUSPRO"))->AsFloat();
        atual.margem = lista->FieldByName(QStringLiteral("LUCPRO"))->AsFloat();
        // Products the mode skips get no statement and are not counted.
        if (const std::optional<NovosValores> novos = CalculaReajuste(modo, x, atual)) {
            QStringList sets;
            for (const auto& [coluna, valor] : *novos)
                sets << coluna + QStringLiteral(" = :") + coluna;
            comando.setCommandText(QStringLiteral("update produto set ") + sets.join(QStringLiteral(", "))
                                    + QStringLiteral(", MOBILEATUALIZA = \"S\" where codpro = :codpro"));
            for (const auto& [coluna, valor] : *novos)
                comando.Parameters.ParamByName(coluna).setValue(valor);
            comando.Parameters.ParamByName(QStringLiteral("codpro")).setValue(lista->FieldByName(QStringLiteral("CODPRO"))->Value());
            comando.Execute();
            ++alterados;
        }
        lista->Next();
    }
    return alterados;
}

} // namespace zedmar::products
