#pragma once
// Forms declared, not assembled: a data-aware form lays out its fields as rows of component
// name, label, field and options, and adds the blocks that repeat (a city with its state and
// button, an address, phones) as composite rows built by the areas that own their parts.
//
//   FormRows rows(editArea(), editForm(), DM()->DsFornecedor);
//   rows.add({
//       {"DBEdit1", "Código:", "CODFOR", readOnly(), &DBEdit1},
//       {"DBEdit2", "Razão Social:", "RAZFOR", {}, &DBEdit2},
//       {"DBEdit15", "CNPJ:", "CNPFOR", masked("99.999.999/9999-99;0;_", 18), &DBEdit15},
//   });
//
// Component names stay the names the windows always had: tests and the keys find them so.

#include <QList>
#include <QString>
#include <QStringList>

class QFormLayout;
class QLabel;
class QWidget;
class TDataSource;

namespace zedmar {

class TDBComboBox;
class TDBEdit;
class TDBMemo;

struct FieldOptions {
    QString mask;          ///< edit mask written on the field ("(99)9999-9999;0;_"); the row keeps digits
    bool readOnly = false; ///< shown only: no focus, no typing
    int maxLength = 0;     ///< characters the edit takes (0: the field's own)
    int width = 0;         ///< width in characters of the edit (0: the row's width)
    bool memo = false;     ///< a memo of a few lines instead of a one-line edit
    QStringList items;     ///< a list of these texts to choose from instead of an edit
    QString hint;          ///< the control's tool tip

    /// The same options with `text` as the control's tool tip.
    FieldOptions withHint(const char* text) const;
};

struct FieldRow {
    const char* name;  ///< component name
    const char* label; ///< the label before it ("" for none)
    const char* field; ///< the column of the data source's data set
    FieldOptions options = {};
    TDBEdit** edit = nullptr; ///< where the form keeps the edit (a memo row: `memo`)
    TDBMemo** memo = nullptr;
    TDBComboBox** combo = nullptr; ///< a row of choices (options' `items`)
};

class FormRows {
public:
    FormRows(QWidget* parent, QFormLayout* layout, TDataSource* source);

    /// Adds the rows in order.
    FormRows& add(std::initializer_list<FieldRow> rows);
    /// Adds one row holding the fields side by side, each after its label (the first's is the
    /// row's label); fields without a width share the free width. Each label is named "Label"
    /// and its field ("LabelQTDPRO"), so settings can hide it with its field.
    FormRows& addSideBySide(std::initializer_list<FieldRow> fields);
    /// Adds one row holding `widgets` side by side, the first taking the free width.
    FormRows& addWidgets(const QString& label, const QList<QWidget*>& widgets, const QString& name = {});

    /// A control the rows created, by component name (null when none).
    TDBEdit* edit(const char* name) const;
    TDBMemo* memo(const char* name) const;
    /// The label of the row holding `control` (null when the row has none).
    QLabel* label(QWidget* control) const;
    QFormLayout* layout() const { return layout_; }

    QWidget* parent() const { return parent_; }
    TDataSource* source() const { return source_; }

private:
    QWidget* control(const FieldRow& row);

    QWidget* parent_;
    QFormLayout* layout_;
    TDataSource* source_;
};

/// A field shown only.
FieldOptions readOnly();
/// A field typed through `mask`, at most `maxLength` characters as shown (0: the field's).
FieldOptions masked(const char* mask, int maxLength = 0);
/// A field of at most `maxLength` characters.
FieldOptions upTo(int maxLength);
/// A memo of a few lines.
FieldOptions multiline();
/// A choice among `items` (the field keeps the text chosen).
FieldOptions choices(const QStringList& items);

/// The phone rows of the people registers, each through its mask: fixed lines
/// "(99)9999-9999;0;_" and mobiles "(99)99999-9999;0;_" unless a row names its own.
FieldOptions telefone(const char* mask = "(99)9999-9999;0;_");
FieldOptions celular(const char* mask = "(99)99999-9999;0;_");

} // namespace zedmar
