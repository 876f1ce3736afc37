// Santander's nosso-número digit (modulus 11 over the last seven digits in CNAB 400 and over
// the whole number in CNAB 240), the 25 positions of the barcode that belong to the bank and
// the printed fields.

#include "collections/banks/santander/BancoSantander.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

QString TZERuBancoSantander::NossoNumeroDigitInput(const TZERuTitulo& t)
{
    if (Layout() == TZERuLayoutRemessa::c240)
        return t.NossoNumero();
    return padLeft(t.NossoNumero().right(7), 7);
}

QString TZERuBancoSantander::BarcodeFreeField(const TZERuTitulo& t)
{
    Record r(25, "Campo livre do código de barras");
    r.put(1, 1, "9", "Fixo");
    r.put(2, 8, Padded{Cedente().CodigoCedente.trimmed()}, "Código do Beneficiário");
    r.put(9, 21, Padded{digitsOf(NossoNumeroForPrint(t))}, "Nosso Número");
    r.put(22, 22, "0", "IOF");
    r.put(23, 25, Padded{Cedente().Modalidade.trimmed()}, "Modalidade");
    return r.text();
}

QString TZERuBancoSantander::NossoNumeroForPrint(const TZERuTitulo& t)
{
    const QString nossoNumero = padLeft(t.NossoNumero(), 12);
    if (Boleto().Configuracoes().WebService.VersaoDF == QLatin1String("V1"))
        return nossoNumero;
    return nossoNumero + u' ' + NossoNumeroCheckDigit(t);
}

QString TZERuBancoSantander::CarteiraForPrint(const TZERuTitulo& t)
{
    switch (toIntDef(t.Carteira(), 0)) {
    case 4: return QStringLiteral("102");
    case 5: return QStringLiteral("101");
    case 6: return QStringLiteral("201");
    default: return t.Carteira();
    }
}

QString TZERuBancoSantander::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    return c.Agencia() + u'-' + c.AgenciaDigito + u'/' + c.CodigoCedente;
}

} // namespace zedmar
