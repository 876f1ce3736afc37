// Banco Mercantil's constants. The bank exchanges CNAB 400 files only.

#include "collections/banks/mercantil/BancoMercantil.h"
#include "collections/boleto/BoletoException.h"

namespace zedmar {

TZERuBancoMercantil::TZERuBancoMercantil(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Numero = 389;
    Digito = 1;
    Nome = QStringLiteral("Banco Mercantil");
    TamanhoMaximoNossoNum = 6;
    CarteiraLength = 2;
}

void TZERuBancoMercantil::WriteHeader240(TZERuRemessa&)
{
    // Without a detail of its own a CNAB 240 file would go to the bank without a single title.
    throw BoletoException(
        QStringLiteral("O Banco Mercantil não aceita remessa no layout CNAB 240: gere a remessa no layout CNAB 400."));
}

} // namespace zedmar
