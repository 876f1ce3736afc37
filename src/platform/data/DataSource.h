#pragma once
// A data source joins a data set to the controls that show it (and a master data set to
// its details). Controls listen to its signals; while the data set's controls are
// disabled (DisableControls) the signals wait, and EnableControls sends one dataChanged.

#include "platform/data/DB.h"

#include <QObject>
#include <QPointer>

class TDataSet;
class TField;

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr, TDataSet* dataSet = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void setDataSet(TDataSet* dataSet);
    /// A control that starts changing a field puts the data set in edit mode by itself.
    bool AutoEdit() const { return autoEdit_; }
    void setAutoEdit(bool v) { autoEdit_ = v; }
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);
    TDataSetState State() const;
    /// What a control calls before it changes a field: Edit() when AutoEdit allows it,
    /// otherwise nothing (the field refuses a value outside edit mode).
    void Edit();

    // Sent by the data set
    void notifyDataChanged()
    {
        if (enabled_)
            emit dataChanged();
    }
    void notifyRecordMoved()
    {
        if (enabled_)
            emit recordMoved();
    }
    void notifyRecordChanged(TField* field)
    {
        if (enabled_)
            emit recordChanged(field);
    }
    void notifyStateChanged()
    {
        if (enabled_)
            emit stateChanged();
    }
    void notifyUpdateData() { emit updateData(); }

signals:
    /// The whole data set changed: opened, closed, refreshed, controls enabled again.
    void dataChanged();
    /// The current record is another one.
    void recordMoved();
    /// A field of the current record changed (nullptr: the whole record, after post or cancel).
    void recordChanged(TField* field);
    /// The data set's state changed (dsBrowse, dsEdit, dsInsert, dsInactive).
    void stateChanged();
    /// Before a post: controls write what the user typed into their fields now.
    void updateData();

private:
    QPointer<TDataSet> dataSet_;
    bool autoEdit_ = true;
    bool enabled_ = true;
};
