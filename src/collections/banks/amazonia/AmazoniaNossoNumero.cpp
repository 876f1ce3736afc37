// Banco da Amazônia's nosso número: its length by carteira and convênio, its check digit (the
// first eleven characters weighted 7, 8, 9, then 2 to 9; remainder 1 gives "X"), the barcode's
// free field in its two forms and the printed fields.

#include "collections/banks/amazonia/BancoAmazonia.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

bool carteira001(const QString& carteira) { return carteira == QLatin1String("001"); }

} // namespace

int TZERuBancoAmazonia::MaxNossoNumeroLength(const QString& carteira, const QString&, const QString&)
{
    const QString convenio = Cedente().Convenio.trimmed();
    if (convenio.isEmpty())
        throw BoletoException(QStringLiteral("Banco da Amazonia requer que o número do convênio seja informado."));
    // While a return is read the setter takes the width of the file's field.
    if (TamanhoMaximoNossoNum != PrintedNossoNumeroLength)
        return TamanhoMaximoNossoNum;
    if (carteira001(carteira))
        return 20;
    return convenio.size() <= 4 ? 16 : 10;
}

QString TZERuBancoAmazonia::FormattedNossoNumero(const TZERuTitulo& t)
{
    const int length = MaxNossoNumeroLength(t.Carteira(), t.NossoNumero(), QString());
    if (carteira001(t.Carteira()))
        return padRight(t.NossoNumero(), length, u' ');
    return padLeft(t.NossoNumero(), length, u'0');
}

QString TZERuBancoAmazonia::NossoNumeroCheckDigit(const TZERuTitulo& t)
{
    const QString digits = digitsOf(t.NossoNumero());
    const QString text = carteira001(t.Carteira()) ? padRight(digits, TamanhoMaximoNossoNum, u' ')
                                                   : padLeft(digits, TamanhoMaximoNossoNum, u'0');
    static const int weights[11] = {7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int sum = 0;
    for (int i = 0; i < 11 && i < text.size(); ++i) {
        const QChar c = text[i];
        sum += (c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0) * weights[i];
    }
    const int r = sum % 11;
    return r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("X")
                                                 : QString::number(11 - r);
}

QString TZERuBancoAmazonia::BarcodeFreeField(const TZERuTitulo& t)
{
    const TZERuCedente& c = Cedente();
    Record r(25, "Campo livre do código de barras");
    if (carteira001(t.Carteira())) {
        r.put(1, 3, Padded{c.Agencia()}, "Agência");
        r.put(4, 4, Padded{c.AgenciaDigito}, "Dígito da Agência");
        r.put(5, 11, Exact{padLeft(digitsOf(t.NossoNumero()).right(7), 7, u'0')}, "Nosso Número");
        r.put(12, 17, t.DueDate(), "Vencimento");
        r.zeros(18, 25);
    } else {
        r.put(1, 3, Padded{digitsOf(c.Agencia())}, "Agência");
        r.put(4, 4, Padded{digitsOf(c.AgenciaDigito)}, "Dígito da Agência");
        // A convênio wider than the barcode's four positions is refused: cut, the code would
        // name another agreement.
        r.put(5, 8, Padded{digitsOf(c.Convenio)}, "Convênio");
        r.put(9, 24, Padded{digitsOf(t.NossoNumero())}, "Nosso Número");
        r.put(25, 25, "8", "Produto");
    }
    return r.text();
}

QString TZERuBancoAmazonia::NossoNumeroForPrint(const TZERuTitulo& t)
{
    const QString formatted = FormattedNossoNumero(t);
    if (Cedente().Convenio.size() == 4 && !carteira001(t.Carteira()))
        return formatted + u'.' + NossoNumeroCheckDigit(t);
    return formatted;
}

QString TZERuBancoAmazonia::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    return c.Agencia() + u'-' + c.AgenciaDigito + QStringLiteral(" / ") + QString::number(toIntDef(c.Conta(), 0))
           + u'-' + c.ContaDigito;
}

} // namespace zedmar
