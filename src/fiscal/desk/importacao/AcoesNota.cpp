/*
 * Finds or restores the stored XML of an incoming invoice (nfentrada) and fills the label table
 * from its items. arquivoGuardado turns a 44-digit key and the issue month into a file path.
 * xmlDaNota and documentoDaNota read the same row: the first writes the stored ARQXML to that path
 * when the file is missing, and the second hands back either the file or the stored text.
 * geraEtiquetas replaces one station's labels inside a single transaction.
 */
#include "fiscal/desk/importacao/AcoesNota.h"

#include "fiscal/desk/entrada/NFEntradaRegras.h"
#include "fiscal/desk/importacao/ImportacaoSql.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace zedmar::importacao {

using namespace sql;

QString arquivoGuardado(const QString& chave, const QDate& emissao)
{
    // The key must be exactly 44 digits once trimmed. Any other key, or an invalid date, gives an
    // empty path.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    if (!digitos.match(chave.trimmed()).hasMatch() || !emissao.isValid())
        return QString();
    // The folder is the issue month as MM_yyyy, so the path depends on both the key and the issue
    // date.
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\%1\\%2-nfe.xml")
                                            .arg(emissao.toString(QStringLiteral("MM_yyyy")), chave.trimmed()));
}

QString xmlDaNota(TADOConnection& conn, qint64 codnfe)
{
    auto q = abre(conn, QStringLiteral("select CHAVE, EMISNFE, ARQXML from nfentrada where codnfe = :n"), {{QStringLiteral("n"), codnfe}});
    if (q->Eof())
        return QString();
    const QString arquivo = arquivoGuardado(texto(*q, QStringLiteral("CHAVE")), q->FieldByName(QStringLiteral("EMISNFE"))->AsDate());
    if (arquivo.isEmpty())
        return QString();
    // An existing file is returned as it is and is never overwritten from the column.
    if (QFileInfo::exists(arquivo))
        return arquivo;
    const QByteArray xml = q->FieldByName(QStringLiteral("ARQXML"))->Value().toByteArray();
    // A blank ARQXML gives an empty result and writes no file.
    if (xml.trimmed().isEmpty())
        return QString();
    // QSaveFile replaces the target only on commit, so a failed open or write leaves no partial
    // file and returns empty.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(xml);
    return f.commit() ? arquivo : QString();
}

DocumentoDaNota documentoDaNota(TADOConnection& conn, qint64 codnfe)
{
    auto q = abre(conn, QStringLiteral("select CHAVE, EMISNFE, ARQXML from nfentrada where codnfe = :n"), {{QStringLiteral("n"), codnfe}});
    DocumentoDaNota d;
    if (q->Eof())
        return d;
    const QString arquivo = arquivoGuardado(texto(*q, QStringLiteral("CHAVE")), q->FieldByName(QStringLiteral("EMISNFE"))->AsDate());
    // Nothing is written to disk here. When there is no file, the column's bytes are decoded as
    // UTF-8 and trimmed.
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
        d.arquivo = arquivo;
    else
        d.texto = QString::fromUtf8(q->FieldByName(QStringLiteral("ARQXML"))->Value().toByteArray()).trimmed();
    return d;
}

int geraEtiquetas(TADOConnection& conn, qint64 codnfe, const QString& estacao)
{
    TransactionGuard guard(conn);
    // The station's previous labels are removed, so labels are replaced rather than appended.
    executa(conn, QStringLiteral("delete from etiqueta where estacao = :e"), {{QStringLiteral("e"), estacao}});
    auto q = abre(conn, QStringLiteral("select nfentradaprod.CODPRO, nfentradaprod.QTDPRO, produto.IDEPRO, produto.DESPRO, produto.PREPRO "
                                       "from nfentradaprod join produto on produto.codpro = nfentradaprod.codpro "
                                       "where nfentradaprod.codnfe = :n order by nfentradaprod.codaut"),
                  {{QStringLiteral("n"), codnfe}});
    int n = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        // Commas become dots and both quote kinds become spaces, so "A,B" is stored as "A.B".
        auto limpo = [&q](const char* c) {
            QString t = q->FieldByName(QLatin1String(c))->AsString();
            t.replace(u',', u'.');
            t.replace(u'"', u' ');
            t.replace(u'\'', u' ');
            return t;
        };
        executa(conn,
                QStringLiteral("insert into etiqueta (CODETI, CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO, ESTACAO) values (null, :p, :i, :d, :v, :q, :e)"),
                {{QStringLiteral("p"), q->FieldByName(QStringLiteral("CODPRO"))->Value()},
                 {QStringLiteral("i"), limpo("IDEPRO")},
                 {QStringLiteral("d"), limpo("DESPRO")},
                 {QStringLiteral("v"), dinheiro(round2(valor(*q, QStringLiteral("PREPRO"))))},
                 {QStringLiteral("q"), q->FieldByName(QStringLiteral("QTDPRO"))->AsFloat()},
                 {QStringLiteral("e"), estacao}});
        ++n;
    }
    guard.commit();
    // Gives the number of inserted labels. An invoice with no items gives 0, and the station's
    // labels are still cleared.
    return n;
}

} // namespace zedmar::importacao
