/*
 * Arithmetic and text rules for incoming invoice lines, with no window or database: stock
 * quantity, unit costs, price and margin, average cost, the ±0.20 band, supplier pairs,
 * instalments and the CFOP range. The money formulas turn their Currency inputs into double
 * through d, work in full precision and round only once at the end through abnt. Intermediate
 * steps therefore never lose places, and each result carries exactly the places its rule names.
 */
#include "fiscal/desk/entrada/NFEntradaRegras.h"

#include "platform/core/RoundABNT.h"

namespace zedmar::nfentrada {

namespace {

// The formulas mix four-place costs with three-place margins: they are worked out in double
// and rounded once, by ABNT, to the places the rule names.
Currency abnt(double valor, int casas) { return Currency::fromDouble(abntRound(valor, casas)); }

double d(Currency c) { return c.toDouble(); }

} // namespace

Currency quantidadeEmEstoque(Currency quantidade, Currency embalagem)
{
    // Only a positive pack multiplies: 3 boxes with embalagem 12 give 36.000. A pack of 0 or below
    // returns the quantity as bought, without rounding.
    if (embalagem > Currency())
        return abnt(d(quantidade) * d(embalagem), 3);
    return quantidade;
}

std::optional<CustosLinha> custosDaLinha(Currency total, Currency quantidade, Currency frete, Currency desconto,
                                         Currency ipi, Currency icmsst)
{
    // Guards the divisions below: a zero or negative quantity gives no costs instead of dividing
    // by it.
    if (quantidade <= Currency())
        return std::nullopt;
    const double q = d(quantidade);
    CustosLinha c;
    // Example: total 120.00 over quantity 10 gives bruto 12.0000.
    c.bruto = abnt(d(total) / q, 4);
    // Continuing: freight 5, discount 2, IPI 3 and ICMS-ST 4 add (5 − 2 + 3 + 4) / 10 = 1.0 per
    // unit, so liquido is 13.0000.
    c.liquido = abnt(d(c.bruto) + (d(frete) - d(desconto) + d(ipi) + d(icmsst)) / q, 4);
    return c;
}

// Example: cost 13.0000 with margin 30 gives 13 + 3.9 = 16.90.
Currency precoPelaMargem(Currency custo, Currency margem) { return abnt(d(custo) + d(custo) * d(margem) / 100.0, 2); }

std::optional<Currency> margemPeloPreco(Currency preco, Currency custo)
{
    // Inverse of precoPelaMargem: price 16.90 over cost 13.00 gives 30.000. A zero cost would
    // divide by zero, so no margin is returned.
    if (custo.isZero())
        return std::nullopt;
    return abnt((d(preco) - d(custo)) / d(custo) * 100.0, 3);
}

Currency novoCusto(Currency custoLiquido, Currency custoBruto, bool alteraCusto, Currency embalagem)
{
    // ALTERACUSTO picks which cost. A pack above 0 then brings it to a single unit: liquid cost
    // 13.00 in a box of 12 gives 1.0833, stored as 1.08.
    double c = d(alteraCusto ? custoLiquido : custoBruto);
    if (embalagem > Currency())
        c /= d(embalagem);
    return abnt(c, 2);
}

Currency novoPreco(Currency custoLiquido, Currency margem, Currency embalagem)
{
    // The margin is applied to the whole pack before dividing: 13.00 with 30% is 16.90, and over
    // 12 units that is 1.4083, which becomes 1.41.
    double v = d(custoLiquido) + d(custoLiquido) * d(margem) / 100.0;
    if (embalagem > Currency())
        v /= d(embalagem);
    return abnt(v, 2);
}

Currency mediaPonderada(Currency quantidade, Currency custoLiquido, Currency custoAtual, Currency estoque)
{
    // Example: 10 bought at 13.00, current cost 11.00 and stock 0.5 (taken as 1) give (130 + 11) /
    // 11 = 12.818, stored as 12.82.
    const double s = estoque < Currency(1) ? 1.0 : d(estoque);
    const double q = d(quantidade);
    return abnt((q * d(custoLiquido) + d(custoAtual) * s) / (q + s), 2);
}

bool foraDaFaixa(Currency novo, Currency atual)
{
    const Currency faixa = Currency::fromRaw(Currency::Scale / 5); // 0.20
    // The bounds are rounded to the cent. With atual 10.00 the band is 9.80 to 10.20: 10.20 is
    // inside and 10.21 is outside.
    const Currency baixo = round2(atual - faixa);
    const Currency alto = round2(atual + faixa);
    return novo < baixo || novo > alto;
}

bool guardaCustoEPrecoAntigos(Currency novoCusto, Currency custoAtual, Currency novoPreco, Currency precoAtual)
{
    // Both moves must leave the band. A cost that jumps while the price stays within 0.20 keeps no
    // old values.
    return foraDaFaixa(novoCusto, custoAtual) && foraDaFaixa(novoPreco, precoAtual);
}

QString cadeiaLonga(const QString& texto, int n)
{
    // The text is trimmed before it is cut, so the cut can end in a blank ("AB CD" with n 3 gives
    // "AB "). The replacements can add blanks too, which is why posicaoDoPar ignores trailing
    // blanks.
    QString s = texto.trimmed().left(n);
    s.replace(u',', u'.');
    s.replace(u'"', u' ');
    s.replace(u'\'', u' ');
    s.replace(u'\\', u'/');
    s.replace(u';', u' ');
    return s;
}

ParFornecedor parAprendido(const QString& descricaoFornecedor, const QString& codigoFornecedor)
{
    // The description is cut to 75 characters and the code to 18, the same limits the pair fields
    // hold.
    return {cadeiaLonga(descricaoFornecedor, kTamanhoDescricaoPar), cadeiaLonga(codigoFornecedor, kTamanhoCodigoPar)};
}

std::optional<int> posicaoDoPar(const QList<ParFornecedor>& pares, const ParFornecedor& novo)
{
    // The server compares texts without their trailing blanks.
    auto mesmo = [](const QString& a, const QString& b) {
        QString x = a, y = b;
        while (x.endsWith(u' ')) x.chop(1);
        while (y.endsWith(u' ')) y.chop(1);
        return x == y;
    };
    // This scan covers the whole list, beyond ten included. A matching pair anywhere means there
    // is nothing to store.
    for (const ParFornecedor& p : pares)
        if (mesmo(p.descricao, novo.descricao) && mesmo(p.codigo, novo.codigo))
            return std::nullopt;
    // The first blank description among the first ten is reused, numbered from 1: with
    // descriptions "A", "" and "B" the new pair goes to 2.
    for (int i = 0; i < pares.size() && i < kParesPorProduto; ++i)
        if (pares[i].descricao.trimmed().isEmpty())
            return i + 1;
    // With no blank slot the pair takes the next number while fewer than ten are stored. Ten full
    // pairs leave nothing.
    if (pares.size() < kParesPorProduto)
        return int(pares.size()) + 1;
    return std::nullopt;
}

bool PrazosPlano::temPrazosSeguintes() const
{
    // Only PRAVEN2..PRAVEN7 (indices 1..6) count. A plan with PRAVEN alone spaces instalments
    // monthly.
    for (int k = 1; k < 7; ++k)
        if (dias[k] > 0)
            return true;
    return false;
}

QList<Parcela> geraParcelas(Currency total, int n, const QDate& primeiro, const PrazosPlano& plano)
{
    QList<Parcela> parcelas;
    // Zero or negative counts give an empty list.
    if (n < 1)
        return parcelas;
    // The total is rounded to the cent first, so the last instalment's remainder is exact: 100.00
    // in 3 gives 33.33, 33.33 and 33.34.
    total = round2(total);
    const Currency parte = abnt(d(total) / n, 2);
    Currency soma;
    QDate vencimento = primeiro;
    for (int i = 1; i <= n; ++i) {
        Parcela p;
        p.numero = i;
        p.vencimento = vencimento;
        p.valor = i < n ? parte : total - soma;
        soma += p.valor;
        parcelas.append(p);
        // Without a plan the date moves by its own month's length: 15 Jan + 31 days gives 15 Feb.
        // With days 30, 60, 90 and the rest 0, instalment 2 is 30 days after 1, instalment 3 is 30
        // days after 2, and instalment 4 falls on 3's date. After the seventh instalment no
        // further step is taken.
        if (!plano.temPrazosSeguintes())
            vencimento = vencimento.addDays(vencimento.daysInMonth());
        else if (i < 7 && plano.dias[i] > 0)
            vencimento = vencimento.addDays(plano.dias[i] - plano.dias[i - 1]);
    }
    return parcelas;
}

Currency totalComPercentual(Currency total, Currency percentual)
{
    // A negative percentage discounts: 200.00 with −5 gives 190.00.
    return abnt(d(total) + d(total) * d(percentual) / 100.0, 2);
}

// Negative series become 1 as well.
int serieGravada(int serie) { return serie <= 0 ? 1 : serie; }

FaixaCFOP faixaCFOP(const QString& ufFornecedor, const QString& ufEmpresa)
{
    // States are compared trimmed and case-insensitive, so "SP" and "sp " count as the same state
    // (1000–2000). A supplier with no state gets 0–5000, and the default from COF1NFE.
    const QString uf = ufFornecedor.trimmed();
    if (uf.isEmpty())
        return {0, 5000, false};
    if (uf.compare(ufEmpresa.trimmed(), Qt::CaseInsensitive) != 0)
        return {2000, 3000, true};
    return {1000, 2000, false};
}

} // namespace zedmar::nfentrada
