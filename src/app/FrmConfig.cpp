#include "app/FrmConfig.h"

namespace zedmar {

void registerConfigForm()
{
}

} // namespace zedmar
