/*
 * Keeps a disabled combo box showing the state of the current record's city. On construction, and
 * whenever the bound record moves, is read again or changes its city field, Atualiza runs a
 * one-row query on the cidade table by the city code. It then replaces the box's single item with
 * the state it found, or with an empty text when there is none.
 */
#include "registers/CidadeUF.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/forms/Binding.h"

namespace zedmar {

TCidadeUF::TCidadeUF(QWidget* parent, const QString& name, TDataSource* source, const QString& cityField)
    : QComboBox(parent), source_(source), cityField_(cityField)
{
    setObjectName(name);
    setEnabled(false);
    // Never narrower than a state's two letters beside the arrow, however full the row is.
    setMinimumContentsLength(2);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setToolTip(QStringLiteral("UF - Estado"));
    bind(source, &TDataSource::recordMoved, this, [this] { Atualiza(); });
    bind(source, &TDataSource::dataChanged, this, [this] { Atualiza(); });
    bind(source, &TDataSource::recordChanged, this, [this](TField* f) {
        // A null field means the whole record changed. Any other field is compared by name,
        // ignoring case, so edits to other columns run no query.
        if (!f || f->FieldName().compare(cityField_, Qt::CaseInsensitive) == 0)
            Atualiza();
    });
    Atualiza();
}

void TCidadeUF::Atualiza()
{
    QString uf;
    TDataSet* registro = source_ ? source_->DataSet() : nullptr;
    TField* cidade = registro && registro->Active() ? registro->FindField(cityField_) : nullptr;
    // No city, a null city, no data module or a closed connection all leave uf empty, so the box
    // shows one blank item.
    if (cidade && !cidade->IsNull() && DM() && DM()->Connect->Connected()) {
        TADOQuery busca(nullptr, DM()->Connect);
        busca.SQL.Add(QStringLiteral("select ufcid from cidade where codcid = :codcid"));
        busca.ParamByName(QStringLiteral("codcid")).setValue(cidade->AsInteger());
        busca.Open();
        if (!busca.IsEmpty())
            uf = busca.Fields(0)->AsString();
    }
    // An unchanged text leaves the box alone instead of clearing and refilling it on every record
    // move.
    if (count() == 1 && itemText(0) == uf)
        return;
    clear();
    addItem(uf);
}

} // namespace zedmar
