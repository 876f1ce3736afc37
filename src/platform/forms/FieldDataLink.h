#pragma once
// What every data-aware control shares: its data source and field, and the notifications
// that make it show the current record and write what the user typed back to the field.
//
// A control owns one FieldDataLink, sets onLoad (show the field's value) and onUpdateData
// (write the typed value, called before the data set posts), and calls edit() before the
// user changes anything: with AutoEdit on, that puts the record into edit mode.

#include <QObject>
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QPointer>
#include <functional>

class QWidget;
class TDataSet;
class TField;

namespace zedmar {

class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QWidget* control);

    TDataSource* dataSource() const { return source_; }
    void setDataSource(TDataSource* source);
    QString dataField() const { return fieldName_; }
    void setDataField(const QString& name);

    /// The data set of the source, when it has one.
    TDataSet* dataSet() const;
    /// The field of the open data set, or nullptr.
    TField* field() const;
    /// The record is being edited or inserted.
    bool editing() const;
    /// The control may change the field: it exists, is not read-only, and the record is
    /// being edited or the source puts it into edit mode by itself.
    bool canModify() const;
    /// Puts the record into edit mode when the source allows it; true when it is editing.
    /// The control keeps what the user is typing (entering edit mode does not reload it).
    bool edit();
    /// The same for one field of the data set (a grid's column).
    bool edit(TField* field);
    /// True while the control writes its field (its own change does not reload it).
    bool writing() const { return writing_; }
    /// Writes into the field (or `target`), marking the change as the control's own.
    void write(const std::function<void(TField*)>& write, TField* target = nullptr);

    std::function<void()> onLoad;
    std::function<void()> onUpdateData;

    /// Walks every record of `dataSet` for reading (list controls), calling `visit` with the
    /// 0-based record index while the record is current. The cursor comes back to where it
    /// was, scroll handlers do not run and the controls are not told of the walk. Only in
    /// browse state (a walk never posts an edit); returns false otherwise.
    static bool forEachRecord(TDataSet* dataSet, const std::function<void(int)>& visit);
    /// True while a walk of `dataSet` runs (its notifications are the walk's own).
    static bool walking(const TDataSet* dataSet);
    /// True when `control` loses the focus to a message box (or another modal window) over
    /// its form: not a field the user left, so its control writes nothing then.
    static bool focusLostToModal(const QWidget* control);

private:
    void connectSource();
    void load();

    QWidget* control_;
    QPointer<TDataSource> source_;
    QString fieldName_;
    QList<QMetaObject::Connection> links_;
    bool writing_ = false;
    bool entering_ = false;
};

} // namespace zedmar
