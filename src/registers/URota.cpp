#include "registers/URota.h"

namespace zedmar {

void registerRotaForm()
{
}

} // namespace zedmar
