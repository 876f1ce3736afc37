#pragma once
// The text builder behind every fiscal XML document: groups and leaf fields written in
// document order, each value checked against the layout's occurrence and length rules, every
// violation collected as an alert line instead of stopping. Optionally fills the TXT form.

#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <variant>

/// Field types shared by the writer and the reader; the ordinals are stable.
enum class TXmlFieldType : std::uint8_t {
    xfText,
    xfInteger,
    xfDate,
    xfDateTime,
    xfDigits,
    xfDecimal2,
    xfDecimal3,
    xfDecimal4,
    xfDecimal5,
    xfDecimal6,
    xfDecimal7,
    xfDecimal8,
    xfDecimal10,
    xfTime,
    xfDateDigits,
    xfTimeDigits,
    xfDateDayFirst,
    xfDateTimeDigits,
    xfBoolean,
    xfRawText,
    xfNumericText,
    xfInteger64,
    xfDecimal1,
    xfDateDigitsDayFirst
};

/// The value of a field: text, integer, decimal, date-time or Boolean.
class TFieldValue {
public:
    TFieldValue() = default;
    TFieldValue(const QString& v) : v_(v) {}
    TFieldValue(const char* v) : v_(QString::fromUtf8(v)) {}
    TFieldValue(int v) : v_(qint64(v)) {}
    TFieldValue(qint64 v) : v_(v) {}
    TFieldValue(double v) : v_(v) {}
    TFieldValue(zedmar::Currency v) : v_(v) {}
    TFieldValue(const QDateTime& v) : v_(v) {}
    TFieldValue(QDate v) : v_(FiscalDateTime(v)) {}
    TFieldValue(bool v) : v_(v) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    /// The value as text, as the platform converts it (decimals with a point, no trailing zeros).
    QString ToText() const;
    /// The value as a date-time; raises EConvertError for a text that is not one.
    QDateTime ToDateTime() const;
    /// The date-time held, or an invalid value for an empty date.
    QDateTime ToDateTimeOrNull() const
    {
        const auto* d = std::get_if<QDateTime>(&v_);
        return d && d->isValid() && !(d->date() == FiscalEpoch() && d->time() == QTime(0, 0)) ? *d : QDateTime();
    }
    bool ToBool() const;
    int ToInt() const;       ///< 0 when the value is not an integer
    qint64 ToInt64() const;  ///< 0 when the value is not an integer
    double ToDouble() const; ///< 0 when the value is not a number
    /// Rounded half away from zero to four decimals; 0 when the value is not a number.
    zedmar::Currency ToCurrency() const;
    /// Sign, integer digits and fraction digits of the value as a number; false when the value
    /// cannot be read as a number.
    bool ToDecimalDigits(bool& negative, QString& whole, QString& fraction) const;

private:
    std::variant<std::monostate, QString, qint64, double, zedmar::Currency, QDateTime, bool> v_;
};

/// name="value" with the value escaped, for the attribute texts of WriteGroup and WriteField.
QString XmlAttr(const QString& name, const QString& value);

class TGeradorOpcoes {
public:
    bool SomenteValidar = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;
    bool TagVaziaNoFormatoResumido = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QChar DecimalChar = u'.';
    QString QuebraLinha;
    /// Current indentation depth, shared by groups and fields; never reset by the generator.
    int IndentLevel = 0;
};

/// Occurrence of a value that the layout's own rules require but the schema leaves optional:
/// an empty value draws the alert of a mandatory field and the element is left out, so the
/// document stays valid against the schema.
constexpr int RequiredOutsideSchema = 2;

class TGerador {
public:
    TGerador() = default;

    QString ArquivoFormatoXML;
    QString ArquivoFormatoTXT;
    QString IDNivel;
    QStringList ListaDeAlertas;
    QStringList LayoutArquivoTXT;
    TGeradorOpcoes Opcoes;
    QString Prefixo;

    QString TagPath;
    QString TagPathSkipList;
    QString IndentSkipList;

    void AppendXml(const QString& text) { ArquivoFormatoXML += text; }
    void AppendRawXml(const QString& text) { ArquivoFormatoXML += text; }
    void AddAlert(const QString& id, const QString& tag, const QString& description,
                  const QString& message);

    /// Opens a group ("tag attr=...") or closes one ("/tag").
    void WriteGroup(const QString& tagText, const QString& id = QString(), bool indent = true);
    /// Writes one leaf element. Occurrence 1 mandatory, 0 optional, RequiredOutsideSchema
    /// mandatory for the alerts only, negative not written.
    void WriteField(TXmlFieldType type, const QString& id, const QString& tag, int minLength,
                    int maxLength, int occurrence, const TFieldValue& value,
                    const QString& description = QString(), bool parse = true,
                    const QString& attributes = QString());
    void WriteCnpjCpf(const QString& cnpjId, const QString& cpfId, const QString& number,
                      bool mandatory = true, bool pad = true);
    void WriteCnpjField(const QString& id, const QString& cnpj, int countryCode, bool mandatory = true);

    void SetTxtLevel(const QString& id);
    void FillTxtField(const QString& tag, const QString& value);
    void FinishTxt(const QString& documentId);

private:
    QString indentation() const;
};
