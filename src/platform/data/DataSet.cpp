#include "platform/data/DataSet.h"

#include "platform/data/DataSource.h"

#include <QStringList>

using zedmar::data::Cell;
using zedmar::data::RowValues;

QString FieldTypeName(TFieldType type)
{
    static const char* const names[] = {
        "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD",
        "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic",
        "FmtMemo", "LargeInt", "WideString", "FMTBcd", "WideMemo"};
    const int i = int(type);
    return i >= 0 && i < int(sizeof(names) / sizeof(names[0])) ? QString::fromLatin1(names[i]) : QStringLiteral("Unknown");
}

namespace {

int typeGroup(TFieldType t)
{
    switch (t) {
    case ftString:
    case ftWideString:
        return 1;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return 2;
    case ftFloat:
    case ftCurrency:
        return 3;
    case ftBCD:
    case ftFMTBcd:
        return 4;
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
        return 5;
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
        return 6;
    default:
        return 100 + int(t);
    }
}

QStringList splitFields(const QString& fields)
{
    QStringList out;
    for (const QString& f : fields.split(u';', Qt::SkipEmptyParts))
        out.append(f.trimmed());
    return out;
}

QVariantList toList(const QVariant& values, int count)
{
    if (count == 1 && values.metaType().id() != QMetaType::QVariantList)
        return {values};
    return values.toList();
}

// Text of a cell for key comparison.
QString cellText(const Cell& c)
{
    return c.null ? QString() : QString::fromUtf8(c.data, c.size);
}

bool numericType(TFieldType t)
{
    const int g = typeGroup(t);
    return g == 2 || g == 3 || g == 4;
}

// A key value as the server's text form would write it, for comparing with cells.
QString keyText(const QVariant& v, TFieldType type)
{
    if (v.isNull())
        return {};
    if (numericType(type)) {
        bool ok = false;
        QString s = v.toString().trimmed();
        if (v.metaType().id() == QMetaType::QString && s.contains(u',')) {
            s.remove(u'.');
            s.replace(u',', u'.');
        }
        const double d = s.toDouble(&ok);
        if (ok)
            return QString::number(d, 'g', 15);
        return s;
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

QString normaliseCell(const Cell& c, TFieldType type)
{
    if (c.null)
        return {};
    if (numericType(type)) {
        bool ok = false;
        const double d = QByteArray::fromRawData(c.data, c.size).toDouble(&ok);
        return ok ? QString::number(d, 'g', 15) : cellText(c);
    }
    return cellText(c);
}

} // namespace

TDataSet::TDataSet(QObject* owner)
    : QObject(owner)
{
}

TDataSet::~TDataSet()
{
    const QList<TDataSource*> sources = sources_;
    for (TDataSource* s : sources)
        s->setDataSet(nullptr);
    const QList<TField*> fields = fields_;
    fields_.clear();
    qDeleteAll(fields);
}

void TDataSet::raise(const QString& message) const
{
    throw EDatabaseError(objectName().isEmpty() ? message : objectName() + QStringLiteral(": ") + message);
}

void TDataSet::checkActive() const
{
    if (state_ == dsInactive)
        raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkEditing() const
{
    if (state_ != dsEdit && state_ != dsInsert)
        raise(QStringLiteral("O registro não está em edição nem em inclusão."));
}

// ---------------------------------------------------------------- fields

void TDataSet::addField(TField* field)
{
    fields_.append(field);
}

void TDataSet::removeField(TField* field)
{
    fields_.removeAll(field);
}

TField* TDataSet::FindField(const QString& name) const
{
    const QString n = name.trimmed();
    for (TField* f : fields_)
        if (f->FieldName().compare(n, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        raise(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

int TDataSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TDataSet::bindFields()
{
    bool persistent = false;
    for (TField* f : fields_)
        if (f->IsPersistent())
            persistent = true;
    if (!persistent) {
        const QList<TField*> old = fields_;
        fields_.clear();
        qDeleteAll(old);
        for (int i = 0; i < columns_.size(); ++i) {
            const TColumnInfo& c = columns_[i];
            const int size = typeGroup(c.type) == 1 ? c.size : (c.type == ftBCD ? c.size : 0);
            TField* f = new TField(this, c.name, c.type, size);
            f->setPersistent(false);
            if (c.type == ftBCD)
                f->setPrecision(c.precision);
            f->bindColumn(i);
        }
        return;
    }
    for (TField* f : fields_) {
        if (f->FieldKind() != fkData) {
            f->bindColumn(-1);
            continue;
        }
        const int i = columnIndex(f->FieldName());
        if (i < 0)
            raise(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
        const TColumnInfo& c = columns_[i];
        if (typeGroup(f->DataType()) != typeGroup(c.type))
            raise(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                      .arg(f->FieldName(), FieldTypeName(f->DataType()), FieldTypeName(c.type)));
        if (typeGroup(f->DataType()) == 1 && f->Size() != c.size)
            raise(QStringLiteral("Size mismatch for field '%1', expecting: %2 actual: %3")
                      .arg(f->FieldName())
                      .arg(f->Size())
                      .arg(c.size));
        f->bindColumn(i);
    }
}

// ---------------------------------------------------------------- open / close

void TDataSet::Open()
{
    if (state_ != dsInactive)
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    columns_.clear();
    InternalOpen();
    try {
        bindFields();
    } catch (...) {
        InternalClose();
        store_.reset(0);
        columns_.clear();
        for (TField* f : fields_)
            f->bindColumn(-1);
        throw;
    }
    ++generation_;
    curDecoded_ = -1;
    cur_ = store_.size() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = store_.size() == 0;
    modified_ = false;
    state_ = dsBrowse;
    notifyStateChanged();
    notifyDataChanged();
    if (AfterOpen)
        AfterOpen(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Close()
{
    if (state_ == dsInactive)
        return;
    if (BeforeClose)
        BeforeClose(this);
    // Closing drops an unposted edit, as the platform does.
    edit_.clear();
    orig_.clear();
    InternalClose();
    store_.reset(0);
    ++generation_;
    curDecoded_ = -1;
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    state_ = dsInactive;
    for (TField* f : fields_)
        f->bindColumn(-1);
    notifyStateChanged();
    notifyDataChanged();
    if (AfterClose)
        AfterClose(this);
}

void TDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    const int rec = RecNo();
    DisableControls();
    try {
        Close();
        Open();
        if (rec > 0 && rec <= RecordCount())
            moveTo(rec - 1);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// ---------------------------------------------------------------- cursor

int TDataSet::RecNo() const
{
    if (state_ == dsInactive || cur_ < 0)
        return 0;
    return cur_ + 1;
}

void TDataSet::beginScroll()
{
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(this);
}

void TDataSet::endScroll()
{
    notifyRecordMoved();
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::moveTo(int index)
{
    cur_ = index;
    curDecoded_ = -1;
}

void TDataSet::First()
{
    checkActive();
    beginScroll();
    moveTo(store_.size() > 0 ? 0 : -1);
    bof_ = true;
    eof_ = store_.size() == 0;
    endScroll();
}

void TDataSet::Last()
{
    checkActive();
    beginScroll();
    moveTo(store_.size() - 1);
    eof_ = true;
    bof_ = store_.size() == 0;
    endScroll();
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    if (distance == 0)
        return 0;
    beginScroll();
    const int n = store_.size();
    int target = cur_ + distance;
    bof_ = eof_ = false;
    if (target >= n) {
        target = n - 1;
        eof_ = true;
    }
    if (target < 0) {
        target = n > 0 ? 0 : -1;
        bof_ = true;
    }
    if (n == 0)
        bof_ = eof_ = true;
    const int moved = target - cur_;
    if (moved != 0)
        moveTo(target);
    endScroll();
    return moved;
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

void TDataSet::setRecNo(int recNo)
{
    checkActive();
    if (recNo < 1 || recNo > store_.size() || recNo == cur_ + 1)
        return;
    beginScroll();
    moveTo(recNo - 1);
    bof_ = eof_ = false;
    endScroll();
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const QStringList names = splitFields(keyFields);
    const QVariantList values = toList(keyValues, int(names.size()));
    QList<TField*> fields;
    for (const QString& n : names)
        fields.append(FieldByName(n));
    if (values.size() != fields.size())
        raise(QStringLiteral("Invalid number of key values"));
    QStringList wanted;
    for (int k = 0; k < fields.size(); ++k)
        wanted.append(keyText(values[k], fields[k]->DataType()));
    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < store_.size(); ++row) {
        bool match = true;
        for (int k = 0; k < fields.size() && match; ++k) {
            TField* f = fields[k];
            if (f->column() < 0) {
                match = false;
                break;
            }
            const Cell c = store_.cell(row, f->column());
            if (values[k].isNull()) {
                match = c.null;
                continue;
            }
            if (c.null) {
                match = false;
                continue;
            }
            const QString have = normaliseCell(c, f->DataType());
            if (numericType(f->DataType()))
                match = have == wanted[k];
            else if (options.testFlag(loPartialKey))
                match = have.startsWith(wanted[k], cs);
            else
                match = have.compare(wanted[k], cs) == 0;
        }
        if (match) {
            if (row != cur_) {
                if (BeforeScroll)
                    BeforeScroll(this);
                moveTo(row);
                bof_ = eof_ = false;
                endScroll();
            }
            return true;
        }
    }
    return false;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField) const
{
    if (state_ == dsInactive)
        return {};
    const QStringList names = splitFields(keyFields);
    const QVariantList values = toList(keyValues, int(names.size()));
    QList<TField*> fields;
    for (const QString& n : names)
        fields.append(FieldByName(n));
    TField* result = FieldByName(resultField);
    if (values.size() != fields.size() || result->column() < 0)
        return {};
    for (TField* f : fields)
        if (f->column() < 0)
            return {};
    // One index per key set, rebuilt when the rows change: lookups in grids stay cheap.
    if (lookupIndexGeneration_ != generation_ || lookupIndexFields_.compare(keyFields, Qt::CaseInsensitive) != 0) {
        lookupIndex_.clear();
        lookupIndex_.reserve(store_.size());
        for (int row = store_.size() - 1; row >= 0; --row) {
            QString key;
            for (TField* f : fields)
                key += normaliseCell(store_.cell(row, f->column()), f->DataType()) + QChar(0x1f);
            lookupIndex_.insert(key, row);
        }
        lookupIndexFields_ = keyFields;
        lookupIndexGeneration_ = generation_;
    }
    QString key;
    for (int k = 0; k < fields.size(); ++k)
        key += keyText(values[k], fields[k]->DataType()) + QChar(0x1f);
    const auto it = lookupIndex_.constFind(key);
    if (it == lookupIndex_.constEnd())
        return {};
    // Read the result from that row without moving the cursor.
    const Cell c = store_.cell(it.value(), result->column());
    return c.null ? QVariant() : result->valueOf(QByteArray(c.data, c.size));
}

TDataSet::TBookmark TDataSet::GetBookmark() const
{
    if (state_ == dsInactive || cur_ < 0 || cur_ >= store_.size())
        return 0;
    return store_.id(cur_);
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    return state_ != dsInactive && bookmark != 0 && store_.indexOf(bookmark) >= 0;
}

bool TDataSet::GotoBookmark(TBookmark bookmark)
{
    checkActive();
    CheckBrowseMode();
    const int row = bookmark ? store_.indexOf(bookmark) : -1;
    if (row < 0)
        return false;
    if (row != cur_) {
        if (BeforeScroll)
            BeforeScroll(this);
        moveTo(row);
        bof_ = eof_ = false;
        endScroll();
    }
    return true;
}

// ---------------------------------------------------------------- cells

void TDataSet::decodeCurrent() const
{
    if (curDecoded_ == cur_ && cur_ >= 0)
        return;
    if (cur_ < 0 || cur_ >= store_.size()) {
        curCells_.assign(std::size_t(columns_.size()), Cell{});
    } else {
        store_.row(cur_, curCells_);
    }
    curDecoded_ = cur_;
}

Cell TDataSet::currentCell(int column) const
{
    if (column < 0 || state_ == dsInactive)
        return {};
    if (state_ == dsEdit || state_ == dsInsert) {
        const auto& v = edit_[std::size_t(column)];
        return v ? Cell{v->constData(), int(v->size()), false} : Cell{};
    }
    if (cur_ < 0)
        return {};
    decodeCurrent();
    return curCells_[std::size_t(column)];
}

Cell TDataSet::originalCell(int column) const
{
    if (column < 0 || state_ == dsInactive)
        return {};
    if (state_ == dsEdit || state_ == dsInsert) {
        const auto& v = orig_[std::size_t(column)];
        return v ? Cell{v->constData(), int(v->size()), false} : Cell{};
    }
    return currentCell(column);
}

void TDataSet::setCurrentCell(TField* field, const QByteArray* value)
{
    if (field->column() < 0)
        return;
    checkEditing();
    if (field->OnValidate)
        field->OnValidate(field);
    auto& slot = edit_[std::size_t(field->column())];
    if (value)
        slot = *value;
    else
        slot.reset();
    modified_ = true;
    notifyRecordChanged(field);
    if (field->OnChange)
        field->OnChange(field);
}

// ---------------------------------------------------------------- editing

void TDataSet::setState(TDataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    notifyStateChanged();
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    if (store_.size() == 0) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(this);
    edit_ = store_.copy(cur_);
    orig_ = edit_;
    modified_ = false;
    setState(dsEdit);
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::startInsert(int position)
{
    checkActive();
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(this);
    if (BeforeScroll)
        BeforeScroll(this);
    edit_.assign(std::size_t(columns_.size()), std::nullopt);
    orig_ = edit_;
    cur_ = position;
    curDecoded_ = -1;
    bof_ = eof_ = false;
    state_ = dsInsert;
    modified_ = false;
    InitNewRecord();
    if (OnNewRecord)
        OnNewRecord(this);
    modified_ = false;
    notifyStateChanged();
    notifyDataChanged();
    if (AfterInsert)
        AfterInsert(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Insert()
{
    checkActive();
    CheckBrowseMode();
    startInsert(cur_ < 0 ? 0 : cur_);
}

void TDataSet::Append()
{
    checkActive();
    CheckBrowseMode();
    startInsert(store_.size());
}

void TDataSet::Post()
{
    checkActive();
    checkEditing();
    for (TDataSource* s : sources_)
        s->notifyUpdateData();
    if (BeforePost)
        BeforePost(this);
    for (TField* f : fields_)
        if (f->Required() && f->FieldKind() == fkData && f->IsNull())
            raise(QStringLiteral("O campo %1 precisa ser preenchido.").arg(f->DisplayLabel()));
    const bool inserting = state_ == dsInsert;
    if (inserting || modified_)
        InternalPost(inserting, edit_, orig_);
    if (inserting)
        store_.insert(cur_, std::move(edit_));
    else if (modified_)
        store_.replace(cur_, std::move(edit_));
    edit_.clear();
    orig_.clear();
    ++generation_;
    curDecoded_ = -1;
    modified_ = false;
    setState(dsBrowse);
    notifyRecordChanged(nullptr);
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(this);
    const bool inserting = state_ == dsInsert;
    edit_.clear();
    orig_.clear();
    modified_ = false;
    curDecoded_ = -1;
    if (inserting && cur_ >= store_.size())
        cur_ = store_.size() - 1;
    if (store_.size() == 0)
        cur_ = -1;
    if (inserting)
        bof_ = eof_ = store_.size() == 0;
    setState(dsBrowse);
    notifyDataChanged();
    if (AfterCancel)
        AfterCancel(this);
}

void TDataSet::Delete()
{
    checkActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (store_.size() == 0)
        raise(QStringLiteral("Não há registro para esta operação."));
    if (state_ == dsEdit)
        Cancel();
    if (BeforeDelete)
        BeforeDelete(this);
    InternalDelete(store_.copy(cur_));
    store_.remove(cur_);
    ++generation_;
    curDecoded_ = -1;
    if (cur_ >= store_.size())
        cur_ = store_.size() - 1;
    bof_ = cur_ <= 0;
    eof_ = store_.size() == 0;
    notifyDataChanged();
    if (AfterDelete)
        AfterDelete(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::CheckBrowseMode()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        // What the user typed is kept, as the platform does when the cursor leaves a record.
        if (state_ == dsEdit && !modified_) {
            for (TDataSource* s : sources_)
                s->notifyUpdateData();
            if (!modified_) {
                Cancel();
                return;
            }
        }
        Post();
    }
}

// ---------------------------------------------------------------- data sources

void TDataSet::attachDataSource(TDataSource* source)
{
    if (!sources_.contains(source))
        sources_.append(source);
}

void TDataSet::detachDataSource(TDataSource* source)
{
    sources_.removeAll(source);
}

void TDataSet::DisableControls()
{
    ++disableCount_;
}

void TDataSet::EnableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        for (TDataSource* s : QList<TDataSource*>(sources_))
            s->notifyDataChanged();
    }
}

void TDataSet::notifyDataChanged()
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    for (TDataSource* s : QList<TDataSource*>(sources_))
        s->notifyDataChanged();
}

void TDataSet::notifyRecordMoved()
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    for (TDataSource* s : QList<TDataSource*>(sources_))
        s->notifyRecordMoved();
}

void TDataSet::notifyStateChanged()
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    for (TDataSource* s : QList<TDataSource*>(sources_))
        s->notifyStateChanged();
}

void TDataSet::notifyRecordChanged(TField* field)
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    for (TDataSource* s : QList<TDataSource*>(sources_))
        s->notifyRecordChanged(field);
}

void TDataSet::invalidateRows()
{
    ++generation_;
    curDecoded_ = -1;
}
