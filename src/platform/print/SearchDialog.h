#pragma once
// The criteria dialog of a report: one line per search field with its value and a
// "show all" box. Component names: edt_<n> and chk_<n> for the n-th field (from 0),
// btnOk, btnCancelar.

#include "platform/print/DataView.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace zedmar::print {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(const QList<SearchField>& fields, QWidget* parent = nullptr);
    /// The fields with the values typed in.
    QList<SearchField> result() const;
    /// Shows the dialog modally; on OK the fields take the typed values. False on cancel.
    static bool ask(QList<SearchField>& fields, QWidget* parent = nullptr);

private:
    QList<SearchField> fields_;
    QList<QLineEdit*> edits_;
    QList<QCheckBox*> showAll_;
};

} // namespace zedmar::print
