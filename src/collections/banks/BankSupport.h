#pragma once
// Small pieces several bank classes share while reading their return files.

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

} // namespace zedmar
