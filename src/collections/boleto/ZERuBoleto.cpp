/*
 * Holds one beneficiary, one bank and a list of titles, and drives printing, remittance writing
 * and return reading through the bank class. Print and both remittance paths first run the
 * beneficiary checks of the bank class. A remittance is framed here, but the bank class writes
 * each header, detail and trailer record in the 240 or 400 layout. Reading a return file clears
 * the title list, takes the layout and bank code from the header line, and hands all lines to the
 * bank. The print component and this component point at each other, and SetZERuBoletoFC keeps both
 * links in step.
 */
#include "collections/boleto/ZERuBoleto.h"

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "platform/core/Clock.h"
#include "platform/net/ZERuMail.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace zedmar {

using namespace cnab;

namespace {

// "R$ #,##0.00" / ",0.00": comma for decimals, point for thousands.
QString groupedAmount(Currency value)
{
    // Works in whole cents, sign split off, so 1234567.89 becomes 123456789 cents, whole part
    // "1234567" and result "1.234.567,89"; -0.05 gives "-0,05".
    const qint64 c = cents(value);
    const qint64 a = c < 0 ? -c : c;
    QString whole = QString::number(a / 100);
    // Points go in from the right, so each insert leaves the earlier positions unshifted:
    // "1234567" gets a point at 4, then at 1, giving "1.234.567".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (c < 0 ? QStringLiteral("-") : QString()) + whole + u','
           + QString::number(a % 100).rightJustified(2, u'0');
}

QString money(Currency value) { return QStringLiteral("R$ ") + groupedAmount(value); }

// Four decimals with a comma, then trailing zeros and a bare comma are dropped: 2.5 gives "2,5000"
// and then "2,5", and 3 gives "3". The loop stops at the comma, so 10 stays "10".
QString plainNumber(Currency value)
{
    QString s = value.toString(4, u',');
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u','))
        s.chop(1);
    return s;
}

QString ddmmyyyy(const QDate& d) { return formatDate(d, QStringLiteral("dd/mm/yyyy")); }

// Kinds 2, 5 and 6 show a percentage and all others an amount. Kinds 1 and 2 need a valid date,
// kinds 3 and 5 read per calendar day, and kinds 4 and 6 per business day. Kind 0 uses the date
// when valid, otherwise the per-day form when the amount is positive. Any other case returns an
// empty string.
QString discountText(int kind, const QDate& date, Currency amount, Currency documentAmount)
{
    QString shown = money(amount);
    // A 5.00 discount on a 200.00 document gives 2.5 and shows "2,50%". A document amount of zero
    // or less shows "0,00%".
    if (kind == 2 || kind == 5 || kind == 6) {
        // These kinds are percentages: show the share of the document amount as a percentage.
        const double pct = documentAmount > Currency()
                               ? amount.toDouble() / documentAmount.toDouble() * 100.0
                               : 0.0;
        shown = groupedAmount(Currency::fromDouble(pct)) + u'%';
    }
    const QString withDate = QStringLiteral("Conceder desconto de ") + shown
                             + QStringLiteral(" para pagamento até ") + ddmmyyyy(date);
    switch (kind) {
    case 0:
        if (date.isValid())
            return withDate;
        if (amount > Currency())
            return QStringLiteral("Conceder desconto de ") + shown
                   + QStringLiteral(" por dia de antecipaçao corrido.");
        return {};
    case 1:
    case 2:
        return date.isValid() ? withDate : QString();
    case 3:
    case 5:
        return QStringLiteral("Conceder desconto de ") + shown
               + QStringLiteral(" por dia de antecipaçao corrido.");
    case 4:
    case 6:
        return QStringLiteral("Conceder desconto de ") + shown
               + QStringLiteral(" por dia de antecipaçao útil.");
    default:
        return {};
    }
}

} // namespace

// The beneficiary and the bank get a back pointer to this component, which they use to reach each
// other, such as the bank's field widths.
TZERuBoleto::TZERuBoleto()
    : cedente_(std::make_unique<TZERuCedente>(this)), banco_(std::make_unique<TZERuBanco>(this))
{
}

TZERuBoleto::~TZERuBoleto()
{
    // Titles go first, while the bank and beneficiary they point back to still exist. The print
    // component's link is cleared only if it still names this component.
    lista_.Clear();
    if (fc_ && fc_->ZERuBoleto == this)
        fc_->ZERuBoleto = nullptr;
}

// Setting the same component again does nothing. A previous component loses its back link only if
// that link is still this one.
void TZERuBoleto::SetZERuBoletoFC(TZERuBoletoFCClass* fc)
{
    if (fc == fc_)
        return;
    if (fc_ && fc_->ZERuBoleto == this)
        fc_->ZERuBoleto = nullptr;
    fc_ = fc;
    if (fc_)
        fc_->ZERuBoleto = this;
}

TZERuMail* TZERuBoleto::MAIL() const { return mail_.data(); }

void TZERuBoleto::SetMAIL(TZERuMail* mail) { mail_ = mail; }

TZERuTitulo& TZERuBoleto::AddTitle()
{
    // The returned reference stays valid as more titles are added, because the vector moves only
    // the owning pointers, not the titles. It dies on Clear, which ReadReturn calls.
    const int index = lista_.Add(std::make_unique<TZERuTitulo>(this));
    return lista_[index];
}

void TZERuBoleto::Print()
{
    // A print component comes first and a nonzero bank number second. Only then are the
    // beneficiary fields checked and printing handed over.
    if (!fc_)
        throw BoletoException(QStringLiteral("Nenhum componente \"ZERuBoletoFC\" associado"));
    if (banco_->Numero() == 0)
        throw BoletoException(QStringLiteral("Banco não definido, impossivel listar boleto"));
    CheckBeneficiaryData();
    fc_->Imprimir();
}

void TZERuBoleto::CheckBeneficiaryData()
{
    // Each check is run by the current bank class, in this order.
    TZERuBancoClass& bank = banco_->BancoClass();
    bank.CheckBeneficiaryName();
    bank.CheckAccount();
    bank.CheckAccountDigit();
    bank.CheckAgency();
    bank.CheckAgencyDigit();
}

void TZERuBoleto::AddStandardMessages(const TZERuTitulo& t, QStringList& list) const
{
    // Lines are appended to the caller's list without clearing it, and nothing is added when
    // standard messages are off.
    if (!ImprimirMensagemPadrao)
        return;
    const QDate due = t.DueDate();
    if (t.ProtestDate().isValid()) {
        // Business-day protest uses the configured day count, raised to at least 1. The calendar
        // form counts the days from the due date to the protest date instead.
        if (t.ProtestDayKind == 1)
            list << QStringLiteral("Protestar no %1º dia útil após o vencimento")
                        .arg(qMax(t.DiasDeProtesto, 1));
        else
            list << QStringLiteral("Protestar em %1 dias corridos após o vencimento")
                        .arg(wholeDaysBetween(due, t.ProtestDate()));
    }
    if (t.NegativacaoDate().isValid()) {
        if (t.NegativacaoDayKind() == 1)
            list << QStringLiteral("Negativar no %1º dia útil após o vencimento")
                        .arg(qMax(t.DiasDeNegativacao(), 1));
        else
            list << QStringLiteral("Negativar em %1 dias corridos após o vencimento")
                        .arg(wholeDaysBetween(due, t.NegativacaoDate()));
    }
    if (!t.AbatementAmount.isZero()) {
        QString s = QStringLiteral("Conceder abatimento de ") + money(t.AbatementAmount);
        if (t.AbatementDate().isValid())
            s += QStringLiteral(" para pagamento ate ") + ddmmyyyy(t.AbatementDate());
        list << s;
    }
    // Discounts 2 and 3 are looked at only when discount 1 is nonzero. Each discount's text is
    // appended even when discountText returns an empty string.
    if (!t.DiscountAmount1.isZero()) {
        list << discountText(t.DiscountKind1(), t.DiscountDate1(), t.DiscountAmount1, t.DocumentAmount());
        if (!t.DiscountAmount2().isZero())
            list << discountText(t.DiscountKind2(), t.DiscountDate2(), t.DiscountAmount2(),
                                 t.DocumentAmount());
        if (!t.DiscountAmount3().isZero())
            list << discountText(t.DiscountKind3(), t.DiscountDate3(), t.DiscountAmount3(),
                                 t.DocumentAmount());
    }
    if (!t.InterestValue.isZero()) {
        // A rate is printed bare with "% ao mês", so 1.5 gives "1,5% ao mês". Otherwise the value
        // is money per day. With no valid interest date, the second placeholder is filled with an
        // empty string.
        const bool rate = t.InterestKind == 1 || t.InterestKind == 3
                          || t.InterestCode() == QLatin1String("2") || t.InterestCode() == QLatin1String("B");
        const QString value = rate ? plainNumber(t.InterestValue) + QStringLiteral("% ao mês")
                                   : money(t.InterestValue) + QStringLiteral(" por dia");
        QString when;
        if (t.InterestDate().isValid())
            when = t.InterestDate() != due ? QStringLiteral("a partir de ") + ddmmyyyy(t.InterestDate())
                                           : QStringLiteral("após o vencimento");
        list << QStringLiteral("Cobrar juros de %1 de atraso para pagamento %2.").arg(value, when);
    }
    if (t.FinePercent != 0) {
        // A percentage fine is taken from the document amount and rounded to cents. For example,
        // 2% of 150.00 gives "R$3,00". A fine date shows only when it falls after the due date.
        const Currency amount = t.FineIsValue
                                    ? Currency::fromDouble(t.FinePercent)
                                    : Currency::fromDouble(roundABNT(t.FinePercent / 100.0 * t.DocumentAmount().toDouble(), 2));
        const QString when = (t.FineDate().isValid() && t.FineDate() > due)
                                 ? QStringLiteral("a partir de ") + ddmmyyyy(t.FineDate())
                                 : QStringLiteral("após o vencimento");
        list << QStringLiteral("Cobrar multa de R$%1 para pagamento %2.")
                    .arg(groupedAmount(amount), when);
    }
    if (t.LastPaymentDate().isValid()) {
        // A last payment date on or before the due date reads as "no payment after due".
        if (t.LastPaymentDate() > due)
            list << QStringLiteral("Não Receber após %1 dias")
                        .arg(wholeDaysBetween(due, t.LastPaymentDate()));
        else
            list << QStringLiteral("Não Receber após o Vencimento");
    }
}

// --- remittance ---------------------------------------------------------------------------

void TZERuBoleto::checkRemittance()
{
    // An empty title list is refused before any beneficiary check runs.
    if (lista_.isEmpty())
        throw BoletoException(QStringLiteral("Lista de Boletos está vazia"));
    CheckBeneficiaryData();
}

QString TZERuBoleto::remittancePath()
{
    // Bank 77 names its files from the remittance number (NumeroArquivo, set by the caller).
    if (banco_->Numero() == 77)
        NomeArqRemessa.clear();
    // A configured file name is placed in DirArqRemessa. Without one, the bank class supplies the
    // name.
    return !NomeArqRemessa.isEmpty() ? QDir(DirArqRemessa).filePath(NomeArqRemessa) : banco_->RemittanceFileName();
}

void TZERuBoleto::writeRemittance(int number, QIODevice& device, const QString& path)
{
    TZERuBancoClass& bank = banco_->BancoClass();
    // Everything that belongs to this one file lives in it, so each file counts its own lot.
    TZERuRemessa file(device, number, Clock::now(), RemoveAcentosArqRemessa);
    if (LayoutRemessa == TZERuLayoutRemessa::c240) {
        bank.WriteHeader240(file);
        for (int i = 0; i < lista_.Count(); ++i) {
            // The title is counted before its detail record is written, so the record can see its
            // own position in the lot.
            file.CountTitle();
            bank.WriteDetail240(lista_[i], file);
        }
        bank.WriteTrailer240(file);
    } else {
        bank.WriteHeader400(file);
        for (int i = 0; i < lista_.Count(); ++i) {
            file.CountTitle();
            bank.WriteDetail400(lista_[i], file);
        }
        bank.WriteTrailer400(file);
    }
    // A failed flush is raised with the target path, which is empty when nothing is to be kept.
    if (!file.Flush())
        throw BoletoException(QStringLiteral("Não foi possível gravar o arquivo de remessa:\r\n") + path);
}

QString TZERuBoleto::GenerateRemittance(int number)
{
    checkRemittance();
    // The directory is created when needed and must exist as a directory afterwards. An empty
    // directory is always refused.
    if (!DirArqRemessa.isEmpty())
        QDir().mkpath(DirArqRemessa);
    if (DirArqRemessa.isEmpty() || !QFileInfo(DirArqRemessa).isDir())
        throw BoletoException(QStringLiteral("Diretório inválido:\r\n") + DirArqRemessa);
    // NumeroArquivo is set before the path is built, because bank 77's file name depends on it.
    if (banco_->Numero() == 77)
        NumeroArquivo = number;
    const QString path = remittancePath();
    if (path.isEmpty()) {
        // Nowhere to write: the records are still made, so every refusal is raised.
        QBuffer discard;
        discard.open(QIODevice::WriteOnly);
        writeRemittance(number, discard, path);
        return path;
    }
    // Written beside and renamed, so a failed write never leaves half a file in place of an
    // earlier one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw BoletoException(QStringLiteral("Não foi possível gravar o arquivo de remessa:\r\n") + path);
    // An exception from writing skips the commit, and the uncommitted QSaveFile throws its
    // temporary file away on destruction.
    writeRemittance(number, file, path);
    if (!file.commit())
        throw BoletoException(QStringLiteral("Não foi possível gravar o arquivo de remessa:\r\n") + path);
    return path;
}

QString TZERuBoleto::GenerateRemittanceToStream(int number, QIODevice& stream)
{
    // No directory is created or checked here. The path is only returned, and every byte goes to
    // the caller's stream.
    checkRemittance();
    if (banco_->Numero() == 77)
        NumeroArquivo = number;
    const QString path = remittancePath();
    writeRemittance(number, stream, path);
    return path;
}

// --- return files -------------------------------------------------------------------------

void TZERuBoleto::ReadReturn(QIODevice* stream)
{
    // The list is emptied before any check, so a refused file leaves no titles.
    lista_.Clear();
    QString path;
    QFile file;
    if (stream) {
        // A closed stream is opened read-only, and any stream is read from its start.
        if (!stream->isOpen())
            stream->open(QIODevice::ReadOnly);
        stream->seek(0);
    } else {
        if (NomeArqRetorno.isEmpty())
            throw BoletoException(QStringLiteral("NomeArqRetorno deve ser informado."));
        // A name that exists as given is used directly, otherwise it is looked up in
        // DirArqRetorno. When a stream is read, the path stays empty in messages.
        path = QFileInfo::exists(NomeArqRetorno) ? NomeArqRetorno : QDir(DirArqRetorno).filePath(NomeArqRetorno);
        file.setFileName(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            throw BoletoException(QStringLiteral("Arquivo não encontrado:\r\n") + path);
    }
    TZERuArquivoRetorno lines(stream ? *stream : static_cast<QIODevice&>(file));
    if (lines.IsEmpty())
        throw BoletoException(QStringLiteral("O Arquivo de Retorno:\r\n") + path
                              + QStringLiteral("\r\nestá vazio.\r\n Não há dados para processar"));

    const QString& header = lines.Header();
    QString bankCode;
    // The header length chooses the layout. A 240 header must carry "2" at column 143, and a 400
    // header must start with "02RETORNO". The bank code is then read from columns 1–3 or 77–79.
    if (header.size() == 240) {
        if (cols(header, 143, 143) != QLatin1String("2"))
            throw BoletoException(path + QStringLiteral("\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240"));
        bankCode = cols(header, 1, 3);
        LayoutRemessa = TZERuLayoutRemessa::c240;
    } else if (header.size() == 400) {
        if (!header.startsWith(QLatin1String("02RETORNO")))
            throw BoletoException(path + QStringLiteral("\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400"));
        bankCode = cols(header, 77, 79);
        LayoutRemessa = TZERuLayoutRemessa::c400;
    } else {
        throw BoletoException(
            path + QStringLiteral("\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400"));
    }

    // Both numbers are zero-padded to three digits to match the header, so bank 1 compares as
    // "001".
    const QString number = padLeft(QString::number(banco_->Numero()), 3, u'0');
    const QString correspondent = padLeft(QString::number(banco_->NumeroCorrespondente()), 3, u'0');
    if (bankCode != number && bankCode != correspondent) {
        if (!LeCedenteRetorno)
            throw BoletoException(QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
        // With a foreign bank code allowed, the component switches to that bank's class with no
        // extra code. A non-numeric code reads as 0 and is then refused as an invalid bank.
        banco_->SetTipoCobranca(TipoCobrancaByBankNumber(toIntDef(bankCode, 0), QString()));
    }
    if (LayoutRemessa == TZERuLayoutRemessa::c240)
        banco_->ReadReturn240(lines);
    else
        banco_->ReadReturn400(lines);
}

TZERuTipoCobranca TZERuBoleto::TipoCobrancaByBankNumber(int number, const QString& extraCode)
{
    using T = TZERuTipoCobranca;
    // A blank extra code falls back to the bank's usual class, and a non-integer one is refused.
    auto extra = [&](int fallback) {
        // No code at all (as the return reader passes) means the bank's usual class.
        if (extraCode.trimmed().isEmpty())
            return fallback;
        bool ok = false;
        const int v = extraCode.trimmed().toInt(&ok);
        if (!ok)
            throw BoletoException(QStringLiteral("'%1' não é um valor inteiro válido").arg(extraCode));
        return v;
    };
    switch (number) {
    case 1: return T::cobBancoDoBrasil;
    case 3: return T::cobBancoDaAmazonia;
    case 4: return T::cobBancoDoNordeste;
    case 8:
    case 33:
    case 353: return T::cobSantander;
    case 21: return T::cobBanestes;
    case 25: return T::cobBancoAlfa;
    case 41: return T::cobBanrisul;
    case 47: return T::cobBanese;
    case 70: return T::cobBRB;
    case 77: return T::cobBancoInter;
    case 84: return T::cobUniprimeNortePR;
    case 85: return T::cobBancoCECRED;
    case 91: return T::cobUnicredRS;
    case 97: return T::cobCrediSIS;
    case 99: return T::cobUniprime;
    case 104: return T::cobCaixaEconomica;
    case 133: return T::cobBancoCresol;
    case 136: return T::cobUnicredES;
    case 174: return T::cobBancoPefisa;
    case 208: return T::cobBTGPactual;
    case 212: return T::cobBancoOriginal;
    case 218: return T::cobBS2;
    case 224: return T::cobBancoFibra;
    case 237: return T::cobBradesco;
    case 246: return T::cobBancoABCBrasil;
    case 274: return T::cobMoneyPlus;
    case 329: return T::cobBancoQITechSCD;
    case 336: return T::cobBancoC6;
    case 341: return T::cobItau;
    case 389: return T::cobBancoMercantil;
    case 399: return T::cobHSBC;
    case 422: return T::cobBancoSafra;
    case 604: return T::cobBancoIndustrialBrasil;
    case 633: return T::cobBancoRendimento;
    // Only extra code 109 selects the Itaú flavour of 637, and only 9 the Bradesco flavour of 643.
    // Any other value, or none, gives the other class.
    case 637: return extra(0) == 109 ? T::cobBancoSofisaItau : T::cobBancoSofisaSantander;
    case 643: return extra(0) == 9 ? T::cobBancoPineBradesco : T::cobBancoPine;
    case 655: return T::cobBancoVotorantim;
    case 707: return T::cobDaycoval;
    case 745: return T::cobCitiBank;
    case 748: return T::cobSicred;
    case 756: return T::cobBancoob;
    // An unlisted bank number is refused rather than mapped to a default class.
    default:
        throw BoletoException(
            QStringLiteral("Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: %1")
                .arg(number));
    }
}

} // namespace zedmar
