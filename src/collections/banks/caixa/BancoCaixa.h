#pragma once
// Bank 104 (Caixa Econômica Federal), carteiras "RG" (registered) and "SR". One class, whose
// parts live in this folder by concern:
//
//   BancoCaixa.cpp        the bank's constants, the beneficiary code by layout version, the
//                         modality and the remainder digit every number of the bank carries
//   CaixaNossoNumero.cpp  the 17-digit nosso número, its digit, the barcode free field, the
//                         printed fields
//   CaixaCnab400.cpp      CNAB 400 header, detail record "1" and message record "2"; the reader
//   CaixaCnab240.cpp      CNAB 240 headers, segments P, Q, R and S, trailers; the reader
//   CaixaCodes.cpp        occurrence, command, reason and settlement channel tables

#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuCaixaEconomica : public TZERuBancoClass {
public:
    explicit TZERuCaixaEconomica(TZERuBanco* owner);

    QString DefaultPaymentPlace() override;
    QString AcceptanceYesNo(const TZERuTitulo& t) override;
    void CheckAgencyDigit() override;

    // Numbers of the bank.
    /// The remainder of the digits weighted 9, 8, …, 2 from the right, modulo 11; 10 gives "0".
    static QString RemainderDigit(const QString& text);
    /// `CodigoCedente` in 7 digits for layout version 7 (or 107 with lot version 67), otherwise
    /// in 6 (the first six of a longer code).
    QString BeneficiaryCode();
    QString BeneficiaryCodeDigit();
    /// "11"/"14" for "RG", "21"/"24" for "SR": carteira digit, then 1 when the bank issues or
    /// 4 when the beneficiary does. Any other carteira is refused.
    QString ModalityCode(const TZERuTitulo& t);
    /// The modality followed by the nosso número in 15 digits.
    QString FullNossoNumero(const TZERuTitulo& t);
    static QString CarteiraFromModality(int modality);

    QString NossoNumeroCheckDigit(const TZERuTitulo& t) override;
    QString BarcodeFreeField(const TZERuTitulo& t) override;
    QString NossoNumeroForPrint(const TZERuTitulo& t) override;
    QString AgencyAccountForPrint(const TZERuTitulo& t) override;

    // CNAB 400.
    void WriteHeader400(TZERuRemessa& file) override;
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override;
    QString MessageRecord400(const TZERuTitulo& t, int sequence) override;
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
    /// The command of the CNAB 240 segments.
    QString OccurrenceToRemittanceCode(TZERuOccurrenceType kind) override;
    /// The CNAB 400 detail's own command codes.
    static QString RemittanceCode400(TZERuOccurrenceType kind);
    static QString SettlementChannelName(int code);

private:
    /// The return file's name and this bank's, for a file of another bank.
    [[noreturn]] void refuseOtherBank();
};

} // namespace zedmar
