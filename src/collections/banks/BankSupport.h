#pragma once
// Small pieces several bank classes share.

#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBancoClass.h"

namespace zedmar {

class TZERuSacado;

/// Sets the bank's maximum nosso-número length while a return is read (its nosso-número field
/// is wider than the one the bank prints) and gives the earlier length back when the reading
/// ends, also when it stops on an error, so a boleto printed afterwards keeps its own length.
class ReturnNossoNumeroLength {
public:
    ReturnNossoNumeroLength(TZERuBancoClass& bank, int length)
        : bank_(bank), saved_(bank.TamanhoMaximoNossoNum)
    {
        bank_.TamanhoMaximoNossoNum = length;
    }
    ~ReturnNossoNumeroLength() { bank_.TamanhoMaximoNossoNum = saved_; }
    ReturnNossoNumeroLength(const ReturnNossoNumeroLength&) = delete;
    ReturnNossoNumeroLength& operator=(const ReturnNossoNumeroLength&) = delete;

    void set(int length) { bank_.TamanhoMaximoNossoNum = length; }

private:
    TZERuBancoClass& bank_;
    int saved_;
};

/// Two check digits over a digit text: modulus 10 (weights 2 and 1 from the right, a product
/// above 9 counting its digits), then modulus 11 over the text and that digit (weights 2 to 7
/// from the right); a remainder of 1 raises the first digit by one (9 becomes 0) and works the
/// second again. Banrisul's nosso número and free field and Banestes' free field.
QString Modulus10And11Digits(const QString& digits);

/// Positions 1 to 17 of a CNAB 240 segment of lot 1: bank, lot, record type 3, sequence in the
/// lot, segment letter and movement code.
cnab::Record Segment240(int bank, int sequence, const char* segment, const QString& command);
/// The inscription kind of the CNAB 240 headers: "1" CPF, "2" CNPJ, "9" other.
QChar InscriptionKind240(TZERuPessoa kind);

/// The payer of a return's segment T: its kind (column 133) and document (columns 138-148 for a
/// CPF, 135-148 for a CNPJ, 134-148 otherwise).
void ReadPayer240(const cnab::Fields& t, TZERuSacado& payer);
/// The amounts of a return's segment U (interest, discount, rebate, IOF, paid, received, other
/// expenses, other credits) and its occurrence date; the credit date each bank reads its way.
void ReadSegmentU(const cnab::Fields& u, TZERuTitulo& title);
/// The header of a CNAB 400 return laid out as Banco do Brasil's: the file's number and date into
/// the component, the agency and account checked against the beneficiary's, and the name,
/// agency, account (with their digits) and `code` (the convênio) taken into the beneficiary when
/// the component reads it from the return.
void ReadBeneficiaryHeader400(TZERuBancoClass& bank, const cnab::Fields& header, const QString& code);
/// The amounts of a CNAB 400 return detail at positions 215 to 292: IOF, rebate, discount,
/// received, interest and other credits.
void ReadAmounts400(const cnab::Fields& d, TZERuTitulo& title);

} // namespace zedmar
