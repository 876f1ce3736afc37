/*
 * Computes a weighted check digit over Document, reading it right to left with weights that cycle
 * between MultiplierStart and MultiplierEnd. Reset restores modulus 11 with weights 2 to 9, and
 * Calculate leaves the sum, remainder and digit in the result fields.
 */
#include "collections/boleto/CalcDigito.h"

namespace zedmar {

void TZERuCalcDigito::Reset()
{
    MultiplierStart = 2;
    MultiplierEnd = 9;
    CurrentMultiplier = 0;
    FormulaKind = Modulo11;
    DigitSum = Remainder = FinalDigit = 0;
}

void TZERuCalcDigito::Calculate()
{
    const int lo = qMin(MultiplierStart, MultiplierEnd);
    const int hi = qMax(MultiplierStart, MultiplierEnd);
    const bool upwards = MultiplierEnd >= MultiplierStart;
    // A CurrentMultiplier inside the weight range is the first weight; the default 0 lies outside
    // it, so the first weight is MultiplierStart.
    int weight = (CurrentMultiplier >= lo && CurrentMultiplier <= hi) ? CurrentMultiplier
                                                                      : MultiplierStart;
    int sum = 0;
    for (qsizetype i = Document.size() - 1; i >= 0; --i) {
        const QChar c = Document[i];
        const int digit = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        int product = digit * weight;
        if (FormulaKind == Modulo10 && product > 9)
            product = product / 10 + product % 10;
        sum += product;
        if (upwards)
            weight = weight >= MultiplierEnd ? MultiplierStart : weight + 1;
        else
            weight = weight <= MultiplierEnd ? MultiplierStart : weight - 1;
    }
    DigitSum = sum;
    switch (FormulaKind) {
    case Modulo10:
        Remainder = sum % 10;
        FinalDigit = 10 - Remainder;
        if (FinalDigit > 9)
            FinalDigit = 0;
        break;
    case Modulo11Second:
        Remainder = sum % 11;
        FinalDigit = 11 - Remainder;
        if (FinalDigit > 9)
            FinalDigit = 0;
        break;
    default:
        Remainder = sum % 11;
        // Remainders 0 and 1 give 0; remainder 3 gives 8.
        FinalDigit = Remainder > 1 ? 11 - Remainder : 0;
        break;
    }
}

} // namespace zedmar
