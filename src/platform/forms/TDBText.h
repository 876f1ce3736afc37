/*
 * Declares the label whose FieldDataLink carries the data source and field name; its getters and
 * setters only forward to that link.
 */
#pragma once
// Data-aware label: the field's display text.

#include <QLabel>

class TDataSource;
class TField;

namespace zedmar {
class FieldDataLink;

class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr, const QString& name = {});

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    TField* Field() const;

private:
    FieldDataLink* link_;
};

} // namespace zedmar
