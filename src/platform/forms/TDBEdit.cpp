#include "platform/forms/TDBEdit.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FieldDataLink.h"

#include <QKeyEvent>

namespace zedmar {

TDBEdit::TDBEdit(QWidget* parent, const QString& name)
    : QLineEdit(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    link_->onLoad = [this] { load(); };
    link_->onUpdateData = [this] { UpdateRecord(); };
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
}

TDBEdit::TDBEdit(QWidget* parent, const QString& name, TDataSource* source, const QString& field) : TDBEdit(parent, name)
{
    setDataSource(source);
    setDataField(field);
}

TDataSource* TDBEdit::DataSource() const { return link_->dataSource(); }
void TDBEdit::setDataSource(TDataSource* source) { link_->setDataSource(source); }
QString TDBEdit::DataField() const { return link_->dataField(); }
void TDBEdit::setDataField(const QString& name) { link_->setDataField(name); }
TField* TDBEdit::Field() const { return link_->field(); }

void TDBEdit::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    load();
}

QString TDBEdit::toInputMask(const QString& editMask)
{
    // The platform's masks: "0" a required digit, "9" an optional one, "L"/"l" letters,
    // "A"/"a" letters or digits, "C"/"c" any character, "\" a literal; the second part tells
    // whether literals are stored, the third is the blank character.
    const QStringList parts = editMask.split(u';');
    const QString mask = parts.value(0);
    const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral(" ");
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '0': out += u'9'; break;
        case '9': out += u'0'; break;
        case '#': out += u'#'; break;
        case 'L': out += u'A'; break;
        case 'l': out += u'a'; break;
        case 'A': out += u'N'; break;
        case 'a': out += u'n'; break;
        case 'C': out += u'X'; break;
        case 'c': out += u'x'; break;
        case '>': out += u'>'; break;
        case '<': out += u'<'; break;
        case '\\':
            if (i + 1 < mask.size())
                out += u'\\' + QString(mask[++i]);
            break;
        default:
            if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c))
                out += u'\\';
            out += c;
            break;
        }
    }
    return out.isEmpty() ? QString() : out + u';' + blank;
}

QString TDBEdit::UnmaskedText() const
{
    if (inputMask().isEmpty())
        return text();
    // displayText() has one character per mask position; keep the input positions.
    const QString mask = inputMask().section(u';', 0, 0);
    const QString shown = displayText();
    const QString blankPart = inputMask().section(u';', 1, 1);
    const QChar blank = blankPart.isEmpty() ? QChar(u' ') : blankPart.at(0);
    QString out;
    int pos = 0;
    for (qsizetype i = 0; i < mask.size() && pos < shown.size(); ++i) {
        const QChar m = mask[i];
        if (m == u'>' || m == u'<' || m == u'!')
            continue;
        if (m == u'\\') {
            ++i;
            ++pos;
            continue;
        }
        if (QStringLiteral("AaNnXx90Dd#HhBb").contains(m)) {
            const QChar c = shown[pos];
            out += c == blank ? u' ' : c;
        }
        ++pos;
    }
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

void TDBEdit::load()
{
    loading_ = true;
    TField* f = link_->field();
    if (!f) {
        setInputMask({});
        clear();
        modified_ = false;
        loading_ = false;
        return;
    }
    const QString mask = toInputMask(editMaskOf(f));
    if (inputMask() != mask)
        setInputMask(mask);
    if (mask.isEmpty() && (f->DataType() == ftString || f->DataType() == ftWideString) && f->Size() > 0)
        setMaxLength(f->Size());
    const bool editingText = hasFocus() && link_->canModify();
    if (!mask.isEmpty())
        setText(f->AsString());
    else
        setText(editingText ? f->Text() : f->DisplayText());
    QLineEdit::setReadOnly(readOnly_ || !f || f->ReadOnly() || f->FieldKind() != fkData);
    modified_ = false;
    loading_ = false;
}

void TDBEdit::userEdited()
{
    if (loading_)
        return;
    bool editing = false;
    if (!readOnly_)
        guarded([&] { editing = link_->edit(); });
    if (!editing) {
        // Outside edit mode without automatic editing the record cannot change.
        load();
        return;
    }
    modified_ = true;
}

QString TDBEdit::editMaskOf(const TField* field)
{
    // A date is typed through the date mask unless its field has a mask of its own.
    if (field->EditMask().isEmpty() && field->DataType() == ftDate && field->FieldKind() == fkData)
        return QString::fromLatin1(DateMask);
    return field->EditMask();
}

void TDBEdit::UpdateRecord()
{
    if (!modified_)
        return;
    QString typed = text();
    // An untouched date mask holds only its separators: the date is empty.
    if (!inputMask().isEmpty() && UnmaskedText().trimmed().isEmpty())
        typed.clear();
    link_->write([&](TField* f) { f->setText(typed); });
    modified_ = false;
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!modified_ && inputMask().isEmpty())
        load();
    // An empty masked edit is typed from its first position.
    if (!inputMask().isEmpty() && UnmaskedText().isEmpty())
        setCursorPosition(0);
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    if (FieldDataLink::focusLostToModal(this)) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (modified_ && guarded([this] { UpdateRecord(); }) == HandlerOutcome::Failed) {
        // A value the field refuses keeps the user in the edit.
        QLineEdit::focusOutEvent(event);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit::focusOutEvent(event);
    if (!modified_)
        load();
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && modified_) {
        // Esc gives the field's value back before the form sees the key.
        load();
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace zedmar
