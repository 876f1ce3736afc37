#pragma once
// The structured query model of report templates: tables, joins, fields, fixed criteria,
// order and grouping, compiled to SQL whose every value is a bound parameter. Names are
// checked against a plain identifier pattern, so a template can never carry SQL of its own.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace zedmar::print {

struct DataViewJoin {
    enum class Type { Inner,
                      Left };
    Type type = Type::Inner;
    QString table;
    QString alias;
    QList<QPair<QString, QString>> on; ///< pairs of qualified fields, compared with "="
};

struct DataViewField {
    enum class Aggregate { None,
                           Sum,
                           Max,
                           Min,
                           Count };
    QString field; ///< "table.COLUMN" (or "table.*")
    QString alias;
    Aggregate aggregate = Aggregate::None;
};

/// A criterion, or a group of criteria joined by AND or OR.
struct Criterion {
    bool isGroup = false;
    bool orGroup = false;   ///< group: OR instead of AND
    QList<Criterion> items; ///< group members
    QString field;
    QString op = QStringLiteral("="); ///< = <> < > <= >= like in isnull notnull
    QVariantList values;
    QString otherField; ///< compare with this column instead of a value (QTDPRO < QTMPRO)

    static Criterion condition(const QString& field, const QString& op, const QVariantList& values = {});
    static Criterion group(bool orGroup, const QList<Criterion>& items);
};

struct OrderItem {
    QString field;
    bool descending = false;
};

/// How an auto-search field narrows its view.
enum class SearchOperator { Equal,
                            NotEqual,
                            Less,
                            LessOrEqual,
                            Greater,
                            GreaterOrEqual,
                            Between,
                            Like,
                            InList,
                            EmptyOrNull };
enum class SearchDataType { Auto,
                            Text,
                            Number,
                            Date };

struct SearchField {
    QString pipeline; ///< the data view it narrows; empty = the first one
    QString field;    ///< "table.COLUMN"
    QString caption;  ///< shown in the criteria dialog
    SearchOperator op = SearchOperator::Equal;
    SearchDataType dataType = SearchDataType::Auto;
    QString searchExpression;   ///< the value as text: "01/03/2024,31/03/2024" for between
    bool showAllValues = false; ///< drops the criterion
    bool mandatory = false;
};

struct CompiledQuery {
    QString sql;
    QVariantList params; ///< in the order of the "?" marks
};

struct DataView {
    QString name; ///< the pipeline's name
    QString table;
    QString alias;
    QList<DataViewJoin> joins;
    QList<DataViewField> fields; ///< empty: every column
    Criterion criteria;          ///< a group (empty = no fixed criteria)
    QList<OrderItem> orderBy;
    QStringList groupBy;

    /// SELECT ... with the fixed criteria, the active search fields of this view and an
    /// optional master-detail link (field = value), all values bound. Throws PrintError for a
    /// bad name, an unknown operator or a search value that does not fit its field.
    CompiledQuery compile(const QList<SearchField>& search = {}, const QString& linkField = {},
                          const QVariant& linkValue = {}) const;
};

/// The values a search expression stands for: one for most operators, two for between, any
/// number for in-list, none for empty-or-null. Throws PrintError when the text does not fit.
QVariantList searchValues(const SearchField& field);
QString searchOperatorName(SearchOperator op);
SearchOperator searchOperatorFromName(const QString& name, bool* ok = nullptr);
/// A plain identifier, optionally qualified once: letters, digits and "_".
bool isSafeIdentifier(const QString& name, bool allowQualified = true);

} // namespace zedmar::print
