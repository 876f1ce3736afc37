/*
 * Holds the counter sale's rules that need no window. Most are free functions, and MemoriaEstoque
 * is the one stateful class. Label parsing turns a 13-character scale code into a quantity and a
 * total. MemoriaEstoque keeps one slot per product, adding up what was taken since Limpa against
 * the stock seen when the slot was filled. The search builders assemble SQL text and put every
 * user-supplied value into Busca::valores, in the order of its :bN marker. Palavras splits typed
 * text for both the product search and the sale list's approximate search.
 */
#include "sales/quicksale/VendaRegras.h"

#include "platform/core/RoundABNT.h"
#include "platform/data/Parameters.h"

namespace zedmar::venda {

namespace {

// Caps the words Palavras returns, so a search never binds more than five like-conditions from one
// text.
constexpr int kMaxPalavras = 5;
// Slack for the floating-point comparisons in Confere. A shortfall counts only when stock minus
// demand falls below -0.00001, so 2.0 against 2.0000000001 still fits.
constexpr double kTolerancia = 0.00001;

// Reads a fixed-position decimal from a label. `inicio` is 1-based, followed by `inteiros` whole
// digits and then `decimais` fraction digits. For "2123456012345" with (8, 3, 2), mid(7,3) is
// "012" and mid(10,2) is "34", giving 12 + 34/100 = 12.34. If either part fails toInt, for example
// because it is missing or not numeric, the whole value is 0.
double digitos(const QString& codigo, int inicio, int inteiros, int decimais)
{
    const QString inteira = codigo.mid(inicio - 1, inteiros);
    const QString fracao = codigo.mid(inicio - 1 + inteiros, decimais);
    bool ok1 = false;
    bool ok2 = false;
    const double a = inteira.toInt(&ok1);
    const double b = fracao.toInt(&ok2);
    if (!ok1 || !ok2)
        return 0;
    // Builds 10 to the power `decimais` by repeated multiplication: 2 decimals give 100, 3 give
    // 1000.
    double escala = 1;
    for (int i = 0; i < decimais; ++i)
        escala *= 10;
    return a + b / escala;
}

} // namespace

// Checks only the length and the first character. The digits are not validated, so LeEtiqueta may
// still read 0 from a malformed label.
bool EhEtiquetaBalanca(const QString& codigo)
{
    return codigo.size() == 13 && codigo.startsWith(u'2');
}

// Zero-based mid(1, 6) skips the leading "2" and takes the six code characters.
QString CodigoDaEtiqueta(const QString& codigo)
{
    return codigo.mid(1, 6);
}

// Both modes read characters 8–12. Price mode reads them as 3 whole digits and 2 decimals to get
// the total. Weight mode reads them as 2 whole digits and 3 decimals to get the quantity. Example:
// digits "01234" in weight mode give 1.234, and at a price of 10.00 that is a total of 12.34.
ItemDaEtiqueta LeEtiqueta(const QString& codigo, bool modoPreco, Currency preco)
{
    ItemDaEtiqueta item;
    if (modoPreco) {
        item.total = Currency::fromDouble(digitos(codigo, 8, 3, 2));
        // A price equal to a default Currency would be a division by zero, so the quantity becomes
        // 0 and only the label's total is kept.
        item.quantidade = preco == Currency() ? 0 : round3(item.total.toDouble() / preco.toDouble());
    } else {
        item.quantidade = round3(digitos(codigo, 8, 2, 3));
        item.total = preco * Currency::fromDouble(item.quantidade);
    }
    return item;
}

// Resets every slot to an empty code and zero amounts, so the next Confere of any product starts
// again from its current stock.
void MemoriaEstoque::Limpa()
{
    slots_.fill(Slot{});
}

// Confere always fills the first empty slot, and only Limpa empties slots, so occupied slots form
// an unbroken run from the start.
int MemoriaEstoque::Ocupados() const
{
    int n = 0;
    for (const Slot& s : slots_)
        if (!s.codigo.isEmpty())
            ++n;
    return n;
}

// Scans slots in order. Because filled slots form a prefix, a product's own slot is reached before
// the first empty one. A known product is weighed against the stock recorded at its first item
// minus everything taken since. An unknown product is weighed against its current stock and then
// claimed into the first free slot. Example: recorded stock 5 with 3 taken, plus a new item of
// 2.5, gives 5 - 5.5 < 0, so the result is FaltaNaMemoria.
MemoriaEstoque::Resultado MemoriaEstoque::Confere(const QString& codpro, double quantidade, double estoque, double anterior, bool registra)
{
    for (Slot& s : slots_) {
        if (s.codigo == codpro) {
            if (s.estoque - (quantidade + s.retirado) < -kTolerancia)
                return Resultado::FaltaNaMemoria;
            if (registra)
                s.retirado += quantidade;
            return Resultado::Disponivel;
        }
        if (s.codigo.isEmpty()) {
            if (estoque - quantidade < -kTolerancia && round3(quantidade) != round3(anterior))
                return Resultado::FaltaNoEstoque;
            // A refused item leaves the slot free, so correcting the quantity is weighed afresh.
            if (round3(estoque) - quantidade < -kTolerancia)
                return Resultado::FaltaNoEstoque;
            // The recorded stock, rounded to 3 decimals, becomes the baseline for every later item
            // of this product until Limpa.
            if (registra) {
                s.codigo = codpro;
                s.retirado = quantidade;
                s.estoque = round3(estoque);
            }
            return Resultado::Disponivel;
        }
    }
    // Every slot holds another product: this one is weighed against its current stock alone,
    // without being remembered, so a full memo never lets a sale past an empty shelf.
    return estoque - quantidade < -kTolerancia ? Resultado::FaltaNoEstoque : Resultado::Disponivel;
}

// Example: price 50.00 with a 10 per cent limit gives 50 - 5 = 45.00. A limit of 0 returns the
// price itself, rounded to cents.
Currency PrecoMinimo(Currency preco, double limitePercentual)
{
    return round2(Currency::fromDouble(preco.toDouble() - preco.toDouble() * limitePercentual / 100.0));
}

// A text with no blank, or one starting with a blank, stays a single unsplit element, leading
// blank included. Otherwise runs of blanks are dropped, so "arroz  tipo 1" gives three words, and
// only the first five words are kept.
QStringList Palavras(const QString& texto)
{
    if (!texto.contains(u' ') || texto.startsWith(u' '))
        return {texto};
    QStringList palavras = texto.split(u' ', Qt::SkipEmptyParts);
    if (palavras.size() > kMaxPalavras)
        palavras = palavras.mid(0, kMaxPalavras);
    return palavras;
}

// Each word becomes one `coluna like :bN` condition, with N counting from 1, and its pattern sits
// at the same position in valores. The conditions are joined with AND, so every word must match.
// Code searches look in idepro and the others in despro. Lists are unlimited, while other searches
// stop at 100 rows.
Busca MontaBusca(TipoBusca tipo, const QString& texto, bool aproximada, bool soComEstoque)
{
    const bool porCodigo = tipo == TipoBusca::CodigoDigitando || tipo == TipoBusca::CodigoLeitor || tipo == TipoBusca::ListaCodigo;
    const bool lista = tipo == TipoBusca::ListaCodigo || tipo == TipoBusca::ListaDescricao;
    const QString coluna = porCodigo ? QStringLiteral("idepro") : QStringLiteral("despro");
    // Applies the same test Palavras uses: true when the text was kept whole rather than split.
    const bool inteiro = !texto.contains(u' ') || texto.startsWith(u' ');
    const QStringList palavras = Palavras(texto);

    Busca b;
    QStringList condicoes;
    for (int i = 0; i < palavras.size(); ++i) {
        // The cases are checked in this order. Lists always match anywhere, and the reader style
        // always matches as a prefix. Words after the first match anywhere. A lone word followed
        // by blanks in the typing style matches anywhere. Otherwise the first word follows
        // `aproximada`.
        bool emQualquerParte = false;
        if (lista)
            emQualquerParte = true;
        else if (tipo == TipoBusca::CodigoLeitor)
            emQualquerParte = false;
        else if (i > 0)
            emQualquerParte = true;
        else if (tipo == TipoBusca::CodigoDigitando && !inteiro && palavras.size() == 1)
            emQualquerParte = true; // a single word followed by blanks: anywhere in the code
        else
            emQualquerParte = aproximada;
        condicoes << QStringLiteral("%1 like :b%2").arg(coluna).arg(i + 1);
        b.valores << (emQualquerParte ? data::likeAnywhere(palavras.at(i)) : data::likePrefix(palavras.at(i)));
    }
    // The inactive filter and the stock filter are fixed text; only the words are bound.
    QString where = QStringLiteral("where ") + condicoes.join(QStringLiteral(" and ")) + QStringLiteral(" and invisivel=\"N\"");
    if (soComEstoque)
        where += QStringLiteral(" and qtdpro > 0");
    QString ordem = QStringLiteral("order by produto.") + coluna;
    if (!lista)
        ordem += QStringLiteral(" limit 100");
    b.sql = QStringLiteral("select * from produto\n") + where + u'\n' + ordem;
    return b;
}

// Binds the code unchanged as :b1 in an equality test, not a like, so no pattern characters apply.
// At most 50 rows are returned.
Busca BuscaExata(const QString& codigo)
{
    return {QStringLiteral("select * from produto\nwhere idepro = :b1 and invisivel=\"N\"\norder by produto.idepro limit 50"), {codigo}};
}

// Only the column name, taken from two fixed literals, is formatted into the text; nothing is
// bound.
Busca ListaCurta(bool porCodigo)
{
    return {QStringLiteral("select * from produto\nwhere  invisivel=\"N\"\norder by produto.%1 limit 500")
                .arg(porCodigo ? QStringLiteral("idepro") : QStringLiteral("despro")),
            {}};
}

// Example: 100.00 over 3 instalments gives 33.33 twice, and the last is 100.00 - 66.66 = 33.34.
// One instalment returns the total itself. A count of zero or less returns an empty list.
QList<Currency> DivideParcelas(Currency total, int parcelas)
{
    QList<Currency> valores;
    if (parcelas <= 0)
        return valores;
    const Currency cada = round2(total / Currency(parcelas));
    Currency soma;
    for (int i = 0; i < parcelas - 1; ++i) {
        valores << cada;
        soma += cada;
    }
    valores << total - soma;
    return valores;
}

// ---------------------------------------------------------------- the sale list

QString CampoListaTexto(CampoLista campo)
{
    // Venda, and any value not named in the switch, falls through to venda.codven.
    switch (campo) {
    case CampoLista::Total: return QStringLiteral("venda.vlrven");
    case CampoLista::Cliente: return QStringLiteral("cliente.nomcli");
    case CampoLista::Vendedor: return QStringLiteral("vendedor.nomven");
    case CampoLista::Venda: break;
    }
    return QStringLiteral("venda.codven");
}

// Compares the trimmed text, ignoring case, with the other three columns' texts. "VENDA.VLRVEN "
// maps to Total, and an empty or unknown text becomes Venda.
CampoLista CampoListaDe(const QString& texto)
{
    for (CampoLista c : {CampoLista::Total, CampoLista::Cliente, CampoLista::Vendedor})
        if (texto.trimmed().compare(CampoListaTexto(c), Qt::CaseInsensitive) == 0)
            return c;
    return CampoLista::Venda;
}

namespace {

// The join of the searched column and the salesperson restriction, each value bound. The
// column comes from the fixed list above, never from the user.
struct Juncao {
    QStringList condicoes;
    QVariantList valores;
    // Appends the value and returns its marker, numbered by position so the first bind is :b1.
    // Markers line up with valores only because each condition binds as it is built.
    QString bind(const QVariant& v)
    {
        valores << v;
        return QStringLiteral(":b%1").arg(valores.size());
    }
};

// Venda and Total also use cliente, because juntaCampo joins venda to cliente for every field
// except Vendedor.
QString tabelaDoCampo(CampoLista campo)
{
    return campo == CampoLista::Vendedor ? QStringLiteral("vendedor") : QStringLiteral("cliente");
}

// Adds the salesperson restriction first, when vendedor is above 0, and then the join condition
// for the table tabelaDoCampo picks.
void juntaCampo(Juncao& j, CampoLista campo, int vendedor)
{
    if (vendedor > 0)
        j.condicoes << QStringLiteral("venda.codvendedor = ") + j.bind(vendedor);
    j.condicoes << (campo == CampoLista::Vendedor ? QStringLiteral("venda.codvendedor=vendedor.codven")
                                                   : QStringLiteral("venda.codcli=cliente.codcli"));
}

// A limit of 0 or less gives no clause, which is how limite 0 lists every sale.
QString limiteSql(int limite)
{
    return limite > 0 ? QStringLiteral(" limit %1").arg(limite) : QString();
}

// An empty condition list leaves out the where clause. The values are copied only after every
// bind, so their order matches the :bN markers.
Busca monta(const QString& de, Juncao& j, const QString& ordem)
{
    Busca b;
    b.sql = QStringLiteral("select venda.* from ") + de + u'\n';
    if (!j.condicoes.isEmpty())
        b.sql += QStringLiteral("where ") + j.condicoes.join(QStringLiteral(" and ")) + u'\n';
    b.sql += ordem;
    b.valores = j.valores;
    return b;
}

} // namespace

// Approximate mode adds one like-anywhere condition per word, so "ana silva" needs both words
// somewhere in the column. Otherwise the whole text, blanks included, is one prefix. Sorting by
// sale number descending puts the newest sale first.
Busca ListaDigitada(const FiltroLista& filtro)
{
    Juncao j;
    juntaCampo(j, filtro.campo, filtro.vendedor);
    const QString coluna = CampoListaTexto(filtro.campo);
    if (filtro.aproximada) {
        for (const QString& palavra : Palavras(filtro.texto))
            j.condicoes << coluna + QStringLiteral(" like ") + j.bind(data::likeAnywhere(palavra));
    } else {
        j.condicoes << coluna + QStringLiteral(" like ") + j.bind(data::likePrefix(filtro.texto));
    }
    return monta(QStringLiteral("venda, ") + tabelaDoCampo(filtro.campo), j,
                 QStringLiteral("order by venda.codven desc") + limiteSql(filtro.limite));
}

// Works on a copy, so the caller's aproximada is left as it was.
Busca ListaPrefixo(const FiltroLista& filtro)
{
    FiltroLista prefixo = filtro;
    prefixo.aproximada = false;
    return ListaDigitada(prefixo);
}

// Reads venda alone with unqualified columns; the typed text and campo play no part.
Busca ListaPadrao(const FiltroLista& filtro)
{
    Juncao j;
    if (filtro.vendedor > 0)
        j.condicoes << QStringLiteral("codvendedor = ") + j.bind(filtro.vendedor);
    return monta(QStringLiteral("venda"), j, QStringLiteral("order by codven desc") + limiteSql(filtro.limite));
}

// Always joins cliente. Both dates are bound, and between includes both ends.
Busca ListaPeriodo(const QDate& de, const QDate& ate, int vendedor)
{
    Juncao j;
    juntaCampo(j, CampoLista::Cliente, vendedor);
    j.condicoes << QStringLiteral("venda.datven between ") + j.bind(de) + QStringLiteral(" and ") + j.bind(ate);
    return monta(QStringLiteral("venda, cliente"), j, QStringLiteral("order by venda.codven desc"));
}

// Accepts exactly the positions of ordens in ListaOrdenada that are not null.
bool ColunaOrdenaLista(int coluna)
{
    return coluna >= 0 && coluna <= 9 && coluna != 4 && coluna != 7;
}

// Joins all three tables at once, so the text condition can use the column of any campo. An
// unsortable or out-of-range column falls back to 0 (sale number), which keeps ordens[c] from ever
// being null.
Busca ListaOrdenada(const FiltroLista& filtro, int coluna, bool descendente)
{
    static const char* const ordens[] = {"venda.codven", "venda.datven", "vendedor.nomven", "cliente.nomcli", nullptr,
                                         "venda.qtdven", "venda.vlrven", nullptr,          "venda.fechada", "venda.confnfe"};
    Juncao j;
    if (filtro.vendedor > 0)
        j.condicoes << QStringLiteral("venda.codvendedor = ") + j.bind(filtro.vendedor);
    j.condicoes << QStringLiteral("venda.codcli=cliente.codcli") << QStringLiteral("venda.codvendedor=vendedor.codven");
    j.condicoes << CampoListaTexto(filtro.campo) + QStringLiteral(" like ")
                       + j.bind(filtro.aproximada ? data::likeAnywhere(filtro.texto) : data::likePrefix(filtro.texto));
    const int c = ColunaOrdenaLista(coluna) ? coluna : 0;
    return monta(QStringLiteral("venda, cliente, vendedor"), j,
                 QStringLiteral("order by ") + QLatin1String(ordens[c]) + (descendente ? QStringLiteral(" desc") : QString()));
}

// Text that is not a number, or is zero or negative, yields padrao. Otherwise the value is capped
// at 400: "1000" gives 400 and " 50 " gives 50.
int LimiteDaLista(const QString& valor, int padrao)
{
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return padrao;
    return std::min(n, 400);
}

} // namespace zedmar::venda
