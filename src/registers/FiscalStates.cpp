/*
 * Builds the list once, on the first call, by splitting one space-separated string, and returns
 * the same list to every caller.
 */
#include "registers/FiscalStates.h"

namespace zedmar::fiscal_states {

const QStringList& statementOrder()
{
    static const QStringList order = QStringLiteral("AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR SC SP SE TO")
                                         .split(QLatin1Char(' '));
    return order;
}

} // namespace zedmar::fiscal_states
