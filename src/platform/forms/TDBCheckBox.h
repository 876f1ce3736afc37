#pragma once
// Data-aware check box of a flag column: checked stores ValueChecked ("S"), unchecked
// ValueUnchecked ("N"); a null column shows unchecked. The value is written as the user
// clicks.

#include <QCheckBox>

class TDataSource;
class TField;

namespace zedmar {
class FieldDataLink;

class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr, const QString& name = {});

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    TField* Field() const;
    QString ValueChecked = QStringLiteral("S");
    QString ValueUnchecked = QStringLiteral("N");
    bool ReadOnly = false;

private:
    void load();
    void userClicked(bool checked);

    FieldDataLink* link_;
};

} // namespace zedmar
