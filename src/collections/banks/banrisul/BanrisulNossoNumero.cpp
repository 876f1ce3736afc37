// Banrisul's two check digits (the nosso número's and the free field's), the 25 positions of
// the barcode that belong to the bank and the printed nosso número and beneficiary code.

#include "collections/banks/BankSupport.h"
#include "collections/banks/banrisul/BancoBanrisul.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

QString TZERuBanrisul::NossoNumeroDigits(const QString& digits) { return Modulus10And11Digits(digits); }

QString TZERuBanrisul::BarcodeFreeField(const TZERuTitulo& t)
{
    const TZERuCedente& c = Cedente();
    QString code = c.CodigoCedente;
    if (newerLayout() && code.size() == 13)
        code = code.mid(4, 9);
    // The beneficiary's seven digits come first in its code; the two after them are its check
    // digits, which the barcode leaves out.
    Record r(23, "Campo livre do código de barras");
    r.put(1, 1, c.ResponEmissao == TZERuResponEmissao::tbCliEmite ? u'2' : u'1', "Produto");
    r.put(2, 2, "1", "Constante");
    r.put(3, 6, Exact{padLeft(c.Agencia().trimmed().left(4), 4, u'0')}, "Agência");
    r.put(7, 13, Exact{padLeft(digitsOf(code), 7, u'0')}, "Código do Beneficiário");
    r.put(14, 21, Exact{padLeft(t.NossoNumero(), 8, u'0')}, "Nosso Número");
    r.put(22, 23, "40", "Constante");
    const QString field = r.text();
    return field + NossoNumeroDigits(field);
}

QString TZERuBanrisul::NossoNumeroForPrint(const TZERuTitulo& t)
{
    const QString nossoNumero = padLeft(t.NossoNumero(), 8, u'0');
    return nossoNumero + u'.' + NossoNumeroDigits(nossoNumero);
}

QString TZERuBanrisul::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    const QString& code = c.CodigoCedente;
    if (newerLayout())
        return code.size() == 13 ? code : c.Agencia() + code;
    QString printed = c.Agencia().left(4);
    if (!c.AgenciaDigito.isEmpty())
        printed += u'-' + c.AgenciaDigito;
    return printed + u'/' + code.left(6) + u'.' + code.mid(6, 1) + u'.' + code.mid(7, 2);
}

} // namespace zedmar
