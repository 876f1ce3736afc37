#pragma once
// The shared queries of the data module as data (schema/queries.txt): their design-time SQL,
// data sources, masters, persistent field lists and lookups, plus the fixed order in which a
// connection opens them. TDM builds its queries from this catalogue.

#include "data/Schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zedmar {

/// One persistent field of a query: a table column, a computed column or a lookup.
struct FieldDef {
    enum class Source { Column,
                        Computed,
                        Lookup };
    Source source = Source::Column;
    QString name;
    ColumnSchema column;   ///< type, size and money flag (for a lookup: of its result)
    QString displayFormat; ///< explicit format from the catalogue, else derived
    // Lookup
    QString keyFields;
    QString lookupQuery;
    QString lookupKeyFields;
    QString lookupResultField;
};

struct QueryDef {
    QString name;            ///< "QuPedidoProd"
    QString dataSource;      ///< "DsPedidoProd"; empty when the query has none
    QString extraDataSource; ///< a second data source showing the query
    QString master;          ///< master data source of a detail query
    bool paramCheck = true;
    bool autoEdit = true; ///< the data sources put the row into edit when a control changes it
    QStringList sql;      ///< design-time text, one line each
    QString table;        ///< the table of its `fields` line (empty for computed-only)
    std::vector<FieldDef> fields;

    const FieldDef* field(const QString& name) const; ///< case-insensitive
};

class QueryCatalog {
public:
    /// Parses the catalogue against `schema`; throws std::runtime_error naming the line for
    /// unknown tables, columns, types or malformed lines.
    static QueryCatalog parse(const QString& text, const Schema& schema);
    static const QueryCatalog& builtIn();

    const std::vector<QueryDef>& queries() const { return queries_; }
    const QueryDef* query(const QString& name) const;
    /// The queries the connection opens, in their fixed order.
    static const QStringList& connectOrder();

    /// The display format a field gets from its column when the catalogue names none:
    /// quantities (QTD…, QTM…) "#0.000", other decimals "#0.00", dates "dd/mm/yyyy", times "hh:mm".
    static QString defaultDisplayFormat(const ColumnSchema& column);
    /// The edit mask of a phone, postal code, CNPJ or CPF column ("" for any other).
    static QString defaultEditMask(const ColumnSchema& column);

private:
    std::vector<QueryDef> queries_;
};

} // namespace zedmar
