#include "app/FrmLembrete.h"

namespace zedmar {

void registerLembreteForms()
{
}

} // namespace zedmar
