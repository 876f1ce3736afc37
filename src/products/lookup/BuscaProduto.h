#pragma once
// The statements of the product lookup screens: what the user typed, the search column and
// the section and group filters become the lines of the list's query. Typed text, words and
// codes are bound (":p1", ":p2"...); the column comes only from the screens' fixed list.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TADOQuery;

namespace zedmar::products {

/// The search columns of the radio buttons, in the order of the buttons' numbers
/// (cxRadioButton1 to cxRadioButton7), with the value each keeps in ConsultaPreco.ini.
struct ColunaBusca {
    const char* radio;
    const char* coluna;
    const char* filtro; ///< empty: not remembered
};
const QList<ColunaBusca>& ColunasBusca();
/// The column of a ConsultaPreco.ini FILTRO value, or an empty text.
QString ColunaDoFiltro(const QString& filtro);

struct Instrucao {
    QStringList linhas;
    QVariantList valores; ///< the values of :p1, :p2... in order
    /// Sets the statement on `q` with its values bound, and opens it.
    void abre(TADOQuery* q) const;
};

struct EstadoBusca {
    QString primeiraLinha = QStringLiteral("select * from produto");
    QString coluna = QStringLiteral("produto.despro"); ///< one of ColunasBusca()
    QString texto;
    bool aproximada = false;
    bool todasSecoes = true; ///< "&Todas" ticked: no section filter
    bool todosGrupos = true; ///< "Todo&s" ticked: no group filter
    QVariant secao;          ///< CODSEC of the chosen section
    QVariant grupo;          ///< CODGRU of the chosen group
    /// The auto-parts plain picker: the visibility condition only in the approximate search
    /// without filters.
    bool visivelSoAproximada = false;
    /// The auto-parts pickers also sort by location and by the last price change.
    bool ordemAutopecas = false;
    /// The bulk tools (price update, scale file): hidden products are listed too, no row
    /// limit, and the typed text is searched whole, never split into words.
    bool listaCompleta = false;
};

/// The words of an approximate search without filters: at most five, split at runs of blanks;
/// a text that begins with a blank or has none stays one word.
QStringList PalavrasBusca(const QString& texto);

/// As the user types: the first 200 by description.
Instrucao BuscaDigitada(const EstadoBusca& e);
/// A section chosen in its list (every product of the section).
Instrucao SecaoEscolhida(const EstadoBusca& e);
/// A group chosen in its list (within the section when its filter is on).
Instrucao GrupoEscolhido(const EstadoBusca& e);
/// "&Todas" or "Todo&s" clicked; `e` holds the boxes as they are after the click.
Instrucao TodasSecoesClicada(const EstadoBusca& e);
Instrucao TodosGruposClicado(const EstadoBusca& e);
/// The vehicle search of the auto-parts pickers: the description search with the application
/// `aplic` and the year `ano` in any of the first `pares` application/year pairs. With
/// `comVisivel` (the quick-sale variant) only listed products are found and the pairs are
/// always matched anywhere; without it every pattern follows the approximate box.
Instrucao BuscaAplicacao(const EstadoBusca& e, const QString& aplic, const QString& ano, int pares, bool comVisivel);

/// A title click on grid column `column` (0-10): the sortable ones give a statement in the
/// direction `desc`; the others give none.
std::optional<Instrucao> OrdenadaPorTitulo(const EstadoBusca& e, int column, bool desc);
/// The title sort of listed products by `chave` (a fixed column name) in the direction `desc`.
Instrucao OrdenadaVisiveis(const EstadoBusca& e, const QString& chave, bool desc);
/// The bulk tools' title sort: the typed search by `chave` in the direction `desc`, only
/// products whose section and group exist, hidden ones included, filters dropped.
Instrucao OrdenadaComSecaoGrupo(const EstadoBusca& e, const QString& chave, bool desc);

} // namespace zedmar::products
