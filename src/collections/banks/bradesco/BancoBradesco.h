#pragma once
// Bank 237 (Bradesco), the model the other bank classes are written after. One class, as the
// factory returns it, whose parts live in this folder by concern:
//
//   BancoBradesco.cpp        the bank's constants
//   BradescoNossoNumero.cpp  nosso número check digit ("P" for remainder 1), barcode free field
//   BradescoCnab400.cpp      CNAB 400 records 1, 2 and 7; the PIX line "4" of the return
//   BradescoCnab240.cpp      CNAB 240 segments P, Q and R
//   BradescoCodes.cpp        occurrence, command and reason tables
//
// Other bank classes derive from it and reuse its constructor, its CNAB 400 detail and its
// reason texts.

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoBradesco : public TZERuBancoClass {
public:
    explicit TZERuBancoBradesco(TZERuBanco* owner);

    // Nosso número and barcode.
    QString NossoNumeroDigitText() override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    void NossoNumeroForFile(QString& nossoNumero, QString& digit, const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;

    // CNAB 400.
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    QString MessageRecord400(const TZERuTitulo& t, int sequence) override;
    void ReadReturnLineHook(TZERuTitulo* t, const QString& line) override;
    /// Record "1" of a title numbered `sequence`, upper-cased.
    QString BuildDetail400(const TZERuTitulo& t, int sequence);
    /// The fine as a percentage of the document amount (a fine given as a value is turned
    /// into its percentage).
    double FinePercentage(const TZERuTitulo& t);

    // CNAB 240.
    void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file) override;

    // Codes.
    QString OccurrenceText(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override;
    QString OccurrenceToReturnCode(TZERuOccurrenceType kind) override;
    QString ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason) override;
    QString ReasonTextByNumber(TZERuOccurrenceType kind, int reason) override;
    TZERuOccurrenceType OccurrenceFromRemittanceCode(int code) override;
    QString OccurrenceToRemittanceCode(TZERuOccurrenceType kind) override;

private:
    QString guarantorRecord(const TZERuTitulo& t, int sequence);
};

} // namespace zedmar
