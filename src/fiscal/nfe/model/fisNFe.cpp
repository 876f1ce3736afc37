/*
 * Formats the infNFe version attribute, and presets both addresses of a new document to country
 * 1058, BRASIL.
 */
#include "fiscal/nfe/model/fisNFe.h"

QString TInfNFe::GetVersionAttribute() const
{
    const double v = versao > 0 ? versao : 2.0;
    return QStringLiteral("versao=\"") + QString::number(v, 'f', 2) + u'"';
}

TNFe::TNFe()
{
    Emit.enderEmit.cPais = 1058;
    Emit.enderEmit.xPais = QStringLiteral("BRASIL");
    dest.enderDest.cPais = 1058;
    dest.enderDest.xPais = QStringLiteral("BRASIL");
}
