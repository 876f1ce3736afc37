#pragma once
// Bank 021 (Banestes). One class, as the factory returns it, whose parts live in this folder by
// concern:
//
//   BancoBanestes.cpp         the bank's constants and the digit checks it leaves out
//   BanestesNossoNumero.cpp   the nosso número's two check digits, the free field with its own
//                             two, the printed fields
//   BanestesCnab400.cpp       CNAB 400 header, detail, trailer and return
//   BanestesCnab240.cpp       CNAB 240 with segments P, Q, R and S, the lot trailer counting the
//                             titles by carteira group, and the return
//   BanestesCodes.cpp         occurrence, reason and command tables

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoBanestes : public TZERuBancoClass {
public:
    explicit TZERuBancoBanestes(TZERuBanco* owner);

    void CheckAgencyDigit() override;
    void CheckAccountDigit() override;

    // Nosso número, barcode and printed fields.
    QString NossoNumeroCheckDigit(const TZERuTitulo& t) override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;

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
    QString ReasonTextByNumber(TZERuOccurrenceType kind, int reason) override;
    QString OccurrenceToRemittanceCode(TZERuOccurrenceType kind) override;

private:
    /// The account code of the CNAB 400 files: the account's characters 2 to 12 and its digit.
    QString accountCode400() const;
};

} // namespace zedmar
