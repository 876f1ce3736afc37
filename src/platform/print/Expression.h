#pragma once
// The expression language of computed report values. It is safe by construction: it reads
// fields and variables and calls a fixed list of functions, nothing else.
//
//   numbers 12 and 12.5, texts "abc" or 'abc', fields CODPRO or produto.DESPRO,
//   + - * / (+ joins texts), = <> < > <= >=, and or not, parentheses,
//   if(cond, a, b), upper, lower, trim, copy(s, start, count), left, right, length, pos,
//   str, val, formatfloat(format, n), formatdate(format, d), formatmask(mask, s),
//   round(n, decimals), trunc, abs, today(), now(), year, month, day, incday(d, n),
//   isempty(x), coalesce(a, b)
//
// Numbers are fixed point with four decimals, so running sums of money stay exact. A result
// beyond the fixed-point range is the report's error, never a wrapped value. A text longer than
// MaxLength, or nested (parentheses, calls, chained operations) deeper than MaxDepth, is refused
// when it is parsed, so no template can exhaust the stack.

#include "platform/core/Currency.h"
#include <QString>
#include <QVariant>
#include <memory>

namespace zedmar::print {

/// Where an expression finds the names it uses.
class ExpressionScope {
public:
    virtual ~ExpressionScope() = default;
    /// The value of a field or variable; false when the name is unknown.
    virtual bool lookup(const QString& name, QVariant& value) const = 0;
};

class Expression {
public:
    static constexpr int MaxLength = 10000;
    static constexpr int MaxDepth = 256;

    Expression();
    ~Expression();
    Expression(const Expression&);
    Expression& operator=(const Expression&);

    /// Throws PrintError with the position of the fault when the text does not parse.
    static Expression parse(const QString& text);
    bool isEmpty() const;
    const QString& text() const { return text_; }
    /// Numbers come back as Currency values (QVariant::fromValue), texts as QString, dates
    /// as QDate/QDateTime, conditions as bool. An unknown name throws PrintError.
    QVariant evaluate(const ExpressionScope& scope) const;

    struct Node;

private:
    QString text_;
    std::shared_ptr<const Node> root_;
};

/// Truth of a value: true, non-zero numbers and the texts "S", "X", "T", "true".
bool isTrue(const QVariant& value);

/// Fixed-point arithmetic of report values: a result out of range throws PrintError.
Currency checkedAdd(Currency a, Currency b);
Currency checkedSubtract(Currency a, Currency b);
Currency checkedNegate(Currency a);
Currency checkedMultiply(Currency a, Currency b);
/// Division by zero is the caller's choice (an expression prints zero); here it throws too.
Currency checkedDivide(Currency a, Currency b);

} // namespace zedmar::print
