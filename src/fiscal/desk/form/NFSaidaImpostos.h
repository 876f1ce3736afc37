#pragma once
// The item tax grid of the desk: its columns, and the cell delegate that asks the
// apply-to-all question when a cell's value is committed and runs the finished edit after it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

namespace zedmar {

class TFrmNFSaida;

struct ColunaImposto {
    QString campo;
    QString titulo;
    bool somenteLeitura = false;
};

/// The grid's columns, left to right.
const QList<ColunaImposto>& colunasImposto();

/// The apply-to-all question of a column: its first line, the label and how many characters
/// of the typed value are shown and applied (0: all). Empty question: the column asks nothing.
struct PerguntaImposto {
    QString pergunta;
    QString rotulo;
    int mostra = 0;
    int aplica = 0;
};
PerguntaImposto perguntaDe(const QString& campo);

/// The entries of a column edited by a pick list (code and wording; CST PIS, COFINS and IPI
/// start with an empty entry); empty for a column typed freely.
const QStringList& listaDe(const QString& campo);
/// The code an entry of `campo`'s pick list stores: its first character for the origin, the
/// three digits of a CSOSN, two characters for the CSTs; empty for the empty entry.
QString codigoDaLista(const QString& campo, const QString& entrada);

class DelegadoImpostos : public QStyledItemDelegate {
public:
    DelegadoImpostos(QObject* pai, TFrmNFSaida* desk) : QStyledItemDelegate(pai), desk_(desk) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TFrmNFSaida* desk_;
};

} // namespace zedmar
