#include "registers/UProdutoConfig.h"

namespace zedmar {

void registerProdutoConfigForm()
{
}

} // namespace zedmar
