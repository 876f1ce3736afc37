#pragma once
// What every product list window does alike around its search: the section and group lists
// (every section, every group), the user's remembered section and group, and the keys Esc and
// Alt+F4.

#include <QString>
#include <Qt>
#include <utility>

class QComboBox;
class QLineEdit;
class TADOQuery;

namespace zedmar {
class TForm;
}

namespace zedmar::products {

/// Fills `lista` from the rows of `q`: the description shown, the code as the item's data;
/// nothing chosen.
void EncheLista(QComboBox* lista, TADOQuery* q, const char* codigo, const char* descricao);
/// Lists every section and every group (not only the section's) into the two lists.
void CarregaSecoesGrupos(TADOQuery* secoes, TADOQuery* grupos, QComboBox* listaSecoes, QComboBox* listaGrupos);
/// The logged-in user's remembered section and group (AUXSECAO, AUXGRUPO): "**" for all.
std::pair<QString, QString> FiltrosDoUsuario();
/// Esc puts the focus into the search box with its text selected; Alt+F4 closes the window.
/// True (and the key spent) when it was one of them.
bool TeclaDaConsulta(TForm* janela, QLineEdit* busca, int& key, Qt::KeyboardModifiers shift);

} // namespace zedmar::products
