#include "platform/forms/FieldDataLink.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QSet>
#include <QWidget>

namespace zedmar {

namespace {
QSet<const TDataSet*>& walks()
{
    static QSet<const TDataSet*> sets;
    return sets;
}
} // namespace

FieldDataLink::FieldDataLink(QWidget* control)
    : QObject(control), control_(control)
{
}

void FieldDataLink::setDataSource(TDataSource* source)
{
    source_ = source;
    connectSource();
    load();
}

void FieldDataLink::setDataField(const QString& name)
{
    fieldName_ = name;
    load();
}

TDataSet* FieldDataLink::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

TField* FieldDataLink::field() const
{
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || fieldName_.isEmpty())
        return nullptr;
    return ds->FindField(fieldName_);
}

bool FieldDataLink::editing() const
{
    TDataSet* ds = dataSet();
    return ds && ds->Editing();
}

bool FieldDataLink::canModify() const
{
    TField* f = field();
    if (!f || f->ReadOnly() || f->FieldKind() != fkData)
        return false;
    return editing() || (source_ && source_->AutoEdit() && source_->Enabled());
}

bool FieldDataLink::edit()
{
    if (!canModify())
        return false;
    return edit(field());
}

bool FieldDataLink::edit(TField* f)
{
    if (!f || f->ReadOnly() || f->FieldKind() != fkData || !source_)
        return false;
    if (!editing()) {
        if (!source_->AutoEdit() || !source_->Enabled())
            return false;
        entering_ = true;
        try {
            source_->Edit();
        } catch (...) {
            entering_ = false;
            throw;
        }
        entering_ = false;
    }
    return editing();
}

void FieldDataLink::write(const std::function<void(TField*)>& write, TField* target)
{
    TField* f = target ? target : field();
    if (!f)
        return;
    writing_ = true;
    try {
        write(f);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

void FieldDataLink::connectSource()
{
    for (const auto& c : links_)
        QObject::disconnect(c);
    links_.clear();
    if (!source_)
        return;
    auto reload = [this] {
        if (!walking(dataSet()) && !entering_)
            load();
    };
    links_ << connect(source_, &TDataSource::dataChanged, this, reload);
    links_ << connect(source_, &TDataSource::recordMoved, this, reload);
    links_ << connect(source_, &TDataSource::stateChanged, this, reload);
    links_ << connect(source_, &TDataSource::recordChanged, this, [this](TField* f) {
        if (walking(dataSet()) || entering_ || (writing_ && f))
            return;
        if (!f || f == field() || fieldName_.isEmpty())
            load();
    });
    links_ << connect(source_, &TDataSource::updateData, this, [this] {
        if (onUpdateData)
            onUpdateData();
    });
    links_ << connect(source_, &QObject::destroyed, this, [this] { load(); });
}

void FieldDataLink::load()
{
    if (onLoad)
        onLoad();
}

bool FieldDataLink::walking(const TDataSet* dataSet)
{
    return dataSet && walks().contains(dataSet);
}

bool FieldDataLink::focusLostToModal(const QWidget* control)
{
    // A message box opening over the form takes the focus while the user stays in the field:
    // a value a save has just refused must not be reported a second time under that box. What
    // was typed stays, and is written when the field is really left or the record is posted.
    const QWidget* modal = QApplication::activeModalWidget();
    // The window system may tell of the box's activation only after the box was answered and
    // has left the modal stack (a quick answer on a slow machine): the box becoming the
    // active window is the same case.
    if (!modal) {
        const QWidget* active = QApplication::activeWindow();
        if (active && active->isModal())
            modal = active;
    }
    return modal && modal != control->window() && !modal->isAncestorOf(control);
}

bool FieldDataLink::forEachRecord(TDataSet* ds, const std::function<void(int)>& visit)
{
    if (!ds || ds->State() != dsBrowse)
        return false;
    const int count = ds->RecordCount();
    if (count == 0)
        return true;
    const int recNo = ds->RecNo();
    const bool wasBof = ds->Bof();
    const bool wasEof = ds->Eof();
    // The walk is a reading of the rows, not a user's scroll: the handlers stay quiet.
    const TDataSet::Event beforeScroll = ds->BeforeScroll;
    const TDataSet::Event afterScroll = ds->AfterScroll;
    ds->BeforeScroll = nullptr;
    ds->AfterScroll = nullptr;
    const bool nested = walks().contains(ds);
    walks().insert(ds);
    ds->DisableControls();
    auto restore = [&] {
        if (wasEof && recNo == count)
            ds->Last();
        else if (wasBof && recNo <= 1)
            ds->First();
        else
            ds->setRecNo(recNo);
        ds->EnableControls();
        if (!nested)
            walks().remove(ds);
        ds->BeforeScroll = beforeScroll;
        ds->AfterScroll = afterScroll;
    };
    try {
        for (int i = 1; i <= count; ++i) {
            ds->setRecNo(i);
            visit(i - 1);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}

} // namespace zedmar
