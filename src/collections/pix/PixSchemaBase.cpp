/*
 * Converts between PIX JSON text and Qt and Currency values, and provides the base schema classes.
 * Enums map to their API text by position, date-times are written and read with a zone bias in
 * minutes, and amounts go through Currency. The read/write helpers omit or default empty values.
 * PixIni reads INI text or files into sections of lowercase keys. AsJSON and SetAsJSON run the
 * schema template: WriteToJSon skips empty schemas and nests under JSONName, then DoWriteToJSon
 * fills the members; ReadFromJSon clears first and then hands DoReadFromJSon the JSONName member
 * or the whole object.
 */
#include "collections/pix/PixSchemaBase.h"

#include "collections/pix/PixException.h"
#include "platform/core/DecimalText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cxxabi.h>

using namespace zedmar::pix;
using zedmar::Currency;

namespace {

// Integer value i from 1 to n maps to the i-th text, so 2 in the cob list gives "cobv". 0 and
// values outside the range give an empty string.
template <class E>
QString enumText(E v, std::initializer_list<const char*> texts)
{
    const int i = int(v);
    return i >= 1 && i <= int(texts.size()) ? QString::fromLatin1(texts.begin()[i - 1]) : QString();
}

// Compares trimmed text without regard to case; text that is not in the list gives E(0).
template <class E>
E enumFromText(const QString& s, std::initializer_list<const char*> texts)
{
    const QString t = s.trimmed();
    int i = 1;
    for (const char* text : texts) {
        if (t.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return E(i);
        ++i;
    }
    return E(0);
}

// Defines a ToString and a StringTo function for each list at global scope.
#define PIX_ENUM_TEXTS(Name, Type, ...)                                   \
    QString Name##ToString(Type v) { return enumText(v, {__VA_ARGS__}); } \
    Type StringTo##Name(const QString& s) { return enumFromText<Type>(s, {__VA_ARGS__}); }

} // namespace

// The order of each list must follow the enum numbering, starting at 1.
PIX_ENUM_TEXTS(PIXStatusCobranca, TZERuPIXStatusCobranca, "ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR", "REMOVIDA_PELO_PSP")
PIX_ENUM_TEXTS(PIXModalidadeAgente, TZERuPIXModalidadeAgente, "AGTEC", "AGTOT", "AGPSS")
PIX_ENUM_TEXTS(PIXStatusDevolucao, TZERuPIXStatusDevolucao, "EM_PROCESSAMENTO", "DEVOLVIDO", "NAO_REALIZADO")
PIX_ENUM_TEXTS(PIXNaturezaDevolucao, TZERuPIXNaturezaDevolucao, "ORIGINAL", "RETIRADA")
PIX_ENUM_TEXTS(PIXTipoCobranca, TZERuPIXTipoCobranca, "cob", "cobv")

namespace zedmar::pix {

namespace {

QString clockText(const QDateTime& value)
{
    // Always writes milliseconds as three digits and adds no zone.
    return value.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

[[noreturn]] void conversionError(const QString& text)
{
    throw EZERuPixException(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
}

bool isNumericText(const QString& text)
{
    // Accepts forms such as " -1.5e3 ", ".5" and "2.", but not "1,50" or an empty text.
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return re.match(text).hasMatch();
}

Currency amountFromNumericText(const QString& text)
{
    if (!isNumericText(text))
        conversionError(text);
    Currency c;
    // Plain decimals are parsed exactly through tryParse; text with an exponent goes through a
    // double, so "1e2" becomes fromDouble(100).
    if (!text.contains(u'e', Qt::CaseInsensitive) && Currency::tryParse(text, c))
        return c;
    return Currency::fromDouble(text.trimmed().toDouble());
}

} // namespace

// bias is in minutes and is positive behind UTC: 180 gives a = 180, 180/60 = 3 and 180%60 = 0, so
// the suffix is "-03:00". NoZone adds no suffix and 0 adds "Z".
QString dateTimeToText(const QDateTime& value, int bias)
{
    if (!value.isValid())
        return {};
    if (bias == NoZone)
        return clockText(value);
    if (bias == 0)
        return clockText(value) + u'Z';
    const int a = std::abs(bias);
    return clockText(value) + (bias > 0 ? u'-' : u'+')
           + QStringLiteral("%1:%2").arg(a / 60, 2, 10, QChar(u'0')).arg(a % 60, 2, 10, QChar(u'0'));
}

QString dateTimeToUtcText(const QDateTime& value)
{
    return value.isValid() ? clockText(value) + u'Z' : QString();
}

// Reads fixed positions (date at 0, 5 and 8; time at 11, 14 and 17; fraction from 20). A fraction
// of up to three digits is padded on the right, so ".5" becomes 500 ms. The returned QDateTime
// carries no zone; the zone is reported only through bias.
QDateTime dateTimeFromText(const QString& input, int* bias)
{
    const QString text = input.trimmed();
    if (bias)
        *bias = NoZone;
    const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!date.isValid())
        return {};
    QString ms;
    for (QChar c : text.mid(20, 3)) {
        if (!c.isDigit())
            break;
        ms += c;
    }
    const int msec = ms.isEmpty() ? 0 : int(ms.leftJustified(3, u'0').toInt());
    const QTime time(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(), text.mid(17, 2).toInt(), msec);
    if (bias) {
        static const QRegularExpression zone(QStringLiteral(R"(([+-])(\d\d):(\d\d)$)"));
        const auto m = zone.match(text);
        // The length check keeps a bare date from being taken as UTC. Further on, "+03:00" gives a
        // bias of -180.
        if (text.size() > 10 && text.endsWith(u'Z', Qt::CaseInsensitive))
            *bias = 0;
        else if (text.size() > 19 && m.hasMatch()) {
            const int minutes = m.captured(2).toInt() * 60 + m.captured(3).toInt();
            *bias = m.captured(1) == u'+' ? -minutes : minutes;
        }
    }
    // A date with an invalid time falls back to midnight.
    return QDateTime(date, time.isValid() ? time : QTime(0, 0));
}

QString dateToText(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// No format check; text that does not fit yields an invalid QDate.
QDate dateFromText(const QString& text)
{
    const QString t = text.trimmed();
    return QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
}

// An empty value is omitted unless always is set, and so is a zero in writeInt.
void writeText(JsonObject& o, const QString& name, const QString& value, bool always)
{
    if (always || !value.isEmpty())
        o.set(name, JsonValue::string(value));
}

void writeInt(JsonObject& o, const QString& name, qint64 value, bool always)
{
    if (always || value != 0)
        o.set(name, JsonValue::number(value));
}

void writeBool(JsonObject& o, const QString& name, bool value) { o.set(name, JsonValue::boolean(value)); }

void writeAmount(JsonObject& o, const QString& name, Currency value)
{
    // Amounts are written as JSON strings with two decimals and '.' as the separator.
    o.set(name, JsonValue::string(value.toString(2, u'.')));
}

void writeDateTime(JsonObject& o, const QString& name, const QDateTime& value, int bias, bool always)
{
    if (always || value.isValid())
        o.set(name, JsonValue::string(dateTimeToText(value, bias)));
}

QString readText(const JsonObject& o, const QString& name)
{
    const JsonValue* v = o.find(name);
    // Numbers and booleans give their written text; objects, arrays, null and missing members give
    // an empty string.
    return v && !v->isNull() && !v->isObject() && !v->isArray() ? v->text() : QString();
}

// A boolean gives 1 or 0. Integer text is used directly. Decimal text is truncated through a
// double, so "12.9" gives 12. Non-numeric text raises.
qint64 readInt(const JsonObject& o, const QString& name)
{
    const JsonValue* v = o.find(name);
    if (!v || v->isNull())
        return 0;
    const QString text = v->text().trimmed();
    if (v->type() == JsonValue::Type::Bool)
        return v->toBool() ? 1 : 0;
    bool ok = false;
    const qint64 i = text.toLongLong(&ok);
    if (ok)
        return i;
    if (!isNumericText(text))
        conversionError(text);
    return qint64(text.toDouble());
}

bool readBool(const JsonObject& o, const QString& name)
{
    const JsonValue* v = o.find(name);
    if (!v || v->isNull())
        return false;
    if (v->type() == JsonValue::Type::Bool)
        return v->toBool();
    // Text counts as true only when it is "true" in any case or exactly "1".
    return v->text().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v->text().trimmed() == u'1';
}

Currency readAmount(const JsonObject& o, const QString& name)
{
    const JsonValue* v = o.find(name);
    if (!v || v->isNull())
        return {};
    // Takes a string or a number; non-numeric text raises instead of reading as zero.
    return amountFromNumericText(v->text());
}

// Unlike readAmount, text that is still not numeric after withDecimalPoint gives a default
// Currency instead of raising.
Currency parseAmountLenient(const QString& input)
{
    const QString text = zedmar::withDecimalPoint(input);
    if (!isNumericText(text))
        return {};
    return amountFromNumericText(text);
}

QDateTime readDateTime(const JsonObject& o, const QString& name, int* bias)
{
    const QString text = readText(o, name);
    if (text.trimmed().isEmpty()) {
        // A missing or blank member reports bias 0, not NoZone.
        if (bias)
            *bias = 0;
        return {};
    }
    return dateTimeFromText(text, bias);
}

QDate readDate(const JsonObject& o, const QString& name)
{
    const QString text = readText(o, name);
    return text.trimmed().isEmpty() ? QDate() : dateFromText(text);
}

// Text that contains '[', ']' and '=' is parsed as INI content; anything else is taken as a file
// path. A file is decoded as UTF-8, or as Latin-1 if decoding produced replacement characters.
// Lines starting with ';' are skipped, and keys before any section go to the empty section.
PixIni PixIni::load(const QString& textOrFile)
{
    QString content = textOrFile;
    if (!(textOrFile.contains(u'[') && textOrFile.contains(u']') && textOrFile.contains(u'='))) {
        static const QRegularExpression invalid(QStringLiteral(R"([<>"|?*\x00-\x1f])"));
        if (textOrFile.trimmed().isEmpty() || invalid.match(textOrFile).hasMatch())
            throw EZERuPixException(QStringLiteral("String INI informada não é válida."));
        QFile file(textOrFile);
        if (!QFileInfo(textOrFile).isFile() || !file.open(QIODevice::ReadOnly))
            throw EZERuPixException(QStringLiteral("Arquivo: %1 não encontrado.").arg(textOrFile));
        const QByteArray bytes = file.readAll();
        content = QString::fromUtf8(bytes);
        if (content.contains(QChar::ReplacementCharacter))
            content = QString::fromLatin1(bytes);
    }
    PixIni ini;
    QString section;
    for (QString line : content.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            // Creates the section even if no keys follow, so hasSection reports it.
            ini.sections_[section];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no '=' and lines whose key would be empty.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        // The first occurrence of a key in a section wins; later duplicates are ignored.
        if (!ini.sections_[section].contains(key))
            ini.sections_[section][key] = line.mid(eq + 1).trimmed();
    }
    return ini;
}

bool PixIni::hasSection(const QString& section) const { return sections_.contains(section.toLower()); }

QString PixIni::readString(const QString& section, const QString& key, const QString& def) const
{
    const auto s = sections_.constFind(section.toLower());
    if (s == sections_.cend())
        return def;
    const auto k = s->constFind(key.toLower());
    return k == s->cend() ? def : *k;
}

qint64 PixIni::readInt(const QString& section, const QString& key, qint64 def) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails to convert, so def is returned.
    const qint64 v = readString(section, key).toLongLong(&ok);
    return ok ? v : def;
}

bool PixIni::readBool(const QString& section, const QString& key, bool def) const
{
    const QString v = readString(section, key).trimmed();
    if (v.isEmpty())
        return def;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return i != 0;
    // Any integer other than 0 is true; otherwise only "true" or "S", in any case.
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

Currency PixIni::readAmount(const QString& section, const QString& key, Currency def) const
{
    Currency c;
    return Currency::tryParse(readString(section, key), c) ? c : def;
}

QDateTime PixIni::readDateTime(const QString& section, const QString& key) const
{
    const QString v = readString(section, key).trimmed();
    if (v.isEmpty())
        return {};
    // Tries day-first formats before ISO forms and stops at the first valid result. As a last
    // resort it takes the first ten characters as a yyyy-MM-dd date at midnight.
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(v, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace zedmar::pix

QString TZERuPIXSchema::ClassName() const
{
    int status = 0;
    // Demangles the dynamic type name with the Itanium C++ ABI and falls back to the raw name; the
    // buffer it allocates is released with free.
    char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    const QString out = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(typeid(*this).name());
    std::free(name);
    return out;
}

void TZERuPIXSchema::NotImplemented(const char* method) const
{
    throw EZERuPixException(QStringLiteral("Método %1 não implementado para Classe %2").arg(QLatin1String(method), ClassName()));
}

// The base versions raise, so every schema must override the ones its use reaches.
void TZERuPIXSchema::AssignSchema(const TZERuPIXSchema&) { NotImplemented("AssignSchema"); }
void TZERuPIXSchema::Clear() { NotImplemented("Clear"); }
void TZERuPIXSchema::DoWriteToJSon(JsonObject&) const { NotImplemented("DoWriteToJSon"); }
void TZERuPIXSchema::DoReadFromJSon(const JsonObject&) { NotImplemented("DoReadFromJSon"); }

QString TZERuPIXSchema::AsJSON() const
{
    JsonObject o;
    WriteToJSon(o);
    return o.toJson();
}

// Blank text only clears the schema, because an empty object is read instead of being parsed.
void TZERuPIXSchema::SetAsJSON(const QString& text)
{
    Clear();
    const JsonObject o = text.trimmed().isEmpty() ? JsonObject() : JsonObject::parse(text);
    ReadFromJSon(o);
}

void TZERuPIXSchema::WriteToJSon(JsonObject& o) const
{
    if (IsEmpty())
        return;
    // With a JSONName, the members go into that named object of o, which is created or reused.
    DoWriteToJSon(JSONName.isEmpty() ? o : o.objectMember(JSONName));
}

void TZERuPIXSchema::ReadFromJSon(const JsonObject& o)
{
    Clear();
    if (JSONName.isEmpty()) {
        DoReadFromJSon(o);
        return;
    }
    const JsonValue* v = o.find(JSONName);
    // A missing member or one that is not an object reads as an empty object, leaving the schema
    // cleared.
    DoReadFromJSon(v && v->isObject() ? v->toObject() : JsonObject());
}

void RaisePixArrayLimit(const QString& name, int limit)
{
    throw EZERuPixException(QStringLiteral("Limite de %1 atingido (%2)").arg(name).arg(limit));
}

TZERuPIXSchemaArray& TZERuPIXSchemaArray::operator=(const TZERuPIXSchemaArray& source)
{
    // Without this guard, Clear would empty the source before it was copied.
    if (this == &source)
        return *this;
    Clear();
    for (const auto& item : source.items_)
        NewSchema()->AssignSchema(*item);
    return *this;
}

TZERuPIXSchema* TZERuPIXSchemaArray::NewSchema()
{
    throw EZERuPixException(QStringLiteral("Método %1 não implementado para Classe %2").arg(QStringLiteral("NewSchema"), QStringLiteral("TZERuPIXSchemaArray")));
}

void TZERuPIXSchemaArray::WriteToJSon(JsonObject& o) const
{
    if (IsEmpty())
        return;
    JsonArray arr;
    // Each element is written into its own object, so an element that has its own JSONName is
    // nested one level deeper.
    for (const auto& item : items_) {
        JsonObject element;
        item->WriteToJSon(element);
        arr.push_back(JsonValue::object(std::move(element)));
    }
    o.set(JSONName, JsonValue::array(std::move(arr)));
}

void TZERuPIXSchemaArray::ReadFromJSon(const JsonObject& o)
{
    Clear();
    const JsonValue* v = o.find(JSONName);
    if (!v || !v->isArray())
        return;
    for (const JsonValue& element : v->toArray())
        NewSchema()->ReadFromJSon(element.toObject());
}
