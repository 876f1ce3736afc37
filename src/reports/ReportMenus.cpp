#include "reports/ReportMenus.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "app/MainMenu.h"
#include "data/DM.h"
#include "reports/UDmRel.h"

#include <QPointer>
#include <stdexcept>

namespace zedmar {

namespace {
const QLatin1String directPrint("TDMRel.");
}

TDMRel* DMRel()
{
    static QPointer<TDMRel> rel;
    static QPointer<TDM> owner;
    TDM* dm = DM();
    if (!dm)
        throw std::runtime_error("Sem conexão com o banco de dados.");
    if (!rel || owner != dm) {
        delete rel.data();
        TDMRel::installSeedTemplates();
        rel = new TDMRel(dm->Connect, dm);
        owner = dm;
    }
    return rel;
}

QStringList reportMenuItems()
{
    QStringList items;
    for (const MenuDef& def : menuItems())
        if (QLatin1String(def.form).startsWith(directPrint))
            items << QLatin1String(def.name);
    return items;
}

void registerReportMenus()
{
    FormCatalog& catalog = FormCatalog::instance();
    for (const QString& item : reportMenuItems()) {
        const QString caption = QString::fromUtf8(findMenuDef(item)->caption);
        // The template is read again at every print, so an edited one counts at once; a
        // missing one fails with the engine's file error before anything prints.
        catalog.addCommand(item, [caption] { DMRel()->printMenuItem(caption, FrmPrincipal()); });
    }
}

} // namespace zedmar
