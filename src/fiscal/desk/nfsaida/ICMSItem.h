#pragma once
// The ICMS and ICMS-ST amounts of one outgoing-invoice item, from the rates the tax rules put
// on it. Inside the state and across states the formulas are the same; the desk keeps the two
// entry points so each operation reads as its own step.

#include <optional>

namespace zedmar::nfsaida {

/// The item's rates and bases (rates in %), and what the computation writes back. A written
/// value is set; one left empty keeps the item's column as it was.
struct ICMSItem {
    double totpro = 0;
    double bcicms = 0;
    double aliquotaReducao = 0;
    double aliquotaICMS = 0;
    double mva = 0;
    double aliquotaSub = 0;
    double aliquotaReducaoST = 0;

    std::optional<double> valorReducao;
    std::optional<double> valorICMS;
    std::optional<double> valorReducaoST;
    std::optional<double> bcsub;
    std::optional<double> valorSub;
    /// The ST rates are stored again rounded when ST applies.
    std::optional<double> aliquotaSubArredondada;
    std::optional<double> aliquotaReducaoSTArredondada;
};

/// Fills the written values of `item`. `simplesNacional`: the company's regime, which adds
/// ST only on the added value and does not subtract its own ICMS.
ICMSItem calculaICMS(ICMSItem item, bool simplesNacional);

} // namespace zedmar::nfsaida
