// Batch authorisation against the stand-in tax authority: asynchronous send with receipt
// polling, synchronous and zipped sends, the batch limits, and the receipt query.

#include "ComponentTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "platform/net/HttpCompression.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace zedmar::test;

namespace {

// Builds a protNFe fragment for one note. The three-string arg fills %1 to %3 with key, protocol
// number and digest in one pass, and then cStat and xMotivo take %4 and %5. An empty nProt gives
// an empty nProt element, which is what the refused notes get.
QString protocol(const QString& key, int cStat, const QString& xMotivo, const QString& nProt, const QString& digVal)
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto><nProt>%2</nProt>"
                          "<digVal>%3</digVal><cStat>%4</cStat><xMotivo>%5</xMotivo></infProt></protNFe>")
        .arg(key, nProt, digVal)
        .arg(cStat)
        .arg(xMotivo);
}

// Builds a receipt answer around one fixed receipt number. cStat fills both the cStat element and
// the reason text, so a 105 answer carries the reason "Motivo 105", the message the
// endless-processing test expects to be raised. The protocols go just before the closing tag.
QString receiptAnswer(int cStat, const QString& protocols = QString())
{
    return QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000000012345</nRec><cStat>%1</cStat>"
                          "<xMotivo>Motivo %1</xMotivo><cUF>35</cUF><dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto>%2"
                          "</retConsReciNFe>")
        .arg(cStat)
        .arg(protocols);
}

/// The DigestValue of each NFe of a batch request, in order.
QStringList digestsOf(const QString& message)
{
    QStringList digests;
    // Static, so the pattern is compiled once. Group 1 is the text between the tags, and an empty
    // element still adds an entry, which keeps index i aligned with the i-th match.
    static const QRegularExpression digest(QStringLiteral("<DigestValue>([^<]*)</DigestValue>"));
    for (auto it = digest.globalMatch(message); it.hasNext();)
        digests << it.next().captured(1);
    return digests;
}

// Adds to ComponentFixture's nfe and sefaz the state the asynchronous handlers need: the waits the
// poller asked for, the last batch sent and the poll codes still to give.
struct Authorization : ComponentFixture {
    Authorization()
    {
        // The poll pause only records its length and does not sleep, so tests run at once and can
        // compare the whole sequence, e.g. {2500, 1000, 1000} for three polls.
        nfe.WebServices().ReceiptPoll.Sleep = [this](unsigned ms) { waits << ms; };
        // Only the first recorded wait follows this setting; the later waits in these tests are
        // 1000 ms.
        nfe.Configuracoes().WebServices().AguardarConsultaRet = 2500;
    }

    // Adds a homologation note, which matches the component's environment so the tpAmb check
    // passes. cNF is 20000000 plus the number (1001 gives 20001001), so notes differ in both
    // number and code. The returned reference points into the note list.
    NotaFiscal& note(int number)
    {
        NotaFiscal& n = nfe.NotasFiscais.AddNote();
        FillBasic(n.NFe);
        n.NFe.ide.nNF = number;
        n.NFe.ide.cNF = 20000000 + number;
        n.NFe.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
        return n;
    }

    // Matching on the end of the action keeps the lists apart: neither nfeRetAutorizacaoLote nor
    // nfeAutorizacaoLoteZIP ends with nfeAutorizacaoLote.
    QList<TaxAuthorityRequest> requestsTo(const QString& action) const
    {
        QList<TaxAuthorityRequest> found;
        for (const TaxAuthorityRequest& r : sefaz.received())
            if (r.soapAction.endsWith(action))
                found << r;
        return found;
    }

    /// The authorisation answers 103 with a receipt; the poll answers the given codes in turn
    /// (the last one repeats), 104 with a protocol per note: 100 for the first, 204 for others.
    void answerAsynchronously(const QList<int>& codes)
    {
        pollCodes = codes;
        // The send always answers 103 with the same receipt number that receiptAnswer reports, so
        // each poll can be checked for it.
        sefaz.on(QStringLiteral("nfeAutorizacaoLote"), [this](const TaxAuthorityRequest& r) {
            // Kept so the poll can answer each note with the digest of the batch actually sent. A
            // digest that differs from the note's own is refused, as the mismatch test shows.
            batchMessage = r.message;
            return standInAnswer(QStringLiteral("NFeAutorizacao4"),
                                 QStringLiteral("<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                                "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso"
                                                "</xMotivo><cUF>35</cUF><dhRecbto>2024-05-10T10:30:00-03:00</dhRecbto><infRec>"
                                                "<nRec>351000000012345</nRec><tMed>1</tMed></infRec></retEnviNFe>"));
        });
        sefaz.on(QStringLiteral("nfeRetAutorizacaoLote"), [this](const TaxAuthorityRequest&) {
            // Takes codes from the front while more than one remains, then keeps giving the last.
            // {105, 105, 104} answers 105, 105, 104, 104 and so on, and {105} answers 105 every
            // time. The list must not be empty.
            const int code = pollCodes.size() > 1 ? pollCodes.takeFirst() : pollCodes.first();
            QString protocols;
            if (code == 104) {
                const QStringList digests = digestsOf(batchMessage);
                // Notes are answered in list order with the digest at the same index;
                // digests.value gives an empty string when there are fewer digests than notes.
                // Only index 0 is authorised with a protocol number; the others get 204 and an
                // empty nProt.
                for (int i = 0; i < nfe.NotasFiscais.Count(); ++i)
                    protocols += i == 0 ? protocol(nfe.NotasFiscais[i].GetKeyDigits(), 100, QStringLiteral("Autorizado o uso da NF-e"),
                                                   QStringLiteral("135240000000001"), digests.value(i))
                                        : protocol(nfe.NotasFiscais[i].GetKeyDigits(), 204,
                                                   QStringLiteral("Rejeicao: Duplicidade de NF-e"), QString(), digests.value(i));
            }
            return standInAnswer(QStringLiteral("NFeRetAutorizacao4"), receiptAnswer(code, protocols));
        });
    }

    // Milliseconds passed to each poll pause, in call order.
    QList<unsigned> waits;
    // Message of the last authorisation request, read back by the poll handler.
    QString batchMessage;
    // Codes the poll still has to give; the last one is never removed.
    QList<int> pollCodes;
};

} // namespace

TEST_F(Authorization, AnAsynchronousBatchIsPolledUntilProcessedAndEachProtocolFindsItsNote)
{
    // With saving on, the authorised note is written to disk, and the file check below reads it
    // back.
    nfe.Configuracoes().Arquivos().Salvar = true;
    NotaFiscal& a = note(1001);
    NotaFiscal& b = note(1002);
    // Two 105 answers and then 104, so the batch is polled three times before its protocols
    // arrive.
    answerAsynchronously({105, 105, 104});
    QList<TNFeStatus> statuses;
    nfe.OnStatusChange = [&](TZERuNFe& sender) { statuses << sender.Status(); };

    ASSERT_TRUE(nfe.SendBatch(77));

    const QList<TaxAuthorityRequest> sends = requestsTo(QStringLiteral("nfeAutorizacaoLote"));
    ASSERT_EQ(sends.size(), 1);
    EXPECT_EQ(sends[0].messageRoot, "enviNFe");
    EXPECT_TRUE(sends[0].schemaValid) << qPrintable(sends[0].schemaError);
    // 77 is the idLote from SendBatch(77), and indSinc 0 marks the asynchronous form, whose answer
    // is a receipt.
    EXPECT_TRUE(sends[0].message.contains(QStringLiteral("<idLote>77</idLote><indSinc>0</indSinc><NFe")));
    const QList<TaxAuthorityRequest> polls = requestsTo(QStringLiteral("nfeRetAutorizacaoLote"));
    ASSERT_EQ(polls.size(), 3);
    for (const TaxAuthorityRequest& poll : polls) {
        EXPECT_EQ(poll.messageRoot, "consReciNFe");
        EXPECT_TRUE(poll.schemaValid) << qPrintable(poll.schemaError);
        EXPECT_TRUE(poll.message.contains(QStringLiteral("<nRec>351000000012345</nRec>")));
    }
    // One wait comes before each poll: the configured 2500 before the first, then 1000.
    EXPECT_EQ(waits, (QList<unsigned>{2500, 1000, 1000}));
    // Events fire only when the status changes, so three polls under ReceiptPoll give a single
    // ReceiptPoll event, with Idle between the send and the polling.
    EXPECT_EQ(statuses, (QList<TNFeStatus>{TNFeStatus::BatchSend, TNFeStatus::Idle, TNFeStatus::ReceiptPoll, TNFeStatus::Idle}));

    // A's XML became its nfeProc, saved under its key; B was refused and keeps its signed XML.
    EXPECT_EQ(a.NFe.protNFe.cStat, 100);
    EXPECT_EQ(a.NFe.protNFe.nProt, QStringLiteral("135240000000001"));
    EXPECT_TRUE(a.DocumentXml().contains(QStringLiteral("<nfeProc")));
    const QString file = a.FullFileName();
    EXPECT_TRUE(file.endsWith(a.GetKeyDigits() + QStringLiteral("-nfe.xml")));
    EXPECT_TRUE(QString::fromUtf8(readFile(file)).contains(QStringLiteral("<nfeProc")));
    QString output;
    // The signature inside the nfeProc must still pass verifiedByXmlSec; output carries its text
    // when it fails.
    EXPECT_TRUE(verifiedByXmlSec(a.DocumentXml(), output)) << qPrintable(output);
    EXPECT_EQ(b.NFe.protNFe.cStat, 204);
    EXPECT_FALSE(b.DocumentXml().contains(QStringLiteral("<nfeProc")));

    const TNFeRetRecepcao& poll = nfe.WebServices().ReceiptPoll;
    // Msg lists each unconfirmed note by number, code and reason, each on its own CRLF-ended line.
    // Here that is only 1002 with 204.
    EXPECT_EQ(poll.Msg, QStringLiteral("Nota(s) não confirmadas:\r\n1002->204-Rejeicao: Duplicidade de NF-e\r\n"));
    // The summary fields take the confirmed note's values: cStat 100, its key and its protocol.
    EXPECT_EQ(poll.cStat, 100);
    EXPECT_EQ(poll.AccessKey, a.GetKeyDigits());
    EXPECT_EQ(poll.Protocol, QStringLiteral("135240000000001"));
    EXPECT_EQ(nfe.WebServices().BatchSend.GetReceipt(), QStringLiteral("351000000012345"));

    // Polling the same notes again starts them without the earlier protocol.
    nfe.WebServices().ReceiptPoll.Clear();
    EXPECT_EQ(a.NFe.protNFe.cStat, 0);
    EXPECT_TRUE(a.NFe.protNFe.nProt.isEmpty());
}

TEST_F(Authorization, ABatchThatStaysInProcessingIsAskedTentativasPlusOneTimesAndFails)
{
    note(1001);
    // Every poll answers 105, so the batch never finishes processing.
    answerAsynchronously({105});

    // The failure raises the reason of the last answer.
    EXPECT_EQ(raisedText([&] { nfe.SendBatch(5); }), QStringLiteral("Motivo 105"));

    // Six polls, each after a wait: 2500 first, then 1000 five times.
    EXPECT_EQ(requestsTo(QStringLiteral("nfeRetAutorizacaoLote")).size(), 6);
    EXPECT_EQ(waits, (QList<unsigned>{2500, 1000, 1000, 1000, 1000, 1000}));
    // The status goes back to Idle even though the send failed.
    EXPECT_EQ(nfe.Status(), TNFeStatus::Idle);
}

TEST_F(Authorization, BatchLimitsAndTheEnvironmentAreCheckedBeforeAnythingIsSent)
{
    // With the NFC-e model and a synchronous send, two notes exceed the one-note limit.
    nfe.Configuracoes().Geral().SetModeloDF(TfisModeloDF::moNFCe);
    note(1);
    note(2);
    EXPECT_EQ(raisedText([&] { nfe.WebServices().SendBatch(QStringLiteral("1"), true, false); }),
              QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"));

    nfe.NotasFiscais.Clear();
    nfe.Configuracoes().Geral().SetModeloDF(TfisModeloDF::moNFe);
    // 51 NF-e exceed the 50-note limit of an asynchronous send.
    for (int i = 1; i <= 51; ++i)
        note(i);
    EXPECT_EQ(raisedText([&] { nfe.WebServices().SendBatch(QStringLiteral("1"), false, false); }),
              QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));

    nfe.NotasFiscais.Clear();
    // A single production note is refused by the environment check of the homologation component.
    note(1).NFe.ide.tpAmb = TfisTipoAmbiente::taProducao;
    EXPECT_EQ(raisedText([&] { nfe.WebServices().SendBatch(QStringLiteral("1"), false, false); }),
              QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                             "(Configuracoes.WebServices.Ambiente)"));
    // All three checks raise before any request reaches sefaz.
    EXPECT_TRUE(sefaz.received().isEmpty());
}

TEST_F(Authorization, ASynchronousZippedBatchCarriesItsProtocolAndIsSavedAsProLot)
{
    // Geral().Salvar here, not Arquivos(). With it on, the request and the answer of batch 88 are
    // written as 88-env-lot.xml and 88-pro-lot.xml.
    nfe.Configuracoes().Geral().Salvar = true;
    NotaFiscal& a = note(1001);
    // Signed first, so the answer can quote the note's own DigestValue, which the component
    // compares.
    a.Sign();
    QByteArray body;
    QString action;
    sefaz.on(QStringLiteral("nfeAutorizacaoLoteZIP"), [&](const TaxAuthorityRequest& r) {
        body = r.envelope;
        action = r.soapAction;
        // The synchronous answer is 104 with the protocol inline, so no receipt is issued.
        return standInAnswer(QStringLiteral("NFeAutorizacao4"),
                             QStringLiteral("<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                            "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
                                            "<cUF>35</cUF><dhRecbto>2024-05-10T10:30:00-03:00</dhRecbto>")
                                 + protocol(a.GetKeyDigits(), 100, QStringLiteral("Autorizado o uso da NF-e"),
                                            QStringLiteral("135240000000077"), a.NFe.Signature.DigestValue)
                                 + QStringLiteral("</retEnviNFe>"));
    });

    // Batch "88", synchronous and zipped: the ZIP action is used and indSinc is 1.
    ASSERT_TRUE(nfe.WebServices().SendBatch(QStringLiteral("88"), true, true));

    EXPECT_TRUE(action.endsWith(QStringLiteral("/nfeAutorizacaoLoteZIP")));
    // The zipped body is base64 text inside nfeDadosMsgZip; the capture stops at the first '<'.
    static const QRegularExpression zipped(QStringLiteral("<nfeDadosMsgZip[^>]*>([^<]+)</nfeDadosMsgZip>"));
    const auto m = zipped.match(QString::fromUtf8(body));
    ASSERT_TRUE(m.hasMatch());
    // Undoing the transport (base64 decode, then inflate) gives the batch XML with its own UTF-8
    // declaration.
    const QString batch = QString::fromUtf8(zedmar::inflateBody(QByteArray::fromBase64(m.captured(1).toLatin1())));
    EXPECT_TRUE(batch.startsWith(Utf8XmlDeclaration() + QStringLiteral("<enviNFe")));
    QString error;
    EXPECT_TRUE(nfe.SSL().Validar(batch, schemaFolder() + QStringLiteral("enviNFe_v4.00.xsd"), error)) << qPrintable(error);
    EXPECT_TRUE(batch.contains(QStringLiteral("<indSinc>1</indSinc>")));

    const TNFeRecepcao& send = nfe.WebServices().BatchSend;
    EXPECT_EQ(send.cStat, 100);
    EXPECT_EQ(send.Protocol, QStringLiteral("135240000000077"));
    EXPECT_TRUE(a.DocumentXml().contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(a.NFe.protNFe.nProt, QStringLiteral("135240000000077"));
    EXPECT_EQ(QDir(nfe.Configuracoes().Arquivos().PathSalvar()).entryList({QStringLiteral("88-*.xml")}, QDir::Files),
              (QStringList{QStringLiteral("88-env-lot.xml"), QStringLiteral("88-pro-lot.xml")}));
    // Nothing is polled after a synchronous answer.
    EXPECT_TRUE(requestsTo(QStringLiteral("nfeRetAutorizacaoLote")).isEmpty());
}

TEST_F(Authorization, ADigestThatDoesNotMatchTheNoteLeavesItUntouched)
{
    NotaFiscal& a = note(1001);
    a.Sign();
    const QString signedXml = a.DocumentXml();
    // The protocol quotes a digest that is not the note's, so the component raises and names the
    // key.
    sefaz.on(QStringLiteral("nfeAutorizacaoLote"), [&](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeAutorizacao4"),
                             QStringLiteral("<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                            "<verAplic>SP</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>")
                                 + protocol(a.GetKeyDigits(), 100, QStringLiteral("Autorizado"), QStringLiteral("135240000000077"),
                                            QStringLiteral("outro="))
                                 + QStringLiteral("</retEnviNFe>"));
    });

    EXPECT_EQ(raisedText([&] { nfe.WebServices().SendBatch(QStringLiteral("1"), true, false); }),
              QStringLiteral("DigestValue do documento ") + a.GetKeyDigits() + QStringLiteral(" não confere."));
    // Neither the protocol nor the XML of the note is changed.
    EXPECT_EQ(a.NFe.protNFe.cStat, 0);
    EXPECT_EQ(a.DocumentXml(), signedXml);
}

TEST_F(Authorization, TheReceiptQueryReadsOneAnswerAndLeavesTheNotesAlone)
{
    nfe.Configuracoes().Geral().Salvar = true;
    NotaFiscal& a = note(1001);
    a.Sign();
    // The answer authorises the note with its real digest, yet the query does not apply it to the
    // note.
    sefaz.on(QStringLiteral("nfeRetAutorizacaoLote"), [&](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeRetAutorizacao4"),
                             receiptAnswer(104, protocol(a.GetKeyDigits(), 100, QStringLiteral("Autorizado"),
                                                         QStringLiteral("135240000000001"), a.NFe.Signature.DigestValue)));
    });
    TNFeRecibo& query = nfe.WebServices().ReceiptQuery;
    // The query needs only a receipt number; no batch is sent first.
    query.Receipt = QStringLiteral("351000000012345");

    EXPECT_TRUE(query.Execute());

    // The answer's protocols are parsed into ReceiptResponse, but the loaded note keeps cStat 0
    // and gets no nfeProc.
    EXPECT_EQ(query.ReceiptResponse->ProtDFe.Count(), 1);
    EXPECT_EQ(a.NFe.protNFe.cStat, 0);
    EXPECT_FALSE(a.DocumentXml().contains(QStringLiteral("<nfeProc")));
    // With saving on, the query writes exactly its request and its answer; in name order the
    // -ped-rec file comes first.
    const QStringList saved = QDir(nfe.Configuracoes().Arquivos().PathSalvar()).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_TRUE(saved[0].endsWith(QStringLiteral("-ped-rec.xml")) && saved[1].endsWith(QStringLiteral("-pro-rec.xml"))) << qPrintable(saved.join(','));
}
