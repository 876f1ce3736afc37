#include "registers/UFuncionario.h"

namespace zedmar {

void registerFuncionarioForm()
{
}

} // namespace zedmar
