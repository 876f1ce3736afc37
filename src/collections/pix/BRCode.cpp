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
    QString out;
    for (const auto& [id, value] : fields_) {
        const QString v = value.trimmed();
        if (id >= 0 && id <= 99 && !v.isEmpty())
            out += field(id, v.left(99));
    }
    return out;
}

void TZERuEMVList::SetAsString(const QString& text)
{
    Clear();
    const QString t = text.trimmed();
    const qsizetype last = t.size() - 1;
    qsizetype pos = 0;
    while (pos < last) {
        bool ok = false;
        const int id = t.mid(pos, 2).toInt(&ok);
        if (!ok || t.mid(pos, 2).size() != 2)
            throw EZERuPixException(QStringLiteral("String EMV inválida"));
        const QString lenText = t.mid(pos + 2, 2);
        const int len = lenText.toInt(&ok);
        if (!ok || lenText.size() != 2 || len < 1 || len > 99)
            throw EZERuPixException(QStringLiteral("String EMV inválida"));
        SetValue(id, t.mid(pos + 4, len));
        pos += 4 + len;
    }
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
    if (!gui.isEmpty())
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
    pix_.Clear();
    other_.Clear();
    additional_.Clear();
    unreserved_.Clear();
    TZERuEMVList::SetAsString(text);
    pix_.SetAsString(Value(26));
    other_.SetAsString(Value(27));
    additional_.SetAsString(Value(62));
    unreserved_.SetAsString(Value(80));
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
