/*
 * Reads the query catalogue text line by line into QueryDef records, checking table fields against
 * a Schema. A `query` line opens a record, and the `sql`, `fields`, `field`, `lookup` and `format`
 * lines after it fill that same record. Any malformed or unknown input throws std::runtime_error
 * through fail, naming the line. After the pass, each lookup takes its result field's column type,
 * and each master must name a data source of some query. builtIn parses the embedded catalogue
 * once against Schema::builtIn, while defaultDisplayFormat and defaultEditMask derive presentation
 * from a column alone.
 */
#include "data/QueryCatalog.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace zedmar {

namespace {

// Every catalogue error goes through here, so the message carries the 1-based line number. It is
// noreturn, so checks that call it need no return path of their own.
[[noreturn]] void fail(int line, const QString& what)
{
    throw std::runtime_error(QStringLiteral("Linha %1 do catálogo de consultas: %2").arg(line).arg(what).toStdString());
}

// Maps the type word of a computed `field` line to a column: int, largeint, float, money, date,
// varchar(n) and decimal(p,s). A decimal always comes out as money. Any other word fails,
// including char(n) and time, which table descriptions accept. Example: "decimal(15,2)" gives
// Decimal with size 15, scale 2 and money set.
ColumnSchema computedType(const QString& word, int line)
{
    ColumnSchema c;
    static const QRegularExpression sized(QStringLiteral(R"(^varchar\((\d+)\)$)"));
    static const QRegularExpression dec(QStringLiteral(R"(^decimal\((\d+),(\d+)\)$)"));
    if (word == u"int")
        c.kind = ColumnKind::Integer;
    else if (word == u"largeint") {
        c.kind = ColumnKind::Integer;
        c.size = -1;
    } else if (word == u"float")
        c.kind = ColumnKind::Float;
    else if (word == u"money") {
        c.kind = ColumnKind::Float;
        c.money = true;
    } else if (word == u"date")
        c.kind = ColumnKind::Date;
    else if (auto m = sized.match(word); m.hasMatch()) {
        c.kind = ColumnKind::VarChar;
        c.size = m.captured(1).toInt();
    } else if (auto d = dec.match(word); d.hasMatch()) {
        c.kind = ColumnKind::Decimal;
        c.size = d.captured(1).toInt();
        c.scale = d.captured(2).toInt();
        c.money = true;
    } else
        fail(line, QStringLiteral("tipo desconhecido ") + word);
    return c;
}

} // namespace

// Linear case-insensitive search that returns the first match, so "codcli" finds a field declared
// CODCLI. The pointer points into `fields` and is no longer valid once that vector grows.
const FieldDef* QueryDef::field(const QString& n) const
{
    for (const auto& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Only Float, Decimal, Date and Time columns get a format. A non-money Float whose name starts
// with QTD or QTM, such as QTDPRO, shows three decimals, and other Floats show none. A money
// Decimal gets an empty format, while a non-money one gets two decimals.
QString QueryCatalog::defaultDisplayFormat(const ColumnSchema& c)
{
    switch (c.kind) {
    case ColumnKind::Float:
        if (!c.money && (c.name.startsWith(QStringLiteral("QTD"), Qt::CaseInsensitive) || c.name.startsWith(QStringLiteral("QTM"), Qt::CaseInsensitive)))
            return QStringLiteral("#0.000");
        return {};
    case ColumnKind::Decimal: return c.money ? QString() : QStringLiteral("#0.00");
    case ColumnKind::Date: return QStringLiteral("dd/mm/yyyy");
    case ColumnKind::Time: return QStringLiteral("hh:mm");
    default: return {};
    }
}

// Only six-letter text columns qualify, and the mask depends on both the stem and the size.
// Example: TELCLI of size 11 gets the nine-digit phone mask, size 10 the eight-digit one, and size
// 12 none. The stem is upper-cased first, so lower-case names match too.
QString QueryCatalog::defaultEditMask(const ColumnSchema& c)
{
    // Register columns are a three-letter stem and the table's suffix (TELCLI, CNPEMP).
    if (!c.isText() || c.name.size() != 6)
        return {};
    const QString stem = c.name.left(3).toUpper();
    if ((stem == u"TEL" || stem == u"CEL" || stem == u"FAX") && c.size == 10)
        return QStringLiteral("(99)9999-9999;0;");
    if ((stem == u"TEL" || stem == u"CEL" || stem == u"FAX") && c.size == 11)
        return QStringLiteral("(99)99999-9999;0;");
    if (stem == u"CEP" && c.size == 8)
        return QStringLiteral("99999-999;0;");
    if (stem == u"CNP" && c.size == 14)
        return QStringLiteral("99.999.999/9999-99;0;");
    if (stem == u"CPF" && c.size == 11)
        return QStringLiteral("999999999-99;0;");
    return {};
}

// One pass builds the queries in file order. Lookups are checked only afterwards, because the
// query they read may appear later in the file. lookupLines records each lookup's line in the same
// order the second loop visits lookup fields (query order, then field order), so errors found
// there still name the right line.
QueryCatalog QueryCatalog::parse(const QString& text, const Schema& schema)
{
    QueryCatalog cat;
    const QStringList lines = text.split(u'\n');
    std::vector<int> lookupLines; // parallel to the lookups to resolve
    for (int i = 0; i < lines.size(); ++i) {
        const int ln = i + 1;
        const QString raw = lines[i];
        const QString line = raw.trimmed();
        // Blank lines and lines starting with # are skipped, but they still count toward the line
        // numbers in messages.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString word = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1);
        if (word == u"query") {
            const QStringList w = rest.split(u' ', Qt::SkipEmptyParts);
            if (w.isEmpty())
                fail(ln, QStringLiteral("consulta sem nome"));
            QueryDef q;
            q.name = w[0];
            // The default data source replaces the first two characters of the name with "Ds":
            // "QuPedidoProd" gives "DsPedidoProd". `ds` overrides it and `nods` clears it. ds,
            // master and extrads consume the next word only when there is one; otherwise the word
            // falls through to the unknown-attribute failure.
            q.dataSource = QStringLiteral("Ds") + q.name.mid(2);
            for (int k = 1; k < w.size(); ++k) {
                if (w[k] == u"ds" && k + 1 < w.size())
                    q.dataSource = w[++k];
                else if (w[k] == u"nods")
                    q.dataSource.clear();
                else if (w[k] == u"master" && k + 1 < w.size())
                    q.master = w[++k];
                else if (w[k] == u"extrads" && k + 1 < w.size())
                    q.extraDataSource = w[++k];
                else if (w[k] == u"noparams")
                    q.paramCheck = false;
                else if (w[k] == u"noautoedit")
                    q.autoEdit = false;
                else
                    fail(ln, QStringLiteral("atributo desconhecido ") + w[k]);
            }
            // Names are compared exactly, since query() is case-sensitive.
            if (cat.query(q.name))
                fail(ln, QStringLiteral("consulta repetida ") + q.name);
            cat.queries_.push_back(std::move(q));
            continue;
        }
        // Every line other than `query` belongs to the latest query, so such a line before the
        // first query is rejected.
        if (cat.queries_.empty())
            fail(ln, QStringLiteral("linha fora de uma consulta"));
        QueryDef& q = cat.queries_.back();
        if (word == u"sql") {
            // The line is kept exactly, trailing blanks included: forms compare and extend it.
            q.sql << raw.mid(raw.indexOf(QStringLiteral("sql ")) + 4);
        } else if (word == u"fields") {
            const QStringList w = rest.split(u' ', Qt::SkipEmptyParts);
            // An empty `fields` line yields a null table and the same failure as an unknown table.
            // q.table takes the schema's spelling of the name, not the catalogue's.
            const TableSchema* t = w.isEmpty() ? nullptr : schema.table(w[0]);
            if (!t)
                fail(ln, QStringLiteral("tabela desconhecida"));
            q.table = t->name;
            // add rejects a name already present, compared case-insensitively, whether it came
            // from a column, a computed field or a lookup. Fields added here keep the default
            // Source::Column.
            const auto add = [&](const ColumnSchema& c) {
                if (q.field(c.name))
                    fail(ln, QStringLiteral("campo repetido ") + c.name);
                FieldDef f;
                f.name = c.name;
                f.column = c;
                q.fields.push_back(f);
            };
            // "fields produto" takes every column in schema order. "fields produto CODPRO DESPRO"
            // takes only those listed, in the listed order.
            if (w.size() == 1) {
                for (const auto& c : t->columns)
                    add(c);
            } else {
                for (int k = 1; k < w.size(); ++k) {
                    const ColumnSchema* c = t->column(w[k]);
                    if (!c)
                        fail(ln, QStringLiteral("coluna desconhecida ") + w[k]);
                    add(*c);
                }
            }
        } else if (word == u"field") {
            const QStringList w = rest.split(u' ', Qt::SkipEmptyParts);
            // A computed field is exactly a name and a type word. Unlike table fields, its name is
            // not checked against the fields already declared.
            if (w.size() != 2)
                fail(ln, QStringLiteral("campo mal escrito"));
            FieldDef f;
            f.source = FieldDef::Source::Computed;
            f.name = w[0];
            f.column = computedType(w[1], ln);
            // computedType leaves the name empty. It is set here so the column carries the field's
            // name, which defaultDisplayFormat reads.
            f.column.name = w[0];
            q.fields.push_back(f);
        } else if (word == u"lookup") {
            const QStringList w = rest.split(u' ', Qt::SkipEmptyParts);
            // The words are: name, key field, lookup query, that query's key field, its result
            // field and an optional size. The size sits in column.size only until the lookup is
            // resolved below.
            if (w.size() < 5 || w.size() > 6)
                fail(ln, QStringLiteral("lookup mal escrito"));
            FieldDef f;
            f.source = FieldDef::Source::Lookup;
            f.name = w[0];
            f.keyFields = w[1];
            f.lookupQuery = w[2];
            f.lookupKeyFields = w[3];
            f.lookupResultField = w[4];
            f.column.size = w.size() == 6 ? w[5].toInt() : 0;
            // The key field must already be declared in this query, so its `fields` or `field`
            // line has to come before the lookup.
            if (!q.field(f.keyFields))
                fail(ln, QStringLiteral("campo-chave desconhecido ") + f.keyFields);
            q.fields.push_back(f);
            lookupLines.push_back(ln);
        } else if (word == u"format") {
            // The first word names the field, and the rest of the line, blanks included, becomes
            // its display format.
            const QString name = rest.section(u' ', 0, 0);
            FieldDef* f = nullptr;
            // The loop does not stop at a match, so when several fields share the name, the last
            // one gets the format.
            for (auto& x : q.fields)
                if (x.name.compare(name, Qt::CaseInsensitive) == 0)
                    f = &x;
            if (!f)
                fail(ln, QStringLiteral("formato de campo desconhecido ") + name);
            f->displayFormat = rest.section(u' ', 1);
        } else {
            fail(ln, QStringLiteral("palavra desconhecida ") + word);
        }
    }

    // Lookups take the type of their result field in the query they read.
    std::size_t n = 0;
    for (auto& q : cat.queries_) {
        for (auto& f : q.fields) {
            if (f.source != FieldDef::Source::Lookup)
                continue;
            // n advances only on lookup fields, in the order they were pushed during parsing, so
            // lookupLines[n] is this field's line.
            const int ln = lookupLines[n++];
            const QueryDef* src = cat.query(f.lookupQuery);
            if (!src)
                fail(ln, QStringLiteral("consulta de lookup desconhecida ") + f.lookupQuery);
            // The key field is only checked for existence; only the result field's column is
            // copied.
            const FieldDef* key = src->field(f.lookupKeyFields);
            const FieldDef* res = src->field(f.lookupResultField);
            if (!key || !res)
                fail(ln, QStringLiteral("campo de lookup desconhecido em ") + f.lookupQuery);
            // The size from the lookup line is saved before the whole column is replaced by the
            // result's. Example: a varchar(100) result with 40 on the line becomes varchar(40).
            // With no size (0) or a non-text result, the result's own size stays. An AutoInc
            // result is stored as a plain Integer.
            const int size = f.column.size;
            f.column = res->column;
            f.column.name = f.name;
            if (f.column.kind == ColumnKind::AutoInc)
                f.column.kind = ColumnKind::Integer;
            if (size > 0 && f.column.isText())
                f.column.size = size;
        }
    }
    // The master check runs after every query is read, so a detail query may come before its
    // master. The master must equal some query's dataSource or extraDataSource. This failure
    // carries no line number.
    for (const auto& q : cat.queries_) {
        if (q.master.isEmpty())
            continue;
        bool found = false;
        for (const auto& m : cat.queries_)
            found = found || m.dataSource == q.master || m.extraDataSource == q.master;
        if (!found)
            throw std::runtime_error(QStringLiteral("Mestre %1 de %2 não existe.").arg(q.master, q.name).toStdString());
    }
    return cat;
}

const QueryCatalog& QueryCatalog::builtIn()
{
    // Parsed on the first call only. Static local initialisation is thread-safe, and if it throws,
    // the next call tries again.
    static const QueryCatalog cat = [] {
        QFile f(QStringLiteral(":/zedmar/data/schema/queries.txt"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("Catálogo de consultas não encontrado.");
        return parse(QString::fromUtf8(f.readAll()), Schema::builtIn());
    }();
    return cat;
}

// Compares exactly, unlike field() and Schema::table(), and returns the first query with that
// name.
const QueryDef* QueryCatalog::query(const QString& name) const
{
    for (const auto& q : queries_)
        if (q.name == name)
            return &q;
    return nullptr;
}

// A fixed list kept apart from the catalogue; its names are not checked against the parsed queries
// here.
const QStringList& QueryCatalog::connectOrder()
{
    static const QStringList order = {
        "QuEmpresa", "QuCidade", "QuVendedor", "QuSecao", "QuGrupo", "QuBanco", "QuCliente", "QuFornecedor",
        "QuUnidade", "QuProduto", "QuPlano", "QuPedido", "QuFluxoVenda", "QuPedidoProd", "QuPedidoVenc",
        "QuPedidoSomaProd", "QuPedidoMax", "QuPedidoSomaVenc", "QuPedidoProdSomaQtdGroup", "QuReceber", "QuPagar",
        "QuEntEstoque", "QuEntEstoqueProd", "QuEntEstoqueProdSomaQtdGroup", "QuSaiEstoque", "QuSaiEstoqueProd",
        "QuSaiEstoqueProdSomaQtdGroup", "QuSaiEstoqueSomaProd", "QuEntEstoqueSomaProd", "QuOrcamento",
        "QuOrcamentoProd", "QuOrcamentoVenc", "QuOrcamentoSomaProd", "QuOrcamentoSomaVenc", "QuUsuario", "QuCheque",
        "QuVenda", "QuVendaProd", "QuVendaMax", "QuVendaProdSomaQtdGroup", "QuConfig", "QuMensalidade", "QuCOF",
        "QuNFSaida", "QuNFSaidaProd", "QuNFSaidaVenc", "QuNFSaidaProdSomaQtdGroup", "QuNFSaidaSomaProd",
        "QuNFSaidaSomaVenc", "QuDuplicidade", "QuNFEntrada", "QuNFEntradaProd", "QuNFEntradaVenc",
        "QuNFEntradaProdSomaQtdGroup", "QuNFEntradaSomaProd", "QuNFEntradaSomaVenc", "QuTributo",
        "QuNFSaidaClienteUF", "QuNFSaidaEmpresaUF", "QuListaPreco", "QuFuncionario", "QuRecibo", "QuDuplicidade2",
        "QuOsSomaProd", "QuOSSomaVenc", "QuOS", "QuOsProd", "QuOsVenc", "QuOSProdSomaQtdGroup", "QuTransferencia",
        "QuContaCli", "QuTempProd", "QuHistoricoCli", "QuHistoricoFor", "QuCaixa", "QuCaixaSaldo", "QuEtiqueta",
        "QuEtiqueta2", "QuRequisicao", "QuRequisicaoProd", "QuRequisicaoSomaProd", "QuBoleto", "QuTransportadora",
        "QuVeiculo", "QuNFSaidaServ", "QuNFSaidaSomaServ", "QuBoletoCarteira", "QuNCM", "QuPagarFunDetalhe",
        "QuFuncionarioDetalhe", "QuPagarDetalheSomaDes", "QuPagarDetalheSomaAcre", "QuFuncionarioDetalheValida",
        "QuPedido2", "QuPedidoProd2", "QuPedidoVenc2", "QuPedidoSomaProd2", "QuPedidoMax2", "QuPedidoSomaVenc2",
        "QuPedidoProdSomaQtdGroup2", "QuQuartos", "QuRota", "QuRotaCidade", "QuModeloNFE", "QuProdutoLote",
        "QuDuplicidade3", "QuVendaVenc", "QuProducao", "QuCEST", "QuRomaneio", "QuLimiteCredito", "QuPlanilha",
        "QuPlanilhaCusto", "QuAuxVendaNomePC", "QuOSLabel", "QuRomaneioLog", "QuDIFAL", "QuRomaneioProd",
        "QuVendaSomaProd", "QuProdutoTemp3", "QuContador", "QuControleSalaTipo", "QuIntermediador", "QuWhatsApp",
        "QuProdutoFoto", "QuProdutoConsulta", "QuBoleto3", "QuVendedorAtivo", "QuOSSituacao", "QuOrcSituacao",
        "QuTempFor", "QuListagem", "QuListagemProd", "QuCobrancaPIX", "QuICMSPadrao", "QuProdutoConfereQTD"};
    return order;
}

} // namespace zedmar
