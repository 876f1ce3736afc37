/*
 * Implements the order arithmetic as free functions and one small class. The totals, the
 * instalment value and the total check each scale the items' total by the percentage and add
 * freight, each rounding at its own step. ReservaEstoque is a per-product list that Cabe reads
 * without changing it and Registra updates, so a save calls Cabe first and Registra only once the
 * item is stored.
 */
#include "sales/orders/PedidoRegras.h"

#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "sales/quicksale/VendaRegras.h"

namespace zedmar::pedido {

namespace {
// Lets a stock left at a tiny negative from floating error, such as -0.00000001, still count as
// enough.
constexpr double kTolerancia = 0.0000001;
}

Totais CalculaTotais(Currency bruto, double percentual, Currency frete)
{
    Totais t;
    t.bruto = bruto;
    // Worked in Currency: bruto 200.00 at -10 gives ajuste -20.00 and liquido 180.00 plus freight.
    t.ajuste = bruto * Currency::fromDouble(percentual) / Currency(100);
    t.liquido = bruto + t.ajuste + frete;
    return t;
}

Currency ValorDaParcela(Currency bruto, double percentual, Currency frete)
{
    // Rounded to cents before the freight is added: bruto 100.00 at 2.5 gives 102.50, and with
    // freight 10.00 the result is 112.50.
    return Currency::fromDouble(round2(bruto.toDouble() * (1.0 + percentual / 100.0))) + frete;
}

QList<int> DiasDoAplicativo(const QString& texto)
{
    QList<int> dias;
    for (int i = 0; i < 7; ++i) {
        // Slots start every 4 characters: "30  60  90" gives "30 ", "60 ", "90" and then "", so
        // the result is 30, 60, 90.
        const QString parte = texto.mid(i * 4, 3).trimmed();
        bool ok = false;
        const int d = parte.toInt(&ok);
        // The first empty or non-numeric slot ends the list, and later slots are ignored.
        if (!ok)
            break;
        dias << d;
    }
    return dias;
}

void ReservaEstoque::Limpa() { entradas_.clear(); }

bool ReservaEstoque::Cabe(const QString& codpro, double quantidade, double estoque, double anterior) const
{
    // Here `anterior` plays no part: first-seen stock 10 with 7 recorded rejects 4 more, since 10
    // - 11 = -1.
    for (const Entrada& e : entradas_)
        if (e.produto == codpro)
            return e.estoque - (e.quantidade + quantidade) >= -kTolerancia;
    // A product not seen yet: the stock now decides, except that an edit keeping the quantity
    // (a price change) is not weighed again; the stock it would leave may still not go below 0.
    if (estoque - quantidade < -kTolerancia && round3(quantidade) != round3(anterior))
        return false;
    // The stock is taken to thousandths first, so with an unchanged quantity of 5 a stock of
    // 4.9996 counts as 5.000 and fits.
    return round3(estoque) - quantidade >= -kTolerancia;
}

void ReservaEstoque::Registra(const QString& codpro, double quantidade, double estoque)
{
    // For a known product only the quantity grows, and the stock passed in is ignored.
    for (Entrada& e : entradas_)
        if (e.produto == codpro) {
            e.quantidade += quantidade;
            return;
        }
    entradas_.append({codpro, quantidade, round3(estoque)});
}

std::optional<double> PercentualDoValor(Currency valor, Currency bruto)
{
    // A zero total would divide by zero.
    if (bruto == Currency())
        return std::nullopt;
    // This equals valor / bruto × 100: valor -15.00 on bruto 200.00 gives -7.5.
    return round3(((valor + bruto).toDouble() / bruto.toDouble() - 1.0) * 100.0);
}

ConferenciaTotal ConfereTotal(Currency bruto, double percentual, Currency frete, Currency informado)
{
    const Currency venda = Currency::fromDouble(round2(bruto.toDouble() + bruto.toDouble() * percentual / 100.0)) + frete;
    // With venda 112.50, an entered 111.00 is Abaixo because 112.50 > 112.00, an entered 114.00 is
    // Acima because 113.50 < 114.00, and 111.60 confers.
    if (venda > round2(informado + Currency(1)))
        return ConferenciaTotal::Abaixo;
    if (venda + Currency(1) < round2(informado))
        return ConferenciaTotal::Acima;
    return ConferenciaTotal::Confere;
}

QString TextoLimiteCredito(Currency limite, Currency aberto, Currency venda)
{
    const QString f = QStringLiteral("#,##0.00");
    return QStringLiteral("Limite de crédito atingido.\r\n\r\nLimite de crédito: ") + FormatFloat(f, limite)
           + QStringLiteral("\r\nTotal de parcelas em aberto: ") + FormatFloat(f, aberto) + QStringLiteral("\r\nTotal da venda: ")
           + FormatFloat(f, venda) + QStringLiteral("\r\n\r\nTotal do valor excedido: R$ ") + FloatToStr((aberto + venda - limite).toDouble());
}

QString TextoSaldoDevedor(Currency limite, Currency aberto)
{
    const QString total = QStringLiteral("Total do Saldo Devedor: ") + CurrToStrF(aberto.toDouble());
    // A limit of 0 or below means none.
    if (limite <= Currency())
        return total;
    return QStringLiteral("Limite de crédito: ") + CurrToStrF(limite.toDouble()) + QStringLiteral("\r\n\r\n") + total
           + QStringLiteral("\r\n\r\nLimite Disponível: R$ ") + FormatFloat(QStringLiteral("#,##0.00;-#,##0.00"), limite - aberto) + u'\t';
}

} // namespace zedmar::pedido
