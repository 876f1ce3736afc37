// The folder exchange with the Integrador, against a small responder that answers in
// temporary folders. The exchange waits on zedmar::Clock; its sleeps advance the frozen clock
// and give the responder its turn, so the waits are exact and the tests fast.

#include "ComponentTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/ZERuIntegrador.h"
#include "platform/core/Clock.h"

#include <QDir>

using namespace zedmar::test;

namespace {

// Takes every command file of the input folder and, after `delaySteps` looks, writes the
// answer that `answer` gives for it into the output folder.
struct IntegradorResponder {
    // input is the folder the Integrador writes commands into, and output is where answers are
    // placed for it to read.
    QString input, output;
    // While answer is unset, the responder still takes and records commands but never answers
    // them.
    std::function<QString(int session, const QString& command)> answer;
    // Because of the short-circuit in step, this counts only steps that have an answer and pending
    // commands. With 3, the answer is written on the fourth such step.
    int delaySteps = 0;
    QStringList commands;
    QList<QPair<int, QString>> pending;

    void step()
    {
        // Each command file is removed as soon as it is seen, so the Integrador finds its command
        // taken. The session comes from Identificador/Valor.
        for (const QString& name : QDir(input).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            const QString command = QString::fromUtf8(readFile(input + name));
            QFile::remove(input + name);
            commands << command;
            const int session = ElementContent(ElementContent(command, QStringLiteral("Identificador")), QStringLiteral("Valor")).toInt();
            pending.append({session, command});
        }
        if (!answer || pending.isEmpty() || delaySteps-- > 0)
            return;
        // One file per pending command, named after its session: session 777 gives
        // resposta-777.xml. Two commands of one session write the same file.
        for (const auto& [session, command] : std::as_const(pending))
            writeFile(output + QStringLiteral("resposta-%1.xml").arg(session), answer(session, command).toUtf8());
        pending.clear();
    }
};

// Wraps retorno in an answer envelope with code AP for the given session, the shape the responder
// writes.
QString answerFile(int session, const QString& retorno)
{
    return QStringLiteral("<Integrador><Identificador><Valor>%1</Valor></Identificador><IntegradorResposta><Codigo>AP</Codigo>"
                          "<Valor>Processado</Valor></IntegradorResposta><Resposta><retorno>%2</retorno></Resposta></Integrador>")
        .arg(session)
        .arg(retorno);
}

// Finds the Nome/Valor pair written with no space between the tags. A missing name gives
// "<ausente>", so comparisons fail with a readable value.
QString parameter(const QString& command, const QString& name)
{
    const QString marker = QStringLiteral("<Nome>") + name + QStringLiteral("</Nome><Valor>");
    const qsizetype at = command.indexOf(marker);
    if (at < 0)
        return QStringLiteral("<ausente>");
    const qsizetype start = at + marker.size();
    return command.mid(start, command.indexOf(QLatin1String("</Valor>"), start) - start);
}

struct Integrador : ::testing::Test {
    Integrador()
    {
        // A frozen clock makes the measured waits exact; the destructor resets it for other tests.
        zedmar::Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0)));
        const QString base = scratchFolder();
        responder.input = base + QStringLiteral("/entrada/");
        responder.output = base + QStringLiteral("/saida/");
        QDir().mkpath(responder.input);
        QDir().mkpath(responder.output);
        integrador.SetPastaInput(responder.input);
        integrador.SetPastaOutput(responder.output);
        // Each wait of the exchange advances the clock by its length and then gives the responder
        // one step, so answers arrive between polls.
        integrador.ComandoIntegrador.Sleep = [this](int ms) {
            zedmar::Clock::advance(ms);
            responder.step();
        };
        integrador.OnGravarLog = [this](const QString& line, bool&) { log << line; };
    }
    ~Integrador() override { zedmar::Clock::reset(); }

    IntegradorResponder responder;
    TZERuIntegrador integrador;
    QStringList log;
};

} // namespace

TEST_F(Integrador, WithoutAnswerTheWaitIsAtLeast25SecondsAndTheCommandIsRewrittenEveryFive)
{
    // 10 lies below the 25-second floor and 30 above it. Expected waits are max(10,25)*1000 =
    // 25000 ms and 30000 ms, with 300 ms allowed for the last poll.
    for (const int timeout : {10, 30}) {
        SCOPED_TRACE(timeout);
        log.clear();
        integrador.SetTimeout(timeout);
        integrador.Clear();
        integrador.MethodName = QStringLiteral("Teste");
        const QDateTime start = zedmar::Clock::now();
        EXPECT_EQ(raisedText([&] {
                      // The Integrador's exception is rethrown as EZERuException with the same
                      // message before raisedText sees it.
                      try {
                          integrador.Send();
                      } catch (const EIntegradorException& e) {
                          throw EZERuException(e.Message());
                      }
                  }),
                  QStringLiteral("Sem Resposta do Integrador"));
        const qint64 waited = start.msecsTo(zedmar::Clock::now());
        const qint64 expected = std::max(timeout, 25) * 1000;
        EXPECT_GE(waited, expected);
        EXPECT_LT(waited, expected + 300);
        EXPECT_TRUE(integrador.ErroTimeout());
        // No command is ever left over to delete, because each step removes commands as soon as
        // they appear.
        EXPECT_EQ(log.filter(QStringLiteral("Apagando arquivo não processado: ")).size(), 0)
            << "the responder takes each command at once";
        EXPECT_TRUE(QDir(responder.input).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("EComandoIntegradorException: Sem Resposta do Integrador")));
    }

    // A command nobody takes is written again every five seconds and removed at the end.
    integrador.ComandoIntegrador.Sleep = [](int ms) { zedmar::Clock::advance(ms); };
    // The clock is restarted so this wait begins from the same fixed time as the loop's first.
    zedmar::Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0)));
    log.clear();
    integrador.SetTimeout(10);
    integrador.MethodName = QStringLiteral("Teste");
    EXPECT_THROW(integrador.Send(), EComandoIntegradorException);
    const QStringList rewritten = log.filter(QStringLiteral("Apagando arquivo não processado: "));
    // Timeout 10 still waits the 25-second floor, and a rewrite every five seconds gives five
    // rewrites.
    EXPECT_EQ(rewritten.size(), 5);
    EXPECT_TRUE(log.filter(QStringLiteral("Criando arquivo: ")).last().endsWith(QStringLiteral("-100025.tmp")))
        << qPrintable(log.filter(QStringLiteral("Criando arquivo: ")).join(QLatin1Char('\n')));
    // The command still waiting at the end is deleted once.
    EXPECT_EQ(log.filter(QStringLiteral("Apagando arquivo: ")).size(), 1);
    EXPECT_TRUE(QDir(responder.input).entryList(QDir::Files).isEmpty());
}

TEST_F(Integrador, OnlyTheAnswerOfThisSessionIsTakenAndDeleted)
{
    // Another session's answer and one without an Identificador must both be left in the output
    // folder.
    writeFile(responder.output + QStringLiteral("outra.xml"), answerFile(4242, QStringLiteral("de outro caixa")).toUtf8());
    writeFile(responder.output + QStringLiteral("sem-identificador.xml"), "<Integrador><Resposta>nada</Resposta></Integrador>");
    // The session number comes from the callback, so every command and answer carries 777.
    integrador.OnGetNumeroSessao = [](int& n) { n = 777; };
    // The answer is held back for three steps with pending commands, so Send has to poll several
    // times.
    responder.delaySteps = 3;
    responder.answer = [](int session, const QString&) { return answerFile(session, QStringLiteral("a|b|c")); };
    integrador.MethodName = QStringLiteral("Teste");

    EXPECT_EQ(integrador.Send(), "a|b|c");
    EXPECT_EQ(integrador.NumeroSessao, 777);
    EXPECT_EQ(integrador.Responses, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(QDir(responder.output).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("outra.xml"), QStringLiteral("sem-identificador.xml")}));
    EXPECT_TRUE(log.contains(QStringLiteral("RespostaIntegrador: ") + answerFile(777, QStringLiteral("a|b|c"))));
}

TEST_F(Integrador, TheCommandEscapesValuesButKeepsCdataAndAnswersLoseALeadingQuote)
{
    // A fixed session makes the expected command text exact.
    integrador.NumeroSessao = 15;
    integrador.ComponentName = QStringLiteral("NFCE");
    // As the expected command shows, passing true sends the method name with an "H" in front.
    integrador.SetMethodName(QStringLiteral("NfeStatusServico2Soap12"), true);
    // Parameters are name=value texts; values are escaped in the command except for a CDATA
    // section, which is kept as written.
    integrador.Parameters << QStringLiteral("texto=a<b & c") << QStringLiteral("bruto=<![CDATA[<x>]]>");
    EXPECT_EQ(integrador.BuildCommand(),
              QStringLiteral("<Integrador><Identificador><Valor>15</Valor></Identificador><Componente Nome=\"NFCE\">"
                             "<Metodo Nome=\"HNfeStatusServico2Soap12\"><Parametros>"
                             "<Parametro><Nome>texto</Nome><Valor>a&lt;b &amp; c</Valor></Parametro>"
                             "<Parametro><Nome>bruto</Nome><Valor><![CDATA[<x>]]></Valor></Parametro>"
                             "</Parametros></Metodo></Componente></Integrador>"));

    // The retorno text is \"x|y, and Send returns x|y without the two leading characters.
    responder.answer = [](int session, const QString&) { return answerFile(session, QStringLiteral("\\\"x|y")); };
    EXPECT_EQ(integrador.Send(), "x|y");
    // The command also carries the session as a numeroSessao parameter.
    EXPECT_EQ(parameter(responder.commands.last(), QStringLiteral("numeroSessao")), QString::number(integrador.NumeroSessao));

    // With no method name, Send raises EIntegradorException and logs it.
    integrador.MethodName.clear();
    EXPECT_THROW(integrador.Send(), EIntegradorException);
    EXPECT_TRUE(log.contains(QStringLiteral("EIntegradorException: NomeMetodo não definido")));
}

namespace {

struct IntegradorRequest : Integrador {
    IntegradorRequest()
    {
        // The NFC-e model sends requests through the linked Integrador, unlike the NF-e fixture
        // below.
        configureComponent(nfe, scratchFolder());
        nfe.Configuracoes().Geral().SetModeloDF(TfisModeloDF::moNFCe);
        nfe.SetIntegrador(&integrador);
    }
    TZERuNFe nfe;
};

} // namespace

TEST_F(IntegradorRequest, AnNFCeStatusQueryTravelsBase64InsideTheCommandAndComesBackInTheSeventhPart)
{
    const QByteArray soap = statusAnswer(107, QStringLiteral("Serviço em Operação")).body;
    responder.answer = [&](int session, const QString&) {
        // The SOAP body travels base64-encoded in the seventh pipe-separated part, after six
        // filler parts.
        return answerFile(session, QStringLiteral("1|2|3|4|5|6|") + QString::fromLatin1(soap.toBase64()));
    };
    TNFeStatusServico& status = nfe.WebServices().StatusService;
    ASSERT_TRUE(status.Execute());
    EXPECT_EQ(status.xMotivo, QStringLiteral("Serviço em Operação"));

    const QString command = responder.commands.last();
    EXPECT_TRUE(command.contains(QLatin1String("<Componente Nome=\"NFCE\"><Metodo Nome=\"HNfeStatusServico2Soap12\">")));
    // The operation's version replaces the flow's: one versaoDados in the command.
    EXPECT_EQ(command.count(QLatin1String("<Nome>versaoDados</Nome>")), 1);
    EXPECT_EQ(parameter(command, QStringLiteral("versaoDados")), "4.00");
    EXPECT_EQ(parameter(command, QStringLiteral("cUF")), "35");
    // The dados parameter holds the SOAP envelope in base64, decoded here to compare with what the
    // service built.
    const QString dados = QString::fromUtf8(QByteArray::fromBase64(parameter(command, QStringLiteral("dados")).toLatin1()));
    EXPECT_EQ(dados, status.SoapEnvelope);
    EXPECT_TRUE(dados.contains(QLatin1String("<consStatServ ")));
}

TEST_F(IntegradorRequest, AnswersOfTooFewPartsRaiseWhatTheyCarryOrNameTheAnswer)
{
    const QString prefix = QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n");
    struct Case {
        QString retorno;
        QString expected;
    };
    // An EE answer yields its third part. Text with no pipe gives the generic message; two or six
    // parts name their count and the answer text. The status service puts the prefix before each.
    const QList<Case> cases{
        {QStringLiteral("EE|999|Certificado digital não encontrado"), QStringLiteral("Certificado digital não encontrado")},
        {QStringLiteral("sem partes"), QStringLiteral("Resposta do Integrador inválida")},
        {QStringLiteral("a|b"), QStringLiteral("Resposta do Integrador inválida (2 partes): a|b")},
        {QStringLiteral("1|2|3|4|5|6"), QStringLiteral("Resposta do Integrador inválida (6 partes): 1|2|3|4|5|6")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retorno.toStdString());
        // The lambda captures c by reference, so each iteration's answer returns the current case.
        responder.answer = [&](int session, const QString&) { return answerFile(session, c.retorno); };
        EXPECT_EQ(raisedText([&] { nfe.WebServices().StatusService.Execute(); }), prefix + c.expected);
    }
}

TEST_F(ComponentFixture, AnNFeRequestGoesStraightToTheServiceAndTheIntegradorStaysLinked)
{
    TZERuIntegrador integrador;
    // A Sleep call would mean the NF-e request waited on the folder exchange, so it fails the
    // test.
    integrador.ComandoIntegrador.Sleep = [](int) { FAIL() << "an NF-e request must not wait for the Integrador"; };
    nfe.SetIntegrador(&integrador);
    EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
    EXPECT_EQ(sefaz.received().size(), 1);
    EXPECT_EQ(nfe.Integrador(), &integrador);

    // An empty HTTP response makes the second request fail, and the Integrador must still be
    // linked afterwards.
    sefaz.on(QStringLiteral("nfeStatusServicoNF"), [](const TaxAuthorityRequest&) { return TestHttpResponse{}; });
    raisedText([&] { nfe.WebServices().StatusService.Execute(); });
    EXPECT_EQ(nfe.Integrador(), &integrador);
}
