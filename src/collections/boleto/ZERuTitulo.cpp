/*
 * Implements the title's setters that apply the bank's rules, weekday arithmetic for protest and
 * negativação dates, the occurrence text, and the boleto-PIX copy-and-paste text. The due-date and
 * protest-date setters keep a date and its day count consistent through `recomputePair`; a
 * due-date change also recomputes the negativação pair when the instructions part exists. The PIX
 * text is built from a URL and the beneficiary of the title's component. A return file keeps the
 * URL and TXID even when that beneficiary lacks a name or city, and `GetPixQRCode` builds the text
 * later, raising the error at that point.
 */
#include "collections/boleto/ZERuTitulo.h"

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/pix/BRCode.h"
#include "collections/pix/PixException.h"

namespace zedmar {

using namespace cnab;

// --- business days ------------------------------------------------------------------------

bool IsBusinessDay(const QDate& d) { return d.dayOfWeek() <= 5; }

// A weekday is returned as it is; a Saturday or Sunday moves to the following Monday. An invalid
// date is returned unchanged.
QDate NextBusinessDay(const QDate& d)
{
    QDate r = d;
    while (r.isValid() && !IsBusinessDay(r))
        r = r.addDays(1);
    return r;
}

// Each step moves one day and then skips to the next weekday, so a Friday with n = 1 goes
// Saturday, then Monday. When n <= 0 the start is returned as it is, even on a weekend.
QDate BusinessDaysAfter(const QDate& start, int n)
{
    QDate d = start;
    for (int i = 0; i < n; ++i)
        d = NextBusinessDay(d.addDays(1));
    return d;
}

// Counts the weekdays after start up to and including end: Friday to the next Monday gives 1. An
// end on or before start gives 0.
int BusinessDaysBetween(const QDate& start, const QDate& end)
{
    int count = 0;
    for (QDate d = start.addDays(1); d.isValid() && d <= end; d = d.addDays(1))
        if (IsBusinessDay(d))
            ++count;
    return count;
}

// --- occurrence ---------------------------------------------------------------------------

QString TZERuOcorrencia::Description() const
{
    // A title that has no component has no bank, so its description is empty.
    if (!Titulo || !Titulo->ZERuBoleto)
        return {};
    return Titulo->ZERuBoleto->Banco().OccurrenceText(Kind);
}

// --- boleto-PIX QR ------------------------------------------------------------------------

namespace {

// Dynamic PIX copy-and-paste text of a boleto: the location URL the bank returned, the
// beneficiary, no amount and no TXID ("***"). Every reader of a BR Code needs the merchant's
// name and city, so a beneficiary without them is refused rather than given a code that
// payers' banks reject; a postal code is written only when there is one.
QString dynamicPixCode(const QString& name, const QString& city, const QString& postalCode,
                       const QString& url)
{
    TZERuPIXQRCodeDinamico code;
    code.IgnoreErrors = true;
    try {
        code.SetURL(url);
        // The boleto folds accents with its own table, as its files do.
        code.SetMerchantName(foldAccents(name.trimmed().left(25)));
        code.SetMerchantCity(foldAccents(city.trimmed().left(15)));
        if (code.MerchantName().trimmed().isEmpty())
            throw BoletoException(QStringLiteral(
                "Nome do cedente não informado: o QR Code PIX do boleto exige o nome do beneficiário"));
        if (code.MerchantCity().trimmed().isEmpty())
            throw BoletoException(QStringLiteral(
                "Cidade do cedente não informada: o QR Code PIX do boleto exige a cidade do beneficiário"));
        // Digits only. More than 8 digits are refused and fewer are left-padded: "1310-100"
        // becomes "1310100" and then "01310100".
        const QString digits = digitsOf(postalCode);
        if (digits.size() > 8)
            throw BoletoException(QStringLiteral("CEP do cedente inválido para o QR Code PIX: %1").arg(postalCode));
        if (!digits.isEmpty())
            code.SetPostalCode(padLeft(digits, 8, u'0'));
        return code.AsString();
    } catch (const EZERuPixException& e) {
        throw BoletoException(e.message());
    }
}

} // namespace

void TZERuBoletoPIXQRCode::BuildFromUrl(const QString& url, const QString& txId,
                                        const TZERuTitulo& titulo)
{
    if (url.trimmed().isEmpty() || txId.trimmed().isEmpty())
        throw BoletoException(QStringLiteral("URL e TXID é obrigatório!"));
    const TZERuCedente& c = titulo.ZERuBoleto->Cedente();
    // The text is built before anything is stored, so a refused beneficiary leaves `Url`, `TxId`
    // and `Emv` as they were.
    const QString code = dynamicPixCode(c.Nome, c.Cidade, c.CEP, url);
    Url = url;
    TxId = txId;
    Emv = code;
}

void TZERuBoletoPIXQRCode::StoreFromReturn(const QString& url, const QString& txId,
                                           const TZERuTitulo& titulo)
{
    // The URL and TXID are stored and `Emv` is cleared before the build is tried. This lets a
    // refused build leave the state that `GetPixQRCode` uses to build again.
    Url = url;
    TxId = txId;
    Emv.clear();
    try {
        BuildFromUrl(url, txId, titulo);
    } catch (const BoletoException&) {
        // A beneficiary without city or name: the bank's answer is still read whole; the
        // message comes when the code is asked for (GetPixQRCode).
    }
}

// --- title --------------------------------------------------------------------------------

TZERuTitulo::TZERuTitulo(TZERuBoleto* boleto) : ZERuBoleto(boleto)
{
    ProcessingDate = today();
    if (boleto) {
        LocalPagamento = boleto->Banco().LocalPagamento();
        // The bank issues for any emission responsibility other than the client issuing.
        BankIssues = boleto->Cedente().ResponEmissao != TZERuResponEmissao::tbCliEmite;
        CaracTitulo = boleto->Cedente().CaracTitulo;
    }
}

void TZERuTitulo::StoreNossoNumero(const QString& value)
{
    // The maximum depends on the current carteira, so the carteira has to be stored before the
    // nosso número. For example, with a maximum of 10, "123-4" gives "1234", which is stored as
    // "0000001234".
    const QString digits = digitsOf(value);
    const int max = ZERuBoleto->Banco().MaxNossoNumeroLength(carteira_, digits,
                                                             ZERuBoleto->Cedente().Convenio);
    if (digits.trimmed().size() > max)
        throw BoletoException(QStringLiteral("Tamanho Máximo do Nosso Número é: %1").arg(max));
    nossoNumero_ = padLeft(digits, max, u'0');
}

void TZERuTitulo::StoreCarteira(const QString& value)
{
    // An unchanged value returns early and skips the length check.
    if (value == carteira_)
        return;
    // Zero, a negative number and non-numeric text are stored verbatim. With a width of 3, "01"
    // becomes 1 and is stored as "001".
    const int number = toIntDef(value.trimmed(), 0);
    if (number > 0) {
        const int width = ZERuBoleto->Banco().GetCarteiraLength();
        const QString digits = QString::number(number);
        if (width > 0 && digits.size() > width)
            throw BoletoException(
                QStringLiteral("Tamanho Máximo da Carteira é: %1").arg(width));
        carteira_ = padLeft(digits, width, u'0');
    } else {
        carteira_ = value;
    }
}

void TZERuTitulo::StoreInterestCode(const QString& value)
{
    if (value == interestCode_)
        return;
    // An empty code is refused even if the bank's list contained one.
    if (value.isEmpty() || !ZERuBoleto->Banco().GetAcceptedInterestCodes().contains(value))
        throw BoletoException(
            QStringLiteral("Código de Mora/Juros informado não é permitido para este banco!"));
    interestCode_ = value;
}

void TZERuTitulo::StoreAmount(Currency value) { documentAmount_ = roundABNT(value, 2); }

void TZERuTitulo::StoreDueDate(const QDate& value)
{
    if (value == dueDate_)
        return;
    // The field is assigned before the recomputations because they read `dueDate_`.
    dueDate_ = value;
    recomputeProtest();
    RecomputeNegativacao();
}

void TZERuTitulo::StoreProtestDate(const QDate& value)
{
    if (value == protestDate_)
        return;
    QDate d = value;
    // Kind 1 counts business days, so a protest date falling on a weekend moves to Monday. The day
    // count is zeroed so that it is derived again from the new date. An invalid date leaves both
    // the date and the count empty.
    if (ProtestDayKind == 1 && d.isValid())
        d = NextBusinessDay(d);
    protestDate_ = d;
    DiasDeProtesto = 0;
    recomputeProtest();
}

// The date wins over the day count. A valid date recomputes the days; otherwise a positive count
// derives the date. With kind 1, a Friday due date and 2 days gives Tuesday. Without a valid due
// date nothing changes.
static void recomputePair(const QDate& due, QDate& date, int& days, int kind)
{
    if (!due.isValid())
        return;
    if (date.isValid())
        days = kind == 1 ? BusinessDaysBetween(due, date) : wholeDaysBetween(due, date);
    else if (days > 0)
        date = kind == 1 ? BusinessDaysAfter(due, days) : due.addDays(days);
}

void TZERuTitulo::recomputeProtest()
{
    recomputePair(dueDate_, protestDate_, DiasDeProtesto, ProtestDayKind);
}

void TZERuTitulo::RecomputeNegativacao()
{
    // Nothing to recompute on a title whose instructions were never set.
    if (instructions_)
        recomputePair(dueDate_, instructions_->NegativacaoDate, instructions_->DiasDeNegativacao,
                      instructions_->NegativacaoDayKind);
}

TZERuBoletoPIXQRCode& TZERuTitulo::GetPixQRCode()
{
    // The non-const accessor makes the extras part if it was never made.
    TZERuBoletoPIXQRCode& pix = PixQRCode();
    const TZERuBoletoRetornoWS& web = RetornoWeb();
    // The web-service text is taken only when the title's own text is empty, and then it replaces
    // all three fields.
    if (pix.Emv.isEmpty() && !web.Emv.isEmpty()) {
        pix.Emv = web.Emv;
        pix.Url = web.Url;
        pix.TxId = web.TxId;
    }
    // A return read while the beneficiary had no city left only the URL and TXID.
    if (pix.Emv.isEmpty() && !pix.Url.isEmpty() && !pix.TxId.isEmpty())
        pix.BuildFromUrl(pix.Url, pix.TxId, *this);
    return pix;
}

} // namespace zedmar
