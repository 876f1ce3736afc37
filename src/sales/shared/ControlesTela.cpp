#include "sales/shared/ControlesTela.h"

#include <QLineEdit>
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

} // namespace zedmar::telas
