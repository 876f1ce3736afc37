// Banco do Brasil's nosso número: its length by the convênio and the carteira, the number
// composed with the convênio, its modulus-11 digit (weights 9 to 2, the remainder itself,
// 10 written "X"), the 25 positions of the barcode that belong to the bank and the printed
// fields.

#include "collections/banks/brasil/BancoBrasil.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

// Length of the nosso número, chosen by convênio length and trimmed carteira. With convênio
// "123456" and carteira "18", a twelve-character number gives 17, and a five-character one gives
// 5. Throws when the convênio is blank or the carteira is empty. A carteira of only spaces passes
// that check.
int TZERuBancoBrasil::MaxNossoNumeroLength(const QString& carteira, const QString& nossoNumero, const QString&)
{
    const QString convenio = Cedente().Convenio.trimmed();
    if (convenio.isEmpty())
        throw BoletoException(Nome + QStringLiteral(" requer que o Convênio do Cedente seja informado."));
    if (carteira.isEmpty())
        throw BoletoException(Nome + QStringLiteral(" requer que a carteira seja informada antes do Nosso Número."));
    const QString c = carteira.trimmed();
    const qsizetype l = convenio.size();
    const qsizetype n = nossoNumero.trimmed().size();
    auto is = [&c](std::initializer_list<const char*> list) {
        for (const char* x : list)
            if (c == QLatin1String(x))
                return true;
        return false;
    };
    // The 17-position case depends on the stored number already being longer than ten characters.
    if (n > 10 && ((l == 6 && is({"16", "18"})) || (l == 7 && is({"17", "18"}))))
        return 17;
    if (l <= 4)
        return 7;
    if (l == 5)
        return 5;
    if (l == 6)
        return is({"12", "15", "17", "18"}) ? 5 : 11;
    // A convênio of seven or more characters gets 10.
    return 10;
}

// Only the digits of the number are measured. True only for a six-character convênio that reaches
// the 17-position case.
bool TZERuBancoBrasil::freeNossoNumero(const TZERuTitulo& t)
{
    return Cedente().Convenio.size() == 6
           && MaxNossoNumeroLength(t.Carteira(), digitsOf(t.NossoNumero()), QString()) == 17;
}

QString TZERuBancoBrasil::ComposeNossoNumero(const TZERuTitulo& t)
{
    const QString& v = Cedente().Convenio;
    const QString& nn = t.NossoNumero();
    const int max = MaxNossoNumeroLength(t.Carteira(), nn, QString());
    // API form: "000", the convênio in 7 positions, then the number in 10 positions padded with
    // spaces, 20 characters in all.
    if (api())
        return QStringLiteral("000") + fitLeft(v, 7, "Convênio") + fitLeft(nn, 10, "Nosso Número", u' ');
    if ((t.Carteira() == QLatin1String("16") || t.Carteira() == QLatin1String("18")) && v.size() == 6 && max == 17)
        return fitLeft(nn, 17, "Nosso Número");
    // Four positions of convênio plus seven digits, eleven characters.
    if (v.size() <= 4)
        return fitLeft(v, 4, "Convênio") + fitDigits(nn, 7, "Nosso Número");
    // A number stored in eleven positions (convênio of six characters and a carteira of eleven)
    // goes in five only when its value fits them; its first five characters would be another
    // number.
    if (v.size() <= 6)
        return fitLeft(v, 6, "Convênio") + fitDigits(nn, 5, "Nosso Número");
    // A seven-character convênio plus the last ten characters of the number (or the number padded
    // to ten), seventeen characters.
    if (v.size() == 7)
        return v + (nn.size() >= 10 ? nn.right(10) : padLeft(nn, 10));
    // A convênio longer than seven characters leaves the number unchanged. BarcodeFreeField then
    // throws for it.
    return nn;
}

QString TZERuBancoBrasil::NossoNumeroCheckDigit(const TZERuTitulo& t)
{
    TZERuCalcDigito& calc = CheckDigitCalculator;
    calc.Reset();
    calc.MultiplierStart = 9;
    calc.MultiplierEnd = 2;
    // The digit covers the composed string, so the convênio digits weigh in too.
    calc.Document = ComposeNossoNumero(t);
    calc.Calculate();
    // The digit is the remainder itself, not eleven minus it.
    return calc.Remainder == 10 ? QStringLiteral("X") : QString::number(calc.Remainder);
}

QString TZERuBancoBrasil::BarcodeFreeField(const TZERuTitulo& t)
{
    const TZERuCedente& c = Cedente();
    const QString& v = c.Convenio;
    QString p = ComposeNossoNumero(t);
    if (api())
        p = p.mid(3);
    Record r(25, "Campo livre do código de barras");
    if (freeNossoNumero(t) && (t.Carteira() == QLatin1String("16") || t.Carteira() == QLatin1String("18"))) {
        r.put(1, 6, Padded{v}, "Convênio");
        r.put(7, 23, Padded{p}, "Nosso Número");
        r.put(24, 25, "21", "Tipo de Modalidade");
    } else if (v.size() == 7) {
        r.zeros(1, 6);
        r.put(7, 23, Padded{p}, "Nosso Número");
        r.put(24, 25, Padded{t.Carteira()}, "Carteira");
    } else if (v.size() < 7) {
        r.put(1, 11, Padded{p}, "Nosso Número");
        r.put(12, 15, Digits{c.Agencia()}, "Agência");
        r.put(16, 23, Digits{c.Conta()}, "Conta");
        r.put(24, 25, Padded{t.Carteira()}, "Carteira");
    } else {
        throw BoletoException(QStringLiteral("%1: o Convênio \"%2\" não cabe no código de barras (no máximo 7 dígitos).")
                                  .arg(Nome, v));
    }
    return r.text();
}

QString TZERuBancoBrasil::NossoNumeroForPrint(const TZERuTitulo& t)
{
    const QString composed = ComposeNossoNumero(t);
    // These forms are printed without a check digit.
    if (freeNossoNumero(t) || Cedente().Convenio.size() == 7 || api())
        return composed;
    return composed + u'-' + NossoNumeroCheckDigit(t);
}

QString TZERuBancoBrasil::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    bool ok = false;
    // Prints the account as a number. "0001234" becomes "1234", and any non-numeric account
    // becomes "0".
    const qlonglong number = c.Conta().trimmed().toLongLong(&ok);
    const QString account = ok ? QString::number(number) : QStringLiteral("0");
    if (api())
        return c.Agencia() + u'/' + account;
    return c.Agencia() + u'-' + c.AgenciaDigito + u'/' + account + u'-' + c.ContaDigito;
}

QString TZERuBancoBrasil::CarteiraForPrint(const TZERuTitulo& t)
{
    const QString& modalidade = Cedente().Modalidade;
    return modalidade.isEmpty() ? t.Carteira() : t.Carteira() + u'/' + modalidade;
}

} // namespace zedmar
