#pragma once
// Bank 389 (Banco Mercantil), CNAB 400 only. One class, as the factory returns it, whose parts
// live in this folder by concern:
//
//   BancoMercantil.cpp         the bank's constants; the CNAB 240 layout refused
//   MercantilNossoNumero.cpp   check digit, the 15-digit composed nosso número, barcode free
//                              field and printed fields
//   MercantilCnab400.cpp       CNAB 400 header, detail and trailer (returns: the base reader)
//   MercantilCodes.cpp         occurrence and command tables

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoMercantil : public TZERuBancoClass {
public:
    explicit TZERuBancoMercantil(TZERuBanco* owner);

    // Nosso número, barcode and printed fields.
    QString NossoNumeroCheckDigit(const TZERuTitulo& t) override;
    /// Agency (4), modality (2), carteira (2), nosso número (6) and check digit: 15 digits.
    QString ComposeNossoNumero(const TZERuTitulo& t);
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;

    // CNAB 400; the bank has no CNAB 240 layout.
    void WriteHeader400(TZERuRemessa& file) override;
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    void WriteTrailer400(TZERuRemessa& file) override;
    void WriteHeader240(TZERuRemessa& file) override;

    // Codes.
    QString OccurrenceText(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override;
    QString OccurrenceToReturnCode(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromRemittanceCode(int code) override;
    /// The command written at 109-110 for a title's occurrence.
    QString RemittanceCommand(TZERuOccurrenceType kind);

private:
    /// The beneficiary's modality when it has two characters, else "22".
    QString modality() const;
};

} // namespace zedmar
