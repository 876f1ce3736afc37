/*
 * Edits a field's text bound through a FieldDataLink: load fills the editor and its read-only
 * state from the field, typing puts the record into edit mode and marks it modified, and
 * UpdateRecord writes the text back when the link asks for data or the focus leaves.
 */
#include "platform/forms/TDBMemo.h"

#include "platform/data/Field.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FieldDataLink.h"

namespace zedmar {

TDBMemo::TDBMemo(QWidget* parent, const QString& name)
    : QPlainTextEdit(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    setTabChangesFocus(true);
    link_->onLoad = [this] { load(); };
    link_->onUpdateData = [this] { UpdateRecord(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // loading_ keeps the text that load() sets from counting as typing.
        if (loading_)
            return;
        bool editing = false;
        if (!readOnly_)
            guarded([&] { editing = link_->edit(); });
        // When the memo is read-only or edit() did not report success, the typed text is replaced
        // by the field's value again.
        if (!editing) {
            load();
            return;
        }
        modified_ = true;
    });
}

TDataSource* TDBMemo::DataSource() const { return link_->dataSource(); }
void TDBMemo::setDataSource(TDataSource* source) { link_->setDataSource(source); }
QString TDBMemo::DataField() const { return link_->dataField(); }
void TDBMemo::setDataField(const QString& name) { link_->setDataField(name); }
TField* TDBMemo::Field() const { return link_->field(); }

void TDBMemo::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    load();
}

void TDBMemo::load()
{
    loading_ = true;
    TField* f = link_->field();
    setPlainText(f ? f->AsString() : QString());
    // Read-only when the memo is, when no field is bound, or when the field is.
    QPlainTextEdit::setReadOnly(readOnly_ || !f || f->ReadOnly());
    modified_ = false;
    loading_ = false;
}

void TDBMemo::UpdateRecord()
{
    if (!modified_)
        return;
    const QString typed = toPlainText();
    link_->write([&](TField* f) { f->setAsString(typed); });
    modified_ = false;
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    if (modified_ && !FieldDataLink::focusLostToModal(this))
        guarded([this] { UpdateRecord(); });
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace zedmar
