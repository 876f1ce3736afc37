// Computed values of report templates: a template file may hold any expression text. What
// parses is evaluated over a few fields of each kind.

#include "FuzzSupport.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/Expression.h"

#include <QDate>
#include <QHash>
#include <exception>

namespace {

// Answers the names an expression refers to, from one fixed table.
class Fields : public zedmar::print::ExpressionScope {
public:
    Fields()
    {
        // Money at both raw extremes, an integer, accented text, a date and a null value let each
        // kind of operand and the overflow edges reach the evaluator.
        values_ = {{"VALOR", QVariant::fromValue(zedmar::Currency::parse(QStringLiteral("1234.5678")))},
                   {"MAXIMO", QVariant::fromValue(zedmar::Currency::fromRaw(INT64_MAX))},
                   {"MINIMO", QVariant::fromValue(zedmar::Currency::fromRaw(INT64_MIN))},
                   {"QTD", 3},
                   {"NOME", QStringLiteral("José da Conceição")},
                   {"DATA", QDate(2025, 3, 10)},
                   {"VAZIO", QVariant()}};
    }
    bool lookup(const QString& name, QVariant& value) const override
    {
        // Names are upper-cased first, so "valor" finds VALOR; an unknown name returns false and
        // leaves `value` untouched.
        const auto it = values_.constFind(name.toUpper());
        if (it == values_.constEnd())
            return false;
        value = it.value();
        return true;
    }

private:
    QHash<QString, QVariant> values_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built once and shared by every input.
    static const Fields fields;
    try {
        const auto expression = zedmar::print::Expression::parse(zedmar::fuzz::text(data, size));
        // The formatted text is thrown away; only evaluating and formatting are exercised.
        zedmar::print::formatValue(expression.evaluate(fields));
    } catch (const std::exception&) {
    }
    return 0;
}
