/*
 * Parses a report expression into a tree of shared, immutable nodes and evaluates it against an
 * ExpressionScope. Parser is a recursive descent parser with precedence, from loosest to tightest:
 * or, and, not, comparison, additive, multiplicative, unary, primary. It enforces MaxLength on the
 * text, and MaxDepth both on recursion (through Nest) and on the depth of the tree it builds
 * (through make). It checks function names and argument counts while parsing, so callFunction can
 * index arguments directly. eval carries numbers as Currency and sends arithmetic through the
 * checked helpers, which turn overflow into PrintError. Copies of an Expression share the same
 * tree.
 */
#include "platform/print/Expression.h"

#include "platform/core/Clock.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/PrintError.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace zedmar::print {

// For Call nodes, op holds the lower-cased function name. For Name nodes it holds the name exactly
// as written and is passed to the scope unchanged.
struct Expression::Node {
    enum Kind { Constant,
                Name,
                Call,
                Binary,
                Unary } kind = Constant;
    QString op; // operator or function name (lower case)
    QVariant value;
    std::vector<std::shared_ptr<const Node>> args;
    int depth = 1; ///< of the tree below and including this node
};

using NodePtr = std::shared_ptr<const Expression::Node>;

namespace {

QVariant number(Currency c) { return QVariant::fromValue(c); }

[[noreturn]] void outOfRange()
{
    throw PrintError(QStringLiteral("Valor fora dos limites no cálculo do relatório (o maior é 922.337.203.685.477,5807)."));
}

/// Runs one step of the report's arithmetic, turning the fixed-point type's overflow into the
/// report's own message.
template <typename Step>
Currency checkedStep(Step step)
{
    try {
        return step();
    } catch (const CurrencyOverflow&) {
        outOfRange();
    }
}

Currency checkedRound(Currency value, int decimals)
{
    return checkedStep([&] { return value.rounded(decimals); });
}

/// A count or position taken from a number: its whole part, held inside the range of int.
int wholeNumber(Currency value)
{
    return int(std::clamp<std::int64_t>(value.raw() / Currency::Scale, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

bool isCurrency(const QVariant& v) { return v.typeId() == QMetaType::fromType<Currency>().id(); }

bool isDateLike(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Currency prints in the plain form, bool as S or N, and everything else through formatValue with
// no format or mask.
QString asText(const QVariant& v)
{
    if (isCurrency(v))
        return plainNumber(v.value<Currency>());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    return formatValue(v);
}

// Text tries "dd/MM/yyyy", then "dd/MM/yy", then ISO. A two-digit year below 1950 gets 100 years
// added, as in parseDate. Unlike parseDate, there is no single-digit "d/M/yyyy" form. An invalid
// QDateTime means nothing matched.
QDateTime asDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    for (const char* f : {"dd/MM/yyyy", "dd/MM/yy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid())
            return QDateTime(d.year() < 1950 && QString::fromLatin1(f) == QLatin1String("dd/MM/yy") ? d.addYears(100) : d, QTime(0, 0));
    }
    return {};
}

// Holds the text, the cursor pos_ and the recursion counter nesting_; one instance is used per
// parse.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    // The length is checked before any parsing. Any text left after a complete expression, as in
    // "1 2", fails.
    NodePtr parseAll()
    {
        if (s_.size() > Expression::MaxLength)
            throw PrintError(QStringLiteral("Expressão longa demais: %1 caracteres, o limite é %2 (%3)")
                                 .arg(s_.size())
                                 .arg(Expression::MaxLength)
                                 .arg(excerpt()));
        NodePtr n = parseOr();
        skipBlanks();
        if (pos_ < s_.size())
            fail(QStringLiteral("símbolo inesperado"));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        // The reported position is 1-based: pos_ + 1.
        throw PrintError(QStringLiteral("Expressão inválida (%1, posição %2): %3").arg(what).arg(pos_ + 1).arg(excerpt()));
    }

    /// The text as shown in a message: a long one is cut.
    QString excerpt() const
    {
        constexpr int shown = 80;
        return s_.size() <= shown ? s_ : s_.left(shown) + QStringLiteral("...");
    }

    [[noreturn]] void tooDeep() const
    {
        throw PrintError(QStringLiteral("Expressão complexa demais: mais de %1 níveis de parênteses, funções ou operações "
                                        "encadeadas (posição %2): %3")
                             .arg(Expression::MaxDepth)
                             .arg(pos_ + 1)
                             .arg(excerpt()));
    }

    /// Counts the nesting of the parser's own recursion (parentheses, arguments, signs).
    struct Nest {
        // RAII: the destructor decrements even while an exception unwinds. parseOr takes one for
        // each level, so every parenthesis and function argument counts, and so do chained "not"
        // and signs.
        Parser& p;
        explicit Nest(Parser& parser) : p(parser)
        {
            if (++p.nesting_ > Expression::MaxDepth)
                p.tooDeep();
        }
        ~Nest() { --p.nesting_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
    };

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }

    // A case-insensitive whole-word match: "order" does not match "or" because a letter follows,
    // but "or(" does. Only blanks are consumed.
    bool peekWord(const char* word)
    {
        skipBlanks();
        const QString w = QString::fromLatin1(word);
        if (s_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const int end = pos_ + int(w.size());
        return end >= s_.size() || !(s_[end].isLetterOrNumber() || s_[end] == u'_');
    }

    bool acceptWord(const char* word)
    {
        if (!peekWord(word))
            return false;
        // qstrlen suits here because the words are Latin-1, so their length equals that of the
        // QString matched in peekWord.
        pos_ += int(qstrlen(word));
        return true;
    }

    // An exact, case-sensitive symbol match, so the order in which callers try candidates decides
    // what is read.
    bool accept(const char* symbol)
    {
        skipBlanks();
        const QString w = QString::fromLatin1(symbol);
        if (s_.mid(pos_, w.size()) != w)
            return false;
        pos_ += int(w.size());
        return true;
    }

    /// The tree's depth is bounded too: a sum of many terms nests without parentheses, and
    /// evaluating (and freeing) a tree recurses as deep as it is.
    NodePtr make(Expression::Node::Kind kind, QString op, std::vector<NodePtr> args, QVariant value = {}) const
    {
        // Depth is 1 plus the deepest child's depth. It is checked before the children are moved
        // in, so a tree too deep is never built.
        auto n = std::make_shared<Expression::Node>();
        n->kind = kind;
        n->op = std::move(op);
        n->value = std::move(value);
        for (const NodePtr& a : args)
            n->depth = std::max(n->depth, a->depth + 1);
        if (n->depth > Expression::MaxDepth)
            tooDeep();
        n->args = std::move(args);
        return n;
    }

    NodePtr parseOr()
    {
        const Nest nest(*this);
        NodePtr left = parseAnd();
        // Left-associative: "a or b or c" becomes ((a or b) or c), one level deeper for each term,
        // which make bounds.
        while (acceptWord("or"))
            left = make(Expression::Node::Binary, QStringLiteral("or"), {left, parseAnd()});
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (acceptWord("and"))
            left = make(Expression::Node::Binary, QStringLiteral("and"), {left, parseNot()});
        return left;
    }

    NodePtr parseNot()
    {
        if (acceptWord("not")) {
            const Nest nest(*this);
            return make(Expression::Node::Unary, QStringLiteral("not"), {parseNot()});
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
        // Only one comparison is taken per level: in "a = b = c", the second "=" is left unread
        // and parseAll rejects it.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (accept(op))
                return make(Expression::Node::Binary, QString::fromLatin1(op), {left, parseAdditive()});
        }
        return left;
    }

    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        for (;;) {
            // Left-associative: "10 - 3 - 2" is (10 - 3) - 2, which gives 5.
            if (accept("+"))
                left = make(Expression::Node::Binary, QStringLiteral("+"), {left, parseMultiplicative()});
            else if (accept("-"))
                left = make(Expression::Node::Binary, QStringLiteral("-"), {left, parseMultiplicative()});
            else
                return left;
        }
    }

    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        for (;;) {
            if (accept("*"))
                left = make(Expression::Node::Binary, QStringLiteral("*"), {left, parseUnary()});
            else if (accept("/"))
                left = make(Expression::Node::Binary, QStringLiteral("/"), {left, parseUnary()});
            else
                return left;
        }
    }

    NodePtr parseUnary()
    {
        // A sign binds tighter than "*": "-2 * 3" is (-2) * 3. A unary "+" adds no node.
        if (accept("-")) {
            const Nest nest(*this);
            return make(Expression::Node::Unary, QStringLiteral("-"), {parseUnary()});
        }
        if (accept("+")) {
            const Nest nest(*this);
            return parseUnary();
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        skipBlanks();
        if (pos_ >= s_.size())
            fail(QStringLiteral("fim inesperado"));
        const QChar c = s_[pos_];
        if (accept("(")) {
            NodePtr inner = parseOr();
            if (!accept(")"))
                fail(QStringLiteral("falta ')'"));
            return inner;
        }
        // Either quote character opens a string, and the same character doubled inside stands for
        // itself: 'it''s' gives it's.
        if (c == u'"' || c == u'\'') {
            ++pos_;
            QString text;
            for (;;) {
                if (pos_ >= s_.size())
                    fail(QStringLiteral("texto sem fim"));
                if (s_[pos_] == c) {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == c) { // doubled quote
                        text += c;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += s_[pos_++];
            }
            return make(Expression::Node::Constant, {}, {}, text);
        }
        // A number is read as digits and dots, with no sign or exponent; tryParse decides whether
        // a run like "1.2.3" is valid.
        if (c.isDigit()) {
            const int start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.'))
                ++pos_;
            Currency value;
            // A literal has no sign: one that reads as negative lies beyond the range.
            if (!Currency::tryParse(s_.mid(start, pos_ - start), value) || value.raw() < 0)
                fail(QStringLiteral("número inválido"));
            return make(Expression::Node::Constant, {}, {}, number(value));
        }
        if (c.isLetter() || c == u'_') {
            const int start = pos_;
            // Dots are allowed so that qualified fields such as "t.FIELD" read as one name.
            while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_' || s_[pos_] == u'.'))
                ++pos_;
            const QString name = s_.mid(start, pos_ - start);
            if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return make(Expression::Node::Constant, {}, {}, true);
            if (name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return make(Expression::Node::Constant, {}, {}, false);
            // An identifier followed by "(" is a call. Function names are lower-cased, so they are
            // case-insensitive, while plain names keep their case.
            if (accept("(")) {
                std::vector<NodePtr> args;
                if (!accept(")")) {
                    do {
                        args.push_back(parseOr());
                    } while (accept(","));
                    if (!accept(")"))
                        fail(QStringLiteral("falta ')'"));
                }
                const QString fn = name.toLower();
                checkFunction(fn, int(args.size()));
                return make(Expression::Node::Call, fn, std::move(args));
            }
            return make(Expression::Node::Name, name, {});
        }
        fail(QStringLiteral("símbolo inesperado"));
    }

    // Each known function lists its minimum and maximum argument counts. An unknown name or a
    // count outside the range fails while parsing, not while evaluating.
    void checkFunction(const QString& fn, int argc)
    {
        struct Sig {
            const char* name;
            int min;
            int max;
        };
        static const Sig sigs[] = {
            {"if", 3, 3},
            {"iif", 3, 3},
            {"upper", 1, 1},
            {"lower", 1, 1},
            {"trim", 1, 1},
            {"copy", 2, 3},
            {"substr", 2, 3},
            {"left", 2, 2},
            {"right", 2, 2},
            {"length", 1, 1},
            {"pos", 2, 2},
            {"str", 1, 1},
            {"val", 1, 1},
            {"formatfloat", 2, 2},
            {"formatdate", 2, 2},
            {"formatmask", 2, 2},
            {"round", 1, 2},
            {"trunc", 1, 1},
            {"abs", 1, 1},
            {"today", 0, 0},
            {"date", 0, 0},
            {"now", 0, 0},
            {"year", 1, 1},
            {"month", 1, 1},
            {"day", 1, 1},
            {"incday", 2, 2},
            {"isempty", 1, 1},
            {"coalesce", 2, 2},
        };
        for (const Sig& s : sigs) {
            if (fn == QLatin1String(s.name)) {
                if (argc < s.min || argc > s.max)
                    fail(QStringLiteral("número de argumentos de %1").arg(fn));
                return;
            }
        }
        fail(QStringLiteral("função desconhecida %1").arg(fn));
    }

    QString s_;
    int pos_ = 0;
    int nesting_ = 0;
};

// Numbers come first: when one side is numeric and the other is null or parses as a number, both
// are compared as Currency, so 10 against "9" is greater, not less as text would compare. A null
// counts as zero. Failing that, dates are compared, then booleans by truth value, then the text
// forms, case-sensitively.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool aNum = isCurrency(a) || isNumeric(a);
    const bool bNum = isCurrency(b) || isNumeric(b);
    if (aNum || bNum) {
        Currency ca, cb;
        const bool okA = aNum || a.isNull() || Currency::tryParse(a.toString().trimmed(), ca);
        const bool okB = bNum || b.isNull() || Currency::tryParse(b.toString().trimmed(), cb);
        if (okA && okB) {
            if (aNum)
                ca = toCurrency(a);
            if (bNum)
                cb = toCurrency(b);
            return ca < cb ? -1 : (ca == cb ? 0 : 1);
        }
    }
    if (isDateLike(a) || isDateLike(b)) {
        const QDateTime da = asDateTime(a), db = asDateTime(b);
        return da < db ? -1 : (da == db ? 0 : 1);
    }
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return int(isTrue(a)) - int(isTrue(b));
    return QString::compare(asText(a), asText(b), Qt::CaseSensitive);
}

QVariant eval(const Expression::Node& n, const ExpressionScope& scope);

Currency num(const Expression::Node& n, const ExpressionScope& scope)
{
    return toCurrency(eval(n, scope));
}

QString text(const Expression::Node& n, const ExpressionScope& scope) { return asText(eval(n, scope)); }

QVariant callFunction(const Expression::Node& n, const ExpressionScope& scope)
{
    // The argument counts were checked by checkFunction, so each index below exists.
    const QString& fn = n.op;
    const auto& a = n.args;
    if (fn == QLatin1String("if") || fn == QLatin1String("iif"))
        return isTrue(eval(*a[0], scope)) ? eval(*a[1], scope) : eval(*a[2], scope);
    if (fn == QLatin1String("upper"))
        return text(*a[0], scope).toUpper();
    if (fn == QLatin1String("lower"))
        return text(*a[0], scope).toLower();
    if (fn == QLatin1String("trim"))
        return text(*a[0], scope).trimmed();
    // Positions are 1-based and a start below 1 becomes 1; without a count the rest of the text is
    // taken. copy("abcdef", 2, 3) gives "bcd".
    if (fn == QLatin1String("copy") || fn == QLatin1String("substr")) {
        const QString s = text(*a[0], scope);
        const int start = std::max(1, wholeNumber(num(*a[1], scope)));
        const int count = a.size() > 2 ? wholeNumber(num(*a[2], scope)) : int(s.size());
        return s.mid(start - 1, std::max(0, count));
    }
    if (fn == QLatin1String("left"))
        return text(*a[0], scope).left(std::max(0, wholeNumber(num(*a[1], scope))));
    if (fn == QLatin1String("right"))
        return text(*a[0], scope).right(std::max(0, wholeNumber(num(*a[1], scope))));
    if (fn == QLatin1String("length"))
        return number(Currency(int(text(*a[0], scope).size())));
    // The argument order is (needle, text). pos("c", "abc") gives 3, and a missing needle gives 0,
    // because indexOf returns -1.
    if (fn == QLatin1String("pos"))
        return number(Currency(int(text(*a[1], scope).indexOf(text(*a[0], scope)) + 1)));
    if (fn == QLatin1String("str"))
        return text(*a[0], scope);
    if (fn == QLatin1String("val"))
        return number(Currency::parse(text(*a[0], scope).trimmed()));
    if (fn == QLatin1String("formatfloat"))
        return formatNumber(text(*a[0], scope), num(*a[1], scope));
    if (fn == QLatin1String("formatdate")) {
        const QDateTime dt = asDateTime(eval(*a[1], scope));
        return dt.isValid() ? formatDateTime(text(*a[0], scope), dt) : QString();
    }
    if (fn == QLatin1String("formatmask"))
        return applyMask(text(*a[0], scope), text(*a[1], scope));
    if (fn == QLatin1String("round"))
        return number(checkedRound(num(*a[0], scope), a.size() > 1 ? wholeNumber(num(*a[1], scope)) : 0));
    if (fn == QLatin1String("trunc"))
        return number(num(*a[0], scope).truncated(0));
    if (fn == QLatin1String("abs")) {
        const Currency c = num(*a[0], scope);
        return number(c.raw() < 0 ? checkedNegate(c) : c);
    }
    if (fn == QLatin1String("today") || fn == QLatin1String("date"))
        return Clock::today();
    if (fn == QLatin1String("now"))
        return Clock::now();
    if (fn == QLatin1String("year") || fn == QLatin1String("month") || fn == QLatin1String("day")) {
        const QDate d = asDateTime(eval(*a[0], scope)).date();
        // A value that is not a date gives 0 rather than an error.
        if (!d.isValid())
            return number(Currency());
        return number(Currency(fn == QLatin1String("year") ? d.year() : fn == QLatin1String("month") ? d.month()
                                                                                                     : d.day()));
    }
    if (fn == QLatin1String("incday")) {
        const QDateTime d = asDateTime(eval(*a[0], scope));
        // The number of days is cut to its whole part; a value that is not a date gives a null
        // result.
        return d.isValid() ? QVariant(d.date().addDays(num(*a[1], scope).raw() / Currency::Scale)) : QVariant();
    }
    if (fn == QLatin1String("isempty")) {
        const QVariant v = eval(*a[0], scope);
        return v.isNull() || asText(v).trimmed().isEmpty();
    }
    if (fn == QLatin1String("coalesce")) {
        const QVariant v = eval(*a[0], scope);
        // Only a null or invalid value is replaced; an empty string is kept.
        return (v.isNull() || !v.isValid()) ? eval(*a[1], scope) : v;
    }
    throw PrintError(QStringLiteral("Função desconhecida: %1").arg(fn));
}

QVariant eval(const Expression::Node& n, const ExpressionScope& scope)
{
    switch (n.kind) {
    case Expression::Node::Constant:
        return n.value;
    case Expression::Node::Name: {
        QVariant v;
        if (!scope.lookup(n.op, v))
            throw PrintError(QStringLiteral("Campo ou variável desconhecido na expressão: %1").arg(n.op));
        // Numeric values from the scope become Currency, so arithmetic and comparisons see one
        // number type.
        if (isNumeric(v))
            return number(toCurrency(v));
        return v;
    }
    case Expression::Node::Call:
        return callFunction(n, scope);
    case Expression::Node::Unary:
        if (n.op == QLatin1String("not"))
            return !isTrue(eval(*n.args[0], scope));
        return number(checkedNegate(num(*n.args[0], scope)));
    case Expression::Node::Binary:
        break;
    }
    const QString& op = n.op;
    // C++ && and || short-circuit, so the right side is not evaluated once the left side decides
    // the result.
    if (op == QLatin1String("and"))
        return isTrue(eval(*n.args[0], scope)) && isTrue(eval(*n.args[1], scope));
    if (op == QLatin1String("or"))
        return isTrue(eval(*n.args[0], scope)) || isTrue(eval(*n.args[1], scope));
    const QVariant l = eval(*n.args[0], scope);
    const QVariant r = eval(*n.args[1], scope);
    if (op == QLatin1String("="))
        return compareValues(l, r) == 0;
    if (op == QLatin1String("<>"))
        return compareValues(l, r) != 0;
    if (op == QLatin1String("<"))
        return compareValues(l, r) < 0;
    if (op == QLatin1String(">"))
        return compareValues(l, r) > 0;
    if (op == QLatin1String("<="))
        return compareValues(l, r) <= 0;
    if (op == QLatin1String(">="))
        return compareValues(l, r) >= 0;
    if (op == QLatin1String("+")) {
        // Concatenation applies when either side is a QString: "A" + 1 gives "A1", with the number
        // in its plain form.
        const bool lText = !l.isNull() && !isCurrency(l) && !isDateLike(l) && l.typeId() == QMetaType::QString;
        const bool rText = !r.isNull() && !isCurrency(r) && !isDateLike(r) && r.typeId() == QMetaType::QString;
        if (lText || rText)
            return asText(l) + asText(r);
        // A date plus a number adds its whole days; any fraction is dropped by the integer
        // division.
        if (isDateLike(l))
            return asDateTime(l).date().addDays(toCurrency(r).raw() / Currency::Scale);
        return number(checkedAdd(toCurrency(l), toCurrency(r)));
    }
    if (op == QLatin1String("-")) {
        // Two dates give the days between them: 10/03 - 01/03 gives 9.
        if (isDateLike(l) && isDateLike(r))
            return number(Currency(int(asDateTime(r).date().daysTo(asDateTime(l).date()))));
        if (isDateLike(l))
            return asDateTime(l).date().addDays(-(toCurrency(r).raw() / Currency::Scale));
        return number(checkedSubtract(toCurrency(l), toCurrency(r)));
    }
    if (op == QLatin1String("*"))
        return number(checkedMultiply(toCurrency(l), toCurrency(r)));
    // Division by zero prints as zero rather than stopping the whole report.
    const Currency divisor = toCurrency(r);
    if (divisor.isZero())
        return number(Currency());
    return number(checkedDivide(toCurrency(l), divisor));
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

// Blank text gives an empty expression whose evaluate returns an invalid QVariant. The text is
// kept as given in either case.
Expression Expression::parse(const QString& text)
{
    Expression e;
    e.text_ = text;
    if (!text.trimmed().isEmpty())
        e.root_ = Parser(text).parseAll();
    return e;
}

bool Expression::isEmpty() const { return !root_; }

QVariant Expression::evaluate(const ExpressionScope& scope) const
{
    if (!root_)
        return {};
    return eval(*root_, scope);
}

Currency checkedAdd(Currency a, Currency b)
{
    return checkedStep([&] { return a + b; });
}

Currency checkedSubtract(Currency a, Currency b)
{
    return checkedStep([&] { return a - b; });
}

Currency checkedNegate(Currency a)
{
    return checkedStep([&] { return -a; });
}

Currency checkedMultiply(Currency a, Currency b)
{
    return checkedStep([&] { return a * b; });
}

// Throws on a zero divisor; eval returns zero for that case before calling this function.
Currency checkedDivide(Currency a, Currency b)
{
    if (b.isZero())
        throw PrintError(QStringLiteral("Divisão por zero no cálculo do relatório."));
    return checkedStep([&] { return a / b; });
}

// Null or invalid values are false, and numbers are true when not zero. Text is true only for "S",
// "X", "T" or "true", trimmed and in any case, so the text "1" is false while the number 1 is
// true.
bool isTrue(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isCurrency(value) || isNumeric(value))
        return !toCurrency(value).isZero();
    const QString s = value.toString().trimmed();
    return s.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0
           || s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace zedmar::print
