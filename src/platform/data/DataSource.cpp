/*
 * Binds a data source to one data set at a time. setDataSet detaches it from the old set, attaches
 * it to the new one and signals the controls. Destruction detaches it.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataSet.h"

TDataSource::TDataSource(QObject* owner, TDataSet* dataSet)
    : QObject(owner)
{
    if (dataSet)
        setDataSet(dataSet);
}

TDataSource::~TDataSource()
{
    if (dataSet_)
        dataSet_->detachDataSource(this);
}

void TDataSource::setDataSet(TDataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    if (dataSet_)
        dataSet_->detachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->attachDataSource(this);
    emit dataChanged();
    emit stateChanged();
}

void TDataSource::setEnabled(bool v)
{
    enabled_ = v;
    if (v)
        emit dataChanged();
}

TDataSetState TDataSource::State() const
{
    // A disabled or unbound source reports dsInactive, whatever state its data set is in.
    return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit()
{
    if (autoEdit_ && dataSet_ && dataSet_->State() == dsBrowse)
        dataSet_->Edit();
}
