#pragma once
// Base of every bank class and at the same time the class of "no bank" that a fresh boleto
// component uses. A bank class overrides the operations in which its layout differs from the
// common FEBRABAN form written here; an operation it leaves alone behaves as the base.
//
// A bank class keeps its constants and nothing about any one file: the state of a remittance
// travels in the TZERuRemessa handed to the writers, a return is read from the
// TZERuArquivoRetorno handed to the readers. How to add a bank: docs/architecture/
// collections-boleto.md, "Adding a bank".

#include "collections/boleto/BoletoTypes.h"
#include "collections/boleto/CalcDigito.h"
#include "collections/boleto/OccurrenceType.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zedmar {

class TZERuArquivoRetorno;
class TZERuBanco;
class TZERuBoleto;
class TZERuRemessa;
class TZERuCedente;
class TZERuTitulo;

class TZERuBancoClass {
public:
    explicit TZERuBancoClass(TZERuBanco* owner);
    virtual ~TZERuBancoClass();
    TZERuBancoClass(const TZERuBancoClass&) = delete;
    TZERuBancoClass& operator=(const TZERuBancoClass&) = delete;

    // Constants of the bank (set by each bank's constructor).
    int Digito = 0;
    QString Nome = QStringLiteral("Não definido");
    int Numero = 0;
    TZERuCalcDigito CheckDigitCalculator;
    int CarteiraLength = 0;
    TZERuBanco* Banco;
    int TamanhoMaximoNossoNum = 10;
    int DocumentNumberLength = 15;
    QStringList OrientacoesBanco;
    QString AcceptedInterestCodes = QStringLiteral("12");
    QString AcceptedCodes2 = QStringLiteral("0123456789");
    int NumeroCorrespondente = 0;
    int LayoutVersaoArquivo = 0;
    int LayoutVersaoLote = 0;
    int CasasDecimaisMoraJuros = 2;
    int NossoNumeroWeightFirst = 0;
    int NossoNumeroWeightLast = 0;
    int NossoNumeroWeightStart = 0;
    QString HeaderSystemCode;
    QString DensidadeGravacao;

    TZERuBoleto& Boleto() const;
    TZERuCedente& Cedente() const;
    TZERuLayoutRemessa Layout() const;

    // The operations, in their declared order.
    virtual QString DefaultPaymentPlace();                                // 0
    virtual QString DueDateFactor(const QDate& date);                     // 1
    virtual QString BarcodeCheckDigit(const QString& barcode43);          // 2
    virtual QString FormatInterestValue(int width, const TZERuTitulo& t); // 3
    virtual QString NossoNumeroDigitInput(const TZERuTitulo& t);          // 4
    virtual QString NossoNumeroDigitText();                               // 5
    virtual QString BarcodeFreeField(const TZERuTitulo& t);               // 6
    virtual void NossoNumeroForFile(QString& nossoNumero, QString& digit,
                                    const TZERuTitulo& t);                         // 7
    virtual QString MessageRecord400(const TZERuTitulo& t, int sequence);          // 8
    virtual QString DocumentKindCode(const TZERuTitulo& t);                        // 9
    virtual QString PayerKindCode(const TZERuTitulo& t);                           // 10
    virtual QString GuarantorKindCode(const TZERuTitulo& t);                       // 11
    virtual QString IssuerCode(const TZERuTitulo& t);                              // 12
    virtual QString InstructionCodes400(const TZERuTitulo& t);                     // 13
    virtual QString TitleCharacteristicCode(const TZERuTitulo& t);                 // 14
    virtual QString ProtestOptionCode(const TZERuTitulo& t);                       // 15
    virtual QString ProtestDayKindCode(const TZERuTitulo& t);                      // 16
    virtual QString AcceptanceLetter(const TZERuTitulo& t);                        // 17
    virtual QString InterestCode(const TZERuTitulo& t);                            // 18
    virtual QString InterestDateText(const TZERuTitulo& t, const QString& format); // 19
    virtual QString DiscountCode(const TZERuTitulo& t);                            // 20
    virtual QString DiscountDateText(const TZERuTitulo& t, const QString& format); // 21
    virtual QString FineCode(const TZERuTitulo& t);                                // 22
    virtual QString FineDateText(const TZERuTitulo& t, const QString& format);     // 23
    virtual QString ReturnNossoNumero(const QString& line);                        // 24
    virtual int AccountLength();                                                   // 25
    virtual int AgencyLength();                                                    // 26
    virtual int ReturnNossoNumeroColumn();                                         // 27
    virtual int ReturnNossoNumeroSize();                                           // 28
    virtual int ReturnCarteiraColumn();                                            // 29
    virtual QString ReturnOccurrenceDate240(const QString& line);                  // 30
    virtual QString ReturnCompanyTitleId(const QString& line);                     // 31
    virtual QString ReturnHeaderDocument240(const QString& line);                  // 32
    virtual QString ReturnDocumentNumber(const QString& line);                     // 33
    virtual void ReturnRejectionReasons400(const QString& line, TZERuTitulo& t);   // 34
    virtual void ReturnExtraFields(const QString& line, TZERuTitulo& t);           // 35
    virtual QString BeneficiaryKindCode();                                         // 36
    virtual QString IssueResponsibilityCode();                                     // 37
    virtual QString ConvenioField(int width);                                      // 38
    virtual QString AgencyDigitField();                                            // 39
    virtual QString AccountDigitField();                                           // 40
    virtual QString AgencyAccountDigitField();                                     // 41
    virtual QString ReservedProductionField();                                     // 42
    virtual QString HeaderBeneficiaryCode240();                                    // 43
    virtual QString DocumentTypeCode();                                            // 44
    virtual QString AcceptanceYesNo(const TZERuTitulo& t);                         // 45
    virtual void CheckAgency();                                                    // 46
    virtual void CheckAgencyDigit();                                               // 47
    virtual void CheckAccount();                                                   // 48
    virtual void CheckAccountDigit();                                              // 49
    virtual void CheckBeneficiaryName();                                           // 50
    virtual QString NossoNumeroCheckDigit(const TZERuTitulo& t);                   // 51
    virtual int MaxNossoNumeroLength(const QString& carteira, const QString& nossoNumero,
                                     const QString& convenio);                         // 52
    virtual QString DiscountKindCode(int discountKind);                                // 53
    virtual QString OccurrenceText(TZERuOccurrenceType kind);                          // 54
    virtual TZERuOccurrenceType OccurrenceFromReturnCode(int code);                    // 55
    virtual QString OccurrenceToReturnCode(TZERuOccurrenceType kind);                  // 56
    virtual QString ReasonTextByNumber(TZERuOccurrenceType kind, int reason);          // 57
    virtual QString ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason); // 58
    virtual QString InstructionKindText(int instructionKind);                          // 59
    virtual QString InstructionKindCode(int instructionKind);                          // 60
    virtual TZERuOccurrenceType OccurrenceFromRemittanceCode(int code);                // 61
    virtual QString OccurrenceToRemittanceCode(TZERuOccurrenceType kind);              // 62
    virtual QString BuildBarcode(const TZERuTitulo& t);                                // 63
    virtual QString NossoNumeroForPrint(const TZERuTitulo& t);                         // 64
    virtual QString BuildDigitableLine(const QString& barcode, const TZERuTitulo& t);  // 65
    virtual QString AgencyAccountForPrint(const TZERuTitulo& t);                       // 66
    virtual QString CarteiraForPrint(const TZERuTitulo& t);                            // 67
    // The writers add their records to the file (TZERuRemessa::Add); a CNAB 400 record is
    // numbered LineCount() + 1, a CNAB 240 detail writer keeps the file's lot counters when it
    // needs exact trailer counts.
    virtual void WriteHeader400(TZERuRemessa& file);                       // 68
    virtual void WriteHeader240(TZERuRemessa& file);                       // 69
    virtual void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file); // 70
    virtual void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file); // 71
    virtual void WriteTrailer400(TZERuRemessa& file);                      // 72
    virtual void WriteTrailer240(TZERuRemessa& file);                      // 73
    virtual void ReadReturn400(TZERuArquivoRetorno& file);                 // 74
    virtual void ReadReturn240(TZERuArquivoRetorno& file);                 // 75
    virtual void ReadReturnLineHook(TZERuTitulo* t, const QString& line);  // 76
    virtual double InterestAmount(const TZERuTitulo& t);                   // 77
    virtual double FineAmount(const TZERuTitulo& t);                       // 78
    virtual QString RemittanceFileName();                                  // 79
    virtual bool CheckReturnBeneficiary(const QString& agency, const QString& account,
                                        bool exact, const QString& document); // 80

protected:
    int agencyLength_ = 4;
    int accountLength_ = 10;

    /// Text shown for a return code the bank does not know, so that an unknown event is
    /// never mistaken for a registered or settled title.
    static QString UnknownOccurrenceText(TZERuOccurrenceType kind);
    /// The message of both base readers when the file belongs to another bank.
    [[noreturn]] void RaiseNotThisBank();
};

} // namespace zedmar
