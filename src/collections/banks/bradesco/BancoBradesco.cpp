// Bradesco's constants: what every other part of the bank reads.

#include "collections/banks/bradesco/BancoBradesco.h"

namespace zedmar {

TZERuBancoBradesco::TZERuBancoBradesco(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Numero = 237;
    Digito = 2;
    Nome = QStringLiteral("BRADESCO");
    TamanhoMaximoNossoNum = 11;
    agencyLength_ = 4;
    accountLength_ = 7;
    CarteiraLength = 2;
    LayoutVersaoArquivo = 84;
    LayoutVersaoLote = 42;
    DensidadeGravacao = QStringLiteral("06250");
    NossoNumeroWeightLast = 7;
    HeaderSystemCode = QStringLiteral("MX");
}

} // namespace zedmar
