/*
 * Builds the shared parts of the sales-document settings dialogs and stores their edits. Each
 * builder parents its widget to the dialog and appends it to the caller's layout. `opcao` makes an
 * unbound checkbox. `opcaoDoConfig` binds a checkbox to the settings row through `DM()->DsConfig`,
 * and `mensagemImpressa` binds a memo to the company row through `DsEmpresa`.
 * `GravaEmpresaEConfig` later posts whichever of those two queries the bound controls left in edit
 * or insert.
 */
#include "sales/shared/ConfigDocumento.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBMemo.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

namespace zedmar::telas {

QCheckBox* opcao(QWidget* dialogo, QBoxLayout* layout, const char* nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, dialogo);
    c->setObjectName(QLatin1String(nome));
    layout->addWidget(c);
    return c;
}

TDBCheckBox* opcaoDoConfig(QWidget* dialogo, QBoxLayout* layout, const char* nome, const QString& texto, const char* campo)
{
    auto* c = new TDBCheckBox(dialogo, QLatin1String(nome));
    c->setText(texto);
    c->setDataSource(DM()->DsConfig);
    c->setDataField(QLatin1String(campo));
    layout->addWidget(c);
    return c;
}

TDBMemo* mensagemImpressa(QWidget* dialogo, QBoxLayout* layout, const QString& legenda, const char* campo, int esticar)
{
    layout->addWidget(new QLabel(legenda, dialogo));
    // The object name is fixed at `DBMemo1` whatever `campo` is.
    auto* m = new TDBMemo(dialogo, QStringLiteral("DBMemo1"));
    m->setDataSource(DM()->DsEmpresa);
    m->setDataField(QLatin1String(campo));
    // The dialog's own eventFilter sees the memo's events before the memo does.
    m->installEventFilter(dialogo);
    layout->addWidget(m, esticar);
    return m;
}

void GravaEmpresaEConfig()
{
    TDM* dm = DM();
    // The company row is posted before the settings row, and a query in any other state is left
    // untouched.
    for (TADOQuery* q : {dm->QuEmpresa, dm->QuConfig})
        if (q->State() == dsEdit || q->State() == dsInsert)
            q->Post();
}

} // namespace zedmar::telas
