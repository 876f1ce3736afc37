#include "registers/UFornecedor.h"

namespace zedmar {

void registerFornecedorForm()
{
}

} // namespace zedmar
