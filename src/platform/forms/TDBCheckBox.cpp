/*
 * Binds a check box to one column through FieldDataLink: the link calls load() to show the field,
 * and a click writes ValueChecked or ValueUnchecked back. After a click the box is always reloaded
 * from the field, so a refused or failed write leaves it showing the stored value.
 */
#include "platform/forms/TDBCheckBox.h"

#include "platform/data/Field.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FieldDataLink.h"

namespace zedmar {

TDBCheckBox::TDBCheckBox(QWidget* parent, const QString& name)
    : QCheckBox(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    link_->onLoad = [this] { load(); };
    bind(this, &QCheckBox::clicked, this, [this](bool checked) { userClicked(checked); });
}

TDataSource* TDBCheckBox::DataSource() const { return link_->dataSource(); }
void TDBCheckBox::setDataSource(TDataSource* source) { link_->setDataSource(source); }
QString TDBCheckBox::DataField() const { return link_->dataField(); }
void TDBCheckBox::setDataField(const QString& name) { link_->setDataField(name); }
TField* TDBCheckBox::Field() const { return link_->field(); }

void TDBCheckBox::load()
{
    TField* f = link_->field();
    // The comparison ignores case, so "s" also checks the box; any other value, e.g. "X", shows
    // unchecked.
    const bool on = f && !f->IsNull() && f->AsString().compare(ValueChecked, Qt::CaseInsensitive) == 0;
    // Blocks toggled and stateChanged while the stored value is shown.
    QSignalBlocker block(this);
    setChecked(on);
}

void TDBCheckBox::userClicked(bool checked)
{
    // When the box is read-only or the record cannot enter edit, the click is undone by reloading.
    if (ReadOnly || !link_->edit()) {
        load();
        return;
    }
    try {
        link_->write([&](TField* f) { f->setAsString(checked ? ValueChecked : ValueUnchecked); });
    } catch (...) {
        load();
        throw;
    }
    load();
}

} // namespace zedmar
