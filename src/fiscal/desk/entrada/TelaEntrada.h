#pragma once
// What the incoming invoice and the purchase requisition build alike on their pages: money
// edits read and written with a decimal comma, lists filled from a statement, labelled edits
// in a grid.

#include "data/DM.h"
#include "platform/core/Currency.h"
#include "platform/data/ADOQuery.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zedmar::telaentrada {

inline Currency valor(const QLineEdit* e)
{
    Currency c;
    Currency::tryParse(e->text().trimmed(), c);
    return c;
}

inline QString texto(Currency c, int casas = 2) { return c.toString(casas, u','); }

/// Fills `combo` with the rows of `sql` (key, text), keeping the key chosen before. A key no
/// longer listed leaves the first row chosen when `primeiroQuandoFalta`, none otherwise. Long
/// texts (natures) must not widen the window past the screen: the box shows `largura`
/// characters.
inline void preencheCombo(QComboBox* combo, const QString& sql, int largura, bool primeiroQuandoFalta)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(largura);
    const QVariant atual = combo->currentData();
    combo->clear();
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        combo->addItem(q.Fields(1)->AsString(), q.Fields(0)->Value());
    const int i = combo->findData(atual);
    combo->setCurrentIndex(i >= 0 || !primeiroQuandoFalta ? i : (combo->count() ? 0 : -1));
}

/// An edit named `nome` with its label `rotulo` in two cells of row `linha` from `coluna`.
inline QLineEdit* campo(QGridLayout* g, int linha, int coluna, const char* nome, const QString& rotulo, QWidget* pai, bool leitura = false)
{
    auto* l = new QLabel(rotulo, pai);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    l->setBuddy(e);
    if (leitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    g->addWidget(l, linha, coluna);
    g->addWidget(e, linha, coluna + 1);
    return e;
}

} // namespace zedmar::telaentrada
