// Banrisul's constants.

#include "collections/banks/banrisul/BancoBanrisul.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

// Sets the bank's fixed values: number 41, an eight-digit nosso número, a four-digit agency, a
// twelve-digit account, a one-character carteira and the CNAB 240 file and lot layout versions 40
// and 20.
TZERuBanrisul::TZERuBanrisul(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Digito = 8;
    Nome = QStringLiteral("Banrisul");
    Numero = 41;
    TamanhoMaximoNossoNum = 8;
    agencyLength_ = 4;
    accountLength_ = 12;
    CarteiraLength = 1;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 20;
    AcceptedInterestCodes = QStringLiteral("01");
    OrientacoesBanco = {QStringLiteral("SAC       BANRISUL - 0800 646 1515\r\nOUVIDORIA BANRISUL - 0800 644 2200")};
}

// An empty agency digit is allowed: the bank's files leave it blank.
void TZERuBanrisul::CheckAgencyDigit() {}

// Always throws. The message quotes the return file's name and gives the bank's name in upper
// case; both return readers call this when the header's bank number is not Numero.
void TZERuBanrisul::refuseOtherBank()
{
    throw BoletoException(u'"' + Boleto().NomeArqRetorno + QStringLiteral("\" não é um arquivo de retorno do(a) ")
                          + Nome.toUpper());
}

} // namespace zedmar
