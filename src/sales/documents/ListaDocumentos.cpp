/*
 * Builds the SQL and bound values (Busca) behind the searchable document lists of the os and
 * orcamento tables. It also stores each list's filter, list size and column widths in INI files.
 * Each list is described by a TipoDocumento holding its table, key, search choices, joins, grid
 * columns and INI names; Legendas copies one with custom captions. Pesquisa, Listar and Ordenada
 * resolve a choice with escolhaDe and collect conditions and values in a Juncao whose placeholders
 * follow the value order; monta or Ordenada then assembles the statement. The read and write pairs
 * use Filtro.ini and ConfigGrid.ini, and CorDaLinha picks a row's background.
 */
#include "sales/documents/ListaDocumentos.h"

#include "platform/core/IniFile.h"
#include "platform/data/Parameters.h"

#include <cmath>

namespace zedmar::documentos {
namespace {

// Approximate searches use at most this many words; later words are dropped.
constexpr int kMaxPalavras = 5;
// Upper bound that LimiteDaLista puts on a stored or typed list size.
constexpr int kMaxLimite = 400;
const QString kFiltroIni = QStringLiteral("Filtro.ini");
const QString kGradeIni = QStringLiteral("ConfigGrid.ini");

// Conditions and their values are built side by side. bind numbers placeholders from 1 in the
// order values are added, so the first call gives :b1 and the second :b2.
struct Juncao {
    QStringList condicoes;
    QVariantList valores;
    QString bind(const QVariant& v)
    {
        valores << v;
        return QStringLiteral(":b%1").arg(valores.size());
    }
};

QString limiteSql(int limite)
{
    // Zero or a negative value means no limit clause at all; 50 gives " limit 50".
    return limite > 0 ? QStringLiteral(" limit %1").arg(limite) : QString();
}

const Escolha& escolhaDe(const TipoDocumento& tipo, int escolha)
{
    // An out-of-range choice, -1 included, falls back to choice 0, so every TipoDocumento needs at
    // least one choice.
    return tipo.escolhas.at(escolha >= 0 && escolha < tipo.escolhas.size() ? escolha : 0);
}

/// The list's rows joined to the customer, or to the responsible/salesperson for the join
/// choice, with `condicao` on the choice's column.
Busca monta(const TipoDocumento& tipo, const Escolha& e, Juncao& j, int limite)
{
    // Join choices use the juncao table, and every other choice joins cliente. Example for os with
    // the Resp. choice: select os.* from os, funcionario where os.codfun=funcionario.codfun and
    // funcionario.nomfun like :b1 order by os.codos desc, plus the limit clause.
    const QString tabela = e.juncao ? tipo.juncaoTabela : QStringLiteral("cliente");
    Busca b;
    b.sql = QStringLiteral("select %1.* from %1, %2\nwhere %3 and %4\norder by %1.%5 desc%6")
                .arg(tipo.tabela, tabela, e.juncao ? tipo.juncaoCondicao : tipo.clienteCondicao,
                     j.condicoes.join(QStringLiteral(" and ")), tipo.chave, limiteSql(limite));
    // Values are copied in the order they were bound, matching :b1, :b2 and so on in the text.
    b.valores = j.valores;
    return b;
}

} // namespace

const TipoDocumento& OrdensServico()
{
    // Built once by the lambda on the first call and returned by reference for the rest of the
    // run. Callers wanting other captions copy it through Legendas.
    static const TipoDocumento tipo = [] {
        TipoDocumento t;
        t.tabela = QStringLiteral("os");
        t.chave = QStringLiteral("codos");
        t.escolhas = {
            {QStringLiteral("cxRadioButton1"), QStringLiteral("C&liente"), QStringLiteral("cliente.nomcli")},
            {QStringLiteral("cxRadioButton2"), QStringLiteral("&Código"), QStringLiteral("os.codos")},
            {QStringLiteral("cxRadioButton3"), QStringLiteral("Val&or"), QStringLiteral("os.vlros")},
            {QStringLiteral("cxRadioButton4"), QStringLiteral("Baixa"), QStringLiteral("os.baixaos")},
            {QStringLiteral("cxRadioButton5"), QStringLiteral("Equip."), QStringLiteral("os.EQUIOS"), false, true, 0},
            {QStringLiteral("cxRadioButton6"), QStringLiteral("Nº Série"), QStringLiteral("os.NUMOS"), false, true, 1},
            {QStringLiteral("cxRadioButton7"), QStringLiteral("&Resp."), QStringLiteral("funcionario.nomfun"), true},
            {QStringLiteral("cxRadioButton8"), QStringLiteral("Alternativo 1"), QStringLiteral("os.ALTERNATIVO1"), false, true, 2},
            {QStringLiteral("cxRadioButton9"), QStringLiteral("Alternativo 2"), QStringLiteral("os.ALTERNATIVO2"), false, true, 3},
            {QStringLiteral("cxRadioButton10"), QStringLiteral("Situação"), QStringLiteral("os.situacao"), false, false},
        };
        // juncaoTabela and juncaoCondicao serve join choices in monta. ordenaTabelas and
        // ordenaCondicao join all three tables for Ordenada, whatever the choice.
        t.juncaoTabela = QStringLiteral("funcionario");
        t.juncaoCondicao = QStringLiteral("os.codfun=funcionario.codfun");
        t.clienteCondicao = QStringLiteral("os.codcli=cliente.codcli");
        t.ordenaTabelas = QStringLiteral("os, funcionario, cliente");
        t.ordenaCondicao = QStringLiteral("os.codcli=cliente.codcli and os.codfun=funcionario.codfun");
        // Shares of the grid's width that add up to the whole, so the thirteen columns show
        // their dates, amounts and situations without scrolling sideways.
        t.colunas = {
            {QStringLiteral("CODOS"), QStringLiteral("Cód."), QStringLiteral("CODIGO"), 0.04, QStringLiteral("os.codos")},
            {QStringLiteral("funcionario"), QStringLiteral("Resp."), QStringLiteral("VENDEDOR"), 0.07, QStringLiteral("funcionario.nomfun")},
            {QStringLiteral("nomecli"), QStringLiteral("Cliente  « Clique »"), QStringLiteral("CLIENTE"), 0.16, QStringLiteral("cliente.nomcli")},
            {QStringLiteral("telcli"), QStringLiteral("Telefone"), QStringLiteral("TELEFONE"), 0.085, {}},
            {QStringLiteral("celcli"), QStringLiteral("Celular"), QStringLiteral("CELULAR"), 0.09, {}},
            {QStringLiteral("EMIOS"), QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), 0.08, QStringLiteral("os.emios")},
            {QStringLiteral("VLROS"), QStringLiteral("Valor"), QStringLiteral("VALOR"), 0.08, QStringLiteral("os.vlros")},
            {QStringLiteral("BAIXAOS"), QStringLiteral("B."), QStringLiteral("BAIXA"), 0.025, QStringLiteral("os.baixaos")},
            {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), QStringLiteral("SITUACAO"), 0.1, {}},
            {QStringLiteral("EQUIOS"), QStringLiteral("Equip."), QStringLiteral("EQUIP"), 0.065, QStringLiteral("os.equios"), 0},
            {QStringLiteral("NUMOS"), QStringLiteral("Nº Série"), QStringLiteral("SERIE"), 0.065, QStringLiteral("os.numos"), 1},
            {QStringLiteral("ALTERNATIVO1"), QStringLiteral("Alternativo 1"), QStringLiteral("LABEL3"), 0.065, QStringLiteral("os.alternativo1"), 2},
            {QStringLiteral("ALTERNATIVO2"), QStringLiteral("Alternativo 2"), QStringLiteral("LABEL4"), 0.065, QStringLiteral("os.alternativo2"), 3},
        };
        // Section and keys of Filtro.ini and ConfigGrid.ini where this list's filter, size, all
        // flag and widths are kept.
        t.secaoFiltro = QStringLiteral("OS");
        t.chaveLimite = QStringLiteral("OS");
        t.chaveTodas = QStringLiteral("OSCHECK");
        t.secaoGrade = QStringLiteral("GRIDCONSULTAOS");
        t.naoEncontrado = QStringLiteral("OS não encontrada.");
        t.rotuloUltimos = QStringLiteral("Listar últimas");
        t.rotuloDocumentos = QStringLiteral("O.S");
        t.rotuloTodas = QStringLiteral("Todas");
        t.minimo = 0;
        t.limpaComJuncao = true;
        // Colour that CorDaLinha gives to os rows whose baixa is not S.
        t.corLinha = QColor(255, 217, 217);
        return t;
    }();
    return tipo;
}

const TipoDocumento& Orcamentos()
{
    static const TipoDocumento tipo = [] {
        TipoDocumento t;
        t.tabela = QStringLiteral("orcamento");
        t.chave = QStringLiteral("codorc");
        // Only orcamento names a PC column, so Recentes can filter it by PC; os lists ignore the
        // nomePc argument.
        t.nomePc = QStringLiteral("nomepc");
        t.escolhas = {
            {QStringLiteral("cxRadioButton1"), QStringLiteral("C&liente"), QStringLiteral("cliente.nomcli")},
            {QStringLiteral("cxRadioButton2"), QStringLiteral("&Cód."), QStringLiteral("orcamento.codorc")},
            {QStringLiteral("cxRadioButton3"), QStringLiteral("Val&or"), QStringLiteral("orcamento.vlrorc")},
            {QStringLiteral("cxRadioButton4"), QStringLiteral("Ped"), QStringLiteral("orcamento.CONFPED")},
            {QStringLiteral("cxRadioButton5"), QStringLiteral("V&endedor"), QStringLiteral("vendedor.nomven"), true},
            {QStringLiteral("cxRadioButton6"), QStringLiteral("Situação"), QStringLiteral("orcamento.SITUACAO"), false, false},
        };
        t.juncaoTabela = QStringLiteral("vendedor");
        t.juncaoCondicao = QStringLiteral("orcamento.codven=vendedor.codven");
        t.clienteCondicao = QStringLiteral("orcamento.codcli=cliente.codcli");
        t.ordenaTabelas = QStringLiteral("orcamento, cliente, vendedor");
        t.ordenaCondicao = QStringLiteral("orcamento.codcli=cliente.codcli and orcamento.codven=vendedor.codven");
        t.colunas = {
            {QStringLiteral("CODORC"), QStringLiteral("Cód."), QStringLiteral("CODIGO"), 0.06, QStringLiteral("orcamento.codorc")},
            {QStringLiteral("vendedor"), QStringLiteral("Vendedor"), QStringLiteral("VENDEDOR"), 0.11, QStringLiteral("vendedor.nomven")},
            {QStringLiteral("nomecli"), QStringLiteral("Nome  « Clique »"), QStringLiteral("CLIENTE"), 0.33, QStringLiteral("cliente.nomcli")},
            {QStringLiteral("telcli"), QStringLiteral("Telefone"), QStringLiteral("TELEFONE"), 0.09, {}},
            {QStringLiteral("celcli"), QStringLiteral("Celular"), QStringLiteral("CELULAR"), 0.1, {}},
            {QStringLiteral("DATORC"), QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), 0.08, QStringLiteral("orcamento.datorc")},
            {QStringLiteral("VLRORC"), QStringLiteral("Valor"), QStringLiteral("VALOR"), 0.1, QStringLiteral("orcamento.vlrorc")},
            {QStringLiteral("CONFPED"), QStringLiteral("Ped"), QStringLiteral("PED"), 0.03, QStringLiteral("orcamento.confped")},
            {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), QStringLiteral("SITUACAO"), 0.09, {}},
        };
        t.secaoFiltro = QStringLiteral("ORCAMENTO");
        t.chaveLimite = QStringLiteral("ORCAMENTO");
        t.chaveTodas = QStringLiteral("ORCAMENTOCHECK");
        t.secaoGrade = QStringLiteral("GRIDCONSULTAORC");
        t.naoEncontrado = QStringLiteral("Orçamento não encontrado.");
        t.rotuloUltimos = QStringLiteral("Listar últimos");
        t.rotuloDocumentos = QStringLiteral("orçamentos");
        t.rotuloTodas = QStringLiteral("Todos");
        t.minimo = 1;
        t.multiplaSelecao = true;
        // For orcamento, CorDaLinha uses this colour on odd-numbered records, giving alternate
        // bands.
        t.corLinha = QColor(192, 222, 250);
        return t;
    }();
    return tipo;
}

TipoDocumento Legendas(const TipoDocumento& tipo, const QStringList& legendas)
{
    // Works on a copy, so the shared static TipoDocumento keeps its default captions.
    TipoDocumento t = tipo;
    auto legenda = [&](int i, const QString& padrao) {
        // An index outside the list, -1 included, keeps the default. " Marca: " becomes "Marca",
        // and a text that is empty after trimming also keeps the default.
        if (i < 0 || i >= legendas.size())
            return padrao;
        QString l = legendas.at(i).trimmed();
        if (l.endsWith(u':'))
            l.chop(1);
        return l.isEmpty() ? padrao : l;
    };
    for (Escolha& e : t.escolhas)
        e.legenda = legenda(e.legendaPersonalizada, e.legenda);
    for (Coluna& c : t.colunas)
        c.titulo = legenda(c.legendaPersonalizada, c.titulo);
    return t;
}

QStringList Palavras(const QString& texto)
{
    // Text without spaces, or starting with a space, stays one term as typed, leading spaces
    // included; an empty text gives one empty term.
    if (!texto.contains(u' ') || texto.startsWith(u' '))
        return {texto};
    // Example: "a  b c d e f" splits into a, b, c, d, e and f, then is cut to the first five.
    QStringList palavras = texto.split(u' ', Qt::SkipEmptyParts);
    if (palavras.size() > kMaxPalavras)
        palavras = palavras.mid(0, kMaxPalavras);
    return palavras;
}

Busca Pesquisa(const TipoDocumento& tipo, int escolha, const QString& texto, bool aproximada, int limite)
{
    const Escolha& e = escolhaDe(tipo, escolha);
    Juncao j;
    // Approximate search makes one condition per word, and monta joins them with and, so every
    // word must match. Exact search makes one prefix condition on the whole text.
    if (aproximada) {
        for (const QString& palavra : Palavras(texto))
            j.condicoes << e.coluna + QStringLiteral(" like ") + j.bind(data::likeAnywhere(palavra));
    } else {
        j.condicoes << e.coluna + QStringLiteral(" like ") + j.bind(data::likePrefix(texto));
    }
    return monta(tipo, e, j, limite);
}

Busca Listar(const TipoDocumento& tipo, int escolha, const QString& texto, int limite)
{
    const Escolha& e = escolhaDe(tipo, escolha);
    Juncao j;
    // Unlike Pesquisa, the whole text becomes one anywhere condition and is not split into words.
    j.condicoes << e.coluna + QStringLiteral(" like ") + j.bind(data::likeAnywhere(texto));
    return monta(tipo, e, j, limite);
}

Busca Recentes(const TipoDocumento& tipo, int limite, const QString& nomePc)
{
    Busca b;
    b.sql = QStringLiteral("select * from ") + tipo.tabela + u'\n';
    // A null nomePc skips the filter, while an empty but non-null one filters for rows whose PC
    // column is empty. A type without nomePc is never filtered. No join is made here.
    if (!nomePc.isNull() && !tipo.nomePc.isEmpty()) {
        b.sql += QStringLiteral("where ") + tipo.nomePc + QStringLiteral(" = :b1\n");
        b.valores << nomePc;
    }
    b.sql += QStringLiteral("order by ") + tipo.chave + QStringLiteral(" desc") + limiteSql(limite);
    return b;
}

Busca Documento(const TipoDocumento& tipo, qint64 codigo)
{
    // Single-row lookup by key, with codigo bound as :b1.
    return {QStringLiteral("select * from %1 where %2 = :b1").arg(tipo.tabela, tipo.chave), {codigo}};
}

Busca Ordenada(const TipoDocumento& tipo, int escolha, const QString& texto, bool aproximada, int coluna, bool descendente)
{
    const Escolha& e = escolhaDe(tipo, escolha);
    Juncao j;
    j.condicoes << e.coluna + QStringLiteral(" like ")
                       + j.bind(aproximada ? data::likeAnywhere(texto) : data::likePrefix(texto));
    // The sort falls back to the table's key when the column index is out of range or the column
    // has no ordem. Example: a column with ordem cliente.nomcli and descendente true gives order
    // by cliente.nomcli desc.
    QString ordem = tipo.tabela + u'.' + tipo.chave;
    if (coluna >= 0 && coluna < tipo.colunas.size() && !tipo.colunas.at(coluna).ordem.isEmpty())
        ordem = tipo.colunas.at(coluna).ordem;
    Busca b;
    // Always joins through ordenaTabelas and ordenaCondicao, so a row without a matching
    // funcionario or vendedor is left out of an ordered list, unlike in monta.
    b.sql = QStringLiteral("select %1.* from %2\nwhere %3 and %4\norder by %5%6")
                .arg(tipo.tabela, tipo.ordenaTabelas, tipo.ordenaCondicao, j.condicoes.join(QStringLiteral(" and ")), ordem,
                     descendente ? QStringLiteral(" desc") : QString());
    b.valores = j.valores;
    return b;
}

int LimiteDaLista(const QString& valor, int padrao)
{
    bool ok = false;
    // Example: " 50 " gives 50 and "900" gives 400; "abc", "0" or an empty value give padrao.
    const int n = valor.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return padrao;
    return std::min(n, kMaxLimite);
}

Filtro LeFiltro(const TipoDocumento& tipo)
{
    const TIniFile ini(kFiltroIni);
    Filtro f;
    const QString guardado = ini.ReadString(tipo.secaoFiltro, QStringLiteral("FILTRO"));
    // FILTRO holds a choice's column expression, not its index. Only guardada choices can match;
    // if none does, f.escolha keeps its default.
    for (int i = 0; i < tipo.escolhas.size(); ++i)
        if (tipo.escolhas.at(i).guardada && tipo.escolhas.at(i).coluna == guardado)
            f.escolha = i;
    // Only the exact text Sim turns approximate search on; any other stored text leaves it off.
    f.aproximada = ini.ReadString(tipo.secaoFiltro, QStringLiteral("APROXIMADA")) == QLatin1String("Sim");
    return f;
}

void GravaFiltro(const TipoDocumento& tipo, int escolha, bool aproximada)
{
    TIniFile ini(kFiltroIni);
    // An invalid or non-guardada choice leaves the stored FILTRO as it was. APROXIMADA is written
    // every time.
    if (escolha >= 0 && escolha < tipo.escolhas.size() && tipo.escolhas.at(escolha).guardada)
        ini.WriteString(tipo.secaoFiltro, QStringLiteral("FILTRO"), tipo.escolhas.at(escolha).coluna);
    ini.WriteString(tipo.secaoFiltro, QStringLiteral("APROXIMADA"), aproximada ? QStringLiteral("Sim") : QStringLiteral("Nao"));
}

int LeLimite(const TipoDocumento& tipo, int padrao)
{
    // The size is stored under key chaveLimite of the shared FILTROS section and clamped by
    // LimiteDaLista.
    return LimiteDaLista(TIniFile(kFiltroIni).ReadString(QStringLiteral("FILTROS"), tipo.chaveLimite), padrao);
}

void GravaLimite(const TipoDocumento& tipo, int limite, bool todas)
{
    TIniFile ini(kFiltroIni);
    ini.WriteString(QStringLiteral("FILTROS"), tipo.chaveLimite, QString::number(limite));
    // The all flag is written beside the size under chaveTodas; LeLimite does not read it back.
    ini.WriteBool(QStringLiteral("FILTROS"), tipo.chaveTodas, todas);
}

QList<int> LeLarguras(const TipoDocumento& tipo)
{
    const TIniFile ini(kGradeIni);
    QList<int> larguras;
    // With no CODIGO key there are no saved widths, and the result is an empty list rather than a
    // list of -1 values.
    if (!ini.ValueExists(tipo.secaoGrade, QStringLiteral("CODIGO")))
        return larguras;
    bool legivel = true;
    for (const Coluna& c : tipo.colunas) {
        bool ok = false;
        const int w = legivel ? ini.ReadString(tipo.secaoGrade, c.chave).trimmed().toInt(&ok) : 0;
        // Once one value fails to parse, that column and every later one become -1 and no more
        // keys are read. Example: 40, x, 90 gives 40, -1, -1. A width of 3 or less is also -1.
        legivel = legivel && ok;
        larguras << (legivel && w > 3 ? w : -1);
    }
    return larguras;
}

QList<int> LargurasPadrao(const TipoDocumento& tipo, int larguraGrade)
{
    QList<int> larguras;
    for (const Coluna& c : tipo.colunas)
        larguras << int(std::lround(c.fracao * larguraGrade));
    return larguras;
}

void GravaLarguras(const TipoDocumento& tipo, const QList<int>& larguras)
{
    TIniFile ini(kGradeIni);
    // Stops at the shorter of the two lists and rewrites only values that differ from the stored
    // ones.
    for (int i = 0; i < larguras.size() && i < tipo.colunas.size(); ++i) {
        const QString valor = QString::number(larguras.at(i));
        if (ini.ReadString(tipo.secaoGrade, tipo.colunas.at(i).chave) != valor)
            ini.WriteString(tipo.secaoGrade, tipo.colunas.at(i).chave, valor);
    }
}

QColor CorDaLinha(const TipoDocumento& tipo, int registro, const QString& baixa)
{
    // os rows are coloured by their baixa: any value other than S gets corLinha, and S gets an
    // invalid QColor. Other tables colour odd record numbers, so record 3 is coloured and 4 is
    // not.
    if (tipo.tabela == QLatin1String("os"))
        return baixa != QLatin1String("S") ? tipo.corLinha : QColor();
    return registro % 2 == 1 ? tipo.corLinha : QColor();
}

} // namespace zedmar::documentos
