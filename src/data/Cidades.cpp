/*
 * Reopens the data module's QuCidade with its design text, unless it is active and not browsing.
 */
#include "data/Cidades.h"

#include "data/DM.h"

namespace zedmar {

void ReleCidades()
{
    TDM* dm = DM();
    if (!dm)
        return;
    TADOQuery* cidades = dm->QuCidade;
    if (cidades->Active() && cidades->State() != dsBrowse)
        return;
    dm->RestoreDesignSQL(QStringLiteral("QuCidade"));
    cidades->Open();
}

} // namespace zedmar
