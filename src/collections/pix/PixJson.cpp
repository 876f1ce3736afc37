/*
 * Builds, writes and parses the JSON tree used for PIX messages. The JsonValue factories set a
 * type tag and one payload: booleans and numbers keep their text, strings keep their text
 * unescaped, and arrays and objects are held through shared_ptr, so copies of a JsonValue share
 * the same container. The Parser walks a borrowed string with one position and one depth counter,
 * and refuses text that is too long, too deep or has too many members. toJson writes compact text
 * with object members in insertion order. JsonObject finds members by a linear search when small
 * and through a lazily rebuilt hash when large.
 */
#include "collections/pix/PixJson.h"

#include "collections/pix/PixException.h"

namespace zedmar::pix {

JsonValue JsonValue::boolean(bool v)
{
    JsonValue j;
    j.type_ = Type::Bool;
    j.bool_ = v;
    // text_ is filled so that toJson can write it unchanged and text() returns "true" or "false".
    j.text_ = v ? QStringLiteral("true") : QStringLiteral("false");
    return j;
}

// Goes through numberText, so the integer is stored only as decimal text; for example 42 becomes
// "42".
JsonValue JsonValue::number(qint64 v) { return numberText(QString::number(v)); }

// The text is not checked here and toJson writes it unchanged, so callers must pass valid JSON
// number text.
JsonValue JsonValue::numberText(const QString& text)
{
    JsonValue j;
    j.type_ = Type::Number;
    j.text_ = text;
    return j;
}

JsonValue JsonValue::string(const QString& v)
{
    JsonValue j;
    j.type_ = Type::String;
    j.text_ = v;
    return j;
}

JsonValue JsonValue::array(JsonArray items)
{
    JsonValue j;
    j.type_ = Type::Array;
    // Because the array is held through shared_ptr, every copy of this value shares it, and a
    // change made through the mutable toArray shows in all of them.
    j.array_ = std::make_shared<JsonArray>(std::move(items));
    return j;
}

JsonValue JsonValue::object(JsonObject obj)
{
    JsonValue j;
    j.type_ = Type::Object;
    j.object_ = std::make_shared<JsonObject>(std::move(obj));
    return j;
}

const JsonObject& JsonValue::toObject() const
{
    // A value that holds no object reads as one shared empty object instead of raising, so lookups
    // on a missing part simply find nothing.
    static const JsonObject empty;
    return object_ ? *object_ : empty;
}

JsonObject& JsonValue::toObject()
{
    // Turns a value that holds no object into an empty object value, whatever its type was, so a
    // caller can write into it straight away.
    if (!object_) {
        type_ = Type::Object;
        object_ = std::make_shared<JsonObject>();
    }
    return *object_;
}

const JsonArray& JsonValue::toArray() const
{
    static const JsonArray empty;
    return array_ ? *array_ : empty;
}

JsonArray& JsonValue::toArray()
{
    if (!array_) {
        type_ = Type::Array;
        array_ = std::make_shared<JsonArray>();
    }
    return *array_;
}

namespace {

QString quote(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    JsonValue parseDocument()
    {
        // Checked before any parsing. The count is in QChar units, which are UTF-16 code units.
        if (s_.size() > JsonMaxText)
            throw EZERuPixException(
                QStringLiteral("Resposta JSON recusada: mais de %1 caracteres").arg(JsonMaxText));
        JsonValue v = value();
        skip();
        // Anything other than whitespace after the first value is rejected; for "{} x", the object
        // ends at 2, skip moves to 3, and the error reports position 4 because positions are
        // 1-based.
        if (pos_ != s_.size())
            fail();
        return v;
    }

private:
    [[noreturn]] void fail() const
    {
        throw EZERuPixException(QStringLiteral("JSON inválido na posição %1").arg(pos_ + 1));
    }
    void skip()
    {
        // Only the four JSON whitespace characters are skipped.
        while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t' || s_[pos_] == u'\n' || s_[pos_] == u'\r'))
            ++pos_;
    }
    bool take(QChar c)
    {
        // Skips whitespace first, so callers never need to call skip before a punctuation check.
        skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expect(QChar c)
    {
        if (!take(c))
            fail();
    }
    bool word(const char* w)
    {
        const QString ws = QString::fromLatin1(w);
        if (s_.mid(pos_, ws.size()) == ws) {
            pos_ += ws.size();
            return true;
        }
        return false;
    }

    QString string()
    {
        expect(u'"');
        QString out;
        while (true) {
            if (pos_ >= s_.size())
                fail();
            const QChar c = s_[pos_++];
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size())
                fail();
            const QChar e = s_[pos_++];
            switch (e.unicode()) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case '/': out += u'/'; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': {
                bool ok = false;
                const ushort code = s_.mid(pos_, 4).toUShort(&ok, 16);
                // The bound check is needed as well as ok: at the end of the text mid can return
                // fewer than four digits, for example "41", which still converts.
                if (!ok || pos_ + 4 > s_.size())
                    fail();
                pos_ += 4;
                out += QChar(code);
                break;
            }
            default: fail();
            }
        }
    }

    // Entered for every object and array, so the nesting and with it the stack stay bounded.
    struct Level {
        Parser& p;
        explicit Level(Parser& parser) : p(parser)
        {
            if (++p.depth_ > JsonMaxDepth)
                throw EZERuPixException(QStringLiteral("Resposta JSON recusada: mais de %1 níveis de objetos e "
                                                       "listas, na posição %2")
                                            .arg(JsonMaxDepth)
                                            .arg(p.pos_ + 1));
        }
        ~Level() { --p.depth_; }
    };

    JsonValue value()
    {
        skip();
        if (pos_ >= s_.size())
            fail();
        const QChar c = s_[pos_];
        if (c == u'{') {
            // Lives until the object is returned, so depth_ counts only the containers that
            // enclose the value being parsed.
            const Level level(*this);
            ++pos_;
            JsonObject obj;
            if (take(u'}'))
                return JsonValue::object(std::move(obj));
            do {
                skip();
                const QString name = string();
                expect(u':');
                // set replaces a repeated name, so {"a":1,"a":2} keeps one member "a" with the
                // value 2, at the position of the first one.
                obj.set(name, value());
                // Checked after each member, so only distinct names count, and the 10001st one
                // raises.
                if (obj.members().size() > size_t(JsonMaxMembers))
                    throw EZERuPixException(
                        QStringLiteral("Resposta JSON recusada: objeto com mais de %1 membros, na posição %2")
                            .arg(JsonMaxMembers)
                            .arg(pos_ + 1));
            } while (take(u','));
            expect(u'}');
            return JsonValue::object(std::move(obj));
        }
        if (c == u'[') {
            const Level level(*this);
            ++pos_;
            JsonArray items;
            if (take(u']'))
                return JsonValue::array(std::move(items));
            do
                items.push_back(value());
            while (take(u','));
            expect(u']');
            return JsonValue::array(std::move(items));
        }
        if (c == u'"')
            return JsonValue::string(string());
        if (word("true"))
            return JsonValue::boolean(true);
        if (word("false"))
            return JsonValue::boolean(false);
        if (word("null"))
            return JsonValue();
        const qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || QStringLiteral("+-.eE").contains(s_[pos_])))
            ++pos_;
        const QString text = s_.mid(start, pos_ - start);
        bool ok = false;
        text.toDouble(&ok);
        if (!ok)
            fail();
        return JsonValue::numberText(text);
    }

    // A reference, so a Parser must not outlive the string it was built on; parseJson uses it only
    // within the call.
    const QString& s_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

} // namespace

// Writes compact JSON with no whitespace between tokens.
QString JsonValue::toJson() const
{
    switch (type_) {
    case Type::Null: return QStringLiteral("null");
    case Type::Bool:
    case Type::Number: return text_;
    case Type::String: return quote(text_);
    case Type::Object: return toObject().toJson();
    case Type::Array: {
        QString out = QStringLiteral("[");
        bool first = true;
        for (const JsonValue& v : toArray()) {
            if (!first)
                out += u',';
            first = false;
            out += v.toJson();
        }
        return out + u']';
    }
    }
    // Reached only if type_ holds a value outside the enum.
    return {};
}

qsizetype JsonObject::indexOf(const QString& name) const
{
    // Small objects (every PIX message) are searched; a large one is indexed once, so reading
    // an object of n members costs n lookups, not n².
    constexpr size_t indexFrom = 16;
    if (members_.size() < indexFrom) {
        for (size_t i = 0; i < members_.size(); ++i)
            if (members_[i].first == name)
                return qsizetype(i);
        return -1;
    }
    // Rebuilt whenever its size differs from the member count. This covers an object that has just
    // grown to 16 members and a copy, whose index starts out empty.
    if (index_.size() != qsizetype(members_.size())) {
        index_.clear();
        index_.reserve(qsizetype(members_.size()));
        // Names appear once each (set replaces), so every member gets its own entry.
        for (size_t i = 0; i < members_.size(); ++i)
            index_.insert(members_[i].first, qsizetype(i));
    }
    return index_.value(name, -1);
}

const JsonValue* JsonObject::find(const QString& name) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? nullptr : &members_[size_t(i)].second;
}

JsonValue* JsonObject::find(const QString& name)
{
    const qsizetype i = indexOf(name);
    return i < 0 ? nullptr : &members_[size_t(i)].second;
}

void JsonObject::set(const QString& name, JsonValue value)
{
    const qsizetype i = indexOf(name);
    if (i >= 0) {
        members_[size_t(i)].second = std::move(value);
        return;
    }
    members_.emplace_back(name, std::move(value));
    // Keeps a hash that has been built in step. While the hash is empty, the next lookup on a
    // large object rebuilds it through the size check.
    if (!index_.isEmpty())
        index_.insert(name, qsizetype(members_.size() - 1));
}

JsonObject& JsonObject::objectMember(const QString& name)
{
    JsonValue* v = find(name);
    // A member that is missing or is not an object is replaced by an empty object. find is called
    // again because set may append, and the vector can then move its members, so the old pointer
    // would be invalid.
    if (!v || !v->isObject()) {
        set(name, JsonValue::object({}));
        v = find(name);
    }
    return v->toObject();
}

QString JsonObject::toJson() const
{
    QString out = QStringLiteral("{");
    bool first = true;
    for (const auto& [n, v] : members_) {
        if (!first)
            out += u',';
        first = false;
        out += quote(n) + u':' + v.toJson();
    }
    return out + u'}';
}

JsonValue parseJson(const QString& text) { return Parser(text).parseDocument(); }

// Any top-level value that is not an object, such as "[1]", raises even when it is valid JSON. The
// result is a copy of the parsed object.
JsonObject JsonObject::parse(const QString& text)
{
    JsonValue v = parseJson(text);
    if (!v.isObject())
        throw EZERuPixException(QStringLiteral("JSON inválido: objeto esperado"));
    return v.toObject();
}

} // namespace zedmar::pix
