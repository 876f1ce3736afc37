#pragma once
// Data-aware edit: shows its field (the display text, or the edit text while it has the
// focus), puts the record into edit mode at the first change the user types, and writes
// the text to the field when the focus leaves and before the record is posted. A field
// with an edit mask ("999999999-99;0;") is typed through that mask.

#include <QLineEdit>

class TDataSource;
class TField;

namespace zedmar {
class FieldDataLink;

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr, const QString& name = {});
    /// An edit of `field` of `source`.
    TDBEdit(QWidget* parent, const QString& name, TDataSource* source, const QString& field);

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    TField* Field() const;
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    /// The text without the mask's literal characters (blanks stay blanks): what the
    /// register checks of a CPF or CNPJ read.
    QString UnmaskedText() const;
    /// Writes a pending change to the field now.
    void UpdateRecord();

    /// A mask of the field lists ("(99)9999-9999;0;_") as a Qt input mask.
    static QString toInputMask(const QString& editMask);
    /// The mask a date field without a mask of its own is typed through: "15031990" reads
    /// as 15/03/1990.
    static constexpr const char* DateMask = "99/99/9999;1;_";
    /// The mask the edit types `field` through (its own, or the date mask).
    static QString editMaskOf(const TField* field);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void userEdited();

    FieldDataLink* link_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool loading_ = false;
};

} // namespace zedmar
