#pragma once
// Small widgets the sales documents' forms build alike: buttons that never take the focus
// from the typing, read-only figures aligned to the right, and the pictures of the tabs.

#include <QString>

class QIcon;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zedmar::telas {

/// A push button named `name` that leaves the focus where it is; `hint` becomes its tooltip.
QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});

/// A read-only, right-aligned edit that shows a figure and never takes the focus.
QLineEdit* mostrador(QWidget* parent, const char* name);

/// The picture of a document tab: 0, 1 or 2 (an orange disc with a pencil) while its rows are
/// being typed, 4, 5 or 6 (a green disc with a tick) once they are stored. Painted once, so no
/// picture file is needed.
QIcon imagemAba(int indice);

} // namespace zedmar::telas
