// Banestes' nosso número with its two modulus-11 check digits, the free field of the barcode
// (nosso número, account, modality and bank, with the two digits Banrisul also uses) and the
// printed fields.

#include "collections/banks/BankSupport.h"
#include "collections/banks/banestes/BancoBanestes.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

/// Modulus 11 with weights 2 to 13 from the right; remainders 0 and 1 give 0.
int modulus11(const QString& digits)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits[i];
        sum += (c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0) * weight;
        weight = weight == 13 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r <= 1 ? 0 : 11 - r;
}

} // namespace

QString TZERuBancoBanestes::NossoNumeroCheckDigit(const TZERuTitulo& t)
{
    const QString& nossoNumero = t.NossoNumero();
    const QString first = QString::number(modulus11(nossoNumero));
    return first + QString::number(modulus11(nossoNumero + first));
}

QString TZERuBancoBanestes::BarcodeFreeField(const TZERuTitulo& t)
{
    const TZERuCedente& c = Cedente();
    const QString modality = c.Modalidade.trimmed();
    // An account shorter than eleven digits (one SetConta could not pad) is padded here, so the
    // key always has its 23 digits.
    Record r(23, "Campo livre do código de barras");
    r.put(1, 8, Padded{t.NossoNumero().left(8)}, "Nosso Número");
    r.put(9, 19, Padded{c.Conta().trimmed().left(11)}, "Conta");
    r.put(20, 20, Padded{modality.isEmpty() ? QStringLiteral("4") : modality}, "Modalidade");
    r.put(21, 23, "021", "Número do Banco");
    const QString key = r.text();
    return key + Modulus10And11Digits(key);
}

QString TZERuBancoBanestes::NossoNumeroForPrint(const TZERuTitulo& t)
{
    return t.NossoNumero() + u'-' + NossoNumeroCheckDigit(t);
}

QString TZERuBancoBanestes::AgencyAccountForPrint(const TZERuTitulo&)
{
    return Cedente().Agencia() + u'/' + Cedente().Conta();
}

} // namespace zedmar
