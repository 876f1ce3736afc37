#include "registers/USecao.h"

namespace zedmar {

void registerSecaoForm()
{
}

} // namespace zedmar
