/*
 * Base bank class, used for any collection type without a registered factory. It supplies generic
 * CNAB 400 and 240 remittance headers and trailers, return-file readers, default code tables and
 * the barcode and digitable-line builders. Records are assembled with cnab::Record and read with
 * cnab::Fields, both addressed by 1-based inclusive columns, while raw QString::mid calls use
 * 0-based indexes. Writers append to a TZERuRemessa in the order header, details, trailer; the 240
 * trailer totals come from the counters on that file. Readers clear the boleto's title list and
 * rebuild it from the file, taking the beneficiary from the file only when LeCedenteRetorno is
 * set. One CheckDigitCalculator is shared by every digit routine, and each resets it before use.
 */
#include "collections/boleto/ZERuBancoClass.h"

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFileInfo>

namespace zedmar {

using namespace cnab;

// Banco is the back pointer used to reach the boleto, the cedente and the facade's forwarders.
TZERuBancoClass::TZERuBancoClass(TZERuBanco* owner) : Banco(owner) {}

TZERuBancoClass::~TZERuBancoClass() = default;

TZERuBoleto& TZERuBancoClass::Boleto() const { return Banco->Boleto(); }
TZERuCedente& TZERuBancoClass::Cedente() const { return Banco->Boleto().Cedente(); }
// Returns a copy of the boleto's current layout, so column choices follow LayoutRemessa at the
// time of each call.
TZERuLayoutRemessa TZERuBancoClass::Layout() const { return Banco->Boleto().LayoutRemessa; }

QString TZERuBancoClass::UnknownOccurrenceText(TZERuOccurrenceType kind)
{
    // Every kind gets the same text.
    Q_UNUSED(kind);
    return QStringLiteral("Código de ocorrência desconhecido");
}

void TZERuBancoClass::RaiseNotThisBank()
{
    // Both readers call this when the bank number in the header is not Numero.
    throw BoletoException(Boleto().NomeArqRetorno + QStringLiteral("não é um arquivo de retorno do ")
                          + Nome);
}

// --- codes and texts ----------------------------------------------------------------------

QString TZERuBancoClass::DefaultPaymentPlace()
{
    // TZERuBanco compares its stored payment place with this text to decide whether the place
    // follows a bank change.
    return QStringLiteral("Pagar preferencialmente nas agencias do %1").arg(Nome);
}

QString TZERuBancoClass::DueDateFactor(const QDate& date)
{
    if (!date.isValid())
        return QStringLiteral("0000");
    // The factor runs from 1000 to 9999 and starts again at 1000 every 9000 days.
    const qint64 diff = QDate(2000, 7, 3).daysTo(date);
    // diff % 9000 restarts the count every 9000 days: diff 0 gives 1000, diff 8999 gives 9999 and
    // diff 9000 gives 1000 again. C++ % keeps the sign, so diff -1 gives 999, which is padded to
    // "0999".
    qint64 n = diff % 9000 + 1000;
    // Only dates more than 1000 days before the base go negative (diff -1001 gives -1); they are
    // clamped to 0 and printed as "0000".
    if (n < 0)
        n = 0;
    return QString::number(n).rightJustified(4, u'0');
}

QString TZERuBancoClass::BarcodeCheckDigit(const QString& barcode43)
{
    // Reset leaves the calculator's default formula and weights, undoing settings left by
    // NossoNumeroCheckDigit or BuildDigitableLine.
    CheckDigitCalculator.Reset();
    CheckDigitCalculator.Document = barcode43;
    CheckDigitCalculator.Calculate();
    const int d = CheckDigitCalculator.FinalDigit;
    // A result of 0 or any value of 10 or more is written as "1", so the barcode digit is never
    // "0".
    return (d == 0 || d >= 10) ? QStringLiteral("1") : QString::number(d);
}

QString TZERuBancoClass::FormatInterestValue(int width, const TZERuTitulo& t)
{
    qint64 value;
    // Up to four places, scaled() sets the precision. Above four, the loop multiplies raw() by 10
    // for each extra place, so 6 places give raw() times 100.
    if (CasasDecimaisMoraJuros <= 4) {
        value = scaled(t.InterestValue, CasasDecimaisMoraJuros);
    } else {
        value = t.InterestValue.raw();
        for (int i = 4; i < CasasDecimaisMoraJuros; ++i)
            value *= 10;
    }
    // The label names the field for fitNumber when the value does not fit in width.
    return fitNumber(value, width, QStringLiteral("Valor de Mora/Juros"));
}

QString TZERuBancoClass::NossoNumeroDigitInput(const TZERuTitulo& t)
{
    // This is the document NossoNumeroCheckDigit feeds to the calculator: carteira followed by
    // nosso número.
    return t.Carteira() + t.NossoNumero();
}

QString TZERuBancoClass::NossoNumeroDigitText()
{
    // Reads whatever the last Calculate left, so it is meaningful only right after
    // NossoNumeroCheckDigit runs.
    return QString::number(CheckDigitCalculator.FinalDigit);
}

// With an empty free field the base barcode is only the 18 characters of bank, currency, factor
// and amount, plus its check digit.
QString TZERuBancoClass::BarcodeFreeField(const TZERuTitulo&) { return {}; }

void TZERuBancoClass::NossoNumeroForFile(QString& nossoNumero, QString& digit,
                                         const TZERuTitulo& t)
{
    nossoNumero = QStringLiteral("0");
    digit = QStringLiteral("0");
    // When the bank issues the slip, the number is all zeros at the maximum length and the digit
    // stays "0".
    if (Cedente().ResponEmissao == TZERuResponEmissao::tbBancoEmite) {
        nossoNumero = zeros(MaxNossoNumeroLength(t.Carteira(), t.NossoNumero(), QString()));
        return;
    }
    nossoNumero = t.NossoNumero();
    // An empty nosso número skips the calculator and gets digit "0".
    digit = nossoNumero.isEmpty() ? QStringLiteral("0") : NossoNumeroCheckDigit(t);
}

QString TZERuBancoClass::MessageRecord400(const TZERuTitulo& t, int sequence)
{
    // Written only when there is more than one message. Message 0 is never written here; messages
    // 1 to 4 fill four 80-column blocks, and missing ones are blank.
    if (t.Messages.size() <= 1)
        return {};
    QString nn, digit;
    NossoNumeroForFile(nn, digit, t);
    QString r = QStringLiteral("2");
    for (int i = 1; i <= 4; ++i)
        r += padRight(i < t.Messages.size() ? foldAccents(t.Messages[i]) : QString(), 80);
    r += zeros(6) + zeros(13) + zeros(6) + zeros(13);
    r += blanks(7);
    // Text that is not a number reads as 0, and qMax turns a negative carteira into 0.
    r += fitNumber(qMax(toIntDef(t.Carteira().trimmed(), 0), 0), 3, QStringLiteral("Carteira"));
    r += fitNumber(toIntDef(digitsOf(Cedente().Agencia()), 0), 5, QStringLiteral("Agência"));
    r += fitNumber(toIntDef(digitsOf(Cedente().Conta()), 0), 7, QStringLiteral("Conta"));
    // ContaDigito, nn and digit are appended as they are, with no fixed width.
    r += Cedente().ContaDigito;
    r += nn + digit;
    // The record's sequence is one more than the number given.
    r += fitNumber(sequence + 1, 6, QStringLiteral("Sequencial do registro"));
    return r;
}

QString TZERuBancoClass::DocumentKindCode(const TZERuTitulo& t)
{
    const QString kind = t.DocumentKind.trimmed().toUpper();
    // In 240 the code is the kind's position in this list plus one, two digits wide: "CH" gives
    // "01", "DM" gives "02", "CPR" gives "25". A kind not in the list gives "99".
    if (Layout() == TZERuLayoutRemessa::c240) {
        static const char* const codes[] = {"CH", "DM", "DMI", "DS", "DSI", "DR", "LC",
                                            "NCC", "NCE", "NCI", "NCR", "NP", "NPR", "TM",
                                            "TS", "NS", "RC", "FAT", "ND", "AP", "ME", "PC",
                                            "NF", "DD", "CPR"};
        for (int i = 0; i < int(std::size(codes)); ++i)
            if (kind == QLatin1String(codes[i]))
                return QString::number(i + 1).rightJustified(2, u'0');
        return QStringLiteral("99");
    }
    static const std::pair<const char*, const char*> codes400[] = {
        {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"REC", "05"}, {"LC", "10"}, {"ND", "11"}, {"DS", "12"}, {"BDP", "32"}, {"OU", "99"}};
    for (const auto& [k, code] : codes400)
        if (kind == QLatin1String(k))
            return QLatin1String(code);
    // A kind missing from the 400 table is returned as the caller wrote it, neither trimmed nor
    // upper-cased.
    return t.DocumentKind;
}

QString TZERuBancoClass::PayerKindCode(const TZERuTitulo& t)
{
    switch (t.Sacado().PersonKind) {
    // Person kinds other than física and jurídica get "99".
    case TZERuPessoa::pFisica: return QStringLiteral("01");
    case TZERuPessoa::pJuridica: return QStringLiteral("02");
    default: return QStringLiteral("99");
    }
}

QString TZERuBancoClass::GuarantorKindCode(const TZERuTitulo& t)
{
    switch (t.Sacado().Guarantor().PersonKind) {
    case TZERuPessoa::pFisica: return QStringLiteral("1");
    case TZERuPessoa::pJuridica: return QStringLiteral("2");
    case TZERuPessoa::pOutras: return QStringLiteral("9");
    // An unset or other guarantor kind gives "0".
    default: return QStringLiteral("0");
    }
}

QString TZERuBancoClass::IssuerCode(const TZERuTitulo& t)
{
    return t.BankIssues ? QStringLiteral("1") : QStringLiteral("2");
}

QString TZERuBancoClass::InstructionCodes400(const TZERuTitulo& t)
{
    // Both instructions are trimmed and fitted to two characters before any rule below is applied.
    const QString code1 = fitLeft(t.Instruction1().trimmed(), 2, QStringLiteral("Instrução 1"));
    const QString code2 = fitLeft(t.Instruction2().trimmed(), 2, QStringLiteral("Instrução 2"));
    // Protest takes precedence over everything else: a code1 of "00" becomes "06", and the day
    // count follows it. Due on the 10th with protest on the 15th gives "06" followed by "05".
    if (t.ProtestDate().isValid() && t.ProtestDate() > t.DueDate())
        return (code1 == QLatin1String("00") ? QStringLiteral("06") : code1)
               + fitNumber(wholeDaysBetween(t.DueDate(), t.ProtestDate()), 2,
                           QStringLiteral("Dias de Protesto"));
    // With this class's mapping, which always returns "01", this branch is never taken.
    if (OccurrenceToRemittanceCode(t.Occurrence.Kind) == QLatin1String("31"))
        return QStringLiteral("9999");
    // Write-off days follow instruction 2, not instruction 1.
    if (t.WriteOffDate().isValid() && t.WriteOffDate() > t.DueDate())
        return code2 + fitNumber(wholeDaysBetween(t.DueDate(), t.WriteOffDate()), 2, QStringLiteral("Dias para Baixa"));
    return code1 + code2;
}

QString TZERuBancoClass::TitleCharacteristicCode(const TZERuTitulo& t)
{
    switch (t.CaracTitulo) {
    case TZERuCaracTitulo::tcVinculada: return QStringLiteral("2");
    case TZERuCaracTitulo::tcCaucionada: return QStringLiteral("3");
    case TZERuCaracTitulo::tcDescontada: return QStringLiteral("4");
    case TZERuCaracTitulo::tcVendor: return QStringLiteral("5");
    // tcSimples and any other value give "1".
    default: return QStringLiteral("1");
    }
}

QString TZERuBancoClass::ProtestOptionCode(const TZERuTitulo& t)
{
    switch (t.ProtestCode()) {
    case 1: return QStringLiteral("1");
    case 2: return QStringLiteral("2");
    case 3: return QStringLiteral("3");
    // Protest codes 4 and 5 become "7" and "8"; anything outside 1 to 5 gives "0".
    case 4: return QStringLiteral("7");
    case 5: return QStringLiteral("8");
    default: return QStringLiteral("0");
    }
}

QString TZERuBancoClass::ProtestDayKindCode(const TZERuTitulo& t)
{
    switch (t.ProtestDayKind) {
    case 0: return QStringLiteral("1");
    case 1: return QStringLiteral("2");
    // Any day kind other than 0 or 1 gives "3".
    default: return QStringLiteral("3");
    }
}

QString TZERuBancoClass::AcceptanceLetter(const TZERuTitulo& t)
{
    // Only Acceptance 0 counts as accepted.
    return t.Acceptance == 0 ? QStringLiteral("A") : QStringLiteral("N");
}

QString TZERuBancoClass::InterestCode(const TZERuTitulo& t)
{
    // An explicit interest code on the title takes precedence over the derived one.
    if (!t.InterestCode().isEmpty())
        return t.InterestCode();
    // Kinds 1 and 3 are treated as an amount ("2"), the others as a rate ("1"), matching the split
    // in InterestAmount. No interest at all gives "3".
    if (t.InterestValue > Currency())
        return (t.InterestKind == 1 || t.InterestKind == 3) ? QStringLiteral("2")
                                                            : QStringLiteral("1");
    return QStringLiteral("3");
}

QString TZERuBancoClass::InterestDateText(const TZERuTitulo& t, const QString& format)
{
    if (t.InterestValue > Currency() && t.InterestDate().isValid())
        return formatDate(t.InterestDate(), format);
    // With no interest or no valid date, the result is a run of zeros as wide as the format
    // string: "ddmmyyyy" gives eight zeros.
    return zeros(format.size());
}

QString TZERuBancoClass::DiscountCode(const TZERuTitulo& t)
{
    if (t.DiscountAmount1 > Currency())
        return t.DiscountKind1() == 2 ? QStringLiteral("2") : QStringLiteral("1");
    return QStringLiteral("0");
}

QString TZERuBancoClass::DiscountDateText(const TZERuTitulo& t, const QString& format)
{
    if (t.DiscountAmount1 > Currency() && t.DiscountDate1().isValid())
        return formatDate(t.DiscountDate1(), format);
    return zeros(format.size());
}

QString TZERuBancoClass::FineCode(const TZERuTitulo& t)
{
    return t.FinePercent > 0 ? QStringLiteral("2") : QStringLiteral("0");
}

QString TZERuBancoClass::FineDateText(const TZERuTitulo& t, const QString& format)
{
    // No fine means a run of zeros as wide as the format string.
    if (t.FinePercent <= 0)
        return zeros(format.size());
    if (t.FineDate().isValid())
        return formatDate(t.FineDate(), format);
    // Without a fine date the day after the due date is used. An invalid due date falls back to
    // 1899-12-30, so the printed date is 1899-12-31.
    const QDate due = t.DueDate().isValid() ? t.DueDate() : QDate(1899, 12, 30);
    return formatDate(due.addDays(1), format);
}

QString TZERuBancoClass::ReturnNossoNumero(const QString& line)
{
    // LerNossoNumeroCompleto reads TamanhoMaximoNossoNum characters. Otherwise
    // ReturnNossoNumeroSize is used, which in this class has the same value.
    const int size = Boleto().LerNossoNumeroCompleto ? TamanhoMaximoNossoNum
                                                     : ReturnNossoNumeroSize();
    // The column is 1-based, hence the -1: column 46 in 240 becomes mid(45), and column 71 in 400
    // becomes mid(70).
    return line.mid(ReturnNossoNumeroColumn() - 1, size);
}

int TZERuBancoClass::AccountLength() { return accountLength_; }
int TZERuBancoClass::AgencyLength() { return agencyLength_; }

int TZERuBancoClass::ReturnNossoNumeroColumn()
{
    // The column follows LayoutRemessa, not the file being read.
    return Layout() == TZERuLayoutRemessa::c240 ? 46 : 71;
}

int TZERuBancoClass::ReturnNossoNumeroSize() { return TamanhoMaximoNossoNum; }

int TZERuBancoClass::ReturnCarteiraColumn()
{
    return Layout() == TZERuLayoutRemessa::c240 ? 39 : 22;
}

QString TZERuBancoClass::ReturnOccurrenceDate240(const QString& line)
{
    const Fields d(line);
    // Reads ddmmyyyy at columns 138 to 145 and returns it as dd/mm/yyyy; an all-zero field gives
    // "00/00/0000", which ReadReturn240 treats as no date.
    return d.text(138, 139) + u'/' + d.text(140, 141) + u'/' + d.text(142, 145);
}

// Columns 106 to 130: 25 characters.
QString TZERuBancoClass::ReturnCompanyTitleId(const QString& line) { return Fields(line).text(106, 130); }

QString TZERuBancoClass::ReturnHeaderDocument240(const QString& line)
{
    // Only the digits are kept, so CheckReturnBeneficiary can compare them with digitsOf of the
    // cedente's CNPJ/CPF.
    return digitsOf(Fields(line).text(19, 32));
}

QString TZERuBancoClass::ReturnDocumentNumber(const QString& line)
{
    // 58 is a 0-based index, that is column 59, and DocumentNumberLength characters are read from
    // there.
    return line.mid(58, DocumentNumberLength);
}

void TZERuBancoClass::ReturnRejectionReasons400(const QString& line, TZERuTitulo& t)
{
    const Fields d(line);
    // Five two-character codes at columns 214 to 223; ReadReturn240 calls this for each segment T
    // line.
    for (int col = 214; col <= 222; col += 2) {
        const QString code = d.text(col, col + 1);
        // Blank and "00" codes are skipped, so a line without reasons adds nothing.
        if (code.trimmed().isEmpty() || code == QLatin1String("00"))
            continue;
        t.ReasonCodes << code;
        // The text comes through the facade, so it uses the current class's reason table with the
        // occurrence kind already set on the title.
        t.ReasonTexts << Banco->ReasonTextByNumber(t.Occurrence.Kind, toIntDef(code, 0));
    }
}

// Called for each detail line of the 240 return that is not segment T, after the base fields are
// stored.
void TZERuBancoClass::ReturnExtraFields(const QString&, TZERuTitulo&) {}

QString TZERuBancoClass::BeneficiaryKindCode()
{
    // Any inscription kind other than física gives "2".
    return Cedente().TipoInscricao() == TZERuPessoa::pFisica ? QStringLiteral("1")
                                                             : QStringLiteral("2");
}

QString TZERuBancoClass::IssueResponsibilityCode()
{
    switch (Cedente().ResponEmissao) {
    case TZERuResponEmissao::tbBancoEmite: return QStringLiteral("1");
    case TZERuResponEmissao::tbBancoReemite: return QStringLiteral("4");
    case TZERuResponEmissao::tbBancoNaoReemite: return QStringLiteral("5");
    // Any other responsibility gives "2".
    default: return QStringLiteral("2");
    }
}

QString TZERuBancoClass::ConvenioField(int width)
{
    // Both 240 headers ask for width 20.
    return fitLeft(Cedente().Convenio, width, QStringLiteral("Convênio"));
}

QString TZERuBancoClass::AgencyDigitField()
{
    return fitLeft(Cedente().AgenciaDigito, 1, QStringLiteral("Dígito da Agência"));
}

QString TZERuBancoClass::AccountDigitField()
{
    // A two-character account digit carries the agency/account digit in its last character
    // (see WriteHeader240): only the first belongs here.
    return padLeft(Cedente().ContaDigito, 1, u'0');
}

QString TZERuBancoClass::AgencyAccountDigitField()
{
    // An empty digit becomes one blank.
    return padLeft(Cedente().DigitoVerificadorAgenciaConta, 1, u' ');
}

QString TZERuBancoClass::ReservedProductionField()
{
    // 20 + 20 + 29 = 69 characters, exactly columns 172 to 240 of the file header.
    return blanks(20) + padRight(QStringLiteral("REMESSA-PRODUCAO"), 20) + blanks(29);
}

// Empty means accountGroup writes agency, account and digits, and ReadReturn240 reads them back
// the same way.
QString TZERuBancoClass::HeaderBeneficiaryCode240() { return {}; }

QString TZERuBancoClass::DocumentTypeCode()
{
    // Any document type other than 2 gives "1".
    return Cedente().DocumentType == 2 ? QStringLiteral("2") : QStringLiteral("1");
}

// Same test as AcceptanceLetter, but written as "S" or "N".
QString TZERuBancoClass::AcceptanceYesNo(const TZERuTitulo& t)
{
    return t.Acceptance == 0 ? QStringLiteral("S") : QStringLiteral("N");
}

void TZERuBancoClass::CheckAgency()
{
    // Each of these checks throws a BoletoException when its cedente field is empty and does
    // nothing otherwise.
    if (Cedente().Agencia().isEmpty())
        throw BoletoException(QStringLiteral("Agência não informada"));
}

void TZERuBancoClass::CheckAgencyDigit()
{
    if (Cedente().AgenciaDigito.isEmpty())
        throw BoletoException(QStringLiteral("Dígito da agência não informado"));
}

void TZERuBancoClass::CheckAccount()
{
    if (Cedente().Conta().isEmpty())
        throw BoletoException(QStringLiteral("Conta não informada"));
}

void TZERuBancoClass::CheckAccountDigit()
{
    if (Cedente().ContaDigito.isEmpty())
        throw BoletoException(QStringLiteral("Dígito da conta não informado"));
}

void TZERuBancoClass::CheckBeneficiaryName()
{
    if (Cedente().Nome.isEmpty())
        throw BoletoException(QStringLiteral("Nome do cedente não informado"));
}

QString TZERuBancoClass::NossoNumeroCheckDigit(const TZERuTitulo& t)
{
    // Reset first, then only weights above 0 replace the calculator's defaults, so a setting of 0
    // keeps the default.
    CheckDigitCalculator.Reset();
    if (NossoNumeroWeightFirst > 0)
        CheckDigitCalculator.MultiplierStart = NossoNumeroWeightFirst;
    if (NossoNumeroWeightLast > 0)
        CheckDigitCalculator.MultiplierEnd = NossoNumeroWeightLast;
    if (NossoNumeroWeightStart > 0)
        CheckDigitCalculator.CurrentMultiplier = NossoNumeroWeightStart;
    CheckDigitCalculator.Document = NossoNumeroDigitInput(t);
    CheckDigitCalculator.Calculate();
    // The digit is read right after Calculate, because NossoNumeroDigitText reads the calculator's
    // FinalDigit.
    return NossoNumeroDigitText();
}

int TZERuBancoClass::MaxNossoNumeroLength(const QString&, const QString&, const QString&)
{
    // Goes through the facade, which reads the current class's TamanhoMaximoNossoNum.
    return Banco->TamanhoMaximoNossoNum();
}

QString TZERuBancoClass::DiscountKindCode(int discountKind)
{
    // Kinds 0 to 7 are written as their digit; anything else gives "0".
    return (discountKind >= 0 && discountKind <= 7) ? QString::number(discountKind)
                                                    : QStringLiteral("0");
}

// Default tables: texts are empty and every code maps to toeRemessaRegistrar.
QString TZERuBancoClass::OccurrenceText(TZERuOccurrenceType) { return {}; }
TZERuOccurrenceType TZERuBancoClass::OccurrenceFromReturnCode(int) { return toeRemessaRegistrar; }
QString TZERuBancoClass::OccurrenceToReturnCode(TZERuOccurrenceType) { return {}; }
QString TZERuBancoClass::ReasonTextByNumber(TZERuOccurrenceType, int) { return {}; }
QString TZERuBancoClass::ReasonTextByCode(TZERuOccurrenceType, const QString&) { return {}; }
QString TZERuBancoClass::InstructionKindText(int) { return {}; }
QString TZERuBancoClass::InstructionKindCode(int) { return {}; }
TZERuOccurrenceType TZERuBancoClass::OccurrenceFromRemittanceCode(int) { return toeRemessaRegistrar; }
QString TZERuBancoClass::OccurrenceToRemittanceCode(TZERuOccurrenceType)
{
    return QStringLiteral("01");
}

// --- barcode and digitable line -----------------------------------------------------------

QString TZERuBancoClass::BuildBarcode(const TZERuTitulo& t)
{
    // Bank number (3), currency "9", due factor (4), amount (10) and the free field.
    const QString s = fitNumber(Numero, 3, QStringLiteral("Número do Banco")) + u'9'
                      + DueDateFactor(t.DueDate())
                      + fitAmount(t.DocumentAmount(), 10, QStringLiteral("Valor do Documento"))
                      + BarcodeFreeField(t);
    // The check digit is computed over the string without it and inserted as the fifth character.
    return s.left(4) + BarcodeCheckDigit(s) + s.mid(4);
}

QString TZERuBancoClass::NossoNumeroForPrint(const TZERuTitulo& t) { return t.NossoNumero(); }

QString TZERuBancoClass::BuildDigitableLine(const QString& barcode, const TZERuTitulo&)
{
    TZERuCalcDigito& calc = CheckDigitCalculator;
    calc.Reset();
    // Modulo 10 with weights running between 1 and 2, starting at 2, for all three field digits.
    calc.FormulaKind = TZERuCalcDigito::Modulo10;
    calc.MultiplierStart = 1;
    calc.MultiplierEnd = 2;
    calc.CurrentMultiplier = 2;
    auto digit = [&](const QString& doc) {
        calc.Document = doc;
        calc.Calculate();
        return QString::number(calc.FinalDigit);
    };
    // Field 1 is the bank number, "9" and barcode characters 19 to 23. Fields 2 and 3 are barcode
    // characters 24 to 33 and 34 to 43, each followed by its own digit.
    const QString doc1 = barcode.mid(0, 3) + u'9' + barcode.mid(19, 5);
    const QString doc2 = barcode.mid(24, 10);
    const QString doc3 = barcode.mid(34, 10);
    const QString f1 = doc1.mid(0, 5) + u'.' + doc1.mid(5, 4) + digit(doc1);
    const QString f2 = doc2.mid(0, 5) + u'.' + doc2.mid(5, 5) + digit(doc2);
    const QString f3 = doc3.mid(0, 5) + u'.' + doc3.mid(5, 5) + digit(doc3);
    // Each field is split by a dot after its fifth character. The line ends with the barcode check
    // digit (index 4) and the 14 characters of factor and amount (index 5 to 18).
    return f1 + u' ' + f2 + u' ' + f3 + u' ' + barcode.mid(4, 1) + u' ' + barcode.mid(5, 14);
}

QString TZERuBancoClass::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    // Printed as agency-digit/account-digit.
    return c.Agencia() + u'-' + c.AgenciaDigito + u'/' + c.Conta() + u'-' + c.ContaDigito;
}

QString TZERuBancoClass::CarteiraForPrint(const TZERuTitulo& t) { return t.Carteira(); }

// --- remittance records -------------------------------------------------------------------

void TZERuBancoClass::WriteHeader400(TZERuRemessa& file)
{
    const TZERuBoleto& b = Boleto();
    Record r(400);
    // The header is the file's first line, so its sequence is fixed at 000001.
    r.put(1, 11, "01REMESSA01", "Identificação do Arquivo");
    r.put(12, 26, Text{QStringLiteral("COBRANCA")}, "Literal de Serviço");
    r.put(27, 46, Padded{Cedente().CodigoCedente}, "Código do Cedente");
    r.put(47, 76, Text{Cedente().Nome}, "Nome do Cedente");
    r.put(77, 79, Numero, "Número do Banco");
    r.put(80, 94, Text{Nome}, "Nome do Banco");
    // The boleto's file date is used when valid; otherwise the file's generation time.
    r.put(95, 100, b.DataArquivo.isValid() ? b.DataArquivo : file.Now.date(), "Data de Gravação");
    r.blanks(101, 107);
    r.put(108, 110, TextRight{HeaderSystemCode}, "Código do Sistema");
    r.put(111, 117, file.FileNumber, "Número do Arquivo");
    r.blanks(118, 394);
    r.put(395, 400, "000001", "Sequencial do registro");
    // The whole record is upper-cased, the names included.
    r.upperCase();
    file.Add(r.text());
}

namespace {

// Positions 59 to 72 (60 to 73 in the lot header): the beneficiary's code when the bank has
// one, otherwise the account with its digit and the agency/account digit.
void accountGroup(Record& r, int first, TZERuBancoClass& bank)
{
    // A non-empty code takes the whole 14-column group; otherwise 12 columns of account, then the
    // account digit and the agency/account digit.
    const QString code = bank.HeaderBeneficiaryCode240().trimmed();
    if (!code.isEmpty()) {
        r.put(first, first + 13, Padded{code}, "Código do Cedente");
        return;
    }
    r.put(first, first + 11, Padded{bank.Cedente().Conta()}, "Conta");
    r.put(first + 12, first + 12, Exact{bank.AccountDigitField()}, "Dígito da Conta");
    r.put(first + 13, first + 13, Exact{bank.AgencyAccountDigitField()}, "Dígito da Agência/Conta");
}

} // namespace

void TZERuBancoClass::WriteHeader240(TZERuRemessa& file)
{
    TZERuCedente& c = Cedente();
    // This changes the cedente itself. With a two-character ContaDigito and no agency/account
    // digit, its last character becomes that digit: "5X" sets "X", and the value stays after the
    // write.
    if (c.ContaDigito.size() > 1 && c.DigitoVerificadorAgenciaConta.trimmed().isEmpty())
        c.DigitoVerificadorAgenciaConta = c.ContaDigito.right(1);
    const QString document = digitsOf(c.CNPJCPF());
    const QDateTime& now = file.Now;

    Record h(240);
    h.put(1, 3, Numero, "Número do Banco");
    // Lot "0000" and record type "0" mark the file header.
    h.put(4, 7, "0000", "Lote de Serviço");
    h.put(8, 8, "0", "Tipo de Registro");
    h.blanks(9, 17);
    h.put(18, 18, Exact{BeneficiaryKindCode()}, "Tipo de Inscrição do Cedente");
    // 14 columns for the document here, 15 in the lot header; the agency is digits only here but
    // written as typed in the lot header.
    h.put(19, 32, Padded{document}, "CNPJ/CPF do Cedente");
    h.put(33, 52, Exact{ConvenioField(20)}, "Convênio");
    h.put(53, 57, Padded{digitsOf(c.Agencia())}, "Agência");
    h.put(58, 58, Exact{AgencyDigitField()}, "Dígito da Agência");
    accountGroup(h, 59, *this);
    h.put(73, 102, Text{c.Nome}, "Nome do Cedente");
    h.put(103, 132, Text{Nome}, "Nome do Banco");
    h.blanks(133, 142);
    h.put(143, 143, "1", "Código Remessa");
    h.put(144, 151, now.date(), "Data de Geração");
    h.put(152, 157, Exact{now.time().toString(u"HHmmss")}, "Hora de Geração");
    h.put(158, 163, file.FileNumber, "Número do Arquivo");
    h.put(164, 166, LayoutVersaoArquivo, "Versão do Layout do Arquivo");
    h.put(167, 171, Padded{DensidadeGravacao}, "Densidade de Gravação");
    h.put(172, 240, Exact{ReservedProductionField()}, "Reservado");
    file.Add(h.text());

    Record l(240);
    l.put(1, 3, Numero, "Número do Banco");
    // The lot header carries the file's lot number and record type "1".
    l.put(4, 7, file.LotNumber, "Lote de Serviço");
    l.put(8, 8, "1", "Tipo de Registro");
    l.put(9, 9, "R", "Tipo de Operação");
    l.put(10, 11, "01", "Tipo de Serviço");
    l.blanks(12, 13);
    l.put(14, 16, LayoutVersaoLote, "Versão do Layout do Lote");
    l.blanks(17, 17);
    l.put(18, 18, Exact{BeneficiaryKindCode()}, "Tipo de Inscrição do Cedente");
    l.put(19, 33, Padded{document}, "CNPJ/CPF do Cedente");
    l.put(34, 53, Exact{ConvenioField(20)}, "Convênio");
    l.put(54, 58, Padded{c.Agencia()}, "Agência");
    l.put(59, 59, Exact{AgencyDigitField()}, "Dígito da Agência");
    accountGroup(l, 60, *this);
    l.put(74, 103, Text{c.Nome}, "Nome do Cedente");
    l.blanks(104, 143, "Mensagem 1");
    l.blanks(144, 183, "Mensagem 2");
    l.put(184, 191, file.FileNumber, "Número do Arquivo");
    l.put(192, 199, now.date(), "Data de Gravação");
    l.zeros(200, 207, "Data do Crédito");
    l.blanks(208, 240);
    file.Add(l.text());
}

// The base class writes no 400 detail lines.
void TZERuBancoClass::WriteDetail400(const TZERuTitulo&, TZERuRemessa&) {}

void TZERuBancoClass::WriteDetail240(const TZERuTitulo&, TZERuRemessa& file)
{
    // No segments of its own: the frame still writes one empty line for the title.
    file.Add(QString());
}

void TZERuBancoClass::WriteTrailer400(TZERuRemessa& file)
{
    Record r(400);
    r.put(1, 1, "9", "Identificação do Registro");
    r.blanks(2, 394);
    // One past the lines already in the file: a header and three details give 000005.
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    r.upperCase();
    file.Add(r.text());
}

void TZERuBancoClass::WriteTrailer240(TZERuRemessa& file)
{
    // A detail writer that keeps no count is taken to write three segments per title.
    if (file.LotRecordCount == 0)
        file.LotRecordCount = 3 * file.TitleCount();
    Record lot(240);
    lot.put(1, 3, Numero, "Número do Banco");
    lot.put(4, 7, file.LotNumber, "Lote de Serviço");
    lot.put(8, 8, "5", "Tipo de Registro");
    lot.blanks(9, 17);
    // Adds the lot header and the lot trailer: 6 segments give 8.
    lot.put(18, 23, file.LotRecordCount + 2, "Quantidade de registros do lote");
    lot.put(24, 29, file.LotTitleCount, "Quantidade de títulos do lote");
    lot.put(30, 46, file.LotTotalAmount, "Valor total do lote");
    lot.zeros(47, 52);
    lot.zeros(53, 69);
    lot.zeros(70, 75);
    lot.zeros(76, 92);
    lot.zeros(93, 98);
    lot.zeros(99, 115);
    lot.blanks(116, 123);
    lot.blanks(124, 240);
    file.Add(lot.text());

    Record f(240);
    f.put(1, 3, Numero, "Número do Banco");
    // Lot "9999" and record type "9" mark the file trailer of the only lot.
    f.put(4, 7, "9999", "Lote de Serviço");
    f.put(8, 8, "9", "Tipo de Registro");
    f.blanks(9, 17);
    f.put(18, 23, "000001", "Quantidade de lotes do arquivo");
    // Adds the file header and file trailer too: 6 segments give 10.
    f.put(24, 29, file.LotRecordCount + 4, "Quantidade de registros do arquivo");
    f.put(30, 35, "000000", "Quantidade de contas");
    f.blanks(36, 240);
    file.Add(f.text());
}

// --- return files -------------------------------------------------------------------------

static void readReasons400(TZERuBancoClass& bank, const Fields& line, TZERuTitulo& t)
{
    // A blank occurrence code counts as 0.
    const int code = line.is(109, 110, QLatin1StringView("  ")) ? 0 : line.number(109, 110);
    // Occurrence 19 carries one letter at column 295 instead of reason codes; "A" reads as
    // accepted, and any other letter as disregarded.
    if (code == 19) {
        const QString r = line.text(295, 295);
        t.ReasonCodes << r;
        t.ReasonTexts << (r == QLatin1String("A") ? QStringLiteral("A - Aceito")
                                                  : QStringLiteral("D - Desprezado"));
        return;
    }
    // A reason that is not a number (such as "P3") is a real code, never "no reason".
    auto isZero = [](const QString& r) { return isNumber(r) && toIntDef(r, 1) == 0; };
    // For these occurrences a zero first reason is still looked up in the bank's table instead of
    // being read as "Sem Motivo".
    static const QList<int> alwaysFirst = {2, 6, 9, 10, 12, 13, 14, 15, 17};
    for (int i = 0; i < 5; ++i) {
        // Five two-character reasons at columns 319 to 328; blanks are read as "00".
        QString r = line.text(319 + 2 * i, 320 + 2 * i);
        if (r == QLatin1String("  "))
            r = QStringLiteral("00");
        // Only the first position records a zero reason. Occurrence 3 with first reason "00" gives
        // "00"/"Sem Motivo"; occurrence 6 with "00" looks up the bank text.
        if (i == 0 && !alwaysFirst.contains(code) && isZero(r)) {
            t.ReasonCodes << QStringLiteral("00");
            t.ReasonTexts << QStringLiteral("Sem Motivo");
            continue;
        }
        if (i > 0 && isZero(r))
            continue;
        t.ReasonCodes << r;
        t.ReasonTexts << bank.ReasonTextByCode(t.Occurrence.Kind, r);
    }
}

void TZERuBancoClass::ReadReturn400(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // An unreadable bank number reads as -1, so it never matches.
    if (header.number(77, 79, -1) != Numero)
        RaiseNotThisBank();

    const QString code = header.text(27, 46).trimmed();
    const QString name = header.text(47, 76).trimmed();
    b.NumeroArquivo = header.number(109, 113);
    // A zero date field leaves the boleto's earlier date as it was.
    if (header.number(95, 100) > 0)
        b.DataArquivo = header.date(95, 100);
    if (header.number(380, 385) > 0)
        b.DataCreditoLanc = header.date(380, 385);

    const QString* second = file.SecondLine();
    if (!second)
        throw BoletoException(QStringLiteral("O Arquivo de Retorno não tem registro de detalhe."));
    const Fields first(*second);
    // The agency and account widths set the columns: AgencyLength 4 reads 26 to 29, and
    // AccountLength 8 reads 30 to 37 with the account digit at 38.
    const int agencyEnd = 25 + AgencyLength();
    const int accountEnd = 29 + AccountLength();
    const QString agency = first.text(26, agencyEnd).trimmed();
    const QString account = first.text(30, accountEnd).trimmed();
    const QString accountDigit = first.text(accountEnd + 1, accountEnd + 1);
    const int kind = first.number(2, 3);
    // Kind 11 reads the document at columns 7 to 17 (11 characters); any other kind reads columns
    // 4 to 17 (14 characters).
    const QString document = kind == 11 ? first.text(7, 17) : first.text(4, 17);

    // Agency and trailing account digits are checked against the cedente unless LeCedenteRetorno
    // is set.
    CheckReturnBeneficiary(agency, account, false, QString());
    // When the cedente is not taken from the file, the header code must equal CodigoCedente
    // zero-padded to 20.
    if (!b.LeCedenteRetorno && code != padLeft(c.CodigoCedente, 20, u'0'))
        throw BoletoException(QStringLiteral("Código da Empresa do arquivo inválido"));
    // The inscription kind is overwritten even when the rest of the cedente is kept.
    c.SetTipoInscricao(kind == 11 ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);
    if (b.LeCedenteRetorno) {
        try {
            c.SetCNPJCPF(document);
        } catch (const BoletoException&) {
            // A document the validator refuses is left out; the rest of the file still counts.
        }
        c.CodigoCedente = code;
        c.Nome = name;
        c.SetAgencia(agency);
        c.AgenciaDigito = QStringLiteral("0");
        c.SetConta(account);
        c.ContaDigito = accountDigit;
    }

    // Titles from any earlier read are dropped.
    b.ListadeBoletos().Clear();
    const int carteira = ReturnCarteiraColumn();
    QString line;
    while (file.NextDetail(line)) {
        if (line.startsWith(u'4')) {
            // A line starting with "4" belongs to the last title added, which the hook receives;
            // the base hook ignores it.
            ReadReturnLineHook(b.ListadeBoletos().Last(), line);
            continue;
        }
        if (!line.startsWith(u'1'))
            continue;
        const Fields d(line);
        TZERuTitulo& t = b.AddTitle();
        t.CompanyTitleId = d.text(38, 62);
        t.DocumentNumber = d.text(117, 126);
        // The kind is set before readReasons400 because the reason texts are looked up by kind.
        t.Occurrence.Kind = OccurrenceFromReturnCode(d.number(109, 110));
        readReasons400(*this, d, t);
        t.OccurrenceDate = d.date(111, 116);
        t.StoreDueDate(d.date(147, 152));
        t.StoreAmount(d.amount(153, 165));
        t.IOFAmount = d.amount(215, 227);
        t.AbatementAmount = d.amount(228, 240);
        t.DiscountAmount1 = d.amount(241, 253);
        t.ReceivedAmount = d.amount(254, 266);
        // The paid amount is taken as equal to the received amount.
        t.PaidAmount = t.ReceivedAmount;
        t.InterestValue = d.amount(267, 279);
        t.OtherCredits = d.amount(280, 292);
        // Three characters starting at the column chosen by LayoutRemessa.
        t.StoreCarteira(d.text(carteira, carteira + 2));
        t.StoreNossoNumero(ReturnNossoNumero(line));
        t.CollectionFee = d.amount(176, 188);
        t.OtherExpenses = d.amount(189, 201);
        // An unreadable settlement bank is stored as -1.
        t.Settlement.Bank = d.number(166, 168, -1);
        t.Settlement.Agency = d.text(169, 172);
        t.Settlement.Origin.clear();
        t.CreditDate = d.date(296, 301);
    }
}

// "dd/mm/yyyy" of the digits at `first` (ddmmyyyy); zeros are no date.
static QDate date240(const Fields& line, int first)
{
    const QString text = line.text(first, first + 1) + u'/' + line.text(first + 2, first + 3) + u'/'
                         + line.text(first + 4, first + 7);
    // "00/00/0000" gives an invalid QDate; any other text goes to parseDate.
    return text == QLatin1String("00/00/0000") ? QDate() : parseDate(text);
}

void TZERuBancoClass::ReadReturn240(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // An unreadable bank number reads as -1, so it never matches.
    if (header.number(1, 3, -1) != Numero)
        RaiseNotThisBank();

    b.DataArquivo = date240(header, 144);
    b.NumeroArquivo = header.number(158, 163);
    const QString name = header.text(73, 102).trimmed();
    const QString document = ReturnHeaderDocument240(file.Header());
    const QString convenio = header.text(33, 52).trimmed();

    // Only the document is checked here; the empty account skips the agency and account test.
    CheckReturnBeneficiary(QString(), QString(), false, document);
    if (b.LeCedenteRetorno) {
        c.Nome = name;
        // Unlike the 400 reader, an exception from SetCNPJCPF is not caught here and ends the
        // read.
        c.SetCNPJCPF(document);
        c.Convenio = convenio;
        c.SetAgencia(header.text(53, 57).trimmed());
        c.AgenciaDigito = header.text(58, 58).trimmed();
        // Mirrors accountGroup: columns 59 to 72 hold the beneficiary code when the bank has one,
        // otherwise account and digit.
        if (!HeaderBeneficiaryCode240().trimmed().isEmpty()) {
            c.CodigoCedente = header.text(59, 72).trimmed();
        } else {
            c.SetConta(header.text(59, 70).trimmed());
            c.ContaDigito = header.text(71, 71).trimmed();
        }
        c.SetTipoInscricao(header.is(18, 18, QLatin1StringView("1")) ? TZERuPessoa::pFisica
                                                                     : TZERuPessoa::pJuridica);
    }

    b.ListadeBoletos().Clear();
    const int carteira = ReturnCarteiraColumn();
    QString line;
    while (file.NextDetail(line)) {
        const Fields d(line);
        // Only detail records (type "3" at column 8) are read; headers and trailers are skipped.
        if (!d.is(8, 8, QLatin1StringView("3")))
            continue;
        // Segment T starts a new title; any other segment fills in the title added last.
        const bool segmentT = d.is(14, 14, QLatin1StringView("T"));
        if (segmentT)
            b.AddTitle();
        TZERuTitulo* t = b.ListadeBoletos().Last();
        // A non-T segment that comes before any T has no title and is skipped.
        if (!t)
            continue;
        if (segmentT) {
            t->CompanyTitleId = ReturnCompanyTitleId(line);
            t->DocumentNumber = ReturnDocumentNumber(line);
            t->StoreCarteira(d.text(carteira, carteira + CarteiraLength - 1));
            const QString carac = d.text(58, 58);
            bool ok = false;
            const int caracCode = carac.toInt(&ok);
            // Column 58 must hold an integer; a blank throws. Values outside 1 to 5 leave
            // CaracTitulo as it was.
            if (!ok)
                throw BoletoException(
                    QStringLiteral("'%1' não é um valor inteiro válido").arg(carac));
            switch (caracCode) {
            case 1: t->CaracTitulo = TZERuCaracTitulo::tcSimples; break;
            case 2: t->CaracTitulo = TZERuCaracTitulo::tcVinculada; break;
            case 3: t->CaracTitulo = TZERuCaracTitulo::tcCaucionada; break;
            case 4: t->CaracTitulo = TZERuCaracTitulo::tcDescontada; break;
            case 5: t->CaracTitulo = TZERuCaracTitulo::tcVendor; break;
            default: break;
            }
            t->StoreDueDate(date240(d, 74));
            t->StoreAmount(d.amount(82, 96));
            t->StoreNossoNumero(ReturnNossoNumero(line));
            t->CollectionFee = d.amount(199, 213);
            // The kind is set before the reasons, since the reason texts depend on it.
            t->Occurrence.Kind = OccurrenceFromReturnCode(d.number(16, 17));
            ReturnRejectionReasons400(line, *t);
        } else {
            t->InterestValue = d.amount(18, 32);
            t->DiscountAmount1 = d.amount(33, 47);
            t->AbatementAmount = d.amount(48, 62);
            t->IOFAmount = d.amount(63, 77);
            t->ReceivedAmount = d.amount(78, 92);
            t->OtherExpenses = d.amount(108, 122);
            t->OtherCredits = d.amount(123, 137);
            const QString occurred = ReturnOccurrenceDate240(line);
            // An all-zero occurrence date leaves the title with no date.
            t->OccurrenceDate = occurred == QLatin1String("00/00/0000") ? QDate() : parseDate(occurred);
            t->CreditDate = date240(d, 146);
            ReturnExtraFields(line, *t);
        }
    }
}

// The base hook ignores the "4" lines of a 400 return, and the title pointer it gets.
void TZERuBancoClass::ReadReturnLineHook(TZERuTitulo*, const QString&) {}

double TZERuBancoClass::InterestAmount(const TZERuTitulo& t)
{
    // Kinds 1 and 3, or codes "2" and "B", make InterestValue an amount that is returned as is.
    if (t.InterestKind == 1 || t.InterestKind == 3 || t.InterestCode() == QLatin1String("2")
        || t.InterestCode() == QLatin1String("B"))
        return t.InterestValue.toDouble();
    // Otherwise it is a percentage of the document amount, rounded to 2 places: 2 on 150.00 gives
    // 3.00.
    return roundABNT(t.InterestValue.toDouble() / 100.0 * t.DocumentAmount().toDouble(), 2);
}

double TZERuBancoClass::FineAmount(const TZERuTitulo& t)
{
    // When FineIsValue is set, the stored figure is multiplied by 100: 2.5 gives 250.
    return t.FineIsValue ? t.FinePercent * 100 : t.FinePercent;
}

QString TZERuBancoClass::RemittanceFileName()
{
    const TZERuBoleto& b = Boleto();
    const QDir dir(b.DirArqRemessa);
    // A name given by the caller is used as is, joined to the remittance folder, with no check for
    // an existing file.
    if (!b.NomeArqRemessa.isEmpty())
        return dir.filePath(b.NomeArqRemessa);
    const QString day = formatDate(Clock::today(), QStringLiteral("ddmm"));
    // Otherwise the name is "cb", the day and month as ddmm, a two-digit counter from 01 to 99 and
    // ".rem"; the first name not on disk is returned.
    for (int n = 1; n <= 99; ++n) {
        const QString path =
            dir.filePath(QStringLiteral("cb%1%2.rem").arg(day).arg(n, 2, 10, QChar(u'0')));
        if (!QFileInfo::exists(path))
            return path;
    }
    // Every name of the day is taken: writing would replace an earlier remittance.
    throw BoletoException(
        QStringLiteral("Já existem 99 arquivos de remessa com a data de hoje na pasta:\r\n%1")
            .arg(b.DirArqRemessa));
}

bool TZERuBancoClass::CheckReturnBeneficiary(const QString& agency, const QString& account,
                                             bool exact, const QString& document)
{
    const TZERuBoleto& b = Boleto();
    // Taking the cedente from the file skips every check.
    if (b.LeCedenteRetorno)
        return true;
    const TZERuCedente& c = Cedente();
    // An empty document is not checked; a non-empty one must equal the cedente's CNPJ/CPF digits.
    if (!document.isEmpty() && document != digitsOf(c.CNPJCPF()))
        throw BoletoException(
            QStringLiteral("CNPJ\\CPF: %1 do arquivo não corresponde aos dados do Cedente!")
                .arg(document));
    if (!account.isEmpty()) {
        // The different defaults, -1 and -2, make two unreadable agencies compare unequal.
        bool ok = toIntDef(agency, -1) == toIntDef(digitsOf(c.Agencia()), -2);
        if (ok) {
            // In exact mode the account is compared as a number with CodigoCedente. Otherwise it
            // must match the end of the cedente's account digits: "12345" matches "0012345".
            if (exact)
                ok = toIntDef(account, -1) == toIntDef(digitsOf(c.CodigoCedente), -2);
            else
                ok = account == digitsOf(c.Conta()).right(account.size());
        }
        if (!ok)
            throw BoletoException(
                QStringLiteral(
                    "Agencia: %1 \\ Conta: %2 do arquivo não correspondem aos dados do Cedente!")
                    .arg(agency, account));
    }
    // Every path either returns true or throws, so a caller never sees false.
    return true;
}

} // namespace zedmar
