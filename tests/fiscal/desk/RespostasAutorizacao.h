#pragma once
// Pieces of the stand-in tax authority's authorisation answers shared by the desk's emission
// tests: the protocol group of a document and the digest read back from what was sent.

#include "platform/core/Clock.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

namespace zedmar::test {

/// The protNFe group for the access key `chave`, received a minute after the test clock; no
/// nProt when `nProt` is empty.
inline QString protocolo(const QString& chave, int cStat, const QString& xMotivo, const QString& nProt, const QString& digVal)
{
    const QString recebido = Clock::now().addSecs(60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00");
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>%2</dhRecbto>%3"
                          "<digVal>%4</digVal><cStat>%5</cStat><xMotivo>%6</xMotivo></infProt></protNFe>")
        .arg(chave, recebido, nProt.isEmpty() ? QString() : QStringLiteral("<nProt>") + nProt + QStringLiteral("</nProt>"), digVal)
        .arg(cStat)
        .arg(xMotivo);
}

/// The DigestValue of a signed message.
inline QString digestDe(const QString& mensagem)
{
    static const QRegularExpression digest(QStringLiteral("<DigestValue>([^<]*)</DigestValue>"));
    return digest.match(mensagem).captured(1);
}

} // namespace zedmar::test
