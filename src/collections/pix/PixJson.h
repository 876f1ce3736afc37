#pragma once
// The JSON tree of the PIX API messages. Objects keep their members in insertion order,
// because the written messages list their members in a fixed order; numbers keep their
// written text so that 64-bit identifiers and amounts are not bent through a double.

#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace zedmar::pix {

class JsonObject;
class JsonValue;
using JsonArray = std::vector<JsonValue>;

class JsonValue {
public:
    enum class Type { Null,
                      Bool,
                      Number,
                      String,
                      Array,
                      Object };

    JsonValue() = default;
    static JsonValue boolean(bool v);
    static JsonValue number(qint64 v);
    static JsonValue numberText(const QString& text);
    static JsonValue string(const QString& v);
    static JsonValue array(JsonArray items);
    static JsonValue object(JsonObject obj);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isObject() const { return type_ == Type::Object; }
    bool isArray() const { return type_ == Type::Array; }
    bool toBool() const { return type_ == Type::Bool && bool_; }
    /// The string, or the written text of a number or boolean.
    QString text() const { return text_; }
    const JsonObject& toObject() const;
    JsonObject& toObject();
    const JsonArray& toArray() const;
    JsonArray& toArray();

    QString toJson() const;

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    QString text_;
    std::shared_ptr<JsonObject> object_;
    std::shared_ptr<JsonArray> array_;
};

class JsonObject {
public:
    JsonObject() = default;
    JsonObject(const JsonObject& other) : members_(other.members_) {}
    JsonObject(JsonObject&&) noexcept = default;
    JsonObject& operator=(const JsonObject& other)
    {
        members_ = other.members_;
        index_.clear();
        return *this;
    }
    JsonObject& operator=(JsonObject&&) noexcept = default;

    bool contains(const QString& name) const { return find(name) != nullptr; }
    const JsonValue* find(const QString& name) const;
    JsonValue* find(const QString& name);
    /// Replaces an existing member in place, otherwise appends.
    void set(const QString& name, JsonValue value);
    /// The member `name` as an object, created empty (or replacing a non-object) when needed.
    JsonObject& objectMember(const QString& name);
    bool isEmpty() const { return members_.empty(); }
    const std::vector<std::pair<QString, JsonValue>>& members() const { return members_; }

    QString toJson() const;
    /// Parses an object; raises EZERuPixException for text that is not a JSON object.
    static JsonObject parse(const QString& text);

private:
    qsizetype indexOf(const QString& name) const;

    std::vector<std::pair<QString, JsonValue>> members_;
    /// Positions by name, built once an object is large enough for a search to cost.
    mutable QHash<QString, qsizetype> index_;
};

/// What an answer may hold: PIX messages nest a few levels and list at most a page of items;
/// anything far beyond is refused before it can exhaust the stack or the memory.
inline constexpr int JsonMaxDepth = 64;
inline constexpr qsizetype JsonMaxMembers = 10000;
inline constexpr qsizetype JsonMaxText = 16 * 1024 * 1024;

/// Parses any JSON value; raises EZERuPixException for text that is not JSON, nests deeper
/// than JsonMaxDepth, has an object of more than JsonMaxMembers members or is longer than
/// JsonMaxText characters.
JsonValue parseJson(const QString& text);

} // namespace zedmar::pix
