#include "app/FrmEmpresa.h"

namespace zedmar {

void registerEmpresaForm()
{
}

} // namespace zedmar
