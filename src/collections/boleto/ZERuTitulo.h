#pragma once
// One boleto title (slip) with its payer, settlement data, occurrence, NF-e references and
// boleto-PIX data. The setters of nosso número, carteira, interest code, due date, protest
// date and amount apply the bank's rules; every other field is plain.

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

class TZERuSacadoAvalista {
public:
    TZERuPessoa PersonKind = TZERuPessoa::pFisica;
    QString Name, Document, Street, Number, Complement, District, City, State, PostalCode;
};

class TZERuSacado {
public:
    TZERuSacadoAvalista Guarantor;
    TZERuPessoa PersonKind = TZERuPessoa::pFisica;
    QString Name, Document, Street, Number, Complement, District, City, State, PostalCode, Email;
    /// Free text of 12 characters some CNAB 400 records carry; the forms leave it empty.
    QString FreeText;

    QString GetGuarantorName() const { return Guarantor.Name; }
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

    QString Instruction1, Instruction2, Instruction3;
    QString LocalPagamento;
    TZERuOcorrencia Occurrence{this};
    int DiscountKind1 = 0, DiscountKind2 = 0, DiscountKind3 = 0;
    int InstalmentNumber = 0;
    double FinePercent = 0;
    bool FineIsValue = false;
    QString CompanyTitleId;
    int ProtestDayKind = 0;
    int NegativacaoDayKind = 0;
    bool NormalPrint = true;
    int InstalmentCount = 0;
    QDate DocumentDate;
    QString DocumentNumber;
    QString DocumentKind = QStringLiteral("DM");
    int Acceptance = 1;
    QDate ProcessingDate;
    QString CorrespondentNossoNumero;
    QString BankUse;
    QString CurrencyKind;
    QStringList Messages;
    QStringList InformationLines;
    TZERuSacado Sacado;
    TZERuTituloLiquidacao Settlement;
    QStringList DetailLines;
    bool PrintBackPage = false;
    QString LogoFile;
    QString Competence;
    QStringList ReasonCodes, ReasonTexts;
    QDate OccurrenceDate, CreditDate;
    QDate AbatementDate;
    QDate DiscountDate1, DiscountDate2, DiscountDate3;
    QDate InterestDate, FineDate;
    int DiasDeProtesto = 0;
    QDate NegativacaoDate;
    int DiasDeNegativacao = 0;
    QDate WriteOffDate;
    QDate LastPaymentDate;
    Currency CollectionFee, AbatementAmount;
    Currency DiscountAmount1, DiscountAmount2, DiscountAmount3;
    /// Discount without a date that some CNAB 400 records carry.
    Currency UndatedDiscountAmount;
    Currency InterestValue;
    Currency IOFAmount, OtherExpenses, OtherCredits, ReceivedAmount;
    TZERuBoleto* ZERuBoleto;
    QString SettlementCode, SettlementText;
    bool BankIssues = false;
    int ProtestCode = 0;
    bool DiscountFlag = false;
    int InterestKind = 0;
    int FineKind = 0;
    Currency PaidAmount;
    TZERuCaracTitulo CaracTitulo = TZERuCaracTitulo::tcSimples;
    TZERuListadeNFes NFeList;
    int PaymentKind = 0;
    int PartialPayments = 0;
    Currency MinimumValue, MaximumValue, MinimumPercent, MaximumPercent;
    TZERuBoletoPIXQRCode PixQRCode;
    TZERuBoletoRetornoWS RetornoWeb;

    const QString& NossoNumero() const { return nossoNumero_; }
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
    void recomputeProtest();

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
