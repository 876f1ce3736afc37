/*
 * Copies the registry log settings, and a certificate or key given as text clears its file name.
 * Enviar always throws.
 */
#include "collections/boleto/ZERuBoletoConfiguracoes.h"

#include "collections/boleto/BoletoException.h"

namespace zedmar {

void TZERuArquivos::Assign(const TZERuArquivos& source)
{
    LogRegistro = source.LogRegistro;
    PathGravarRegistro = source.PathGravarRegistro;
}

void TZERuWebService::SetCertificado(const QString& value)
{
    certificado_ = value;
    ArquivoCRT.clear();
}

void TZERuWebService::SetChavePrivada(const QString& value)
{
    chavePrivada_ = value;
    ArquivoKEY.clear();
}

void TZERuWebService::Enviar()
{
    throw BoletoException(QStringLiteral("Método Enviar não implementado no ZERuBoleto!"));
}

} // namespace zedmar
