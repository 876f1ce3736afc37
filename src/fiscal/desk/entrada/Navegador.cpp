#include "fiscal/desk/entrada/Navegador.h"

#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"

#include <QToolButton>

namespace zedmar::entrada {

void ajustaNavegador(TDBNavigator* n, const std::function<bool()>& editando)
{
    if (!n)
        return;
    const bool e = editando && editando();
    TDataSource* ds = n->DataSource();
    TDataSet* dados = ds ? ds->DataSet() : nullptr;
    const bool vazio = !dados || !dados->Active() || dados->IsEmpty();
    n->button(TDBNavigator::nbPost)->setEnabled(e);
    n->button(TDBNavigator::nbCancel)->setEnabled(e);
    n->button(TDBNavigator::nbEdit)->setEnabled(!e && !vazio);
    n->button(TDBNavigator::nbInsert)->setEnabled(true);
}

TDBNavigator* navegador(QWidget* pai, const char* nome, TDataSource* ds, QObject* dono, std::function<bool()> editando)
{
    auto* n = new TDBNavigator(pai, QLatin1String(nome));
    n->setDataSource(ds);
    n->ShowFormButtons();
    // The navigator sets its buttons from the data set after each change and each click (its
    // own slots run first); the form's state is put back right after.
    auto ajusta = [n, editando] { ajustaNavegador(n, editando); };
    for (auto sinal : {&TDataSource::dataChanged, &TDataSource::recordMoved, &TDataSource::stateChanged})
        QObject::connect(ds, sinal, dono, ajusta);
    QObject::connect(ds, &TDataSource::recordChanged, dono, ajusta);
    for (int b = 0; b < TDBNavigator::ButtonCount; ++b)
        QObject::connect(n->button(b), &QToolButton::clicked, dono, ajusta);
    ajusta();
    return n;
}


} // namespace zedmar::entrada
