#pragma once
// Data-aware navigator: buttons that move through, insert, delete, edit, post, cancel and
// refresh the records of its data source. Buttons are numbered as the forms number them:
// 0 first, 1 prior page, 2 prior, 3 next, 4 next page, 5 last, 6 insert, 7 delete, 8 edit,
// 9 post, 10 cancel, 11 refresh. A form's OnButtonClick may handle a click itself (set
// `handled`), and the navigator then runs nothing of its own.

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>

class QToolButton;

namespace zedmar {

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        nbFirst = 0,
        nbPriorPage = 1,
        nbPrior = 2,
        nbNext = 3,
        nbNextPage = 4,
        nbLast = 5,
        nbInsert = 6,
        nbDelete = 7,
        nbEdit = 8,
        nbPost = 9,
        nbCancel = 10,
        nbRefresh = 11
    };
    static constexpr int ButtonCount = 12;

    explicit TDBNavigator(QWidget* parent = nullptr, const QString& name = {});

    TDataSource* DataSource() const { return source_; }
    void setDataSource(TDataSource* source);
    /// The buttons shown, in the numbering above.
    void setVisibleButtons(const QList<int>& buttons);
    void setHint(int button, const QString& hint);
    QToolButton* button(int index) const { return buttons_.value(index); }
    /// Ask before deleting ("Excluir registro?").
    bool ConfirmDelete = true;
    /// Records a page button moves.
    int PageSize = 10;

    std::function<void(int button, bool& handled)> OnButtonClick;

    /// The document forms' navigator: first, prior, next, last, insert, delete, edit, post and
    /// cancel, the moving buttons named and the others with their keys ("Novo {F5}",
    /// "Excluir {F8}", "Alterar {F7}", "Gravar {F6}", "Cancelar {Esc}").
    void ShowFormButtons(const QString& lastHint = QStringLiteral("Último"));

    /// Moves `dataSet` as the moving buttons do (first, prior, next, last); other buttons and
    /// a closed data set are left alone.
    static void Move(TDataSet* dataSet, int button);

    /// Runs a button as a click does (the form's handler first), exceptions to the caller.
    void BtnClick(int index);

    /// The picture of a button (numbered as above) from the desktop's icon theme; null when
    /// no theme has it, and the button then shows its glyph ("|<", "+", "✓"...).
    static QIcon ButtonIcon(int index);

    /// The record counter the forms put beside their navigator: "Registro n de m". A record
    /// being inserted counts as one more, so the counter never reads past its total.
    static QString TextoRegistro(const TDataSet* dataSet);

private:
    void updateButtons();

    QPointer<TDataSource> source_;
    QList<QToolButton*> buttons_;
    QList<QMetaObject::Connection> links_;
};

} // namespace zedmar
