/*
 * Holds the catalogue-wide operations of the product maintenance window. linhaProduto reads one
 * product's columns into a map keyed by upper-case column name; the bulk rewrites read through it
 * and skip codes whose row is gone. The bulk rewrites and ZeraEstoque run one bound update per
 * product code taken from the list, so they touch only what was listed. ColunaRepetivel and
 * RepeteValor share the order of ColunaRepetida. ReapontaItensProduto walks TabelasItensProduto
 * inside one transaction.
 */
#include "products/maintenance/ManutencaoProduto.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

namespace zedmar::products {

namespace {

// Grouped with a "having count(*) > 1" line, this head gives one row per repeated value, not every
// product that shares it.
const QString kDuplicados = QStringLiteral("select produto.*, count(*) from produto");

// One product's columns, read by a bound statement.
QVariantMap linhaProduto(TADOConnection& c, int codpro, const QString& colunas)
{
    TADOQuery q(nullptr, &c);
    q.SQL.Add(QStringLiteral("select ") + colunas + QStringLiteral(" from produto where codpro = :codpro"));
    q.ParamByName(QStringLiteral("codpro")).setValue(codpro);
    q.Open();
    QVariantMap m;
    if (q.IsEmpty())
        return m;
    for (const QString& coluna : colunas.split(QStringLiteral(", ")))
        m.insert(coluna.toUpper(), q.FieldByName(coluna)->Value());
    return m;
}

// A missing key gives an empty string, so callers cannot tell an absent column from an empty one.
QString texto(const QVariantMap& m, const char* coluna)
{
    return m.value(QLatin1String(coluna)).toString();
}

} // namespace

// Built once. The constructor fills ComboBox1 in this order, and Verificar indexes this list by
// the combo's index, so the two orders must stay the same. The third field names the search button
// that Verificar selects after listing. An empty message, as in the GTIN-missing check, shows
// nothing.
const QList<Verificacao>& Verificacoes()
{
    static const QList<Verificacao> lista = {
        {QStringLiteral("Verificar Códigos Internos Duplicados"),
         {kDuplicados, QStringLiteral("where produto.invisivel=\"N\" and produto.codigo <> \"\""),
          QStringLiteral("group by codigo having count(*) > 1"), QStringLiteral("order by codigo")},
         QStringLiteral("cxRadioButton5"),
         QStringLiteral("Todos os produtos listados abaixo estão com os Códigos Internos duplicado.\r\nÉ possível imprimir a lista "
                        "como alterar o Código Interno a sua maneira.")},
        {QStringLiteral("Verificar Código de Barras Duplicados"),
         {kDuplicados, QStringLiteral("where produto.invisivel=\"N\" and produto.idepro <> \"\""),
          QStringLiteral("group by idepro having count(*) > 1"), QStringLiteral("order by idepro")},
         QStringLiteral("cxRadioButton1"),
         QStringLiteral("Todos os produtos listados abaixo estão com os Códigos de Barras duplicado.\r\nÉ possível imprimir a lista "
                        "como alterar o Código de Barras a sua maneira.")},
        {QStringLiteral("Verificar Descrição de Produtos Duplicados"),
         {kDuplicados, QStringLiteral("where produto.invisivel=\"N\" and produto.despro <> \"\""),
          QStringLiteral("group by despro having count(*) > 1"), QStringLiteral("order by despro")},
         QStringLiteral("cxRadioButton2"),
         QStringLiteral("Todos os produtos listados abaixo estão com a Descrição duplicada.\r\nÉ possível imprimir a lista como "
                        "alterar a Descrição a sua maneira.")},
        {QStringLiteral("Verificar Produtos Invisíveis"),
         {QStringLiteral("select produto.* from produto"), QStringLiteral("where produto.invisivel=\"S\""), QStringLiteral("order by despro")},
         QStringLiteral("cxRadioButton2"), QStringLiteral("Todos os produtos listados abaixo estão setados como Invisíveis.")},
        {QStringLiteral("Verificar Produtos sem GTIN/Cód. de Barras"),
         {QStringLiteral("select produto.* from produto"),
          QStringLiteral("where produto.invisivel=\"N\" and (cean is null or cean = \"\" or cean  = \"SEM GTIN\")"),
          QStringLiteral("order by cean, despro")},
         QStringLiteral("cxRadioButton2"), QString()},
        {QStringLiteral("Verificar GTIN/Código de Barras Duplicados"),
         {kDuplicados, QStringLiteral("where produto.invisivel=\"N\" and produto.cean <> \"\""),
          QStringLiteral("group by cean having count(*) > 1"), QStringLiteral("order by despro")},
         QStringLiteral("cxRadioButton2"),
         QStringLiteral("Todos os produtos listados abaixo estão com o GTIN/Cód. de Barras duplicados.\r\nÉ possível imprimir a "
                        "lista como alterar a sua maneira.")},
    };
    return lista;
}

// An inactive query gives an empty list. Otherwise the code is read for each row from 0 to
// RecordCount-1 while a RowReader for that row exists.
QList<int> CodigosListados(TADOQuery* lista)
{
    QList<int> codigos;
    if (!lista->Active())
        return codigos;
    for (int row = 0; row < lista->RecordCount(); ++row) {
        RowReader leitor(*lista, row);
        codigos << lista->FieldByName(QStringLiteral("CODPRO"))->AsInteger();
    }
    return codigos;
}

int InsereGtinNoCodigoBarras(TADOConnection& c, const QList<int>& produtos)
{
    int alterados = 0;
    for (int codpro : produtos) {
        const QVariantMap p = linhaProduto(c, codpro, QStringLiteral("CODIGO, IDEPRO, cEAN"));
        // The length test below uses the untrimmed value, while the value written is trimmed.
        const QString gtin = texto(p, "CEAN").trimmed();
        // Example: CEAN "7891234567895" has 13 characters, so the product is changed. A CEAN of 11
        // characters or fewer is left alone.
        if (p.isEmpty() || texto(p, "CEAN").size() <= 11)
            continue;
        QString codigo = texto(p, "CODIGO");
        // Example: codpro 100 with CODIGO "100" and IDEPRO "7890" ends with CODIGO "7890" and
        // IDEPRO set to the GTIN. Any other CODIGO is rewritten unchanged.
        if (codigo == QString::number(codpro) && texto(p, "IDEPRO") != codigo)
            codigo = texto(p, "IDEPRO").trimmed();
        c.Execute(QStringLiteral("update produto set CODIGO = :codigo, IDEPRO = :idepro where codpro = :codpro"),
                  {{QStringLiteral("codigo"), codigo}, {QStringLiteral("idepro"), gtin}, {QStringLiteral("codpro"), codpro}});
        ++alterados;
    }
    return alterados;
}

int InsereInternoNoCodigoBarras(TADOConnection& c, const QList<int>& produtos)
{
    for (int codpro : produtos)
        c.Execute(QStringLiteral("update produto set IDEPRO = trim(CODIGO) where codpro = :codpro"), {{QStringLiteral("codpro"), codpro}});
    // Gives the number of codes given, not the number of rows the database changed.
    return int(produtos.size());
}

int AtualizaCodigosInternos(TADOConnection& c, const QList<int>& produtos)
{
    // Reads 22 columns: IDEPRO, DESPRO and ten DESCRICAOk/CODIGOk pairs.
    QStringList colunas{QStringLiteral("IDEPRO"), QStringLiteral("DESPRO")};
    for (int k = 1; k <= 10; ++k)
        colunas << QStringLiteral("DESCRICAO%1").arg(k) << QStringLiteral("CODIGO%1").arg(k);
    for (int codpro : produtos) {
        const QVariantMap p = linhaProduto(c, codpro, colunas.join(QStringLiteral(", ")));
        if (p.isEmpty())
            continue;
        const QString idepro = texto(p, "IDEPRO");
        // Example: codpro 42 with IDEPRO "7891234567895" (13 characters) gets CODIGO "42". With
        // IDEPRO "A12" it gets CODIGO "A12".
        const QString codigo = idepro.size() >= 13 ? QString::number(codpro) : idepro;
        QStringList sets{QStringLiteral("CODIGO = :codigo")};
        QVariantMap novos{{QStringLiteral("codigo"), codigo}};
        QString codigo1 = texto(p, "CODIGO1");
        for (int k = 1; k <= 10; ++k) {
            const QString des = p.value(QStringLiteral("DESCRICAO%1").arg(k)).toString();
            const QString cod = p.value(QStringLiteral("CODIGO%1").arg(k)).toString();
            // A supplier pair gets IDEPRO as its code only when it has a description, has no code,
            // and IDEPRO is not the key itself.
            if (!des.isEmpty() && cod.isEmpty() && idepro != QString::number(codpro)) {
                sets << QStringLiteral("CODIGO%1 = :c%1").arg(k);
                novos.insert(QStringLiteral("c%1").arg(k), idepro);
                if (k == 1)
                    codigo1 = idepro;
            }
        }
        // Only when the first pair is wholly empty does it take the new internal code and the
        // product description.
        if (texto(p, "DESCRICAO1").isEmpty() && codigo1.isEmpty()) {
            sets << QStringLiteral("CODIGO1 = :codigo1") << QStringLiteral("DESCRICAO1 = :descricao1");
            novos.insert(QStringLiteral("codigo1"), codigo);
            novos.insert(QStringLiteral("descricao1"), texto(p, "DESPRO"));
        }
        novos.insert(QStringLiteral("codpro"), codpro);
        // The SET list varies per product, so the statement is built each time and each name in
        // `novos` is bound to its parameter.
        TADOCommand comando(nullptr, &c);
        comando.setCommandText(QStringLiteral("update produto set ") + sets.join(QStringLiteral(", "))
                               + QStringLiteral(" where codpro = :codpro"));
        for (auto it = novos.cbegin(); it != novos.cend(); ++it)
            comando.Parameters.ParamByName(it.key()).setValue(it.value());
        comando.Execute();
    }
    // Counts skipped codes too.
    return int(produtos.size());
}

int ZeraEstoque(TADOConnection& c, const QList<int>& produtos)
{
    for (int codpro : produtos)
        c.Execute(QStringLiteral("update produto set qtdpro = 0 where codpro = :codpro"), {{QStringLiteral("codpro"), codpro}});
    return int(produtos.size());
}

std::optional<ColunaRepetida> ColunaRepetivel(const QString& campo)
{
    // Case-insensitive. Any other field gives nothing, and CelulaEditada then only posts.
    const QString c = campo.toUpper();
    if (c == QLatin1String("QTDPRO"))
        return ColunaRepetida::Quantidade;
    if (c == QLatin1String("PREPRO"))
        return ColunaRepetida::Preco;
    if (c == QLatin1String("INVISIVEL"))
        return ColunaRepetida::Invisivel;
    if (c == QLatin1String("ESTNEGATIVO"))
        return ColunaRepetida::EstoqueNegativo;
    if (c == QLatin1String("COMPRO"))
        return ColunaRepetida::Comissao;
    return std::nullopt;
}

void RepeteValor(TADOConnection& c, ColunaRepetida coluna, const QVariant& valor, const QList<int>& produtos)
{
    // Indexed by int(coluna), so this array must follow the order of ColunaRepetida. Only the
    // value is bound; the column name comes from this fixed table.
    static const char* const nomes[] = {"qtdpro", "prepro", "INVISIVEL", "ESTNEGATIVO", "compro"};
    const QString sql = QStringLiteral("update produto set %1 = :valor where codpro = :codpro").arg(QLatin1String(nomes[int(coluna)]));
    for (int codpro : produtos)
        c.Execute(sql, {{QStringLiteral("valor"), valor}, {QStringLiteral("codpro"), codpro}});
}

const QStringList& TabelasItensProduto()
{
    static const QStringList tabelas = {
        QStringLiteral("nfentradaprod"), QStringLiteral("orcamentoprod"),  QStringLiteral("pedidoprod"),
        QStringLiteral("vendaprod"),     QStringLiteral("nfsaidaprod"),    QStringLiteral("pedidoprod2"),
        QStringLiteral("entestoqueprod"), QStringLiteral("saiestoqueprod"), QStringLiteral("osprod"),
    };
    return tabelas;
}

std::optional<int> CodigoDigitado(const QString& texto)
{
    bool ok = false;
    const int codigo = texto.trimmed().toInt(&ok);
    // Example: " 31 " gives 31. "0", "-5", "+31", "3a" and values that overflow int all give
    // nothing.
    if (!ok || codigo <= 0 || texto.trimmed().startsWith(u'+'))
        return std::nullopt;
    return codigo;
}

int ReapontaItensProduto(TADOConnection& c, int certo, int errado)
{
    // The commit is reached only after the update of every table in TabelasItensProduto has run.
    TransactionGuard transacao(c);
    qint64 movidos = 0;
    for (const QString& tabela : TabelasItensProduto())
        movidos += c.Execute(QStringLiteral("update ") + tabela + QStringLiteral(" set codpro = :certo where codpro = :errado"),
                             {{QStringLiteral("certo"), certo}, {QStringLiteral("errado"), errado}});
    transacao.commit();
    // Sums the affected rows reported for all tables, then narrows the sum to int.
    return int(movidos);
}

} // namespace zedmar::products
