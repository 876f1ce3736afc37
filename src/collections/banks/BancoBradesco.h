#pragma once
// Bank 237 (Bradesco): nosso número with modulus 11 weights 2-7 ("P" for remainder 1), the
// barcode free field, CNAB 400 records 1, 2 and 7, CNAB 240 segments P, Q and R, and the
// bank's occurrence, command and reason codes. Other bank classes derive from it and reuse
// its constructor, its CNAB 400 detail and its reason texts.

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoBradesco : public TZERuBancoClass {
public:
    explicit TZERuBancoBradesco(TZERuBanco* owner);

    QString NossoNumeroDigitText() override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    void NossoNumeroForFile(QString& nossoNumero, QString& digit, const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;

    void WriteDetail400(const TZERuTitulo& t, QStringList& lines) override;
    QString MessageRecord400(const TZERuTitulo& t, int sequence) override;
    void ReadReturnLineHook(TZERuTitulo* t, const QString& line) override;
    QString WriteDetail240(const TZERuTitulo& t) override;

    QString OccurrenceText(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override;
    QString OccurrenceToReturnCode(TZERuOccurrenceType kind) override;
    QString ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason) override;
    QString ReasonTextByNumber(TZERuOccurrenceType kind, int reason) override;
    TZERuOccurrenceType OccurrenceFromRemittanceCode(int code) override;
    QString OccurrenceToRemittanceCode(TZERuOccurrenceType kind) override;

    /// Record "1" of a title, upper-cased; `lines` is read for its count only.
    QString BuildDetail400(const TZERuTitulo& t, const QStringList& lines);
    /// The fine as a percentage of the document amount (a fine given as a value is turned
    /// into its percentage).
    double FinePercentage(const TZERuTitulo& t);

private:
    QString guarantorRecord(const TZERuTitulo& t, int sequence);
};

} // namespace zedmar
