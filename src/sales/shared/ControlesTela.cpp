#include "sales/shared/ControlesTela.h"

#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>

namespace zedmar::telas {

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLineEdit* mostrador(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QIcon imagemAba(int indice)
{
    static QHash<int, QIcon> feitas;
    if (auto it = feitas.constFind(indice); it != feitas.constEnd())
        return *it;
    const bool pronto = indice >= 4;
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(pronto ? QColor(0, 140, 60) : QColor(230, 130, 0));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (pronto) {
        p.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 11)}));
    } else {
        // A pencil stroke: something is being typed.
        p.drawLine(QPointF(10, 22), QPointF(21, 11));
        p.drawPoint(QPointF(9, 23));
    }
    p.end();
    return *feitas.insert(indice, QIcon(px));
}

} // namespace zedmar::telas
