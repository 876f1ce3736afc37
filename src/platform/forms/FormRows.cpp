/*
 * Builds the controls of a data-aware form from declarative rows. control() turns one FieldRow
 * into a combo box, memo or edit bound to the source's field, as its options choose. add,
 * addSideBySide and addWidgets place those controls on the QFormLayout, and edit, memo and label
 * find them again by object name or through the layout. Each FieldOptions helper at the end
 * returns default options with one setting changed. LarguraEmCaracteres is a filter parented to
 * its edit that recomputes the edit's width whenever the edit's font changes.
 */
#include "platform/forms/FormRows.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace zedmar {

namespace {

// Object name under which addSideBySide finds a field's width keeper among the field's direct
// children.
const char* const kLarguraEmCaracteres = "larguraEmCaracteres";

/// Keeps a field a number of characters wide in its own font, also after the form's font grows
/// (a form scaled from a smaller reference resolution sets its fonts after its rows are built).
class LarguraEmCaracteres : public QObject {
public:
    // Parented to the field, so it is deleted with the field; the filter is installed before the
    // first width is applied.
    LarguraEmCaracteres(QWidget* campo, int caracteres) : QObject(campo), campo_(campo), caracteres_(caracteres)
    {
        setObjectName(QLatin1String(kLarguraEmCaracteres));
        campo->installEventFilter(this);
        aplica();
    }

    /// The field keeps that width exactly (fields side by side on one row).
    void fixa()
    {
        fixa_ = true;
        aplica();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == campo_ && event->type() == QEvent::FontChange)
            aplica();
        // Returning false lets the font change still reach the field.
        return false;
    }

private:
    void aplica()
    {
        // Example: an average character width of 7 and 10 characters give 7 * 10 + 12 = 82 pixels.
        const int largura = campo_->fontMetrics().averageCharWidth() * caracteres_ + 12;
        campo_->setMaximumWidth(largura);
        // Only side-by-side rows also set the minimum; elsewhere the field may shrink below this
        // width.
        if (fixa_)
            campo_->setMinimumWidth(largura);
    }

    QWidget* campo_;
    int caracteres_;
    bool fixa_ = false;
};

} // namespace

FormRows::FormRows(QWidget* parent, QFormLayout* layout, TDataSource* source)
    : parent_(parent), layout_(layout), source_(source)
{
}

QWidget* FormRows::control(const FieldRow& r)
{
    const QString name = QString::fromLatin1(r.name);
    const QString field = QString::fromLatin1(r.field);
    const FieldOptions& o = r.options;
    // The mask is set on the data set's field, not on the edit, and only when the source has a
    // data set with that column; otherwise it is skipped without notice.
    if (!o.mask.isEmpty() && source_ && source_->DataSet())
        if (TField* f = source_->DataSet()->FindField(field))
            f->setEditMask(o.mask);
    QWidget* control = nullptr;
    // Items take precedence over memo, and memo over the plain edit: a row with both items and
    // memo becomes a combo box.
    if (!o.items.isEmpty()) {
        auto* c = new TDBComboBox(parent_, name);
        c->setItems(o.items);
        c->setDataSource(source_);
        c->setDataField(field);
        if (r.combo)
            *r.combo = c;
        control = c;
    } else if (o.memo) {
        auto* m = new TDBMemo(parent_, name);
        m->setDataSource(source_);
        m->setDataField(field);
        // maxLength and width apply only to the edit branch; the combo box branch also ignores
        // readOnly.
        m->setMaximumHeight(80);
        m->setReadOnly(o.readOnly);
        if (r.memo)
            *r.memo = m;
        control = m;
    } else {
        auto* e = new TDBEdit(parent_, name, source_, field);
        if (o.maxLength > 0)
            e->setMaxLength(o.maxLength);
        if (o.readOnly) {
            e->setReadOnly(true);
            // Read-only edits also refuse focus, so Tab, Enter and the arrow keys skip them.
            e->setFocusPolicy(Qt::NoFocus);
        }
        // Only edits get a width keeper; memo and combo rows keep their default widths.
        if (o.width > 0)
            new LarguraEmCaracteres(e, o.width);
        // Only the pointer for the kind of control created is filled: a memo row writes memo and
        // leaves edit untouched.
        if (r.edit)
            *r.edit = e;
        control = e;
    }
    if (!o.hint.isEmpty())
        control->setToolTip(o.hint);
    return control;
}

FormRows& FormRows::add(std::initializer_list<FieldRow> rows)
{
    for (const FieldRow& r : rows)
        layout_->addRow(QString::fromUtf8(r.label), control(r));
    return *this;
}

FormRows& FormRows::addSideBySide(std::initializer_list<FieldRow> fields)
{
    auto* row = new QWidget(parent_);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    bool anyStretches = false;
    QLabel* first = nullptr;
    for (const FieldRow& r : fields) {
        QWidget* c = control(r);
        const QString labelName = QStringLiteral("Label") + QString::fromLatin1(r.field);
        // The first field's label goes in the layout's label column, parented to parent_. The
        // labels of later fields sit inside the row, each after 8 pixels of spacing.
        if (!first) {
            first = new QLabel(QString::fromUtf8(r.label), parent_);
            first->setObjectName(labelName);
            first->setBuddy(c);
        } else {
            auto* l = new QLabel(QString::fromUtf8(r.label), row);
            l->setObjectName(labelName);
            l->setBuddy(c);
            h->addSpacing(8);
            h->addWidget(l);
        }
        // The control was created as a child of parent_; here it moves into the row widget.
        c->setParent(row);
        if (r.options.width > 0) {
            // An edit with a width has its keeper set the minimum as well, so the width holds
            // after font changes. Other controls just copy their current maximum width as their
            // minimum.
            if (auto* largura = c->findChild<QObject*>(QLatin1String(kLarguraEmCaracteres), Qt::FindDirectChildrenOnly))
                static_cast<LarguraEmCaracteres*>(largura)->fixa();
            else
                c->setMinimumWidth(c->maximumWidth());
        }
        const bool stretches = r.options.width == 0;
        anyStretches = anyStretches || stretches;
        // Fields of width 0 get stretch factor 1 and share the free width; fixed fields get 0.
        h->addWidget(c, stretches ? 1 : 0);
    }
    // When every field has a fixed width, a trailing stretch keeps them packed to the left.
    if (!anyStretches)
        h->addStretch(1);
    layout_->addRow(first, row);
    return *this;
}

FormRows& FormRows::addWidgets(const QString& label, const QList<QWidget*>& widgets, const QString& name)
{
    auto* row = new QWidget(parent_);
    if (!name.isEmpty())
        row->setObjectName(name);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < widgets.size(); ++i) {
        widgets.at(i)->setParent(row);
        // Only the first widget gets stretch factor 1, so it takes the free width.
        h->addWidget(widgets.at(i), i == 0 ? 1 : 0);
    }
    layout_->addRow(label, row);
    return *this;
}

TDBEdit* FormRows::edit(const char* name) const
{
    // findChild searches all descendants, so it also finds controls moved into side-by-side rows.
    // When two controls share a name it returns one of them.
    return parent_->findChild<TDBEdit*>(QString::fromLatin1(name));
}

TDBMemo* FormRows::memo(const char* name) const
{
    return parent_->findChild<TDBMemo*>(QString::fromLatin1(name));
}

QLabel* FormRows::label(QWidget* control) const
{
    // labelForField only knows widgets held directly by the layout, as add places them. For a
    // field inside a side-by-side row this returns null; passing the row widget finds the row's
    // label.
    return qobject_cast<QLabel*>(layout_->labelForField(control));
}

FieldOptions FieldOptions::withHint(const char* text) const
{
    // Works on a copy, so chaining leaves the receiver unchanged, e.g. masked(m,
    // 18).withHint("...").
    FieldOptions o = *this;
    o.hint = QString::fromUtf8(text);
    return o;
}

FieldOptions choices(const QStringList& items)
{
    FieldOptions o;
    o.items = items;
    return o;
}

FieldOptions readOnly()
{
    FieldOptions o;
    o.readOnly = true;
    return o;
}

FieldOptions masked(const char* mask, int maxLength)
{
    FieldOptions o;
    o.mask = QString::fromLatin1(mask);
    o.maxLength = maxLength;
    return o;
}

FieldOptions upTo(int maxLength)
{
    FieldOptions o;
    o.maxLength = maxLength;
    return o;
}

FieldOptions multiline()
{
    FieldOptions o;
    o.memo = true;
    return o;
}

FieldOptions telefone(const char* mask)
{
    // 13 is the shown length of the default fixed-line mask "(99)9999-9999"; a custom mask passed
    // here still gets 13.
    return masked(mask, 13);
}

// 14 is the shown length of "(99)99999-9999"; a custom mask still gets 14.
FieldOptions celular(const char* mask)
{
    return masked(mask, 14);
}

} // namespace zedmar
