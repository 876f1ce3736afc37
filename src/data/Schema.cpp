/*
 * Describes the database tables as text, turns that text into TableSchema records, and brings a
 * live MySQL database up to the description. Schema::parse reads tables.txt (table, column and
 * index lines, with column families expanded), and createSql turns one table into CREATE TABLE
 * text. SchemaUpdater::update reads information_schema once, creates missing tables, adds missing
 * columns, widens text and decimal columns and creates missing indexes. It then runs seed.sql with
 * its markers expanded, followed by each numbered data step above the version kept in the config
 * table's comment. The reference-table step stages CSV resources in a temporary table and inserts
 * only the codes the database lacks.
 */
#include "data/Schema.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

#include <functional>
#include <stdexcept>

namespace zedmar {

namespace {

// The states used by the {UF} and {UFTO} column families, in expansion order. With {UFTO} the
// entry TOO is written as TO; with {UF} it stays TOO.
const QStringList kStates = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                             "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TOO"};

// Expands a column name pattern into concrete names. {UFTO} or {UF} gives one name per kStates
// entry: "ALIQ{UF}" gives ALIQAC, ALIQAL and so on up to ALIQTOO. Otherwise, the first {a..b} is
// replaced by each number in turn: "VAL{1..3}" gives VAL1, VAL2 and VAL3. With a greater than b
// the list is empty and the line adds no column. A name with neither pattern comes back alone.
QStringList expandFamily(const QString& name)
{
    static const QRegularExpression range(QStringLiteral(R"(\{(\d+)\.\.(\d+)\})"));
    if (name.contains(u"{UFTO}") || name.contains(u"{UF}")) {
        const bool to = name.contains(u"{UFTO}");
        QStringList out;
        for (QString uf : kStates) {
            if (to && uf == u"TOO")
                uf = QStringLiteral("TO");
            out << QString(name).replace(to ? QStringLiteral("{UFTO}") : QStringLiteral("{UF}"), uf);
        }
        return out;
    }
    const auto m = range.match(name);
    if (m.hasMatch()) {
        QStringList out;
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        for (int i = a; i <= b; ++i)
            out << QString(name).replace(m.capturedStart(), m.capturedLength(), QString::number(i));
        return out;
    }
    return {name};
}

// Accepts the plain words in the hash, char(n) or varchar(n) with n as size, and decimal(p,s) with
// p as size and s as scale. The money flag is not set here; the caller adds it from the line's
// third word.
ColumnSchema parseType(const QString& word, int line)
{
    static const QRegularExpression sized(QStringLiteral(R"(^(char|varchar)\((\d+)\)$)"));
    static const QRegularExpression dec(QStringLiteral(R"(^decimal\((\d+),(\d+)\)$)"));
    static const QHash<QString, ColumnKind> plain = {
        {"int", ColumnKind::Integer}, {"autoinc", ColumnKind::AutoInc}, {"float", ColumnKind::Float}, {"date", ColumnKind::Date}, {"time", ColumnKind::Time}, {"datetime", ColumnKind::DateTime}, {"text", ColumnKind::Text}, {"blob", ColumnKind::Blob}};
    ColumnSchema c;
    if (auto it = plain.find(word); it != plain.end()) {
        c.kind = *it;
    } else if (auto m = sized.match(word); m.hasMatch()) {
        c.kind = m.captured(1) == u"char" ? ColumnKind::Char : ColumnKind::VarChar;
        c.size = m.captured(2).toInt();
    } else if (auto d = dec.match(word); d.hasMatch()) {
        c.kind = ColumnKind::Decimal;
        c.size = d.captured(1).toInt();
        c.scale = d.captured(2).toInt();
    } else {
        throw std::runtime_error(QStringLiteral("Tipo desconhecido \"%1\" na linha %2 da descrição das tabelas.")
                                     .arg(word)
                                     .arg(line)
                                     .toStdString());
    }
    return c;
}

QString quoted(const QString& name) { return u'`' + name + u'`'; }

// Type classes for comparing a live column with its description.
enum class TypeClass { Integer,
                       Text,
                       Float,
                       Decimal,
                       Date,
                       Time,
                       DateTime,
                       Memo,
                       Blob,
                       Other };

// Both integer kinds compare as Integer, so a live int column satisfies an autoinc description,
// and char and varchar both compare as Text. Other comes back only for values outside the enum.
TypeClass classOf(ColumnKind k)
{
    switch (k) {
    case ColumnKind::Integer:
    case ColumnKind::AutoInc: return TypeClass::Integer;
    case ColumnKind::Char:
    case ColumnKind::VarChar: return TypeClass::Text;
    case ColumnKind::Float: return TypeClass::Float;
    case ColumnKind::Decimal: return TypeClass::Decimal;
    case ColumnKind::Date: return TypeClass::Date;
    case ColumnKind::Time: return TypeClass::Time;
    case ColumnKind::DateTime: return TypeClass::DateTime;
    case ColumnKind::Text: return TypeClass::Memo;
    case ColumnKind::Blob: return TypeClass::Blob;
    }
    return TypeClass::Other;
}

// Takes information_schema's DATA_TYPE in any case. The suffix checks cover every text and blob
// variant, so "mediumtext" is Memo. Unlisted types, such as enum, are Other, which never equals a
// described class and so is always reported as a mismatch.
TypeClass classOf(const QString& dataType)
{
    const QString t = dataType.toLower();
    if (t == u"int" || t == u"integer" || t == u"smallint" || t == u"mediumint" || t == u"tinyint" || t == u"bigint")
        return TypeClass::Integer;
    if (t == u"char" || t == u"varchar")
        return TypeClass::Text;
    if (t == u"double" || t == u"float" || t == u"real")
        return TypeClass::Float;
    if (t == u"decimal")
        return TypeClass::Decimal;
    if (t == u"date")
        return TypeClass::Date;
    if (t == u"time")
        return TypeClass::Time;
    if (t == u"datetime" || t == u"timestamp")
        return TypeClass::DateTime;
    if (t.endsWith(u"text"))
        return TypeClass::Memo;
    if (t.endsWith(u"blob"))
        return TypeClass::Blob;
    return TypeClass::Other;
}

// Reads a whole Qt resource as UTF-8 and throws, naming the path, when it is absent.
QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Arquivo interno %1 não encontrado.").arg(path).toStdString());
    return QString::fromUtf8(f.readAll());
}

// Data conversions that a structural comparison cannot express, in the order they must run.
// Each one has to be harmless when run again on a database that already has it.
struct DataStep {
    // update runs a step only when this is above the stored version and then stores it, so
    // versions have to increase along dataSteps.
    int version;
    std::function<void(TADOConnection&)> run;
};

// ---- reference tables -----------------------------------------------------------------------

// A comma-separated file of schema/reference (UTF-8, a header line, fields quoted where they
// hold a comma or a quote), without its header.
QList<QStringList> readCsv(const QString& name)
{
    const QString text = readResource(QStringLiteral(":/zedmar/data/schema/reference/") + name);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quotedField = false;
    // A character-level state machine. Inside quotes, a doubled quote is one quote and a single
    // quote closes the field. Outside quotes, a comma ends a field, and CR, LF or CR LF ends a
    // row. Example: `7,"a, ""b"""` gives the fields 7 and `a, "b"`.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quotedField) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quotedField = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quotedField = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << field;
            field.clear();
            // A row that is just one empty field, that is a blank line, is dropped.
            if (!(row.size() == 1 && row.first().isEmpty()))
                rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    // A last line without a line break is still kept.
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    // The first row is the header and is removed.
    if (!rows.isEmpty())
        rows.removeFirst();
    return rows;
}

// A description cut to its column's width, marked as cut.
QString fitted(const QString& text, int width)
{
    // Example: a 230-character description at width 200 keeps its first 197 characters, with
    // trailing blanks trimmed, plus "...", so at most 200. Texts at or under the width come back
    // unchanged.
    return text.size() <= width ? text : text.left(width - 3).trimmed() + QStringLiteral("...");
}

// The rows of a reference table that the database lacks, by code, go into `table`. The rows
// are staged in a temporary table in file order (SEQ); `columns` name the staged columns and
// their SQL types, the first being the code. With `keyColumn`, a new database (or a free key)
// gets the key the row has in the file (its position), so that the keys the settings name
// point at the codes they were made for; the other missing rows take the next free keys.
void insertMissing(TADOConnection& db, const QString& table, const QList<QPair<QString, QString>>& columns,
                   const QList<QVariantList>& rows, const QString& keyColumn = {})
{
    // The staging table gets SEQ as its primary key for file order, then the given columns. The
    // first (code) column is indexed so the per-row not-exists checks by code do not scan.
    QStringList defs{QStringLiteral("SEQ int not null primary key")}, names;
    for (const auto& [name, type] : columns) {
        defs << name + u' ' + type;
        names << name;
    }
    const QString code = names.first();
    // Dropped before the create, because the create has no "if not exists" and would fail on a
    // table left in this session by an earlier failed run.
    db.Execute(QStringLiteral("drop temporary table if exists zedmar_referencia"));
    TransactionGuard transaction(db);
    db.Execute(QStringLiteral("create temporary table zedmar_referencia (%1, index (%2)) engine=InnoDB character set utf8mb4 "
                              "collate utf8mb4_general_ci")
                   .arg(defs.join(QStringLiteral(", ")), code));
    QString values;
    int seq = 0;
    // Rows go out as multi-row inserts of at most 1000 rows, with values written through
    // db.literal. The flush after the loop sends the remainder, and an empty row list sends
    // nothing.
    auto flush = [&] {
        if (!values.isEmpty())
            db.Execute(QStringLiteral("insert into zedmar_referencia (SEQ, %1) values ").arg(names.join(QStringLiteral(", "))) + values);
        values.clear();
    };
    for (const QVariantList& row : rows) {
        QStringList literals{QString::number(++seq)};
        for (const QVariant& v : row)
            literals << db.literal(v);
        if (!values.isEmpty())
            values += u',';
        values += u'(' + literals.join(u',') + u')';
        if (seq % 1000 == 0)
            flush();
    }
    flush();
    // A staged row is missing when the target table has no row with its code.
    const QString missing = QStringLiteral("not exists (select 1 from %1 t where t.%2 = r.%2)").arg(table, code);
    const QString list = names.join(QStringLiteral(", "));
    const QString fromStaged = QStringLiteral("r.") + names.join(QStringLiteral(", r."));
    // With keyColumn, two inserts run in this order. The first inserts missing codes whose file
    // position SEQ is a free key, using SEQ as the key, so file row 5 gets key 5. The second
    // inserts the remaining missing codes without the key column; rows the first insert added are
    // no longer missing, so they are not inserted twice.
    if (!keyColumn.isEmpty())
        db.Execute(QStringLiteral("insert into %1 (%2, %3) select r.SEQ, %4 from zedmar_referencia r where %5"
                                  " and not exists (select 1 from %1 k where k.%2 = r.SEQ) order by r.SEQ")
                       .arg(table, keyColumn, list, fromStaged, missing));
    db.Execute(QStringLiteral("insert into %1 (%2) select %3 from zedmar_referencia r where %4 order by r.SEQ")
                   .arg(table, list, fromStaged, missing));
    transaction.commit();
    db.Execute(QStringLiteral("drop temporary table zedmar_referencia"));
}

// The public tables a new installation needs before its first sale: the IBGE municipalities,
// the CFOP, NCM and CEST tables, and the usual units and invoice models.
void loadReferenceTables(TADOConnection& db)
{
    // estados.csv maps its first column to its second. Each municipality looks up that map with
    // its sixth column and also stores that column as CODUF. Names are cut to 50 characters
    // without the "..." marker.
    QHash<QString, QString> ufs;
    for (const QStringList& r : readCsv(QStringLiteral("estados.csv")))
        ufs.insert(r.value(0), r.value(1));
    QList<QVariantList> cities;
    for (const QStringList& r : readCsv(QStringLiteral("municipios.csv")))
        cities << QVariantList{r.value(0), r.value(1).left(50), ufs.value(r.value(5)), r.value(5).toInt()};
    insertMissing(db, QStringLiteral("cidade"),
                  {{QStringLiteral("CODIBGE"), QStringLiteral("varchar(9)")}, {QStringLiteral("NOMCID"), QStringLiteral("varchar(50)")}, {QStringLiteral("UFCID"), QStringLiteral("char(2)")}, {QStringLiteral("CODUF"), QStringLiteral("int")}},
                  cities);

    QList<QVariantList> cfops;
    for (const QStringList& r : readCsv(QStringLiteral("cfop.csv")))
        cfops << QVariantList{r.value(0).toInt(), fitted(r.value(1), 200)};
    // Keyed by CODCOF, so on a database where those keys are free, each CFOP's key is its file
    // position.
    insertMissing(db, QStringLiteral("cof"),
                  {{QStringLiteral("COFCOF"), QStringLiteral("int")}, {QStringLiteral("DESCOF"), QStringLiteral("varchar(200)")}}, cfops,
                  QStringLiteral("CODCOF"));

    QList<QVariantList> ncms;
    for (const QStringList& r : readCsv(QStringLiteral("ncm.csv")))
        ncms << QVariantList{r.value(0), fitted(r.value(1), 200)};
    insertMissing(db, QStringLiteral("ncm"),
                  {{QStringLiteral("CODIGO"), QStringLiteral("varchar(12)")}, {QStringLiteral("DESCRICAO"), QStringLiteral("varchar(200)")}},
                  ncms);

    // The file lists a CEST once for each NCM it covers; the table holds the code once.
    QList<QVariantList> cests;
    // Only the first occurrence of each code is kept, with its description from the third column.
    QSet<QString> seen;
    for (const QStringList& r : readCsv(QStringLiteral("cest.csv")))
        if (!seen.contains(r.value(0))) {
            seen.insert(r.value(0));
            cests << QVariantList{r.value(0), fitted(r.value(2), 200)};
        }
    insertMissing(db, QStringLiteral("cest"),
                  {{QStringLiteral("CEST"), QStringLiteral("varchar(20)")}, {QStringLiteral("DESCRICAO"), QStringLiteral("varchar(200)")}},
                  cests);

    QList<QVariantList> units;
    for (const char* unit : {"UN", "PC", "CX", "KG", "G", "L", "ML", "M", "M2", "M3", "DZ", "PCT", "FD", "PAR", "SC", "KIT"})
        units << QVariantList{QString::fromLatin1(unit), QStringLiteral("S")};
    insertMissing(db, QStringLiteral("unidade"),
                  {{QStringLiteral("DESUNI"), QStringLiteral("char(40)")}, {QStringLiteral("MOBILEATUALIZA"), QStringLiteral("varchar(1)")}},
                  units);

    // The codes are text, so "01" keeps its leading zero.
    insertMissing(db, QStringLiteral("modelonfe"),
                  {{QStringLiteral("CODIGO"), QStringLiteral("varchar(5)")}, {QStringLiteral("DESCRICAO"), QStringLiteral("varchar(100)")}},
                  {{QStringLiteral("55"), QStringLiteral("NF-e - Nota Fiscal Eletrônica")},
                   {QStringLiteral("65"), QStringLiteral("NFC-e - Nota Fiscal de Consumidor Eletrônica")},
                   {QStringLiteral("01"), QStringLiteral("Nota Fiscal modelo 1/1A")},
                   {QStringLiteral("02"), QStringLiteral("Nota Fiscal de Venda a Consumidor")},
                   {QStringLiteral("04"), QStringLiteral("Nota Fiscal de Produtor")}});

    // The settings' default CFOP keys, as the settings window fills them when they are empty:
    // with the table above they are 5102, 6102, 1102, 2102, 5403 and 6403.
    db.Execute(QStringLiteral("update config set COF1 = coalesce(COF1, 216), COF2 = coalesce(COF2, 331),"
                              " COF1NFE = coalesce(COF1NFE, 2), COF2NFE = coalesce(COF2NFE, 100),"
                              " COF3 = coalesce(COF3, 274), COF4 = coalesce(COF4, 391)"));
}

// Logins and passwords are typed in capitals at the login. Users an older version stored in
// small letters could never log in: their logins (when no other user has the same one) and
// their passwords still kept in clear are put in capitals.
void capitalLogins(TADOConnection& db)
{
    // All users are read before any update, so the query is not walked while rows change. Logins
    // are counted by trimmed upper-case form. Example: "joao" alone becomes JOAO, but "joao" and
    // "JOAO" both count 2 under JOAO, so neither is changed. Blanks around a login are trimmed as
    // well.
    TADOQuery users(nullptr, &db);
    users.SQL.Add(QStringLiteral("select CODUSU, LOGUSU from usuario"));
    users.Open();
    QHash<QString, int> count;
    QList<QPair<int, QString>> rows;
    for (; !users.Eof(); users.Next()) {
        const QString login = users.Fields(1)->AsString();
        rows << qMakePair(users.Fields(0)->AsInteger(), login);
        ++count[login.trimmed().toUpper()];
    }
    for (const auto& [code, login] : rows) {
        const QString upper = login.trimmed().toUpper();
        if (upper != login && count.value(upper) == 1)
            db.Execute(QStringLiteral("update usuario set LOGUSU = :login where CODUSU = :codigo"),
                       {{QStringLiteral("login"), upper}, {QStringLiteral("codigo"), code}});
    }
    // Only passwords without the '$Z1$' prefix that contain lower case are touched. The binary
    // comparison is case-sensitive whatever the collation, so running this again changes nothing.
    db.Execute(QStringLiteral("update usuario set SENUSU = upper(SENUSU) where SENUSU not like '$Z1$%' and binary SENUSU <> binary upper(SENUSU)"));
}

const std::vector<DataStep>& dataSteps()
{
    // Listed in ascending version order, which update relies on. Step 1 runs nothing, but a new
    // database still gets version 1 stored.
    static const std::vector<DataStep> steps = {
        // 1: the baseline; the structural steps and the seed rows give everything it needs.
        {1, [](TADOConnection&) {}},
        // 2: logins in capitals, as both the login and the users window type them.
        {2, capitalLogins},
        // 3: the reference tables, loaded once: rows a user deletes afterwards stay deleted.
        {3, loadReferenceTables},
    };
    return steps;
}

} // namespace

// An AutoInc column includes NOT NULL AUTO_INCREMENT, which is why update adds a missing one as
// plain INT. For Decimal, size is the precision. Values outside the enum give an empty type.
QString ColumnSchema::sqlType() const
{
    switch (kind) {
    case ColumnKind::Integer: return QStringLiteral("INT");
    case ColumnKind::AutoInc: return QStringLiteral("INT NOT NULL AUTO_INCREMENT");
    case ColumnKind::Char: return QStringLiteral("CHAR(%1)").arg(size);
    case ColumnKind::VarChar: return QStringLiteral("VARCHAR(%1)").arg(size);
    case ColumnKind::Float: return QStringLiteral("DOUBLE");
    case ColumnKind::Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(size).arg(scale);
    case ColumnKind::Date: return QStringLiteral("DATE");
    case ColumnKind::Time: return QStringLiteral("TIME");
    case ColumnKind::DateTime: return QStringLiteral("DATETIME");
    // Medium and long types: a reversal log or an authorised XML easily passes 64 KB.
    case ColumnKind::Text: return QStringLiteral("MEDIUMTEXT");
    case ColumnKind::Blob: return QStringLiteral("LONGBLOB");
    }
    return {};
}

// Case-insensitive and returns the first match.
const ColumnSchema* TableSchema::column(const QString& name) const
{
    for (const auto& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Example: table pedido with columns CODCLI and DATPED gives "ix_pedido_codcli_datped". The name
// is lower-cased so update can compare it with lower-cased live index names, and cut to 64
// characters.
QString TableSchema::indexName(const TableSchema& table, const QStringList& cols)
{
    return (QStringLiteral("ix_") + table.name + u'_' + cols.join(u'_')).toLower().left(64);
}

// Columns come in declaration order, then the primary key when one is set, then each index under
// indexName. Because of IF NOT EXISTS, running it on an existing table does nothing.
QString TableSchema::createSql() const
{
    QStringList parts;
    for (const auto& c : columns)
        parts << quoted(c.name) + u' ' + c.sqlType();
    if (!key.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(quoted(key));
    for (const auto& ix : indexes) {
        QStringList q;
        for (const auto& c : ix)
            q << quoted(c);
        parts << QStringLiteral("INDEX %1 (%2)").arg(quoted(indexName(*this, ix)), q.join(u", "));
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n) ENGINE=InnoDB ROW_FORMAT=DYNAMIC DEFAULT CHARSET=utf8mb4 "
                          "COLLATE=utf8mb4_general_ci")
        .arg(quoted(name), parts.join(QStringLiteral(",\n  ")));
}

// "table name [key col] [auto] [onerow]" opens a table, with the name lower-cased. "index a,b"
// adds an index over columns already declared. Any other line is "name type [money]" and adds
// columns, with family names expanded, each new to the table case-insensitively. The key is
// checked only after all lines, since it is named before its column.
Schema Schema::parse(const QString& text)
{
    Schema s;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The trimmed line is not empty, so w has at least one word and w[0] exists.
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        const auto fail = [&](const char* what) {
            throw std::runtime_error(
                QStringLiteral("Linha %1 da descrição das tabelas: %2").arg(i + 1).arg(QLatin1String(what)).toStdString());
        };
        if (w[0] == u"table") {
            if (w.size() < 2)
                fail("tabela sem nome");
            TableSchema t;
            t.name = w[1].toLower();
            for (int k = 2; k < w.size(); ++k) {
                if (w[k] == u"key" && k + 1 < w.size())
                    t.key = w[++k];
                else if (w[k] == u"auto")
                    t.autoKey = true;
                else if (w[k] == u"onerow")
                    t.oneRow = true;
                else
                    fail("atributo de tabela desconhecido");
            }
            s.tables_.push_back(std::move(t));
            continue;
        }
        if (s.tables_.empty())
            fail("coluna fora de uma tabela");
        TableSchema& t = s.tables_.back();
        if (w[0] == u"index") {
            if (w.size() != 2)
                fail("índice mal escrito");
            // Index columns are comma-separated without blanks, since the line must be exactly two
            // words. Each column must already be declared, so index lines follow their columns.
            const QStringList cols = w[1].split(u',');
            for (const auto& c : cols)
                if (!t.column(c))
                    fail("índice sobre coluna inexistente");
            t.indexes.push_back(cols);
            continue;
        }
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != u"money"))
            fail("coluna mal escrita");
        // The type is parsed once and copied to every family member, each copy getting its own
        // name.
        ColumnSchema proto = parseType(w[1], i + 1);
        proto.money = w.size() == 3;
        for (const QString& name : expandFamily(w[0])) {
            if (t.column(name))
                fail("coluna repetida");
            ColumnSchema c = proto;
            c.name = name;
            t.columns.push_back(c);
        }
    }
    for (const auto& t : s.tables_)
        if (!t.key.isEmpty() && !t.column(t.key))
            throw std::runtime_error(QStringLiteral("A chave %1 da tabela %2 não é uma coluna.").arg(t.key, t.name).toStdString());
    return s;
}

// Parsed on the first call only; a throw leaves it to be tried again on the next call.
const Schema& Schema::builtIn()
{
    static const Schema schema = [] {
        return parse(readResource(QStringLiteral(":/zedmar/data/schema/tables.txt")));
    }();
    return schema;
}

// Case-insensitive, although parse stores names in lower case.
const TableSchema* Schema::table(const QString& name) const
{
    for (const auto& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {
// Reads a statement's rows without persistent fields (one field per result column).
struct Rows {
    // Wraps a query opened at once. next() does not advance on its first call, so `while (next())`
    // visits every row starting with the first. number() gives 0 for NULL, such as
    // CHARACTER_MAXIMUM_LENGTH of an int column.
    Rows(TADOConnection& c, const QString& sql) : q(nullptr, &c)
    {
        q.setParamCheck(false);
        q.SQL.Add(sql);
        q.Open();
    }
    bool next()
    {
        if (started)
            q.Next();
        started = true;
        return !q.Eof();
    }
    QString text(int i) const { return q.Fields(i)->AsString(); }
    qint64 number(int i) const { return q.Fields(i)->IsNull() ? 0 : q.Fields(i)->AsLargeInt(); }
    TADOQuery q;
    bool started = false;
};
} // namespace

SchemaUpdater::SchemaUpdater(TADOConnection& connection, const Schema& schema) : db_(connection), schema_(schema) {}

// Every statement the updater runs goes through here.
void SchemaUpdater::exec(const QString& sql)
{
    db_.Execute(sql);
}

// The version lives in the config table's comment as "zedmar-schema=N": "zedmar-schema=3" gives 3.
// With no config table there is no row, and a comment without the marker also gives 0.
int SchemaUpdater::storedVersion()
{
    Rows r(db_, QStringLiteral("SELECT TABLE_COMMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                               "AND TABLE_NAME = 'config'"));
    if (!r.next())
        return 0;
    static const QRegularExpression re(QStringLiteral(R"(zedmar-schema=(\d+))"));
    const auto m = re.match(r.text(0));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Each {FLAGS:t}, {YES:t} or {NO:t} becomes a comma list with one entry per one-character text
// column of table t. FLAGS gives the quoted names, YES gives 'S' for each and NO gives 'N' for
// each. Example: with one-character columns A and B, "{YES:t}" becomes 'S', 'S'. The search
// restarts after each replacement. A table with no such columns gives empty text, and an unknown
// table throws.
QString SchemaUpdater::expandSeed(QString statement) const
{
    static const QRegularExpression marker(QStringLiteral(R"(\{(FLAGS|YES|NO):(\w+)\})"));
    for (auto m = marker.match(statement); m.hasMatch(); m = marker.match(statement)) {
        const TableSchema* t = schema_.table(m.captured(2));
        if (!t)
            throw std::runtime_error("seed: tabela desconhecida");
        QStringList out;
        for (const auto& c : t->columns)
            if (c.isText() && c.size == 1)
                out << (m.captured(1) == u"FLAGS" ? quoted(c.name)
                                                  : (m.captured(1) == u"YES" ? QStringLiteral("'S'") : QStringLiteral("'N'")));
        statement.replace(m.capturedStart(), m.capturedLength(), out.join(u", "));
    }
    return statement;
}

// Trimmed lines are joined with a blank until one ends with ';'. chop(2) then removes that
// trailing blank and the ';' before the statement is expanded and run. Only whole lines starting
// with "--" are skipped, and text after the last ';' is never run.
void SchemaUpdater::seed()
{
    const QString text = readResource(QStringLiteral(":/zedmar/data/schema/seed.sql"));
    QString current;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
            continue;
        current += line + u' ';
        if (line.endsWith(u';')) {
            current.chop(2);
            exec(expandSeed(current));
            current.clear();
        }
    }
}

// Structure comes first, so the seed statements and data steps run against every described table
// and column.
SchemaReport SchemaUpdater::update()
{
    SchemaReport report;
    // The wide tables (quartos, produto) pass InnoDB's inline row limit on paper; with the dynamic
    // row format their long text columns live off-page, which the strict check does not count.
    exec(QStringLiteral("SET SESSION innodb_strict_mode = OFF"));

    // One row of information_schema.COLUMNS. chars, precision and scale are 0 where the column
    // reports NULL.
    struct Live {
        QString dataType;
        qlonglong chars = 0;
        int precision = 0;
        int scale = 0;
    };
    // A snapshot taken once, before any change, keyed by lower-cased table and column names so it
    // compares with the schema's lower-case table names.
    QHash<QString, QHash<QString, Live>> live; // table -> column (both lower case)
    QHash<QString, QSet<QString>> liveIndexes;
    {
        Rows q(db_, QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
                                   "NUMERIC_PRECISION, NUMERIC_SCALE FROM information_schema.COLUMNS WHERE "
                                   "TABLE_SCHEMA = DATABASE()"));
        while (q.next())
            live[q.text(0).toLower()][q.text(1).toLower()] =
                Live{q.text(2), q.number(3), int(q.number(4)), int(q.number(5))};
        Rows ix(db_, QStringLiteral("SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS WHERE "
                                    "TABLE_SCHEMA = DATABASE()"));
        while (ix.next())
            liveIndexes[ix.text(0).toLower()].insert(ix.text(1).toLower());
    }

    for (const TableSchema& t : schema_.tables()) {
        auto lt = live.find(t.name);
        // A missing table is created whole by createSql, with its columns and indexes, so the
        // column and index checks below are skipped for it.
        if (lt == live.end()) {
            exec(t.createSql());
            report.createdTables << t.name;
            continue;
        }
        for (const ColumnSchema& c : t.columns) {
            auto lc = lt->find(c.name.toLower());
            if (lc == lt->end()) {
                // An auto-increment column can only be added as the key; older tables already have
                // their key, so a missing one is added as a plain integer.
                const QString type = c.kind == ColumnKind::AutoInc ? QStringLiteral("INT") : c.sqlType();
                exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoted(t.name), quoted(c.name), type));
                report.addedColumns << t.name + u'.' + c.name;
                continue;
            }
            // Only the type class is compared. A class mismatch is reported and the column is left
            // unaltered.
            const TypeClass want = classOf(c.kind), have = classOf(lc->dataType);
            if (want != have) {
                report.mismatches << QStringLiteral("%1.%2: esperado %3, encontrado %4")
                                         .arg(t.name, c.name, c.sqlType(), lc->dataType);
                continue;
            }
            // Widening only grows a column. Text widens when the live length is below the
            // described size. Decimal widens when precision or scale is smaller and neither the
            // integer digits nor the scale would shrink. Example: live (10,2) with (15,4) wanted
            // is widened, but live (12,2) with (10,4) is left alone, since its integer digits
            // would fall from 10 to 6. Other classes are never modified.
            bool widen = false;
            if (want == TypeClass::Text)
                widen = lc->chars < c.size;
            else if (want == TypeClass::Decimal)
                widen = (lc->precision < c.size || lc->scale < c.scale) && lc->precision - lc->scale <= c.size - c.scale && lc->scale <= c.scale;
            if (widen) {
                exec(QStringLiteral("ALTER TABLE %1 MODIFY COLUMN %2 %3").arg(quoted(t.name), quoted(c.name), c.sqlType()));
                report.widenedColumns << t.name + u'.' + c.name;
            }
        }
        // Indexes are matched by name only; their columns are not compared.
        const QSet<QString> have = liveIndexes.value(t.name);
        for (const QStringList& ix : t.indexes) {
            const QString name = TableSchema::indexName(t, ix);
            if (have.contains(name))
                continue;
            QStringList q;
            for (const auto& c : ix)
                q << quoted(c);
            exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(quoted(name), quoted(t.name), q.join(u", ")));
            report.createdIndexes << name;
        }
    }

    seed();

    // The version is read after structure and seed. Each step's number is written right after that
    // step, so a failing step leaves the last completed version stored and is run again on the
    // next update.
    report.fromVersion = storedVersion();
    int version = report.fromVersion;
    for (const DataStep& step : dataSteps()) {
        if (step.version <= version)
            continue;
        step.run(db_);
        version = step.version;
        exec(QStringLiteral("ALTER TABLE config COMMENT = 'zedmar-schema=%1'").arg(version));
    }
    report.toVersion = version;
    return report;
}

} // namespace zedmar
