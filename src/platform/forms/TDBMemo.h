#pragma once
// Data-aware memo: the text of a memo or text field, written back when the focus leaves
// and before a post. Tab leaves the memo, as in every other field.

#include <QPlainTextEdit>

class TDataSource;
class TField;

namespace zedmar {
class FieldDataLink;

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr, const QString& name = {});

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    TField* Field() const;
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    QString Text() const { return toPlainText(); }
    void UpdateRecord();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();

    FieldDataLink* link_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool loading_ = false;
};

} // namespace zedmar
