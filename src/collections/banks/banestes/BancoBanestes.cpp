// Banestes' constants.

#include "collections/banks/banestes/BancoBanestes.h"

namespace zedmar {

TZERuBancoBanestes::TZERuBancoBanestes(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Digito = 3;
    Nome = QStringLiteral("Banestes");
    Numero = 21;
    TamanhoMaximoNossoNum = 8;
    agencyLength_ = 3;
    accountLength_ = 11;
    CarteiraLength = 2;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 40;
    AcceptedInterestCodes = QStringLiteral("01239");
}

// The bank's files carry neither digit: an empty one is allowed.
void TZERuBancoBanestes::CheckAgencyDigit() {}
void TZERuBancoBanestes::CheckAccountDigit() {}

} // namespace zedmar
