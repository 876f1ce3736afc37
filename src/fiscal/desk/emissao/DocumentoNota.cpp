#include "fiscal/desk/emissao/DocumentoNota.h"

#include "fiscal/desk/emissao/Transmissao.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"

#include <QFile>

namespace zedmar::emissao {

void DocumentoNota::Carrega(qint64 codnfs, const QString& mensagemSemArquivo)
{
    TADOQuery q(nullptr, &conn_);
    q.SQL.Add(QStringLiteral("select IDNFE, ARQXML, CANCELADA, TIPODOC from nfsaida where CODNFS = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codnfs);
    q.Open();
    const QString idnfe = q.FieldByName(QStringLiteral("IDNFE"))->AsString().trimmed();
    const QString arqxml = QString::fromUtf8(q.FieldByName(QStringLiteral("ARQXML"))->AsBytes());
    const bool cancelada = q.FieldByName(QStringLiteral("CANCELADA"))->AsString() == QLatin1String("S");
    const bool nfce = q.FieldByName(QStringLiteral("TIPODOC"))->AsString() == QLatin1String("NFC");
    nfe_.Configuracoes().Geral().SetModeloDF(nfce ? TfisModeloDF::moNFCe : TfisModeloDF::moNFe);
    nfe_.NotasFiscais.Clear();
    // Only the component's own file of a valid key is read; a path typed into IDNFE is not.
    const bool arquivo = !Transmissao::ChaveDe(idnfe).isEmpty() && QFile::exists(idnfe);
    if (arquivo) {
        nfe_.NotasFiscais.LoadXmlFile(idnfe);
    } else {
        if (arqxml.trimmed().size() < 6) {
            ShowMessage(mensagemSemArquivo);
            Abort();
        }
        nfe_.NotasFiscais.LoadXmlText(arqxml);
        if (nfe_.NotasFiscais.Count() > 0)
            nfe_.NotasFiscais[0].SaveXml();
    }
    if (nfe_.NotasFiscais.Count() < 1) {
        ShowMessage(mensagemSemArquivo);
        Abort();
    }
    if (cancelada)
        nfe_.NotasFiscais[0].NFe.protNFe.cStat = 101;
}

QString DocumentoNota::Chave() const
{
    return nfe_.NotasFiscais.Count() > 0 ? nfe_.NotasFiscais[0].GetKeyDigits() : QString();
}

QString DocumentoNota::ArquivoPdf() const
{
    if (!nfe_.DANFE())
        return {};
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
    TransactionGuard transacao(conn);
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("delete from etiqueta"));
    q.ExecSQL();
    int linhas = 0;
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
