// The request flow and the status query against the stand-in tax authority: envelope,
// actions, answers, saved files, transport hooks and the failures a shop meets.

#include "ComponentTestSupport.h"

#include "platform/core/Clock.h"

#include <QDir>
#include <QThread>

using namespace zedmar::test;

namespace {

struct ClockGuard {
    // Restores the real clock when the scope ends, even when an ASSERT leaves the test early.
    ~ClockGuard() { zedmar::Clock::reset(); }
};

QString lastEnvelope(const TaxAuthorityStandIn& sefaz) { return QString::fromUtf8(sefaz.received().last().envelope); }

} // namespace

TEST_F(ComponentFixture, StatusQueryAt400SendsABodyWithoutHeaderAndReads107)
{
    QList<TNFeStatus> statuses;
    // Records each status change, expected to be StatusService and then Idle.
    nfe.OnStatusChange = [&](TZERuNFe& sender) { statuses << sender.Status(); };
    TNFeStatusServico& status = nfe.WebServices().StatusService;

    ASSERT_TRUE(status.Execute());

    ASSERT_EQ(sefaz.received().size(), 1);
    const TaxAuthorityRequest r = sefaz.received().first();
    EXPECT_EQ(r.path, "/ws/NFeStatusServico4.asmx");
    EXPECT_EQ(r.soapAction, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    EXPECT_EQ(r.clientCnpj, "11222333000181");
    EXPECT_EQ(r.messageRoot, "consStatServ");
    EXPECT_TRUE(r.schemaValid) << qPrintable(r.schemaError);
    // At layout 4.00 the envelope has no soap12:Header, and the message sits inside nfeDadosMsg
    // under the operation's namespace.
    EXPECT_EQ(QString::fromUtf8(r.envelope),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                             "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
                             "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                             "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>"));

    EXPECT_EQ(status.cStat, 107);
    EXPECT_EQ(status.xMotivo, QStringLiteral("Serviço em Operação"));
    EXPECT_EQ(status.verAplic, "SP_NFE_PL009_V4");
    EXPECT_EQ(status.cUF, 35);
    EXPECT_EQ(status.tpAmb, TfisTipoAmbiente::taHomologacao);
    EXPECT_EQ(status.dhRecbto.time(), QTime(10, 30));
    // Msg is xMotivo followed by CRLF; an empty xObs adds nothing after it.
    EXPECT_EQ(status.Msg, QStringLiteral("Serviço em Operação\r\n"));
    EXPECT_EQ(statuses, (QList<TNFeStatus>{TNFeStatus::StatusService, TNFeStatus::Idle}));
}

TEST_F(ComponentFixture, BelowLayout400TheHeaderCarriesStateAndVersionAndTheActionFollowsTheState)
{
    struct Case {
        QString uf;
        QString service;
        QString action;
    };
    const QList<Case> cases{
        {QStringLiteral("SP"), QStringLiteral("NfeStatusServico2"), QStringLiteral("NfeStatusServico2")},
        {QStringLiteral("BA"), QStringLiteral("NfeStatusServico"), QStringLiteral("NfeStatusServico/NfeStatusServicoNF")},
    };
    // Handlers cover both action names, so each state's differing action reaches an answer.
    sefaz.on(QStringLiteral("NfeStatusServico2"), [](const TaxAuthorityRequest&) { return statusAnswer(107, QStringLiteral("OK")); });
    sefaz.on(QStringLiteral("NfeStatusServicoNF"), [](const TaxAuthorityRequest&) { return statusAnswer(107, QStringLiteral("OK")); });
    nfe.Configuracoes().Geral().VersaoDF = TfisVersaoDF::ve310;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uf.toStdString());
        // SP's action is the bare service name, while BA's appends the operation name to the
        // service.
        nfe.Configuracoes().WebServices().SetUF(c.uf);
        EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
        const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + c.service;
        // The header's cUF is the numeric code of the chosen state.
        const QString code = QString::number(UFToIbgeCode(c.uf));
        EXPECT_EQ(sefaz.received().last().soapAction, QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + c.action);
        EXPECT_TRUE(lastEnvelope(sefaz).contains(QStringLiteral("<soap12:Header><nfeCabecMsg xmlns=\"") + ns + QStringLiteral("\"><cUF>")
                                                 + code + QStringLiteral("</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg></soap12:Header>")))
            << qPrintable(lastEnvelope(sefaz));
        EXPECT_TRUE(lastEnvelope(sefaz).contains(QStringLiteral("<soap12:Body><nfeDadosMsg xmlns=\"") + ns + QStringLiteral("\">")));
    }
    // The header element is the operation's own again after the run.
    EXPECT_EQ(nfe.WebServices().StatusService.HeaderElement, "nfeCabecMsg");
}

TEST_F(ComponentFixture, AnyStatusOtherThan107IsFalseWithReasonAndObservation)
{
    // Status 108 carries tMed 3 and an xObs, so Execute returns false and both texts go into Msg.
    sefaz.on(QStringLiteral("nfeStatusServicoNF"), [](const TaxAuthorityRequest&) {
        return statusAnswer(108, QStringLiteral("Serviço Paralisado Momentaneamente"),
                            QStringLiteral("<tMed>3</tMed><xObs>Manutenção programada</xObs>"));
    });
    TNFeStatusServico& status = nfe.WebServices().StatusService;
    EXPECT_FALSE(status.Execute());
    EXPECT_EQ(status.cStat, 108);
    EXPECT_EQ(status.Msg, QStringLiteral("Serviço Paralisado Momentaneamente\r\nManutenção programada"));
    EXPECT_EQ(status.tMed, 3);
    // Without the adjustment flag, tMed leaves the wait untouched at 0.
    EXPECT_EQ(nfe.Configuracoes().WebServices().AguardarConsultaRet, 0u);

    // With the adjustment on, the mean time becomes the wait before the first receipt poll.
    nfe.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    EXPECT_FALSE(status.Execute());
    // tMed 3 seconds becomes a 3000 ms wait.
    EXPECT_EQ(nfe.Configuracoes().WebServices().AguardarConsultaRet, 3000u);
    EXPECT_EQ(nfe.Status(), TNFeStatus::Idle);
}

TEST_F(ComponentFixture, RequestAndAnswerFilesGoToPathSalvarBySetting)
{
    ClockGuard guard;
    // A fixed clock makes every saved file name start with 20240510103000.
    zedmar::Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(10, 30, 0)));
    const QString folder = nfe.Configuracoes().Arquivos().PathSalvar();
    const auto files = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };

    EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
    // Salvar is off by default, so nothing is written.
    EXPECT_TRUE(files().isEmpty());

    nfe.Configuracoes().Geral().Salvar = true;
    EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
    // General saving writes the request as -ped-sta and the answer as -sta, each behind an XML
    // declaration.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("20240510103000-ped-sta.xml"), QStringLiteral("20240510103000-sta.xml")}));
    const QString request = QString::fromUtf8(readFile(folder + QStringLiteral("/20240510103000-ped-sta.xml")));
    EXPECT_TRUE(request.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><consStatServ ")));
    const QString answer = QString::fromUtf8(readFile(folder + QStringLiteral("/20240510103000-sta.xml")));
    EXPECT_TRUE(answer.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsStatServ ")));

    nfe.Configuracoes().WebServices().Salvar = true;
    EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
    // Web-service saving adds -soap copies of the sent envelope and the raw answer.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("20240510103000-ped-sta-soap.xml"), QStringLiteral("20240510103000-ped-sta.xml"),
                                    QStringLiteral("20240510103000-sta-soap.xml"), QStringLiteral("20240510103000-sta.xml")}));
    // The raw answer declares UTF-8 already and is kept byte for byte.
    EXPECT_EQ(readFile(folder + QStringLiteral("/20240510103000-sta-soap.xml")),
              statusAnswer(107, QStringLiteral("Serviço em Operação")).body);
}

TEST_F(ComponentFixture, TransportHooksReplaceRetryOrSwallowTheSend)
{
    TNFeStatusServico& status = nfe.WebServices().StatusService;

    // OnTransmit replaces the transport: nothing reaches the authority.
    QString seen;
    nfe.OnTransmit = [&](const QString& dados, const QString& url, const QString& action, const QString&, QString& answer,
                         int& http, int&) {
        // The hook receives the message data, address and action, and fills the answer and HTTP
        // code itself.
        seen = dados;
        EXPECT_TRUE(url.endsWith(QLatin1String("/ws/NFeStatusServico4.asmx")));
        EXPECT_TRUE(action.endsWith(QLatin1String("/nfeStatusServicoNF")));
        answer = QString::fromUtf8(statusAnswer(107, QStringLiteral("Pelo gancho")).body);
        http = 200;
    };
    EXPECT_TRUE(status.Execute());
    EXPECT_EQ(status.xMotivo, "Pelo gancho");
    EXPECT_TRUE(seen.contains(QLatin1String("<consStatServ ")));
    EXPECT_TRUE(sefaz.received().isEmpty());

    // A nonzero internal code from the hook is raised as "Erro ao Transmitir".
    nfe.OnTransmit = [](const QString&, const QString&, const QString&, const QString&, QString&, int&, int& internal) { internal = 7; };
    EXPECT_EQ(raisedText([&] { status.Execute(); }),
              QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\nErro ao Transmitir"));
    // Clearing the hook sends the next requests to the server again.
    nfe.OnTransmit = nullptr;

    // A failed send offered to OnTransmitError: a retry sends the very same envelope again.
    int faults = 1;
    // faults is captured by reference, so only the first call gets the 500 fault and later calls
    // get 107.
    sefaz.on(QStringLiteral("nfeStatusServicoNF"), [&](const TaxAuthorityRequest&) {
        if (faults-- > 0) {
            TestHttpResponse r;
            r.status = 500;
            r.body = TaxAuthorityStandIn::soapFault(QStringLiteral("Ocupado"));
            return r;
        }
        return statusAnswer(107, QStringLiteral("Serviço em Operação"));
    });
    QList<int> codes;
    nfe.OnTransmitError = [&](int http, int, const QString&, const QString&, const QString&, bool& retry, bool&) {
        codes << http;
        // Asks for a retry only on the first error, so at most one resend happens.
        retry = codes.size() == 1;
    };
    EXPECT_TRUE(status.Execute());
    EXPECT_EQ(codes, QList<int>{500});
    ASSERT_EQ(sefaz.received().size(), 2);
    EXPECT_EQ(sefaz.received()[0].envelope, sefaz.received()[1].envelope);

    // Handled without a retry: the flow goes on with no answer, which it then refuses.
    faults = 1;
    // handled without retry lets the flow continue with an empty answer, which is then raised as a
    // missing response.
    nfe.OnTransmitError = [](int, int, const QString&, const QString&, const QString&, bool&, bool& handled) { handled = true; };
    const QString text = raisedText([&] { status.Execute(); });
    EXPECT_TRUE(text.endsWith(QLatin1String("Erro ao obter resposta do webservice."))) << qPrintable(text);
    EXPECT_EQ(nfe.Status(), TNFeStatus::Idle);
}

TEST_F(ComponentFixture, AnActionStarInTheTableSendsWithoutSoapAction)
{
    QStringList table = standInServiceTable(sefaz.url(QString()));
    // Points SoapAction at a section whose entry maps the status service to "*".
    table.insert(1, QStringLiteral("SoapAction=SOAP_SEM_ACAO"));
    table << QStringLiteral("[SOAP_SEM_ACAO]") << QStringLiteral("NfeStatusServico_4.00=*");
    nfe.Configuracoes().WebServices().SetParams(table);
    // The empty action name catches requests that carry no action.
    sefaz.on(QString(), [](const TaxAuthorityRequest&) { return statusAnswer(107, QStringLiteral("Sem ação")); });

    EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
    const TaxAuthorityRequest r = sefaz.received().last();
    EXPECT_TRUE(r.soapAction.isEmpty());
    EXPECT_FALSE(sefaz.server().requests().last().hasHeader("SOAPAction"));
    // The content type keeps the soap+xml UTF-8 form even without an action parameter.
    EXPECT_EQ(r.contentType, "application/soap+xml; charset=utf-8");
}

TEST_F(ComponentFixture, FailuresReachTheCallerBehindTheServiceText)
{
    const QString prefix = QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n");
    struct Case {
        const char* name;
        TaxAuthorityAnswer answer;
        std::function<void(TZERuNFe&)> setup;
        QString expected;
    };
    const auto slow = [](const TaxAuthorityRequest&) {
        // Sleeps 2500 ms against the 1000 ms timeout set in its case.
        QThread::msleep(2500);
        return statusAnswer(107, QStringLiteral("Tarde demais"));
    };
    const QList<Case> cases{
        {"falha SOAP com 500",
         [](const TaxAuthorityRequest&) {
             TestHttpResponse r;
             r.status = 500;
             r.body = TaxAuthorityStandIn::soapFault(QStringLiteral("Erro interno"));
             return r;
         },
         nullptr, QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: ")},
        {"corpo vazio", [](const TaxAuthorityRequest&) { return TestHttpResponse{}; }, nullptr,
         QStringLiteral("Erro ao obter resposta do webservice.")},
        {"resposta sem retConsStatServ",
         [](const TaxAuthorityRequest&) {
             TestHttpResponse r;
             r.body = TaxAuthorityStandIn::soapAnswer(QStringLiteral("NFeStatusServico4"), QString());
             return r;
         },
         nullptr, QStringLiteral("Erro ao obter resposta do webservice.\r\n<?xml")},
        {"mais lenta que o tempo limite", slow,
         [](TZERuNFe& c) { c.Configuracoes().WebServices().SetTimeOut(1000); }, QStringLiteral("Erro Interno: 28\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh component per case keeps one case's timeout from carrying into the next.
        TZERuNFe component;
        configureComponent(component, work);
        component.Configuracoes().WebServices().SetParams(standInServiceTable(sefaz.url(QString())));
        if (c.setup)
            c.setup(component);
        sefaz.on(QStringLiteral("nfeStatusServicoNF"), c.answer);
        const QString text = raisedText([&] { component.WebServices().StatusService.Execute(); });
        // Each failure text starts with the service prefix, then the case's own detail.
        EXPECT_TRUE(text.startsWith(prefix + c.expected)) << qPrintable(text);
        EXPECT_EQ(component.Status(), TNFeStatus::Idle);
    }
}

TEST_F(ComponentFixture, AnExpiredCertificateIsRefusedBeforeSendingUnlessTheCheckIsOff)
{
    ClockGuard guard;
    // Moving the clock 400 days ahead makes the loaded certificate read as expired.
    zedmar::Clock::setFixed(QDateTime::currentDateTime().addDays(400));
    const QString expiry = nfe.SSL().GetCertificateExpiry().toString(QStringLiteral("dd/MM/yyyy"));
    const QString text = raisedText([&] { nfe.WebServices().StatusService.Execute(); });
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nData de Validade do Certificado já expirou: ") + expiry)) << qPrintable(text);
    // The refusal comes before sending, so the server receives nothing.
    EXPECT_TRUE(sefaz.received().isEmpty());

    nfe.Configuracoes().Certificados().VerificarValidade = false;
    EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
}

TEST_F(ComponentFixture, AHandlingLogTurnsFailuresIntoFalseAndVisualizarShowsTheAnswer)
{
    QStringList log, shown;
    nfe.OnGerarLog = [&](const QString& line, bool& handled) {
        log << line;
        handled = line.startsWith(QLatin1String("ERRO: "));
    };
    nfe.OnVisualizar = [&](const QString& text) { shown << text; };
    nfe.Configuracoes().WebServices().Visualizar = true;

    EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
    EXPECT_EQ(log.first(), "Inicio TNFeStatusServico");
    ASSERT_EQ(shown.size(), 1);
    // Visualizar passes a summary of layout, environment, status, state and receipt time.
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Versão Layout: 4.00 \r\nAmbiente: 2\r\n")));
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Status Código: 107\r\nStatus Descrição: Serviço em Operação\r\nUF: SP\r\n"
                                                      "Recebimento: 10/05/2024 10:30:00\r\n")));

    sefaz.on(QStringLiteral("nfeStatusServicoNF"), [](const TaxAuthorityRequest&) { return TestHttpResponse{}; });
    EXPECT_FALSE(nfe.WebServices().StatusService.Execute());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("ERRO: WebService Consulta Status serviço:")));
}

TEST_F(ComponentFixture, TheVirtualAuthorityOfRsHasItsAnswerTimeCorrectedBeyondFiftyMinutes)
{
    ClockGuard guard;
    zedmar::Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(12, 0, 0)));
    nfe.Configuracoes().WebServices().SetUF(QStringLiteral("RS"));
    struct Case {
        QString answered;
        QTime expected;
    };
    // Times more than 50 minutes away from the 12:00 clock come back one hour earlier, whether
    // before or after; 50 minutes 30 seconds is kept.
    const QList<Case> cases{
        {QStringLiteral("2024-05-10T11:09:00-03:00"), QTime(10, 9, 0)},  // 51 minutes before
        {QStringLiteral("2024-05-10T12:51:00-03:00"), QTime(11, 51, 0)}, // 51 minutes after
        {QStringLiteral("2024-05-10T11:09:30-03:00"), QTime(11, 9, 30)}, // 50 minutes and 30 seconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answered.toStdString());
        sefaz.on(QStringLiteral("nfeStatusServicoNF"), [&](const TaxAuthorityRequest&) {
            TestHttpResponse r = statusAnswer(107, QStringLiteral("OK"));
            r.body.replace("2024-05-10T10:30:00-03:00", c.answered.toUtf8());
            // State 43 in the answer goes with the RS setting made above.
            r.body.replace("<cUF>35</cUF>", "<cUF>43</cUF>");
            return r;
        });
        EXPECT_TRUE(nfe.WebServices().StatusService.Execute());
        EXPECT_EQ(nfe.WebServices().StatusService.dhRecbto.time(), c.expected);
    }
    // RS requests go to a path under svrs.rs.gov.br.
    EXPECT_TRUE(sefaz.received().last().path.startsWith("/svrs.rs.gov.br/"));
}
