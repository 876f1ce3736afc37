/*
 * Builds one tool button per kButtons row, in the Button numbering, and runs each click through
 * BtnClick against the data source's data set. The source's data, record-move, state and
 * record-change signals all call updateButtons, which enables each button from the data set's
 * activity, editing state, emptiness and position. Static helpers move a data set as the moving
 * buttons do, pick a button's theme icon and build the "Registro n de m" counter.
 */
#include "platform/forms/TDBNavigator.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/ThemeIcon.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace zedmar {

namespace {
// One row per button: its object-name suffix, caption glyph, tool tip and icon theme name.
struct ButtonSpec {
    const char* name;
    const char* glyph;
    const char* hint;
    const char* icon; ///< freedesktop name; its "-symbolic" form is asked for first
};
// Indexed by the Button values, so the rows must stay in the enum's order.
const ButtonSpec kButtons[TDBNavigator::ButtonCount] = {
    {"First", "|<", "Primeiro", "go-first"},
    {"PriorPage", "<<", "Página anterior", "media-seek-backward"},
    {"Prior", "<", "Anterior", "go-previous"},
    {"Next", ">", "Próximo", "go-next"},
    {"NextPage", ">>", "Próxima página", "media-seek-forward"},
    {"Last", ">|", "Último", "go-last"},
    {"Insert", "+", "Novo", "list-add"},
    {"Delete", "-", "Excluir", "list-remove"},
    {"Edit", "^", "Alterar", "document-edit"},
    {"Post", "\u2713", "Gravar", "object-select"},
    {"Cancel", "x", "Cancelar", "process-stop"},
    {"Refresh", "\u21bb", "Atualizar", "view-refresh"},
};
} // namespace

TDBNavigator::TDBNavigator(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("nb") + QLatin1String(kButtons[i].name));
        // The glyph stays the button's caption; a theme's picture, when there is one, is
        // what the button shows.
        b->setText(QString::fromUtf8(kButtons[i].glyph));
        b->setIcon(ButtonIcon(i));
        b->setToolTip(QString::fromUtf8(kButtons[i].hint));
        // Buttons never take the focus, so a click leaves it where it was.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        buttons_ << b;
        bind(b, &QToolButton::clicked, this, [this, i] { BtnClick(i); });
    }
    // The two page buttons start hidden.
    setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
    updateButtons();
}

void TDBNavigator::setDataSource(TDataSource* source)
{
    // Old connections are dropped first, so a navigator given another source no longer follows the
    // previous one.
    for (const auto& c : links_)
        QObject::disconnect(c);
    links_.clear();
    source_ = source;
    if (source) {
        links_ << connect(source, &TDataSource::dataChanged, this, [this] { updateButtons(); });
        links_ << connect(source, &TDataSource::recordMoved, this, [this] { updateButtons(); });
        links_ << connect(source, &TDataSource::stateChanged, this, [this] { updateButtons(); });
        links_ << connect(source, &TDataSource::recordChanged, this, [this] { updateButtons(); });
    }
    // With a null source every button ends up disabled.
    updateButtons();
}

void TDBNavigator::setVisibleButtons(const QList<int>& visible)
{
    // Buttons whose index is not listed are hidden; entries outside 0..ButtonCount-1 have no
    // effect.
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setVisible(visible.contains(i));
}

void TDBNavigator::setHint(int index, const QString& hint)
{
    // value() gives null for an index out of range, so such a call does nothing.
    if (QToolButton* b = buttons_.value(index))
        b->setToolTip(hint);
}

QIcon TDBNavigator::ButtonIcon(int index)
{
    if (index < 0 || index >= ButtonCount)
        return {};
    const QString name = QLatin1String(kButtons[index].icon);
    QStringList names{name + QStringLiteral("-symbolic"), name};
    // Themes without the desktop's check mark name confirming by these.
    if (index == nbPost)
        names << QStringLiteral("dialog-ok-apply") << QStringLiteral("dialog-ok") << QStringLiteral("document-save");
    return themeIcon(names);
}

void TDBNavigator::ShowFormButtons(const QString& lastHint)
{
    setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
    setHint(nbFirst, QStringLiteral("Primeiro"));
    setHint(nbPrior, QStringLiteral("Anterior"));
    setHint(nbNext, QStringLiteral("Próximo"));
    setHint(nbLast, lastHint);
    setHint(nbInsert, QStringLiteral("Novo {F5}"));
    setHint(nbDelete, QStringLiteral("Excluir {F8}"));
    setHint(nbEdit, QStringLiteral("Alterar {F7}"));
    setHint(nbPost, QStringLiteral("Gravar {F6}"));
    setHint(nbCancel, QStringLiteral("Cancelar {Esc}"));
}

void TDBNavigator::Move(TDataSet* dataSet, int button)
{
    if (!dataSet || !dataSet->Active())
        return;
    switch (button) {
    case nbFirst: dataSet->First(); break;
    case nbPrior: dataSet->Prior(); break;
    case nbNext: dataSet->Next(); break;
    case nbLast: dataSet->Last(); break;
    default: break;
    }
}

QString TDBNavigator::TextoRegistro(const TDataSet* dataSet)
{
    const bool active = dataSet && dataSet->Active();
    const bool inserting = active && dataSet->State() == dsInsert;
    // While inserting into 5 records the total is 6 and RecNo is clamped into 1..6; a closed or
    // empty data set reads "Registro 0 de 0".
    const int total = active ? dataSet->RecordCount() + (inserting ? 1 : 0) : 0;
    const int atual = active && total > 0 ? qBound(1, dataSet->RecNo(), total) : 0;
    return QStringLiteral("Registro ") + QString::number(atual) + QStringLiteral(" de ") + QString::number(total);
}

void TDBNavigator::BtnClick(int index)
{
    bool handled = false;
    if (OnButtonClick)
        OnButtonClick(index, handled);
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    // A click the form's handler took, or one with no active data set, only sets the button states
    // again.
    if (handled || !ds || !ds->Active()) {
        updateButtons();
        return;
    }
    switch (index) {
    case nbFirst: ds->First(); break;
    // Page buttons move PageSize records at once, 10 back or forward by default.
    case nbPriorPage: ds->MoveBy(-PageSize); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbNextPage: ds->MoveBy(PageSize); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbDelete:
        // With ConfirmDelete off the record is deleted at once; otherwise only an OK answer
        // deletes it.
        if (!ConfirmDelete
            || MessageBox(QStringLiteral("Excluir registro?"), DialogService::applicationTitle(),
                          mb::OKCancel + mb::IconQuestion)
                   == MsgResult::OK)
            ds->Delete();
        break;
    case nbEdit: ds->Edit(); break;
    case nbPost: ds->Post(); break;
    case nbCancel: ds->Cancel(); break;
    case nbRefresh: ds->Refresh(); break;
    default: break;
    }
    updateButtons();
}

void TDBNavigator::updateButtons()
{
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    // A disabled source counts as closed, which disables every button.
    const bool active = ds && ds->Active() && (!source_ || source_->Enabled());
    const bool editing = active && ds->Editing();
    const bool empty = !active || ds->IsEmpty();
    // RecNo 1 or below counts as the start and RecNo at RecordCount or past it as the end: on
    // record 3 of 3, Next, next page and Last are disabled.
    const bool atStart = !active || ds->Bof() || ds->RecNo() <= 1;
    const bool atEnd = !active || ds->Eof() || ds->RecNo() >= ds->RecordCount();
    buttons_[nbFirst]->setEnabled(active && !atStart);
    buttons_[nbPriorPage]->setEnabled(active && !atStart);
    buttons_[nbPrior]->setEnabled(active && !atStart);
    buttons_[nbNext]->setEnabled(active && !atEnd);
    buttons_[nbNextPage]->setEnabled(active && !atEnd);
    buttons_[nbLast]->setEnabled(active && !atEnd);
    buttons_[nbInsert]->setEnabled(active);
    buttons_[nbDelete]->setEnabled(active && !empty);
    // Edit is off while already editing or with no records; Post and Cancel are on only while
    // editing.
    buttons_[nbEdit]->setEnabled(active && !editing && !empty);
    buttons_[nbPost]->setEnabled(editing);
    buttons_[nbCancel]->setEnabled(editing);
    buttons_[nbRefresh]->setEnabled(active);
}

} // namespace zedmar
