#pragma once
// Bank 003 (Banco da Amazônia). One class, as the factory returns it, whose parts live in this
// folder by concern:
//
//   BancoAmazonia.cpp          the bank's constants and its remittance file names
//   AmazoniaNossoNumero.cpp    nosso-número lengths by carteira and convênio, check digit,
//                              barcode free field and printed fields
//   AmazoniaCnab240.cpp        CNAB 240 remittance (the bank takes no CNAB 400 remittance)
//   AmazoniaReturn.cpp         CNAB 240 and CNAB 400 returns (two CNAB 400 forms by convênio)
//   AmazoniaCodes.cpp          occurrence, reason and movement tables
//
// The beneficiary's Convenio is required: it decides the nosso-número length and goes in the
// barcode.

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoAmazonia : public TZERuBancoClass {
public:
    explicit TZERuBancoAmazonia(TZERuBanco* owner);

    QString RemittanceFileName() override;

    // Nosso número, barcode and printed fields.
    int MaxNossoNumeroLength(const QString& carteira, const QString& nossoNumero, const QString& convenio) override;
    /// The nosso número laid out to its length: zero-filled on the left, or for carteira 001
    /// left-justified with blanks.
    QString FormattedNossoNumero(const TZERuTitulo& t);
    QString NossoNumeroCheckDigit(const TZERuTitulo& t) override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;

    // Remittance: CNAB 240 only.
    void WriteHeader400(TZERuRemessa& file) override;
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    void WriteTrailer400(TZERuRemessa& file) override;
    void WriteHeader240(TZERuRemessa& file) override;
    void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file) override;
    void WriteTrailer240(TZERuRemessa& file) override;

    // Returns.
    void ReadReturn240(TZERuArquivoRetorno& file) override;
    void ReadReturn400(TZERuArquivoRetorno& file) override;

    // Codes.
    QString OccurrenceText(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override;
    QString OccurrenceToReturnCode(TZERuOccurrenceType kind) override;
    QString ReasonTextByNumber(TZERuOccurrenceType kind, int reason) override;
    /// The movement code a CNAB 240 segment carries for a title's occurrence.
    static QString MovementCode(TZERuOccurrenceType kind);

    /// The nosso-número length the bank prints and puts in the barcode; a return reader widens
    /// it to its field while it reads.
    static constexpr int PrintedNossoNumeroLength = 16;

private:
    /// The two CNAB 400 return forms: a convênio of up to six characters, and of seven.
    void readReturn400(TZERuArquivoRetorno& file, bool longConvenio);
    [[noreturn]] void refuseOtherBank();
};

} // namespace zedmar
