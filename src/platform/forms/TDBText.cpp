/*
 * Shows a field's display text on a label: the FieldDataLink's onLoad sets the text from the bound
 * field, and each data property passes straight to the link.
 */
#include "platform/forms/TDBText.h"

#include "platform/data/Field.h"
#include "platform/forms/FieldDataLink.h"

namespace zedmar {

TDBText::TDBText(QWidget* parent, const QString& name)
    : QLabel(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    link_->onLoad = [this] {
        TField* f = link_->field();
        // With no field bound the label is emptied.
        setText(f ? f->DisplayText() : QString());
    };
}

TDataSource* TDBText::DataSource() const { return link_->dataSource(); }
void TDBText::setDataSource(TDataSource* source) { link_->setDataSource(source); }
QString TDBText::DataField() const { return link_->dataField(); }
void TDBText::setDataField(const QString& name) { link_->setDataField(name); }
TField* TDBText::Field() const { return link_->field(); }

} // namespace zedmar
