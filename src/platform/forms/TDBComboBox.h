#pragma once
// Data-aware combo boxes.
// TDBComboBox: the field's text chosen from (or, when editable, typed beside) its Items.
// TDBLookupComboBox: the field holds a key; the list shows ListField of the rows of
// ListSource and stores their KeyField.

#include <QComboBox>
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QHash>
#include <QPointer>

class TField;

namespace zedmar {
class FieldDataLink;

class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr, const QString& name = {});

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    TField* Field() const;
    void setItems(const QStringList& items);
    bool ReadOnly = false;
    void UpdateRecord();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void userChose();

    FieldDataLink* link_;
    bool loading_ = false;
    bool modified_ = false;
};

class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr, const QString& name = {});
    /// A box named `name` on `dataField` of `source` that lists `listField` of the rows of
    /// `listSource` and stores their `keyField`.
    TDBLookupComboBox(QWidget* parent, const QString& name, TDataSource* source, const QString& dataField, TDataSource* listSource,
                      const QString& keyField, const QString& listField);

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    TField* Field() const;

    TDataSource* ListSource() const { return listSource_; }
    void setListSource(TDataSource* source);
    QString KeyField() const { return keyField_; }
    void setKeyField(const QString& name);
    QString ListField() const { return listField_; }
    void setListField(const QString& name);
    bool ReadOnly = false;
    /// The key of the row shown (null when none).
    QVariant KeyValue() const;
    /// Reads the list again from its source.
    void RefreshList();

private:
    void load();
    void userChose(int index);

    FieldDataLink* link_;
    QPointer<TDataSource> listSource_;
    /// Row of each key as the list was read (the first row of a repeated key), so that
    /// following the record does not walk a long list.
    QHash<QString, int> rowOfKey_;
    int indexedRows_ = -1;
    QList<QMetaObject::Connection> listLinks_;
    QString keyField_;
    QString listField_;
    bool loading_ = false;
};

} // namespace zedmar
