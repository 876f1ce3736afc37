#include "collections/pix/PixUtil.h"

#include "platform/core/CheckDigits.h"

#include <QRegularExpression>

namespace zedmar::pix {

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

bool allDigits(const QString& text) { return !text.isEmpty() && onlyDigits(text).size() == text.size(); }

} // namespace

QString validateCpf(const QString& digits)
{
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
    return re.match(email.trimmed()).hasMatch() ? QString() : QStringLiteral("E-mail inválido: %1").arg(email);
}

QString validateUf(const QString& uf)
{
    static const QStringList states = QStringLiteral(
        "AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR SC SP SE TO EX").split(u' ');
    return states.contains(uf.trimmed().toUpper()) ? QString() : QStringLiteral("UF inválida: %1").arg(uf);
}

QString cleanText(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        out += (u >= 32 && u < 127) || u == 8 || u == 10 || u == 13 ? c : QChar(u' ');
    }
    return out;
}

QString urlEncode(const QString& text)
{
    static const QByteArray keep = "!$'()*,-._~";
    QString out;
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
    for (int pos : {9, 14, 19, 24})
        if (t[pos - 1] != u'-')
            return false;
    QString rest = t;
    rest.remove(u'-');
    return rest.size() == 32 && isAlphanumeric(rest);
}

TZERuPIXTipoChave DetectKeyType(const QString& key)
{
    const QString k = key.trimmed();
    const qsizetype len = k.size();
    if (allDigits(k)) {
        if (len == 11)
            return validateCpf(k).isEmpty() ? tchCPF : tchNenhuma;
        if (len == 14)
            return validateCnpj(k).isEmpty() ? tchCNPJ : tchNenhuma;
        return tchNenhuma;
    }
    if (k.startsWith(QStringLiteral("+55")) && len == 14 && allDigits(k.mid(3)))
        return tchCelular;
    if (k.contains(u'@'))
        return validateEmail(k).isEmpty() ? tchEmail : tchNenhuma;
    return IsEVPKey(k) ? tchAleatoria : tchNenhuma;
}

QString ValidateKey(const QString& key)
{
    return DetectKeyType(key) == tchNenhuma ? QStringLiteral("Chave Inválida: %1").arg(key) : QString();
}

QString ValidateTxId(const QString& txid, int maxLength, int minLength)
{
    const QString t = txid.trimmed();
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
    if (t.isEmpty() || (t.size() == 32 && isAlphanumeric(t)))
        return {};
    return QStringLiteral("EndToEndIdentification deve ser 32 caracteres alfanuméricos");
}

QString FormatPixAmount(zedmar::Currency amount) { return amount.toString(2, u'.'); }

QString PixCRC16(const QString& text)
{
    quint16 crc = 0xFFFF;
    for (const char ch : text.toUtf8()) {
        crc ^= quint16(quint8(ch)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return QStringLiteral("%1").arg(crc, 4, 16, QChar(u'0')).toUpper();
}
