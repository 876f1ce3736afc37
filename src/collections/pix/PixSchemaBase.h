#pragma once
// The base of the PIX API message objects: each schema writes itself to and reads itself
// from a JSON object, under its own member name or straight into the object it is handed.
// Also the value conversions every schema shares and the enumerations with their wire texts.

#include "collections/pix/PixJson.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <memory>
#include <typeinfo>
#include <vector>

enum TZERuPIXStatusCobranca { stcNENHUM,
                              stcATIVA,
                              stcCONCLUIDA,
                              stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
                              stcREMOVIDA_PELO_PSP };
enum TZERuPIXModalidadeAgente { maNENHUM,
                                maAGTEC,
                                maAGTOT,
                                maAGPSS };
enum TZERuPIXStatusDevolucao { stdNENHUM,
                               stdEM_PROCESSAMENTO,
                               stdDEVOLVIDO,
                               stdNAO_REALIZADO };
enum TZERuPIXNaturezaDevolucao { ndNENHUMA,
                                 ndORIGINAL,
                                 ndRETIRADA };
enum TZERuPIXTipoCobranca { tcoNenhuma,
                            tcoCob,
                            tcoCobV };
enum TZERuPIXAPIVersion { verNenhuma,
                          verPropria,
                          ver200,
                          ver210,
                          ver211,
                          ver212,
                          ver220,
                          ver221,
                          ver222,
                          ver230,
                          ver250,
                          ver260,
                          ver261,
                          ver262 };

QString PIXStatusCobrancaToString(TZERuPIXStatusCobranca v);
TZERuPIXStatusCobranca StringToPIXStatusCobranca(const QString& s);
QString PIXModalidadeAgenteToString(TZERuPIXModalidadeAgente v);
TZERuPIXModalidadeAgente StringToPIXModalidadeAgente(const QString& s);
QString PIXStatusDevolucaoToString(TZERuPIXStatusDevolucao v);
TZERuPIXStatusDevolucao StringToPIXStatusDevolucao(const QString& s);
QString PIXNaturezaDevolucaoToString(TZERuPIXNaturezaDevolucao v);
TZERuPIXNaturezaDevolucao StringToPIXNaturezaDevolucao(const QString& s);
QString PIXTipoCobrancaToString(TZERuPIXTipoCobranca v);
TZERuPIXTipoCobranca StringToPIXTipoCobranca(const QString& s);

namespace zedmar::pix {

/// Bias (minutes) that marks a date-time read without a zone designator; such a value is
/// written back without one.
constexpr int NoZone = -1;

/// "yyyy-mm-ddThh:nn:ss.zzz" and "Z" (bias 0) or the offset, "-03:00" for bias 180; an
/// invalid date-time gives an empty text.
QString dateTimeToText(const QDateTime& value, int bias);
/// The same pattern always ending in "Z"; an invalid date-time gives an empty text.
QString dateTimeToUtcText(const QDateTime& value);
/// Clock time as written; `bias` receives the offset (NoZone without designator).
QDateTime dateTimeFromText(const QString& text, int* bias = nullptr);
QString dateToText(const QDate& date);
QDate dateFromText(const QString& text);

void writeText(JsonObject& o, const QString& name, const QString& value, bool always = false);
void writeInt(JsonObject& o, const QString& name, qint64 value, bool always = false);
void writeBool(JsonObject& o, const QString& name, bool value);
void writeAmount(JsonObject& o, const QString& name, Currency value);
void writeDateTime(JsonObject& o, const QString& name, const QDateTime& value, int bias, bool always = false);

QString readText(const JsonObject& o, const QString& name);
/// JSON number or numeric text; other text raises the conversion error.
qint64 readInt(const JsonObject& o, const QString& name);
bool readBool(const JsonObject& o, const QString& name);
/// JSON number or numeric text with "." as decimal separator, rounded to four decimals;
/// other text raises the conversion error.
Currency readAmount(const JsonObject& o, const QString& name);
/// "." or "," as separator (only the last one counts); unreadable text gives 0.
Currency parseAmountLenient(const QString& text);
QDateTime readDateTime(const JsonObject& o, const QString& name, int* bias = nullptr);
QDate readDate(const JsonObject& o, const QString& name);

/// INI content for the charge requests: Windows profile rules (sections and keys compared
/// without case, a missing key reads as the default).
class PixIni {
public:
    /// INI text (holding "[", "]" and "=") or the name of an INI file.
    static PixIni load(const QString& textOrFile);
    bool hasSection(const QString& section) const;
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    qint64 readInt(const QString& section, const QString& key, qint64 def = 0) const;
    bool readBool(const QString& section, const QString& key, bool def = false) const;
    Currency readAmount(const QString& section, const QString& key, Currency def = {}) const;
    /// The workstation's date-time text ("dd/mm/yyyy hh:nn:ss") or ISO text.
    QDateTime readDateTime(const QString& section, const QString& key) const;

private:
    QMap<QString, QMap<QString, QString>> sections_;
};

} // namespace zedmar::pix

class TZERuPIXSchema {
public:
    explicit TZERuPIXSchema(const QString& jsonName = {}) : JSONName(jsonName) {}
    virtual ~TZERuPIXSchema() = default;
    TZERuPIXSchema(const TZERuPIXSchema&) = delete;
    /// Copies nothing: the member name belongs to the place of the object, not to its data.
    TZERuPIXSchema& operator=(const TZERuPIXSchema&) { return *this; }

    /// The JSON text; under a member name it is an object holding that one member.
    virtual QString AsJSON() const;
    /// Clears, then reads the text (an empty text reads as an empty object).
    virtual void SetAsJSON(const QString& text);
    /// Copies every field from a schema of the same class; another class is ignored.
    virtual void AssignSchema(const TZERuPIXSchema& source);
    virtual void Clear();
    virtual bool IsEmpty() const { return false; }

    /// Writes nothing when empty; otherwise into `o` itself (no member name) or into its
    /// member JSONName.
    void WriteToJSon(zedmar::pix::JsonObject& o) const;
    void ReadFromJSon(const zedmar::pix::JsonObject& o);

    QString JSONName;

protected:
    virtual void DoWriteToJSon(zedmar::pix::JsonObject& o) const;
    virtual void DoReadFromJSon(const zedmar::pix::JsonObject& o);
    [[noreturn]] void NotImplemented(const char* method) const;
    QString ClassName() const;
};

/// The usual overrides of a concrete schema class.
#define ZERU_PIX_SCHEMA(T)                                          \
public:                                                             \
    void AssignSchema(const TZERuPIXSchema& source) override        \
    {                                                               \
        if (typeid(source) == typeid(*this))                        \
            *this = static_cast<const T&>(source);                  \
    }                                                               \
    void Clear() override;                                          \
    bool IsEmpty() const override;                                  \
                                                                    \
protected:                                                          \
    void DoWriteToJSon(zedmar::pix::JsonObject& o) const override;  \
    void DoReadFromJSon(const zedmar::pix::JsonObject& o) override; \
                                                                    \
public:

class TZERuPIXSchemaArray {
public:
    explicit TZERuPIXSchemaArray(const QString& jsonName) : JSONName(jsonName) {}
    virtual ~TZERuPIXSchemaArray() = default;
    TZERuPIXSchemaArray(const TZERuPIXSchemaArray&) = delete;
    /// Deep copy of the items (the member name stays).
    TZERuPIXSchemaArray& operator=(const TZERuPIXSchemaArray& source);

    /// Creates, appends and returns a new item.
    virtual TZERuPIXSchema* NewSchema();
    virtual bool IsEmpty() const { return items_.empty(); }
    virtual void Assign(const TZERuPIXSchemaArray& source) { *this = source; }
    virtual void WriteToJSon(zedmar::pix::JsonObject& o) const;
    virtual void ReadFromJSon(const zedmar::pix::JsonObject& o);
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    TZERuPIXSchema* Item(int index) const { return items_.at(size_t(index)).get(); }

    QString JSONName;

protected:
    std::vector<std::unique_ptr<TZERuPIXSchema>> items_;
};

/// An array of items of one class, with an optional item limit.
template <class T, int Limit = 0>
class TZERuPIXSchemaArrayOf : public TZERuPIXSchemaArray {
public:
    using TZERuPIXSchemaArray::TZERuPIXSchemaArray;
    T* NewSchema() override;
    T& operator[](int index) { return *static_cast<T*>(Item(index)); }
    const T& operator[](int index) const { return *static_cast<const T*>(Item(index)); }
};

void RaisePixArrayLimit(const QString& name, int limit);

template <class T, int Limit>
T* TZERuPIXSchemaArrayOf<T, Limit>::NewSchema()
{
    if (Limit > 0 && Count() >= Limit)
        RaisePixArrayLimit(JSONName, Limit);
    items_.push_back(std::make_unique<T>());
    return static_cast<T*>(items_.back().get());
}
