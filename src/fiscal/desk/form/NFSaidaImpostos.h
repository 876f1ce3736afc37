#pragma once
// The item tax grid of the desk: its columns, and the cell delegate that asks the
// apply-to-all question when a cell's value is committed and runs the finished edit after it.

#include <QList>
#include <QString>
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

class DelegadoImpostos : public QStyledItemDelegate {
public:
    DelegadoImpostos(QObject* pai, TFrmNFSaida* desk) : QStyledItemDelegate(pai), desk_(desk) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TFrmNFSaida* desk_;
};

} // namespace zedmar
