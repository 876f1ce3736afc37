#include "registers/UVendedor.h"

namespace zedmar {

void registerVendedorForm()
{
}

} // namespace zedmar
