#include "registers/UTransportadora.h"

namespace zedmar {

void registerTransportadoraForm()
{
}

} // namespace zedmar
