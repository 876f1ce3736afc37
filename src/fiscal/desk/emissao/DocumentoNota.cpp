/*
 * Loads one outgoing invoice row from nfsaida into the nfe_ component: the TIPODOC column picks
 * the NFC-e or NF-e model, then ArquivoDaChave looks for the XML file by access key. When no file
 * is found, the XML text stored in ARQXML is parsed and, if it yields a note, saved. When neither
 * source gives a note, Carrega shows the caller's message and aborts. The accessors read only the
 * first loaded note. FilaEtiquetas works apart from the loaded note and refills the etiqueta table
 * from one invoice's items.
 */
#include "fiscal/desk/emissao/DocumentoNota.h"

#include "fiscal/desk/emissao/Transmissao.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zedmar::emissao {

QString DocumentoNota::ArquivoDaChave(const QString& chave, const QString& idnfe) const
{
    // With an empty key nothing is searched, so a row with no usable key always falls back to
    // ARQXML.
    if (chave.isEmpty())
        return {};
    const QString pasta = nfe_.Configuracoes().Arquivos().PathNFe;
    const QDir dir(pasta);
    // The authorised file first, then the generated one, both named from the key in the
    // component's folder.
    for (const QString& nome : {chave + QStringLiteral("-procNfe.xml"), chave + QStringLiteral("-nfe.xml")})
        if (!pasta.isEmpty() && QFile::exists(dir.filePath(nome)))
            return dir.filePath(nome);
    // The stored path, when it names this key's file inside the component's folder (a month
    // folder of it, say).
    const QString raiz = dir.canonicalPath();
    // Backslashes become slashes so a stored Windows-style path resolves; canonicalFilePath is
    // empty for a file that does not exist, which rejects it.
    const QString guardado = QFileInfo(QString(idnfe).replace(QLatin1Char('\\'), QLatin1Char('/'))).canonicalFilePath();
    // The trailing slash keeps a sibling folder out: with the folder /d/NFe, /d/NFe/m1/x.xml is
    // accepted but /d/NFe2/x.xml is not. The key read from IDNFE must also equal the key searched.
    if (!raiz.isEmpty() && !guardado.isEmpty() && Transmissao::ChaveDe(idnfe) == chave && guardado.startsWith(raiz + QLatin1Char('/')))
        return guardado;
    return {};
}

void DocumentoNota::Carrega(qint64 codnfs, const QString& mensagemSemArquivo)
{
    TADOQuery q(nullptr, &conn_);
    q.SQL.Add(QStringLiteral("select IDNFE, CHAVENFS, ARQXML, CANCELADA, TIPODOC from nfsaida where CODNFS = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codnfs);
    q.Open();
    const QString idnfe = q.FieldByName(QStringLiteral("IDNFE"))->AsString().trimmed();
    const QString chavenfs = q.FieldByName(QStringLiteral("CHAVENFS"))->AsString().trimmed();
    const QString arqxml = QString::fromUtf8(q.FieldByName(QStringLiteral("ARQXML"))->AsBytes());
    const bool cancelada = q.FieldByName(QStringLiteral("CANCELADA"))->AsString() == QLatin1String("S");
    const bool nfce = q.FieldByName(QStringLiteral("TIPODOC"))->AsString() == QLatin1String("NFC");
    // The model is set before any load, so the note is read as the right document type.
    nfe_.Configuracoes().Geral().SetModeloDF(nfce ? TfisModeloDF::moNFCe : TfisModeloDF::moNFe);
    // Clearing first keeps a previously loaded note from remaining at index 0.
    nfe_.NotasFiscais.Clear();
    // The file is found from the checked key; a path typed into IDNFE never names one by itself.
    const QString chave = IsValidAccessKey(chavenfs) ? chavenfs : Transmissao::ChaveDe(idnfe);
    const QString arquivo = ArquivoDaChave(chave, idnfe);
    if (!arquivo.isEmpty()) {
        nfe_.NotasFiscais.LoadXmlFile(arquivo);
    } else {
        // Fewer than six non-blank characters count as no stored XML.
        if (arqxml.trimmed().size() < 6) {
            ShowMessage(mensagemSemArquivo);
            Abort();
        }
        nfe_.NotasFiscais.LoadXmlText(arqxml);
        if (nfe_.NotasFiscais.Count() > 0)
            nfe_.NotasFiscais[0].SaveXml();
    }
    // Catches a file or text that was read but produced no note.
    if (nfe_.NotasFiscais.Count() < 1) {
        ShowMessage(mensagemSemArquivo);
        Abort();
    }
    cancelada_ = cancelada;
    // While cancelada_ is set, the first note's status is overwritten with 101, whatever the XML
    // held.
    MarcaCancelada();
}

void DocumentoNota::MarcaCancelada()
{
    if (cancelada_ && nfe_.NotasFiscais.Count() > 0)
        nfe_.NotasFiscais[0].NFe.protNFe.cStat = 101;
}

bool DocumentoNota::Denegada() const
{
    if (nfe_.NotasFiscais.Count() < 1)
        return false;
    const int cStat = nfe_.NotasFiscais[0].NFe.protNFe.cStat;
    return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303;
}

QString DocumentoNota::Chave() const
{
    return nfe_.NotasFiscais.Count() > 0 ? nfe_.NotasFiscais[0].GetKeyDigits() : QString();
}

QString DocumentoNota::ArquivoPdf() const
{
    if (!nfe_.DANFE())
        return {};
    // With no DANFE attached the result is empty; of several CRLF-separated names only the first
    // is returned.
    return nfe_.DANFE()->ArquivoPDF().split(QStringLiteral("\r\n")).value(0);
}

QString DocumentoNota::ArquivoXml() const
{
    return nfe_.NotasFiscais.Count() > 0 ? nfe_.NotasFiscais[0].XmlFileName : QString();
}

int DocumentoNota::FilaEtiquetas(TADOConnection& conn, qint64 codnfs)
{
    TADOQuery itens(nullptr, &conn);
    itens.SQL.Add(QStringLiteral("select i.CODPRO, p.IDEPRO, p.DESPRO, i.PREPRO, i.qtdpro from nfsaidaprod i "
                                 "left join produto p on p.CODPRO = i.CODPRO where i.CODNFS = :c order by i.CODAUT desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(codnfs);
    itens.Open();
    // The delete and every insert are committed together, only after the last item.
    TransactionGuard transacao(conn);
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("delete from etiqueta"));
    q.ExecSQL();
    int linhas = 0;
    // Items arrive newest CODAUT first; the description is cut to 75 characters and the price
    // rounded to two places (3.456 becomes 3.46). The count returned is the rows inserted, 0 for
    // an invoice without items, which still empties the table.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        TADOQuery ins(nullptr, &conn);
        ins.SQL.Add(QStringLiteral("insert into etiqueta (CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO) values (:p, :i, :d, :v, :q)"));
        ins.ParamByName(QStringLiteral("p")).setValue(itens.FieldByName(QStringLiteral("CODPRO"))->Value());
        ins.ParamByName(QStringLiteral("i")).setValue(itens.FieldByName(QStringLiteral("IDEPRO"))->AsString());
        ins.ParamByName(QStringLiteral("d")).setValue(itens.FieldByName(QStringLiteral("DESPRO"))->AsString().left(75));
        ins.ParamByName(QStringLiteral("v")).setValue(round2(itens.FieldByName(QStringLiteral("PREPRO"))->AsFloat()));
        ins.ParamByName(QStringLiteral("q")).setValue(itens.FieldByName(QStringLiteral("qtdpro"))->AsFloat());
        ins.ExecSQL();
        ++linhas;
    }
    transacao.commit();
    return linhas;
}

} // namespace zedmar::emissao
