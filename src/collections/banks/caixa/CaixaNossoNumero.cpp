// Caixa's nosso número (modality and 15 digits) with its remainder digit, the 25 positions of
// the barcode that belong to the bank and the printed fields.

#include "collections/banks/caixa/BancoCaixa.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

QString TZERuCaixaEconomica::NossoNumeroCheckDigit(const TZERuTitulo& t) { return RemainderDigit(FullNossoNumero(t)); }

QString TZERuCaixaEconomica::BarcodeFreeField(const TZERuTitulo& t)
{
    const QString nn = FullNossoNumero(t);
    const QString code = BeneficiaryCode();
    // A seven-digit code fills its block alone; a six-digit one is followed by its digit.
    const QString block = code.size() == 7 ? code : code + BeneficiaryCodeDigit();
    // 24 positions laid out by the bank, then their remainder digit.
    Record r(24, "Campo livre do código de barras");
    r.put(1, 7, Exact{block}, "Código do Beneficiário");
    r.put(8, 10, Exact{nn.mid(2, 3)}, "Nosso Número, posições 1 a 3");
    r.put(11, 11, Exact{nn.mid(0, 1)}, "Carteira");
    r.put(12, 14, Exact{nn.mid(5, 3)}, "Nosso Número, posições 4 a 6");
    r.put(15, 15, Exact{nn.mid(1, 1)}, "Emissão");
    r.put(16, 24, Exact{nn.mid(8, 9)}, "Nosso Número, posições 7 a 15");
    const QString field = r.text();
    return field + RemainderDigit(field);
}

QString TZERuCaixaEconomica::NossoNumeroForPrint(const TZERuTitulo& t)
{
    return FullNossoNumero(t) + u'-' + NossoNumeroCheckDigit(t);
}

QString TZERuCaixaEconomica::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    return c.Agencia().right(4) + u'/' + c.CodigoCedente + u'-' + BeneficiaryCodeDigit();
}

} // namespace zedmar
