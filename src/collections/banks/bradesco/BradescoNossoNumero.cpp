// Bradesco's nosso número (modulus 11 with weights 2 to 7 over carteira and nosso número;
// remainder 1 gives "P") and the 25 positions of the barcode that belong to the bank.

#include "collections/banks/bradesco/BancoBradesco.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

QString TZERuBancoBradesco::NossoNumeroDigitText()
{
    if (CheckDigitCalculator.Remainder == 1)
        return QStringLiteral("P");
    return QString::number(CheckDigitCalculator.FinalDigit);
}

QString TZERuBancoBradesco::BarcodeFreeField(const TZERuTitulo& t)
{
    const TZERuCedente& c = Cedente();
    Record r(25, "Campo livre do código de barras");
    r.put(1, 4, Digits{c.Agencia()}, "Agência");
    r.put(5, 6, Exact{t.Carteira()}, "Carteira");
    r.put(7, 17, Exact{t.NossoNumero()}, "Nosso Número");
    r.put(18, 24, TextRight{c.Conta().right(7), u'0'}, "Conta");
    r.put(25, 25, "0", "Zero");
    return r.text();
}

void TZERuBancoBradesco::NossoNumeroForFile(QString& nossoNumero, QString& digit, const TZERuTitulo& t)
{
    nossoNumero = QStringLiteral("0");
    digit = QStringLiteral("0");
    if (Cedente().ResponEmissao == TZERuResponEmissao::tbBancoEmite) {
        // The bank numbers its own titles: zeros unless the title already has a number.
        const QString& n = t.NossoNumero();
        if (!n.isEmpty() && n != zeros(TamanhoMaximoNossoNum)) {
            nossoNumero = n;
            digit = NossoNumeroCheckDigit(t);
        } else {
            nossoNumero = zeros(MaxNossoNumeroLength(t.Carteira(), t.NossoNumero(), QString()));
        }
        return;
    }
    nossoNumero = t.NossoNumero();
    digit = nossoNumero.isEmpty() ? QStringLiteral("0") : NossoNumeroCheckDigit(t);
}

QString TZERuBancoBradesco::NossoNumeroForPrint(const TZERuTitulo& t)
{
    return t.Carteira() + u'/' + t.NossoNumero() + u'-' + NossoNumeroCheckDigit(t);
}

} // namespace zedmar
