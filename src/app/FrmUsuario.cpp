#include "app/FrmUsuario.h"

namespace zedmar {

void registerUsuarioForm()
{
}

} // namespace zedmar
