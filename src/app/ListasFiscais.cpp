/*
 * Item lists for the tax-code choices: ICMS CST, PIS CST, COFINS CST and the CSOSN codes. Each
 * function builds its list once, on its first call, as a function-local static. It then returns a
 * reference to that list, so every caller shares the same list.
 */
#include "app/ListasFiscais.h"

namespace zedmar {

// Each item is the two-digit code, " - " and the description; the last item ends with a full stop,
// the others with a semicolon.
const QStringList& itensCSTICMS()
{
    static const QStringList items = {
        QStringLiteral("00 - Tributada integralmente;"),
        QStringLiteral("10 - Tributada e com cobrança do ICMS por substituição tributária;"),
        QStringLiteral("20 - Com redução de base de cálculo;"),
        QStringLiteral("30 - Isenta ou não tributada e com cobrança do ICMS por substituição tributária;"),
        QStringLiteral("40 - Isenta;"),
        QStringLiteral("41 - Não tributada;"),
        QStringLiteral("50 - Suspensão;"),
        QStringLiteral("51 - Diferimento;"),
        QStringLiteral("60 - ICMS cobrado anteriormente por substituição tributária;"),
        QStringLiteral("61 - Tributação monofásica sobre combustíveis com ICMS cobrado anteriormente;"),
        QStringLiteral("70 - Com redução de base de cálculo e cobrança do ICMS por substituição tributária;"),
        QStringLiteral("90 - Outros.")};
    return items;
}

// Each item is the code, a space and the description. The codes run from 01 to 04, from 06 to 09,
// then 49 and 99.
const QStringList& itensCSTPIS()
{
    static const QStringList items = {
        QStringLiteral("01 Op.Trib. (BC = valor da op. alíq. normal (cumulativo/não cumulativo)"),
        QStringLiteral("02 Op.Trib. (BC = valor da op. (alíq. diferenciada))."),
        QStringLiteral("03 Op.Trib. (BC = quantidade vendida x alíq. por unidade de produto)."),
        QStringLiteral("04 Op.Trib. (tributação monofásica (alíquota zero))."),
        QStringLiteral("06 Op.Trib. (alíquota zero)."),
        QStringLiteral("07 Op. Isenta da Contribuição."),
        QStringLiteral("08 Op. Sem Incidência da Contribuição."),
        QStringLiteral("09 Op. com Suspensão da Contribuição."),
        QStringLiteral("49 Transferência de mercadorias ou remessas para depósito."),
        QStringLiteral("99 Outras Operações")};
    return items;
}

// Same codes in the same order as itensCSTPIS, so a given index names the same code in both lists;
// only the descriptions' wording differs.
const QStringList& itensCSTCOFINS()
{
    static const QStringList items = {
        QStringLiteral("01 Op. Trib. (BC = valor da op. (alíq. normal (cumulativo/não cumulativo)"),
        QStringLiteral("02 Op. Trib. (BC = valor da operação (alíquota diferenciada))."),
        QStringLiteral("03 Op. Trib. (BC = quantidade vendida (alíq. por unidade de produto))."),
        QStringLiteral("04 Op. Trib. (tributação monofásica (alíquota zero))."),
        QStringLiteral("06 Operação Tributável (alíquota zero)."),
        QStringLiteral("07 Operação Isenta da Contribuição."),
        QStringLiteral("08 Operação Sem Incidência da Contribuição."),
        QStringLiteral("09 Operação com Suspensão da Contribuição."),
        QStringLiteral("49 Transferência de mercadorias ou remessas para depósito."),
        QStringLiteral("99 Outras Operações")};
    return items;
}

// Only the codes, with no descriptions, in ascending order: 101 to 103, 201 to 203, then 300, 400,
// 500 and 900.
const QStringList& itensCSOSN()
{
    static const QStringList items = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                      QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                                      QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"),
                                      QStringLiteral("900")};
    return items;
}

} // namespace zedmar
