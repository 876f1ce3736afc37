/*
 * Builds each lookup statement as an Instrucao: lines are appended in order, and values are
 * appended through liga, which names each new value :pN after the count so far, so the first bound
 * value is :p1 and abre binds valores[n] to p(n+1). Builders differ in which conditions they join
 * with "and", whether onde adds the visibility test, and the order line. The 200-row limit lives
 * in the order text, so the bulk tools remove it there. Column names are pasted into the text,
 * while typed text and codes are always bound.
 */
#include "products/lookup/BuscaProduto.h"

#include "platform/data/ADOQuery.h"
#include "platform/data/Parameters.h"

#include <QHash>

namespace zedmar::products {

namespace {

constexpr int kMaxPalavras = 5;
const QString kVisivel = QStringLiteral("invisivel=\"N\"");
const QString kOrdemDigitada = QStringLiteral("order by produto.despro limit 200");

QString p(const Instrucao& i)
{
    return QStringLiteral(":p%1").arg(i.valores.size());
}

// Adds a bound value and gives its parameter.
QString liga(Instrucao& i, const QVariant& valor)
{
    i.valores << valor;
    return p(i);
}

QString filtroSecao(Instrucao& i, const EstadoBusca& e)
{
    return QStringLiteral("codsec = ") + liga(i, e.secao);
}

QString filtroGrupo(Instrucao& i, const EstadoBusca& e)
{
    return QStringLiteral("codgru = ") + liga(i, e.grupo);
}

// The conditions joined into a where line, with the visibility condition unless left out.
QString onde(QStringList condicoes, bool visivel)
{
    // The visibility test always goes last, after the search and filter conditions; with no
    // conditions and no visibility the where line is an empty text.
    if (visivel)
        condicoes << kVisivel;
    return condicoes.isEmpty() ? QString() : QStringLiteral("where ") + condicoes.join(QStringLiteral(" and "));
}

void linha(Instrucao& i, const QString& texto)
{
    if (!texto.isEmpty())
        i.linhas << texto;
}

} // namespace

const QList<ColunaBusca>& ColunasBusca()
{
    static const QList<ColunaBusca> colunas = {
        {"cxRadioButton1", "produto.idepro", "idepro"},
        {"cxRadioButton2", "produto.despro", "despro"},
        {"cxRadioButton3", "produto.marpro", "marpro"},
        {"cxRadioButton4", "produto.qtdpro", "qtdpro"},
        {"cxRadioButton5", "produto.prepro", "prepro"},
        {"cxRadioButton6", "produto.codigo", "codigo"},
        {"cxRadioButton7", "produto.PARTILEIRA", ""},
    };
    return colunas;
}

QString ColunaDoFiltro(const QString& filtro)
{
    // Checked before the loop because the shelf entry's filter is empty: without it an empty
    // FILTRO would map to produto.PARTILEIRA.
    if (filtro.isEmpty())
        return {};
    for (const ColunaBusca& c : ColunasBusca())
        if (filtro == QLatin1String(c.filtro))
            return QLatin1String(c.coluna);
    return {};
}

void Instrucao::abre(TADOQuery* q) const
{
    // The query is closed before its text changes, and values are bound by position only after the
    // lines are in, valores[0] to p1.
    q->Close();
    q->SQL.Clear();
    for (const QString& l : linhas)
        q->SQL.Add(l);
    for (int n = 0; n < valores.size(); ++n)
        q->ParamByName(QStringLiteral("p%1").arg(n + 1)).setValue(valores.at(n));
    q->Open();
}

QStringList PalavrasBusca(const QString& texto)
{
    // Example: "porca  m8 inox" gives "porca", "m8" and "inox", because the double blank yields no
    // empty word; " porca m8" and "porca" stay whole; a text of six words keeps the first five.
    if (!texto.contains(u' ') || texto.startsWith(u' '))
        return {texto};
    return texto.split(u' ', Qt::SkipEmptyParts).mid(0, kMaxPalavras);
}

Instrucao BuscaDigitada(const EstadoBusca& e)
{
    Instrucao i;
    i.linhas << e.primeiraLinha;
    QStringList condicoes;
    const bool semFiltro = e.todasSecoes && e.todosGrupos;
    // Word search needs the approximate box, no section or group filter and not the bulk tools:
    // "porca m8" then becomes two anywhere patterns joined with "and", so a description must
    // contain both words, in either order.
    const bool palavras = e.aproximada && semFiltro && !e.listaCompleta;
    if (palavras) {
        for (const QString& palavra : PalavrasBusca(e.texto))
            condicoes << e.coluna + QStringLiteral(" like ") + liga(i, data::likeAnywhere(palavra));
    } else {
        // Outside word search the text is one pattern, matched anywhere when approximate and as a
        // prefix otherwise; each filter that is on adds its code as a further bound value after
        // it.
        const QString padrao = e.aproximada ? data::likeAnywhere(e.texto) : data::likePrefix(e.texto);
        condicoes << e.coluna + QStringLiteral(" like ") + liga(i, padrao);
        if (!e.todasSecoes)
            condicoes << filtroSecao(i, e);
        if (!e.todosGrupos)
            condicoes << filtroGrupo(i, e);
    }
    // The bulk tools never get the visibility test; the auto-parts plain picker gets it only when
    // words were searched, so its filtered or exact searches also list hidden products.
    i.linhas << onde(condicoes, !e.listaCompleta && (!e.visivelSoAproximada || palavras));
    i.linhas << (e.listaCompleta ? QStringLiteral("order by produto.despro") : kOrdemDigitada);
    return i;
}

Instrucao SecaoEscolhida(const EstadoBusca& e)
{
    Instrucao i;
    i.linhas << e.primeiraLinha;
    // The section code is the only bound value; there is no typed-text condition and no order
    // line, so the row order is left to the database.
    i.linhas << onde({filtroSecao(i, e)}, !e.visivelSoAproximada && !e.listaCompleta);
    return i;
}

Instrucao GrupoEscolhido(const EstadoBusca& e)
{
    Instrucao i;
    i.linhas << e.primeiraLinha;
    QStringList condicoes;
    // When the section filter is on, its code binds first (:p1) and the group code second; with
    // all sections the group code is :p1.
    if (!e.todasSecoes)
        condicoes << filtroSecao(i, e);
    condicoes << filtroGrupo(i, e);
    i.linhas << onde(condicoes, !e.visivelSoAproximada && !e.listaCompleta);
    return i;
}

namespace {

// Both "all" boxes ticked: the first 200 listed products.
Instrucao todos(const EstadoBusca& e, const QString& ordem)
{
    Instrucao i;
    i.linhas << e.primeiraLinha;
    // The auto-parts plain picker and the bulk tools get no where line at all, so hidden products
    // are listed too.
    linha(i, e.visivelSoAproximada || e.listaCompleta ? QString() : QStringLiteral("where invisivel = \"N\""));
    // For the bulk tools "order by produto.Despro limit 200" becomes "order by produto.Despro".
    i.linhas << (e.listaCompleta ? QString(ordem).remove(QStringLiteral(" limit 200")) : ordem);
    return i;
}

} // namespace

Instrucao TodasSecoesClicada(const EstadoBusca& e)
{
    if (!e.todasSecoes)
        return SecaoEscolhida(e);
    return todos(e, QStringLiteral("order by produto.Despro limit 200"));
}

Instrucao TodosGruposClicado(const EstadoBusca& e)
{
    // Groups ticked with a section chosen falls back to the section list; groups unticked gives
    // the chosen group; both ticked gives every product.
    if (e.todosGrupos && !e.todasSecoes)
        return SecaoEscolhida(e);
    if (!e.todosGrupos)
        return GrupoEscolhido(e);
    return todos(e, QStringLiteral("order by despro limit 200"));
}

Instrucao BuscaAplicacao(const EstadoBusca& e, const QString& aplic, const QString& ano, int pares, bool comVisivel)
{
    Instrucao i;
    i.linhas << QStringLiteral("select * from produto");
    QStringList condicoes;
    if (comVisivel)
        condicoes << QStringLiteral("produto.invisivel=\"N\"");
    // `sempreDentro` forces an anywhere pattern for the pairs in the quick-sale variant; the typed
    // text always passes false and follows the approximate box.
    const auto padrao = [&](const QString& t, bool sempreDentro) {
        return e.aproximada || sempreDentro ? data::likeAnywhere(t) : data::likePrefix(t);
    };
    condicoes << e.coluna + QStringLiteral(" like ") + liga(i, padrao(e.texto, false));
    if (!e.todasSecoes)
        condicoes << filtroSecao(i, e);
    if (!e.todosGrupos)
        condicoes << filtroGrupo(i, e);
    // One bound value each for the application and the year, used by every pair.
    const QString pAplic = liga(i, padrao(aplic, comVisivel));
    const QString pAno = liga(i, padrao(ano, comVisivel));
    QStringList aplicacoes, anos;
    // With no filters and pares 2 this gives "(aplicacao1 like :p2 or aplicacao2 like :p2)" and
    // "(anoapl1 like :p3 or anoapl2 like :p3)"; the text is :p1, and each filter that is on shifts
    // both names by one.
    for (int n = 1; n <= pares; ++n) {
        aplicacoes << QStringLiteral("aplicacao%1 like %2").arg(n).arg(pAplic);
        anos << QStringLiteral("anoapl%1 like %2").arg(n).arg(pAno);
    }
    condicoes << u'(' + aplicacoes.join(QStringLiteral(" or ")) + u')';
    condicoes << u'(' + anos.join(QStringLiteral(" or ")) + u')';
    // When visibility is wanted it is already the first condition, with the table-qualified name,
    // so onde adds none.
    i.linhas << onde(condicoes, false);
    i.linhas << kOrdemDigitada;
    return i;
}

std::optional<Instrucao> OrdenadaPorTitulo(const EstadoBusca& e, int column, bool desc)
{
    static const QHash<int, QString> ordens = {
        {2, QStringLiteral("produto.idepro")},
        {3, QStringLiteral("produto.codigo")},
        {4, QStringLiteral("produto.despro")},
        {5, QStringLiteral("produto.marpro")},
        {7, QStringLiteral("produto.qtdpro")},
        {8, QStringLiteral("produto.prepro")},
        {10, QStringLiteral("produto.partileira")},
        {11, QStringLiteral("produto.ULTALTPREPRO")},
    };
    // Columns 10 and 11 sort only with ordemAutopecas; columns 0, 1, 6 and 9 never give a
    // statement.
    if (!ordens.contains(column) || (column >= 10 && !e.ordemAutopecas))
        return std::nullopt;
    return OrdenadaVisiveis(e, ordens.value(column), desc);
}

Instrucao OrdenadaVisiveis(const EstadoBusca& e, const QString& chave, bool desc)
{
    Instrucao i;
    i.linhas << QStringLiteral("select produto.* from produto");
    const QString padrao = e.aproximada ? data::likeAnywhere(e.texto) : data::likePrefix(e.texto);
    // Only visible products matching the typed text; the section and group filters and the 200-row
    // limit are not applied.
    i.linhas << QStringLiteral("where produto.invisivel=\"N\" and ") + e.coluna + QStringLiteral(" like ") + liga(i, padrao);
    i.linhas << QStringLiteral("order by ") + chave + (desc ? QStringLiteral(" desc") : QStringLiteral(" "));
    return i;
}

Instrucao OrdenadaComSecaoGrupo(const EstadoBusca& e, const QString& chave, bool desc)
{
    Instrucao i;
    // Joining secao and grupo keeps only products whose CODSEC and CODGRU have a row there; there
    // is no visibility test, so hidden products come too.
    i.linhas << QStringLiteral("select produto.* from produto, secao,grupo ");
    const QString padrao = e.aproximada ? data::likeAnywhere(e.texto) : data::likePrefix(e.texto);
    i.linhas << QStringLiteral("where produto.codsec=secao.codsec and produto.codgru=grupo.codgru and ") + e.coluna
                    + QStringLiteral(" like ") + liga(i, padrao);
    i.linhas << QStringLiteral("order by ") + chave + (desc ? QStringLiteral(" desc") : QStringLiteral(" "));
    return i;
}

} // namespace zedmar::products
