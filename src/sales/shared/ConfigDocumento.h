#pragma once
// What the settings dialogs of the sales documents build alike: their options one under the
// other, the options kept in the settings row, the message printed at the foot of the
// document, and storing the company and settings rows they edited.

#include <QString>

class QBoxLayout;
class QCheckBox;
class QWidget;

namespace zedmar {
class TDBCheckBox;
class TDBMemo;
} // namespace zedmar

namespace zedmar::telas {

/// An option of a settings dialog named `nome`, added under the others.
QCheckBox* opcao(QWidget* dialogo, QBoxLayout* layout, const char* nome, const QString& texto);

/// An option kept in the flag column `campo` of the settings row `config` ("S" / "N").
TDBCheckBox* opcaoDoConfig(QWidget* dialogo, QBoxLayout* layout, const char* nome, const QString& texto, const char* campo);

/// The message printed at the foot of the document (`campo` of the company row), `DBMemo1`
/// under its caption `legenda`; Enter in it is left to the dialog, which watches it.
TDBMemo* mensagemImpressa(QWidget* dialogo, QBoxLayout* layout, const QString& legenda, const char* campo, int esticar = 0);

/// Stores the company and settings rows where the dialog edited them.
void GravaEmpresaEConfig();

} // namespace zedmar::telas
