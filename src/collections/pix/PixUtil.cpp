/*
 * Checks and formats the values a PIX payment carries: key kinds, transaction and end-to-end
 * identifiers, documents, e-mail and state codes, plus text cleaning, percent encoding,
 * base-address building and the BR Code CRC. DetectKeyType tries the key kinds in a fixed order
 * and relies on the CPF, CNPJ, e-mail and EVP checks, and ValidateKey only turns its answer into a
 * message. The validators share one convention: an empty string means valid, anything else is the
 * message to show. No state is kept between calls apart from the function-local regular
 * expression, the state list and the two CRC tables built at compile time.
 */
#include "collections/pix/PixUtil.h"

#include "platform/core/CheckDigits.h"

#include <QRegularExpression>

#include <array>

namespace zedmar::pix {

// Only ASCII letters and digits count, so an accented letter fails; an empty text returns true, so
// callers must check length themselves.
bool isAlphanumeric(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

QString onlyDigits(const QString& text) { return zedmar::digitsOnly(text); }

namespace {

// True only for a non-empty text whose length onlyDigits leaves unchanged.
bool allDigits(const QString& text) { return !text.isEmpty() && onlyDigits(text).size() == text.size(); }

} // namespace

QString validateCpf(const QString& digits)
{
    // The message is built even for a valid CPF and quotes the input exactly as given.
    const QString msg = QStringLiteral("CPF inválido: %1").arg(digits);
    return zedmar::isValidCpf(digits) ? QString() : msg;
}

QString validateCnpj(const QString& digits)
{
    const QString msg = QStringLiteral("CNPJ inválido: %1").arg(digits);
    return zedmar::isValidCnpj(digits) ? QString() : msg;
}

QString validateEmail(const QString& email)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+$)"));
    // Matches the trimmed text but quotes the untrimmed one in the message.
    return re.match(email.trimmed()).hasMatch() ? QString() : QStringLiteral("E-mail inválido: %1").arg(email);
}

QString validateUf(const QString& uf)
{
    // Split on single spaces, so the list has no empty entry and an empty or blank uf never
    // matches.
    static const QStringList states = QStringLiteral(
                                          "AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR SC SP SE TO EX")
                                          .split(u' ');
    // Trimmed and upper-cased first, so " sp" is accepted.
    return states.contains(uf.trimmed().toUpper()) ? QString() : QStringLiteral("UF inválida: %1").arg(uf);
}

QString cleanText(const QString& text)
{
    // Most names are plain ASCII already: handed back as they are, without decomposing.
    bool plain = true;
    // The kept set is printable ASCII plus backspace (8), line feed (10) and carriage return (13);
    // a tab (9) falls outside it and forces the slow path.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        plain = plain && ((u >= 32 && u < 127) || u == 8 || u == 10 || u == 13);
    }
    if (plain)
        return text;
    // NFD splits "ã" into "a" plus a combining tilde, which the loop drops as a non-spacing mark,
    // so "São" becomes "Sao".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        // Anything still outside the kept set becomes one blank per UTF-16 unit, so a character
        // stored as a surrogate pair becomes two blanks.
        out += (u >= 32 && u < 127) || u == 8 || u == 10 || u == 13 ? c : QChar(u' ');
    }
    return out;
}

QString urlEncode(const QString& text)
{
    static const QByteArray keep = "!$'()*,-._~";
    QString out;
    // Works byte by byte on UTF-8: "ç" is two bytes and becomes "%C3%A7", and a space becomes
    // "%20".
    for (const char ch : text.toUtf8()) {
        const uchar b = uchar(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || keep.contains(char(b)))
            out += QChar(b);
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

QString httpsHost(const QString& host)
{
    QString h = host.trimmed();
    while (h.endsWith(u'/'))
        h.chop(1);
    return h.contains(QStringLiteral("://")) ? h : QStringLiteral("https://") + h;
}

} // namespace zedmar::pix

using namespace zedmar::pix;

bool IsEVPKey(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 36)
        return false;
    // The positions are 1-based, hence pos - 1.
    for (int pos : {9, 14, 19, 24})
        if (t[pos - 1] != u'-')
            return false;
    QString rest = t;
    // Requiring exactly 32 characters after removing every dash rejects a dash anywhere else; the
    // letters need not be hexadecimal.
    rest.remove(u'-');
    return rest.size() == 32 && isAlphanumeric(rest);
}

TZERuPIXTipoChave DetectKeyType(const QString& key)
{
    const QString k = key.trimmed();
    const qsizetype len = k.size();
    // A bare run of digits is a CPF at 11 digits or a CNPJ at 14, and only with valid check
    // digits. Any other length, such as a phone number written without "+55", is no key.
    if (allDigits(k)) {
        if (len == 11)
            return validateCpf(k).isEmpty() ? tchCPF : tchNenhuma;
        if (len == 14)
            return validateCnpj(k).isEmpty() ? tchCNPJ : tchNenhuma;
        return tchNenhuma;
    }
    // A phone key is "+55" followed by eleven digits, 14 characters in all.
    if (k.startsWith(QStringLiteral("+55")) && len == 14 && allDigits(k.mid(3)))
        return tchCelular;
    // Any "@" commits the key to e-mail, so a failing address is never tried as an EVP key.
    if (k.contains(u'@'))
        return validateEmail(k).isEmpty() ? tchEmail : tchNenhuma;
    return IsEVPKey(k) ? tchAleatoria : tchNenhuma;
}

QString ValidateKey(const QString& key)
{
    // Reuses detection in full; the message quotes the key untrimmed.
    return DetectKeyType(key) == tchNenhuma ? QStringLiteral("Chave Inválida: %1").arg(key) : QString();
}

QString ValidateTxId(const QString& txid, int maxLength, int minLength)
{
    const QString t = txid.trimmed();
    // Length is checked before characters, so a too-long txid with bad characters reports its
    // length. With minLength 0 an empty txid passes.
    if (t.size() < minLength)
        return QStringLiteral("Chave TxId inferior a %1 Caracteres").arg(minLength);
    if (t.size() > maxLength)
        return QStringLiteral("Chave TxId excede %1 Caracteres").arg(maxLength);
    if (!isAlphanumeric(t))
        return QStringLiteral("Caracteres inválidos no TxId");
    return {};
}

QString ValidateEndToEndId(const QString& e2eid)
{
    const QString t = e2eid.trimmed();
    // An empty id is accepted as valid.
    if (t.isEmpty() || (t.size() == 32 && isAlphanumeric(t)))
        return {};
    return QStringLiteral("EndToEndIdentification deve ser 32 caracteres alfanuméricos");
}

QString FormatPixAmount(zedmar::Currency amount) { return amount.toString(2, u'.'); }

namespace {

// CRC-16/CCITT-FALSE, a byte at a time: polynomial 0x1021, no reflection.
constexpr std::array<quint16, 256> crcTable = [] {
    std::array<quint16, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        // Each entry is the register after the byte, placed in the high half, is shifted through
        // eight times. This lets feed use one look-up per byte.
        quint16 crc = quint16(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
        table[size_t(byte)] = crc;
    }
    return table;
}();

// Two bytes at a time with two independent look-ups (the CRC is linear over XOR): for a
// register hi:lo and bytes a, b the next register is pairTable[hi ^ a] ^ crcTable[lo ^ b].
constexpr std::array<quint16, 256> pairTable = [] {
    std::array<quint16, 256> table{};
    for (size_t a = 0; a < 256; ++a)
        table[a] = quint16(crcTable[crcTable[a] >> 8] ^ ((crcTable[a] & 0xFF) << 8));
    return table;
}();

struct Crc {
    // Starts from 0xFFFF, and no final XOR is applied anywhere.
    quint16 value = 0xFFFF;
    void feed(uint byte) { value = quint16((value << 8) ^ crcTable[((value >> 8) ^ byte) & 0xFF]); }
    void feedPair(uint a, uint b) { value = quint16(pairTable[(value >> 8) ^ a] ^ crcTable[(value & 0xFF) ^ b]); }
};

} // namespace

QString PixCRC16(QStringView text)
{
    // Fed as UTF-8 without building the encoded copy; a text with a broken surrogate pair
    // takes the encoder's own way, which decides how such a character is written.
    Crc crc;
    const char16_t* p = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = p[i];
        // Two ASCII units in a row take the paired step. A lone ASCII unit at the end of the text,
        // or one followed by a non-ASCII unit, takes the single step.
        if (u < 0x80 && i + 1 < text.size() && p[i + 1] < 0x80) {
            crc.feedPair(u, p[i + 1]);
            ++i;
        } else if (u < 0x80) {
            crc.feed(u);
        } else if (u < 0x800) {
            crc.feed(0xC0 | (u >> 6));
            crc.feed(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            crc.feed(0xE0 | (u >> 12));
            crc.feed(0x80 | ((u >> 6) & 0x3F));
            crc.feed(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
            crc.feed(0xF0 | (cp >> 18));
            crc.feed(0x80 | ((cp >> 12) & 0x3F));
            crc.feed(0x80 | ((cp >> 6) & 0x3F));
            crc.feed(0x80 | (cp & 0x3F));
        } else {
            // Discards everything fed so far, restarts from the initial value and feeds the whole
            // toUtf8 output.
            crc = Crc();
            for (const char ch : text.toUtf8())
                crc.feed(quint8(ch));
            break;
        }
    }
    static const char hex[] = "0123456789ABCDEF";
    // One hex digit per nibble, most significant first, so leading zeros stay: 0x01D3 gives
    // "01D3".
    const QChar digits[4] = {QChar(hex[crc.value >> 12]), QChar(hex[(crc.value >> 8) & 0xF]),
                             QChar(hex[(crc.value >> 4) & 0xF]), QChar(hex[crc.value & 0xF])};
    return QString(digits, 4);
}
