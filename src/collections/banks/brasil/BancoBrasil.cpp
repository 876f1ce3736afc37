// Banco do Brasil's constants and the beneficiary checks its API collection relaxes.

#include "collections/banks/brasil/BancoBrasil.h"
#include "collections/boleto/ZERuBanco.h"

namespace zedmar {

TZERuBancoBrasil::TZERuBancoBrasil(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Numero = 1;
    Digito = 9;
    Nome = QStringLiteral("Banco do Brasil");
    // The length comes from the convênio and the carteira (MaxNossoNumeroLength).
    TamanhoMaximoNossoNum = 0;
    agencyLength_ = 4;
    accountLength_ = 12;
    CarteiraLength = 2;
    AcceptedInterestCodes = QStringLiteral("123");
}

bool TZERuBancoBrasil::api() const { return Banco->TipoCobranca() == TZERuTipoCobranca::cobBancoDoBrasilAPI; }

void TZERuBancoBrasil::CheckAgencyDigit()
{
    if (!api())
        TZERuBancoClass::CheckAgencyDigit();
}

void TZERuBancoBrasil::CheckAccountDigit()
{
    if (!api())
        TZERuBancoClass::CheckAccountDigit();
}

} // namespace zedmar
