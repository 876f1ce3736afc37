// Banco Mercantil's nosso número: a modulus-11 digit over agency, modality, carteira and the
// six-digit number, the 15-digit composed number the barcode and the files carry, and the
// barcode's free field (composed number, beneficiary code and the discount flag).

#include "collections/banks/mercantil/BancoMercantil.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

QString TZERuBancoMercantil::modality() const
{
    const QString m = Cedente().Modalidade.trimmed();
    return m.size() == 2 ? m : QStringLiteral("22");
}

QString TZERuBancoMercantil::NossoNumeroCheckDigit(const TZERuTitulo& t)
{
    CheckDigitCalculator.Reset();
    CheckDigitCalculator.Document = Cedente().Agencia() + modality() + t.Carteira() + padRight(t.NossoNumero(), 6, u'0');
    CheckDigitCalculator.Calculate();
    return QString::number(CheckDigitCalculator.FinalDigit);
}

QString TZERuBancoMercantil::ComposeNossoNumero(const TZERuTitulo& t)
{
    Record r(15, "Nosso Número");
    r.put(1, 4, Ident{Cedente().Agencia(), u'0'}, "Agência");
    r.put(5, 6, Exact{modality()}, "Modalidade");
    r.put(7, 8, Padded{t.Carteira()}, "Carteira");
    r.put(9, 14, Ident{t.NossoNumero(), u'0'}, "Nosso Número");
    r.put(15, 15, Exact{NossoNumeroCheckDigit(t)}, "Dígito do Nosso Número");
    return r.text();
}

QString TZERuBancoMercantil::BarcodeFreeField(const TZERuTitulo& t)
{
    Record r(25, "Campo livre do código de barras");
    r.put(1, 15, Exact{ComposeNossoNumero(t)}, "Nosso Número");
    r.put(16, 24, Ident{Cedente().CodigoCedente, u'0'}, "Código do Beneficiário");
    r.put(25, 25, t.DiscountAmount1 > Currency() ? u'0' : u'2', "Indicador de Desconto");
    return r.text();
}

QString TZERuBancoMercantil::NossoNumeroForPrint(const TZERuTitulo& t) { return ComposeNossoNumero(t).mid(4); }

QString TZERuBancoMercantil::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    return c.Agencia() + u'-' + c.AgenciaDigito + u'/' + c.CodigoCedente;
}

} // namespace zedmar
