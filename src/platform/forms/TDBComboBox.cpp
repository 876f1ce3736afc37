/*
 * Two data-aware combo boxes built on FieldDataLink. TDBComboBox shows a column's text among fixed
 * items and writes back the text chosen: at once for a pick from the list, on focus loss for typed
 * text. TDBLookupComboBox fills its items from another source's key and display columns, shows the
 * row whose key matches the column, and writes that key back. Both set loading_ while reloading,
 * so the signals raised by their own changes are not taken as user choices.
 */
#include "platform/forms/TDBComboBox.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FieldDataLink.h"
#include "platform/forms/KeyNavigation.h"

#include <QLineEdit>

namespace zedmar {

TDBComboBox::TDBComboBox(QWidget* parent, const QString& name)
    : QComboBox(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    link_->onLoad = [this] { load(); };
    // The link's update request writes any pending typed text through UpdateRecord.
    link_->onUpdateData = [this] { UpdateRecord(); };
    bind(this, &QComboBox::activated, this, [this] { userChose(); });
    bind(this, &QComboBox::editTextChanged, this, [this] {
        // Typing counts only while the line edit has focus; text set by code is ignored.
        if (!loading_ && isEditable() && lineEdit() && lineEdit()->hasFocus())
            userChose();
    });
}

TDataSource* TDBComboBox::DataSource() const { return link_->dataSource(); }
void TDBComboBox::setDataSource(TDataSource* source) { link_->setDataSource(source); }
QString TDBComboBox::DataField() const { return link_->dataField(); }
void TDBComboBox::setDataField(const QString& name) { link_->setDataField(name); }
TField* TDBComboBox::Field() const { return link_->field(); }

void TDBComboBox::setItems(const QStringList& items)
{
    // clear() and addItems move the current index and emit signals; loading_ keeps them from being
    // treated as choices.
    loading_ = true;
    clear();
    addItems(items);
    loading_ = false;
    load();
}

void TDBComboBox::load()
{
    loading_ = true;
    TField* f = link_->field();
    const QString value = f ? f->AsString() : QString();
    // MatchFixedString ignores case, so "sim" selects an item "SIM". With no match the index is
    // -1, which clears the selection.
    const int index = findText(value, Qt::MatchFixedString);
    if (isEditable()) {
        setCurrentIndex(index);
        // An editable box then shows the field's text even when it matches no item.
        setEditText(value);
    } else {
        setCurrentIndex(index);
    }
    // Clearing modified_ here discards any pending typed text on reload.
    modified_ = false;
    loading_ = false;
}

void TDBComboBox::userChose()
{
    if (loading_)
        return;
    bool editing = false;
    if (!ReadOnly)
        guarded([&] { editing = link_->edit(); });
    // When the record cannot enter edit, the box reverts to the field's value.
    if (!editing) {
        load();
        return;
    }
    modified_ = true;
    // A pick from the list is written at once. Text typed into the focused line edit waits for
    // focus loss or the link's update request.
    if (!isEditable() || !lineEdit()->hasFocus())
        UpdateRecord();
}

void TDBComboBox::UpdateRecord()
{
    if (!modified_)
        return;
    // currentText is written even when it matches no item, so an editable box can store free text.
    const QString chosen = currentText();
    link_->write([&](TField* f) { f->setAsString(chosen); });
    modified_ = false;
}

void TDBComboBox::focusOutEvent(QFocusEvent* event)
{
    // When focus moves to a modal dialog, the typed text stays pending instead of being written
    // now.
    if (modified_ && !FieldDataLink::focusLostToModal(this))
        guarded([this] { UpdateRecord(); });
    QComboBox::focusOutEvent(event);
}

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent, const QString& name)
    : QComboBox(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    // Keeps Up and Down for moving through the list instead of moving to another field.
    setProperty(KeyNavigation::KeepsArrows, true);
    link_->onLoad = [this] { load(); };
    bind(this, &QComboBox::activated, this, [this](int index) { userChose(index); });
}

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent, const QString& name, TDataSource* source, const QString& dataField,
                                     TDataSource* listSource, const QString& keyField, const QString& listField)
    : TDBLookupComboBox(parent, name)
{
    setDataSource(source);
    setDataField(dataField);
    setListSource(listSource);
    setKeyField(keyField);
    setListField(listField);
}

TDataSource* TDBLookupComboBox::DataSource() const { return link_->dataSource(); }
void TDBLookupComboBox::setDataSource(TDataSource* source) { link_->setDataSource(source); }
QString TDBLookupComboBox::DataField() const { return link_->dataField(); }
void TDBLookupComboBox::setDataField(const QString& name) { link_->setDataField(name); }
TField* TDBLookupComboBox::Field() const { return link_->field(); }

void TDBLookupComboBox::setListSource(TDataSource* source)
{
    // Old connections are dropped first, so a previous list source stops refreshing this box.
    for (const auto& c : listLinks_)
        QObject::disconnect(c);
    listLinks_.clear();
    listSource_ = source;
    if (source) {
        auto refresh = [this] {
            // Refreshes are skipped while the list's data set is being walked, as forEachRecord
            // does below.
            if (!FieldDataLink::walking(listSource_ ? listSource_->DataSet() : nullptr))
                RefreshList();
        };
        listLinks_ << connect(source, &TDataSource::dataChanged, this, refresh);
        listLinks_ << connect(source, &TDataSource::recordChanged, this, [this, refresh](TField* f) {
            // Only whole-record changes (a null field) in browse state refresh the list; edits to
            // single fields do not.
            if (!f && listSource_ && listSource_->State() == dsBrowse)
                refresh();
        });
    }
    RefreshList();
}

void TDBLookupComboBox::setKeyField(const QString& name)
{
    keyField_ = name;
    RefreshList();
}

void TDBLookupComboBox::setListField(const QString& name)
{
    listField_ = name;
    RefreshList();
}

void TDBLookupComboBox::RefreshList()
{
    loading_ = true;
    clear();
    rowOfKey_.clear();
    TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
    if (ds && ds->Active() && !keyField_.isEmpty() && !listField_.isEmpty()) {
        TField* key = ds->FindField(keyField_);
        // The list field may name several columns separated by ';', and only the first is shown:
        // "NOMCID;UF" shows NOMCID.
        TField* shown = ds->FindField(listField_.section(u';', 0, 0));
        if (key && shown)
            FieldDataLink::forEachRecord(ds, [&](int) {
                const QVariant k = key->Value();
                const QString text = k.toString();
                // The first row of a repeated key is the one shown, as a walk from the top finds it.
                if (!rowOfKey_.contains(text))
                    rowOfKey_.insert(text, count());
                addItem(shown->DisplayText(), k);
            });
    }
    // Records how many rows the index covers. If rows are added later, load falls back to a linear
    // search.
    indexedRows_ = count();
    loading_ = false;
    load();
}

QVariant TDBLookupComboBox::KeyValue() const
{
    // The key of the selected row, or an invalid QVariant when no row is selected.
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void TDBLookupComboBox::load()
{
    if (loading_)
        return;
    loading_ = true;
    TField* f = link_->field();
    int index = -1;
    // A null or missing column selects no row.
    if (f && !f->IsNull()) {
        const QString key = f->AsString();
        if (count() == indexedRows_) {
            index = rowOfKey_.value(key, -1);
        } else {
            // Rows added to the box by hand: no index of them.
            for (int i = 0; i < count(); ++i)
                if (itemData(i).toString() == key) {
                    index = i;
                    break;
                }
        }
    }
    setCurrentIndex(index);
    loading_ = false;
}

void TDBLookupComboBox::userChose(int index)
{
    if (loading_)
        return;
    if (ReadOnly || !link_->edit()) {
        load();
        return;
    }
    // The key stored in the chosen item's data is what gets written to the column.
    const QVariant key = itemData(index);
    try {
        link_->write([&](TField* f) { f->setValue(key); });
    } catch (...) {
        load();
        throw;
    }
    load();
}

} // namespace zedmar
