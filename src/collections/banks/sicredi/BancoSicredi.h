#pragma once
// Bank 748 (Sicredi), the credit cooperatives' bank. One class, as the factory returns it, whose
// parts live in this folder by concern:
//
//   BancoSicredi.cpp         the bank's constants, payment place and remittance file names
//   SicrediNossoNumero.cpp   nosso número of year, byte, sequence and digit; barcode free field;
//                            the small code mappings of the layouts
//   SicrediCnab400.cpp       CNAB 400 records 1, 2, 5E, 6, 7 and 8 and the return reader
//   SicrediCnab240.cpp       CNAB 240 headers, segments P, Q, R and Y (PIX) and the return reader
//   SicrediCodes.cpp         occurrence, command and reason tables of both layouts
//
// The beneficiary's agency is the cooperative, its agency digit the two-digit posto inside it,
// and its CodigoCedente the five-digit beneficiary code.

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoSicredi : public TZERuBancoClass {
public:
    explicit TZERuBancoSicredi(TZERuBanco* owner);

    QString DefaultPaymentPlace() override;
    QString RemittanceFileName() override;

    // Nosso número, barcode and printed fields.
    QString NossoNumeroCheckDigit(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString BuildBarcode(const TZERuTitulo& t) override;
    QString BuildDigitableLine(const QString& barcode, const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;
    QString DiscountKindCode(int discountKind) override;
    QString DiscountDateText(const TZERuTitulo& t, const QString& format) override;
    QString InstructionKindText(int instructionKind) override;
    QString InstructionKindCode(int instructionKind) override;

    // CNAB 400.
    void WriteHeader400(TZERuRemessa& file) override;
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    void WriteTrailer400(TZERuRemessa& file) override;
    void ReadReturn400(TZERuArquivoRetorno& file) override;

    // CNAB 240 (the lot and file trailers are the common ones).
    void WriteHeader240(TZERuRemessa& file) override;
    void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file) override;
    void ReadReturn240(TZERuArquivoRetorno& file) override;

    // Codes.
    QString OccurrenceText(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override;
    QString OccurrenceToReturnCode(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromRemittanceCode(int code) override;
    QString ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason) override;

    /// The byte of the nosso número (between the year and the sequence): 2 marks a number the
    /// beneficiary generates, which is how every title of this system is numbered.
    static constexpr char16_t NossoNumeroByte = u'2';

    /// The remittance command of a title's occurrence in the layout being written.
    QString RemittanceCommand(TZERuOccurrenceType kind);

private:
    /// Modulus 11 with weights 2 to 9; remainders 0 and 1 give 0.
    int modulus11(const QString& digits);
};

} // namespace zedmar
