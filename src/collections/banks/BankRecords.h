#pragma once
// What the bank classes' files have in common beyond the FEBRABAN records of TZERuBancoClass:
// the first positions of every CNAB 240 segment, the amounts written only when above zero, the
// TXID a title's PIX record carries, and code tables with a part per layout.

#include "collections/boleto/BankCodes.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuTitulo.h"

#include <span>

namespace zedmar::banks {

/// Positions 1 to 17 of a CNAB 240 segment: bank, lot, record kind 3, the segment's number in
/// the lot, its letter, a blank and the movement code. The movement comes wrapped as its layout
/// writes it: zero-padded (`cnab::Padded`) or exactly two characters (`cnab::Exact`).
template <typename Movement>
cnab::Record segment240(int bank, int lot, int sequence, const char* kind, const Movement& movement)
{
    cnab::Record r(240);
    r.put(1, 3, bank, "Número do Banco");
    r.put(4, 7, lot, "Lote de Serviço");
    r.put(8, 8, "3", "Tipo de Registro");
    r.put(9, 13, sequence, "Sequencial do registro no lote");
    r.put(14, 14, kind, "Segmento");
    r.blanks(15, 15);
    r.put(16, 17, movement, "Código de Movimento");
    return r;
}

/// A segment of the file's own lot, its movement code zero-padded.
inline cnab::Record segment240(int bank, const TZERuRemessa& file, int sequence, const char* kind,
                               const QString& movement)
{
    return segment240(bank, file.LotNumber, sequence, kind, cnab::Padded{movement});
}

/// An amount written only when above zero.
inline Currency positive(Currency v) { return v > Currency() ? v : Currency(); }

/// The TXID of a title's PIX data, taken from the bank's web-service answer when the title has
/// no code of its own.
inline QString pixTxId(const TZERuTitulo& t)
{
    if (t.PixQRCode().Emv.isEmpty() && !t.RetornoWeb().Emv.isEmpty())
        return t.RetornoWeb().TxId;
    return t.PixQRCode().TxId;
}

/// A return code in the layout's own table first, then in the table both layouts share.
inline const cnab::ReturnCode* returnByCode(std::span<const cnab::ReturnCode> own,
                                            std::span<const cnab::ReturnCode> shared, int code)
{
    const cnab::ReturnCode* r = cnab::byCode(own, code);
    return r ? r : cnab::byCode(shared, code);
}

inline const cnab::ReturnCode* returnByKind(std::span<const cnab::ReturnCode> own,
                                            std::span<const cnab::ReturnCode> shared, TZERuOccurrenceType kind)
{
    const cnab::ReturnCode* r = cnab::byKind(own, kind);
    return r ? r : cnab::byKind(shared, kind);
}

} // namespace zedmar::banks
