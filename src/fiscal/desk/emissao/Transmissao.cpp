/*
 * Generates, signs and transmits the electronic document of an `nfsaida` row, then writes the
 * answer back to that row. Gera and GeraTransmite both go through monta, which leaves the engine
 * holding a single note filled by MontaNFe. GeraTransmite first checks the CSC, the stock and the
 * number, and stores the signed XML in ARQXML before sending. It then hands the outcome to
 * gravaResposta, or an engine exception to falha. Autoriza reloads ARQXML and consults the SEFAZ
 * so that a document whose answer was lost is taken over; a refusal shows its message and ends
 * with Abort(), keeping what was already written.
 */
#include "fiscal/desk/emissao/Transmissao.h"

#include "fiscal/desk/emissao/MontaNFe.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "fiscal/nfe/engine/ZERuNFeWebServices.h"
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/BoundSql.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QVariant>

namespace zedmar::emissao {

namespace {

using Linha = QHash<QString, QVariant>;

const QString CRLF = QStringLiteral("\r\n");

// Looks the column up by its upper-case name, so callers may pass any case; a column absent from
// the row gives an empty string.
QString txt(const Linha& l, const QString& c) { return l.value(c.toUpper()).toString(); }

// The whole row is read again on each call, so a caller sees every update made earlier in the same
// action.
Linha nota(TADOConnection& conn, qint64 codnfs)
{
    return data::firstRow(conn, QStringLiteral("select * from nfsaida where CODNFS = :c"), {{QStringLiteral("c"), codnfs}});
}

// SEFAZ status codes this code treats as denied use: the number is spent, but nothing is
// authorised.
bool denegada(int cStat) { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }
// Status codes taken as an authorised document by Autoriza.
bool autorizada(int cStat) { return cStat == 100 || cStat == 150; }

// Put before the engine's message when the send timed out.
const QString kConexao = QStringLiteral("Não foi possível conectar-se com a SEFAZ\r\n\r\nSua internet pode estar lenta ou a SEFAZ congestionada\r\n"
                                        "<<< TENTE NOVAMENTE MAIS TARDE >>>\r\n\r\n");

} // namespace

Transmissao::Transmissao(TADOConnection& conn, TZERuNFe& nfe, MontaNFe& monta, GanchosTransmissao ganchos)
    : conn_(conn), nfe_(nfe), monta_(monta), ganchos_(std::move(ganchos))
{
}

// Backslashes become slashes so QFileInfo strips the folders of a path from either platform. The
// name may carry an optional "NFe" prefix and "-nfe.xml" suffix in any case around exactly 44
// digits, for example "NFe<44 digits>-nfe.xml" gives the 44 digits. Anything else, or digits that
// fail IsValidAccessKey, gives an empty string.
QString Transmissao::ChaveDe(const QString& idnfe)
{
    QString nome = QFileInfo(QString(idnfe).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    static const QRegularExpression chave(QStringLiteral("^(?:NFe)?(\\d{44})(?:-nfe\\.xml)?$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = chave.match(nome.trimmed());
    if (!m.hasMatch() || !IsValidAccessKey(m.captured(1)))
        return {};
    return m.captured(1);
}

// Reads at most three digits after the last "[nItem:" (7 characters, hence onde + 7). "...
// [nItem:12]" gives 12, "[nItem:1234]" gives 123, and a message without the marker or without
// digits gives 0.
int Transmissao::ItemDaRejeicao(const QString& mensagem)
{
    const int onde = mensagem.lastIndexOf(QLatin1String("[nItem:"));
    if (onde < 0)
        return 0;
    QString numero;
    for (int i = onde + 7; i < mensagem.size() && numero.size() < 3 && mensagem[i].isDigit(); ++i)
        numero += mensagem[i];
    return numero.toInt();
}

// Runs only when the setting CONFESTNF is "S". SOMA is the total quantity of that product over the
// whole invoice, so a product on two lines is compared by its sum and listed once per line. Both
// sides are rounded to 3 decimals before comparing, and a missing product reads as stock 0.
void Transmissao::verificaEstoque(qint64 codnfs)
{
    const Linha config = data::firstRow(conn_, QStringLiteral("select CONFESTNF from config limit 1"));
    if (txt(config, "CONFESTNF") != QLatin1String("S"))
        return;
    const QList<Linha> itens = data::allRows(conn_,
                                        QStringLiteral("select i.NPEDIDOCOMPRA, i.CODPRO, p.IDEPRO, p.DESPRO, p.QTDPRO as ESTOQUE, "
                                                       "(select sum(s.qtdpro) from nfsaidaprod s where s.CODNFS = i.CODNFS and s.CODPRO = i.CODPRO) as SOMA "
                                                       "from nfsaidaprod i left join produto p on p.CODPRO = i.CODPRO "
                                                       "where i.CODNFS = :c order by i.CODAUT desc"),
                                        {{QStringLiteral("c"), codnfs}});
    QString texto = QStringLiteral("Produto(s) sem Estoque disponível:\r\n\r\n");
    bool falta = false;
    for (const Linha& i : itens)
        if (round3(i.value("SOMA").toDouble()) > round3(i.value("ESTOQUE").toDouble())) {
            texto += QStringLiteral("Item: ") + txt(i, "NPEDIDOCOMPRA") + QStringLiteral(" - ") + txt(i, "IDEPRO") + QStringLiteral("  -  ") +
                     txt(i, "DESPRO") + CRLF;
            falta = true;
        }
    // Any shortage stops the whole transmission after listing every short item.
    if (falta) {
        ShowMessage(texto);
        Abort();
    }
}

// The count includes this row itself, so fewer than 2 means the number is unique for its TIPODOC.
// Otherwise the row moves to the highest number plus one, e.g. 120 used twice with a maximum of
// 135 gives 136, and the config counter follows.
void Transmissao::verificaNumero(qint64 codnfs)
{
    const Linha n = nota(conn_, codnfs);
    const QString tipodoc = txt(n, "TIPODOC");
    const int numero = n.value("NUMENFS").toInt();
    const int repetidas = data::firstRow(conn_, QStringLiteral("select count(*) as N from nfsaida where TIPODOC = :t and NUMENFS = :n"),
                                  {{QStringLiteral("t"), tipodoc}, {QStringLiteral("n"), numero}})
                              .value("N")
                              .toInt();
    if (repetidas < 2)
        return;
    const int maior = data::firstRow(conn_, QStringLiteral("select max(NUMENFS) as M from nfsaida where TIPODOC = :t"), {{QStringLiteral("t"), tipodoc}})
                          .value("M")
                          .toInt();
    // Only an NFE asks before renumbering; a refusal aborts. Other types are renumbered without a
    // question.
    if (tipodoc == QLatin1String("NFE") &&
        MessageDlg(QStringLiteral("Já existe outra ") + tipodoc + QStringLiteral(" utilizando este número \"Nº: ") + QString::number(numero) +
                       QStringLiteral("\".\r\nGostaria de trocar pelo próximo número da sequência \"Nº: ") + QString::number(maior + 1) +
                       QStringLiteral("\" ?"),
                   MsgDlgType::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
        Abort();
    data::execBound(conn_, QStringLiteral("update nfsaida set NUMENFS = :n where CODNFS = :c"), {{QStringLiteral("n"), maior + 1}, {QStringLiteral("c"), codnfs}});
    // An NFC advances NUMENFC; every other type advances NUMENFS.
    data::execBound(conn_,
            tipodoc == QLatin1String("NFC") ? QStringLiteral("update config set NUMENFC = :n") : QStringLiteral("update config set NUMENFS = :n"),
            {{QStringLiteral("n"), maior + 1}});
}

// Picks model 65 or 55 from TIPODOC and layout 4.00, then clears the engine's list so the returned
// note is its only one. The reference points into that list and is valid until the next Clear.
NotaFiscal& Transmissao::monta(qint64 codnfs)
{
    const bool nfce = txt(nota(conn_, codnfs), "TIPODOC") == QLatin1String("NFC");
    nfe_.Configuracoes().Geral().SetModeloDF(nfce ? TfisModeloDF::moNFCe : TfisModeloDF::moNFe);
    nfe_.Configuracoes().Geral().VersaoDF = TfisVersaoDF::ve400;
    nfe_.NotasFiscais.Clear();
    NotaFiscal& n = nfe_.NotasFiscais.AddNote();
    const Montagem m = monta_.Monta(codnfs, n.NFe);
    // MontaNFe decides whether the ICMS withheld tag (rejection 938) is always or never written.
    n.Writer.Opcoes.ForcarGerarTagRejeicao938 = m.forcar938 ? TForcarGeracaoTag::fgtSempre : TForcarGeracaoTag::fgtNunca;
    return n;
}

// The PDF is made only when a DANFE component is attached to the engine.
void Transmissao::pdf()
{
    if (nfe_.DANFE())
        nfe_.NotasFiscais.PrintDanfePdf();
}

// Builds, signs and saves the XML without sending it. Only the file name goes to IDNFE; ARQXML
// stays untouched, so Autoriza still sees the invoice as not generated.
Desfecho Transmissao::Gera(qint64 codnfs)
{
    // A CHAVENFS of 5 or more characters marks an authorised invoice, which is never rebuilt.
    if (txt(nota(conn_, codnfs), "CHAVENFS").size() >= 5) {
        ShowMessage(QStringLiteral("Não é possível gerar esta NF-e novamente, a mesma já foi gerada e transmitida."));
        return Desfecho::JaTransmitida;
    }
    NotaFiscal& n = monta(codnfs);
    nfe_.NotasFiscais.SignAll();
    n.SaveXml();
    pdf();
    data::execBound(conn_, QStringLiteral("update nfsaida set IDNFE = :i where CODNFS = :c"), {{QStringLiteral("i"), n.XmlFileName}, {QStringLiteral("c"), codnfs}});
    return Desfecho::Gerada;
}

Desfecho Transmissao::GeraTransmite(qint64 codnfs)
{
    Linha n = nota(conn_, codnfs);
    const QString tipodoc = txt(n, "TIPODOC");
    // An NFC-e cannot be signed for the consumer without a CSC of at least 5 non-blank characters.
    // The help address opens only on Yes and when the hook is set, and the action aborts either
    // way.
    if (tipodoc == QLatin1String("NFC") && nfe_.Configuracoes().Geral().CSC().trimmed().size() < 5) {
        if (MessageBox(QStringLiteral("É necessário inserir um CSC \"Código de Segurança do Contribuinte\" para poder transmitir essa NFC-e.\r\n"
                                      "Gostaria de assistir um vídeo explicativo ?"),
                       QStringLiteral("Aviso"), mb::YesNo + mb::IconWarning) == MsgResult::Yes &&
            ganchos_.abreEndereco)
            ganchos_.abreEndereco(QStringLiteral("https://www.zedmar.com.br/ajuda/csc-nfce"));
        Abort();
    }
    verificaEstoque(codnfs);
    if (txt(n, "CHAVENFS").size() >= 5) {
        ShowMessage(QStringLiteral("Não é possível gerar esta NF-e novamente, a mesma já foi gerada e transmitida."));
        return Desfecho::JaTransmitida;
    }
    verificaNumero(codnfs);
    // Read again because verificaNumero may have changed NUMENFS, which becomes the batch number
    // below.
    n = nota(conn_, codnfs);
    // A document sent before whose answer was lost is taken over instead of being sent twice.
    if (txt(n, "ARQXML").size() > 5 && Autoriza(codnfs))
        Abort();

    // The signed XML is stored before sending, so if the answer is lost the next attempt finds
    // ARQXML and consults instead of sending twice.
    NotaFiscal& doc = monta(codnfs);
    nfe_.NotasFiscais.SignAll();
    doc.SaveXml();
    data::execBound(conn_, QStringLiteral("update nfsaida set IDNFE = :i, ARQXML = :x where CODNFS = :c"),
            {{QStringLiteral("i"), doc.XmlFileName}, {QStringLiteral("x"), doc.GetSignedXml().toUtf8()}, {QStringLiteral("c"), codnfs}});

    try {
        // An engine exception goes to falha, which ends each of its paths with Abort(), so the
        // code after the try runs only after a send that raised none.
        nfe_.SendBatch(n.value("NUMENFS").toLongLong(), false, tipodoc == QLatin1String("NFC"), false);
    } catch (const EZERuException& e) {
        falha(codnfs, tipodoc, e.Message());
    }
    // The hook gets the receipt poll's answer when there is one, else the batch send's, as both of
    // its arguments.
    if (ganchos_.mostraResposta) {
        const auto& ws = nfe_.WebServices();
        ganchos_.mostraResposta(!ws.ReceiptPoll.RawResponse.isEmpty() ? ws.ReceiptPoll.RawResponse : ws.BatchSend.RawResponse,
                                !ws.ReceiptPoll.RawResponse.isEmpty() ? ws.ReceiptPoll.RawResponse : ws.BatchSend.RawResponse);
    }
    return gravaResposta(codnfs, doc);
}

// Stores what the SEFAZ returned for `doc`. The receipt comes from the batch send, so after a
// consult from Autoriza it is whatever the last batch left.
Desfecho Transmissao::gravaResposta(qint64 codnfs, NotaFiscal& doc)
{
    const int cStat = doc.NFe.protNFe.cStat;
    const QString recibo = nfe_.WebServices().BatchSend.GetReceipt();
    // A denied document keeps its number used: the processed XML is kept, no authorisation is
    // stored, and nothing is printed or offered.
    if (denegada(cStat)) {
        // A denied document keeps its number used: the processed XML is kept, no authorisation
        // is stored, nothing is printed or offered.
        doc.SaveXml();
        data::execBound(conn_, QStringLiteral("update nfsaida set IDNFE = :i, ARQXML = :x, RECIBONFE = :r where CODNFS = :c"),
                {{QStringLiteral("i"), doc.XmlFileName},
                 {QStringLiteral("x"), doc.GetSignedXml().toUtf8()},
                 {QStringLiteral("r"), recibo},
                 {QStringLiteral("c"), codnfs}});
        ShowMessage(QStringLiteral("Uso DENEGADO pela SEFAZ: ") + QString::number(cStat) + QStringLiteral(" - ") + doc.NFe.protNFe.xMotivo +
                    QStringLiteral("\r\nProtocolo: ") + doc.NFe.protNFe.nProt +
                    QStringLiteral("\r\n\r\nA nota não foi autorizada e não pode ser impressa nem enviada ao cliente; o número fica usado."));
        return Desfecho::Denegada;
    }
    // Every status outside the denied set takes this path and is returned as Autorizada.
    doc.SaveXml();
    data::execBound(conn_,
            QStringLiteral("update nfsaida set IDNFE = :i, CHAVENFS = :k, PROTOCOLONFE = :p, RECIBONFE = :r, ARQXML = :x where CODNFS = :c"),
            {{QStringLiteral("i"), doc.XmlFileName},
             {QStringLiteral("k"), doc.NFe.protNFe.chNFe.isEmpty() ? doc.GetKeyDigits() : doc.NFe.protNFe.chNFe},
             {QStringLiteral("p"), doc.NFe.protNFe.nProt},
             {QStringLiteral("r"), recibo},
             {QStringLiteral("x"), doc.GetSignedXml().toUtf8()},
             {QStringLiteral("c"), codnfs}});
    // The referenced key typed for this invoice is dropped once it has been used by an accepted
    // document.
    ChaveReferenciada().clear();
    const Linha n = nota(conn_, codnfs);
    // A TIPONFS "E" invoice tied to a NUMEROPED above 0 adds each line's quantity back to the
    // product's stock and flags it for the mobile update.
    if (txt(n, "TIPONFS") == QLatin1String("E") && n.value("NUMEROPED").toInt() > 0)
        for (const Linha& i : data::allRows(conn_, QStringLiteral("select CODPRO, qtdpro from nfsaidaprod where CODNFS = :c"), {{QStringLiteral("c"), codnfs}}))
            data::execBound(conn_, QStringLiteral("update produto set QTDPRO = QTDPRO + :q, MOBILEATUALIZA = 'S' where CODPRO = :p"),
                    {{QStringLiteral("q"), i.value("QTDPRO").toDouble()}, {QStringLiteral("p"), i.value("CODPRO")}});
    pdf();
    if (ganchos_.imprime)
        ganchos_.imprime();
    return Desfecho::Autorizada;
}

// Opens the rejected item when the message names one. Unless `sempre` is set, the search offer
// appears only on the first NCM rejection of this object; later ones only show the error.
void Transmissao::ajudaNCM(const QString& mensagem, bool sempre)
{
    const int item = ItemDaRejeicao(mensagem);
    if (item > 0 && ganchos_.abreItemNCM)
        ganchos_.abreItemNCM(item);
    if (!sempre && ajudaNCMOferecida) {
        ShowMessage(QStringLiteral("Erro: ") + mensagem);
        return;
    }
    ajudaNCMOferecida = true;
    if (MessageDlg(mensagem + QStringLiteral("\r\n\r\nFoi encontrado um NCM que não existe na Base de Dados da Sefaz, o mesmo foi tirado de circurlação;\r\n"
                                             "É necessário informar um NCM válido, caso contrário a nota não será autorizada;\r\n"
                                             "É possível procurar no próprio Google \"Ex: Qual NCM para refrigerantes ?\";\r\n\r\n"
                                             "Gostaria de pesquisar um NCM no próprio site da Sefaz ?"),
                   MsgDlgType::Confirmation, MsgButtons::YesNo) == MsgResult::Yes &&
        ganchos_.abreEndereco)
        ganchos_.abreEndereco(QStringLiteral("https://portalunico.siscomex.gov.br/classif/#/sumario"));
}

// Shows the raw answer when there is one, then explains the rejection by its text. Every path ends
// in Abort(), some after Autoriza.
void Transmissao::falha(qint64 codnfs, const QString& tipodoc, const QString& mensagem)
{
    const auto& ws = nfe_.WebServices();
    const QString r = !ws.ReceiptPoll.RawResponse.isEmpty() ? ws.ReceiptPoll.RawResponse : ws.BatchSend.RawResponse;
    if (ganchos_.mostraResposta && !r.isEmpty())
        ganchos_.mostraResposta(r, r);
    // For an NFC-e a duplicity means the document already reached the SEFAZ, so it is taken over
    // by a consult instead of being reported.
    if (tipodoc == QLatin1String("NFC")) {
        if (mensagem.contains(QLatin1String("Duplicidade")) || r.contains(QLatin1String("Duplicidade"))) {
            Autoriza(codnfs);
            Abort();
        }
        if (mensagem.contains(QLatin1String("TimeOut")))
            ShowMessage(kConexao + mensagem);
        else if (mensagem.contains(QLatin1String("NCM inexistente")))
            ajudaNCM(mensagem, true);
        else
            ShowMessage(QStringLiteral("Erro: ") + mensagem);
        Abort();
    }
    // NF-e, a purchase return and a service invoice: a failed send is reported, never taken
    // for a success.
    if (r.size() < 15) {
        ShowMessage(mensagem);
        Abort();
    }
    // These tests read the SEFAZ answer `r`; only the NCM test reads the engine's message.
    if (r.contains(QLatin1String("IE do destinat"))) {
        ShowMessage(QStringLiteral("Inscrição Estadual \"IE\" do Cliente inválida!\r\nPossíveis causas:\r\nVerifique se a IE digitada esta correta, vc pode "
                                   "conferir indo até o portal da SEFAZ de seu cliente (Digite no google: Consulta CNPJ SP \"se seu cliente for de "
                                   "SP\") e confira;\r\nVerifique se a CIDADE do cadastro do cliente esta correta;\r\n\r\nEntão acesse o cadastro do "
                                   "cliente e corrija a IE.\r\n\r\n") +
                    mensagem);
    } else if (r.contains(QLatin1String("A SEFAZ do destinatario nao"))) {
        ShowMessage(QStringLiteral("Este cliente possui Inscrição Estadual \"IE\", é necessário informa-la no cadastro do Cliente.\r\n\r\n") + mensagem);
    } else if (r.contains(QLatin1String("Duplicidade"))) {
        Autoriza(codnfs);
    } else if (r.contains(QLatin1String("TimeOut"))) {
        ShowMessage(kConexao + mensagem);
    } else if (r.contains(QLatin1String("CSOSN incompativel"))) {
        const Linha cli = data::firstRow(conn_, QStringLiteral("select TIPCLI from cliente where CODCLI = (select CODCLI from nfsaida where CODNFS = :c)"),
                                  {{QStringLiteral("c"), codnfs}});
        // A TIPCLI starting with "F" gets the instruction to mark the recipient exempt ("ISENTO");
        // any other gets the instruction to fill in its IE.
        ShowMessage((txt(cli, "TIPCLI").startsWith(QLatin1Char('F'))
                         ? QStringLiteral("É necessário informar a palavra ISENTO no campo IE \"Inscrição Estadual\" do cadastro do Cliente.\r\nMarque a "
                                          "opção \"P. Júridica\", então digite \"ISENTO\" no campo IE, depois DESMARQUE e GRAVE a alteração.\r\n\r\n")
                         : QStringLiteral("É necessário informar a IE \"Inscrição Estadual\" no cadastro deste Cliente, pois o mesmo possui IE.\r\n\r\n")) +
                    mensagem);
    } else if (r.contains(QLatin1String("Unidade Tributavel incompativel")) || r.contains(QStringLiteral("Unidade Tributável incompatível"))) {
        ShowMessage(QStringLiteral("Informe uma UNIDADE válida no campo UN dos itens da NF.\r\nSegue a tabela disponibilizada pela SEFAZ contendo as "
                                   "UNIDADES corretas para cada NCM.\r\n\r\n") +
                    mensagem);
        if (ganchos_.abreEndereco)
            ganchos_.abreEndereco(QStringLiteral("https://www.nfe.fazenda.gov.br/portal/listaConteudo.aspx?tipoConteudo=ZUUsUEhqYVE="));
    } else if (mensagem.contains(QLatin1String("NCM inexistente"))) {
        ajudaNCM(mensagem, false);
    } else {
        ShowMessage(QStringLiteral("Erro: ") + mensagem);
    }
    Abort();
}

// Takes over a document sent earlier by consulting the SEFAZ with the XML stored in ARQXML. It
// needs an ARQXML of at least 5 characters and no CHAVENFS longer than 5; otherwise it aborts
// after its message. It returns true once the authorisation is stored and printed. It returns
// false when the XML loads no note, or when the answer holds no key over 20 characters or no
// authorised status, so the caller may build and send again.
bool Transmissao::Autoriza(qint64 codnfs)
{
    const Linha n = nota(conn_, codnfs);
    const QString arqxml = QString::fromUtf8(n.value("ARQXML").toByteArray());
    if (arqxml.size() < 5) {
        ShowMessage(QStringLiteral("Esta nota não foi gerada ainda."));
        Abort();
    }
    if (txt(n, "CHAVENFS").size() > 5) {
        ShowMessage(QStringLiteral("Esta nota já esta autorizada."));
        Abort();
    }
    nfe_.Configuracoes().Geral().SetModeloDF(txt(n, "TIPODOC") == QLatin1String("NFC") ? TfisModeloDF::moNFCe : TfisModeloDF::moNFe);
    nfe_.NotasFiscais.Clear();
    nfe_.NotasFiscais.LoadXmlText(arqxml);
    if (nfe_.NotasFiscais.Count() < 1)
        return false;
    nfe_.Consult();
    NotaFiscal& doc = nfe_.NotasFiscais[0];
    const int cStat = doc.NFe.protNFe.cStat;
    if (doc.NFe.protNFe.chNFe.size() <= 20 || !autorizada(cStat)) {
        // A denied answer is stored as a denial and the action ends, so the caller never sends a
        // document whose number is already spent.
        if (denegada(cStat)) {
            gravaResposta(codnfs, doc);
            Abort();
        }
        return false;
    }
    doc.SaveXml();
    pdf();
    // Unlike gravaResposta, this path leaves RECIBONFE, the referenced key and the product stock
    // as they are.
    data::execBound(conn_, QStringLiteral("update nfsaida set CHAVENFS = :k, PROTOCOLONFE = :p, IDNFE = :i, ARQXML = :x where CODNFS = :c"),
            {{QStringLiteral("k"), doc.NFe.protNFe.chNFe},
             {QStringLiteral("p"), doc.NFe.protNFe.nProt},
             {QStringLiteral("i"), doc.XmlFileName},
             {QStringLiteral("x"), doc.GetSignedXml().toUtf8()},
             {QStringLiteral("c"), codnfs}});
    if (ganchos_.imprime)
        ganchos_.imprime();
    return true;
}

} // namespace zedmar::emissao
