/*
 * Builds and reads the EMV payload of PIX QR codes. `TZERuEMVList` keeps one level of fields in a
 * vector ordered by ID and writes or parses the "IILLvalue" form. `TZERuBRCode` holds the top
 * level plus four template lists; `AsString` first folds the templates into fields 26, 27, 62 and
 * 80, then closes the text with field 63 carrying a CRC over everything before it. `SetAsString`
 * parses and checks the whole text into the `parsed_` working vectors and swaps them in only after
 * every check passes. `TZERuPIXQRCodeDinamico` changes the default of field 01, requires the URL
 * and validates the TxId.
 */
#include "collections/pix/BRCode.h"

#include "collections/pix/PixException.h"
#include "collections/pix/PixUtil.h"

#include <algorithm>

namespace {

const QString PixGui = QStringLiteral("br.gov.bcb.pix");
// Templates 27 and 80 carry the identifier of whoever defined their content.
const QString GenericGui = QStringLiteral("br.com.zedmar");

/// A number of `width` digits, zero-filled (the numeric fields are never negative).
QString zeroFilled(int value, int width)
{
    QString text = QString::number(value);
    // A text already at least `width` long is returned as it is, not cut. For example,
    // `zeroFilled(7, 2)` gives "07" and `zeroFilled(123, 2)` gives "123".
    return text.size() >= width ? text : QString(width - text.size(), u'0') + text;
}

/// Writes "IILLvalue" at `d` and returns the position after it.
QChar* writeField(QChar* d, int id, QStringView value)
{
    *d++ = QChar(u'0' + id / 10);
    *d++ = QChar(u'0' + id % 10);
    *d++ = QChar(char16_t(u'0' + value.size() / 10));
    *d++ = QChar(char16_t(u'0' + value.size() % 10));
    // ID and length are each written as two digits, so callers must keep both at 99 or below.
    // `std::copy` returns the position past the value, which lets `writeTo` chain one field after
    // another.
    return std::copy(value.begin(), value.end(), d);
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int twoDigits(QStringView text, qsizetype pos)
{
    // Callers check first that both characters are ASCII digits. For "59", this gives 5*10 + 9 =
    // 59.
    return (text[pos].unicode() - u'0') * 10 + (text[pos + 1].unicode() - u'0');
}

[[noreturn]] void invalidEmv(const QString& detail = QString())
{
    throw EZERuPixException(detail.isEmpty() ? QStringLiteral("String EMV inválida")
                                             : QStringLiteral("String EMV inválida: ") + detail);
}

} // namespace

QString TZERuTLV::AsString() const
{
    // The buffer is exactly four header characters plus the value. `SetValue` keeps the value at
    // 99 characters or fewer, so the two-digit length holds.
    QString out(4 + value_.size(), Qt::Uninitialized);
    writeField(out.data(), ID, value_);
    return out;
}

// --- one level ----------------------------------------------------------------------------

const TZERuEMVList::Field* TZERuEMVList::find(int id) const
{
    for (const Field& f : fields_)
        if (f.id == id)
            return &f;
    return nullptr;
}

QString TZERuEMVList::Value(int id) const
{
    const Field* f = find(id);
    return f ? f->value : QString();
}

void TZERuEMVList::put(int id, const QString& value)
{
    // `lower_bound` keeps `fields_` ordered by ID, which is the order `writeTo` writes in. For
    // example, inserting 54 among IDs 52, 53 and 58 places it before 58.
    auto it = std::lower_bound(fields_.begin(), fields_.end(), id, [](const Field& f, int i) { return f.id < i; });
    // An empty value removes the field. `put` skips the limits `SetValue` checks, so internal
    // callers use it for defaults and for clearing.
    if (value.isEmpty()) {
        if (it != fields_.end() && it->id == id)
            fields_.erase(it);
    } else if (it != fields_.end() && it->id == id) {
        it->value = value;
    } else {
        fields_.insert(it, Field{id, value});
    }
}

void TZERuEMVList::SetValue(int id, const QString& value)
{
    // These limits match the two-digit ID and length of the written form.
    if (id > 99)
        throw EZERuPixException(QStringLiteral("O ID máximo para EMV é 99"));
    if (value.size() >= 100)
        throw EZERuPixException(QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));
    put(id, value);
}

qsizetype TZERuEMVList::writtenSize() const
{
    qsizetype size = 0;
    // Values are counted untrimmed, so this is an upper bound of what `writeTo` produces. Callers
    // truncate to the real end.
    for (const Field& f : fields_)
        size += 4 + f.value.size();
    return size;
}

QChar* TZERuEMVList::writeTo(QChar* d) const
{
    // One rule for writing and reading: a value is its text without surrounding blanks, and
    // a value of blanks is no field.
    for (const Field& f : fields_) {
        const QStringView v = QStringView(f.value).trimmed();
        // Fields with an ID outside 0..99, or with a blank value, are left out of the text.
        if (f.id >= 0 && f.id <= 99 && !v.isEmpty())
            d = writeField(d, f.id, v);
    }
    return d;
}

QString TZERuEMVList::AsString()
{
    QString out(writtenSize(), Qt::Uninitialized);
    // `writeTo` returns the real end, so the blanks it dropped are cut from the buffer.
    out.truncate(writeTo(out.data()) - out.constData());
    return out;
}

void TZERuEMVList::parseLevel(QStringView text, Fields& fields, qsizetype* lastStart)
{
    fields.clear();
    qsizetype pos = 0;
    while (pos < text.size()) {
        // Fewer than four characters left cannot hold an ID and a length.
        if (text.size() - pos < 4)
            invalidEmv(QStringLiteral("o texto termina no meio do cabeçalho de um campo"));
        if (!isAsciiDigit(text[pos]) || !isAsciiDigit(text[pos + 1]) || !isAsciiDigit(text[pos + 2])
            || !isAsciiDigit(text[pos + 3]))
            invalidEmv();
        const int id = twoDigits(text, pos);
        const int len = twoDigits(text, pos + 2);
        // A declared length of 00 is refused.
        if (len < 1)
            invalidEmv();
        // The declared length must fit in what remains after the four header characters.
        if (text.size() - pos - 4 < len)
            invalidEmv(QStringLiteral("o campo %1 declara %2 caracteres, mas o texto termina antes")
                           .arg(id, 2, 10, QChar(u'0'))
                           .arg(len));
        // The builder's rule: blanks around a value are not part of it, blanks alone are no
        // field; so what is read builds back to the same fields.
        const QStringView value = text.mid(pos + 4, len).trimmed();
        if (!value.isEmpty()) {
            // Codes list their fields in ID order: appending is the usual case; a repeated ID
            // keeps the last value, as the tree it replaces did.
            if (fields.empty() || fields.back().id < id) {
                // When IDs arrive in ascending order, each field is appended. The binary search
                // below runs only for out-of-order or repeated IDs.
                fields.push_back(Field{id, value.toString()});
            } else {
                auto it = std::lower_bound(fields.begin(), fields.end(), id,
                                           [](const Field& f, int i) { return f.id < i; });
                // `it` cannot be the end here, because the last stored ID is at least `id`.
                if (it->id == id)
                    it->value = value.toString();
                else
                    fields.insert(it, Field{id, value.toString()});
            }
        }
        // This is overwritten on every field, so after the loop it holds where the last one began.
        // `SetAsString` compares that with the CRC position.
        if (lastStart)
            *lastStart = pos;
        // The position advances by the declared length, not the trimmed one, so blanks inside a
        // field never shift the next header.
        pos += 4 + len;
    }
}

void TZERuEMVList::SetAsString(const QString& text)
{
    // Parsed whole before anything changes: a refused text leaves the list as it was.
    Fields fields;
    // The text is trimmed whole first, so blanks before the first header or after the last value
    // are not read as fields.
    parseLevel(QStringView(text).trimmed(), fields);
    fields_ = std::move(fields);
}

// --- BR Code ------------------------------------------------------------------------------

TZERuBRCode::TZERuBRCode() { TZERuBRCode::Clear(); }

void TZERuBRCode::Clear()
{
    // Every template is emptied too, and then the defaults are restored. A cleared code still
    // carries fields 00, 52, 53, 58 and a TxId of "***".
    TZERuEMVList::Clear();
    pix_.Clear();
    other_.Clear();
    additional_.Clear();
    unreserved_.Clear();
    SetDefaults();
}

void TZERuBRCode::SetDefaults()
{
    // `put` is used instead of `SetValue`: these fixed values need no checks.
    put(0, QStringLiteral("01"));
    put(52, QStringLiteral("0000"));
    put(53, QStringLiteral("986"));
    put(58, QStringLiteral("BR"));
    // An empty TxId stores "***" without reaching `CheckTxId`, so this is safe to run from
    // constructors.
    SetTxId(QString());
}

// `SetPayloadFormatIndicator(1)` stores "01".
void TZERuBRCode::SetPayloadFormatIndicator(int v) { SetValue(0, zeroFilled(v, 2)); }
void TZERuBRCode::SetPointOfInitiationMethod(int v) { SetValue(1, zeroFilled(v, 2)); }
void TZERuBRCode::SetTransactionCurrency(int v) { SetValue(53, zeroFilled(v, 3)); }

void TZERuBRCode::SetURL(const QString& v)
{
    QString url = v.trimmed();
    if (url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        url = url.mid(8);
    pix_.SetValue(25, url);
}

void TZERuBRCode::SetMerchantCategoryCode(int v)
{
    // Zero is allowed and is stored as "0000".
    if (v != 0 && (v < 100 || v > 9999))
        throw EZERuPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    SetValue(52, zeroFilled(v, 4));
}

void TZERuBRCode::SetTransactionAmount(zedmar::Currency amount)
{
    // A zero or negative amount removes field 54.
    SetValue(54, amount > zedmar::Currency() ? FormatPixAmount(amount) : QString());
}

void TZERuBRCode::SetCountryCode(const QString& v)
{
    // The text is padded or cut to two characters, then upper-cased: "Brazil" gives "BR". A
    // one-letter code gets a trailing blank, which `writeTo` trims.
    SetValue(58, v.leftJustified(2, u' ', true).toUpper());
}

// The name is cut to 25 characters before `cleanText` runs, and the city to 15.
void TZERuBRCode::SetMerchantName(const QString& v) { SetValue(59, zedmar::pix::cleanText(v.trimmed().left(25))); }
void TZERuBRCode::SetMerchantCity(const QString& v) { SetValue(60, zedmar::pix::cleanText(v.trimmed().left(15))); }
void TZERuBRCode::SetPostalCode(const QString& v) { SetValue(61, zedmar::pix::onlyDigits(v)); }

void TZERuBRCode::SetTxId(const QString& v)
{
    const QString t = v.trimmed();
    // An empty TxId, or "***", stores "***" without validation.
    if (t.isEmpty() || t == QStringLiteral("***")) {
        additional_.SetValue(5, QStringLiteral("***"));
        return;
    }
    // If `CheckTxId` throws, the previous TxId stays in place.
    CheckTxId(t);
    additional_.SetValue(5, t);
}

void TZERuBRCode::Mandatory(bool present, const char* property) const
{
    // With `IgnoreErrors` set, a missing field is let through and the code is built without it.
    if (!present && !IgnoreErrors)
        throw EZERuPixException(QStringLiteral("Campo obrigatório, não informado: %1").arg(QLatin1String(property)));
}

void TZERuBRCode::BuildTemplate(int id, TZERuEMVList& list, const QString& gui)
{
    // An empty template removes its field, so a field built by an earlier call does not stay in
    // the code.
    if (list.IsEmpty()) {
        put(id, QString());
        return;
    }
    // A code read from elsewhere keeps the identifier it carries (some write the PIX one in
    // capitals), so it builds back to the same text.
    if (!gui.isEmpty() && list.Value(0).isEmpty())
        list.SetValue(0, gui);
    // `SetValue` raises if the built template reaches 100 characters.
    SetValue(id, list.AsString());
}

QString TZERuBRCode::AsString()
{
    // A field counts as present only with a non-blank value, the same rule `writeTo` uses to write
    // it.
    auto present = [this](int id) {
        const Field* f = find(id);
        return f && !QStringView(f->value).trimmed().isEmpty();
    };
    // "01" reads as 1; a missing or non-numeric value reads as 0 and is treated as missing.
    Mandatory(PayloadFormatIndicator() != 0, "PayloadFormatIndicator");
    Mandatory(present(52), "MerchantCategoryCode");
    Mandatory(TransactionCurrency() != 0, "TransactionCurrency");
    Mandatory(present(58), "CountryCode");
    Mandatory(present(59), "MerchantName");
    Mandatory(present(60), "MerchantCity");
    BuildTemplate(26, pix_, PixGui);
    BuildTemplate(27, other_, GenericGui);
    BuildTemplate(62, additional_, QString());
    BuildTemplate(80, unreserved_, GenericGui);
    // The previous CRC is removed, so `writtenSize` and `writeTo` leave it out. The CRC covers
    // "6304" but not its own digits.
    put(63, QString());

    // The whole code goes into one buffer: the fields, "6304", and the CRC over both.
    QString text(writtenSize() + 8, Qt::Uninitialized);
    QChar* d = writeTo(text.data());
    // The literal includes its terminating zero, which the test skips.
    for (char16_t c : u"6304")
        if (c)
            *d++ = QChar(c);
    // `crcAt` is the length of the fields plus "6304", which is exactly the text the CRC covers.
    const qsizetype crcAt = d - text.constData();
    const QString crc = PixCRC16(QStringView(text.constData(), crcAt));
    std::copy(crc.begin(), crc.end(), d);
    // The fields may have taken less room than `writtenSize` reserved, so the text is cut just
    // after the CRC.
    text.truncate(crcAt + 4);
    // The CRC is kept for `CRC()`. The next `AsString` removes it again before rebuilding.
    put(63, crc);
    return text;
}

void TZERuBRCode::SetAsString(const QString& text)
{
    // What every reader of a BR Code checks: a code that fails any rule is refused as a whole,
    // and the fields keep what they held.
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        throw EZERuPixException(QStringLiteral("BR Code inválido: o texto está vazio"));
    // The parse goes into the working space, not `fields_`, so a text refused below leaves the
    // code untouched.
    Fields& top = parsed_[0];
    qsizetype lastStart = 0;
    parseLevel(t, top, &lastStart);
    // A malformed field is reported by `parseLevel` before this check.
    if (!t.startsWith(u"00"))
        throw EZERuPixException(
            QStringLiteral("BR Code inválido: o texto não começa pelo campo 00 (Payload Format Indicator)"));
    // The last eight characters must be "6304" followed by four hexadecimal digits.
    const QStringView crcField = t.right(8);
    const QStringView crc = crcField.mid(4);
    bool hex = crcField.startsWith(u"6304");
    for (QChar c : crc)
        hex = hex && (isAsciiDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'));
    // `lastStart` must also point at those eight characters, so "6304…" has to be a field header
    // of its own and not the tail of a longer value.
    if (!hex || lastStart != t.size() - 8)
        throw EZERuPixException(
            QStringLiteral("BR Code inválido: o texto não termina pelo campo 63 (CRC) de quatro dígitos hexadecimais"));
    // The CRC is computed over everything up to and including "6304" and compared without regard
    // to case.
    const QString computed = PixCRC16(t.left(t.size() - 4));
    if (computed.compare(crc, Qt::CaseInsensitive) != 0)
        throw EZERuPixException(QStringLiteral("BR Code inválido: o CRC do campo 63 (%1) não confere com o texto (%2)")
                                    .arg(crc.toString(), computed));
    // A malformed template throws from here, before any swap, so the code still keeps what it
    // held.
    auto templateOf = [&](int id, Fields& into) {
        into.clear();
        for (const Field& f : top)
            if (f.id == id)
                parseLevel(f.value, into);
    };
    templateOf(26, parsed_[1]);
    templateOf(27, parsed_[2]);
    templateOf(62, parsed_[3]);
    templateOf(80, parsed_[4]);
    // Swapped, not copied: the old fields become the working space of the next read.
    std::swap(fields_, parsed_[0]);
    swapFields(pix_, parsed_[1]);
    swapFields(other_, parsed_[2]);
    swapFields(additional_, parsed_[3]);
    swapFields(unreserved_, parsed_[4]);
}

// --- dynamic code -------------------------------------------------------------------------

TZERuPIXQRCodeDinamico::TZERuPIXQRCodeDinamico() { TZERuPIXQRCodeDinamico::SetDefaults(); }

void TZERuPIXQRCodeDinamico::SetDefaults()
{
    TZERuBRCode::SetDefaults();
    // The dynamic code replaces the base default for field 01; the other defaults stay.
    put(1, QStringLiteral("12"));
}

QString TZERuPIXQRCodeDinamico::AsString()
{
    // The URL is required unless `IgnoreErrors` is set.
    Mandatory(!URL().isEmpty(), "URL");
    return TZERuBRCode::AsString();
}

void TZERuPIXQRCodeDinamico::CheckTxId(const QString& txid)
{
    // A non-empty text from `ValidateTxId` is the error. `IgnoreErrors` lets the TxId be stored
    // anyway.
    const QString error = ValidateTxId(txid, 35, 26);
    if (!error.isEmpty() && !IgnoreErrors)
        throw EZERuPixException(error);
}
