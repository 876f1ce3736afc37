#pragma once
// The database schema as data: the table descriptions shipped in the program (schema/tables.txt)
// read into memory, the DDL built from them, and the step that brings any database, new or old,
// up to that schema without dropping anything.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TADOConnection;

namespace zedmar {

enum class ColumnKind { Integer,
                        AutoInc,
                        Char,
                        VarChar,
                        Float,
                        Decimal,
                        Date,
                        Time,
                        DateTime,
                        Text,
                        Blob };

struct ColumnSchema {
    QString name;
    ColumnKind kind = ColumnKind::Integer;
    int size = 0;  ///< characters of char/varchar, precision of decimal
    int scale = 0; ///< decimals of decimal
    bool money = false;

    bool isText() const { return kind == ColumnKind::Char || kind == ColumnKind::VarChar; }
    /// The column's type as MariaDB spells it ("VARCHAR(40)", "DOUBLE", "DECIMAL(13,2)").
    QString sqlType() const;
};

struct TableSchema {
    QString name; ///< lower case, as created
    QString key;  ///< key column, empty when the table has none
    bool autoKey = false;
    bool oneRow = false;
    std::vector<ColumnSchema> columns;
    std::vector<QStringList> indexes;

    const ColumnSchema* column(const QString& name) const; ///< case-insensitive
    QString createSql() const;
    static QString indexName(const TableSchema& table, const QStringList& columns);
};

class Schema {
public:
    /// Parses a description in the format of schema/tables.txt; throws std::runtime_error with
    /// the line number on a malformed line.
    static Schema parse(const QString& text);
    /// The schema built into the program.
    static const Schema& builtIn();

    const std::vector<TableSchema>& tables() const { return tables_; }
    const TableSchema* table(const QString& name) const; ///< case-insensitive

private:
    std::vector<TableSchema> tables_;
};

/// What one run of SchemaUpdater::update changed.
struct SchemaReport {
    QStringList createdTables;
    QStringList addedColumns;   ///< "table.COLUMN"
    QStringList widenedColumns; ///< "table.COLUMN"
    QStringList createdIndexes;
    QStringList mismatches; ///< "table.COLUMN: expected X, found Y" left alone (another type class)
    int fromVersion = 0;
    int toVersion = 0;
};

/// Brings the database that `connection` is connected to up to the built-in schema by ordered steps,
/// each of which may run again without harm: missing tables, missing columns, text and decimal
/// columns narrower than described (widened; never narrowed), missing indexes, the seed rows
/// and the numbered data steps not yet applied. Nothing is dropped. The number of the last data
/// step applied is kept in the comment of the table `config`, so the table count stays exact.
/// A failing statement throws the connection's EADOError with the server's text.
class SchemaUpdater {
public:
    static constexpr int CurrentVersion = 3;

    explicit SchemaUpdater(TADOConnection& connection, const Schema& schema = Schema::builtIn());
    SchemaReport update();
    /// The version kept in the database (0 when none was stored yet).
    int storedVersion();

private:
    void exec(const QString& sql);
    void seed();
    QString expandSeed(QString statement) const;

    TADOConnection& db_;
    const Schema& schema_;
};

} // namespace zedmar
