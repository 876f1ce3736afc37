/*
 * Computes one item's own ICMS and its ICMS-ST from the item's rates, rounding each intermediate
 * step to cents with round2. The item is passed by value, and the caller copies back only the
 * optionals that were set.
 */
#include "fiscal/desk/nfsaida/ICMSItem.h"

#include "platform/core/RoundABNT.h"

namespace zedmar::nfsaida {

ICMSItem calculaICMS(ICMSItem item, bool simplesNacional)
{
    double proprio = 0;
    if (item.aliquotaICMS > 0) {
        const double reducao = round2(item.bcicms * item.aliquotaReducao / 100);
        const double base = round2(item.bcicms - reducao);
        proprio = round2(item.aliquotaICMS / 100 * base);
        item.valorReducao = reducao;
        item.valorICMS = proprio;
    }
    // With neither an MVA nor an ST rate the item has no ST, so only the own ICMS, if any, is
    // written.
    if (item.mva <= 0 && item.aliquotaSub <= 0)
        return item;

    const double aliquotaSub = round2(item.aliquotaSub);
    item.aliquotaSubArredondada = aliquotaSub;
    const double baseSub = item.totpro + item.totpro * item.mva / 100;
    item.bcsub = round2(baseSub);

    // The ST reduction is an amount taken off the ST value, a share of the item total.
    auto reduz = [&item](double st) {
        if (item.aliquotaReducaoST <= 0)
            return st;
        const double r = round2(item.totpro * item.aliquotaReducaoST / 100);
        item.aliquotaReducaoSTArredondada = round2(item.aliquotaReducaoST);
        item.valorReducaoST = r;
        return round2(st - r);
    };

    double st = 0;
    // Example: total 100, MVA 40, ST 18%, own ICMS 16.20. The normal regime gives 25.20 − 16.20 =
    // 9.00. Simples gives 18% of the added 40 = 7.20.
    if (!simplesNacional) {
        st = reduz(round2(aliquotaSub / 100 * baseSub));
        if (item.aliquotaICMS > 0)
            st -= proprio;
    } else {
        const double agregado = item.totpro * item.mva / 100;
        st = agregado != 0 ? reduz(round2(aliquotaSub / 100 * agregado)) : round2(item.totpro * aliquotaSub / 100);
    }
    item.valorSub = round2(st);
    return item;
}

} // namespace zedmar::nfsaida
