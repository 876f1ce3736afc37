#pragma once
// What a product picker hands back to the document form that opened it.
//
// A document form opens a picker through the main menu's hidden items (consultprodutoINV1 for
// the plain picker, consultaprodutoinv21 for the quick-sale one) with AbreConsultaProduto(this,
// ...). The picker stores the chosen row here and closes; the results outlive its window. When
// the caller is activated again it asks once:
//
//   void TFrmEntEstoque::FormActivate() {
//       if (auto escolhido = PickerResults::of(Picker::Plain).take(this))
//           if (emItem()) poeProduto(escolhido->CodPro);
//   }
//
// take() answers only the form that opened the picker and only once per choice, so a later
// item of the same form, or another document form activated afterwards, never receives a
// product the user picked for someone else. The getters of the pickers (PegaCodPro...) read the
// same values without taking them.

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class TDataSet;

namespace zedmar::products {

/// The values of one chosen product, as text in the workstation's number format.
struct ProdutoEscolhido {
    QString CodPro;
    QString IdePro;
    QString DesPro;
    QString CodigoNCM;
    QString EANTrib;
    QString EAN;
    QString Informacao;
    QString Margem;
    QString Custo;
    QString Unidade;
    QString Preco;
};

/// The two kinds of picker: each keeps one set of results for the whole program.
enum class Picker {
    Plain,     ///< TFrmConsultaProduto (or TFrmConsultaProduto3): the code only
    QuickSale, ///< TFrmConsultaProduto2 (or TFrmConsultaProduto4): eleven values
};

class PickerResults {
public:
    static PickerResults& of(Picker kind);

    /// A new picker window: every value empty and nothing to take. The opener stays.
    void reset();
    /// The form the next choice belongs to (a picker brought back to the front for another
    /// form now works for that one).
    void setOpener(QObject* caller) { opener_ = caller; }
    QObject* opener() const { return opener_.data(); }

    /// A row was chosen: it waits for its opener. An empty code is no choice.
    void choose(const ProdutoEscolhido& values);
    /// The last values (the pickers' getters); reading takes nothing.
    const ProdutoEscolhido& values() const { return values_; }

    /// The chosen product, once, for the form that opened the picker; nothing for any other
    /// reader, for a closed picker without a choice, or when it was already taken.
    std::optional<ProdutoEscolhido> take(const QObject* reader);

private:
    ProdutoEscolhido values_;
    QPointer<QObject> opener_;
    bool pending_ = false;
};

/// The unit handed back: trimmed, its first four characters; "UN" when empty.
QString UnidadeCurta(const QString& desuni);

/// The values of the current row of `produto` (a query on the product table): margin and
/// cost "0" unless above 0; the unit read from `unidade` by the row's CODUNI; the price is the
/// wholesale price when `atacadoDaVenda` is "S" and that price is above 0, else PREPRO.
ProdutoEscolhido ProdutoDaLinha(TDataSet* produto, const QString& atacadoDaVenda);

/// The menu item that opens the picker of `kind` (the auto-parts setting decides the class).
QString ItemConsultaProduto(Picker kind);

/// Opens the picker for `caller` (or brings it to the front, now working for `caller`).
void AbreConsultaProduto(QObject* caller, Picker kind);

} // namespace zedmar::products
