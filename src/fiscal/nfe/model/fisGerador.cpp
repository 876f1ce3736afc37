/*
 * Builds the XML of a fiscal document one element at a time. When a TXT layout is loaded, it also
 * fills a parallel text form, with fields separated by '|', from the same calls. TFieldValue holds
 * one field value and converts it to text, number, date or decimal digits. WriteField formats that
 * value by field type, checks its presence and length, appends it to ArquivoFormatoXML and records
 * problems in ListaDeAlertas. WriteGroup opens and closes groups, keeps TagPath and the indent
 * level in step, and picks the TXT level through SetTxtLevel. FinishTxt must run last to drop
 * unused TXT copies and clear leftover placeholders.
 */
#include "fiscal/nfe/model/fisGerador.h"

#include "fiscal/nfe/model/ZERuDFeException.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace {

// Marks an unfilled field in a TXT layout line: a field reads "|TAG" followed by this character
// until FillTxtField replaces it.
const QChar Placeholder = QChar(0x00A8);

// Writes v in fixed notation with the fewest digits that read back as the same double, so 1e-05
// becomes "0.00001".
QString shortestDouble(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

/// Splits a decimal text ("-12.5", "1,25") into its parts; false when it is not a number.
bool splitDecimalText(const QString& input, bool& negative, QString& whole, QString& fraction)
{
    // Either '.' or ',' counts as the separator, and at most one may appear. "-.5" gives negative,
    // whole "0" and fraction "5", while "1.2.3", "abc" or a lone "-" return false.
    QString t = input.trimmed();
    negative = false;
    whole.clear();
    fraction.clear();
    if (t.isEmpty())
        return false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        t.remove(0, 1);
    }
    bool seenSep = false;
    for (QChar c : t) {
        if (c == u'.' || c == u',') {
            if (seenSep)
                return false;
            seenSep = true;
        } else if (c >= u'0' && c <= u'9') {
            (seenSep ? fraction : whole) += c;
        } else {
            return false;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return true;
}

// Drops leading zeros but keeps at least one digit, so "007" becomes "7" and "000" becomes "0".
QString stripZeros(QString whole)
{
    int i = 0;
    while (i < whole.size() - 1 && whole[i] == u'0')
        ++i;
    return whole.mid(i);
}

/// Rounds half away from zero to `places` and writes the number with `separator`.
QString formatDecimal(bool negative, QString whole, QString fraction, int places, QChar separator)
{
    // Whole and fraction digits are joined so that rounding can carry across the separator.
    // "9.999" at two places becomes digits "999", every 9 turns to 0, a leading 1 is added, and
    // the result reads "10.00".
    whole = stripZeros(whole);
    bool roundUp = fraction.size() > places && fraction[places] >= u'5';
    fraction = fraction.left(places);
    if (fraction.size() < places)
        fraction += QString(places - fraction.size(), u'0');
    QString digits = whole + fraction;
    if (roundUp) {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    whole = digits.left(digits.size() - places);
    fraction = digits.right(places);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // A result whose digits are all zero loses its sign, so "-0.001" at two places gives "0.00",
    // not "-0.00".
    bool zero = true;
    for (QChar c : digits)
        if (c != u'0')
            zero = false;
    QString r = (negative && !zero ? QStringLiteral("-") : QString()) + whole;
    if (places > 0)
        r += separator + fraction;
    return r;
}

// Gives the fraction places of each decimal field type. Every other type gets -1, which
// WriteField's default branch writes as an element with an empty value.
int decimalPlaces(TXmlFieldType t)
{
    switch (t) {
    case TXmlFieldType::xfDecimal1: return 1;
    case TXmlFieldType::xfDecimal2: return 2;
    case TXmlFieldType::xfDecimal3: return 3;
    case TXmlFieldType::xfDecimal4: return 4;
    case TXmlFieldType::xfDecimal5: return 5;
    case TXmlFieldType::xfDecimal6: return 6;
    case TXmlFieldType::xfDecimal8: return 8;
    case TXmlFieldType::xfDecimal10: return 10;
    default: return -1;
    }
}

// Left-pads with '0' up to width, so "7" at width 3 becomes "007"; text already that long is
// returned unchanged.
QString padLeft(const QString& s, int width)
{
    return s.size() < width ? QString(width - s.size(), u'0') + s : s;
}

QString digitsOf(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

// True only when the whole text is one CDATA section, with the opening marker first and the
// closing marker last.
bool isCData(const QString& s)
{
    return s.startsWith(QLatin1StringView("<![CDATA[")) && s.endsWith(QLatin1StringView("]]>"));
}

} // namespace

// ---------------------------------------------------------------- TFieldValue

QString TFieldValue::ToText() const
{
    // One overload per alternative held in v_; std::monostate, the null value, gives empty text.
    struct V {
        QString operator()(std::monostate) const { return QString(); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(double d) const
        {
            // Starts from 17 significant digits, enough for any double, as the fallback when no
            // shorter precision reads back equal.
            QString s = QString::number(d, 'g', 17);
            // The shortest text that reads back as the same number.
            for (int p = 1; p <= 17; ++p) {
                const QString t = QString::number(d, 'g', p);
                if (t.toDouble() == d) {
                    s = t;
                    break;
                }
            }
            // When the shortest form uses an exponent, as 1e+20 does, fixed notation is used
            // instead, giving "100000000000000000000".
            if (s.contains(u'e'))
                s = shortestDouble(d);
            return s;
        }
        QString operator()(zedmar::Currency c) const
        {
            // Trailing zeros and then a bare point are chopped while the text holds a '.', so
            // "1.5000" becomes "1.5" and "2.0000" becomes "2".
            QString s = c.toString(4);
            while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
                s.chop(1);
            return s;
        }
        QString operator()(const QDateTime& d) const
        {
            // An empty fiscal date at midnight gives empty text; an empty date that carries a time
            // still goes through DateTimeToXmlText.
            return IsEmptyFiscalDate(d) && d.time() == QTime(0, 0) ? QString()
                                                                   : DateTimeToXmlText(d);
        }
        // These are capitalised, unlike the "true"/"false" that WriteField writes for xfBoolean;
        // ToBool reads both forms back.
        QString operator()(bool b) const { return b ? QStringLiteral("True") : QStringLiteral("False"); }
    };
    return std::visit(V{}, v_);
}

QDateTime TFieldValue::ToDateTime() const
{
    // An invalid stored date, a null value and blank text all fall back to the fiscal epoch
    // instead of throwing.
    if (const auto* d = std::get_if<QDateTime>(&v_))
        return d->isValid() ? *d : FiscalDateTime(FiscalEpoch());
    if (IsNull())
        return FiscalDateTime(FiscalEpoch());
    // Integers count whole days from the fiscal epoch. Doubles count fractional days rounded to
    // the nearest millisecond, so 1.5 adds 129600000 ms, that is 36 hours.
    if (const auto* i = std::get_if<qint64>(&v_))
        return FiscalDateTime(FiscalEpoch()).addDays(*i);
    if (const auto* f = std::get_if<double>(&v_))
        return FiscalDateTime(FiscalEpoch()).addMSecs(qint64(*f * 86400000.0 + (*f >= 0 ? 0.5 : -0.5)));
    const QString text = ToText().trimmed();
    if (text.isEmpty())
        return FiscalDateTime(FiscalEpoch());
    for (const char* fmt : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
                            "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "HH:mm:ss"}) {
        // Each format is tried on a prefix as long as the format string, so anything after a date
        // written as "dd/MM/yyyy" is ignored. The first valid parse wins.
        QDateTime dt = QDateTime::fromString(text.left(QString::fromLatin1(fmt).size()),
                                             QString::fromLatin1(fmt));
        if (dt.isValid()) {
            // A time with no date is placed on the fiscal epoch's date.
            if (QLatin1StringView(fmt) == QLatin1StringView("HH:mm:ss"))
                return FiscalDateTime(FiscalEpoch(), dt.time());
            return FiscalDateTime(dt.date(), dt.time());
        }
    }
    // Text that matches none of the formats throws EConvertError rather than returning a default.
    throw EConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(text));
}

bool TFieldValue::ToBool() const
{
    if (const auto* b = std::get_if<bool>(&v_))
        return *b;
    if (const auto* i = std::get_if<qint64>(&v_))
        return *i != 0;
    // Other values are true only when their text is "true", "1" or "s" after trimming and
    // lowercasing; anything else, blank included, is false.
    const QString t = ToText().trimmed().toLower();
    return t == QLatin1StringView("true") || t == QLatin1StringView("1") || t == QLatin1StringView("s");
}

int TFieldValue::ToInt() const
{
    if (const auto* i = std::get_if<qint64>(&v_))
        return int(*i);
    // Other values go through their text, and text that is not a whole number yields 0, since
    // QString::toInt returns 0 on failure.
    return ToText().trimmed().toInt();
}

qint64 TFieldValue::ToInt64() const
{
    if (const auto* i = std::get_if<qint64>(&v_))
        return *i;
    return ToText().trimmed().toLongLong();
}

double TFieldValue::ToDouble() const
{
    if (const auto* d = std::get_if<double>(&v_))
        return *d;
    if (const auto* c = std::get_if<zedmar::Currency>(&v_))
        return c->toDouble();
    if (const auto* i = std::get_if<qint64>(&v_))
        return double(*i);
    // Text that does not parse as a number yields 0.
    return ToText().trimmed().toDouble();
}

zedmar::Currency TFieldValue::ToCurrency() const
{
    if (const auto* c = std::get_if<zedmar::Currency>(&v_))
        return *c;
    // A double converts directly. Other values are parsed from their text, and text that does not
    // parse gives a default Currency.
    if (const auto* d = std::get_if<double>(&v_))
        return zedmar::Currency::fromDouble(*d);
    zedmar::Currency c;
    return zedmar::Currency::tryParse(ToText(), c) ? c : zedmar::Currency();
}

bool TFieldValue::ToDecimalDigits(bool& negative, QString& whole, QString& fraction) const
{
    // Feeds splitDecimalText a text that never uses an exponent: currency with four places,
    // doubles through shortestDouble and integers as plain digits.
    if (const auto* c = std::get_if<zedmar::Currency>(&v_))
        return splitDecimalText(c->toString(4), negative, whole, fraction);
    if (const auto* d = std::get_if<double>(&v_)) {
        // NaN and infinities have no digits to split, so they report false.
        if (!std::isfinite(*d))
            return false;
        return splitDecimalText(shortestDouble(*d), negative, whole, fraction);
    }
    if (const auto* i = std::get_if<qint64>(&v_))
        return splitDecimalText(QString::number(*i), negative, whole, fraction);
    if (std::holds_alternative<QString>(v_))
        return splitDecimalText(ToText(), negative, whole, fraction);
    // Booleans, dates and null values are not decimal numbers, so they report false.
    return false;
}

QString XmlAttr(const QString& name, const QString& value)
{
    // Builds name="value" with the value escaped, ready to be passed as WriteField's attributes.
    return name + QStringLiteral("=\"") + XmlEscape(value) + u'"';
}

// ---------------------------------------------------------------- TGerador

QString TGerador::indentation() const
{
    // The indent is TamanhoIdentacao spaces per level, so 2 × 3 gives six spaces; a zero or
    // negative product gives no indent.
    const int n = Opcoes.TamanhoIdentacao * Opcoes.IndentLevel;
    return n > 0 ? QString(n, u' ') : QString();
}

void TGerador::AddAlert(const QString& id, const QString& tag, const QString& description,
                        const QString& message)
{
    // A blank message means the field passed its checks, so WriteField can call this every time
    // and only real problems become alerts.
    if (message.trimmed().isEmpty())
        return;
    QString alert = Opcoes.FormatoAlerta;
    // %TAGNIVEL% receives TagPath, which lists the groups open at the moment of the call.
    alert.replace(QLatin1StringView("%TAGNIVEL%"), TagPath);
    alert.replace(QLatin1StringView("%TAG%"), tag);
    alert.replace(QLatin1StringView("%ID%"), id);
    alert.replace(QLatin1StringView("%MSG%"), message);
    alert.replace(QLatin1StringView("%DESCRICAO%"), description.trimmed());
    ListaDeAlertas.append(alert);
}

void TGerador::WriteGroup(const QString& tagText, const QString& id, bool indent)
{
    // A leading '/' marks a closing tag, and Prefixo goes after the slash, so "/det" with prefix
    // "nfe:" becomes "/nfe:det".
    const bool closing = tagText.startsWith(u'/');
    const QString text = closing ? u'/' + Prefixo + tagText.mid(1) : Prefixo + tagText;

    // The TXT level switches before any attribute is filled, so an attribute value lands in this
    // group's own lines.
    SetTxtLevel(id);

    static const QRegularExpression attrPattern(QStringLiteral("= ?\""));
    // Only the first attribute reaches the TXT form. In infNFe Id="x" versao="4", the name between
    // the first blank and the next '=' gets the text between the first two quotes.
    if (text.contains(attrPattern)) {
        const int blank = text.indexOf(u' ');
        const int eq = text.indexOf(u'=', blank + 1);
        const int q1 = text.indexOf(u'"');
        const int q2 = q1 >= 0 ? text.indexOf(u'"', q1 + 1) : -1;
        if (blank >= 0 && eq > blank && q1 >= 0 && q2 > q1)
            FillTxtField(text.mid(blank + 1, eq - blank - 1), text.mid(q1 + 1, q2 - q1 - 1));
    }

    // Opening tags append "<text>", attributes included, to TagPath. Closing a det cuts the path
    // from the first "<det" onward whatever its attributes were, while any other closing removes
    // only an exact "<name>" match.
    if (!IsInTagList(text, TagPathSkipList)) {
        if (!closing) {
            TagPath += u'<' + text + u'>';
        } else {
            const QString name = text.mid(1);
            if (name.startsWith(QLatin1StringView("det"))) {
                const int p = TagPath.indexOf(QLatin1StringView("<det"));
                if (p >= 0)
                    TagPath.truncate(p);
            } else {
                const QString open = u'<' + name + u'>';
                const int p = TagPath.indexOf(open);
                if (p >= 0)
                    TagPath.remove(p, open.size());
            }
        }
    }

    // A closing tag steps the level back before it is written, so it lines up with its opening
    // tag. An opening tag steps in only after it is written, so only its children indent further.
    // Each tag in IndentSkipList also lowers the level by one before it is written.
    if (indent && closing)
        --Opcoes.IndentLevel;
    if (IsInTagList(text, IndentSkipList))
        --Opcoes.IndentLevel;

    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += indentation() + u'<' + text + u'>' + QStringLiteral("\r\n");
    else
        ArquivoFormatoXML += u'<' + text + u'>';

    if (indent && !closing)
        ++Opcoes.IndentLevel;
}

void TGerador::WriteField(TXmlFieldType type, const QString& idIn, const QString& tagIn,
                          int minLength, int maxLength, int occurrence, const TFieldValue& value,
                          const QString& description, bool parse, const QString& attributesIn)
{
    // A negative occurrence drops the field entirely, with no check and no alert. Occurrence 0
    // means optional, and 1 or more means mandatory.
    if (occurrence < 0)
        return;
    const bool mandatory = occurrence >= 1;
    const QString id = idIn.trimmed();
    QString attributes = attributesIn.trimmed();
    const QString tag = Prefixo + tagIn.trimmed();

    QString v;
    bool empty = false;
    using T = TXmlFieldType;
    const int places = decimalPlaces(type);
    switch (type) {
    case T::xfText:
        v = value.ToText().trimmed();
        empty = v.isEmpty();
        break;
    case T::xfInteger:
    case T::xfInteger64: {
        bool ok = false;
        const QString t = value.ToText().trimmed();
        if (type == T::xfInteger) {
            // Text that is not a whole number is written as "0". An optional zero counts as empty
            // and is left out. minLength then pads, so "7" with minLength 3 becomes "007".
            const int n = t.toInt(&ok);
            v = ok ? QString::number(n) : QStringLiteral("0");
        } else {
            const qint64 n = t.toLongLong(&ok);
            v = ok ? QString::number(n) : QStringLiteral("0");
        }
        empty = v == QLatin1StringView("0") && !mandatory;
        v = padLeft(v, minLength);
        break;
    }
    case T::xfDate:
    case T::xfDateDigits: {
        const QDateTime dt = value.ToDateTime();
        v = dt.toString(QStringLiteral("yyyy-MM-dd"));
        if (type == T::xfDateDigits)
            v = digitsOf(v);
        empty = IsEmptyFiscalDate(dt);
        break;
    }
    case T::xfDateTime:
    case T::xfDateTimeDigits: {
        const QDateTime dt = value.ToDateTime();
        v = DateTimeToXmlText(dt);
        if (type == T::xfDateTimeDigits)
            v = digitsOf(v);
        empty = IsEmptyFiscalDate(dt);
        break;
    }
    case T::xfTime:
    case T::xfTimeDigits: {
        const QTime t = value.ToDateTime().time();
        v = t.toString(QStringLiteral("HH:mm:ss"));
        if (type == T::xfTimeDigits)
            v = digitsOf(v);
        // Midnight counts as no time at all, so an optional xfTime at 00:00:00 is left out.
        empty = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
        break;
    }
    case T::xfDateDayFirst: {
        const QDateTime dt = value.ToDateTime();
        v = dt.toString(QStringLiteral("dd/MM/yyyy"));
        empty = IsEmptyFiscalDate(dt);
        break;
    }
    case T::xfDigits:
        v = value.ToText().trimmed();
        empty = v.isEmpty();
        // A value holding non-digits is still written, only flagged with an alert.
        if (!IsDigitsOnly(v))
            AddAlert(id, tag, description, QStringLiteral("Conteúdo inválido"));
        break;
    // A boolean is never empty, so it is always written, mandatory or not.
    case T::xfBoolean:
        v = value.ToBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case T::xfRawText:
        v = value.ToText();
        empty = v.isEmpty();
        break;
    case T::xfNumericText:
        v = value.ToText().trimmed();
        empty = v.isEmpty();
        v = padLeft(v, minLength);
        break;
    default:
        if (places < 0)
            break; // reader-only types write an empty value
        {
            // Both length limits grow by one to make room for the separator, unless decimals may
            // be suppressed.
            if (!Opcoes.SuprimirDecimais) {
                ++minLength;
                ++maxLength;
            }
            bool negative = false;
            QString whole, fraction;
            bool isZero = true;
            if (value.ToDecimalDigits(negative, whole, fraction)) {
                // For xfDecimal2, "1,255" splits into whole "1" and fraction "255"; the third
                // digit, 5, rounds up, giving "1.26" when DecimalChar is '.'.
                v = formatDecimal(negative, whole, fraction, places, Opcoes.DecimalChar);
                bool fractionZero = true;
                for (QChar c : fraction)
                    if (c != u'0')
                        fractionZero = false;
                for (QChar c : whole + fraction)
                    if (c != u'0')
                        isZero = false;
                // With SuprimirDecimais, a value whose given fraction digits are all zero keeps
                // only its whole part, so "12.00" is written as "12".
                if (Opcoes.SuprimirDecimais && fractionZero)
                    v = (negative && !isZero ? QStringLiteral("-") : QString()) + stripZeros(whole);
            } else {
                v = QStringLiteral("0.00");
            }
            // An optional decimal is left out only when all of its given digits are zero or the
            // value had no digits at all.
            empty = isZero && !mandatory;
            v = padLeft(v, minLength);
        }
        break;
    }

    QString message;
    if (mandatory && empty && minLength > 0)
        message = QStringLiteral("Nenhum valor informado");
    else if (!v.isEmpty() && v.size() < minLength)
        message = QStringLiteral("Tamanho menor que o mínimo permitido");
    // A too-long value overrides both other messages. Unless the field is empty, the original
    // value is appended in brackets.
    if (v.size() > maxLength)
        message = QStringLiteral("Tamanho maior que o máximo permitido");
    if (!message.isEmpty() && message != QLatin1StringView("Nenhum valor informado") && !empty)
        message += QStringLiteral(" [") + value.ToText() + u']';
    AddAlert(id, tag, description, message);

    // The alerts above are collected even when only validating, but in that mode neither the XML
    // nor the TXT form changes.
    if (Opcoes.SomenteValidar)
        return;

    // An empty field gives the TXT form an empty value, never the "0" or padded text built above.
    FillTxtField(tag, empty ? QString() : v);

    if (!attributes.isEmpty())
        attributes.prepend(u' ');

    const QString before = Opcoes.IdentarXML ? indentation() : QString();
    const QString after = Opcoes.IdentarXML ? QStringLiteral("\r\n") : QString();
    // A mandatory empty field is written as an empty element, either short or as an open-close
    // pair depending on TagVaziaNoFormatoResumido. The exception is occurrence
    // RequiredOutsideSchema, which writes nothing. An optional empty field also writes nothing.
    if (mandatory && empty) {
        if (occurrence == RequiredOutsideSchema)
            return;
        if (Opcoes.TagVaziaNoFormatoResumido)
            ArquivoFormatoXML += before + u'<' + tag + attributes + QStringLiteral("/>") + after;
        else
            ArquivoFormatoXML += before + u'<' + tag + attributes + QStringLiteral("></") + tag + u'>' + after;
    } else if (!empty) {
        QString w;
        // With parse set, the value goes through NormalizeXmlText using the space, accent and
        // line-break options.
        if (parse)
            w = NormalizeXmlText(Opcoes.RetirarEspacos, v, Opcoes.RetirarAcentos, true, Opcoes.QuebraLinha);
        else
            // Unparsed values (signature values, ready CDATA sections) still must not break
            // the document: only a whole CDATA section goes out as it is.
            w = isCData(v) ? v : XmlEscape(v);
        ArquivoFormatoXML += before + u'<' + tag + attributes + u'>' + w + QStringLiteral("</") + tag + u'>' + after;
    }
}

void TGerador::WriteCnpjCpf(const QString& cnpjId, const QString& cpfId, const QString& number,
                            bool mandatory, bool pad)
{
    // One to eleven digits are taken as a CPF, and anything else, blank included, as a CNPJ. With
    // pad set, "123" becomes "00000000123".
    QString digits = OnlyDigits(number.trimmed());
    int length = int(digits.size());
    const int occurrence = mandatory ? 1 : 0;
    if (length >= 1 && length <= 11) {
        if (pad && length != 11) {
            digits = padLeft(digits, 11);
            length = 11;
        }
        WriteField(TXmlFieldType::xfText, cpfId, QStringLiteral("CPF"), 0, 11, occurrence, digits, QString(), true);
        if (!IsValidCpf(digits))
            AddAlert(cpfId, QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"));
    } else {
        // A CNPJ is padded to 14 digits only when it is mandatory or has digits, so a blank
        // optional one stays blank and WriteField leaves it out.
        if (pad && (mandatory || length > 0) && length != 14) {
            digits = padLeft(digits, 14);
            length = 14;
        }
        WriteField(TXmlFieldType::xfText, cnpjId, QStringLiteral("CNPJ"), 0, 14, occurrence, digits, QString(), true);
        if (length > 0 && !IsValidCnpj(digits))
            AddAlert(cnpjId, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), QStringLiteral("Conteúdo inválido"));
    }
    // A length other than 0, 11 or 14 after padding, such as 12 digits without pad, raises a joint
    // CNPJ-CPF alert on top of the CNPJ one.
    if (length != 0 && length != 11 && length != 14)
        AddAlert(cnpjId + u'-' + cpfId, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                 QStringLiteral("Conteúdo inválido"));
}

void TGerador::WriteCnpjField(const QString& id, const QString& cnpj, int countryCode, bool mandatory)
{
    // Any country code other than 1058 writes CNPJ as a mandatory empty element, and its maximum
    // length of 0 keeps it blank.
    if (countryCode != 1058) {
        WriteField(TXmlFieldType::xfText, id, QStringLiteral("CNPJ"), 0, 0, 1, QString());
        return;
    }
    const QString digits = OnlyDigits(cnpj.trimmed());
    WriteField(TXmlFieldType::xfDigits, id, QStringLiteral("CNPJ"), 14, 14, mandatory ? 1 : 0,
               digits, QStringLiteral("CNPJ(MF)"));
    // The CNPJ check runs whatever the occurrence, after the field has been written.
    if (!IsValidCnpj(digits))
        AddAlert(id, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), QStringLiteral("Conteúdo inválido"));
}

// ---------------------------------------------------------------- TXT form

namespace {
// Splits on CRLF and drops the empty piece after a final CRLF, so joinTxt(txtLines(t)) gives back
// t for any text ending in CRLF.
QStringList txtLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every line ends in CRLF, the last one included.
QString joinTxt(const QStringList& lines)
{
    QString r;
    for (const QString& l : lines)
        r += l + QStringLiteral("\r\n");
    return r;
}
} // namespace

void TGerador::SetTxtLevel(const QString& id)
{
    // IDNivel is stored even when no layout is loaded, because FillTxtField looks for its "<ID>"
    // marker.
    IDNivel = id.toUpper();
    if (LayoutArquivoTXT.isEmpty() || id.isEmpty())
        return;
    const QString marker = u'<' + IDNivel + u'>';
    QStringList lines = txtLines(ArquivoFormatoTXT);
    // Each opening of a level appends a fresh copy of every layout line that carries the level's
    // marker, so a repeated group gets its own lines each time.
    for (const QString& line : LayoutArquivoTXT)
        if (line.toUpper().contains(marker))
            lines.append(line);
    ArquivoFormatoTXT = joinTxt(lines);
}

void TGerador::FillTxtField(const QString& tag, const QString& value)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    const QString marker = u'<' + IDNivel + u'>';
    const QString placeholder = u'|' + tag.toUpper() + Placeholder;
    QStringList lines = txtLines(ArquivoFormatoTXT);
    for (QString& line : lines) {
        if (!line.contains(marker))
            continue;
        // Searched in the line itself: a case-changed copy can be longer ("ß" becomes "SS").
        const int p = line.indexOf(placeholder, 0, Qt::CaseInsensitive);
        if (p < 0)
            continue;
        line.replace(p, placeholder.size(), u'|' + value);
        ArquivoFormatoTXT = joinTxt(lines);
        return; // the first open copy takes the value
    }
}

void TGerador::FinishTxt(const QString& documentId)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    QStringList lines = txtLines(ArquivoFormatoTXT);
    QStringList kept;
    // Lines still identical to a layout line were never filled, so copies whose group received no
    // field are dropped.
    for (const QString& line : lines)
        if (!(line.contains(Placeholder) && LayoutArquivoTXT.contains(line)))
            kept.append(line);

    for (QString& line : kept) {
        // The first "^ID^" is replaced by documentId, but only when it does not start the line.
        const int p = line.indexOf(QLatin1StringView("^ID^"), 0, Qt::CaseInsensitive);
        if (p > 0)
            line.replace(p, 4, documentId);
    }

    QStringList tokens;
    // Collects every "|NAME" plus placeholder token in the layout. A bar is skipped when another
    // bar comes before the next placeholder, so "|A|B" followed by the placeholder yields only
    // "|B" and the placeholder.
    for (const QString& t : LayoutArquivoTXT) {
        int from = 0;
        for (;;) {
            const int bar = t.indexOf(u'|', from);
            if (bar < 0)
                break;
            const int mark = t.indexOf(Placeholder, bar);
            if (mark < 0)
                break;
            const int nextBar = t.indexOf(u'|', bar + 1);
            if (nextBar >= 0 && nextBar < mark) {
                from = nextBar;
                continue;
            }
            tokens.append(t.mid(bar, mark - bar + 1));
            from = mark + 1;
        }
    }
    // Fields left unfilled in the kept lines become an empty "|", one occurrence per token per
    // line.
    for (QString& line : kept)
        for (const QString& token : tokens) {
            const int p = line.indexOf(token);
            if (p >= 0)
                line.replace(p, token.size(), QStringLiteral("|"));
        }

    for (QString& line : kept) {
        // The "<ID>" level marker and everything before it are cut off.
        const int gt = line.indexOf(u'>');
        if (gt < 0)
            continue;
        line = line.mid(gt + 1).trimmed();
        const int bar = line.indexOf(u'|');
        const QString name = bar >= 0 ? line.left(bar) : line;
        // Record names longer than two characters that are not "NOTA FISCAL" and do not end in a
        // digit get their last letter lowercased, so "ABC|" becomes "ABc|" while "C02|" stays as
        // it is.
        if (name.size() > 2 && name.toUpper() != QLatin1StringView("NOTA FISCAL")
            && !name.back().isDigit())
            line.replace(name.size() - 1, 1, name.back().toLower());
    }
    ArquivoFormatoTXT = joinTxt(kept);
}
