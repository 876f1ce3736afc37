#pragma once
// Fields of a data set. A persistent field is created in code before the data set opens
// (the data module's field lists: `new TStringField(QuTributo, "DESTRI", 40)`); opening
// then checks it against the result and fails with the platform's texts when the column
// is missing or of another type or size. Without persistent fields a data set makes one
// field per result column when it opens.

#include "platform/core/Currency.h"
#include "platform/data/DB.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <functional>

class TDataSet;
struct TColumnInfo;

class TField : public QObject {
    Q_OBJECT
public:
    /// A persistent field of `dataSet` (it owns the field). Its object name becomes the
    /// data set's name followed by the field name ("QuTributoDESTRI").
    TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size = 0);
    ~TField() override;

    TDataSet* DataSet() const { return dataSet_; }
    QString FieldName() const { return fieldName_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    TFieldKind FieldKind() const { return kind_; }
    int Index() const;
    bool IsPersistent() const { return persistent_; }

    // Presentation
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void setDisplayLabel(const QString& v) { displayLabel_ = v; }
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : (size_ > 0 ? size_ : 10); }
    void setDisplayWidth(int v) { displayWidth_ = v; }
    bool Visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool v) { readOnly_ = v; }
    bool Required() const { return required_; }
    void setRequired(bool v) { required_ = v; }
    /// FormatFloat / FormatDateTime pattern for showing ("#0.00", "dd/mm/yyyy").
    QString DisplayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& v) { displayFormat_ = v; }
    /// Pattern for editing numbers (empty: plain number).
    QString EditFormat() const { return editFormat_; }
    void setEditFormat(const QString& v) { editFormat_ = v; }
    /// "(99)9999-9999;0;": shown through the mask, stored without its literals.
    QString EditMask() const { return editMask_; }
    void setEditMask(const QString& v) { editMask_ = v; }
    /// Money shown in the currency format when there is no DisplayFormat.
    bool Currency() const { return currency_; }
    void setCurrency(bool v) { currency_ = v; }
    int Precision() const { return precision_; }
    void setPrecision(int v) { precision_ = v; }

    // Lookup: the value of `LookupResultField` in the row of `LookupDataSet` whose
    // `LookupKeyFields` equal this data set's `KeyFields` ("CODCID" → "NOMCID").
    void setLookup(const QString& keyFields, TDataSet* lookupDataSet, const QString& lookupKeyFields,
                   const QString& lookupResultField);
    QString KeyFields() const { return keyFields_; }
    TDataSet* LookupDataSet() const { return lookupDataSet_; }
    QString LookupKeyFields() const { return lookupKeyFields_; }
    QString LookupResultField() const { return lookupResultField_; }

    // Values of the current record
    bool IsNull() const;
    QVariant Value() const;
    void setValue(const QVariant& value);
    void Clear();
    QVariant OldValue() const; ///< value when the record was read (before this edit)

    /// Text as the platform's regional settings write it (decimal comma, dd/mm/yyyy).
    QString AsString() const;
    void setAsString(const QString& value);
    int AsInteger() const;
    void setAsInteger(int value);
    qint64 AsLargeInt() const;
    void setAsLargeInt(qint64 value);
    double AsFloat() const;
    void setAsFloat(double value);
    zedmar::Currency AsCurrency() const;
    void setAsCurrency(zedmar::Currency value);
    bool AsBoolean() const; ///< "S", "T", "1", "Y" and numbers other than 0 are true
    void setAsBoolean(bool value);
    QDateTime AsDateTime() const; ///< a time alone is on 30/12/1899
    void setAsDateTime(const QDateTime& value);
    QDate AsDate() const { return AsDateTime().date(); }
    void setAsDate(const QDate& value) { setAsDateTime(QDateTime(value, QTime(0, 0))); }
    QTime AsTime() const { return AsDateTime().time(); }
    QByteArray AsBytes() const;
    void setAsBytes(const QByteArray& value);

    /// What a grid or a label shows: DisplayFormat, mask or regional format.
    QString DisplayText() const;
    /// What an edit shows while editing; setText() stores what the user typed (through the
    /// EditMask and the regional number and date formats).
    QString Text() const;
    void setText(const QString& text);

    // Events
    std::function<void(TField*)> OnChange;   ///< after the value changed
    std::function<void(TField*)> OnValidate; ///< before the value is stored (may throw)
    std::function<QString(TField*, bool displayText)> OnGetText;
    std::function<void(TField*, const QString&)> OnSetText;

    // Used by the data set
    int column() const { return column_; }
    void bindColumn(int column) { column_ = column; }
    void setPersistent(bool v) { persistent_ = v; }
    void setFieldKind(TFieldKind kind) { kind_ = kind; }
    void setSize(int size) { size_ = size; }
    /// The raw bytes of the current record, in the server's text form: a view of the row
    /// (not a copy), valid until the data set changes.
    bool rawValue(QByteArray& out) const;
    /// Stores raw bytes (already in the server's text form) into the current record.
    void setRawValue(const QByteArray* value);
    /// The typed value of raw bytes of this field's column.
    QVariant valueOf(const QByteArray& raw) const;

private:
    QString numberText(bool display) const;
    const TColumnInfo* columnInfo() const;
    /// The smallest and largest whole number the column stores.
    void integerLimits(qint64& low, qint64& high) const;
    /// Refuses text longer than the column (characters of a text column, bytes of a memo or
    /// binary one).
    void checkLength(const QString& text, const QByteArray& bytes) const;
    /// Stores an amount in a decimal column: rounded to its decimals, refused past its whole
    /// digits; `shown` is the user's text for the message.
    void storeDecimal(zedmar::Currency value, const QString& shown);

    TDataSet* dataSet_ = nullptr;
    QString fieldName_;
    TFieldType type_ = ftUnknown;
    int size_ = 0;
    TFieldKind kind_ = fkData;
    bool persistent_ = true;
    int column_ = -1;
    QString displayLabel_;
    int displayWidth_ = 0;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    QString displayFormat_;
    QString editFormat_;
    QString editMask_;
    bool currency_ = false;
    int precision_ = 15;
    QString keyFields_;
    TDataSet* lookupDataSet_ = nullptr;
    QString lookupKeyFields_;
    QString lookupResultField_;
};

// Typed persistent fields, named as the field lists name them.
class TStringField : public TField {
public:
    TStringField(TDataSet* ds, const QString& name, int size = 20) : TField(ds, name, ftString, size) {}
};
class TWideStringField : public TField {
public:
    TWideStringField(TDataSet* ds, const QString& name, int size = 20) : TField(ds, name, ftWideString, size) {}
};
class TIntegerField : public TField {
public:
    TIntegerField(TDataSet* ds, const QString& name) : TField(ds, name, ftInteger) {}
};
class TSmallintField : public TField {
public:
    TSmallintField(TDataSet* ds, const QString& name) : TField(ds, name, ftSmallint) {}
};
class TLargeintField : public TField {
public:
    TLargeintField(TDataSet* ds, const QString& name) : TField(ds, name, ftLargeint) {}
};
class TAutoIncField : public TField {
public:
    TAutoIncField(TDataSet* ds, const QString& name) : TField(ds, name, ftAutoInc) {}
};
class TFloatField : public TField {
public:
    TFloatField(TDataSet* ds, const QString& name) : TField(ds, name, ftFloat) {}
};
class TCurrencyField : public TField {
public:
    TCurrencyField(TDataSet* ds, const QString& name) : TField(ds, name, ftFloat) { setCurrency(true); }
};
/// decimal(p,s): `size` is the number of decimals.
class TBCDField : public TField {
public:
    TBCDField(TDataSet* ds, const QString& name, int precision = 13, int size = 2) : TField(ds, name, ftBCD, size) { setPrecision(precision); }
};
class TFMTBCDField : public TField {
public:
    TFMTBCDField(TDataSet* ds, const QString& name, int precision = 13, int size = 2) : TField(ds, name, ftFMTBcd, size) { setPrecision(precision); }
};
class TDateField : public TField {
public:
    TDateField(TDataSet* ds, const QString& name) : TField(ds, name, ftDate) {}
};
class TTimeField : public TField {
public:
    TTimeField(TDataSet* ds, const QString& name) : TField(ds, name, ftTime) {}
};
class TDateTimeField : public TField {
public:
    TDateTimeField(TDataSet* ds, const QString& name) : TField(ds, name, ftDateTime) {}
};
class TMemoField : public TField {
public:
    TMemoField(TDataSet* ds, const QString& name) : TField(ds, name, ftMemo) {}
};
class TBlobField : public TField {
public:
    TBlobField(TDataSet* ds, const QString& name) : TField(ds, name, ftBlob) {}
};
class TBooleanField : public TField {
public:
    TBooleanField(TDataSet* ds, const QString& name) : TField(ds, name, ftBoolean) {}
};
