#pragma once
// Bank 041 (Banrisul). One class, as the factory returns it, whose parts live in this folder by
// concern:
//
//   BancoBanrisul.cpp         the bank's constants
//   BanrisulNossoNumero.cpp   the two check digits (modulus 10, then 11), barcode free field and
//                             printed fields
//   BanrisulCnab400.cpp       CNAB 400 header, detail, trailer with the file's total, return
//   BanrisulCnab240.cpp       CNAB 240 by layout version (above 102 the newer form), return
//   BanrisulCodes.cpp         occurrence, command and reason tables of both layouts

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBanrisul : public TZERuBancoClass {
public:
    explicit TZERuBanrisul(TZERuBanco* owner);

    void CheckAgencyDigit() override;

    // Nosso número, barcode and printed fields.
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;
    /// The two check digits of a digit text: modulus 10, then modulus 11 over the text and the
    /// first digit; a remainder of 1 raises the first digit and computes the second again.
    static QString NossoNumeroDigits(const QString& digits);

    // CNAB 400.
    void WriteHeader400(TZERuRemessa& file) override;
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    void WriteTrailer400(TZERuRemessa& file) override;
    void ReadReturn400(TZERuArquivoRetorno& file) override;

    // CNAB 240.
    void WriteHeader240(TZERuRemessa& file) override;
    void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file) override;
    void WriteTrailer240(TZERuRemessa& file) override;
    void ReadReturn240(TZERuArquivoRetorno& file) override;

    // Codes.
    QString OccurrenceText(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override;
    QString OccurrenceToReturnCode(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromRemittanceCode(int code) override;
    QString ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason) override;

    /// The remittance command of a title's occurrence in the layout being written.
    QString RemittanceCommand(TZERuOccurrenceType kind);
    /// The CNAB 240 return code "AB" (collection to be credited) is looked up as this number.
    static constexpr int CodeAB = 999;

private:
    /// Layout version 103 and later: the newer CNAB 240 form and the 13-character code.
    bool newerLayout() const { return LayoutVersaoArquivo > 102; }
    [[noreturn]] void refuseOtherBank();
};

} // namespace zedmar
