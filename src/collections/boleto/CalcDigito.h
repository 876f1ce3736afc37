#pragma once
// Check-digit calculator shared by every bank class: modulus 11 (two forms) and modulus 10
// with configurable weights.

#include <QString>

namespace zedmar {

class TZERuCalcDigito {
public:
    enum Formula { Modulo11 = 0,
                   Modulo11Second = 1,
                   Modulo10 = 2 };

    int MultiplierStart = 2;
    int MultiplierEnd = 9;
    int CurrentMultiplier = 0;
    int FormulaKind = Modulo11;
    QString Document;

    int DigitSum = 0;
    int Remainder = 0;
    int FinalDigit = 0;

    void Reset();
    /// Walks Document from right to left; a non-digit counts as 0.
    void Calculate();
};

} // namespace zedmar
