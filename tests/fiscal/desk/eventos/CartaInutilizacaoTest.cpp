// The correction letter, the voiding of a number range, the number change, the shipping label
// and the WhatsApp hand-over of the desk, against the stand-in tax authority.

#include "EventosFixture.h"

#include "fiscal/desk/nfsaida/Repasse.h"
#include "fiscal/desk/tools/UCartaCorrecao.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TDBMemo.h"
#include "platform/print/Report.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Runs the external pdftotext tool with -layout and "-" as the output, so the page text arrives on
// standard output. It waits up to 30 seconds. A missing tool or a timeout yields an empty string,
// so the contains() checks that use it fail instead of crashing.
QString textoDoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Adds two helpers to the events fixture: one filters the requests the tax authority received by
// SOAP action, and one resolves file names under the program's nfe folder.
struct Saidas : EventosFixture {
    // Scans every request received so far and keeps, in arrival order, those whose soapAction ends
    // with acao. The list grows over the whole test, so a second call after another click shows
    // whether that click sent anything new.
    QList<TaxAuthorityRequest> pedidos(const QString& acao) const
    {
        QList<TaxAuthorityRequest> achados;
        for (const TaxAuthorityRequest& r : sefaz.received())
            if (r.soapAction.endsWith(acao))
                achados << r;
        return achados;
    }
    // Prefixes the Windows-style nfe root and lets ProgramHome::resolve map it. Backslashes inside
    // nome, as in "cce\\...", become subfolders of that root.
    QString nfe(const QString& nome) const { return ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\") + nome); }

    /// Writes `texto` in the correction letter when it opens modally and sends it; `copia`:
    /// the name chosen in the first copy offer of the printed sheet.
    void escreveCarta(ScriptedDialogs& dialogs, const QString& texto, const QString& copia = QString())
    {
        // Parenting the timer to form_ destroys it with the form if the letter never opens. It
        // polls every 10 ms because the click that opens the letter blocks in a modal loop, and
        // only timer events run meanwhile.
        auto* espera = new QTimer(form_);
        espera->setInterval(10);
        QObject::connect(espera, &QTimer::timeout, [espera, texto, copia, &dialogs] {
            auto* carta = qobject_cast<desktools::TFrmCartaCorrecao*>(QApplication::activeModalWidget());
            // Ticks that come before the letter is the visible modal widget do nothing, so polling
            // continues.
            if (!carta || !carta->isVisible())
                return;
            // The timer is stopped and released with deleteLater rather than delete, because this
            // lambda is still running from that timer's timeout.
            espera->stop();
            espera->deleteLater();
            carta->DBMemo1->setFocus();
            QTest::keyClicks(carta->DBMemo1, texto);
            // The Yes and the optional file name are queued before the send click, because that
            // click runs the rest of the flow synchronously and its dialogs take the queued
            // answers in order.
            dialogs.answer(MsgResult::Yes);
            if (!copia.isEmpty())
                dialogs.chooseFile(copia);
            // The send click returns only after the letter flow and its prints have finished.
            carta->cxButton1->click();
        });
        espera->start();
    }
};

} // namespace

// Starts from sequence 2 so the sent letter must be the third: 2 + 1 = 3 is expected in
// nSeqEvento, in the SEQCARTA column and as the "03" in both stored file names.
TEST_F(Saidas, TheThirdCorrectionLetterIsSentStoredUnderItsSequenceAndPrinted)
{
    const NotaTeste n = autorizada(101);
    exec(QStringLiteral("update nfsaida set SEQCARTA = 2 where codnfs = %1").arg(n.codnfs));
    respondeEventos(135, QStringLiteral("Evento registrado e vinculado a NF-e"));
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    const QString copia = work + QStringLiteral("/copia-carta");
    // Answers No to the first question the button asks, so a new letter is written instead of the
    // stored one being printed again.
    dialogs.answer(MsgResult::No);
    escreveCarta(dialogs, QStringLiteral("Endereco de entrega: Rua das Flores 100"), copia);
    // The click blocks until the whole letter flow ends, so the request, the row and the files
    // checked below are already settled when it returns.
    f->cxButton27->click();

    // Exactly one event request is expected; pedidos is called again on the next line because the
    // list it returns is a fresh copy.
    ASSERT_EQ(pedidos(QStringLiteral("nfeRecepcaoEvento")).size(), 1);
    const TaxAuthorityRequest pedido = pedidos(QStringLiteral("nfeRecepcaoEvento")).first();
    EXPECT_TRUE(pedido.schemaValid) << pedido.schemaError;
    EXPECT_TRUE(pedido.message.contains(QStringLiteral("<nSeqEvento>3</nSeqEvento>")));
    EXPECT_TRUE(pedido.message.contains(QStringLiteral("<xCorrecao>Endereco de entrega: Rua das Flores 100</xCorrecao>")));
    EXPECT_EQ(scalar(QStringLiteral("select SEQCARTA from nfsaida where codnfs = %1").arg(n.codnfs)), QStringLiteral("3"));
    // The stored event file is named from the fixed prefix, the access key and the two-digit
    // sequence, and it sits in the cce subfolder; the printed PDF at the next check has the same
    // name in the nfe root.
    const QString evento = nfe(QStringLiteral("cce\\110110") + n.chave + QStringLiteral("03-procEventoNFe.xml"));
    EXPECT_TRUE(QFile::exists(evento)) << evento;
    EXPECT_EQ(folhasImpressas, 1);
    const QString folha = nfe(QStringLiteral("110110") + n.chave + QStringLiteral("03-procEventoNFe.pdf"));
    ASSERT_TRUE(QFile::exists(folha));
    EXPECT_TRUE(textoDoPdf(folha).contains(QStringLiteral("Rua das Flores 100")));
    // The name chosen in the copy offer is saved with ".pdf" appended.
    EXPECT_TRUE(QFile::exists(copia + QStringLiteral(".pdf")));

    // Asked to reprint, the stored letter is printed again without a new event.
    dialogs.answer(MsgResult::Yes);
    f->cxButton27->click();
    // The count of event requests is still 1 after the reprint, while the sheet count rises to 2.
    EXPECT_EQ(pedidos(QStringLiteral("nfeRecepcaoEvento")).size(), 1);
    EXPECT_EQ(folhasImpressas, 2);
}

// A rejected letter must leave the sequence, the prints and the sheet count untouched.
TEST_F(Saidas, ARefusedLetterPrintsNothingAndKeepsItsNumber)
{
    const NotaTeste n = autorizada(101);
    // The invoice's file is gone: the stored XML writes it again.
    QFile::remove(nfe(n.chave + QStringLiteral("-nfe.xml")));
    // The event answer carries a rejection code and reason, which the desk must show verbatim.
    respondeEventos(594, QStringLiteral("Rejeicao: O numero de sequencia do evento informado e maior que o permitido"));
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    escreveCarta(dialogs, QStringLiteral("Endereco de entrega: Rua das Flores 100"));
    f->cxButton27->click();
    // The XML removed above exists again, written from the stored XML before sending, even though
    // the send then fails.
    EXPECT_TRUE(QFile::exists(nfe(n.chave + QStringLiteral("-nfe.xml"))));
    // The error text joins the answer's code and reason with CR LF, exactly as checked here.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Ocorreu o seguinte erro ao enviar a carta de correção:\r\nCódigo:594\r\n"
                                                  "Motivo: Rejeicao: O numero de sequencia do evento informado e maior que o permitido"));
    // SEQCARTA stays at 1: only an accepted event advances it.
    EXPECT_EQ(scalar(QStringLiteral("select SEQCARTA from nfsaida where codnfs = %1").arg(n.codnfs)), QStringLiteral("1"));
    EXPECT_EQ(folhasImpressas, 0);
}

// Voids numbers 98 to 99 once for each kind; the answer echoes the case's model through %1 so the
// stored reply matches the request.
TEST_F(Saidas, VoidingKeepsTheAnswerOfBothKindsInTheirMonthFolder)
{
    struct Caso {
        const char* tipo;
        const char* modelo;
        const char* pasta;
    } casos[] = {{"NFE", "55", "nfe"}, {"nfc", "65", "nfc"}};
    for (const Caso& c : casos) {
        // SCOPED_TRACE labels any failure with the kind being tested.
        SCOPED_TRACE(c.tipo);
        ScriptedDialogs dialogs;
        // The handler is registered again in each pass so that it captures the current case's
        // model.
        sefaz.on(QStringLiteral("nfeInutilizacaoNF"), [&](const TaxAuthorityRequest&) {
            return standInAnswer(QStringLiteral("NFeInutilizacao4"),
                                 QStringLiteral("<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut>"
                                                "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de "
                                                "numero homologado</xMotivo><cUF>35</cUF><ano>26</ano><CNPJ>11222333000181</CNPJ>"
                                                "<mod>%1</mod><serie>1</serie><nNFIni>98</nNFIni><nNFFin>99</nNFFin>"
                                                "<dhRecbto>2026-03-10T09:31:00-03:00</dhRecbto><nProt>135260000000555</nProt>"
                                                "</infInut></retInutNFe>")
                                     .arg(QLatin1String(c.modelo)));
        });
        TFrmNFSaida* f = abre();
        ASSERT_NE(f, nullptr);
        // Four typed answers in order: first number, last number (padded with spaces), reason, and
        // the kind, which picks the model and the folder.
        dialogs.type(QStringLiteral("98")).type(QStringLiteral(" 99 ")).type(QStringLiteral("Numeracao pulada no sistema")).type(QLatin1String(c.tipo));
        f->cxButton25->click();
        const TaxAuthorityRequest pedido = pedidos(QStringLiteral("nfeInutilizacaoNF")).last();
        EXPECT_TRUE(pedido.schemaValid) << pedido.schemaError;
        EXPECT_TRUE(pedido.message.contains(QStringLiteral("<mod>%1</mod>").arg(QLatin1String(c.modelo))));
        // The id follows the answer's fields: "ID", cUF 35, year 26, the CNPJ, the model, series 1
        // as "001", then 98 and 99 each padded to nine digits.
        const QString id = QStringLiteral("ID352611222333000181") + QLatin1String(c.modelo) + QStringLiteral("001000000098000000099");
        // The reply is stored under the kind's folder, then the month folder 03_2026, then
        // Inutilizadas.
        const QString arquivo = nfe(QString::fromUtf8(c.pasta) + QStringLiteral("\\03_2026\\Inutilizadas\\") + id + QStringLiteral("-procInutNFe.xml"));
        ASSERT_TRUE(QFile::exists(arquivo)) << arquivo << dialogs.messages().join(QStringLiteral(" | "));
        const QString guardado = QString::fromUtf8(readFile(arquivo));
        EXPECT_TRUE(guardado.contains(QStringLiteral("<ProcInutNFe"), Qt::CaseInsensitive));
        EXPECT_TRUE(guardado.contains(QStringLiteral("<nProt>135260000000555</nProt>")));
        // Voiding leaves both counters in config as they were: "100/50".
        EXPECT_EQ(scalar("select concat(numenfs, '/', numenfc) from config"), QStringLiteral("100/50"));
        // The form is closed so that the next pass's abre() opens a fresh one.
        form_->close();
    }
}

// Each case gives the typed text, the number expected on the invoice, the expected counter and
// whether the typed number is already taken.
TEST_F(Saidas, TheNumberChangeKeepsTheCounterInStep)
{
    struct Caso {
        const char* digitado;
        const char* numero;
        const char* contador;
        bool emUso;
    } casos[] = {{"101", "101", "101", false}, {"1.05", "105", "100", false}, {"90", "101", "101", true}, {"100", "101", "101", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        ScriptedDialogs dialogs;
        // Each case rebuilds the same state: invoices 90 and 100, and the counter at 100.
        exec("delete from nfsaida");
        exec("update config set numenfs = 100");
        exec("insert into nfsaida (NUMENFS, CODCLI, TIPODOC, TIPONFS, CANCELADA) values (90, 1, 'NFE', 'S', 'N')");
        exec("insert into nfsaida (NUMENFS, CODCLI, TIPODOC, TIPONFS, CANCELADA) values (100, 1, 'NFE', 'S', 'N')");
        // max(codnfs) picks the later insert, the invoice numbered 100, whose number is then
        // changed.
        const qint64 cod = scalar("select max(codnfs) from nfsaida").toLongLong();
        TFrmNFSaida* f = abre();
        ASSERT_NE(f, nullptr);
        f->Desk().AbreNota(cod);
        // A number taken (the invoice's own too) offers the next of the sequence: highest 100 + 1.
        dialogs.answer(MsgResult::Yes).type(QLatin1String(c.digitado));
        if (c.emUso)
            dialogs.answer(MsgResult::Yes);
        f->AlteraNumero();
        if (c.emUso) {
            EXPECT_EQ(dialogs.last().text, QStringLiteral("Já existe outra NFE utilizando este número \"Nº: %1\".\r\nGostaria de trocar pelo "
                                                          "próximo número da sequência \"Nº: 101\" ?")
                                               .arg(QString::fromUtf8(c.digitado)));
        }
        // No queued answer may be left over, which proves no expected question was skipped.
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(scalar(QStringLiteral("select NUMENFS from nfsaida where codnfs = %1").arg(cod)), QLatin1String(c.numero));
        EXPECT_EQ(scalar("select numenfs from config"), QLatin1String(c.contador));
        form_->close();
    }
}

// A transmitted invoice must refuse the change with EAbort after its message; once it is no longer
// transmitted, user 2 changes the number without any dialog.
TEST_F(Saidas, ATransmittedInvoiceKeepsItsNumberAndOnlyTheAdministratorChangesOne)
{
    const NotaTeste n = autorizada(101);
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    EXPECT_THROW(f->AlteraNumero(), EAbort);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação não permitida\r\nEsta nota já foi transmitida."));
    // Clearing the key and the stored XML makes the invoice untransmitted, and Refresh reloads the
    // row the desk reads.
    exec(QStringLiteral("update nfsaida set CHAVENFS = '', ARQXML = null where codnfs = %1").arg(n.codnfs));
    dm->QuNFSaida->Refresh();
    usuario(2);
    // The count of shown dialogs taken before the call must not grow during it.
    const int vistos = int(dialogs.shown().size());
    f->AlteraNumero();
    EXPECT_EQ(dialogs.shown().size(), vistos);
}

// Three volumes give three numbered labels; one volume gives a label without "1/"; an invoice
// without a customer gives none.
TEST_F(Saidas, ThreePackagesPrintThreeNumberedLabelsAndNoCustomerNone)
{
    const NotaTeste n = autorizada(101);
    exec(QStringLiteral("update nfsaida set QTDVOL = 3 where codnfs = %1").arg(n.codnfs));
    exec("update cliente set RAZCLI = 'MERCADO BOA VISTA LTDA', ENDCLI = 'RUA DAS PALMEIRAS', NUMCLI = '45' where codcli = 1");
    // The template as it ships.
    const QString modelo = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\relatorios\\EtiquetaEnvioNF.rtm"));
    QFile::remove(modelo);
    ASSERT_TRUE(QFile::copy(sourceRoot() + QStringLiteral("/src/reports/Relatorios_Padrao/EtiquetaEnvioNF.rtm"), modelo));
    QStringList etiquetas;
    const QString pasta = work + QStringLiteral("/etiquetas");
    QDir().mkpath(pasta);
    // Replaces the label print: each call writes a PDF named by the running count (1.pdf, 2.pdf,
    // ...) and keeps its text. simplified() collapses whitespace, so the patterns below allow
    // optional spaces.
    nfeeventos::ComponenteDesk::ImprimeEtiqueta() = [&](print::Report& r, QWidget*) {
        r.output.device = print::OutputSettings::Device::Pdf;
        r.output.fileName = pasta + QStringLiteral("/%1.pdf").arg(etiquetas.size() + 1);
        r.print();
        etiquetas << textoDoPdf(r.output.fileName).simplified();
    };
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    f->cxButton40->click();
    ASSERT_EQ(etiquetas.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The optional spaces absorb the gaps pdftotext may put around the volume number and the
        // slash.
        EXPECT_TRUE(etiquetas[i].contains(QRegularExpression(QStringLiteral("Volume: ?%1 ?/ ?3").arg(i + 1)))) << etiquetas[i];
        EXPECT_TRUE(etiquetas[i].contains(QStringLiteral("MERCADO BOA VISTA LTDA")));
    }
    exec(QStringLiteral("update nfsaida set QTDVOL = 1 where codnfs = %1").arg(n.codnfs));
    dm->QuNFSaida->Refresh();
    f->cxButton40->click();
    ASSERT_EQ(etiquetas.size(), 4);
    EXPECT_FALSE(etiquetas[3].contains(QRegularExpression(QStringLiteral("Volume: ?1 ?/")))) << etiquetas[3];
    EXPECT_TRUE(etiquetas[3].contains(QStringLiteral("Volume:")));
    exec(QStringLiteral("update nfsaida set CODCLI = null where codnfs = %1").arg(n.codnfs));
    dm->QuNFSaida->Refresh();
    f->cxButton40->click();
    // Still 4: the click without a customer printed nothing.
    EXPECT_EQ(etiquetas.size(), 4);
}

TEST_F(Saidas, WhatsAppRebuildsTheFilesFromTheStoredXmlAndOpensTheMessageWindow)
{
    const NotaTeste n = autorizada(101);
    QFile::remove(nfe(n.chave + QStringLiteral("-nfe.xml")));
    QString flag;
    // The hook records PegaWhatsApp at the moment the message window would open, instead of
    // opening it.
    nfeeventos::ComponenteDesk::AbreWhatsApp() = [&] { flag = nfsaida::PegaWhatsApp(); };
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    const QString destino = work + QStringLiteral("/whats");
    QDir().mkpath(destino);
    // The chosen base name receives both copies, one with ".pdf" and one with "-nfe.xml" appended.
    dialogs.chooseFile(destino + QStringLiteral("/") + n.chave);
    f->cxButton51->click();
    EXPECT_EQ(flag, QStringLiteral("S"));
    // Both files in the nfe folder were rebuilt from the stored XML before the hand-over.
    EXPECT_TRUE(QFile::exists(nfe(n.chave + QStringLiteral("-nfe.pdf"))));
    EXPECT_TRUE(QFile::exists(nfe(n.chave + QStringLiteral("-nfe.xml"))));
    EXPECT_TRUE(QFile::exists(destino + QStringLiteral("/") + n.chave + QStringLiteral(".pdf")));
    EXPECT_TRUE(QFile::exists(destino + QStringLiteral("/") + n.chave + QStringLiteral("-nfe.xml")));
}
