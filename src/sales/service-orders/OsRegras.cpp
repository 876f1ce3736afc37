/*
 * Computes the totals, checks and texts that the header declares, each from its arguments alone
 * and with no shared state, so the functions may be called in any order; the money and stock rules
 * go through Currency and the ABNT rounding helpers.
 */
#include "sales/service-orders/OsRegras.h"

#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "sales/quicksale/VendaRegras.h"

namespace zedmar::os {

Totais CalculaTotais(Currency bruto, double percentual)
{
    Totais t;
    t.bruto = bruto;
    // Worked example: bruto 200.00 with percentual -10 gives ajuste -20.00 and liquido 180.00.
    t.ajuste = bruto * Currency::fromDouble(percentual) / Currency(100);
    t.liquido = bruto + t.ajuste;
    return t;
}

Currency TotalSemAjuste(Currency total, double percentual)
{
    // A percentual of -100 would make the divisor below zero, so it returns the total unchanged,
    // as 0 does.
    if (percentual == 0 || percentual == -100)
        return total;
    return Currency::fromDouble(round2(total.toDouble() / (1.0 + percentual / 100.0)));
}

bool ValorAbaixoDoTotal(Currency total, double percentual, Currency informado)
{
    const double devido = round2(total.toDouble() * (1.0 + percentual / 100.0));
    // The 1.00 is a tolerance: with a total of 100.00, percentual 0 and 98.50 entered, 100.00 >
    // 99.50 refuses, while 99.50 entered does not.
    return devido > round2((informado + Currency(1)).toDouble());
}

bool EstoqueRecusa(bool podeNegativo, double estoque, double quantidade, bool edicao, double quantidadeAnterior)
{
    // The small negative bound absorbs floating-point noise when the stock is exactly used up.
    if (podeNegativo || estoque - quantidade >= -0.0000001)
        return false;
    return !(edicao && round3(quantidade) == round3(quantidadeAnterior));
}

bool MinimoAlcancado(double minimo, double estoque, double quantidade)
{
    // int() truncates, so 4.9 counts as 4 and any minimum below 1 counts as 0, which never warns.
    const int inteiro = int(minimo);
    return inteiro != 0 && estoque - quantidade <= inteiro;
}

Currency PisoDesconto(Currency preco, double limite) { return venda::PrecoMinimo(preco, limite); }

QString TextoPisoDesconto(Currency piso)
{
    return QStringLiteral("Limite de desconto atingido.\r\nValor mínimo permitido RS ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), piso.toDouble());
}

QString NumeroReceber(qint64 codos, int n) { return QStringLiteral("%1/%2").arg(codos).arg(n); }

} // namespace zedmar::os
