#pragma once
// Bank 001 (Banco do Brasil), for the collection types cobBancoDoBrasil, cobBancoDoBrasilWS
// (the same) and cobBancoDoBrasilAPI (no digit checks, a 20-character nosso número). One class,
// whose parts live in this folder by concern:
//
//   BancoBrasil.cpp         the bank's constants and the digit checks it relaxes
//   BrasilNossoNumero.cpp   nosso número by convênio and carteira, its digit (remainder 10 is
//                           "X"), barcode free field, printed fields
//   BrasilCnab400.cpp       CNAB 400 header, records "1" / "7" and the fine record "5"; both
//                           return readers (convênio up to six and of seven characters)
//   BrasilCnab240.cpp       CNAB 240 headers by layout version, segments P, Q and R, trailers,
//                           return reader
//   BrasilCodes.cpp         occurrence, command and reason tables
//
// Other bank classes that issue on this bank's layout derive from it and reuse
// ComposeNossoNumero.

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoBrasil : public TZERuBancoClass {
public:
    explicit TZERuBancoBrasil(TZERuBanco* owner);

    void CheckAgencyDigit() override;
    void CheckAccountDigit() override;

    // Nosso número, barcode and printed fields.
    /// The length of the nosso número by the beneficiary's convênio and the carteira (the
    /// convênio argument is not used: the beneficiary's is).
    int MaxNossoNumeroLength(const QString& carteira, const QString& nossoNumero,
                             const QString& convenio) override;
    /// The full nosso número (convênio and number) of barcodes, files and the printed slip.
    QString ComposeNossoNumero(const TZERuTitulo& t);
    QString NossoNumeroCheckDigit(const TZERuTitulo& t) override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;
    QString CarteiraForPrint(const TZERuTitulo& t) override;

    // CNAB 400 (the trailer is the common one).
    void WriteHeader400(TZERuRemessa& file) override;
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    void ReadReturn400(TZERuArquivoRetorno& file) override;

    // CNAB 240.
    void WriteHeader240(TZERuRemessa& file) override;
    void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file) override;
    void WriteTrailer240(TZERuRemessa& file) override;
    void ReadReturn240(TZERuArquivoRetorno& file) override;
    /// The nosso número of a T segment, by the length of `convenio`.
    QString ExtractNossoNumero240(const QString& convenio, const QString& line);

    // Codes.
    QString OccurrenceText(TZERuOccurrenceType kind) override;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override;
    QString OccurrenceToReturnCode(TZERuOccurrenceType kind) override;
    QString ReasonTextByNumber(TZERuOccurrenceType kind, int reason) override;
    TZERuOccurrenceType OccurrenceFromRemittanceCode(int code) override;
    /// The command the remittance writers put into the title's records (CNAB 400 positions
    /// 109-110, CNAB 240 movement code).
    QString OccurrenceToRemittanceCode(TZERuOccurrenceType kind) override;

private:
    /// The collection type of the bank's API: no digit checks, a 20-character nosso número.
    bool api() const;
    /// Convênio of six characters, carteira 16 or 18 and a nosso número of seventeen digits:
    /// the number alone, without digit, in files, barcode and print.
    bool freeNossoNumero(const TZERuTitulo& t);
    void readReturn400(TZERuArquivoRetorno& file, bool longConvenio);
    /// Days from the due date to the later of the write-off and the last payment date, for the
    /// commands that carry them ("01" and "39"); three blanks otherwise.
    QString writeOffDays(const TZERuTitulo& t, const QString& command);
};

} // namespace zedmar
