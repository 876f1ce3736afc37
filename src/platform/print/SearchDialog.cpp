/*
 * The modal criteria dialog for a report. The constructor builds one form row per SearchField: the
 * operator's caption, a line edit filled with the current search expression, and a "show all" box.
 * edits_ and showAll_ are filled in the same order as fields_, so index i means the same field in
 * all three lists. result copies fields_ and replaces only the typed values. ask runs the dialog
 * and writes back only on OK.
 */
#include "platform/print/SearchDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar::print {

namespace {
// Returns an empty caption for a value outside the enum.
QString operatorCaption(SearchOperator op)
{
    switch (op) {
    case SearchOperator::Equal: return QStringLiteral("igual a");
    case SearchOperator::NotEqual: return QStringLiteral("diferente de");
    case SearchOperator::Less: return QStringLiteral("menor que");
    case SearchOperator::LessOrEqual: return QStringLiteral("menor ou igual a");
    case SearchOperator::Greater: return QStringLiteral("maior que");
    case SearchOperator::GreaterOrEqual: return QStringLiteral("maior ou igual a");
    case SearchOperator::Between: return QStringLiteral("entre (início,fim)");
    case SearchOperator::Like: return QStringLiteral("começa com");
    case SearchOperator::InList: return QStringLiteral("na lista (a,b,c)");
    case SearchOperator::EmptyOrNull: return QStringLiteral("vazio");
    }
    return {};
}
} // namespace

SearchDialog::SearchDialog(const QList<SearchField>& fields, QWidget* parent) : QDialog(parent), fields_(fields)
{
    setObjectName(QStringLiteral("FrmCriterios"));
    setWindowTitle(QStringLiteral("Critérios de pesquisa"));
    auto* form = new QFormLayout;
    for (int i = 0; i < fields_.size(); ++i) {
        const SearchField& f = fields_[i];
        auto* edit = new QLineEdit(f.searchExpression, this);
        // These object names are the component names that other code and tests look up: edt_<n>,
        // chk_<n>, btnOk and btnCancelar.
        edit->setObjectName(QStringLiteral("edt_%1").arg(i));
        // An EmptyOrNull criterion takes no value, and "show all" ignores the value, so the edit
        // starts disabled in either case.
        edit->setEnabled(f.op != SearchOperator::EmptyOrNull && !f.showAllValues);
        auto* all = new QCheckBox(QStringLiteral("Mostrar todos"), this);
        all->setObjectName(QStringLiteral("chk_%1").arg(i));
        all->setChecked(f.showAllValues);
        // The lambda captures the operator by value, so clearing the box re-enables the edit only
        // for operators that take a value.
        connect(all, &QCheckBox::toggled, edit, [edit, op = f.op](bool on) { edit->setEnabled(!on && op != SearchOperator::EmptyOrNull); });
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(operatorCaption(f.op), this));
        row->addWidget(edit, 1);
        row->addWidget(all);
        // The label falls back to the field name when no caption is set.
        form->addRow((f.caption.isEmpty() ? f.field : f.caption) + u':', row);
        edits_ << edit;
        showAll_ << all;
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QList<SearchField> SearchDialog::result() const
{
    // The copy keeps each field's name, operator and caption; only the expression and the "show
    // all" flag come from the widgets.
    QList<SearchField> out = fields_;
    for (int i = 0; i < out.size(); ++i) {
        out[i].searchExpression = edits_[i]->text();
        out[i].showAllValues = showAll_[i]->isChecked();
    }
    return out;
}

bool SearchDialog::ask(QList<SearchField>& fields, QWidget* parent)
{
    SearchDialog dialog(fields, parent);
    // On cancel, the caller's list is left unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fields = dialog.result();
    return true;
}

} // namespace zedmar::print
