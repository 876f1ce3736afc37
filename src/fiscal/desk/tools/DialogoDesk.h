#pragma once
// What the desk's small modal dialogs share: a fixed-size window that Alt+F4 closes, and the
// typed text of the focused field written to its row before a button reads the row (a click
// on a button offscreen or by its accelerator does not always take the focus first).

#include "platform/forms/TForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zedmar::desktools {

class DialogoDesk : public TForm {
    Q_OBJECT
public:
    DialogoDesk(QWidget* owner, const QString& name, const QString& caption, int largura, int altura);

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    /// Writes what the data-aware control holding the focus shows into its field.
    void GravaCampoEmFoco();
    /// A read-only memo of guidance lines.
    QPlainTextEdit* memoDeAjuda(const QString& name, const QStringList& linhas);
    QPushButton* botao(const QString& name, const QString& caption);
};

/// Writes the typed value of `control` into its field when it is a data-aware edit, memo or list.
void GravaCampo(QWidget* control);

} // namespace zedmar::desktools
