/*
 * Tests the report expression language end to end. Expression::parse turns text into an
 * expression, evaluate reads field values through an ExpressionScope, and formatValue turns the
 * result into the text compared here. Booleans print as "S" and numbers with a comma. The cases
 * cover arithmetic, text and date functions, conditions, exact money sums and today/now from the
 * program Clock. They also cover the PrintError raised for bad syntax, unknown functions, unknown
 * fields, results outside the fixed-point range, and input nested too deep or too long.
 */
#include "platform/print/Expression.h"

#include "platform/core/Clock.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/PrintError.h"

#include <QHash>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace zedmar;
using namespace zedmar::print;

namespace {

// Test scope backed by a hash; lookup upper-cases the requested name before searching, so keys
// must be stored in upper case to be found, and any name written in an expression matches whatever
// its case.
class Fields : public ExpressionScope {
public:
    QHash<QString, QVariant> values;
    bool lookup(const QString& name, QVariant& value) const override
    {
        // An absent name returns false without touching value; the fault test expects evaluate to
        // turn that into a PrintError naming the field.
        const auto it = values.constFind(name.toUpper());
        if (it == values.constEnd())
            return false;
        value = it.value();
        return true;
    }
};

// Parses, evaluates against f and formats with formatValue's default, so each result reads as it
// would print; a parse or evaluation error reaches the caller as PrintError.
QString eval(const QString& text, const Fields& f = {})
{
    return formatValue(Expression::parse(text).evaluate(f));
}

} // namespace

TEST(Expression, ArithmeticTextAndConditions)
{
    Fields f;
    f.values = {{"TOTPRO", 100.0}, {"DESPED", -10.0}, {"NOME", "ana"}, {"CONCHE", "S"}, {"QTD", 3}, {"VAZIO", QVariant()}};
    struct Case {
        const char* expr;
        const char* expected;
    };
    // TOTPRO + TOTPRO * (DESPED / 100) traces as 100 + 100 * -0.1 = 90. Division by zero gives 0,
    // not an error. 1 / 3 prints as 0,3333. copy and pos count from 1, so copy('abcdef', 2, 3) is
    // "bcd". A doubled quote inside a literal is one quote.
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"-2 * -3", "6"},
        {"10 / 4", "2,5"},
        {"1 / 3", "0,3333"},
        {"5 / 0", "0"},
        {"TOTPRO + TOTPRO * (DESPED / 100)", "90"},
        {"upper(NOME) + ' ' + 'x'", "ANA x"},
        {"copy('abcdef', 2, 3)", "bcd"},
        {"left('abcdef', 2) + right('abcdef', 2)", "abef"},
        {"length(trim('  ab  '))", "2"},
        {"pos('c', 'abcd')", "3"},
        {"if(CONCHE = 'S', 'Baixado', 'Aberto')", "Baixado"},
        {"iif(QTD > 2 and not (QTD = 5), 'sim', 'não')", "sim"},
        {"QTD <> 3 or QTD >= 3", "S"},
        {"formatfloat('#,0.00', 1234.5)", "1.234,50"},
        {"formatdate('dd/mm/yyyy', '05/03/2024')", "05/03/2024"},
        {"year('05/03/2024') * 100 + month('05/03/2024')", "202403"},
        {"formatmask('99.999.999/9999-99', '12345678000195')", "12.345.678/0001-95"},
        {"coalesce(VAZIO, 'nada')", "nada"},
        {"isempty(VAZIO) and not isempty(NOME)", "S"},
        {"round(2.345, 2)", "2,35"},
        {"trunc(2.9)", "2"},
        {"'It''s'", "It's"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expr), f), QString::fromUtf8(c.expected)) << c.expr;
}

// Adding 0.1 a thousand times as doubles does not land exactly on 100; each result is converted
// with toCurrency and summed as Currency, which must give exactly 100.
TEST(Expression, SumsOfMoneyStayExact)
{
    Fields f;
    f.values = {{"V", 0.1}};
    const Expression e = Expression::parse("V");
    Currency sum;
    for (int i = 0; i < 1000; ++i)
        sum += toCurrency(e.evaluate(f));
    EXPECT_EQ(sum, Currency(100));
}

TEST(Expression, FaultsAreReportedNotGuessed)
{
    // The syntax faults are all caught by parse itself, before any scope is consulted; an unknown
    // function name such as system is refused at parse time like any other syntax error.
    EXPECT_THROW(Expression::parse("1 +"), PrintError);
    EXPECT_THROW(Expression::parse("(1 + 2"), PrintError);
    EXPECT_THROW(Expression::parse("'open"), PrintError);
    EXPECT_THROW(Expression::parse("system('rm -rf /')"), PrintError); // only the fixed functions exist
    EXPECT_THROW(Expression::parse("upper(1, 2)"), PrintError);
    EXPECT_THROW(Expression::parse("1 ; 2"), PrintError);
    // An unknown field passes parse and fails only when evaluated against a scope that lacks it,
    // and the message must name the field.
    try {
        Expression::parse("CAMPO_X * 2").evaluate(Fields{});
        FAIL();
    } catch (const PrintError& e) {
        EXPECT_TRUE(e.message().contains("CAMPO_X"));
    }
}

TEST(Expression, DatesCompareAndMove)
{
    Fields f;
    f.values = {{"VENC", QDate(2024, 3, 31)}, {"HOJE", QDate(2024, 3, 1)}};
    // Subtracting two dates gives whole days: 31 March minus 1 March is 30. A date text such as
    // '01/03/2024' compares equal to the matching QDate.
    EXPECT_EQ(eval("VENC - HOJE", f), "30");
    EXPECT_EQ(eval("incday(HOJE, 1)", f), "02/03/2024");
    EXPECT_EQ(eval("HOJE < VENC", f), "S");
    EXPECT_EQ(eval("HOJE = '01/03/2024'", f), "S");
}

TEST(Expression, ResultsBeyondTheFixedPointRangeAreTheReportsErrorNeverAWrappedValue)
{
    Fields f;
    // MAIOR and MENOR hold Currency's raw int64 limits; the edge table expects them to print as
    // 922337203685477,5807 and -922337203685477,5808, so four decimal places sit below the raw
    // unit.
    f.values = {{"MAIOR", QVariant::fromValue(Currency::fromRaw(std::numeric_limits<std::int64_t>::max()))},
                {"MENOR", QVariant::fromValue(Currency::fromRaw(std::numeric_limits<std::int64_t>::min()))},
                {"INTEIRO", QVariant::fromValue(qlonglong(10'000'000'000'000'000))},
                {"REAL", 1e20},
                {"SEMFIM", std::numeric_limits<double>::infinity()}};
    // Every operation here leaves that range, including negating MENOR and integer or double
    // fields too large for it, and must throw PrintError instead of wrapping or saturating.
    const char* refused[] = {
        "922337203685477 + 922337203685477",
        "-MENOR",
        "abs(MENOR)",
        "0 - MENOR",
        "MENOR - 0.0001",
        "MAIOR + 0.0001",
        "MAIOR * 2",
        "MENOR * -1",
        "MENOR / -1",
        "MAIOR / 0.5",
        "round(MAIOR, 0)",
        "INTEIRO + 0",
        "REAL * 1",
        "SEMFIM",
        "922337203685477.5808", // a literal beyond the range
    };
    for (const char* expr : refused) {
        SCOPED_TRACE(expr);
        try {
            eval(QString::fromLatin1(expr), f);
            ADD_FAILURE() << "accepted";
        } catch (const PrintError&) {
        }
    }
    struct Case {
        const char* expr;
        const char* expected;
    };
    // These stay inside the range. -MAIOR is allowed because the negative side has one more unit.
    // round(MAIOR, 2) takes ,5807 down to ,58, while round(MAIOR, 0) would reach ...478 and is
    // refused above.
    const Case edges[] = {
        {"922337203685477 + 0.5807", "922337203685477,5807"},
        {"-MAIOR", "-922337203685477,5807"},
        {"MENOR + 1", "-922337203685476,5808"},
        {"MAIOR * 1", "922337203685477,5807"},
        {"MENOR / 1", "-922337203685477,5808"},
        {"round(MAIOR, 2)", "922337203685477,58"},
    };
    for (const Case& c : edges)
        EXPECT_EQ(eval(QString::fromLatin1(c.expr), f), QString::fromUtf8(c.expected)) << c.expr;
}

TEST(Expression, DepthAndLengthAreBoundedWithAClearMessage)
{
    // Returns the PrintError message, or "aceita" when the text parses and evaluates, so an
    // accepted case fails the contains check below.
    auto refusal = [](const QString& text) {
        try {
            Expression::parse(text).evaluate(Fields{});
        } catch (const PrintError& e) {
            return e.message();
        }
        return QStringLiteral("aceita");
    };
    // Three thousand nested brackets must hit the depth limit. The sum is "1" followed by 59999
    // "+1" pairs, 119999 characters, and must hit the length limit.
    const QString nested = QString("(").repeated(3000) + "1" + QString(")").repeated(3000);
    const QString longSum = "1" + QString("+1").repeated(59999);
    struct Case {
        QString text;
        const char* says;
    };
    const Case cases[] = {
        {nested, "complexa demais"},
        {longSum, "longa demais"},
        {"1" + QString("+1").repeated(300), "complexa demais"}, // short, but 301 terms chained
        {QString("-").repeated(3000) + "1", "complexa demais"},
        {QString("not ").repeated(2000) + "true", "complexa demais"},
        {QString("upper(").repeated(500) + "'a'" + QString(")").repeated(500), "complexa demais"},
    };
    for (const Case& c : cases) {
        const QString message = refusal(c.text);
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.left(200).toStdString();
        EXPECT_LT(message.size(), 300); // the text is quoted, not copied whole
    }
    // Up to the limits, expressions parse and evaluate as before.
    EXPECT_EQ(eval(QString("(").repeated(200) + "1" + QString(")").repeated(200)), "1");
    EXPECT_EQ(eval("1" + QString("+1").repeated(199)), "200");
}

TEST(Expression, TodayAndNowAreTheProgramClocks)
{
    // 23:59:30 on 29 February checks that now() keeps the seconds and that incday crosses the leap
    // day into March.
    Clock::setFixed(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 30)));
    // The destructor puts the clock back when the test leaves scope, also when eval throws, so
    // later tests see the real time.
    struct Reset {
        ~Reset() { Clock::reset(); }
    } reset;
    EXPECT_EQ(eval("today()"), "29/02/2024");
    EXPECT_EQ(eval("formatdate('dd/mm/yyyy hh:nn:ss', now())"), "29/02/2024 23:59:30");
    EXPECT_EQ(eval("incday(date(), 1)"), "01/03/2024");
}
