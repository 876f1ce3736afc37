// "Gerar | Transmitir" against the stand-in tax authority: the authorised document completes
// the row and writes its DANFE PDF, a duplicate rejection runs the authorisation check, an NCM
// rejection opens its item, a denial stores no authorisation and prints nothing.

#include "fiscal/desk/emissao/Transmissao.h"

#include "ComponentTestSupport.h"
#include "EmissaoFixture.h"
#include "fiscal/desk/RespostasAutorizacao.h"
#include "fiscal/desk/emissao/DocumentoNota.h"
#include "fiscal/desk/emissao/LoteNotas.h"
#include "fiscal/desk/emissao/MontaNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/Clock.h"
#include "platform/forms/Abort.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::emissao;
using namespace zedmar::emissao::teste;
using zedmar::test::digestDe;
using zedmar::test::protocolo;
using zedmar::test::standInAnswer;
using zedmar::test::TaxAuthorityRequest;
using zedmar::test::TaxAuthorityStandIn;

namespace {

// Runs pdftotext with "-" as the output so the page text arrives on standard output, waiting up to
// 30 seconds. If the tool cannot start or does not finish, the result is empty or partial, and the
// content checks that follow fail instead of throwing.
QString textoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Connects the NF-e component to a scripted tax authority. The batch-submission and receipt-poll
// handlers registered in SetUp answer every transmission. The poll answer builds its protocol from
// the cStat, xMotivo and nProt fields, so each test sets those before calling transmite to choose
// authorisation, denial or rejection.
class TransmissaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pins the clock to the same day and morning as the receipt times in the scripted answers,
        // so generated timestamps and folders do not depend on when the suite runs.
        Clock::setFixed(QDateTime(QDate(2025, 3, 12), QTime(9, 0, 0)));
        TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
        cadastros(QStringLiteral("SP"));
        // Empties the referenced-key list so that keys from one test do not carry into the next
        // test's document.
        ChaveReferenciada().clear();
        test::configureComponent(nfe, work);
        // Routes every web-service address in the component's table to the scripted authority's
        // URL.
        nfe.Configuracoes().WebServices().SetParams(test::standInServiceTable(sefaz.url(QString())));
        // Replaces the wait between receipt polls with a no-op, so the poll that follows a "lot
        // received" answer runs at once.
        nfe.WebServices().ReceiptPoll.Sleep = [](unsigned) {};
        danfe.SetZERuNFe(&nfe);
        danfe.SetPathPDF(work + QStringLiteral("/pdf"));
        // Records the signed message and counts submissions, which lets a test prove that a second
        // transmission sent nothing. The answer carries receipt number 351000000054321, which the
        // authorised and denied rows later store in recibonfe.
        sefaz.on(QStringLiteral("nfeAutorizacaoLote"), [this](const TaxAuthorityRequest& r) {
            enviado = r.message;
            ++envios;
            return standInAnswer(QStringLiteral("NFeAutorizacao4"),
                                 QStringLiteral("<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                                "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso"
                                                "</xMotivo><cUF>35</cUF><dhRecbto>2025-03-12T09:00:30-03:00</dhRecbto><infRec>"
                                                "<nRec>351000000054321</nRec><tMed>1</tMed></infRec></retEnviNFe>"));
        });
        // Builds the protocol for the key of the first loaded document. digestDe(enviado) gives it
        // the digest of the message actually submitted, so the protocol lines up with the signed
        // XML; cStat, xMotivo and nProt come from the fixture fields.
        sefaz.on(QStringLiteral("nfeRetAutorizacaoLote"), [this](const TaxAuthorityRequest&) {
            const QString chave = nfe.NotasFiscais[0].GetKeyDigits();
            return standInAnswer(QStringLiteral("NFeRetAutorizacao4"),
                                 QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                                "<verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000000054321</nRec><cStat>104</cStat>"
                                                "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2025-03-12T09:01:00-03:00</dhRecbto>") +
                                     protocolo(chave, cStat, xMotivo, nProt, digestDe(enviado)) + QStringLiteral("</retConsReciNFe>"));
        });
        // The hooks only record the requested item number and count print requests, so tests can
        // check them without a form or a printer.
        ganchos.abreItemNCM = [this](int n) { itemAberto = n; };
        ganchos.imprime = [this] { ++impressoes; };
    }
    void TearDown() override { Clock::reset(); }

    /// An NF-e of customer 5 with one item, ready to send.
    qint64 notaPronta()
    {
        const qint64 codnfs = nota(5, 30, 30);
        item(codnfs, 10, 1, 30, 5102);
        return codnfs;
    }

    // Builds a fresh homologation MontaNFe and Transmissao on each call, but carries
    // ajudaNCMOferecida in and out through the fixture. Successive calls therefore act like one
    // opening of the desk. An EAbort is caught and reported through parou. In that case the
    // returned value is only the initial Gerada, so aborting callers check parou instead.
    Desfecho transmite(qint64 codnfs, bool* parou = nullptr)
    {
        OpcoesMontagem opcoes;
        opcoes.homologacao = true;
        MontaNFe monta(conexao(), opcoes);
        Transmissao t(conexao(), nfe, monta, ganchos);
        t.ajudaNCMOferecida = ajudaOferecida;
        Desfecho d = Desfecho::Gerada;
        bool abortou = false;
        try {
            d = t.GeraTransmite(codnfs);
        } catch (const EAbort&) {
            abortou = true;
        }
        ajudaOferecida = t.ajudaNCMOferecida;
        if (parou)
            *parou = abortou;
        return d;
    }

    // Returns the row as "key|protocol|receipt"; the expectations below show a null column as "-".
    QStringList linha(qint64 codnfs)
    {
        return test::rows(conexao(), QStringLiteral("select chavenfs, protocolonfe, recibonfe from nfsaida where codnfs = %1").arg(codnfs));
    }
    QString arqxml(qint64 codnfs) { return scalar(QStringLiteral("select arqxml from nfsaida where codnfs = %1").arg(codnfs)); }
    QStringList pdfs() { return QDir(work + QStringLiteral("/pdf")).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

    QString work = test::scratchFolder();
    TaxAuthorityStandIn sefaz{test::sefazAuthority(), test::schemaFolder(), test::trustingTheA1()};
    TZERuNFe nfe;
    TZERuNFeDANFeRL danfe;
    ScriptedDialogs dialogs;
    GanchosTransmissao ganchos;
    QString enviado;
    int envios = 0;
    // The default outcome is an authorisation with protocol 135250000000777; each rejection or
    // denial test overrides these three fields before transmitting.
    int cStat = 100;
    QString xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    QString nProt = QStringLiteral("135250000000777");
    int itemAberto = 0;
    int impressoes = 0;
    // Survives between transmite calls, which is how a second attempt learns that the NCM help was
    // already offered.
    bool ajudaOferecida = false;
};

TEST_F(TransmissaoTest, AnAuthorisedDocumentCompletesTheRowAndWritesItsDanfe)
{
    const qint64 codnfs = notaPronta();
    bool parou = false;
    // On failure, prints every dialog message, which usually names the refusal.
    EXPECT_EQ(transmite(codnfs, &parou), Desfecho::Autorizada) << dialogs.messages().join(" | ").toStdString();
    ASSERT_FALSE(parou);
    // Checks that the authority validated the first submitted message against the schema folder,
    // and prints the schema error otherwise.
    ASSERT_TRUE(sefaz.received().first().schemaValid) << sefaz.received().first().schemaError.toStdString();

    const QString chave = nfe.NotasFiscais[0].GetKeyDigits();
    // Completion stores the document's key, the protocol from the poll answer and the receipt from
    // the submission answer.
    EXPECT_EQ(linha(codnfs), (QStringList{chave + "|135250000000777|351000000054321"}));
    EXPECT_TRUE(arqxml(codnfs).contains(QStringLiteral("<protNFe"))) << arqxml(codnfs).left(200).toStdString();
    // IDNFE names the component's file of the key, which exists.
    const QString idnfe = scalar(QStringLiteral("select idnfe from nfsaida where codnfs = %1").arg(codnfs));
    EXPECT_TRUE(idnfe.endsWith(chave + QStringLiteral("-nfe.xml"))) << idnfe.toStdString();
    EXPECT_TRUE(QFile::exists(idnfe));
    // ChaveDe must recover exactly the key from the stored IDNFE path; the next line confirms the
    // PDF is named after that key too.
    EXPECT_EQ(Transmissao::ChaveDe(idnfe), chave);
    EXPECT_EQ(pdfs(), (QStringList{chave + QStringLiteral("-nfe.pdf")}));
    EXPECT_EQ(impressoes, 1);

    // The PDF reads as the DANFE of this invoice.
    const QString texto = textoPdf(work + QStringLiteral("/pdf/") + pdfs().value(0));
    EXPECT_TRUE(texto.contains(QStringLiteral("DANFE"))) << texto.left(400).toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("135250000000777"))) << texto.left(400).toStdString();

    // A transmitted invoice is not generated again.
    dialogs.clear();
    // The second call refuses before building anything, and the submission count staying at 1
    // proves no second lot went out.
    EXPECT_EQ(transmite(codnfs), Desfecho::JaTransmitida);
    EXPECT_EQ(envios, 1);
}

TEST_F(TransmissaoTest, ADeniedDocumentStoresNoAuthorisationAndPrintsNothing)
{
    cStat = 302;
    xMotivo = QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatario");
    const qint64 codnfs = notaPronta();
    EXPECT_EQ(transmite(codnfs), Desfecho::Denegada);
    // A denial keeps the receipt but stores neither key nor protocol.
    EXPECT_EQ(linha(codnfs), (QStringList{"-|-|351000000054321"}));
    // The authority's answer with the denial status is still kept in the row's XML.
    EXPECT_TRUE(arqxml(codnfs).contains(QStringLiteral("<cStat>302</cStat>")));
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(impressoes, 0);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("Uso DENEGADO pela SEFAZ: 302"))) << dialogs.messages().last().toStdString();
}

TEST_F(TransmissaoTest, ADuplicateRejectionRunsTheAuthorisationCheckAndCompletesTheRow)
{
    cStat = 204;
    xMotivo = QStringLiteral("Rejeicao: Duplicidade de NF-e");
    // A duplicate rejection carries no protocol of its own; the row's protocol must come from the
    // status query registered next.
    nProt.clear();
    // The status query answers with protocol 135250000000888 and the digest of the document's own
    // signature, so the completed row can be told apart from the default 777 protocol.
    sefaz.on(QStringLiteral("nfeConsultaNF"), [this](const TaxAuthorityRequest&) {
        const QString chave = nfe.NotasFiscais[0].GetKeyDigits();
        return standInAnswer(QStringLiteral("NFeConsultaProtocolo4"),
                             QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                            "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                                            "<cUF>35</cUF><dhRecbto>2025-03-12T09:02:00-03:00</dhRecbto><chNFe>") +
                                 chave + QStringLiteral("</chNFe>") +
                                 protocolo(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("135250000000888"),
                                           nfe.NotasFiscais[0].NFe.Signature.DigestValue) +
                                 QStringLiteral("</retConsSitNFe>"));
    });
    const qint64 codnfs = notaPronta();
    bool parou = false;
    // The transmission aborts after the rejection, yet the status check still completes the row
    // and prints once.
    transmite(codnfs, &parou);
    EXPECT_TRUE(parou);
    const QString chave = nfe.NotasFiscais[0].GetKeyDigits();
    // Only key and protocol are compared; the receipt column is not checked here.
    EXPECT_EQ(linha(codnfs).value(0).section('|', 0, 1), chave + "|135250000000888");
    EXPECT_TRUE(arqxml(codnfs).contains(QStringLiteral("135250000000888")));
    EXPECT_EQ(impressoes, 1);
}

TEST_F(TransmissaoTest, AnNcmRejectionOpensTheItemAndOffersTheHelpOncePerOpening)
{
    cStat = 778;
    // ItemDaRejeicao reads 12 from the "[nItem:12]" marker, and the hook must receive that number.
    xMotivo = QStringLiteral("Rejeicao: Informado NCM inexistente [nItem:12]");
    nProt.clear();
    const qint64 codnfs = notaPronta();
    // Declines the offer to search for an NCM, so the test continues without the search.
    dialogs.answer(MsgResult::No);
    bool parou = false;
    transmite(codnfs, &parou);
    EXPECT_TRUE(parou);
    EXPECT_EQ(itemAberto, 12);
    EXPECT_TRUE(dialogs.messages().last().contains(QStringLiteral("Gostaria de pesquisar um NCM"))) << dialogs.messages().join(" | ").toStdString();
    // A rejection stores nothing in the row.
    EXPECT_EQ(linha(codnfs), (QStringList{"-|-|-"}));

    // Second time on the same opening of the desk: the item opens, the help is not offered.
    itemAberto = 0;
    dialogs.clear();
    // For the second attempt, registers a status answer saying the authority has no record of this
    // key.
    sefaz.on(QStringLiteral("nfeConsultaNF"), [this](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeConsultaProtocolo4"),
                             QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                            "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>217</cStat><xMotivo>Rejeicao: NF-e nao consta na base de "
                                            "dados da SEFAZ</xMotivo><cUF>35</cUF><dhRecbto>2025-03-12T09:02:00-03:00</dhRecbto><chNFe>") +
                                 nfe.NotasFiscais[0].GetKeyDigits() + QStringLiteral("</chNFe></retConsSitNFe>"));
    });
    transmite(codnfs, &parou);
    EXPECT_TRUE(parou);
    // The item opens again, but because ajudaOferecida came back true from the first call, the
    // offer message must not appear.
    EXPECT_EQ(itemAberto, 12);
    EXPECT_FALSE(dialogs.messages().join(" ").contains(QStringLiteral("Gostaria de pesquisar um NCM")));
}

TEST_F(TransmissaoTest, TheStoredDocumentIsRecreatedFromTheRowAndACancelledOnePrintsItsMark)
{
    const qint64 codnfs = notaPronta();
    ASSERT_EQ(transmite(codnfs), Desfecho::Autorizada);
    const QString chave = nfe.NotasFiscais[0].GetKeyDigits();
    const QString idnfe = scalar(QStringLiteral("select idnfe from nfsaida where codnfs = %1").arg(codnfs));
    // Generated on another workstation: no file here, the row's XML brings it back.
    ASSERT_TRUE(QFile::remove(idnfe));
    // Marking the row cancelled makes the printed DANFE carry the cancellation text checked below.
    exec(QStringLiteral("update nfsaida set cancelada = 'S' where codnfs = %1").arg(codnfs));
    DocumentoNota doc(conexao(), nfe);
    doc.Carrega(codnfs);
    EXPECT_EQ(doc.Chave(), chave);
    EXPECT_TRUE(QFile::exists(idnfe));
    nfe.NotasFiscais.PrintDanfePdf();
    const QString texto = textoPdf(doc.ArquivoPdf());
    EXPECT_TRUE(texto.contains(QStringLiteral("CANCELADA"))) << doc.ArquivoPdf().toStdString() << texto.left(300).toStdString();

    // A path typed into IDNFE is never read: the row's XML is.
    exec(QStringLiteral("update nfsaida set idnfe = '/etc/hostname' where codnfs = %1").arg(codnfs));
    doc.Carrega(codnfs);
    EXPECT_EQ(doc.Chave(), chave);
    EXPECT_TRUE(doc.ArquivoXml().endsWith(chave + QStringLiteral("-nfe.xml"))) << doc.ArquivoXml().toStdString();

    // Neither the key's file in the NF-e folder nor the row's XML: refused with the message,
    // even when IDNFE names a file of the same key elsewhere.
    const QString fora = work + QStringLiteral("/fora/") + chave + QStringLiteral("-nfe.xml");
    QDir().mkpath(work + QStringLiteral("/fora"));
    // Puts a copy of the valid document outside the NF-e folder. It is then named in IDNFE while
    // arqxml is nulled, so the only readable source is that outside copy.
    ASSERT_TRUE(QFile::copy(idnfe, fora));
    QFile::remove(idnfe);
    exec(QStringLiteral("update nfsaida set arqxml = null, idnfe = '%1' where codnfs = %2").arg(fora).arg(codnfs));
    dialogs.clear();
    // Carrega refuses with EAbort, and its first dialog is the "not generated yet" message.
    EXPECT_THROW(doc.Carrega(codnfs), EAbort);
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Esta Nota não foi gerada ainda."));
}

TEST_F(TransmissaoTest, TransmitAllSendsTheUntransmittedInvoicesOfThePeriodOldestFirst)
{
    const qint64 antiga = notaPronta();
    const qint64 nova = notaPronta();
    // A zero-valued invoice is in the period but must not be sent.
    const qint64 zerada = nota(5, 0, 0);
    item(zerada, 10, 1, 0, 5102);
    const qint64 fora = notaPronta();
    // Numbers rise with codnfs starting at 320 for antiga. This makes antiga the lowest number and
    // fora the highest.
    exec(QStringLiteral("update nfsaida set numenfs = 320 + codnfs - %1 where codnfs >= %1").arg(antiga));
    // Moves fora to the previous month, outside the period searched below.
    exec(QStringLiteral("update nfsaida set emisnfs = '2025-02-01' where codnfs = %1").arg(fora));
    const QDate inicio(2025, 3, 1), fim(2025, 3, 31);

    QList<qint64> ordem;
    // The callback receives each invoice to send; two of the four are sent, in ascending number,
    // and fora and zerada are skipped.
    const int enviadas = TransmiteTodas(conexao(), inicio, fim, QStringLiteral("NFE"), [&](qint64 codnfs) {
        ordem << codnfs;
        EXPECT_EQ(transmite(codnfs), Desfecho::Autorizada) << dialogs.messages().join(" | ").toStdString();
    });
    EXPECT_EQ(enviadas, 2);
    EXPECT_EQ(ordem, (QList<qint64>{antiga, nova}));
    // Listings come newest first, while TransmiteTodas sent oldest first.
    EXPECT_EQ(NotasDoPeriodo(conexao(), inicio, fim, FiltroTransmissao::Transmitidas, QStringLiteral("NFE")), (QList<qint64>{nova, antiga}));
    // zerada is the only untransmitted invoice in the period, since fora falls outside it.
    EXPECT_EQ(NotasDoPeriodo(conexao(), inicio, fim, FiltroTransmissao::NaoTransmitidas, {}), (QList<qint64>{zerada}));
    EXPECT_EQ(NotasDoPeriodo(conexao(), inicio, fim, FiltroTransmissao::Ambas, {}), (QList<qint64>{zerada, nova, antiga}));
    // Filtering by another model ("NFC") finds none of these invoices.
    EXPECT_TRUE(NotasDoPeriodo(conexao(), inicio, fim, FiltroTransmissao::Ambas, QStringLiteral("NFC")).isEmpty());
}

TEST(EtiquetasDaNota, TheQueueHoldsOnlyTheItemsOfTheInvoice)
{
    cadastros(QStringLiteral("SP"));
    // Clears the queue so only the seeded row 99 is present before the call.
    exec(QStringLiteral("delete from etiqueta"));
    exec(QStringLiteral("insert into etiqueta (codpro, idepro, despro, prepro, qtdpro) values (99, 'X', 'Antiga', 1, 1)"));
    const qint64 codnfs = nota(5, 30, 30);
    // 2.5 units at 2.125: the queue price rounds the exact half to the even cent, 2.12.
    item(codnfs, 10, 2.5, 2.125, 5102); // an exact half goes to the even cent
    item(codnfs, 11, 1, 10, 5102);
    const qint64 outra = nota(5, 30, 30);
    // An item of a different invoice that must stay out of the queue.
    item(outra, 12, 7, 1, 5102);
    // Returns the number of queued items. Product 99's earlier row is gone, so the queue is
    // replaced rather than appended to.
    EXPECT_EQ(DocumentoNota::FilaEtiquetas(conexao(), codnfs), 2);
    EXPECT_EQ(test::rows(conexao(), QStringLiteral("select codpro, idepro, despro, round(prepro, 2), qtdpro from etiqueta order by codpro")),
              (QStringList{"10|P10|Refrigerante|2,12|2,5", "11|P11|Suco|10|1"}));
}

TEST(TransmissaoChaves, ItemNumberAndKeyAreReadFromTheTextsOnly)
{
    EXPECT_EQ(Transmissao::ItemDaRejeicao(QStringLiteral("Rejeicao: NCM inexistente [nItem:12]")), 12);
    // With several markers, the last one wins: 145.
    EXPECT_EQ(Transmissao::ItemDaRejeicao(QStringLiteral("[nItem:3] e [nItem:145]")), 145);
    // With no marker, the result is 0.
    EXPECT_EQ(Transmissao::ItemDaRejeicao(QStringLiteral("NCM inexistente")), 0);
    const QString base = QStringLiteral("3525031122233300018155001000000321100000001");
    int dv = 0;
    // Fills dv with the check digit computed for the 43-digit base, giving a valid 44-digit key.
    AccessKeyCheckDigitOk(base, dv);
    const QString chave = base + QString::number(dv);
    EXPECT_EQ(Transmissao::ChaveDe(QStringLiteral("c:\\Zedmar\\nfe\\") + chave + QStringLiteral("-nfe.xml")), chave);
    // The key is accepted after either a backslash or a slash folder, and with the "NFe" prefix
    // before it.
    EXPECT_EQ(Transmissao::ChaveDe(QStringLiteral("/dados/nfe/NFe") + chave + QStringLiteral("-nfe.xml")), chave);
    // A path typed over, a short name or a key with a wrong check digit gives no key.
    EXPECT_EQ(Transmissao::ChaveDe(QStringLiteral("/tmp/../../etc/passwd")), QString());
    // Replacing the check digit with the next one modulo 10 makes the key invalid, so ChaveDe
    // returns empty.
    EXPECT_EQ(Transmissao::ChaveDe(base + QString::number((dv + 1) % 10) + QStringLiteral("-nfe.xml")), QString());
    // Anything following "-nfe.xml" also gives no key.
    EXPECT_EQ(Transmissao::ChaveDe(chave + QStringLiteral("-nfe.xml/../x")), QString());
}

} // namespace
