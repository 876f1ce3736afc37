#pragma once
// Small widgets the sales documents' forms build alike: buttons that never take the focus
// from the typing, read-only figures aligned to the right, data-aware edits and navigators,
// the title band, the pages with their four tabs and the pictures of the tabs.

#include <QString>

#include <array>
#include <functional>

class QBoxLayout;
class QDoubleSpinBox;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTabWidget;
class QWidget;
class TADOQuery;
class TDataSource;

namespace zedmar {
class TDBEdit;
class TDBLookupComboBox;
class TDBNavigator;
} // namespace zedmar

namespace zedmar::telas {

/// A push button named `name` that leaves the focus where it is; `hint` becomes its tooltip.
QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});

/// A read-only, right-aligned edit that shows a figure and never takes the focus.
QLineEdit* mostrador(QWidget* parent, const char* name);

/// The picture of a document tab: 0, 1 or 2 (an orange disc with a pencil) while its rows are
/// being typed, 4, 5 or 6 (a green disc with a tick) once they are stored. Painted once, so no
/// picture file is needed.
QIcon imagemAba(int indice);

/// A data-aware edit of `field`; a read-only one never takes the focus.
TDBEdit* campo(QWidget* parent, const char* name, TDataSource* ds, const char* field, bool somenteLeitura = false);

/// A navigator over `ds` whose buttons the form handles; `ultimo` is the hint of its Last
/// button (the forms spell it "Último" or "Ultimo").
TDBNavigator* navegador(QWidget* parent, const char* name, TDataSource* ds, const QString& ultimo);

/// The title band of a document form: `texto` in bold, one and a half sizes up, named
/// `LblTitulo`, taking the width the buttons added after it leave.
QHBoxLayout* faixaTitulo(QWidget* form, const QString& texto);

/// A document form's pages `PageControl1` with its four tabs `TabSheet1`…`TabSheet4` (data,
/// items, instalments, list) captioned `legendas`; `abas` receive the pages.
QTabWidget* paginas(QWidget* form, const std::array<QWidget**, 4>& abas, const std::array<QString, 4>& legendas);

/// The bold caption above a tab's entry panel (the document's code and customer), added to
/// the top of `layout`.
QLabel* rotuloGrupo(QWidget* aba, QBoxLayout* layout, const char* name);

/// The item's two product lookups over the product list `produtos`, both on the item's
/// CODPRO: by factory code (`dxDBLookupEdit4`, IDEPRO) and by description
/// (`dxDBLookupEdit3`, DESPRO); typing searches, never adds. `escolhido` runs (through the
/// event boundary of `contexto`) when a product is picked from either list.
std::array<TDBLookupComboBox*, 2> produtosDoItem(QWidget* parent, TDataSource* item, TDataSource* produtos, const QObject* contexto,
                                                 const std::function<void()>& escolhido);

/// The closing's increase/discount boxes: the percentage `dxSpinEdit1` (−100 to 9999, three
/// decimals) and the amount `dxSpinEdit3` (two decimals, hint "Valor Acréscido ou
/// Descontado"), in Brazilian numbers, without arrows, watched by `filtro`.
std::array<QDoubleSpinBox*, 2> ajustesDaParcela(QWidget* parent, QObject* filtro);

/// True while `q` holds a row being inserted or edited.
bool pendente(const TADOQuery* q);
/// Drops the row of `q` being inserted or edited, if any.
void cancela(TADOQuery* q);
/// Drops the instalment being typed, if any, with the increase/discount boxes back to 0
/// (silently: their own handlers do not run).
void cancelaParcela(TADOQuery* q, const std::array<QDoubleSpinBox*, 2>& ajustes);
/// True when `q` shows a stored document: open, not empty and its key `chave` filled.
bool temDocumento(TADOQuery* q, const QString& chave);

/// The pictures of a document form's three typing tabs (data, items, instalments), kept
/// between refreshes: each form decides them from its own state through these steps and
/// then paints them.
class ImagensAbas {
public:
    enum Aba { Dados, Itens, Vencimentos };

    ImagensAbas(int dados, int itens, int vencimentos) : imagens_{dados, itens, vencimentos} {}

    /// What the tab shown tells: on the data tab a new document has nothing stored (0, 1,
    /// 2) and a stored one shows its header stored (4 unless being edited) with its items and
    /// instalments ready when it has instalments; on the items tab the items are ready when
    /// instalments exist and `itensCompletos`; on the instalments tab both are ready when
    /// instalments exist and none is being typed.
    void PelaAba(int aba, bool inserindo, bool cabecalhoPendente, bool parcelas, bool parcelaPendente, bool itensCompletos = true);
    /// A document stored whatever tab shows: its header stored, items and instalments ready
    /// when `completo`, still to do otherwise.
    void Guardado(bool completo);
    int& operator[](Aba aba) { return imagens_[aba]; }

    /// Paints the pictures on the tabs `abas` of `paginas`.
    void Pinta(QTabWidget* paginas, const std::array<QWidget*, 3>& abas) const;
    /// The picture of `aba` (one of `abas`), -1 for another tab.
    int Imagem(const std::array<QWidget*, 3>& abas, const QWidget* aba) const;

private:
    std::array<int, 3> imagens_;
};

} // namespace zedmar::telas
