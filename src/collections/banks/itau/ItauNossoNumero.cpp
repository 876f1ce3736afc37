// Itaú's DAC (modulus 10, weights 2 and 1 from the right) over the carteira and the nosso
// número for eighteen carteiras, and over agency, account, carteira and nosso número for every
// other; the 25 positions of the barcode that belong to the bank and the printed fields.

#include "collections/banks/itau/BancoItau.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

QString TZERuBancoItau::NossoNumeroDigitInput(const TZERuTitulo& t)
{
    // Compared exactly: " 112" is not carteira 112.
    static const char* const carteiraOnly[] = {"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                               "112", "212", "166", "113", "126", "131", "145", "150", "168"};
    const QString nossoNumero = padLeft(t.NossoNumero(), 8);
    for (const char* c : carteiraOnly)
        if (t.Carteira() == QLatin1String(c))
            return t.Carteira() + nossoNumero;
    const TZERuCedente& c = Cedente();
    return c.Agencia() + c.Conta() + t.Carteira() + nossoNumero;
}

QString TZERuBancoItau::NossoNumeroCheckDigit(const TZERuTitulo& t)
{
    TZERuCalcDigito& calc = CheckDigitCalculator;
    calc.Reset();
    calc.FormulaKind = TZERuCalcDigito::Modulo10;
    calc.MultiplierStart = NossoNumeroWeightFirst;
    calc.MultiplierEnd = NossoNumeroWeightLast;
    calc.CurrentMultiplier = NossoNumeroWeightStart;
    calc.Document = NossoNumeroDigitInput(t);
    calc.Calculate();
    return NossoNumeroDigitText();
}

QString TZERuBancoItau::BarcodeFreeField(const TZERuTitulo& t)
{
    const TZERuCedente& c = Cedente();
    Record r(25, "Campo livre do código de barras");
    r.put(1, 3, Padded{t.Carteira()}, "Carteira");
    r.put(4, 11, Padded{t.NossoNumero()}, "Nosso Número");
    r.put(12, 12, Exact{NossoNumeroCheckDigit(t)}, "DAC do Nosso Número");
    r.put(13, 16, Digits{c.Agencia()}, "Agência");
    r.put(17, 21, Digits{c.Conta()}, "Conta");
    r.put(22, 22, Padded{digitsOf(c.ContaDigito)}, "Dígito da Conta");
    r.put(23, 25, "000", "Zeros");
    return r.text();
}

QString TZERuBancoItau::NossoNumeroForPrint(const TZERuTitulo& t)
{
    QString s = t.Carteira() + padLeft(t.NossoNumero(), 8);
    s.insert(3, u'/');
    s.insert(12, u'-');
    return s + NossoNumeroCheckDigit(t);
}

QString TZERuBancoItau::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    return c.Agencia() + u'/' + c.Conta() + u'-' + c.ContaDigito;
}

} // namespace zedmar
