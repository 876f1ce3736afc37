// Sicredi's nosso número: year (2), byte (1), sequence (5) and a modulus-11 digit over the
// cooperative, posto, beneficiary code and those eight digits. Only the sequence is stored in
// the title; the rest is added wherever the number is printed, put in the barcode or written.
// Also the barcode's free field and the small code mappings the layouts share.

#include "collections/banks/sicredi/BancoSicredi.h"
#include "collections/boleto/BankCodes.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

QString posto(const TZERuCedente& c) { return fitLeft(c.AgenciaDigito.trimmed(), 2, "Posto"); }
QString beneficiaryCode(const TZERuCedente& c)
{
    return fitLeft(c.CodigoCedente.trimmed(), 5, "Código do Beneficiário");
}
/// The stored sequence: its last five digits, zeros for a title never numbered.
QString sequence(const TZERuTitulo& t) { return padLeft(t.NossoNumero().right(5), 5, u'0'); }

} // namespace

int TZERuBancoSicredi::modulus11(const QString& digits)
{
    CheckDigitCalculator.Reset();
    CheckDigitCalculator.Document = digits;
    CheckDigitCalculator.Calculate();
    return CheckDigitCalculator.FinalDigit;
}

QString TZERuBancoSicredi::NossoNumeroCheckDigit(const TZERuTitulo& t)
{
    const TZERuCedente& c = Cedente();
    const QString input = c.Agencia() + posto(c) + beneficiaryCode(c)
                          + formatDate(t.DocumentDate, QStringLiteral("yy")) + NossoNumeroByte + sequence(t);
    return QString::number(modulus11(input));
}

QString TZERuBancoSicredi::NossoNumeroForPrint(const TZERuTitulo& t)
{
    const QString stored = t.NossoNumero().trimmed();
    // A title the bank numbers has no number until the bank gives it one.
    if (Cedente().ResponEmissao == TZERuResponEmissao::tbBancoEmite
        && (stored.isEmpty() || stored == QLatin1String("00000")))
        return {};
    return formatDate(t.DocumentDate, QStringLiteral("yy")) + u'/' + NossoNumeroByte + sequence(t) + u'-'
           + NossoNumeroCheckDigit(t);
}

QString TZERuBancoSicredi::BarcodeFreeField(const TZERuTitulo& t)
{
    const TZERuCedente& c = Cedente();
    const QString modality = c.Modalidade.trimmed();
    Record r(24, "Campo livre do código de barras");
    r.put(1, 1, Exact{modality.isEmpty() ? QStringLiteral("1") : modality.left(1)}, "Tipo de Cobrança");
    r.put(2, 2, "1", "Carteira");
    r.put(3, 11, Exact{digitsOf(NossoNumeroForPrint(t))}, "Nosso Número");
    r.put(12, 15, Digits{c.Agencia()}, "Cooperativa");
    r.put(16, 17, Padded{c.AgenciaDigito.trimmed()}, "Posto");
    r.put(18, 22, Digits{c.CodigoCedente}, "Código do Beneficiário");
    r.put(23, 23, "1", "Valor Expresso");
    r.put(24, 24, "0", "Filler");
    const QString field = r.text();
    return field + QString::number(modulus11(field));
}

static void refuseWithoutNossoNumero(TZERuBancoSicredi& bank, const TZERuTitulo& t)
{
    // Without the bank's number the free field would lack nine digits, and a code of the wrong
    // length cannot be paid.
    if (bank.NossoNumeroForPrint(t).isEmpty())
        throw BoletoException(QStringLiteral(
            "Título sem nosso número: o código de barras e a linha digitável do Sicredi só podem ser "
            "gerados depois que o banco numerar o título"));
}

QString TZERuBancoSicredi::BuildBarcode(const TZERuTitulo& t)
{
    refuseWithoutNossoNumero(*this, t);
    return TZERuBancoClass::BuildBarcode(t);
}

QString TZERuBancoSicredi::BuildDigitableLine(const QString& barcode, const TZERuTitulo& t)
{
    refuseWithoutNossoNumero(*this, t);
    return TZERuBancoClass::BuildDigitableLine(barcode, t);
}

QString TZERuBancoSicredi::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    return c.Agencia() + u'.' + padLeft(c.AgenciaDigito.trimmed(), 2, u'0') + u'.'
           + padLeft(c.CodigoCedente.trimmed(), 5, u'0');
}

QString TZERuBancoSicredi::DiscountKindCode(int discountKind)
{
    const QString code = TZERuBancoClass::DiscountKindCode(discountKind);
    if (Layout() != TZERuLayoutRemessa::c400)
        return code;
    // CNAB 400 knows two kinds: "B" a percentage, "A" a value.
    return (discountKind == 2 || discountKind == 5 || discountKind == 6) ? QStringLiteral("B")
                                                                         : QStringLiteral("A");
}

QString TZERuBancoSicredi::DiscountDateText(const TZERuTitulo& t, const QString& format)
{
    if (t.DiscountAmount1 > Currency() && t.DiscountDate1().isValid()
        && (t.DiscountKind1() == 1 || t.DiscountKind1() == 2))
        return formatDate(t.DiscountDate1(), format);
    return zeros(int(format.size()));
}

namespace {

struct InstructionKind {
    const char* code;
    const char* text;
};

const InstructionKind instructionKinds[] = {
    {"A", "Desconto"},
    {"B", "Juros por dia"},
    {"C", "Desconto por dia de antecipação "},
    {"D", "Data limite para concessão de desconto"},
    {"E", "Cancelamento de protesto automático "},
    {"F", "Carteira de cobrança"},
    {"G", "Cancelamento de negativação automática"},
};

} // namespace

QString TZERuBancoSicredi::InstructionKindCode(int instructionKind)
{
    if (instructionKind < 0 || instructionKind >= int(std::size(instructionKinds)))
        return QStringLiteral(" ");
    return QLatin1String(instructionKinds[instructionKind].code);
}

QString TZERuBancoSicredi::InstructionKindText(int instructionKind)
{
    if (instructionKind < 0 || instructionKind >= int(std::size(instructionKinds)))
        return {};
    return tableText(instructionKinds[instructionKind].text);
}

} // namespace zedmar
