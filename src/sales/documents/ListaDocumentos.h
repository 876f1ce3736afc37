#pragma once
// The list tab that service orders and quotes share, without a window: what each kind of
// document lists (table, key, search choices, grid columns, the INI sections that remember the
// search and the column widths), the list statements with every typed value bound, the stored
// count, search choice and widths, and the row colours.
//
//   const auto& tipo = zedmar::documentos::Orcamentos();
//   Busca b = Pesquisa(tipo, 0, QStringLiteral("silva maria"), true, 400);  // bound :b1, :b2
//
// The service order's custom captions (oslabel LABEL1..4) name its last four columns and their
// search choices: `Legendas` takes them.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zedmar::documentos {

/// A statement with its values bound in order (:b1, :b2 …).
struct Busca {
    QString sql;
    QVariantList valores;
};

/// One search choice of the "Por" group.
struct Escolha {
    QString controle; ///< object name (cxRadioButton1 …)
    QString legenda;
    QString coluna;   ///< the column searched; also the text Filtro.ini keeps
    bool juncao = false;  ///< joins the responsible/salesperson table instead of the customer
    bool guardada = true; ///< remembered in Filtro.ini
    int legendaPersonalizada = -1; ///< index of the custom caption that names it (service orders)
};

/// One column of the list grid.
struct Coluna {
    QString campo;
    QString titulo;
    QString chave;     ///< ConfigGrid.ini key
    double fracao = 0; ///< default share of the grid's width
    QString ordem;     ///< the column a title click sorts by; empty: does not sort
    int legendaPersonalizada = -1;
};

/// What one kind of document lists.
struct TipoDocumento {
    QString tabela;        ///< "os", "orcamento"
    QString chave;         ///< "codos", "codorc"
    QString nomePc;        ///< the workstation column of a first list narrowed to it ("" none)
    QList<Escolha> escolhas;
    QString juncaoTabela;  ///< "funcionario", "vendedor"
    QString juncaoCondicao;
    QString clienteCondicao;
    QString ordenaTabelas; ///< the tables of a title-click sort
    QString ordenaCondicao;
    QList<Coluna> colunas;
    QString secaoFiltro;   ///< Filtro.ini section of the choice and the approximate switch
    QString chaveLimite;   ///< Filtro.ini "FILTROS" key of the count
    QString chaveTodas;    ///< Filtro.ini "FILTROS" key of "Todas"
    QString secaoGrade;    ///< ConfigGrid.ini section
    QString naoEncontrado; ///< opening with no current row
    QString rotuloUltimos; ///< "Listar últimas" …
    QString rotuloDocumentos;
    QString rotuloTodas;
    int minimo = 0;        ///< the count box's minimum
    bool multiplaSelecao = false;
    bool limpaComJuncao = false; ///< entering the list clears the text also with the join choice
    QColor corLinha;
};

const TipoDocumento& OrdensServico();
const TipoDocumento& Orcamentos();

/// The service order's description with the custom captions (a final ":" dropped) on the
/// columns and choices they name; empty captions keep the design ones.
TipoDocumento Legendas(const TipoDocumento& tipo, const QStringList& legendas);

/// The typed text's words: split at blanks only when it holds one and does not begin with one;
/// at most the first five.
QStringList Palavras(const QString& texto);

/// The typed search on choice `escolha`: approximate, every word anywhere in the column (all of
/// them); otherwise the text as a prefix. Newest first; `limite` 0 lists every document.
Busca Pesquisa(const TipoDocumento& tipo, int escolha, const QString& texto, bool aproximada, int limite);
/// "Listar" and "Todas": the whole text anywhere in the column, whatever the approximate switch.
Busca Listar(const TipoDocumento& tipo, int escolha, const QString& texto, int limite);
/// The newest documents, no condition; `nomePc` not empty narrows them to that workstation.
Busca Recentes(const TipoDocumento& tipo, int limite, const QString& nomePc = {});
/// Only document `codigo` (leaving the list with the join choice or a large instalment set).
Busca Documento(const TipoDocumento& tipo, qint64 codigo);
/// A title click on column `coluna`: the text as one pattern (anywhere when approximate, else a
/// prefix), ordered by the column, no limit. Columns that do not sort order by the key.
Busca Ordenada(const TipoDocumento& tipo, int escolha, const QString& texto, bool aproximada, int coluna, bool descendente);

/// The stored count of "Listar últimos": a whole number up to 400 (above, 400); anything else,
/// or less than 1, gives `padrao`.
int LimiteDaLista(const QString& valor, int padrao);

// ---- what the workstation remembers (Filtro.ini, ConfigGrid.ini in the program home)

struct Filtro {
    int escolha = 0;       ///< index of the stored choice (the first one when none matches)
    bool aproximada = false;
};
Filtro LeFiltro(const TipoDocumento& tipo);
/// A choice that is not remembered keeps the stored one.
void GravaFiltro(const TipoDocumento& tipo, int escolha, bool aproximada);
int LeLimite(const TipoDocumento& tipo, int padrao);
void GravaLimite(const TipoDocumento& tipo, int limite, bool todas);

/// The stored widths, -1 for a column that keeps its design width: none without the key
/// "CODIGO"; 3 or less keeps the design; a value that is not a number ends the reading.
QList<int> LeLarguras(const TipoDocumento& tipo);
/// The default widths: the column shares of the grid's width, rounded.
QList<int> LargurasPadrao(const TipoDocumento& tipo, int larguraGrade);
/// Writes the widths that differ from the stored ones.
void GravaLarguras(const TipoDocumento& tipo, const QList<int>& larguras);

/// The background of list row `registro` (1-based) of a document whose closed flag is
/// `baixa`: invalid for the default painting.
QColor CorDaLinha(const TipoDocumento& tipo, int registro, const QString& baixa);

} // namespace zedmar::documentos
