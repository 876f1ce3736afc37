// Event sending, number-range voiding and the protocol query against the stand-in tax
// authority: signed requests checked by the schemas and by xmlsec1, the answers matched to
// their events and notes, and the files written from them.

#include "ComponentTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

using namespace zedmar::test;

namespace {

// Returns capture group 1 of every match, in text order, or an empty list if nothing matches.
QStringList captures(const QString& text, const QString& pattern)
{
    QStringList found;
    const QRegularExpression re(pattern);
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

/// One registered answer per event of the request, in reverse order, each with its own nProt
/// (135 + event code + sequence).
QString eventBatchAnswer(const QString& request)
{
    // The three lists line up by index only because every event in the request carries one chNFe,
    // one tpEvento and one nSeqEvento.
    const QStringList keys = captures(request, QStringLiteral("<chNFe>([0-9]+)</chNFe>"));
    const QStringList types = captures(request, QStringLiteral("<tpEvento>([0-9]+)</tpEvento>"));
    const QStringList sequences = captures(request, QStringLiteral("<nSeqEvento>([0-9]+)</nSeqEvento>"));
    QString results;
    // The loop runs backwards, so answers come in reverse order of the events. This checks that
    // results are matched by content, not by position.
    for (int i = int(types.size()) - 1; i >= 0; --i)
        results += QStringLiteral("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
                                  "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
                                  "<chNFe>%1</chNFe><tpEvento>%2</tpEvento><xEvento>Evento</xEvento><nSeqEvento>%3</nSeqEvento>"
                                  "<dhRegEvento>2024-05-11T09:00:05-03:00</dhRegEvento><nProt>135%2%4</nProt></infEvento>"
                                  "</retEvento>")
                       .arg(keys.value(i), types.value(i), sequences.value(i), sequences.value(i).rightJustified(6, QLatin1Char('0')));
    // The idLote of the request is echoed, or empty if the request has none, because value(0) of
    // an empty list is an empty string.
    return QStringLiteral("<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>%1</idLote>"
                          "<tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>128</cStat>"
                          "<xMotivo>Lote de Evento Processado</xMotivo>")
               .arg(captures(request, QStringLiteral("<idLote>([0-9]+)</idLote>")).value(0))
           + results + QStringLiteral("</retEnvEvento>");
}

struct Operations : ComponentFixture {
    Operations()
    {
        TArquivosConfNFe& files = nfe.Configuracoes().Arquivos();
        // Saving is on, and event and voiding files go into their own folders below `work`, so
        // filesWritten and the path checks can find them.
        files.Salvar = true;
        files.PathEvento = work + QStringLiteral("/evento");
        files.PathInu = work + QStringLiteral("/inu");
    }

    NotaFiscal& signedNote(int number)
    {
        NotaFiscal& n = nfe.NotasFiscais.AddNote();
        FillBasic(n.NFe);
        n.NFe.ide.nNF = number;
        n.NFe.ide.cNF = 30000000 + number;
        // Every note built here uses homologation, matching the tpAmb 2 in the prepared answers.
        n.NFe.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
        n.Sign();
        return n;
    }

    TInfEvento& event(TEventTypeDFe type, const QString& key)
    {
        // New appends an event to the component's batch. Each call adds one more event to the next
        // SendEvents.
        TInfEvento& e = nfe.EventoNFe.Evento.New().InfEvento;
        e.tpEvento = type;
        e.chNFe = key;
        e.CNPJ = QStringLiteral("11.222.333/0001-81");
        e.nSeqEvento = 1;
        e.tpAmb = TfisTipoAmbiente::taHomologacao;
        e.dhEvento = FiscalDateTime(2024, 5, 11, 9, 0, 0);
        return e;
    }

    TInfEvento& correctionLetter(const QString& key)
    {
        TInfEvento& e = event(TEventTypeDFe::teCCe, key);
        // The "&" travels escaped and must stay so in the processed event.
        e.detEvento.xCorrecao = QStringLiteral("Endereco de entrega: Rua das Flores & Cia, 100");
        e.detEvento.SetCondUso(QString());
        return e;
    }

    TInfEvento& cancellation(const QString& key)
    {
        TInfEvento& e = event(TEventTypeDFe::teCancelamento, key);
        e.detEvento.nProt = QStringLiteral("135240000000001");
        e.detEvento.xJust = QStringLiteral("Pedido cancelado pelo cliente");
        return e;
    }

    void answerEvents()
    {
        // Every event request gets an answer built from the request itself, one result per event
        // it carries.
        sefaz.on(QStringLiteral("nfeRecepcaoEvento"), [](const TaxAuthorityRequest& r) {
            return standInAnswer(QStringLiteral("NFeRecepcaoEvento4"), eventBatchAnswer(r.message));
        });
    }

    /// Every file below the scratch folder, relative to it.
    QStringList filesWritten() const
    {
        QStringList files;
        for (QDirIterator it(work, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << QDir(work).relativeFilePath(it.next());
        // Sorted so that failure messages list files in a stable order.
        files.sort();
        return files;
    }
};

} // namespace

TEST_F(Operations, ACorrectionLetterIsSignedValidatedAndSavedAsItsProcessedEvent)
{
    // Only the key is kept. The list is cleared, so the event is sent without its note loaded.
    const QString key = signedNote(1001).GetKeyDigits();
    nfe.NotasFiscais.Clear();
    correctionLetter(key);
    answerEvents();

    ASSERT_TRUE(nfe.SendEvents(42));

    const TaxAuthorityRequest request = sefaz.received().last();
    EXPECT_EQ(request.path, "/ws/NFeRecepcaoEvento4.asmx");
    EXPECT_EQ(request.messageRoot, "envEvento");
    EXPECT_TRUE(request.schemaValid) << qPrintable(request.schemaError);
    QString output;
    EXPECT_TRUE(verifiedByXmlSec(request.message, output, QStringLiteral("infEvento"))) << qPrintable(output);

    const TInfEventoCollectionItem& item = nfe.EventoNFe.Evento[0];
    // 8 characters of "ID110110" plus the 44-digit key plus "01" give the 54 checked on the next
    // line.
    const QString id = QStringLiteral("ID110110") + key + QStringLiteral("01");
    EXPECT_EQ(item.InfEvento.Id, id);
    EXPECT_EQ(id.size(), 54);
    EXPECT_TRUE(request.message.contains(QStringLiteral("<infEvento Id=\"") + id + QLatin1Char('"')));
    EXPECT_EQ(item.RetInfEvento.cStat, 135);
    EXPECT_EQ(item.RetInfEvento.nProt, QStringLiteral("135110110000001"));

    // The file name is the Id without its "ID" prefix, followed by "-procEventoNFe.xml", in the
    // PathEvento folder.
    const QString file = work + QStringLiteral("/evento/") + id.mid(2) + QStringLiteral("-procEventoNFe.xml");
    EXPECT_EQ(item.RetInfEvento.FileName, file);
    const QString saved = QString::fromUtf8(readFile(file));
    ASSERT_TRUE(saved.contains(QStringLiteral("<procEventoNFe"))) << qPrintable(filesWritten().join(' '));
    EXPECT_TRUE(saved.contains(QStringLiteral("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("Rua das Flores &amp; Cia")));
    EXPECT_TRUE(verifiedByXmlSec(saved, output, QStringLiteral("infEvento"))) << qPrintable(output);
    QString error;
    EXPECT_TRUE(nfe.SSL().Validar(saved, schemaFolder() + QStringLiteral("procEventoNFe_v1.00.xsd"), error)) << qPrintable(error);
    // The processed event kept in memory starts with a UTF-8 declaration, like the saved file.
    EXPECT_TRUE(item.RetInfEvento.XML.startsWith(Utf8XmlDeclaration() + QStringLiteral("<procEventoNFe")));
}

TEST_F(Operations, EventsOfDifferentTypesAreEachValidatedByTheirOwnSchemaAndGetTheirOwnAnswer)
{
    const QString key = signedNote(1001).GetKeyDigits();
    nfe.NotasFiscais.Clear();
    correctionLetter(key);
    cancellation(key);
    answerEvents();

    ASSERT_TRUE(nfe.SendEvents(43));

    // The answer lists the cancellation first: each event still gets the result for its type.
    EXPECT_EQ(nfe.EventoNFe.Evento[0].RetInfEvento.nProt, QStringLiteral("135110110000001"));
    EXPECT_EQ(nfe.EventoNFe.Evento[1].RetInfEvento.nProt, QStringLiteral("135110111000001"));
    EXPECT_TRUE(nfe.EventoNFe.Evento[1].RetInfEvento.XML.contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
    EXPECT_FALSE(nfe.EventoNFe.Evento[1].RetInfEvento.XML.contains(QStringLiteral("<tpEvento>110110</tpEvento>")));
    EXPECT_TRUE(sefaz.received().last().schemaValid) << qPrintable(sefaz.received().last().schemaError);

    // A detail that breaks its own type's rules is caught before sending.
    const int sent = int(sefaz.received().size());
    // A three-digit protocol breaks the cancellation detail's rules, so SendEvents raises before
    // sending.
    nfe.EventoNFe.Evento[1].InfEvento.detEvento.nProt = QStringLiteral("123");
    EXPECT_TRUE(raisedText([&] { nfe.SendEvents(44); }).startsWith(QStringLiteral("Falha na validação dos dados do Evento: ")));
    // A type that has no schema is refused.
    nfe.EventoNFe.Evento.Clear();
    // A type with no schema is refused with its own message, also before sending.
    event(TEventTypeDFe::teNaoMapeado, key);
    EXPECT_EQ(raisedText([&] { nfe.SendEvents(45); }),
              QStringLiteral("Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"));
    EXPECT_EQ(sefaz.received().size(), sent);
}

TEST_F(Operations, AManifestationGoesToTheNationalEnvironment)
{
    const QString key = signedNote(1001).GetKeyDigits();
    nfe.NotasFiscais.Clear();
    event(TEventTypeDFe::teManifDestCiencia, key);
    answerEvents();

    ASSERT_TRUE(nfe.SendEvents(46));
    // A manifestation goes to the "/an/" path instead of "/ws/".
    EXPECT_EQ(sefaz.received().last().path, "/an/NFeRecepcaoEvento4.asmx");
    EXPECT_TRUE(sefaz.received().last().message.contains(QStringLiteral("<descEvento>Ciencia da Operacao</descEvento></detEvento>")));
}

namespace {

// The digits of the CNPJ that the events and answers use, without punctuation.
const QString kCnpj = QStringLiteral("11222333000181");

// The answer always describes the range 10 to 12 with protocol 135240000000555. Only cStat and the
// reason vary.
QString voidingAnswer(int cStat, const QString& xMotivo)
{
    return QStringLiteral("<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut><tpAmb>2</tpAmb>"
                          "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF><ano>24</ano>"
                          "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
                          "<dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto><nProt>135240000000555</nProt></infInut></retInutNFe>")
        .arg(cStat)
        .arg(xMotivo);
}

} // namespace

TEST_F(Operations, VoidingARangeSignsItsRequestAndKeepsTheProcessedVoiding)
{
    int answer = 102;
    sefaz.on(QStringLiteral("nfeInutilizacaoNF"), [&](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeInutilizacao4"),
                             voidingAnswer(answer, answer == 102 ? QStringLiteral("Inutilizacao de numero homologado")
                                                                 : QStringLiteral("Rejeicao: Faixa de inutilizacao ja utilizada")));
    });
    TWebServices& ws = nfe.WebServices();

    // Trimmed, the justification is "Numero pulado", 13 characters, so it is refused even though
    // the untrimmed text has 17.
    EXPECT_EQ(raisedText([&] { ws.VoidNumberRange(kCnpj, QStringLiteral("  Numero pulado  "), 2024, 55, 1, 10, 12); }),
              QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"));
    // The check digits do not match, and the message quotes the CNPJ as digits only.
    EXPECT_EQ(raisedText([&] { ws.VoidNumberRange(QStringLiteral("11.222.333/0001-80"), QStringLiteral("Numeracao pulada no sistema"),
                                                  2024, 55, 1, 10, 12); }),
              QStringLiteral("CNPJ: 11222333000180, inválido."));
    // Both refusals happen locally, before any request is sent.
    EXPECT_TRUE(sefaz.received().isEmpty());

    ws.VoidNumberRange(kCnpj, QStringLiteral("  Numeracao pulada!  "), 2024, 55, 1, 10, 12);

    const TNFeInutilizacao& voiding = ws.NumberVoiding;
    // 6 characters of "ID3524" plus the 14-digit CNPJ plus 23 characters for model, series and
    // range give 43.
    const QString id = QStringLiteral("ID3524") + kCnpj + QStringLiteral("55001000000010000000012");
    EXPECT_EQ(voiding.ID, id);
    EXPECT_EQ(id.size(), 43);
    // The justification is kept trimmed, here the 17 characters of "Numeracao pulada!".
    EXPECT_EQ(voiding.Justification(), QStringLiteral("Numeracao pulada!"));
    const TaxAuthorityRequest request = sefaz.received().last();
    EXPECT_EQ(request.messageRoot, "inutNFe");
    EXPECT_TRUE(request.schemaValid) << qPrintable(request.schemaError);
    QString output;
    EXPECT_TRUE(verifiedByXmlSec(request.message, output, QStringLiteral("infInut"))) << qPrintable(output);
    // Protocol is copied from the nProt of the answer.
    EXPECT_EQ(voiding.Protocol, QStringLiteral("135240000000555"));

    EXPECT_EQ(voiding.FileName, work + QStringLiteral("/inu/") + id.mid(2) + QStringLiteral("-procInutNFe.xml"));
    const QString saved = QString::fromUtf8(readFile(voiding.FileName));
    QString error;
    EXPECT_TRUE(nfe.SSL().Validar(saved, schemaFolder() + QStringLiteral("procInutNFe_v4.00.xsd"), error)) << qPrintable(error);
    EXPECT_TRUE(verifiedByXmlSec(saved, output, QStringLiteral("infInut"))) << qPrintable(output);

    // A refused range raises its reason after the processed voiding was written.
    QFile::remove(voiding.FileName);
    answer = 563;
    // A refusal raises the reason from the answer as its message, yet the processed voiding is
    // still written.
    EXPECT_EQ(raisedText([&] { ws.VoidNumberRange(kCnpj, QStringLiteral("Numeracao pulada no sistema"), 24, 55, 1, 10, 12); }),
              QStringLiteral("Rejeicao: Faixa de inutilizacao ja utilizada"));
    EXPECT_TRUE(QFile::exists(voiding.FileName));
}

namespace {

QString situationAnswer(const QString& key, const QString& digVal, const QString& eventId)
{
    return QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>"
                          "<cUF>35</cUF><dhRecbto>2024-05-12T08:00:00-03:00</dhRecbto><chNFe>%1</chNFe>"
                          "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>%1</chNFe>"
                          "<dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto><nProt>135240000000001</nProt><digVal>%2</digVal>"
                          "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
                          "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"%3\"><cOrgao>35</cOrgao>"
                          "<tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%1</chNFe><dhEvento>2024-05-11T09:00:00-03:00"
                          "</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt>"
                          "<xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento></evento><retEvento versao=\"1.00\">"
                          "<infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
                          "<xMotivo>Evento registrado</xMotivo><chNFe>%1</chNFe><tpEvento>110111</tpEvento>"
                          "<nSeqEvento>1</nSeqEvento><dhRegEvento>2024-05-11T09:00:05-03:00</dhRegEvento>"
                          "<nProt>135240000000099</nProt></infEvento></retEvento></procEventoNFe></retConsSitNFe>")
        .arg(key, digVal, eventId);
}

} // namespace

TEST_F(Operations, AProtocolQueryOfACancelledNoteAttachesTheAuthorisationOrTheCancellation)
{
    // AtualizarXMLCancelado decides which protocol ends up in the note. When off, it keeps the
    // authorisation (100, …001). When on, it takes the cancellation (101, …099).
    struct Case {
        bool updateCancelled;
        int cStat;
        QString nProt;
    } cases[] = {{false, 100, QStringLiteral("135240000000001")}, {true, 101, QStringLiteral("135240000000099")}};
    for (const Case& c : cases) {
        nfe.NotasFiscais.Clear();
        NotaFiscal& note = signedNote(1001);
        const QString key = note.GetKeyDigits();
        // The handler is installed anew on every pass, so it answers with that pass's key and
        // digest.
        sefaz.on(QStringLiteral("nfeConsultaNF"), [&](const TaxAuthorityRequest&) {
            return standInAnswer(QStringLiteral("NFeConsultaProtocolo4"),
                                 situationAnswer(key, note.NFe.Signature.DigestValue, QStringLiteral("ID110111") + key + QStringLiteral("01")));
        });
        nfe.Configuracoes().Geral().AtualizarXMLCancelado = c.updateCancelled;
        TNFeConsulta& query = nfe.WebServices().ProtocolQuery;
        query.SetAccessKey(key);

        ASSERT_TRUE(query.Execute());

        EXPECT_TRUE(sefaz.received().last().schemaValid) << qPrintable(sefaz.received().last().schemaError);
        // The query itself always reports the cancellation, whatever the setting.
        EXPECT_EQ(query.cStat, 101);
        EXPECT_EQ(query.Protocol, QStringLiteral("135240000000099"));
        EXPECT_EQ(note.NFe.protNFe.cStat, c.cStat);
        EXPECT_EQ(note.NFe.protNFe.nProt, c.nProt);
        EXPECT_TRUE(note.DocumentXml().contains(QStringLiteral("<nfeProc"))) << c.updateCancelled;
        EXPECT_EQ(query.procEventoNFe->Count(), 1);
        // The note's file and the note with its events are written under its key.
        EXPECT_TRUE(QFile::exists(note.FullFileName()));
        // The note with its events is written beside the note, as the key plus "-NFeDFe.xml" in
        // the note's default folder.
        EXPECT_TRUE(QFile::exists(note.DefaultFolder() + key + QStringLiteral("-NFeDFe.xml")));
    }
}

TEST_F(Operations, AnEventFileNameTakenFromAnAnswerKeepsItsDigitsOnly)
{
    NotaFiscal& note = signedNote(1001);
    const QString key = note.GetKeyDigits();
    sefaz.on(QStringLiteral("nfeConsultaNF"), [&](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeConsultaProtocolo4"),
                             situationAnswer(key, note.NFe.Signature.DigestValue, QStringLiteral("ID110111/../../../fora/") + key));
    });
    TNFeConsulta& query = nfe.WebServices().ProtocolQuery;
    query.SetAccessKey(key);
    // With ExtractEvents on, the query writes each returned event to the event folder.
    query.ExtractEvents = true;

    ASSERT_TRUE(query.Execute());

    QStringList events;
    for (const QString& f : filesWritten())
        if (f.endsWith(QStringLiteral("-procEventoNFe.xml")))
            events << f;
    ASSERT_EQ(events.size(), 1) << qPrintable(filesWritten().join(' '));
    static const QRegularExpression digitsOnly(QStringLiteral("^evento/[0-9]+-procEventoNFe\\.xml$"));
    EXPECT_TRUE(digitsOnly.match(events[0]).hasMatch()) << qPrintable(events[0]);
    // No folder is created outside `work` by the path segments in the Id.
    EXPECT_FALSE(QDir(work + QStringLiteral("/../fora")).exists());
}

namespace {

QString keyOf(const QString& model, int series)
{
    // 19 + 1 + 2 + 3 + 18 = 43 characters. The first 20 end with 11222333000181, the CNPJ that the
    // "from the key" case expects.
    const QString first43 = QStringLiteral("3524051122233300018") + QStringLiteral("1") + model
                            + QString::number(series).rightJustified(3, QLatin1Char('0')) + QStringLiteral("000001001100000001");
    int digit = 0;
    // Only the computed digit is used. The function's return value is ignored.
    AccessKeyCheckDigitOk(first43, digit);
    return first43 + QString::number(digit);
}

// Builds a one-event batch with sequence 1 and a fixed date, lets the caller fill the rest, and
// returns the generated XML text.
QString writtenEvent(const std::function<void(TInfEvento&)>& fill)
{
    TEventoNFe batch;
    batch.versao = QStringLiteral("1.00");
    batch.idLote = 1;
    TInfEvento& e = batch.Evento.New().InfEvento;
    e.nSeqEvento = 1;
    e.dhEvento = FiscalDateTime(2024, 5, 11, 9, 0, 0);
    fill(e);
    batch.BuildXml();
    return batch.Gerador.ArquivoFormatoXML;
}

} // namespace

TEST(EventMessages, TheAuthorIsTheCnpjOrTheCpfOfAPersonIssuer)
{
    struct Case {
        const char* name;
        QString document;
        int series;
        TEventTypeDFe type;
        QString expected;
    } cases[] = {
        {"typed CNPJ", QStringLiteral("11.222.333/0001-81"), 1, TEventTypeDFe::teCCe, QStringLiteral("<CNPJ>11222333000181</CNPJ>")},
        {"from the key", QString(), 1, TEventTypeDFe::teCCe, QStringLiteral("<CNPJ>11222333000181</CNPJ>")},
        {"person issuer", QStringLiteral("00012345678909"), 920, TEventTypeDFe::teCancelamento, QStringLiteral("<CPF>12345678909</CPF>")},
        {"manifestation", QStringLiteral("00012345678909"), 920, TEventTypeDFe::teManifDestConfirmacao,
         QStringLiteral("<CNPJ>00012345678909</CNPJ>")},
    };
    for (const Case& c : cases) {
        const QString xml = writtenEvent([&](TInfEvento& e) {
            e.CNPJ = c.document;
            e.tpEvento = c.type;
            e.chNFe = keyOf(QStringLiteral("55"), c.series);
        });
        EXPECT_TRUE(xml.contains(c.expected)) << c.name << ": " << qPrintable(xml);
    }
}

TEST(EventMessages, EachTypeWritesItsOwnDetailAndTheStateOfItsAuthority)
{
    const QString confirmation = writtenEvent([](TInfEvento& e) {
        e.tpEvento = TEventTypeDFe::teManifDestConfirmacao;
        e.chNFe = keyOf(QStringLiteral("55"), 1);
        // The cOrgao set here is written as is.
        e.cOrgao = 91;
    });
    EXPECT_TRUE(confirmation.contains(QStringLiteral("<cOrgao>91</cOrgao>")));
    EXPECT_TRUE(confirmation.contains(QStringLiteral("<detEvento versao=\"1.00\"><descEvento>Confirmacao da Operacao</descEvento></detEvento>")));
    // The expected offset is the one GetUtcOffsetForUF returns for "DF" at the event's time.
    EXPECT_TRUE(confirmation.contains(QStringLiteral("<dhEvento>2024-05-11T09:00:00") + GetUtcOffsetForUF(QStringLiteral("DF"), FiscalDateTime(2024, 5, 11, 9, 0, 0))));

    const QString epec = writtenEvent([](TInfEvento& e) {
        e.tpEvento = TEventTypeDFe::teEPECNFe;
        e.chNFe = keyOf(QStringLiteral("65"), 1);
        e.detEvento.cOrgaoAutor = 35;
        e.detEvento.verAplic = QStringLiteral("1.0");
        e.detEvento.IE = QStringLiteral("110042490114");
        e.detEvento.vNF = zedmar::Currency::parse(QStringLiteral("10.50"));
    });
    EXPECT_TRUE(epec.contains(QStringLiteral("<cOrgao>35</cOrgao>")));
    EXPECT_FALSE(epec.contains(QStringLiteral("<dest>")));
    // vICMS is written as 0.00 even though it was never set.
    EXPECT_TRUE(epec.contains(QStringLiteral("<IE>110042490114</IE><vNF>10.50</vNF><vICMS>0.00</vICMS></detEvento>"))) << qPrintable(epec);
}

TEST(EventMessages, AStoredEventLoadsBackIntoTheBatchWithItsAnswer)
{
    const QString key = keyOf(QStringLiteral("55"), 1);
    const QString stored = QStringLiteral("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110110%101\">"
                                          "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%1</chNFe>"
                                          "<dhEvento>2024-05-11T09:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
                                          "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                                          "<descEvento>Carta de Correcao</descEvento><xCorrecao>Endereco de entrega</xCorrecao>"
                                          "</detEvento></infEvento><Signature><SignedInfo><Reference URI=\"#ID110110%101\">"
                                          "<DigestValue>abc=</DigestValue></Reference></SignedInfo><SignatureValue>sig=</SignatureValue>"
                                          "</Signature></evento><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat>"
                                          "<chNFe>%1</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento>"
                                          "<nProt>135240000000077</nProt></infEvento></retEvento></procEventoNFe>")
                               .arg(key);
    const QString file = scratchFolder() + QStringLiteral("/cce.xml");
    writeFile(file, stored.toUtf8());
    TEventoNFe batch;

    EXPECT_TRUE(batch.LoadFromFile(file));
    // The non-XML text returns false but still appends an item holding that text, hence the count
    // of 2.
    EXPECT_FALSE(batch.LoadFromXml(QStringLiteral("isto não é XML")));

    ASSERT_EQ(batch.Evento.Count(), 2);
    const TInfEventoCollectionItem& item = batch.Evento[0];
    EXPECT_EQ(item.InfEvento.tpEvento, TEventTypeDFe::teCCe);
    EXPECT_EQ(item.InfEvento.detEvento.xCorrecao, QStringLiteral("Endereco de entrega"));
    // A loaded correction letter gets the standard conditions of use, although the stored event
    // has no xCondUso.
    EXPECT_EQ(item.InfEvento.detEvento.xCondUso(), TDetEvento::CorrectionLetterConditions());
    // The stored verEvento "1.00" is read back as "1".
    EXPECT_EQ(item.InfEvento.versaoEvento, QStringLiteral("1"));
    EXPECT_EQ(item.signature.DigestValue, QStringLiteral("abc="));
    EXPECT_EQ(item.RetInfEvento.nProt, QStringLiteral("135240000000077"));
    EXPECT_EQ(batch.Evento[1].XML, QStringLiteral("isto não é XML"));
    EXPECT_TRUE(batch.Evento[1].InfEvento.chNFe.isEmpty());
    // A missing file raises an exception instead of returning false.
    EXPECT_THROW(batch.LoadFromFile(file + QStringLiteral(".nada")), EZERuException);

    // Written again, the loaded event carries its signature.
    batch.versao = QStringLiteral("1.00");
    batch.BuildXml();
    EXPECT_TRUE(batch.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<SignatureValue>sig=</SignatureValue>")));
}
