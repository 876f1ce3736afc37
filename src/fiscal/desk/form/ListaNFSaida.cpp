/*
 * Builds the SQL lines and bound parameters of the invoice list and loads them into a query.
 * `inicial`, `busca` and `ordenada` each return a Consulta. `aplica` then runs it on a TADOQuery.
 * The helpers in the anonymous namespace give the three shared pieces: the checked column, the
 * kind filter and the order/limit clause.
 */
#include "fiscal/desk/form/ListaNFSaida.h"

#include "platform/data/ADOQuery.h"
#include "platform/data/Parameters.h"

#include <QHash>

namespace zedmar {

namespace {

QString coluna(const QString& campo)
{
    // Any name outside campos() falls back to "cliente.nomcli", so only listed column names are
    // ever placed in the SQL text.
    return ListaNFSaida::campos().contains(campo) ? campo : ListaNFSaida::campos().first();
}

QString ordem(const ListaNFSaida::Opcoes& o)
{
    if (o.todos)
        return QStringLiteral("order by nfsaida.codnfs desc");
    // The limit is clamped: 20000 becomes "limit 9999" and -5 becomes "limit 0".
    return QStringLiteral("order by nfsaida.codnfs desc limit ") + QString::number(qBound(0, o.limite, 9999));
}

QString tipo(const ListaNFSaida::Opcoes& o)
{
    switch (o.tipo) {
    case ListaNFSaida::Tipo::NFe: return QStringLiteral(" and nfsaida.tipodoc = \"NFE\"");
    case ListaNFSaida::Tipo::NFCe: return QStringLiteral(" and nfsaida.tipodoc = \"NFC\"");
    case ListaNFSaida::Tipo::Ambas: break;
    }
    return {};
}

} // namespace

const QStringList& ListaNFSaida::campos()
{
    static const QStringList c = {QStringLiteral("cliente.nomcli"),    QStringLiteral("nfsaida.numenfs"),
                                  QStringLiteral("nfsaida.totnfs"),    QStringLiteral("nfsaida.numeroped"),
                                  QStringLiteral("cliente.razcli"),    QStringLiteral("vendedor.nomven")};
    return c;
}

ListaNFSaida::Consulta ListaNFSaida::inicial(const Opcoes& o)
{
    Consulta c;
    // No join and no parameters; the kind filter is the only where clause.
    c.sql << QStringLiteral("select * from nfsaida");
    if (o.tipo == Tipo::NFe)
        c.sql << QStringLiteral("where tipodoc = \"NFE\"");
    else if (o.tipo == Tipo::NFCe)
        c.sql << QStringLiteral("where tipodoc = \"NFC\"");
    c.sql << ordem(o);
    return c;
}

ListaNFSaida::Consulta ListaNFSaida::busca(const Opcoes& o, const QString& texto, Modo modo)
{
    Consulta c;
    const QString campo = coluna(o.campo);
    // The CPF/CNPJ search ignores `campo`, `modo` and `tipo`: it always matches the start of
    // NFCCPFCNPJ and limits the list to the NFC kind.
    if (o.cpfCnpj) {
        c.sql << QStringLiteral("select nfsaida.* from nfsaida, cliente")
              << QStringLiteral("where nfsaida.codcli = cliente.codcli and nfsaida.NFCCPFCNPJ like :t0 and nfsaida.tipodoc = \"NFC\"");
        c.parametros.append({QStringLiteral("t0"), data::likePrefix(texto)});
        c.sql << ordem(o);
        return c;
    }
    // Searching by seller joins `vendedor` instead of `cliente` and always matches from the start,
    // whatever the mode.
    const bool vendedor = campo == QLatin1String("vendedor.nomven");
    if (vendedor)
        c.sql << QStringLiteral("select nfsaida.* from nfsaida, vendedor");
    else
        c.sql << QStringLiteral("select nfsaida.* from nfsaida, cliente");
    QString onde = vendedor ? QStringLiteral("where nfsaida.codven = vendedor.codven") : QStringLiteral("where nfsaida.codcli = cliente.codcli");
    QStringList padroes;
    // Examples: Aproximada with "ana silva" gives two patterns, one per word. "ana" has no space
    // and " ana silva" starts with one, so each gives a single anywhere pattern for the whole
    // text.
    if (modo == Modo::Prefixo || vendedor)
        padroes << data::likePrefix(texto);
    else if (modo == Modo::Contem || !texto.contains(QLatin1Char(' ')) || texto.startsWith(QLatin1Char(' ')))
        padroes << data::likeAnywhere(texto);
    else {
        const QStringList palavras = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Words after the fifth are ignored.
        for (const QString& p : palavras.mid(0, 5))
            padroes << data::likeAnywhere(p);
    }
    // Each pattern adds its own "and <column> like :tN", with N = 0, 1, 2…, so with several words
    // every word must appear.
    for (int i = 0; i < padroes.size(); ++i) {
        const QString nome = QStringLiteral("t%1").arg(i);
        onde += QStringLiteral(" and ") + campo + QStringLiteral(" like :") + nome;
        c.parametros.append({nome, padroes.at(i)});
    }
    c.sql << onde + tipo(o) << ordem(o);
    return c;
}

ListaNFSaida::Consulta ListaNFSaida::ordenada(const Opcoes& o, const QString& texto, bool aproximada, int coluna_, bool descendente)
{
    // Only these title indexes sort; 3, 4 and any index above 8 give an empty Consulta.
    static const QHash<int, QString> ordens = {{0, QStringLiteral("order by numenfs")},
                                               {1, QStringLiteral("order by vendedor.nomven")},
                                               {2, QStringLiteral("order by cliente.nomcli")},
                                               {5, QStringLiteral("order by nfsaida.emisnfs")},
                                               {6, QStringLiteral("order by nfsaida.totnfs")},
                                               {7, QStringLiteral("order by nfsaida.numeroped")},
                                               {8, QStringLiteral("order by nfsaida.TIPODOC")}};
    Consulta c;
    if (!ordens.contains(coluna_))
        return c;
    // The where clause joins all three tables, so an invoice without a matching customer or seller
    // row is not listed. There is no kind filter and no limit.
    c.sql << QStringLiteral("select nfsaida.* from nfsaida, cliente, vendedor")
          << QStringLiteral("where nfsaida.codcli = cliente.codcli and nfsaida.codven = vendedor.codven and ") + coluna(o.campo) +
                 QStringLiteral(" like :t0")
          << ordens.value(coluna_) + (descendente ? QStringLiteral(" desc") : QString());
    // An approximate search here matches the whole text anywhere, not word by word.
    c.parametros.append({QStringLiteral("t0"), aproximada ? data::likeAnywhere(texto) : data::likePrefix(texto)});
    return c;
}

void ListaNFSaida::aplica(TADOQuery& q, const Consulta& c)
{
    // The query is closed before its SQL is replaced. Parameters are set only after every line is
    // added, so each ":name" exists when it is looked up.
    q.Close();
    q.SQL.Clear();
    for (const QString& linha : c.sql)
        q.SQL.Add(linha);
    for (const auto& [nome, valor] : c.parametros)
        q.ParamByName(nome).setValue(valor);
    q.Open();
}

} // namespace zedmar
