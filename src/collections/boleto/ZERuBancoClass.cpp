#include "collections/boleto/ZERuBancoClass.h"

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"

#include <QDir>
#include <QFileInfo>

namespace zedmar {

using namespace cnab;

namespace {

// Resets the lot counters however the trailer ends, so that a failed file does not leave
// its counts to the next one.
struct LotCounterReset {
    TZERuBancoClass& bank;
    ~LotCounterReset() { bank.ResetLotCounters(); }
};

} // namespace

TZERuBancoClass::TZERuBancoClass(TZERuBanco* owner) : Banco(owner) {}

TZERuBancoClass::~TZERuBancoClass() = default;

TZERuBoleto& TZERuBancoClass::Boleto() const { return Banco->Boleto(); }
TZERuCedente& TZERuBancoClass::Cedente() const { return Banco->Boleto().Cedente(); }
TZERuLayoutRemessa TZERuBancoClass::Layout() const { return Banco->Boleto().LayoutRemessa; }

void TZERuBancoClass::ResetLotCounters()
{
    LotRecordCount = 0;
    LotTitleCount = 0;
    LotTotalAmount = Currency();
}

QString TZERuBancoClass::UnknownOccurrenceText(TZERuOccurrenceType kind)
{
    Q_UNUSED(kind);
    return QStringLiteral("Código de ocorrência desconhecido");
}

void TZERuBancoClass::RaiseNotThisBank()
{
    throw BoletoException(Boleto().NomeArqRetorno + QStringLiteral("não é um arquivo de retorno do ")
                          + Nome);
}

// --- codes and texts ----------------------------------------------------------------------

QString TZERuBancoClass::DefaultPaymentPlace()
{
    return QStringLiteral("Pagar preferencialmente nas agencias do %1").arg(Nome);
}

QString TZERuBancoClass::DueDateFactor(const QDate& date)
{
    if (!date.isValid())
        return QStringLiteral("0000");
    // The factor runs from 1000 to 9999 and starts again at 1000 every 9000 days.
    const qint64 diff = QDate(2000, 7, 3).daysTo(date);
    qint64 n = diff % 9000 + 1000;
    if (n < 0)
        n = 0;
    return QString::number(n).rightJustified(4, u'0');
}

QString TZERuBancoClass::BarcodeCheckDigit(const QString& barcode43)
{
    CheckDigitCalculator.Reset();
    CheckDigitCalculator.Document = barcode43;
    CheckDigitCalculator.Calculate();
    const int d = CheckDigitCalculator.FinalDigit;
    return (d == 0 || d >= 10) ? QStringLiteral("1") : QString::number(d);
}

QString TZERuBancoClass::FormatInterestValue(int width, const TZERuTitulo& t)
{
    qint64 value;
    if (CasasDecimaisMoraJuros <= 4) {
        value = scaled(t.InterestValue, CasasDecimaisMoraJuros);
    } else {
        value = t.InterestValue.raw();
        for (int i = 4; i < CasasDecimaisMoraJuros; ++i)
            value *= 10;
    }
    return fitNumber(value, width, QStringLiteral("Valor de Mora/Juros"));
}

QString TZERuBancoClass::NossoNumeroDigitInput(const TZERuTitulo& t)
{
    return t.Carteira() + t.NossoNumero();
}

QString TZERuBancoClass::NossoNumeroDigitText()
{
    return QString::number(CheckDigitCalculator.FinalDigit);
}

QString TZERuBancoClass::BarcodeFreeField(const TZERuTitulo&) { return {}; }

void TZERuBancoClass::NossoNumeroForFile(QString& nossoNumero, QString& digit,
                                         const TZERuTitulo& t)
{
    nossoNumero = QStringLiteral("0");
    digit = QStringLiteral("0");
    if (Cedente().ResponEmissao == TZERuResponEmissao::tbBancoEmite) {
        nossoNumero = zeros(MaxNossoNumeroLength(t.Carteira(), t.NossoNumero(), QString()));
        return;
    }
    nossoNumero = t.NossoNumero();
    digit = nossoNumero.isEmpty() ? QStringLiteral("0") : NossoNumeroCheckDigit(t);
}

QString TZERuBancoClass::MessageRecord400(const TZERuTitulo& t, int sequence)
{
    if (t.Messages.size() <= 1)
        return {};
    QString nn, digit;
    NossoNumeroForFile(nn, digit, t);
    QString r = QStringLiteral("2");
    for (int i = 1; i <= 4; ++i)
        r += padRight(i < t.Messages.size() ? foldAccents(t.Messages[i]) : QString(), 80);
    r += zeros(6) + zeros(13) + zeros(6) + zeros(13);
    r += blanks(7);
    r += fitNumber(qMax(toIntDef(t.Carteira().trimmed(), 0), 0), 3, QStringLiteral("Carteira"));
    r += fitNumber(toIntDef(digitsOf(Cedente().Agencia()), 0), 5, QStringLiteral("Agência"));
    r += fitNumber(toIntDef(digitsOf(Cedente().Conta()), 0), 7, QStringLiteral("Conta"));
    r += Cedente().ContaDigito;
    r += nn + digit;
    r += fitNumber(sequence + 1, 6, QStringLiteral("Sequencial do registro"));
    return r;
}

QString TZERuBancoClass::DocumentKindCode(const TZERuTitulo& t)
{
    const QString kind = t.DocumentKind.trimmed().toUpper();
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
        {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"REC", "05"}, {"LC", "10"},
        {"ND", "11"}, {"DS", "12"}, {"BDP", "32"}, {"OU", "99"}};
    for (const auto& [k, code] : codes400)
        if (kind == QLatin1String(k))
            return QLatin1String(code);
    return t.DocumentKind;
}

QString TZERuBancoClass::PayerKindCode(const TZERuTitulo& t)
{
    switch (t.Sacado.PersonKind) {
    case TZERuPessoa::pFisica: return QStringLiteral("01");
    case TZERuPessoa::pJuridica: return QStringLiteral("02");
    default: return QStringLiteral("99");
    }
}

QString TZERuBancoClass::GuarantorKindCode(const TZERuTitulo& t)
{
    switch (t.Sacado.Guarantor.PersonKind) {
    case TZERuPessoa::pFisica: return QStringLiteral("1");
    case TZERuPessoa::pJuridica: return QStringLiteral("2");
    case TZERuPessoa::pOutras: return QStringLiteral("9");
    default: return QStringLiteral("0");
    }
}

QString TZERuBancoClass::IssuerCode(const TZERuTitulo& t)
{
    return t.BankIssues ? QStringLiteral("1") : QStringLiteral("2");
}

QString TZERuBancoClass::InstructionCodes400(const TZERuTitulo& t)
{
    const QString code1 = fitLeft(t.Instruction1.trimmed(), 2, QStringLiteral("Instrução 1"));
    const QString code2 = fitLeft(t.Instruction2.trimmed(), 2, QStringLiteral("Instrução 2"));
    if (t.ProtestDate().isValid() && t.ProtestDate() > t.DueDate())
        return (code1 == QLatin1String("00") ? QStringLiteral("06") : code1)
            + fitNumber(wholeDaysBetween(t.DueDate(), t.ProtestDate()), 2,
                        QStringLiteral("Dias de Protesto"));
    if (OccurrenceToRemittanceCode(t.Occurrence.Kind) == QLatin1String("31"))
        return QStringLiteral("9999");
    if (t.WriteOffDate.isValid() && t.WriteOffDate > t.DueDate())
        return code2 + fitNumber(wholeDaysBetween(t.DueDate(), t.WriteOffDate), 2,
                                 QStringLiteral("Dias para Baixa"));
    return code1 + code2;
}

QString TZERuBancoClass::TitleCharacteristicCode(const TZERuTitulo& t)
{
    switch (t.CaracTitulo) {
    case TZERuCaracTitulo::tcVinculada: return QStringLiteral("2");
    case TZERuCaracTitulo::tcCaucionada: return QStringLiteral("3");
    case TZERuCaracTitulo::tcDescontada: return QStringLiteral("4");
    case TZERuCaracTitulo::tcVendor: return QStringLiteral("5");
    default: return QStringLiteral("1");
    }
}

QString TZERuBancoClass::ProtestOptionCode(const TZERuTitulo& t)
{
    switch (t.ProtestCode) {
    case 1: return QStringLiteral("1");
    case 2: return QStringLiteral("2");
    case 3: return QStringLiteral("3");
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
    default: return QStringLiteral("3");
    }
}

QString TZERuBancoClass::AcceptanceLetter(const TZERuTitulo& t)
{
    return t.Acceptance == 0 ? QStringLiteral("A") : QStringLiteral("N");
}

QString TZERuBancoClass::InterestCode(const TZERuTitulo& t)
{
    if (!t.InterestCode().isEmpty())
        return t.InterestCode();
    if (t.InterestValue > Currency())
        return (t.InterestKind == 1 || t.InterestKind == 3) ? QStringLiteral("2")
                                                             : QStringLiteral("1");
    return QStringLiteral("3");
}

QString TZERuBancoClass::InterestDateText(const TZERuTitulo& t, const QString& format)
{
    if (t.InterestValue > Currency() && t.InterestDate.isValid())
        return formatDate(t.InterestDate, format);
    return zeros(format.size());
}

QString TZERuBancoClass::DiscountCode(const TZERuTitulo& t)
{
    if (t.DiscountAmount1 > Currency())
        return t.DiscountKind1 == 2 ? QStringLiteral("2") : QStringLiteral("1");
    return QStringLiteral("0");
}

QString TZERuBancoClass::DiscountDateText(const TZERuTitulo& t, const QString& format)
{
    if (t.DiscountAmount1 > Currency() && t.DiscountDate1.isValid())
        return formatDate(t.DiscountDate1, format);
    return zeros(format.size());
}

QString TZERuBancoClass::FineCode(const TZERuTitulo& t)
{
    return t.FinePercent > 0 ? QStringLiteral("2") : QStringLiteral("0");
}

QString TZERuBancoClass::FineDateText(const TZERuTitulo& t, const QString& format)
{
    if (t.FinePercent <= 0)
        return zeros(format.size());
    if (t.FineDate.isValid())
        return formatDate(t.FineDate, format);
    const QDate due = t.DueDate().isValid() ? t.DueDate() : QDate(1899, 12, 30);
    return formatDate(due.addDays(1), format);
}

QString TZERuBancoClass::ReturnNossoNumero(const QString& line)
{
    const int size = Boleto().LerNossoNumeroCompleto ? TamanhoMaximoNossoNum
                                                     : ReturnNossoNumeroSize();
    return line.mid(ReturnNossoNumeroColumn() - 1, size);
}

int TZERuBancoClass::AccountLength() { return accountLength_; }
int TZERuBancoClass::AgencyLength() { return agencyLength_; }

int TZERuBancoClass::ReturnNossoNumeroColumn()
{
    return Layout() == TZERuLayoutRemessa::c240 ? 46 : 71;
}

int TZERuBancoClass::ReturnNossoNumeroSize() { return TamanhoMaximoNossoNum; }

int TZERuBancoClass::ReturnCarteiraColumn()
{
    return Layout() == TZERuLayoutRemessa::c240 ? 39 : 22;
}

QString TZERuBancoClass::ReturnOccurrenceDate240(const QString& line)
{
    return cols(line, 138, 139) + u'/' + cols(line, 140, 141) + u'/' + cols(line, 142, 145);
}

QString TZERuBancoClass::ReturnCompanyTitleId(const QString& line) { return cols(line, 106, 130); }

QString TZERuBancoClass::ReturnHeaderDocument240(const QString& line)
{
    return digitsOf(cols(line, 19, 32));
}

QString TZERuBancoClass::ReturnDocumentNumber(const QString& line)
{
    return line.mid(58, DocumentNumberLength);
}

void TZERuBancoClass::ReturnRejectionReasons400(const QString& line, TZERuTitulo& t)
{
    for (int col = 214; col <= 222; col += 2) {
        const QString code = cols(line, col, col + 1);
        if (code.trimmed().isEmpty() || code == QLatin1String("00"))
            continue;
        t.ReasonCodes << code;
        t.ReasonTexts << Banco->ReasonTextByNumber(t.Occurrence.Kind, toIntDef(code, 0));
    }
}

void TZERuBancoClass::ReturnExtraFields(const QString&, TZERuTitulo&) {}

QString TZERuBancoClass::BeneficiaryKindCode()
{
    return Cedente().TipoInscricao() == TZERuPessoa::pFisica ? QStringLiteral("1")
                                                             : QStringLiteral("2");
}

QString TZERuBancoClass::IssueResponsibilityCode()
{
    switch (Cedente().ResponEmissao) {
    case TZERuResponEmissao::tbBancoEmite: return QStringLiteral("1");
    case TZERuResponEmissao::tbBancoReemite: return QStringLiteral("4");
    case TZERuResponEmissao::tbBancoNaoReemite: return QStringLiteral("5");
    default: return QStringLiteral("2");
    }
}

QString TZERuBancoClass::ConvenioField(int width)
{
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
    return padLeft(Cedente().DigitoVerificadorAgenciaConta, 1, u' ');
}

QString TZERuBancoClass::ReservedProductionField()
{
    return blanks(20) + padRight(QStringLiteral("REMESSA-PRODUCAO"), 20) + blanks(29);
}

QString TZERuBancoClass::HeaderBeneficiaryCode240() { return {}; }

QString TZERuBancoClass::DocumentTypeCode()
{
    return Cedente().DocumentType == 2 ? QStringLiteral("2") : QStringLiteral("1");
}

QString TZERuBancoClass::AcceptanceYesNo(const TZERuTitulo& t)
{
    return t.Acceptance == 0 ? QStringLiteral("S") : QStringLiteral("N");
}

void TZERuBancoClass::CheckAgency()
{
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
    CheckDigitCalculator.Reset();
    if (NossoNumeroWeightFirst > 0)
        CheckDigitCalculator.MultiplierStart = NossoNumeroWeightFirst;
    if (NossoNumeroWeightLast > 0)
        CheckDigitCalculator.MultiplierEnd = NossoNumeroWeightLast;
    if (NossoNumeroWeightStart > 0)
        CheckDigitCalculator.CurrentMultiplier = NossoNumeroWeightStart;
    CheckDigitCalculator.Document = NossoNumeroDigitInput(t);
    CheckDigitCalculator.Calculate();
    return NossoNumeroDigitText();
}

int TZERuBancoClass::MaxNossoNumeroLength(const QString&, const QString&, const QString&)
{
    return Banco->TamanhoMaximoNossoNum();
}

QString TZERuBancoClass::DiscountKindCode(int discountKind)
{
    return (discountKind >= 0 && discountKind <= 7) ? QString::number(discountKind)
                                                    : QStringLiteral("0");
}

QString TZERuBancoClass::OccurrenceText(TZERuOccurrenceType) { return {}; }
TZERuOccurrenceType TZERuBancoClass::OccurrenceFromReturnCode(int) { return 0; }
QString TZERuBancoClass::OccurrenceToReturnCode(TZERuOccurrenceType) { return {}; }
QString TZERuBancoClass::ReasonTextByNumber(TZERuOccurrenceType, int) { return {}; }
QString TZERuBancoClass::ReasonTextByCode(TZERuOccurrenceType, const QString&) { return {}; }
QString TZERuBancoClass::InstructionKindText(int) { return {}; }
QString TZERuBancoClass::InstructionKindCode(int) { return {}; }
TZERuOccurrenceType TZERuBancoClass::OccurrenceFromRemittanceCode(int) { return 0; }
QString TZERuBancoClass::OccurrenceToRemittanceCode(TZERuOccurrenceType)
{
    return QStringLiteral("01");
}

// --- barcode and digitable line -----------------------------------------------------------

QString TZERuBancoClass::BuildBarcode(const TZERuTitulo& t)
{
    const QString s = fitNumber(Numero, 3, QStringLiteral("Número do Banco")) + u'9'
        + DueDateFactor(t.DueDate())
        + fitAmount(t.DocumentAmount(), 10, QStringLiteral("Valor do Documento"))
        + BarcodeFreeField(t);
    return s.left(4) + BarcodeCheckDigit(s) + s.mid(4);
}

QString TZERuBancoClass::NossoNumeroForPrint(const TZERuTitulo& t) { return t.NossoNumero(); }

QString TZERuBancoClass::BuildDigitableLine(const QString& barcode, const TZERuTitulo&)
{
    TZERuCalcDigito& calc = CheckDigitCalculator;
    calc.Reset();
    calc.FormulaKind = TZERuCalcDigito::Modulo10;
    calc.MultiplierStart = 1;
    calc.MultiplierEnd = 2;
    calc.CurrentMultiplier = 2;
    auto digit = [&](const QString& doc) {
        calc.Document = doc;
        calc.Calculate();
        return QString::number(calc.FinalDigit);
    };
    const QString doc1 = barcode.mid(0, 3) + u'9' + barcode.mid(19, 5);
    const QString doc2 = barcode.mid(24, 10);
    const QString doc3 = barcode.mid(34, 10);
    const QString f1 = doc1.mid(0, 5) + u'.' + doc1.mid(5, 4) + digit(doc1);
    const QString f2 = doc2.mid(0, 5) + u'.' + doc2.mid(5, 5) + digit(doc2);
    const QString f3 = doc3.mid(0, 5) + u'.' + doc3.mid(5, 5) + digit(doc3);
    return f1 + u' ' + f2 + u' ' + f3 + u' ' + barcode.mid(4, 1) + u' ' + barcode.mid(5, 14);
}

QString TZERuBancoClass::AgencyAccountForPrint(const TZERuTitulo&)
{
    const TZERuCedente& c = Cedente();
    return c.Agencia() + u'-' + c.AgenciaDigito + u'/' + c.Conta() + u'-' + c.ContaDigito;
}

QString TZERuBancoClass::CarteiraForPrint(const TZERuTitulo& t) { return t.Carteira(); }

// --- remittance records -------------------------------------------------------------------

void TZERuBancoClass::WriteHeader400(int fileNumber, QStringList& lines)
{
    const TZERuBoleto& b = Boleto();
    const QDate date = b.DataArquivo.isValid() ? b.DataArquivo : TZERuBoleto::Now().date();
    QString r = QStringLiteral("01REMESSA01") + padRight(QStringLiteral("COBRANCA"), 15)
        + fitLeft(Cedente().CodigoCedente, 20, QStringLiteral("Código do Cedente"))
        + padRight(Cedente().Nome, 30)
        + fitNumber(Numero, 3, QStringLiteral("Número do Banco")) + padRight(Nome, 15)
        + formatDate(date, QStringLiteral("ddmmyy")) + blanks(7)
        + padLeft(HeaderSystemCode, 3, u' ')
        + fitNumber(fileNumber, 7, QStringLiteral("Número do Arquivo")) + blanks(277)
        + QStringLiteral("000001");
    lines << upperCase(r);
}

QString TZERuBancoClass::WriteHeader240(int fileNumber)
{
    TZERuCedente& c = Cedente();
    if (c.ContaDigito.size() > 1 && c.DigitoVerificadorAgenciaConta.trimmed().isEmpty())
        c.DigitoVerificadorAgenciaConta = c.ContaDigito.right(1);
    const QString bank = fitNumber(Numero, 3, QStringLiteral("Número do Banco"));
    const QString code = HeaderBeneficiaryCode240().trimmed();
    const QString account = !code.isEmpty()
        ? fitLeft(code, 14, QStringLiteral("Código do Cedente"))
        : fitLeft(c.Conta(), 12, QStringLiteral("Conta")) + AccountDigitField()
            + AgencyAccountDigitField();
    const QString document = digitsOf(c.CNPJCPF());
    const QDateTime now = TZERuBoleto::Now();

    const QString file = bank + QStringLiteral("0000") + u'0' + blanks(9) + BeneficiaryKindCode()
        + fitLeft(document, 14, QStringLiteral("CNPJ/CPF do Cedente")) + ConvenioField(20)
        + fitLeft(digitsOf(c.Agencia()), 5, QStringLiteral("Agência")) + AgencyDigitField()
        + account + padRight(c.Nome, 30) + padRight(Nome, 30) + blanks(10) + u'1'
        + formatDate(now.date(), QStringLiteral("ddmmyyyy")) + now.time().toString(u"HHmmss")
        + fitNumber(fileNumber, 6, QStringLiteral("Número do Arquivo"))
        + fitNumber(LayoutVersaoArquivo, 3, QStringLiteral("Versão do Layout do Arquivo"))
        + fitLeft(DensidadeGravacao, 5, QStringLiteral("Densidade de Gravação"))
        + ReservedProductionField();

    const QString lot = bank + QStringLiteral("0001") + u'1' + u'R' + QStringLiteral("01")
        + blanks(2) + fitNumber(LayoutVersaoLote, 3, QStringLiteral("Versão do Layout do Lote"))
        + u' ' + BeneficiaryKindCode()
        + fitLeft(document, 15, QStringLiteral("CNPJ/CPF do Cedente")) + ConvenioField(20)
        + fitLeft(c.Agencia(), 5, QStringLiteral("Agência")) + AgencyDigitField() + account
        + padRight(c.Nome, 30) + blanks(80)
        + fitNumber(fileNumber, 8, QStringLiteral("Número do Arquivo"))
        + formatDate(now.date(), QStringLiteral("ddmmyyyy")) + zeros(8) + blanks(33);
    return file + QStringLiteral("\r\n") + lot;
}

void TZERuBancoClass::WriteDetail400(const TZERuTitulo&, QStringList&) {}

QString TZERuBancoClass::WriteDetail240(const TZERuTitulo&) { return {}; }

void TZERuBancoClass::WriteTrailer400(QStringList& lines)
{
    lines << upperCase(u'9' + blanks(393)
                        + fitNumber(lines.size() + 1, 6, QStringLiteral("Sequencial do registro")));
}

QString TZERuBancoClass::WriteTrailer240(QStringList& lines)
{
    LotCounterReset reset{*this};
    if (LotRecordCount == 0)
        LotRecordCount = 3 * int(lines.size()) - 3;
    const QString bank = fitNumber(Numero, 3, QStringLiteral("Número do Banco"));
    const QString lotTrailer = bank + QStringLiteral("0001") + u'5' + blanks(9)
        + fitNumber(LotRecordCount + 2, 6, QStringLiteral("Quantidade de registros do lote"))
        + fitNumber(LotTitleCount, 6, QStringLiteral("Quantidade de títulos do lote"))
        + fitAmount(LotTotalAmount, 17, QStringLiteral("Valor total do lote"))
        + zeros(6) + zeros(17) + zeros(6) + zeros(17) + zeros(6) + zeros(17) + blanks(8)
        + blanks(117);
    const QString fileTrailer = bank + QStringLiteral("9999") + u'9' + blanks(9)
        + QStringLiteral("000001")
        + fitNumber(LotRecordCount + 4, 6, QStringLiteral("Quantidade de registros do arquivo"))
        + QStringLiteral("000000") + blanks(205);
    return lotTrailer + QStringLiteral("\r\n") + fileTrailer;
}

// --- return files -------------------------------------------------------------------------

static QDate dateIfNumber(const QString& digits)
{
    return toIntDef(digits, 0) > 0 ? parseDateDigits(digits) : QDate();
}

static void readReasons400(TZERuBancoClass& bank, const QString& line, TZERuTitulo& t)
{
    QString c = cols(line, 109, 110);
    if (c == QLatin1String("  "))
        c = QStringLiteral("00");
    const int code = toIntDef(c, 0);
    if (code == 19) {
        const QString r = cols(line, 295, 295);
        t.ReasonCodes << r;
        t.ReasonTexts << (r == QLatin1String("A") ? QStringLiteral("A - Aceito")
                                                  : QStringLiteral("D - Desprezado"));
        return;
    }
    // A reason that is not a number (such as "P3") is a real code, never "no reason".
    auto isZero = [](const QString& r) { return isNumber(r) && toIntDef(r, 1) == 0; };
    static const QList<int> alwaysFirst = {2, 6, 9, 10, 12, 13, 14, 15, 17};
    for (int i = 0; i < 5; ++i) {
        QString r = cols(line, 319 + 2 * i, 320 + 2 * i);
        if (r == QLatin1String("  "))
            r = QStringLiteral("00");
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

void TZERuBancoClass::ReadReturn400(const QStringList& lines)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const QString& header = lines.at(0);
    if (toIntDef(cols(header, 77, 79), -1) != Numero)
        RaiseNotThisBank();

    const QString code = cols(header, 27, 46).trimmed();
    const QString name = cols(header, 47, 76).trimmed();
    b.NumeroArquivo = toIntDef(cols(header, 109, 113), 0);
    if (toIntDef(cols(header, 95, 100), 0) > 0)
        b.DataArquivo = parseDateDigits(cols(header, 95, 100));
    if (toIntDef(cols(header, 380, 385), 0) > 0)
        b.DataCreditoLanc = parseDateDigits(cols(header, 380, 385));

    if (lines.size() < 2)
        throw BoletoException(QStringLiteral("O Arquivo de Retorno não tem registro de detalhe."));
    const QString& first = lines.at(1);
    const QString agency = first.mid(25, AgencyLength()).trimmed();
    const QString account = first.mid(29, AccountLength()).trimmed();
    const QString accountDigit = first.mid(29 + AccountLength(), 1);
    const int kind = toIntDef(cols(first, 2, 3), 0);
    const QString document = kind == 11 ? cols(first, 7, 17) : cols(first, 4, 17);

    CheckReturnBeneficiary(agency, account, false, QString());
    if (!b.LeCedenteRetorno && code != padLeft(c.CodigoCedente, 20, u'0'))
        throw BoletoException(QStringLiteral("Código da Empresa do arquivo inválido"));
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

    b.ListadeBoletos().Clear();
    for (int i = 1; i < lines.size() - 1; ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(u'4')) {
            ReadReturnLineHook(b.ListadeBoletos().Last(), line);
            continue;
        }
        if (!line.startsWith(u'1'))
            continue;
        TZERuTitulo& t = b.AddTitle();
        t.CompanyTitleId = cols(line, 38, 62);
        t.DocumentNumber = cols(line, 117, 126);
        t.Occurrence.Kind = OccurrenceFromReturnCode(toIntDef(cols(line, 109, 110), 0));
        readReasons400(*this, line, t);
        t.OccurrenceDate = dateIfNumber(cols(line, 111, 116));
        t.StoreDueDate(dateIfNumber(cols(line, 147, 152)));
        t.StoreAmount(amountFromCents(cols(line, 153, 165)));
        t.IOFAmount = amountFromCents(cols(line, 215, 227));
        t.AbatementAmount = amountFromCents(cols(line, 228, 240));
        t.DiscountAmount1 = amountFromCents(cols(line, 241, 253));
        t.ReceivedAmount = amountFromCents(cols(line, 254, 266));
        t.PaidAmount = t.ReceivedAmount;
        t.InterestValue = amountFromCents(cols(line, 267, 279));
        t.OtherCredits = amountFromCents(cols(line, 280, 292));
        t.StoreCarteira(line.mid(ReturnCarteiraColumn() - 1, 3));
        t.StoreNossoNumero(ReturnNossoNumero(line));
        t.CollectionFee = amountFromCents(cols(line, 176, 188));
        t.OtherExpenses = amountFromCents(cols(line, 189, 201));
        t.Settlement.Bank = toIntDef(cols(line, 166, 168), -1);
        t.Settlement.Agency = cols(line, 169, 172);
        t.Settlement.Origin.clear();
        t.CreditDate = dateIfNumber(cols(line, 296, 301));
    }
}

static QDate date240(const QString& text)
{
    return text == QLatin1String("00/00/0000") ? QDate() : parseDate(text);
}

void TZERuBancoClass::ReadReturn240(const QStringList& lines)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const QString& header = lines.at(0);
    if (toIntDef(cols(header, 1, 3), -1) != Numero)
        RaiseNotThisBank();

    b.DataArquivo = parseDate(cols(header, 144, 145) + u'/' + cols(header, 146, 147) + u'/'
                              + cols(header, 148, 151));
    b.NumeroArquivo = toIntDef(cols(header, 158, 163), 0);
    const QString name = cols(header, 73, 102).trimmed();
    const QString document = ReturnHeaderDocument240(header);
    const QString convenio = cols(header, 33, 52).trimmed();

    CheckReturnBeneficiary(QString(), QString(), false, document);
    if (b.LeCedenteRetorno) {
        c.Nome = name;
        c.SetCNPJCPF(document);
        c.Convenio = convenio;
        c.SetAgencia(cols(header, 53, 57).trimmed());
        c.AgenciaDigito = cols(header, 58, 58).trimmed();
        if (!HeaderBeneficiaryCode240().trimmed().isEmpty()) {
            c.CodigoCedente = cols(header, 59, 72).trimmed();
        } else {
            c.SetConta(cols(header, 59, 70).trimmed());
            c.ContaDigito = cols(header, 71, 71).trimmed();
        }
        c.SetTipoInscricao(cols(header, 18, 18) == QLatin1String("1") ? TZERuPessoa::pFisica
                                                                        : TZERuPessoa::pJuridica);
    }

    b.ListadeBoletos().Clear();
    for (int i = 1; i < lines.size() - 1; ++i) {
        const QString& line = lines.at(i);
        if (cols(line, 8, 8) != QLatin1String("3"))
            continue;
        if (cols(line, 14, 14) == QLatin1String("T"))
            b.AddTitle();
        TZERuTitulo* t = b.ListadeBoletos().Last();
        if (!t)
            continue;
        if (cols(line, 14, 14) == QLatin1String("T")) {
            t->CompanyTitleId = ReturnCompanyTitleId(line);
            t->DocumentNumber = ReturnDocumentNumber(line);
            t->StoreCarteira(line.mid(ReturnCarteiraColumn() - 1, CarteiraLength));
            const QString carac = cols(line, 58, 58);
            bool ok = false;
            const int caracCode = carac.toInt(&ok);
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
            const QString due = cols(line, 74, 75) + u'/' + cols(line, 76, 77) + u'/'
                + cols(line, 78, 81);
            t->StoreDueDate(date240(due));
            t->StoreAmount(amountFromCents(cols(line, 82, 96)));
            t->StoreNossoNumero(ReturnNossoNumero(line));
            t->CollectionFee = amountFromCents(cols(line, 199, 213));
            t->Occurrence.Kind = OccurrenceFromReturnCode(toIntDef(cols(line, 16, 17), 0));
            ReturnRejectionReasons400(line, *t);
        } else {
            t->InterestValue = amountFromCents(cols(line, 18, 32));
            t->DiscountAmount1 = amountFromCents(cols(line, 33, 47));
            t->AbatementAmount = amountFromCents(cols(line, 48, 62));
            t->IOFAmount = amountFromCents(cols(line, 63, 77));
            t->ReceivedAmount = amountFromCents(cols(line, 78, 92));
            t->OtherExpenses = amountFromCents(cols(line, 108, 122));
            t->OtherCredits = amountFromCents(cols(line, 123, 137));
            t->OccurrenceDate = date240(ReturnOccurrenceDate240(line));
            t->CreditDate = date240(cols(line, 146, 147) + u'/' + cols(line, 148, 149) + u'/'
                                    + cols(line, 150, 153));
            ReturnExtraFields(line, *t);
        }
    }
}

void TZERuBancoClass::ReadReturnLineHook(TZERuTitulo*, const QString&) {}

double TZERuBancoClass::InterestAmount(const TZERuTitulo& t)
{
    if (t.InterestKind == 1 || t.InterestKind == 3 || t.InterestCode() == QLatin1String("2")
        || t.InterestCode() == QLatin1String("B"))
        return t.InterestValue.toDouble();
    return roundABNT(t.InterestValue.toDouble() / 100.0 * t.DocumentAmount().toDouble(), 2);
}

double TZERuBancoClass::FineAmount(const TZERuTitulo& t)
{
    return t.FineIsValue ? t.FinePercent * 100 : t.FinePercent;
}

QString TZERuBancoClass::RemittanceFileName()
{
    const TZERuBoleto& b = Boleto();
    const QDir dir(b.DirArqRemessa);
    if (!b.NomeArqRemessa.isEmpty())
        return dir.filePath(b.NomeArqRemessa);
    const QString day = formatDate(TZERuBoleto::Now().date(), QStringLiteral("ddmm"));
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
    if (b.LeCedenteRetorno)
        return true;
    const TZERuCedente& c = Cedente();
    if (!document.isEmpty() && document != digitsOf(c.CNPJCPF()))
        throw BoletoException(
            QStringLiteral("CNPJ\\CPF: %1 do arquivo não corresponde aos dados do Cedente!")
                .arg(document));
    if (!account.isEmpty()) {
        bool ok = toIntDef(agency, -1) == toIntDef(digitsOf(c.Agencia()), -2);
        if (ok) {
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
    return true;
}

} // namespace zedmar
