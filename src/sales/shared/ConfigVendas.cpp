/*
 * Reads one settings column as text, opening the shared config query first when closed.
 */
#include "sales/shared/ConfigVendas.h"

#include "data/DM.h"

namespace zedmar {

QString ConfigTexto(const QString& coluna)
{
    TADOQuery* c = DM()->QuConfig;
    if (!c->Active())
        c->Open();
    TField* f = c->FindField(coluna);
    return f ? f->AsString() : QString();
}

} // namespace zedmar
