#pragma once
// The navigators of the purchase forms. These forms type a record in their own editors and
// write it through their rules, so the data set never enters edit: the navigator's Post and
// Cancel follow the form's own editing state instead, and every click is the form's.
//
//   cxDBNavigator1 = entrada::navegador(TabSheet1, "cxDBNavigator1", DM()->DSNFEntrada, this,
//                                       [this] { return editando_; });
//   cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) { handled = true; ... };

#include "platform/forms/TDBNavigator.h"

#include <functional>

namespace zedmar::entrada {

/// A navigator on `ds` with the forms' buttons and hints; `editando` tells whether the form is
/// typing a record (Post and Cancel enabled, Edit not). `dono` owns the connections.
TDBNavigator* navegador(QWidget* pai, const char* nome, TDataSource* ds, QObject* dono, std::function<bool()> editando);
/// Sets the buttons again after the form's editing state changed.
void ajustaNavegador(TDBNavigator* n, const std::function<bool()>& editando);

} // namespace zedmar::entrada
