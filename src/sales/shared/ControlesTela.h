#pragma once
// Small widgets the sales documents' forms build alike: buttons that never take the focus
// from the typing, and read-only figures aligned to the right.

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace zedmar::telas {

/// A push button named `name` that leaves the focus where it is; `hint` becomes its tooltip.
QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});

/// A read-only, right-aligned edit that shows a figure and never takes the focus.
QLineEdit* mostrador(QWidget* parent, const char* name);

} // namespace zedmar::telas
