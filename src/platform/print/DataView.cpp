/*
 * Turns a DataView and its search fields into one SQL SELECT string plus a list of values to bind,
 * kept in the same order as the "?" marks. compile passes every table, column and alias through
 * quoted, which rejects any part that does not match the identifier pattern. It then builds the
 * SELECT, FROM and JOIN text and gathers the fixed criteria, each active search field (its text
 * turned into typed values by searchValues and into a criterion by searchCriterion) and the
 * optional link into one AND group. compileCriterion walks that tree, writing SQL and appending
 * parameters side by side. Any bad name, operator or value throws PrintError instead of producing
 * partial SQL.
 */
#include "platform/print/DataView.h"

#include "platform/print/PrintError.h"

#include <QDate>
#include <QRegularExpression>

namespace zedmar::print {

namespace {

// Built on the first call and shared by quoted and isSafeIdentifier. A part must start with a
// letter or "_", so "1abc", "a-b" and the empty string all fail.
const QRegularExpression& identifierPattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

// Wraps each dot-separated part in backticks: "orders.TOTAL" becomes "`orders`.`TOTAL`" and "t.*"
// becomes "`t`.*". There is no limit on the number of parts here. An empty part, as in "a..b" or
// ".a", fails the pattern and throws.
QString quoted(const QString& name)
{
    // A bare "*" stays unquoted, so a field of "*" yields "SELECT *" or, with Count, "COUNT(*)".
    if (name == QLatin1String("*"))
        return name;
    QStringList parts = name.split(u'.');
    for (QString& p : parts) {
        if (p == QLatin1String("*"))
            continue;
        if (!identifierPattern().match(p).hasMatch())
            throw PrintError(QStringLiteral("Nome inválido na visão de dados: %1").arg(name));
        p = u'`' + p + u'`';
    }
    return parts.join(u'.');
}

// Tries day-first forms before ISO. "5/3/2024" fails "dd/MM/yyyy" but matches "d/M/yyyy". For the
// two-digit form, a parsed year below 1950, such as 1924, gets 100 years added. "yyyy-MM-dd" is
// tried last. An invalid QDate means no form matched, and the caller decides whether that is an
// error.
QDate parseDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Date and Number throw when the trimmed text does not parse. Text returns the raw string
// untrimmed. Under Auto the value becomes a date only when it also contains "/", so "2024-03-01"
// stays text even though parseDate would accept it.
QVariant typedValue(const QString& raw, SearchDataType type, const SearchField& field)
{
    const QString text = raw.trimmed();
    switch (type) {
    case SearchDataType::Date: {
        const QDate d = parseDate(text);
        if (!d.isValid())
            throw PrintError(QStringLiteral("Data inválida no critério %1: %2").arg(field.field, raw));
        return d;
    }
    case SearchDataType::Number: {
        bool ok = false;
        // The comma is treated as the decimal point, so "12,5" gives 12.5. Grouped text such as
        // "1.234,5" becomes "1.234.5", which does not parse and throws.
        const double v = QString(text).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            throw PrintError(QStringLiteral("Número inválido no critério %1: %2").arg(field.field, raw));
        return v;
    }
    case SearchDataType::Text:
        return raw;
    case SearchDataType::Auto:
        break;
    }
    const QDate d = parseDate(text);
    if (d.isValid() && text.contains(u'/'))
        return d;
    return raw;
}

// For a group, each member is compiled into its own string and empty results are dropped, so an
// empty group writes nothing and the caller leaves out WHERE. Members run in sequence against the
// shared params list, so the values line up with the "?" marks from left to right. Leaf operators
// are matched after trimming and lower-casing.
void compileCriterion(const Criterion& c, QString& sql, QVariantList& params)
{
    if (c.isGroup) {
        QStringList parts;
        for (const Criterion& item : c.items) {
            QString part;
            compileCriterion(item, part, params);
            if (!part.isEmpty())
                parts << part;
        }
        if (parts.isEmpty())
            return;
        sql = u'(' + parts.join(c.orGroup ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + u')';
        return;
    }
    // The field is quoted before the operator is looked at, so a bad name throws even for isnull
    // or notnull.
    const QString f = quoted(c.field);
    const QString op = c.op.trimmed().toLower();
    static const QStringList binary{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
                                    QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("like")};
    // Comparing two columns binds no value. The operator text placed in the SQL always comes from
    // the fixed list, with "like" written as LIKE.
    if (binary.contains(op) && !c.otherField.isEmpty()) {
        sql = QStringLiteral("(%1 %2 %3)").arg(f, op == QLatin1String("like") ? QStringLiteral("LIKE") : op, quoted(c.otherField));
    } else if (binary.contains(op)) {
        if (c.values.size() != 1)
            throw PrintError(QStringLiteral("Critério sem valor: %1").arg(c.field));
        sql = QStringLiteral("(%1 %2 ?)").arg(f, op == QLatin1String("like") ? QStringLiteral("LIKE") : op);
        params << c.values.first();
    } else if (op == QLatin1String("in")) {
        if (c.values.isEmpty()) {
            sql = QStringLiteral("(1 = 0)"); // an empty list matches nothing
            return;
        }
        // One "?" per value: three values give "(`f` IN (?, ?, ?))" and three parameters.
        QStringList marks;
        for (const QVariant& v : c.values) {
            marks << QStringLiteral("?");
            params << v;
        }
        sql = QStringLiteral("(%1 IN (%2))").arg(f, marks.join(QStringLiteral(", ")));
    } else if (op == QLatin1String("between")) {
        // Between needs exactly two bound values, for the start and the end of the range.
        if (c.values.size() != 2)
            throw PrintError(QStringLiteral("Critério sem valor: %1").arg(c.field));
        sql = QStringLiteral("(%1 BETWEEN ? AND ?)").arg(f);
        params << c.values[0] << c.values[1];
    } else if (op == QLatin1String("isnull")) {
        sql = QStringLiteral("(%1 IS NULL)").arg(f);
    } else if (op == QLatin1String("notnull")) {
        sql = QStringLiteral("(%1 IS NOT NULL)").arg(f);
    } else if (op == QLatin1String("emptyornull")) {
        // Both %1 markers receive the same quoted field from the single arg call.
        sql = QStringLiteral("(%1 IS NULL OR TRIM(%1) = '')").arg(f);
    } else {
        throw PrintError(QStringLiteral("Operador inválido no critério %1: %2").arg(c.field, c.op));
    }
}

// Maps a search field's operator to a leaf criterion. Its values come from searchValues, so
// parsing the text, and any PrintError from it, happens here. Only EmptyOrNull carries no values.
Criterion searchCriterion(const SearchField& s)
{
    const QVariantList values = searchValues(s);
    switch (s.op) {
    case SearchOperator::Equal:
        return Criterion::condition(s.field, QStringLiteral("="), values);
    case SearchOperator::NotEqual:
        return Criterion::condition(s.field, QStringLiteral("<>"), values);
    case SearchOperator::Less:
        return Criterion::condition(s.field, QStringLiteral("<"), values);
    case SearchOperator::LessOrEqual:
        return Criterion::condition(s.field, QStringLiteral("<="), values);
    case SearchOperator::Greater:
        return Criterion::condition(s.field, QStringLiteral(">"), values);
    case SearchOperator::GreaterOrEqual:
        return Criterion::condition(s.field, QStringLiteral(">="), values);
    case SearchOperator::Like:
        return Criterion::condition(s.field, QStringLiteral("like"), values);
    case SearchOperator::InList:
        return Criterion::condition(s.field, QStringLiteral("in"), values);
    case SearchOperator::EmptyOrNull:
        return Criterion::condition(s.field, QStringLiteral("emptyornull"));
    case SearchOperator::Between:
        // searchValues has already thrown unless Between gave exactly two values, so both indexes
        // exist. For example, "01/03/2024,31/03/2024" becomes >= 2024-03-01 AND < 2024-04-01,
        // which includes a time late on 31/03.
        if (values[0].typeId() == QMetaType::QDate && values[1].typeId() == QMetaType::QDate) {
            // Both ends count whole days, also on date-time columns.
            return Criterion::group(false, {Criterion::condition(s.field, QStringLiteral(">="), {values[0]}),
                                            Criterion::condition(s.field, QStringLiteral("<"), {values[1].toDate().addDays(1)})});
        }
        return Criterion::condition(s.field, QStringLiteral("between"), values);
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

struct OperatorName {
    SearchOperator op;
    const char* name;
};
// The single table behind both searchOperatorName and searchOperatorFromName, so a name added here
// works in both directions.
const OperatorName operatorNames[] = {
    {SearchOperator::Equal, "equal"},
    {SearchOperator::NotEqual, "notEqual"},
    {SearchOperator::Less, "less"},
    {SearchOperator::LessOrEqual, "lessOrEqual"},
    {SearchOperator::Greater, "greater"},
    {SearchOperator::GreaterOrEqual, "greaterOrEqual"},
    {SearchOperator::Between, "between"},
    {SearchOperator::Like, "like"},
    {SearchOperator::InList, "inList"},
    {SearchOperator::EmptyOrNull, "emptyOrNull"},
};

} // namespace

Criterion Criterion::condition(const QString& field, const QString& op, const QVariantList& values)
{
    Criterion c;
    c.field = field;
    c.op = op;
    c.values = values;
    return c;
}

// The items are kept as given; a group with no items compiles to no SQL.
Criterion Criterion::group(bool orGroup, const QList<Criterion>& items)
{
    Criterion c;
    c.isGroup = true;
    c.orGroup = orGroup;
    c.items = items;
    return c;
}

// Stricter than quoted: "*" is rejected and at most two parts are allowed. "a.b" passes only when
// allowQualified is true, "a.b.c" never passes, and the empty string fails.
bool isSafeIdentifier(const QString& name, bool allowQualified)
{
    const QStringList parts = name.split(u'.');
    if (parts.size() > (allowQualified ? 2 : 1))
        return false;
    for (const QString& p : parts)
        if (!identifierPattern().match(p).hasMatch())
            return false;
    return true;
}

// For Between the text must have exactly one comma, so comma decimals such as "1,5,2,0" give four
// parts and throw. Under Auto, both ends become dates when both parse as dates; otherwise each end
// goes through typedValue on its own.
QVariantList searchValues(const SearchField& field)
{
    const QString text = field.searchExpression;
    QVariantList values;
    switch (field.op) {
    case SearchOperator::EmptyOrNull:
        return values;
    case SearchOperator::Between: {
        const QStringList parts = text.split(u',');
        if (parts.size() != 2)
            throw PrintError(QStringLiteral("O critério %1 precisa de início e fim separados por vírgula: %2").arg(field.field, text));
        SearchDataType type = field.dataType;
        if (type == SearchDataType::Auto && parseDate(parts[0]).isValid() && parseDate(parts[1]).isValid())
            type = SearchDataType::Date;
        values << typedValue(parts[0], type, field) << typedValue(parts[1], type, field);
        return values;
    }
    case SearchOperator::InList:
        // Empty parts are skipped, so ",," gives no values, which compileCriterion turns into "(1
        // = 0)".
        for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
            values << typedValue(part.trimmed(), field.dataType, field);
        return values;
    case SearchOperator::Like: {
        // Like values are never typed or trimmed. "abc" becomes "abc%", while "a_c" or "%abc" are
        // bound exactly as written.
        QString pattern = text;
        // Without wildcards of its own the text is matched at the start of the column.
        if (!pattern.contains(u'%') && !pattern.contains(u'_'))
            pattern += u'%';
        values << pattern;
        return values;
    }
    default:
        values << typedValue(text, field.dataType, field);
        return values;
    }
}

QString searchOperatorName(SearchOperator op)
{
    for (const OperatorName& o : operatorNames)
        if (o.op == op)
            return QString::fromLatin1(o.name);
    return {};
}

// Matching is case-insensitive. An unknown name returns Equal with *ok false, so a caller must
// check ok to tell a real "equal" from an unrecognised name.
SearchOperator searchOperatorFromName(const QString& name, bool* ok)
{
    for (const OperatorName& o : operatorNames) {
        if (name.compare(QLatin1String(o.name), Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return o.op;
        }
    }
    if (ok)
        *ok = false;
    return SearchOperator::Equal;
}

// Builds the statement in a fixed order: columns, FROM, joins, WHERE, GROUP BY, ORDER BY. For
// example, field "p.VAL" with Sum and alias "total" gives "SUM(`p`.`VAL`) AS `total`", and an
// empty field list gives "SELECT *". Every name is quoted, so any invalid one throws before the
// statement is returned.
CompiledQuery DataView::compile(const QList<SearchField>& search, const QString& linkField, const QVariant& linkValue) const
{
    if (table.isEmpty())
        throw PrintError(QStringLiteral("Visão de dados sem tabela: %1").arg(name));
    CompiledQuery q;
    QStringList columns;
    for (const DataViewField& f : fields) {
        QString col = quoted(f.field);
        switch (f.aggregate) {
        case DataViewField::Aggregate::None: break;
        case DataViewField::Aggregate::Sum: col = QStringLiteral("SUM(%1)").arg(col); break;
        case DataViewField::Aggregate::Max: col = QStringLiteral("MAX(%1)").arg(col); break;
        case DataViewField::Aggregate::Min: col = QStringLiteral("MIN(%1)").arg(col); break;
        case DataViewField::Aggregate::Count: col = QStringLiteral("COUNT(%1)").arg(col); break;
        }
        if (!f.alias.isEmpty())
            col += QStringLiteral(" AS ") + quoted(f.alias);
        columns << col;
    }
    q.sql = QStringLiteral("SELECT ") + (columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", ")));
    q.sql += QStringLiteral(" FROM ") + quoted(table);
    if (!alias.isEmpty())
        q.sql += u' ' + quoted(alias);
    for (const DataViewJoin& j : joins) {
        q.sql += j.type == DataViewJoin::Type::Left ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ");
        q.sql += quoted(j.table);
        if (!j.alias.isEmpty())
            q.sql += u' ' + quoted(j.alias);
        // A join needs at least one pair, and each pair is written as "a = b", with the pairs
        // joined by AND.
        if (j.on.isEmpty())
            throw PrintError(QStringLiteral("Junção sem condição: %1").arg(j.table));
        QStringList on;
        for (const auto& [a, b] : j.on)
            on << QStringLiteral("%1 = %2").arg(quoted(a), quoted(b));
        q.sql += QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
    }

    QList<Criterion> where;
    // The fixed criteria count only when they have content: a group with members, or a leaf with a
    // field.
    if (criteria.isGroup ? !criteria.items.isEmpty() : !criteria.field.isEmpty())
        where << criteria;
    // Search fields are used in the order given; one marked showAllValues adds nothing.
    for (const SearchField& s : search)
        if (!s.showAllValues)
            where << searchCriterion(s);
    // The link is appended last, so its value is the last parameter.
    if (!linkField.isEmpty())
        where << Criterion::condition(linkField, QStringLiteral("="), {linkValue});
    QString whereSql;
    // Everything is wrapped in one AND group, which adds outer parentheses, for example "WHERE
    // ((`a` = ?) AND (`b` IN (?, ?)))". With no parts the text stays empty and WHERE is left out.
    compileCriterion(Criterion::group(false, where), whereSql, q.params);
    if (!whereSql.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + whereSql;
    if (!groupBy.isEmpty()) {
        QStringList g;
        for (const QString& f : groupBy)
            g << quoted(f);
        q.sql += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    if (!orderBy.isEmpty()) {
        QStringList o;
        for (const OrderItem& item : orderBy)
            o << quoted(item.field) + (item.descending ? QStringLiteral(" DESC") : QString());
        q.sql += QStringLiteral(" ORDER BY ") + o.join(QStringLiteral(", "));
    }
    return q;
}

} // namespace zedmar::print
