// The NF-e component: status events, links to the print and mail components, the XML file
// writer, the error convention, the batch, event and consult entry points and the lookups.

#include "ComponentTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "platform/net/TestSmtpServer.h"
#include "platform/net/ZERuMail.h"

#include <QBuffer>
#include <QDir>

using namespace zedmar::test;

namespace {

// A print component that records what it was asked to print.
struct RecordingDanfe : TZERuNFeDANFeLink {
    // Landscape differs from FillBasic's portrait, so the test can tell which notes take their
    // print type from the link.
    TfisTipoImpressao TipoDANFE() const override { return TfisTipoImpressao::tiPaisagem; }
    // Records the note number, or -1 for a null note, which is what printing the whole list
    // passes.
    void ImprimirDANFE(TNFe* nfe) override { printed << (nfe ? nfe->ide.nNF : -1); }
    void ImprimirDANFEPDF(TNFe* nfe) override
    {
        // The PDF goes under ZEDMAR_TEST_WORK, named after the note number (0 for a null note).
        // ArquivoPDF reports it, which is how the mail test gets danfe-321.pdf.
        pdf = QString::fromLocal8Bit(qgetenv("ZEDMAR_TEST_WORK")) + QStringLiteral("/danfe-%1.pdf").arg(nfe ? nfe->ide.nNF : 0);
        writeFile(pdf, "%PDF-1.4 danfe");
    }
    // Records 1 for a given note and 0 for null; PrintEvent passes null.
    void ImprimirEVENTO(TNFe* nfe) override { events << (nfe ? 1 : 0); }
    void ImprimirEVENTOPDF(TNFe*) override {}
    QString ArquivoPDF() const override { return pdf; }
    QList<int> printed;
    QList<int> events;
    QString pdf;
};

// A component with no tax authority handlers. work and nfe are both initialised before the
// constructor body hands them to configureComponent.
struct ComponentOnly : ::testing::Test {
    ComponentOnly() { configureComponent(nfe, work); }
    // Unlike the authorisation fixture's helper, it leaves tpAmb as FillBasic sets it, and the
    // batch test below relies on that to stop at the environment check.
    NotaFiscal& basicNote(int number = 1001)
    {
        NotaFiscal& note = nfe.NotasFiscais.AddNote();
        FillBasic(note.NFe);
        note.NFe.ide.nNF = number;
        return note;
    }
    QString work = scratchFolder();
    TZERuNFe nfe;
};

} // namespace

TEST_F(ComponentOnly, StatusEventsFireOnlyWhenTheValueChanges)
{
    int fired = 0;
    nfe.OnStatusChange = [&](TZERuNFe&) { ++fired; };
    // The first call does not fire, so the status starts as Idle. Email fires, the repeat does
    // not, and Idle fires again: 2 in all.
    nfe.SetStatus(TNFeStatus::Idle);
    nfe.SetStatus(TNFeStatus::Email);
    nfe.SetStatus(TNFeStatus::Email);
    nfe.SetStatus(TNFeStatus::Idle);
    EXPECT_EQ(fired, 2);
}

TEST_F(ComponentOnly, ThePrintComponentIsLinkedBothWaysAndUnlinksItselfWhenFreed)
{
    {
        RecordingDanfe danfe;
        nfe.SetDANFE(&danfe);
        // Setting the same DANFE twice is harmless, and the link is visible from both sides.
        nfe.SetDANFE(&danfe);
        EXPECT_EQ(danfe.ZERuNFe(), &nfe);
        EXPECT_EQ(nfe.DANFE(), &danfe);

        NotaFiscal& note = basicNote(77);
        EXPECT_EQ(note.NFe.ide.tpImp, TfisTipoImpressao::tiRetrato); // FillBasic's own
        // A note added while the DANFE is linked takes TipoDANFE's landscape; the one filled by
        // FillBasic keeps portrait.
        EXPECT_EQ(nfe.NotasFiscais.AddNote().NFe.ide.tpImp, TfisTipoImpressao::tiPaisagem);
        note.Print();
        // Printing the whole list passes null, which is recorded as -1; PrintEvent likewise
        // reaches ImprimirEVENTO with null.
        nfe.NotasFiscais.PrintDanfe();
        nfe.PrintEvent();
        EXPECT_EQ(danfe.printed, (QList<int>{77, -1}));
        EXPECT_EQ(danfe.events, QList<int>{0});

        RecordingDanfe other;
        // Linking from the other side replaces the link and unlinks the first DANFE.
        other.SetZERuNFe(&nfe);
        EXPECT_EQ(nfe.DANFE(), &other);
        EXPECT_EQ(danfe.ZERuNFe(), nullptr);
    }
    // Leaving the scope destroys both, and the link is dropped with them, so the component has no
    // DANFE and each print path raises.
    EXPECT_EQ(nfe.DANFE(), nullptr);
    NotaFiscal& note = basicNote();
    EXPECT_EQ(raisedText([&] { note.Print(); }), QStringLiteral("Componente DANFe não associado."));
    EXPECT_EQ(raisedText([&] { nfe.NotasFiscais.PrintDanfePdf(); }), QStringLiteral("Componente DANFE não associado."));
    EXPECT_EQ(raisedText([&] { nfe.PrintEvent(); }), QStringLiteral("Componente DANFE não associado."));
}

TEST_F(ComponentOnly, SaveXmlFileChoosesTheFolderAndWritesOneUtf8Declaration)
{
    const QString salvar = nfe.Configuracoes().Arquivos().PathSalvar();
    const QString given = work + QStringLiteral("/dada");
    const QString own = work + QStringLiteral("/propria/");
    struct Case {
        QString name;
        QString folder;
        QString content;
        QString path;
        QByteArray written;
    };
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QList<Case> cases{
        {QStringLiteral("a.xml"), QString(), QStringLiteral("<a>ç</a>"), salvar + QStringLiteral("/a.xml"), decl + "<a>\xc3\xa7</a>"},
        {QStringLiteral("b.xml"), given, QStringLiteral("<b><-><->x</b>"), given + QStringLiteral("/b.xml"), decl + "<b>x</b>"},
        {own + QStringLiteral("c.xml"), given, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><c/>"),
         own + QStringLiteral("c.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?><c/>"},
        {QStringLiteral("d.xml"), QString(), QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d>é</d>"),
         salvar + QStringLiteral("/d.xml"), decl + "<d>\xc3\xa9</d>"},
    };
    // An empty folder uses PathSalvar, a given folder takes a bare name, and a name with its own
    // path ignores the folder. A UTF-8 declaration is kept as written, an ISO-8859-1 one is
    // replaced and the text written as UTF-8, and the <-> sequences are removed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_TRUE(nfe.SaveXmlFile(c.name, c.content, true, c.folder));
        EXPECT_EQ(readFile(c.path), c.written);
    }
    // A name ending in a separator counts as no name and raises.
    EXPECT_EQ(raisedText([&] { nfe.SaveXmlFile(work + QStringLiteral("/"), QStringLiteral("<x/>")); }),
              QStringLiteral("Erro ao salvar.\r\nNome de arquivo não informado"));

    QStringList log;
    // With a handler that marks the line handled, the error is logged with an "ERRO: " prefix and
    // SaveXmlFile returns false instead of raising.
    nfe.OnGerarLog = [&](const QString& line, bool& handled) {
        log << line;
        handled = true;
    };
    EXPECT_FALSE(nfe.SaveXmlFile(QString(), QStringLiteral("<x/>")));
    EXPECT_EQ(log, QStringList{QStringLiteral("ERRO: Erro ao salvar.\r\nNome de arquivo não informado")});
}

TEST_F(ComponentOnly, BatchLimitsAreCheckedBeforeAnythingIsSigned)
{
    // An empty batch is refused first.
    EXPECT_EQ(raisedText([&] { nfe.SendBatch(1); }), QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    for (int i = 0; i < 51; ++i)
        basicNote(1000 + i);
    EXPECT_EQ(raisedText([&] { nfe.SendBatch(1); }),
              QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
    // The limit is checked before signing, so no note has signed XML.
    for (auto& note : nfe.NotasFiscais)
        EXPECT_TRUE(note->SignedXml().isEmpty());

    // The log sees the text with its own "ERRO: " in front; a handled line lets the batch go on.
    QStringList log;
    nfe.OnGerarLog = [&](const QString& line, bool& handled) {
        log << line;
        // Only the limit line is marked handled, so the batch goes on past it. The logged line
        // carries the prefix twice, because the raised text already starts with one.
        handled = line.contains(QLatin1String("excedido"));
    };
    raisedText([&] { nfe.SendBatch(1); });
    EXPECT_EQ(log.first(), QStringLiteral("ERRO: ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
    // Cleared so that later errors raise again.
    nfe.OnGerarLog = nullptr;

    // Fifty pass the limit: every note is signed and valid when the batch reaches the sender.
    nfe.NotasFiscais.Clear();
    for (int i = 0; i < 50; ++i)
        basicNote(2000 + i);
    // With 50 notes the limit passes, and every note is signed and validated before the
    // environment check stops the send.
    const QString text = raisedText([&] { nfe.SendBatch(2); });
    EXPECT_FALSE(text.contains(QLatin1String("excedido"))) << qPrintable(text);
    // The notes are of the production environment, the component of homologation.
    EXPECT_EQ(text, QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                   "(Configuracoes.WebServices.Ambiente)"));
    for (auto& note : nfe.NotasFiscais) {
        EXPECT_TRUE(note->SignedXml().contains(QLatin1String("<SignatureValue>")));
        EXPECT_NO_THROW(note->Validate());
    }
    // The batch number is already on the sender when the environment check raises.
    EXPECT_EQ(nfe.WebServices().BatchSend.Batch, "2");
}

TEST_F(ComponentOnly, EventBatchesAreCheckedAndFilledFromTheLoadedNotes)
{
    EXPECT_EQ(raisedText([&] { nfe.SendEvents(1); }), QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    for (int i = 0; i < 21; ++i)
        nfe.EventoNFe.Evento.New().InfEvento.tpEvento = TEventTypeDFe::teCCe;
    // 21 events exceed the limit of 20, and nothing is changed: the sequence stays 0.
    EXPECT_EQ(raisedText([&] { nfe.SendEvents(1); }),
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"));
    EXPECT_EQ(nfe.EventoNFe.Evento[0].InfEvento.nSeqEvento, 0);

    // No notes loaded: the events go out as they are but for sequence and environment.
    nfe.EventoNFe.Evento.Clear();
    TInfEvento& lone = nfe.EventoNFe.Evento.New().InfEvento;
    lone.tpEvento = TEventTypeDFe::teCancelamento;
    // With no notes loaded, nSeqEvento 0 becomes 1, tpAmb follows the component, CNPJ stays empty
    // and the batch number becomes idLote. Whatever the call raises afterwards is ignored.
    raisedText([&] { nfe.SendEvents(5); });
    EXPECT_EQ(lone.nSeqEvento, 1);
    EXPECT_EQ(lone.tpAmb, TfisTipoAmbiente::taHomologacao);
    EXPECT_TRUE(lone.CNPJ.isEmpty());
    EXPECT_EQ(nfe.WebServices().EventSend.idLote, 5);

    // With notes: author, key and the protocol of a cancellation come from the note.
    NotaFiscal& note = basicNote();
    note.BuildXml();
    note.NFe.protNFe.nProt = QStringLiteral("135240000012345");
    // Reset to 0 so the next send fills the event again. The matching note supplies the key, the
    // author CNPJ and, for a cancellation, its protocol.
    lone.nSeqEvento = 0;
    raisedText([&] { nfe.SendEvents(6); });
    EXPECT_EQ(lone.chNFe, note.GetKeyDigits());
    EXPECT_EQ(lone.CNPJ, "11222333000181");
    EXPECT_EQ(lone.detEvento.nProt, "135240000012345");

    TInfEvento& stranger = nfe.EventoNFe.Evento.New().InfEvento;
    // An event whose key matches no loaded note raises, naming that key.
    stranger.chNFe = QStringLiteral("35240511222333000181550010000099991000000010");
    EXPECT_EQ(raisedText([&] { nfe.SendEvents(7); }),
              QStringLiteral("Não existe NFe com a chave [35240511222333000181550010000099991000000010] carregada"));
}

TEST_F(ComponentOnly, ConsultNeedsANoteOrAValidKeyAndEmptiesTheListForAKey)
{
    EXPECT_EQ(raisedText([&] { nfe.Consult(); }), QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    // A short key is rejected before any request is made.
    EXPECT_EQ(raisedText([&] { nfe.Consult(QStringLiteral("123")); }), QStringLiteral("Chave \"123\" inválida."));
    NotaFiscal& note = basicNote();
    note.BuildXml();
    const QString key = note.GetKeyDigits();
    // With a valid key the loaded notes are dropped, the key goes to ProtocolQuery, and the second
    // argument turns on ExtractEvents.
    raisedText([&] { nfe.Consult(key, true); });
    EXPECT_EQ(nfe.NotasFiscais.Count(), 0);
    EXPECT_EQ(nfe.WebServices().ProtocolQuery.AccessKey(), key);
    EXPECT_TRUE(nfe.WebServices().ProtocolQuery.ExtractEvents);
}

TEST_F(ComponentOnly, LookupsFollowTheConfigurationAndTheServiceTable)
{
    struct Version {
        TfisVersaoDF version;
        TfisModeloDF model;
        int uf;
        bool authorization;
    };
    // The answer depends on version, model and state code: both 4.00 cases use the layout, 3.10
    // NFC-e does for 35 but not for 13, and 2.00 NF-e for 35 does not.
    for (const Version& v : {Version{TfisVersaoDF::ve400, TfisModeloDF::moNFe, 35, true},
                             Version{TfisVersaoDF::ve310, TfisModeloDF::moNFCe, 35, true},
                             Version{TfisVersaoDF::ve310, TfisModeloDF::moNFCe, 13, false},
                             Version{TfisVersaoDF::ve400, TfisModeloDF::moNFCe, 13, true},
                             Version{TfisVersaoDF::ve200, TfisModeloDF::moNFe, 35, false}})
        EXPECT_EQ(TZERuNFe::UsesAuthorizationLayout(v.version, v.model, v.uf), v.authorization);
    // Each listed confirmed code also counts as processed and not cancelled; the cancellation
    // codes are not confirmed.
    for (const int code : {100, 110, 150, 301, 302, 303}) {
        EXPECT_TRUE(TZERuNFe::IsConfirmedStatus(code));
        EXPECT_TRUE(TZERuNFe::IsProcessedStatus(code));
        EXPECT_FALSE(TZERuNFe::IsCancelledStatus(code));
    }
    for (const int code : {101, 135, 151, 155})
        EXPECT_TRUE(TZERuNFe::IsCancelledStatus(code) && !TZERuNFe::IsConfirmedStatus(code));

    EXPECT_EQ(nfe.GetModelName(), "NFe");
    // The version text has two decimals. Event schema paths depend on both the schema and the
    // version, and version 0 gives an empty path.
    EXPECT_EQ(nfe.GetLayoutVersionText(TServiceLayoutNFe::LayNfeStatusServico), "4.00");
    EXPECT_TRUE(nfe.GetSchemaPathForLayout(TServiceLayoutNFe::LayNfeAutorizacao, 4.0).endsWith(QLatin1String("/nfe_v4.00.xsd")));
    EXPECT_EQ(nfe.GetEventSchemaPath(TSchemaNFe::schEnvCCe, 1.0), schemaFolder() + QStringLiteral("e110110_v1.00.xsd"));
    EXPECT_EQ(nfe.GetEventSchemaPath(TSchemaNFe::schEnvEPEC, 1.0), schemaFolder() + QStringLiteral("e110140NFe_v1.00.xsd"));
    EXPECT_TRUE(nfe.GetEventSchemaPath(TSchemaNFe::schEnvCCe, 0).isEmpty());

    // The contingency forms of the virtual authorities have their own sections.
    double version = 0;
    QString url, ns, action;
    // With SVC-AN emission the service comes from the SVC-AN section. The URL equals a direct read
    // for homologation, NfeStatusServico and 4.0, and the version read back is 4.0.
    nfe.Configuracoes().Geral().FormaEmissao = TfisTipoEmissao::teSVCAN;
    nfe.ReadServiceForLayout(TServiceLayoutNFe::LayNfeStatusServico, version, url, ns, action);
    EXPECT_EQ(url, nfe.ReadServiceURL(QStringLiteral("NFe"), QStringLiteral("SVC-AN"), TfisTipoAmbiente::taHomologacao,
                                      QStringLiteral("NfeStatusServico"), 4.0));
    EXPECT_EQ(version, 4.0);
}

TEST_F(ComponentOnly, MailGoesThroughTheLinkedMailComponentUnderTheEmailStatus)
{
    NotaFiscal& note = basicNote(321);
    note.BuildXml();
    // Sending mail, from a note or from the component, raises while no mail component is linked.
    EXPECT_EQ(raisedText([&] { note.SendByEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("NF-e")); }),
              QStringLiteral("Componente ZERuMail não associado"));
    EXPECT_EQ(raisedText([&] { nfe.SendEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("NF-e")); }),
              QStringLiteral("Componente ZERuMail não associado"));

    TestSmtpServer::Options account;
    account.user = QStringLiteral("loja@exemplo.com.br");
    account.password = QStringLiteral("senha-email");
    TestCertificateAuthority& ca = sefazAuthority();
    // The SMTP server uses certificates from sefazAuthority, and the mail component trusts that CA
    // through CAData with TLS on.
    TestSmtpServer server(ca, account);
    // Allocated with new because the test deletes it at the end to show that a freed mail
    // component unlinks itself.
    auto* mail = new TZERuMail;
    mail->Host = QStringLiteral("127.0.0.1");
    mail->Port = server.port();
    mail->SetTLS = true;
    mail->CAData = ca.caCertificatePem();
    mail->Username = mail->From = account.user;
    mail->Password = account.password;
    nfe.SetMAIL(mail);
    RecordingDanfe danfe;
    // A DANFE is linked so a PDF can be attached; its ArquivoPDF names the attachment.
    nfe.SetDANFE(&danfe);
    QList<TNFeStatus> statuses;
    nfe.OnStatusChange = [&](TZERuNFe& c) { statuses << c.Status(); };

    // The copy list joins the envelope recipients, and the last list becomes Reply-To.
    note.SendByEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("Sua NF-e"),
                     {QStringLiteral("<p>Segue a nota</p>"), QStringLiteral("Obrigado")}, true,
                     {QStringLiteral("copia@exemplo.com.br")}, {}, {QStringLiteral("fiscal@exemplo.com.br")});
    ASSERT_EQ(server.messages().size(), 1);
    const TestSmtpMessage m = server.messages().first();
    EXPECT_EQ(m.rcptTo, (QList<QByteArray>{"cliente@exemplo.com.br", "copia@exemplo.com.br"}));
    const QByteArray data = m.data;
    // The XML is attached under its key plus -nfe.xml, and the PDF under the name ArquivoPDF
    // reports.
    EXPECT_TRUE(data.contains("filename=\"" + note.GetKeyDigits().toLatin1() + "-nfe.xml\""));
    EXPECT_TRUE(data.contains("filename=\"danfe-321.pdf\""));
    EXPECT_TRUE(data.contains("Reply-To: fiscal@exemplo.com.br"));
    // The XML attachment is the document in base64; its first 60 characters are enough to find it
    // in the message.
    EXPECT_TRUE(data.contains(note.DocumentXml().toUtf8().toBase64().left(60)));
    // The send runs under Email and then returns to Idle.
    EXPECT_EQ(statuses, (QList<TNFeStatus>{TNFeStatus::Email, TNFeStatus::Idle}));

    // A mail component that goes away unlinks itself.
    delete mail;
    EXPECT_EQ(nfe.MAIL(), nullptr);
}
