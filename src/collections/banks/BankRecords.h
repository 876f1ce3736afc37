#pragma once
// What the bank classes' files have in common beyond the FEBRABAN records of TZERuBancoClass:
// the first positions of every CNAB 240 segment, the common parts of a CNAB 240 lot header and
// trailer, the amounts written only when above zero, the TXID a title's PIX record carries, and
// code tables with a part per layout.

#include "collections/boleto/BankCodes.h"
#include "collections/boleto/BoletoException.h"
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

/// Positions 1 to 17 of a CNAB 240 collection lot header: bank, lot, record kind 1, operation
/// "R", service "01" and the lot's layout version (a number or its three digits as text).
template <typename Version>
cnab::Record lotHeader240(int bank, int lot, const Version& version)
{
    cnab::Record l(240);
    l.put(1, 3, bank, "Número do Banco");
    l.put(4, 7, lot, "Lote de Serviço");
    l.put(8, 8, "1", "Tipo de Registro");
    l.put(9, 9, "R", "Tipo de Operação");
    l.put(10, 11, "01", "Tipo de Serviço");
    l.blanks(12, 13);
    l.put(14, 16, version, "Versão do Layout do Lote");
    l.blanks(17, 17);
    return l;
}

/// Positions 74 to 240 of a CNAB 240 lot header: the beneficiary's name, the two messages left
/// blank, the file's number, the day it is written and no credit date.
inline void lotHeader240End(cnab::Record& l, const QString& name, const TZERuRemessa& file)
{
    l.put(74, 103, cnab::Text{name}, "Nome do Beneficiário");
    l.blanks(104, 183, "Mensagens");
    l.put(184, 191, file.FileNumber, "Número Remessa/Retorno");
    l.put(192, 199, file.Now.date(), "Data de Gravação");
    l.zeros(200, 207, "Data do Crédito");
    l.blanks(208, 240);
}

/// Positions 1 to 23 of a CNAB 240 lot trailer: bank, lot, record kind 5 and the lot's records
/// (its segments with the lot header and trailer).
inline cnab::Record lotTrailer240(int bank, int lot, const TZERuRemessa& file)
{
    cnab::Record r(240);
    r.put(1, 3, bank, "Número do Banco");
    r.put(4, 7, lot, "Lote de Serviço");
    r.put(8, 8, "5", "Tipo de Registro");
    r.blanks(9, 17);
    r.put(18, 23, file.LotRecordCount + 2, "Quantidade de registros do lote");
    return r;
}

/// Positions 61 and 62 of a CNAB 240 segment P where the layout codes who issues and who sends
/// the slip in two digits (22, 11, 41, 52). Slips the bank pre-prints have no code: a guessed one
/// would register the title with another issuer, so they are refused with `refusal`.
inline QString issueAndDeliveryCode240(TZERuResponEmissao issuer, const char* refusal)
{
    switch (issuer) {
    case TZERuResponEmissao::tbCliEmite: return QStringLiteral("22");
    case TZERuResponEmissao::tbBancoEmite: return QStringLiteral("11");
    case TZERuResponEmissao::tbBancoReemite: return QStringLiteral("41");
    case TZERuResponEmissao::tbBancoNaoReemite: return QStringLiteral("52");
    default: throw BoletoException(QString::fromUtf8(refusal));
    }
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

/// The return codes a bank reads in one layout: the layout's own table, then a table the
/// layout shares (with the bank's other layout or with other banks). The bank's code
/// operations are answered from it:
///
///     QString TZERuBancoX::OccurrenceText(TZERuOccurrenceType kind)
///     {
///         return returnCodes(Layout()).text(kind, UnknownOccurrenceText);
///     }
struct ReturnCodes {
    std::span<const cnab::ReturnCode> own;
    std::span<const cnab::ReturnCode> shared = {};
    /// The kind of a code neither table lists.
    TZERuOccurrenceType unknownKind = toeRetornoOutrasOcorrencias;

    const cnab::ReturnCode* byCode(int code) const { return returnByCode(own, shared, code); }
    const cnab::ReturnCode* byKind(TZERuOccurrenceType kind) const { return returnByKind(own, shared, kind); }

    /// The kind a return code reports.
    TZERuOccurrenceType kindOf(int code) const
    {
        const cnab::ReturnCode* r = byCode(code);
        return r ? r->kind : unknownKind;
    }

    /// The return code of a kind. A kind the bank has no code for gets none: answering "02"
    /// would describe an unknown event as a confirmed entry.
    QString codeOf(TZERuOccurrenceType kind) const
    {
        const cnab::ReturnCode* r = byKind(kind);
        return r ? QString(QLatin1String(r->code)) : QString();
    }

    /// The text the table gives the kind; `unknown(kind)` for a kind it does not list.
    QString text(TZERuOccurrenceType kind, QString (*unknown)(TZERuOccurrenceType)) const
    {
        const cnab::ReturnCode* r = byKind(kind);
        return r && r->text ? cnab::tableText(r->text) : unknown(kind);
    }

    /// The text of the kind's code as a return reads it: a kind written back under a code that
    /// reads as another kind shows that code's first text.
    QString textAsRead(TZERuOccurrenceType kind, QString (*unknown)(TZERuOccurrenceType)) const
    {
        const cnab::ReturnCode* r = byKind(kind);
        const cnab::ReturnCode* shown = r ? byCode(cnab::codeNumber(r->code)) : nullptr;
        return shown && shown->text ? cnab::tableText(shown->text) : unknown(kind);
    }
};

} // namespace zedmar::banks
