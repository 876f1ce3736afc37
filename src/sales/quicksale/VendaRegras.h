#pragma once
// The counter sale's rules that need no window: scale labels, the stock memo that checks
// repeated items of one product against the stock seen at the first one, the discount floor,
// the product searches of the item panel (every typed word bound) and the split of a closed
// sale's total over its instalments.

#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

namespace zedmar::venda {

// ---- scale labels: "2", six characters of the product's own code, five digits of weight
// (3 decimals) or price (2 decimals), one check digit that is not read.

/// Exactly 13 characters beginning with "2".
bool EhEtiquetaBalanca(const QString& codigo);
/// Characters 2 to 7: the product's own code (IDEPRO).
QString CodigoDaEtiqueta(const QString& codigo);

struct ItemDaEtiqueta {
    double quantidade = 0;
    Currency total;
};
/// What a label gives the item: in price mode the total (characters 8–12, 2 decimals) and the
/// quantity total / price to 3 decimals; in weight mode the quantity (3 decimals) and total =
/// price × quantity.
ItemDaEtiqueta LeEtiqueta(const QString& codigo, bool modoPreco, Currency preco);

// ---- stock memo

/// 700 slots of product code, quantity taken since the memo was cleared and the product's
/// stock when the slot was filled. The product list is not re-read after every item, so the
/// second item of a product is weighed against what the first one saw.
class MemoriaEstoque {
public:
    static constexpr int Slots = 700;
    enum class Resultado { Disponivel, FaltaNaMemoria, FaltaNoEstoque };

    void Limpa();
    /// Weighs `quantidade` of `codpro` whose current stock is `estoque`; `anterior` is the
    /// item's quantity before an edit (0 for a new item). With `registra` it records the
    /// quantity when it fits; a save checks first and records once the item is stored, so a
    /// save refused by a later check leaves nothing taken.
    Resultado Confere(const QString& codpro, double quantidade, double estoque, double anterior, bool registra = true);
    /// Slots in use.
    int Ocupados() const;

private:
    struct Slot {
        QString codigo;
        double retirado = 0;
        double estoque = 0;
    };
    std::array<Slot, Slots> slots_{};
};

// ---- prices

/// The lowest price the user may give: the price less the limit in per cent, to 2 decimals.
Currency PrecoMinimo(Currency preco, double limitePercentual);

// ---- product searches of the item panel

enum class TipoBusca {
    CodigoDigitando, ///< typing in the code edit
    CodigoLeitor,    ///< typing in the code edit in the barcode-reader style
    Descricao,       ///< the description edit, typing and Enter
    ListaCodigo,     ///< full list by code (Down at the end, "Todos")
    ListaDescricao,  ///< full list by description
};

/// A statement on `produto` with its values bound in order (:b1, :b2 …).
struct Busca {
    QString sql;
    QVariantList valores;
};

/// The typed text's words: split at blanks only when it holds one and does not begin with
/// one; at most the first five; otherwise the whole text.
QStringList Palavras(const QString& texto);

/// The search of `tipo` for `texto`: `aproximada` lets the first word stand anywhere (the
/// other words always may, except in the reader style, where each word starts a code);
/// `soComEstoque` keeps products without stock out.
Busca MontaBusca(TipoBusca tipo, const QString& texto, bool aproximada, bool soComEstoque);
/// One product by its exact own code, active only.
Busca BuscaExata(const QString& codigo);
/// Every active product, 500 at most, by code or by description.
Busca ListaCurta(bool porCodigo);

// ---- instalments

/// `total` over `parcelas` instalments of the same amount to the cent; the last takes what
/// the rounding left, so the instalments add up to the total.
QList<Currency> DivideParcelas(Currency total, int parcelas);

// ---- the sale list

/// The column the list's typed search looks in, chosen by the "Por" radio buttons.
enum class CampoLista { Venda, Total, Cliente, Vendedor };
/// "venda.codven", "venda.vlrven", "cliente.nomcli", "vendedor.nomven" (the text Filtro.ini keeps).
QString CampoListaTexto(CampoLista campo);
/// The column a Filtro.ini text names; anything unknown is the sale number.
CampoLista CampoListaDe(const QString& texto);

/// What the list shows and how. `vendedor` is the user's salesperson code: above 0 the list
/// holds only that salesperson's sales, whichever query runs. `limite` 0 lists every sale.
struct FiltroLista {
    CampoLista campo = CampoLista::Venda;
    QString texto;
    bool aproximada = false;
    int limite = 400;
    int vendedor = 0;
};

/// The typed search: the approximate search splits the text into words (Palavras) that may
/// stand anywhere, in any order; otherwise the text is a prefix. Newest first.
Busca ListaDigitada(const FiltroLista& filtro);
/// "Listar" and "Todas": the text always as a prefix.
Busca ListaPrefixo(const FiltroLista& filtro);
/// The list as the tab opens: the newest sales, no text.
Busca ListaPadrao(const FiltroLista& filtro);
/// "Filtrar": the sales issued between two dates, newest first, without a limit.
Busca ListaPeriodo(const QDate& de, const QDate& ate, int vendedor);
/// A click on a title of the list: the columns that sort (0, 1, 2, 3, 5, 6, 8, 9) and the
/// direction; the typed text applies as a prefix or, approximate, anywhere.
bool ColunaOrdenaLista(int coluna);
Busca ListaOrdenada(const FiltroLista& filtro, int coluna, bool descendente);

/// The count of "Listar últimas" as Filtro.ini keeps it: a number up to 400; above, 400.
int LimiteDaLista(const QString& valor, int padrao);

} // namespace zedmar::venda
