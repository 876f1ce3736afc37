#pragma once
// A data set: rows with fields, a cursor, and the edit states of the platform
// (dsBrowse, dsEdit, dsInsert). TADOQuery fills it from the database and writes changes
// back; forms use the calls below exactly as the descriptions name them.

#include "platform/data/DB.h"
#include "platform/data/Field.h"
#include "platform/data/RowStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class TDataSource;
class RowReader;

/// What a result column is and where it comes from (for writing rows back).
struct TColumnInfo {
    QString name;     ///< label in the result
    QString orgName;  ///< column in its table
    QString table;    ///< table alias in the statement
    QString orgTable; ///< table
    TFieldType type = ftUnknown;
    int size = 0; ///< characters for text, decimals for decimal columns
    int precision = 0;
    bool primaryKey = false;
    bool autoInc = false;
    int integerBytes = 0; ///< storage of an integer column (1, 2, 3, 4, 8)
    bool unsignedColumn = false;
    qint64 maxBytes = 0; ///< longest value of a text, memo or binary column in bytes (0: unknown)
};

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }

    // Open and close
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }
    /// A record being edited or inserted (what a save would post).
    bool Editing() const { return state_ == dsEdit || state_ == dsInsert; }
    /// Reads the rows again, keeping the cursor on the same record number when it can.
    void Refresh();

    // Fields
    int FieldCount() const { return int(fields_.size()); }
    TField* Fields(int index) const { return fields_.at(index); }
    const QList<TField*>& FieldList() const { return fields_; }
    /// Throws "<name>: Field '<field>' not found".
    TField* FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;
    QVariant FieldValue(const QString& name) const { return FieldByName(name)->Value(); }
    const QList<TColumnInfo>& Columns() const { return columns_; }

    // Cursor
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return store_.size() == 0 && state_ != dsInsert; }
    /// 1-based number of the current record (0 when there is none); while a RowReader
    /// reads another row, that row's number.
    int RecNo() const;
    void setRecNo(int recNo);
    int RecordCount() const { return store_.size(); }
    /// Finds the first record whose `keyFields` ("CODCLI" or "CODPED;CODPRO") equal
    /// `keyValues` (a value, or a QVariantList for several fields) and makes it current.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
    /// The value of `resultField` in the record whose key fields equal the values, without
    /// moving the cursor; null when there is none.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField) const;

    /// A mark of the current record that survives inserts and deletes of other records
    /// (not a reopen); 0 when there is no current record.
    using TBookmark = quint32;
    TBookmark GetBookmark() const;
    /// Makes the marked record current; false when it is gone.
    bool GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;
    void FreeBookmark(TBookmark) {}

    // Editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    /// Posts a pending edit or insert (what moving the cursor does first).
    void CheckBrowseMode();
    bool Modified() const { return modified_; }

    // Controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Events (a handler may throw to stop the action)
    using Event = std::function<void(TDataSet*)>;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord;

    // Used by fields and data sources
    zedmar::data::Cell currentCell(int column) const;
    zedmar::data::Cell originalCell(int column) const;
    void setCurrentCell(TField* field, const QByteArray* value);
    void addField(TField* field);
    void removeField(TField* field);
    void attachDataSource(TDataSource* source);
    void detachDataSource(TDataSource* source);
    [[noreturn]] void raise(const QString& message) const;
    /// Bytes the open data set holds for its rows.
    std::size_t memoryBytes() const { return store_.memoryBytes(); }

    /// What changed in the order or number of the rows, for controls that show many rows
    /// (a grid updates the rows that changed instead of all of them). RowsVersion() grows by
    /// one with each open, close, posted insert and delete; LastRowChange() is the last one.
    struct RowChange {
        enum Kind { Reset,
                    Inserted,
                    Removed };
        Kind kind = Reset;
        int row = -1; ///< 0-based position of the inserted or removed row
    };
    quint64 RowsVersion() const { return rowsVersion_; }
    RowChange LastRowChange() const { return lastRowChange_; }

protected:
    /// Runs the statement and fills `columns_` and `store_` (store_.reset first).
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    /// Writes a posted record to the database; may fill values the database assigned.
    virtual void InternalPost(bool inserting, zedmar::data::RowValues& values, const zedmar::data::RowValues& original) = 0;
    virtual void InternalDelete(const zedmar::data::RowValues& values) = 0;
    /// Called when a record is created, before OnNewRecord (details take the master's key).
    virtual void InitNewRecord() {}

    void notifyDataChanged();
    void notifyRecordMoved();
    void notifyStateChanged();
    void notifyRecordChanged(TField* field);
    void checkActive() const;
    void checkEditing() const;

    QList<TColumnInfo> columns_;
    zedmar::data::RowStore store_;

private:
    void bindFields();
    void setState(TDataSetState state);
    void moveTo(int index);
    void beginScroll();
    void endScroll();
    void startInsert(int position);
    void decodeCurrent() const;
    int columnIndex(const QString& name) const;
    void invalidateRows();
    void rowsChanged(RowChange::Kind kind, int row);
    void rebuildFieldIndex() const;
    friend class RowReader;

    TDataSetState state_ = dsInactive;
    QList<TField*> fields_;
    QList<TDataSource*> sources_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    zedmar::data::RowValues edit_;
    zedmar::data::RowValues orig_;
    mutable std::vector<zedmar::data::Cell> curCells_;
    mutable int curDecoded_ = -1;
    // Cells read from the current row one by one before the whole row is decoded: a walk
    // that reads one field should not decode 150.
    mutable int readsRow_ = -1;
    mutable int reads_ = 0;
    mutable int peekRow_ = -1; // the row a RowReader reads, or -1
    // Fields by name, without case: built once per change of the field list.
    struct FieldSlot {
        std::size_t hash = 0;
        TField* field = nullptr;
    };
    mutable std::vector<FieldSlot> fieldIndex_;
    mutable bool fieldIndexValid_ = false;
    quint64 rowsVersion_ = 0;
    RowChange lastRowChange_;
    // Lookup index: key text → row, rebuilt when the rows change.
    mutable QHash<QString, int> lookupIndex_;
    mutable QString lookupIndexFields_;
    mutable quint64 lookupIndexGeneration_ = ~quint64(0);
    quint64 generation_ = 0;
};

/// Reads the record at a 0-based position of an open data set through its fields, without
/// moving the cursor: while the reader lives, every field of the data set (lookups and
/// OnGetText handlers included) reads that row, and RecNo() gives its number. No event or
/// signal runs. The record being edited or inserted is not in the row store: read it
/// through the fields directly.
class RowReader {
public:
    RowReader(const TDataSet& dataSet, int row) : dataSet_(dataSet), previous_(dataSet.peekRow_) { dataSet.peekRow_ = row; }
    ~RowReader() { dataSet_.peekRow_ = previous_; }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

private:
    const TDataSet& dataSet_;
    int previous_;
};
