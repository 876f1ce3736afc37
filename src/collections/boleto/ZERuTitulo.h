#pragma once
// One boleto title (slip) with its payer, settlement data, occurrence, NF-e references and
// boleto-PIX data. The setters of nosso número, carteira, interest code, due date, protest
// date and amount apply the bank's rules; every other field is plain.
//
// Titles are made by the hundred thousand (a remittance, the reading of a return), so a title
// keeps inline only what most titles hold. The payer, the guarantor, the remittance
// instructions and the rarely used parts (print extras, boleto-PIX data, NF-e list, payment
// limits) are reached through functions named as the fields, which return the field to read
// or assign (t.DiscountDate2() = date); their part is made on the first change, and reading a
// field of a part never made gives its empty value without making it.

#include "collections/boleto/BoletoTypes.h"
#include "collections/boleto/OccurrenceType.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zedmar {

class TZERuBoleto;
class TZERuTitulo;

namespace detail {

/// A part made on first change.
template <class T>
T& made(std::unique_ptr<T>& part)
{
    if (!part)
        part = std::make_unique<T>();
    return *part;
}

/// A part as it is, or the part's empty value when it was never made.
template <class T>
const T& orEmpty(const std::unique_ptr<T>& part)
{
    static const T empty;
    return part ? *part : empty;
}

} // namespace detail

class TZERuSacadoAvalista {
public:
    TZERuPessoa PersonKind = TZERuPessoa::pFisica;
    QString Name, Document, Street, Number, Complement, District, City, State, PostalCode;
};

class TZERuSacado {
public:
    /// The guarantor (sacador/avalista), made on first change.
    TZERuSacadoAvalista& Guarantor() { return detail::made(guarantor_); }
    const TZERuSacadoAvalista& Guarantor() const { return detail::orEmpty(guarantor_); }
    TZERuPessoa PersonKind = TZERuPessoa::pFisica;
    QString Name, Document, Street, Number, Complement, District, City, State, PostalCode, Email;
    /// Free text of 12 characters some CNAB 400 records carry; the forms leave it empty.
    QString FreeText;

    QString GetGuarantorName() const { return Guarantor().Name; }

private:
    std::unique_ptr<TZERuSacadoAvalista> guarantor_;
};

class TZERuTituloLiquidacao {
public:
    int Bank = 0; ///< -1 when the return column is not a number
    QString Agency, Origin, PaymentForm;
};

class TZERuDadosNFe {
public:
    QString AccessKey;
    QDate IssueDate;
    QString Number;
    Currency Amount;
};
using TZERuListadeNFes = std::vector<TZERuDadosNFe>;

class TZERuOcorrencia {
public:
    explicit TZERuOcorrencia(TZERuTitulo* titulo) : Titulo(titulo) {}
    TZERuOccurrenceType Kind = toeRemessaRegistrar;
    int InstructionKind = 0; ///< 0-6, used with the change-other-data command
    TZERuTitulo* Titulo;
    /// The bank class's text for the kind.
    QString Description() const;
};

class TZERuBoletoPIXQRCode {
public:
    QString Emv, Url, TxId;
    void SetEmv(const QString& v) { Emv = v; }
    void SetUrl(const QString& v) { Url = v; }
    void SetTxId(const QString& v) { TxId = v; }
    /// Stores the URL and TXID and builds the dynamic PIX copy-and-paste text from the
    /// beneficiary of the title's component.
    void BuildFromUrl(const QString& url, const QString& txId, const TZERuTitulo& titulo);
    /// The URL and TXID a return file brings. Reading a return needs nothing of the
    /// beneficiary: the copy-and-paste text is built now when the beneficiary has what a
    /// BR Code needs, otherwise by `TZERuTitulo::GetPixQRCode` when the boleto is printed.
    void StoreFromReturn(const QString& url, const QString& txId, const TZERuTitulo& titulo);
};

/// Web-service return data of a title; nothing fills it in this system.
class TZERuBoletoRetornoWS {
public:
    QString Emv, Url, TxId;
};

class TZERuTitulo {
public:
    explicit TZERuTitulo(TZERuBoleto* boleto);
    TZERuTitulo(const TZERuTitulo&) = delete;
    TZERuTitulo& operator=(const TZERuTitulo&) = delete;

    QString LocalPagamento;
    TZERuOcorrencia Occurrence{this};
    int InstalmentNumber = 0;
    double FinePercent = 0;
    bool FineIsValue = false;
    QString CompanyTitleId;
    int ProtestDayKind = 0;
    bool NormalPrint = true;
    int InstalmentCount = 0;
    QDate DocumentDate;
    QString DocumentNumber;
    QString DocumentKind = QStringLiteral("DM");
    int Acceptance = 1;
    QDate ProcessingDate;
    QStringList Messages;
    TZERuTituloLiquidacao Settlement;
    bool PrintBackPage = false;
    QStringList ReasonCodes, ReasonTexts;
    QDate OccurrenceDate, CreditDate;
    int DiasDeProtesto = 0;
    Currency CollectionFee, AbatementAmount;
    Currency DiscountAmount1;
    Currency InterestValue;
    Currency IOFAmount, OtherExpenses, OtherCredits, ReceivedAmount;
    TZERuBoleto* ZERuBoleto;
    bool BankIssues = false;
    int InterestKind = 0;
    Currency PaidAmount;
    TZERuCaracTitulo CaracTitulo = TZERuCaracTitulo::tcSimples;
    int PaymentKind = 0;
    int PartialPayments = 0;

    TZERuSacado& Sacado() { return detail::made(sacado_); }
    const TZERuSacado& Sacado() const { return detail::orEmpty(sacado_); }

#define ZEDMAR_TITLE_PART(part, Type, Name)          \
    Type& Name() { return detail::made(part).Name; } \
    const Type& Name() const { return detail::orEmpty(part).Name; }
    // Remittance instructions beyond the common ones.
    ZEDMAR_TITLE_PART(instructions_, QString, Instruction1)
    ZEDMAR_TITLE_PART(instructions_, QString, Instruction2)
    ZEDMAR_TITLE_PART(instructions_, QString, Instruction3)
    ZEDMAR_TITLE_PART(instructions_, int, DiscountKind1)
    ZEDMAR_TITLE_PART(instructions_, int, DiscountKind2)
    ZEDMAR_TITLE_PART(instructions_, int, DiscountKind3)
    ZEDMAR_TITLE_PART(instructions_, QDate, DiscountDate1)
    ZEDMAR_TITLE_PART(instructions_, QDate, DiscountDate2)
    ZEDMAR_TITLE_PART(instructions_, QDate, DiscountDate3)
    ZEDMAR_TITLE_PART(instructions_, Currency, DiscountAmount2)
    ZEDMAR_TITLE_PART(instructions_, Currency, DiscountAmount3)
    /// Discount without a date that some CNAB 400 records carry.
    ZEDMAR_TITLE_PART(instructions_, Currency, UndatedDiscountAmount)
    ZEDMAR_TITLE_PART(instructions_, QDate, AbatementDate)
    ZEDMAR_TITLE_PART(instructions_, QDate, InterestDate)
    ZEDMAR_TITLE_PART(instructions_, QDate, FineDate)
    ZEDMAR_TITLE_PART(instructions_, int, FineKind)
    ZEDMAR_TITLE_PART(instructions_, int, NegativacaoDayKind)
    ZEDMAR_TITLE_PART(instructions_, QDate, NegativacaoDate)
    ZEDMAR_TITLE_PART(instructions_, int, DiasDeNegativacao)
    ZEDMAR_TITLE_PART(instructions_, QDate, WriteOffDate)
    ZEDMAR_TITLE_PART(instructions_, QDate, LastPaymentDate)
    ZEDMAR_TITLE_PART(instructions_, int, ProtestCode)
    ZEDMAR_TITLE_PART(instructions_, bool, DiscountFlag)
    // Rarely used parts.
    ZEDMAR_TITLE_PART(extras_, QString, SettlementCode)
    ZEDMAR_TITLE_PART(extras_, QString, SettlementText)
    ZEDMAR_TITLE_PART(extras_, QString, CorrespondentNossoNumero)
    ZEDMAR_TITLE_PART(extras_, QString, BankUse)
    ZEDMAR_TITLE_PART(extras_, QString, CurrencyKind)
    ZEDMAR_TITLE_PART(extras_, QStringList, InformationLines)
    ZEDMAR_TITLE_PART(extras_, QStringList, DetailLines)
    ZEDMAR_TITLE_PART(extras_, QString, LogoFile)
    ZEDMAR_TITLE_PART(extras_, QString, Competence)
    ZEDMAR_TITLE_PART(extras_, TZERuListadeNFes, NFeList)
    ZEDMAR_TITLE_PART(extras_, Currency, MinimumValue)
    ZEDMAR_TITLE_PART(extras_, Currency, MaximumValue)
    ZEDMAR_TITLE_PART(extras_, Currency, MinimumPercent)
    ZEDMAR_TITLE_PART(extras_, Currency, MaximumPercent)
    ZEDMAR_TITLE_PART(extras_, TZERuBoletoPIXQRCode, PixQRCode)
    ZEDMAR_TITLE_PART(extras_, TZERuBoletoRetornoWS, RetornoWeb)
#undef ZEDMAR_TITLE_PART

    const QString& NossoNumero() const
    {
        return nossoNumero_;
    }
    const QString& Carteira() const { return carteira_; }
    const QString& InterestCode() const { return interestCode_; }
    const QDate& DueDate() const { return dueDate_; }
    const QDate& ProtestDate() const { return protestDate_; }
    Currency DocumentAmount() const { return documentAmount_; }

    /// Keeps the digits; more digits than the bank's maximum raise "Tamanho Máximo do Nosso
    /// Número é: N"; otherwise stored zero-padded to the maximum.
    void StoreNossoNumero(const QString& value);
    /// A positive number is stored zero-padded to the bank's carteira length.
    void StoreCarteira(const QString& value);
    /// Only codes among the bank's accepted interest codes.
    void StoreInterestCode(const QString& value);
    void StoreDueDate(const QDate& value);
    void StoreProtestDate(const QDate& value);
    /// Rounded to cents by the ABNT NBR 5891 rule.
    void StoreAmount(Currency value);
    /// Recomputes the negativação pair after `NegativacaoDate` or `DiasDeNegativacao` change.
    void RecomputeNegativacao();

    TZERuBoletoPIXQRCode& GetPixQRCode();

private:
    struct Instructions {
        QString Instruction1, Instruction2, Instruction3;
        int DiscountKind1 = 0, DiscountKind2 = 0, DiscountKind3 = 0;
        QDate DiscountDate1, DiscountDate2, DiscountDate3;
        Currency DiscountAmount2, DiscountAmount3, UndatedDiscountAmount;
        QDate AbatementDate, InterestDate, FineDate;
        int FineKind = 0;
        int NegativacaoDayKind = 0;
        QDate NegativacaoDate;
        int DiasDeNegativacao = 0;
        QDate WriteOffDate, LastPaymentDate;
        int ProtestCode = 0;
        bool DiscountFlag = false;
    };
    struct Extras {
        QString SettlementCode, SettlementText;
        QString CorrespondentNossoNumero, BankUse, CurrencyKind;
        QStringList InformationLines, DetailLines;
        QString LogoFile, Competence;
        TZERuListadeNFes NFeList;
        Currency MinimumValue, MaximumValue, MinimumPercent, MaximumPercent;
        TZERuBoletoPIXQRCode PixQRCode;
        TZERuBoletoRetornoWS RetornoWeb;
    };
    void recomputeProtest();

    std::unique_ptr<TZERuSacado> sacado_;
    std::unique_ptr<Instructions> instructions_;
    std::unique_ptr<Extras> extras_;
    QString nossoNumero_;
    QString carteira_;
    QString interestCode_;
    QDate dueDate_;
    QDate protestDate_;
    Currency documentAmount_;
};

/// Monday to Friday, no holidays.
bool IsBusinessDay(const QDate& d);
QDate NextBusinessDay(const QDate& d);
QDate BusinessDaysAfter(const QDate& start, int n);
int BusinessDaysBetween(const QDate& start, const QDate& end);

} // namespace zedmar
