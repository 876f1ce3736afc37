/*
 * Gives the quick sale its print settings window: the shared print settings form under its own
 * name and the VENDA key prefix, at a fixed size.
 */
#include "sales/quicksale/UVendaConfigImp.h"

namespace zedmar {

TFrmVendaConfigImp::TFrmVendaConfigImp(QWidget* owner)
    : TFrmConfigImpressao(owner, QStringLiteral("FrmVendaConfigImp"), QStringLiteral("VENDA"))
{
    setFixedSize(515, 336);
}

} // namespace zedmar
