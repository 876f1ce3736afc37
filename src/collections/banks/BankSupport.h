#pragma once
// Small pieces several bank classes share.

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

/// Sets the bank's maximum nosso-número length while a return is read (its nosso-número field
/// is wider than the one the bank prints) and gives the earlier length back when the reading
/// ends, also when it stops on an error, so a boleto printed afterwards keeps its own length.
class ReturnNossoNumeroLength {
public:
    ReturnNossoNumeroLength(TZERuBancoClass& bank, int length)
        : bank_(bank), saved_(bank.TamanhoMaximoNossoNum)
    {
        bank_.TamanhoMaximoNossoNum = length;
    }
    ~ReturnNossoNumeroLength() { bank_.TamanhoMaximoNossoNum = saved_; }
    ReturnNossoNumeroLength(const ReturnNossoNumeroLength&) = delete;
    ReturnNossoNumeroLength& operator=(const ReturnNossoNumeroLength&) = delete;

    void set(int length) { bank_.TamanhoMaximoNossoNum = length; }

private:
    TZERuBancoClass& bank_;
    int saved_;
};

/// Two check digits over a digit text: modulus 10 (weights 2 and 1 from the right, a product
/// above 9 counting its digits), then modulus 11 over the text and that digit (weights 2 to 7
/// from the right); a remainder of 1 raises the first digit by one (9 becomes 0) and works the
/// second again. Banrisul's nosso número and free field and Banestes' free field.
QString Modulus10And11Digits(const QString& digits);

} // namespace zedmar
