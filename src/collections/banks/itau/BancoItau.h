#pragma once
// Bank 341 (Itaú). One class, whose parts live in this folder by concern:
//
//   BancoItau.cpp        the bank's constants, the header fields of its CNAB 240 files, codes
//                        of document and payer kinds, return columns
//   ItauNossoNumero.cpp  the DAC (modulus 10 over carteira and nosso número, or agency, account,
//                        carteira and nosso número for most carteiras), barcode free field,
//                        printed fields
//   ItauCnab400.cpp      CNAB 400 header, records 1, 2, 5 (or 61 and 62) and the PIX record 3;
//                        the return reader
//   ItauCnab240.cpp      CNAB 240 segments P, Q and R
//   ItauCodes.cpp        occurrence, command and reason tables
//
// Correspondent bank classes that issue on Itaú's layout start from its constructor and its
// CNAB 400 return reader.

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoItau : public TZERuBancoClass {
public:
    explicit TZERuBancoItau(TZERuBanco* owner);

    void CheckAgencyDigit() override;
    QString DocumentKindCode(const TZERuTitulo& t) override;
    QString PayerKindCode(const TZERuTitulo& t) override;
    int ReturnNossoNumeroColumn() override;
    int ReturnCarteiraColumn() override;
    // The CNAB 240 file and lot headers are the common ones with these fields.
    QString ConvenioField(int width) override;
    QString AgencyDigitField() override;
    QString AccountDigitField() override;
    QString AgencyAccountDigitField() override;
    QString ReservedProductionField() override;

    // Nosso número, barcode and printed fields.
    QString NossoNumeroDigitInput(const TZERuTitulo& t) override;
    QString NossoNumeroCheckDigit(const TZERuTitulo& t) override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;

    // CNAB 400 (the trailer is the common one).
    void WriteHeader400(TZERuRemessa& file) override;
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    QString MessageRecord400(const TZERuTitulo& t, int sequence) override;
    /// The protest ("81" calendar days, "82" business days) or negativação ("66") instruction,
    /// which takes the place of a first instruction left empty; empty when there is none.
    QString InstructionCodes400(const TZERuTitulo& t) override;
    void ReadReturn400(TZERuArquivoRetorno& file) override;
    /// The inscription kind of the detail record: "3" / "4" for a guarantor's CPF / CNPJ,
    /// otherwise the beneficiary's kind.
    QString InscriptionCode(const TZERuTitulo& t);
    static QString DocumentKindFromCode(int code);
    static QString LiquidationChannelText(const QString& code);

    // CNAB 240 (headers and trailers are the common ones).
    void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file) override;

    // Codes.
    QString OccurrenceText(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override;
    QString OccurrenceToReturnCode(TZERuOccurrenceType kind) override;
    QString ReasonTextByNumber(TZERuOccurrenceType kind, int reason) override;
    TZERuOccurrenceType OccurrenceFromRemittanceCode(int code) override;
    QString OccurrenceToRemittanceCode(TZERuOccurrenceType kind) override;

protected:
    /// The protest (or negativação) date and days a title's records carry, by its protest
    /// option.
    struct ProtestData {
        QDate date;
        int days = 0;
    };
    ProtestData PrepareProtestData(const TZERuTitulo& t);
    /// The protest days of the records: the prepared days when the date is after the due date.
    int protestDays(const TZERuTitulo& t);
};

} // namespace zedmar
