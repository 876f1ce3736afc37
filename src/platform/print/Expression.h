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
// Numbers are fixed point with four decimals, so running sums of money stay exact.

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

} // namespace zedmar::print
