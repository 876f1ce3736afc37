#pragma once
// Bank 033 (Santander). One class, whose parts live in this folder by concern:
//
//   BancoSantander.cpp        the bank's constants and the small codes both layouts write
//                             (carteira, document kind, title characteristic, instructions)
//   SantanderNossoNumero.cpp  the nosso-número digit (its input depends on the layout), the
//                             barcode free field and the printed fields
//   SantanderCnab400.cpp      CNAB 400 header, detail "1" and its message record "2", trailer
//                             with the file's total; the reader
//   SantanderCnab240.cpp      CNAB 240 headers, segments P, Q, R, Y (PIX) and S, trailers; the
//                             reader with segments T, U and Y
//   SantanderCodes.cpp        occurrence, command and reason tables

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuBancoSantander : public TZERuBancoClass {
public:
    explicit TZERuBancoSantander(TZERuBanco* owner);

    QString DocumentKindCode(const TZERuTitulo& t) override;
    QString TitleCharacteristicCode(const TZERuTitulo& t) override;
    QString ProtestDayKindCode(const TZERuTitulo& t) override;
    /// The CNAB 400 protest days (or "00"); the instructions they go with are
    /// `Instructions400`.
    QString InstructionCodes400(const TZERuTitulo& t) override;
    int ReturnNossoNumeroColumn() override;
    QString ReturnNossoNumero(const QString& line) override;

    // Nosso número, barcode and printed fields.
    QString NossoNumeroDigitInput(const TZERuTitulo& t) override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;
    /// Carteiras 4, 5 and 6 are printed as the 102, 101 and 201 they stand for.
    QString CarteiraForPrint(const TZERuTitulo& t) override;

    /// "1" for a registered carteira, "2" otherwise.
    QString CarteiraKindCode();
    /// The one-digit carteira of the CNAB 400 detail.
    QString CarteiraCode400(const TZERuTitulo& t);
    /// The two CNAB 400 instructions: protest in calendar days ("06") takes the first one left
    /// empty, or the second, when the title is protested after its due date.
    std::pair<QString, QString> Instructions400(const TZERuTitulo& t);
    /// Positions 221-224 of segment P: protest code, protest days and write-off code. Refuses
    /// a write-off code other than 1, 2 or 3.
    QString Instructions240(const TZERuTitulo& t);
    static QString MessageLines12(const TZERuTitulo& t);
    static QString MessageLines37(const TZERuTitulo& t);

    // CNAB 400.
    void WriteHeader400(TZERuRemessa& file) override;
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    QString MessageRecord400(const TZERuTitulo& t, int sequence) override;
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
    TZERuOccurrenceType OccurrenceFromRemittanceCode(int code) override;
    QString OccurrenceToRemittanceCode(TZERuOccurrenceType kind) override;
    static QString DocumentKindFromCode(int code);
};

} // namespace zedmar
