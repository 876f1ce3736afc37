/*
 * Finds an invoice's 44-digit access key and builds the local paths of that invoice's files from
 * it. ChaveDaNota tries the stored key first and then the file name typed in IDNFE, and accepts
 * only a key that passes IsValidAccessKey. ArquivosDaNota and ArquivoEvento join their names to a
 * folder through NaPasta.
 */
#include "fiscal/desk/eventos/ArquivosNFe.h"

#include "fiscal/nfe/model/fisAuxiliar.h"

#include <QFile>
#include <QRegularExpression>

namespace zedmar::nfeeventos {

namespace {

// Keeps only the digit characters, so a key stored with blanks or dots between its groups becomes
// one run of digits.
QString somenteDigitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

QString ChaveDaNota(const QString& chavenfs, const QString& idnfe)
{
    const QString chave = somenteDigitos(chavenfs);
    if (chave.size() == 44 && IsValidAccessKey(chave))
        return chave;
    // The file name after the last folder separator of either kind: "<44 digits>-nfe.xml".
    const QString nome = idnfe.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1).trimmed();
    // Anchored at the start, with an optional "NFe" prefix in any case, and the lookahead refuses
    // a 45th digit: a longer run of digits is rejected, not cut to 44.
    static const QRegularExpression inicio(QStringLiteral("^(?:NFe)?([0-9]{44})(?![0-9])"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = inicio.match(nome);
    if (m.hasMatch() && IsValidAccessKey(m.captured(1)))
        return m.captured(1);
    return {};
}

QString NaPasta(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty())
        return nome;
    // A folder that already ends in either separator is not given a second one.
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
        return pasta + nome;
    return pasta + QLatin1Char('/') + nome;
}

ArquivosNota ArquivosDaNota(const QString& chave, const QString& pasta)
{
    ArquivosNota a;
    // With an empty key every path stays empty, so existente() returns empty.
    if (chave.isEmpty())
        return a;
    a.chave = chave;
    a.pasta = pasta;
    a.xml = NaPasta(pasta, chave + QStringLiteral("-nfe.xml"));
    a.proc = NaPasta(pasta, chave + QStringLiteral("-procNfe.xml"));
    a.pdf = NaPasta(pasta, chave + QStringLiteral("-nfe.pdf"));
    return a;
}

QString ArquivosNota::existente() const
{
    if (!proc.isEmpty() && QFile::exists(proc))
        return proc;
    if (!xml.isEmpty() && QFile::exists(xml))
        return xml;
    return {};
}

QString ArquivoEvento(const QString& pasta, const QString& codigoEvento, const QString& chave, int sequencia)
{
    // The sequence is padded to two digits, so 3 gives "03"; rightJustified does not truncate by
    // default, so 123 keeps all three digits.
    return NaPasta(pasta, codigoEvento + chave + QString::number(sequencia).rightJustified(2, QLatin1Char('0'))
                              + QStringLiteral("-procEventoNFe.xml"));
}

QString MesAnoPasta(const QDate& data) { return data.toString(QStringLiteral("MM_yyyy")); }

} // namespace zedmar::nfeeventos
