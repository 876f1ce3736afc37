#include "collections/pix/BRCode.h"

#include "collections/pix/PixException.h"
#include "collections/pix/PixUtil.h"

namespace {

const QString PixGui = QStringLiteral("br.gov.bcb.pix");
// Templates 27 and 80 carry the identifier of whoever defined their content.
const QString GenericGui = QStringLiteral("br.com.zedmar");

QString field(int id, const QString& value)
{
    return QStringLiteral("%1%2").arg(id, 2, 10, QChar(u'0')).arg(value.size(), 2, 10, QChar(u'0')) + value;
}

} // namespace

QString TZERuTLV::AsString() const { return field(ID, value_); }

QString TZERuEMVList::Value(int id) const
{
    const auto it = fields_.find(id);
    return it == fields_.end() ? QString() : it->second;
}

void TZERuEMVList::SetValue(int id, const QString& value)
{
    if (id > 99)
        throw EZERuPixException(QStringLiteral("O ID máximo para EMV é 99"));
    if (value.size() >= 100)
        throw EZERuPixException(QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));
    if (value.isEmpty())
        fields_.erase(id);
    else
        fields_[id] = value;
}

QString TZERuEMVList::AsString()
{
    // One rule for writing and reading: a value is its text without surrounding blanks, and
    // a value of blanks is no field.
    QString out;
    for (const auto& [id, value] : fields_) {
        const QString v = value.trimmed();
        if (id >= 0 && id <= 99 && !v.isEmpty())
            out += field(id, v);
    }
    return out;
}

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int twoDigits(QStringView text, qsizetype pos)
{
    return (text[pos].unicode() - u'0') * 10 + (text[pos + 1].unicode() - u'0');
}

[[noreturn]] void invalidEmv(const QString& detail = QString())
{
    throw EZERuPixException(detail.isEmpty() ? QStringLiteral("String EMV inválida")
                                             : QStringLiteral("String EMV inválida: ") + detail);
}

} // namespace

std::map<int, QString> TZERuEMVList::parseLevel(QStringView text, qsizetype* lastStart)
{
    std::map<int, QString> fields;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text.size() - pos < 4)
            invalidEmv(QStringLiteral("o texto termina no meio do cabeçalho de um campo"));
        if (!isAsciiDigit(text[pos]) || !isAsciiDigit(text[pos + 1]) || !isAsciiDigit(text[pos + 2])
            || !isAsciiDigit(text[pos + 3]))
            invalidEmv();
        const int id = twoDigits(text, pos);
        const int len = twoDigits(text, pos + 2);
        if (len < 1)
            invalidEmv();
        if (text.size() - pos - 4 < len)
            invalidEmv(QStringLiteral("o campo %1 declara %2 caracteres, mas o texto termina antes")
                           .arg(id, 2, 10, QChar(u'0'))
                           .arg(len));
        // The builder's rule: blanks around a value are not part of it, blanks alone are no
        // field; so what is read builds back to the same fields.
        const QStringView value = text.mid(pos + 4, len).trimmed();
        if (!value.isEmpty())
            fields[id] = value.toString();
        if (lastStart)
            *lastStart = pos;
        pos += 4 + len;
    }
    return fields;
}

void TZERuEMVList::SetAsString(const QString& text)
{
    // Parsed whole before anything changes: a refused text leaves the list as it was.
    fields_ = parseLevel(QStringView(text).trimmed());
}

TZERuBRCode::TZERuBRCode() { TZERuBRCode::Clear(); }

void TZERuBRCode::Clear()
{
    TZERuEMVList::Clear();
    pix_.Clear();
    other_.Clear();
    additional_.Clear();
    unreserved_.Clear();
    SetDefaults();
}

void TZERuBRCode::SetDefaults()
{
    SetPayloadFormatIndicator(1);
    SetMerchantCategoryCode(0);
    SetTransactionCurrency(986);
    SetCountryCode(QStringLiteral("BR"));
    SetTxId(QString());
}

void TZERuBRCode::SetURL(const QString& v)
{
    QString url = v.trimmed();
    if (url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        url = url.mid(8);
    pix_.SetValue(25, url);
}

void TZERuBRCode::SetMerchantCategoryCode(int v)
{
    if (v != 0 && (v < 100 || v > 9999))
        throw EZERuPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    SetValue(52, QStringLiteral("%1").arg(v, 4, 10, QChar(u'0')));
}

void TZERuBRCode::SetTransactionAmount(zedmar::Currency amount)
{
    SetValue(54, amount > zedmar::Currency() ? FormatPixAmount(amount) : QString());
}

void TZERuBRCode::SetCountryCode(const QString& v)
{
    SetValue(58, v.leftJustified(2, u' ', true).toUpper());
}

void TZERuBRCode::SetMerchantName(const QString& v) { SetValue(59, zedmar::pix::cleanText(v.trimmed().left(25))); }
void TZERuBRCode::SetMerchantCity(const QString& v) { SetValue(60, zedmar::pix::cleanText(v.trimmed().left(15))); }
void TZERuBRCode::SetPostalCode(const QString& v) { SetValue(61, zedmar::pix::onlyDigits(v)); }

void TZERuBRCode::SetTxId(const QString& v)
{
    const QString t = v.trimmed();
    if (t.isEmpty() || t == QStringLiteral("***")) {
        additional_.SetValue(5, QStringLiteral("***"));
        return;
    }
    CheckTxId(t);
    additional_.SetValue(5, t);
}

void TZERuBRCode::Mandatory(bool present, const char* property) const
{
    if (!present && !IgnoreErrors)
        throw EZERuPixException(QStringLiteral("Campo obrigatório, não informado: %1").arg(QLatin1String(property)));
}

void TZERuBRCode::BuildTemplate(int id, TZERuEMVList& list, const QString& gui)
{
    if (list.IsEmpty()) {
        SetValue(id, QString());
        return;
    }
    // A code read from elsewhere keeps the identifier it carries (some write the PIX one in
    // capitals), so it builds back to the same text.
    if (!gui.isEmpty() && list.Value(0).isEmpty())
        list.SetValue(0, gui);
    SetValue(id, list.AsString());
}

QString TZERuBRCode::AsString()
{
    Mandatory(PayloadFormatIndicator() != 0, "PayloadFormatIndicator");
    Mandatory(!MerchantCategoryCode().isEmpty(), "MerchantCategoryCode");
    Mandatory(TransactionCurrency() != 0, "TransactionCurrency");
    Mandatory(!CountryCode().trimmed().isEmpty(), "CountryCode");
    Mandatory(!MerchantName().trimmed().isEmpty(), "MerchantName");
    Mandatory(!MerchantCity().trimmed().isEmpty(), "MerchantCity");
    BuildTemplate(26, pix_, PixGui);
    BuildTemplate(27, other_, GenericGui);
    BuildTemplate(62, additional_, QString());
    BuildTemplate(80, unreserved_, GenericGui);
    SetValue(63, QString());
    QString text = TZERuEMVList::AsString() + QStringLiteral("6304");
    const QString crc = PixCRC16(text);
    SetValue(63, crc);
    return text + crc;
}

void TZERuBRCode::SetAsString(const QString& text)
{
    // What every reader of a BR Code checks: a code that fails any rule is refused as a whole,
    // and the fields keep what they held.
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        throw EZERuPixException(QStringLiteral("BR Code inválido: o texto está vazio"));
    qsizetype lastStart = 0;
    std::map<int, QString> top = parseLevel(t, &lastStart);
    if (!t.startsWith(u"00"))
        throw EZERuPixException(
            QStringLiteral("BR Code inválido: o texto não começa pelo campo 00 (Payload Format Indicator)"));
    const QStringView crcField = t.right(8);
    const QStringView crc = crcField.mid(4);
    bool hex = crcField.startsWith(u"6304");
    for (QChar c : crc)
        hex = hex && (isAsciiDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'));
    if (!hex || lastStart != t.size() - 8)
        throw EZERuPixException(
            QStringLiteral("BR Code inválido: o texto não termina pelo campo 63 (CRC) de quatro dígitos hexadecimais"));
    const QString computed = PixCRC16(t.left(t.size() - 4).toString());
    if (computed.compare(crc, Qt::CaseInsensitive) != 0)
        throw EZERuPixException(QStringLiteral("BR Code inválido: o CRC do campo 63 (%1) não confere com o texto (%2)")
                                    .arg(crc.toString(), computed));
    auto templateOf = [&](int id) {
        const auto it = top.find(id);
        return it == top.end() ? std::map<int, QString>() : parseLevel(it->second);
    };
    std::map<int, QString> pix = templateOf(26), other = templateOf(27), additional = templateOf(62),
                           unreserved = templateOf(80);
    fields_ = std::move(top);
    setFields(pix_, std::move(pix));
    setFields(other_, std::move(other));
    setFields(additional_, std::move(additional));
    setFields(unreserved_, std::move(unreserved));
}

TZERuPIXQRCodeDinamico::TZERuPIXQRCodeDinamico() { TZERuPIXQRCodeDinamico::SetDefaults(); }

void TZERuPIXQRCodeDinamico::SetDefaults()
{
    TZERuBRCode::SetDefaults();
    SetPointOfInitiationMethod(12);
}

QString TZERuPIXQRCodeDinamico::AsString()
{
    Mandatory(!URL().isEmpty(), "URL");
    return TZERuBRCode::AsString();
}

void TZERuPIXQRCodeDinamico::CheckTxId(const QString& txid)
{
    const QString error = ValidateTxId(txid, 35, 26);
    if (!error.isEmpty() && !IgnoreErrors)
        throw EZERuPixException(error);
}
