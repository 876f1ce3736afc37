/*
 * Implements the helpers declared in BankSupport.h: a double check digit built from modulus 10 and
 * a modulus 11 remainder, the first positions of a lot-1 CNAB 240 segment, the CNAB 240
 * inscription code, and readers that copy fields of return records into a title, its payer or the
 * beneficiary. Both check-digit helpers read any non-digit character as zero. The readers only
 * assign fields; the CNAB 400 header reader has the bank check agency and account first, and
 * overwrites the beneficiary only when the component is set to read it from the return.
 */
#include "collections/banks/BankSupport.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/boleto/ZERuCedente.h"
#include "collections/boleto/ZERuTitulo.h"

namespace zedmar {

namespace {

int digitAt(const QString& text, qsizetype i)
{
    // The caller keeps i inside the text. A separator such as '-' or '.' counts as 0, so it adds
    // nothing to either weighted sum instead of stopping the calculation.
    const QChar c = text[i];
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

int modulus10(const QString& digits)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        // Worked from the rightmost digit with weights 2, 1, 2, …; for "12" the sum is 2×2 + 1×1 =
        // 5, giving the digit 10 − 5 = 5.
        int product = digitAt(digits, i) * weight;
        if (product > 9)
            product -= 9;
        sum += product;
        weight = weight == 2 ? 1 : 2;
    }
    // A sum that divides by 10 gives 0 rather than 10, so the result stays a single digit.
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

/// The remainder of the weighted sum (weights 2 to 7 from the right) by 11.
int remainder11(const QString& digits)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digitAt(digits, i) * weight;
        // The weights cycle 2 to 7 and start again, so the seventh digit from the right gets
        // weight 2.
        weight = weight == 7 ? 2 : weight + 1;
    }
    return sum % 11;
}

} // namespace

QString Modulus10And11Digits(const QString& digits)
{
    int first = modulus10(digits);
    // Remainder 1 has no digit: the first digit goes up by one and the second is worked again.
    // At most ten rounds, as the first digit runs through 0 to 9.
    for (int round = 0; round < 10; ++round) {
        // The text checked by modulus 11 includes the first digit, so each round that raises the
        // first digit changes the remainder. Remainder 0 gives 0 and any other gives 11 − r, for
        // example 3 gives 8.
        const int r = remainder11(digits + QString::number(first));
        if (r != 1)
            return QString::number(first) + QString::number(r == 0 ? 0 : 11 - r);
        first = (first + 1) % 10;
    }
    // Reached only when all ten first digits leave remainder 1; the first digit has wrapped back
    // to its starting value and the second is written as 0.
    return QString::number(first) + u'0';
}

cnab::Record Segment240(int bank, int sequence, const char* segment, const QString& command)
{
    // The lot is fixed at 1, and Exact takes the command as exactly two characters rather than
    // padding it.
    return banks::segment240(bank, 1, sequence, segment, cnab::Exact{command});
}

QChar InscriptionKind240(TZERuPessoa kind)
{
    switch (kind) {
    case TZERuPessoa::pFisica: return u'1';
    case TZERuPessoa::pJuridica: return u'2';
    // pOutras and any other kind get '9'.
    default: return u'9';
    }
}

void ReadPayer240(const cnab::Fields& t, TZERuSacado& payer)
{
    const QStringView kind = t.view(133, 133);
    // The kind is a single column; the CPF takes its 11 digits from column 138, while a CNPJ reads
    // 14 from column 135.
    if (kind == u"1") {
        payer.PersonKind = TZERuPessoa::pFisica;
        payer.Document = t.text(138, 148);
    } else if (kind == u"2") {
        payer.PersonKind = TZERuPessoa::pJuridica;
        payer.Document = t.text(135, 148);
    } else {
        payer.PersonKind = TZERuPessoa::pOutras;
        payer.Document = t.text(134, 148);
    }
}

void ReadSegmentU(const cnab::Fields& u, TZERuTitulo& title)
{
    title.InterestValue = u.amount(18, 32);
    title.DiscountAmount1 = u.amount(33, 47);
    title.AbatementAmount = u.amount(48, 62);
    title.IOFAmount = u.amount(63, 77);
    title.PaidAmount = u.amount(78, 92);
    title.ReceivedAmount = u.amount(93, 107);
    title.OtherExpenses = u.amount(108, 122);
    title.OtherCredits = u.amount(123, 137);
    title.OccurrenceDate = u.date(138, 145);
}

void ReadBeneficiaryHeader400(TZERuBancoClass& bank, const cnab::Fields& header, const QString& code)
{
    TZERuBoleto& b = bank.Boleto();
    const QString name = header.text(47, 76).trimmed();
    const QString agency = header.text(27, 30).trimmed();
    const QString agencyDigit = header.text(31, 31);
    const QString account = header.text(32, 39).trimmed();
    const QString accountDigit = header.text(40, 40);
    b.NumeroArquivo = header.number(101, 107);
    b.DataArquivo = header.date(95, 100);
    bank.CheckReturnBeneficiary(agency, account, false, QString());
    if (b.LeCedenteRetorno) {
        TZERuCedente& c = bank.Cedente();
        c.Nome = name;
        c.SetAgencia(agency);
        c.AgenciaDigito = agencyDigit;
        c.SetConta(account);
        c.ContaDigito = accountDigit;
        c.CodigoCedente = code;
        c.Convenio = code;
    }
}

void ReadAmounts400(const cnab::Fields& d, TZERuTitulo& title)
{
    title.IOFAmount = d.amount(215, 227);
    title.AbatementAmount = d.amount(228, 240);
    title.DiscountAmount1 = d.amount(241, 253);
    title.ReceivedAmount = d.amount(254, 266);
    title.InterestValue = d.amount(267, 279);
    title.OtherCredits = d.amount(280, 292);
}

} // namespace zedmar
