// The desk's emission buttons clicked as a user clicks them, against the stand-in tax
// authority and a loopback mail server: "Gerar | Transmitir" with what follows an authorised
// NF-e (DANFE, automatic e-mail, boleto offer) and what never follows a denial or a failure,
// "Gerar", the DANFE print (authorisation taken when the file lacks it, DPEC lookup), the
// e-mail in both models, promissory notes, the origin offer after a cancellation and the one
// NF-e component the desk's actions share.

#include "EventosFixture.h"

#include "fiscal/desk/RespostasAutorizacao.h"

#include "fiscal/desk/emissao/MontaNFe.h"
#include "fiscal/desk/eventos/EmailNFe.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/tools/UEnviaEmail.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/SecretStore.h"
#include "platform/forms/TDBEdit.h"
#include "platform/net/TestSmtpServer.h"
#include "platform/net/ZERuMail.h"
#include "platform/print/Report.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Pulls the 44-digit key from Id="NFe..."; a message without one yields an empty string, because
// captured() of a failed match is empty.
QString chaveDe(const QString& mensagem)
{
    static const QRegularExpression id(QStringLiteral("Id=\"NFe([0-9]{44})\""));
    return id.match(mensagem).captured(1);
}

// Same PDF-to-text helper as in the letter tests: the tool's standard output is returned, or an
// empty string if it fails.
QString textoDoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What one promissory-note print carried: the search expression on codnfs and the texts of the
// named labels.
struct Promissoria {
    QString busca;
    QMap<QString, QString> rotulos;
};

// Seeds a company, a customer, a payment plan and settings, then replaces the print, mail and
// authority hooks with recorders, so the desk's buttons run end to end without printers or a real
// server.
struct Emissao : EventosFixture {
    void SetUp() override
    {
        EventosFixture::SetUp();
        // The time zone mode is set before any document is built, so every emission time in these
        // tests follows it.
        TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
        // Clears any referenced key left by an earlier test, so the documents built here carry
        // none.
        emissao::ChaveReferenciada().clear();
        exec("update cidade set codibge = '3509502', coduf = 35 where codcid = 901");
        // Boletos are off by default; only the tests that expect the boleto offer turn BOLETOATIVO
        // on.
        exec("update empresa set cpfemp = '', ieemp = '111.222.333.444', iestemp = '', cepemp = '13010000', endemp = 'Rua das Flores', "
             "numemp = 100, baiemp = 'Centro', razemp = 'Loja Modelo Ltda', telemp = '1933334444', cstpis = '01', cstcofins = '01', "
             "regimeemp = 'Regime Normal', alisnemp = 0, emaemp = 'loja@modelo.com.br', BOLETOATIVO = 'N', BOLETOATIVO3 = 'N', "
             "BancoNumeroConta = '', BancoNumeroConta3 = ''");
        // Points the mail settings at the loopback host; the port comes later from usaServidor.
        exec("update config set aliquotadadosnfe = 0, msgdadosnfe = '', mensagem = '', impnomefan = 'N', leitoralternativo = 'N', "
             "obsfisco = '', confestnf = 'N', EMAILSMTP = '127.0.0.1', EMAILUSER = 'loja@modelo.com.br', EMAILNOME = 'Loja Modelo', "
             "EMAILSSL = 'N', EMAILTSL = 'S', EMAILCONFLEIT = 'N', EMAILASSUNTO = '', EMAILTEXTO = 'Segue a nota.', "
             "EMAILCONTADORENV = 'N', EMAILVENDENF = 'N'");
        exec("delete from difal");
        exec("insert into difal (coddif, SPD, RJD, CED, PRD) values (1, 12, 12, 12, 12)");
        exec("delete from cof where codcof = 9101");
        exec("insert into cof (codcof, cofcof, descof) values (9101, 5102, 'Venda de mercadoria')");
        exec("delete from fluxovenda where codven in (7, 8)");
        exec("insert into fluxovenda (codven, desven, praven, numven, ativo) values (7, 'Boleto 30 dias', 30, 1, 'S'), "
             "(8, 'Dinheiro', 0, 1, 'S')");
        exec("insert into cliente (codcli, tipcli, nomcli, razcli, cpfcli, endcli, numcli, baicli, cepcli, codcid, iefor, emacli) values "
             "(2, 'Física', 'Cliente Local', 'Cliente Local', '52998224725', 'Rua E', 50, 'Centro', '13000000', 901, '', "
             "'cliente@exemplo.com.br')");
        exec("update produto set idepro = 'P10', codigoncm = '22021000' where codpro = 10");
        // Selects ambiente 1, turns on the automatic e-mail and chooses the newer e-mail model;
        // tests change one field at a time through pagina.
        pagina([](nfsaida::PaginaNFe& p) {
            p.ambiente = 1;
            p.enviaEmail = true;
            p.emailModeloAntigo = false;
        });
        // The stored password matches conta(), so the loopback server accepts the login.
        SecretStore::setValue(QLatin1String(nfsaida::kSegredoEmail), QStringLiteral("senha-email"));

        // Chains onto the existing adjustment: counts each setup in configuracoes, runs the
        // previous adjustment, then makes the receipt poll's sleep a no-op so polling never waits.
        auto ajuste = nfeeventos::ComponenteDesk::AjusteDeTeste();
        nfeeventos::ComponenteDesk::AjusteDeTeste() = [this, ajuste](TZERuNFe& nfe) {
            ++configuracoes;
            ajuste(nfe);
            nfe.WebServices().ReceiptPoll.Sleep = [](unsigned) {};
        };
        // Counts DANFE prints and records the keys of every document in the set instead of
        // printing.
        nfeeventos::ComponenteDesk::ImprimeDanfe() = [this](TZERuNFe& nfe) {
            ++danfes;
            chavesNoDanfe.clear();
            for (int i = 0; i < nfe.NotasFiscais.Count(); ++i)
                chavesNoDanfe << nfe.NotasFiscais[i].GetKeyDigits();
        };
        // Records each note's search and label texts; only the first note is really printed, to
        // the PDF file, so its layout can be read back.
        nfeeventos::ComponenteDesk::ImprimePromissoria() = [this](print::Report& r, QWidget*) {
            Promissoria p;
            p.busca = r.autoSearchField(QStringLiteral("codnfs")).searchExpression;
            for (const char* nome : {"ppLabel42", "ppLabel50", "ppLabel51", "ppLabel48", "ppLabel43", "ppLabel44", "ppLabel87"})
                p.rotulos.insert(QLatin1String(nome), r.component(QLatin1String(nome)).text);
            if (promissorias.isEmpty()) {
                r.output.device = print::OutputSettings::Device::Pdf;
                r.output.fileName = pdfPromissoria();
                r.print(nullptr);
            }
            promissorias << p;
        };
        // Trusts the authority's CA for mail, so the TLS session to the loopback SMTP server
        // verifies.
        nfeeventos::AjusteDoEmail() = [](TZERuMail& m) { m.CAData = sefazAuthority().caCertificatePem(); };

        // Keeps the sent batch, counts the sends and answers with a receipt number, which is later
        // stored as RECIBONFE.
        sefaz.on(QStringLiteral("nfeAutorizacaoLote"), [this](const TaxAuthorityRequest& r) {
            enviado = r.message;
            ++envios;
            return standInAnswer(QStringLiteral("NFeAutorizacao4"),
                                 QStringLiteral("<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                                "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso"
                                                "</xMotivo><cUF>35</cUF><dhRecbto>2026-03-10T09:30:30-03:00</dhRecbto><infRec>"
                                                "<nRec>351000000054321</nRec><tMed>1</tMed></infRec></retEnviNFe>"));
        });
        // The protocol is built from the key of the last sent batch and the current cStat, xMotivo
        // and nProt members, so a test chooses authorisation, denial or rejection by setting them
        // before clicking.
        sefaz.on(QStringLiteral("nfeRetAutorizacaoLote"), [this](const TaxAuthorityRequest&) {
            return standInAnswer(QStringLiteral("NFeRetAutorizacao4"),
                                 QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                                "<verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000000054321</nRec><cStat>104</cStat>"
                                                "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2026-03-10T09:31:00-03:00</dhRecbto>")
                                     + protocolo(chaveDe(enviado), cStat, xMotivo, nProt, digestDe(enviado))
                                     + QStringLiteral("</retConsReciNFe>"));
        });
        // Echoes the asked key and always answers 100 with protocol 135260000000999, carrying
        // digestConsultado as its digest.
        sefaz.on(QStringLiteral("nfeConsultaNF"), [this](const TaxAuthorityRequest& r) {
            ++consultas;
            static const QRegularExpression ch(QStringLiteral("<chNFe>([0-9]{44})</chNFe>"));
            const QString chave = ch.match(r.message).captured(1);
            return standInAnswer(QStringLiteral("NFeConsultaProtocolo4"),
                                 QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                                "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
                                                "</xMotivo><cUF>35</cUF><dhRecbto>2026-03-10T09:32:00-03:00</dhRecbto><chNFe>")
                                     + chave + QStringLiteral("</chNFe>")
                                     + protocolo(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("135260000000999"),
                                                 digestConsultado)
                                     + QStringLiteral("</retConsSitNFe>"));
        });
    }
    // The hooks are static and would otherwise keep lambdas capturing this destroyed fixture; the
    // defaults are restored and the mail secret is removed.
    void TearDown() override
    {
        nfeeventos::ComponenteDesk::ImprimeDanfe() = [](TZERuNFe& nfe) { nfe.NotasFiscais.PrintDanfe(); };
        nfeeventos::ComponenteDesk::ImprimePromissoria() = [](print::Report& r, QWidget* pai) { r.print(pai); };
        nfeeventos::AjusteDoEmail() = {};
        SecretStore::remove(QLatin1String(nfsaida::kSegredoEmail));
        EventosFixture::TearDown();
    }

    /// The first promissory note as a PDF, kept with the pictures.
    static QString pdfPromissoria()
    {
        // The PDF goes under ZEDMAR_TEST_WORK/telas, and the folder is created first.
        const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/telas");
        QDir().mkpath(pasta);
        return pasta + QStringLiteral("/promissoria.pdf");
    }

    // Reads the desk's settings page, lets muda change it and writes it back, so other fields keep
    // their values.
    void pagina(const std::function<void(nfsaida::PaginaNFe&)>& muda)
    {
        nfsaida::ConfiguracoesDesk cfg(*dm->Connect);
        nfsaida::PaginaNFe p = cfg.Le();
        muda(p);
        cfg.Grava(p);
    }

    /// A typed NF-e 101 of customer 2 with one item of product 10 and an instalment on `plano`,
    /// due in a month; the desk open on it.
    qint64 notaDigitada(int plano = 7)
    {
        // The invoice is numbered 101, for customer 2, with total 30; the item and the single
        // instalment below both match that 30.
        exec("insert into nfsaida (numenfs, codcli, emisnfs, saidnfs, horanfs, codcof, codven, tiponfs, tipodoc, vlrnfs, totnfs, "
             "fretnfs, desnfs, voutnfs, vsegnfs, indFinal, indPres, tipofretenfs, dadicnfs, cancelada) values (101, 2, '2026-03-10', "
             "'2026-03-10', '09:20:00', 9101, 1, 'S', 'NFE', 30, 30, 0, 0, 0, 0, '1 - Consumidor Final', '1 - Presencial', "
             "'0 - Emitente', '', 'N')");
        const qint64 codnfs = scalar("select max(codnfs) from nfsaida").toLongLong();
        exec(QStringLiteral("insert into nfsaidaprod (codnfs, codpro, qtdpro, prepro, totpro, cfop, csticms, origem, codigoncm, unpro, "
                            "cstpis, cstcofins, aliquotaicms, valoricms, bcicms, tipoinsercao) values (%1, 10, 1, 30, 30, 5102, '00', '0', "
                            "'22021000', 'UN', '01', '01', 0, 0, 0, 'MANUAL')")
                 .arg(codnfs));
        exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, codven, datven, vlrven, codban) values (%1, 1, %2, '2026-04-09', 30, 1)")
                 .arg(codnfs)
                 .arg(plano));
        // The counter is set to the typed invoice's number, 101.
        exec("update config set numenfs = 101");
        TFrmNFSaida* f = abre();
        // The returned code is valid even if the form failed to open, so callers check form_
        // separately.
        if (f)
            f->Desk().AbreNota(codnfs);
        return codnfs;
    }

    /// Sends the e-mail dialog with what it proposes when it opens modally.
    void enviaDialogoQuandoAbrir()
    {
        // Same 10 ms polling as the letter helper; it records the proposed recipient before
        // pressing send.
        auto* espera = new QTimer(form_);
        espera->setInterval(10);
        QObject::connect(espera, &QTimer::timeout, espera, [this, espera] {
            auto* d = qobject_cast<desktools::TFrmEnviaEmail*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            espera->stop();
            espera->deleteLater();
            paraProposto = d->EditPara->text();
            d->BtnEnviar->click();
        });
        espera->start();
    }

    QString linha(qint64 codnfs, const char* colunas)
    {
        // Returns the first row, or an empty string when there is none; the expectations read it
        // as the columns joined by '|', with '-' where a column is empty.
        return test::rows(*dm->Connect, QStringLiteral("select %1 from nfsaida where codnfs = %2").arg(QLatin1String(colunas)).arg(codnfs))
            .value(0);
    }
    /// The pictures of the data, items and instalments tabs and the colour of the key, protocol
    /// and receipt fields (one colour when they agree).
    QString aparencia() const
    {
        // removeDuplicates turns three equal styles into one, so agreeing fields read as a single
        // colour; an authorised invoice gives "4 5 6 " plus one grey style.
        QStringList cores;
        for (TDBEdit* e : {form_->DBEdit10, form_->DBEdit6, form_->DBEditRecibo})
            cores << e->styleSheet();
        cores.removeDuplicates();
        return QStringLiteral("%1 %2 %3 ")
                   .arg(form_->ImagemAba(form_->TabSheet1))
                   .arg(form_->ImagemAba(form_->TabSheet2))
                   .arg(form_->ImagemAba(form_->TabSheet3)) +
               cores.join(u'/');
    }
    QString naPastaNFe(const QString& nome) const { return ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\") + nome); }
    bool perguntouBoleto(const ScriptedDialogs& d) const
    {
        // The match is exact, leading space included, so a reworded offer makes this check return
        // false.
        return d.messages().contains(QStringLiteral(" Gostaria de gerar o BOLETO desta fatura ?"));
    }

    // The credentials the loopback server demands; they match the stored secret and EMAILUSER.
    TestSmtpServer::Options conta()
    {
        TestSmtpServer::Options o;
        o.user = QStringLiteral("loja@modelo.com.br");
        o.password = QStringLiteral("senha-email");
        return o;
    }
    // The server's port is only known at run time, so it is written into config before the click.
    void usaServidor(const TestSmtpServer& servidor) { exec(QStringLiteral("update config set EMAILPORTA = %1").arg(servidor.port())); }

    // Counts how often the NF-e component was set up; the shared-component test expects 1, then 2.
    int configuracoes = 0;
    int danfes = 0;
    QStringList chavesNoDanfe; ///< the keys of the documents the last DANFE was printed from
    int envios = 0;
    int consultas = 0;
    QString enviado;
    // The digest the lookup answer carries; tests that expect the lookup to be accepted set it to
    // the document's own digest first.
    QString digestConsultado = QStringLiteral("x");
    // Defaults to an authorised outcome; the denial test overwrites cStat, xMotivo and nProt for
    // each case.
    int cStat = 100;
    QString xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    QString nProt = QStringLiteral("135260000000777");
    QString paraProposto;
    QList<Promissoria> promissorias;
};

} // namespace

// ---- "Gerar | Transmitir"

TEST_F(Emissao, AnAuthorisedNFeIsStoredPrintedMailedAndOffersItsBoleto)
{
    // Turning boletos on with an account makes the boleto offer possible after the mail.
    exec("update empresa set BOLETOATIVO = 'S', BancoNumeroConta = '12345-6'");
    TestSmtpServer servidor(sefazAuthority(), conta());
    usaServidor(servidor);
    const qint64 codnfs = notaDigitada();
    ASSERT_NE(form_, nullptr);
    // The timer is armed before the click, because the mail dialog opens modally inside it.
    enviaDialogoQuandoAbrir();
    dialogs.answer(MsgResult::No); // the boleto offer
    form_->cxButton22->click();

    ASSERT_EQ(envios, 1) << dialogs.messages().join(" | ").toStdString();
    ASSERT_TRUE(sefaz.received().first().schemaValid) << sefaz.received().first().schemaError.toStdString();
    const QString chave = chaveDe(enviado);
    ASSERT_TRUE(IsValidAccessKey(chave));
    // Key, protocol and receipt all come from the authority answers defined in SetUp.
    EXPECT_EQ(linha(codnfs, "CHAVENFS, PROTOCOLONFE, RECIBONFE"), chave + QStringLiteral("|135260000000777|351000000054321"));
    EXPECT_TRUE(scalar(QStringLiteral("select ARQXML from nfsaida where codnfs = %1").arg(codnfs)).contains(QStringLiteral("<protNFe")));
    EXPECT_TRUE(QFile::exists(naPastaNFe(chave + QStringLiteral("-nfe.xml"))));
    EXPECT_TRUE(QFile::exists(naPastaNFe(chave + QStringLiteral("-nfe.pdf"))));
    // One DANFE print through the hook; the PDF on disk checked above is written separately.
    EXPECT_EQ(danfes, 1);

    // The automatic e-mail: the dialog proposed the customer, the mail carries the key's XML
    // and the DANFE PDF over an encrypted, logged-in session.
    EXPECT_EQ(paraProposto, QStringLiteral("cliente@exemplo.com.br"));
    ASSERT_EQ(servidor.messages().size(), 1);
    const TestSmtpMessage m = servidor.messages().first();
    EXPECT_EQ(m.rcptTo, (QList<QByteArray>{"cliente@exemplo.com.br"}));
    EXPECT_TRUE(m.encryptedAtAuth);
    EXPECT_EQ(m.password, QStringLiteral("senha-email"));
    EXPECT_TRUE(m.data.contains("filename=\"" + chave.toLatin1() + "-nfe.xml\""));
    EXPECT_TRUE(m.data.contains("filename=\"" + chave.toLatin1() + "-nfe.pdf\""));

    // The boleto offer came after the mail.
    EXPECT_TRUE(perguntouBoleto(dialogs)) << dialogs.messages().join(" | ").toStdString();
    // The desk shows the invoice as authorised: all tabs done, key fields grey.
    EXPECT_EQ(aparencia(), QStringLiteral("4 5 6 background-color: rgb(224, 226, 235);"));
    foto(QStringLiteral("transmitida"));
}

// Two outcomes are run: 302 is a denial that carries a protocol, and 611 is a rejection without
// one; neither may print, mail or offer the boleto.
TEST_F(Emissao, ADenialOrAFailureIsNeitherPrintedNorMailedNorOffered)
{
    exec("update empresa set BOLETOATIVO = 'S', BancoNumeroConta = '12345-6'");
    TestSmtpServer servidor(sefazAuthority(), conta());
    usaServidor(servidor);
    const struct {
        int cStat;
        const char* xMotivo;
        const char* mensagem;
    } casos[] = {
        {302, "Uso Denegado: Irregularidade fiscal do destinatario", "Uso DENEGADO pela SEFAZ: 302"},
        {611, "Rejeicao: cEAN invalido", "Erro: "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cStat);
        ScriptedDialogs dialogs;
        exec("delete from nfsaida");
        cStat = c.cStat;
        xMotivo = QString::fromUtf8(c.xMotivo);
        // Only the denial carries a protocol number; the rejection gets an empty one.
        nProt = c.cStat == 302 ? QStringLiteral("135260000000302") : QString();
        danfes = 0;
        const qint64 codnfs = notaDigitada();
        ASSERT_NE(form_, nullptr);
        form_->cxButton22->click();
        const QString chave = chaveDe(enviado);
        // Neither the key nor the protocol is stored after a denial or a rejection.
        EXPECT_EQ(linha(codnfs, "CHAVENFS, PROTOCOLONFE"), QStringLiteral("-|-")) << dialogs.messages().join(" | ").toStdString();
        EXPECT_FALSE(QFile::exists(naPastaNFe(chave + QStringLiteral("-nfe.pdf"))));
        EXPECT_EQ(danfes, 0);
        EXPECT_TRUE(servidor.messages().isEmpty());
        EXPECT_FALSE(perguntouBoleto(dialogs));
        ASSERT_FALSE(dialogs.messages().isEmpty());
        EXPECT_TRUE(dialogs.messages().last().startsWith(QString::fromUtf8(c.mensagem))) << dialogs.messages().last().toStdString();
        // Picture 10 on the first tab and a red style mark the failed state.
        EXPECT_TRUE(aparencia().startsWith(QStringLiteral("10 ")));
        EXPECT_TRUE(aparencia().endsWith(QStringLiteral(" background-color: rgb(255, 217, 217);"))) << aparencia().toStdString();

        if (c.cStat == 302) {
            // The denied document stays denied for the print and the e-mail buttons too.
            for (QPushButton* b : {form_->cxButton24, form_->cxButton21}) {
                dialogs.clear();
                b->click();
                EXPECT_TRUE(dialogs.messages().value(0).contains(QStringLiteral("DENEGADO"))) << dialogs.messages().join(" | ").toStdString();
            }
            EXPECT_EQ(danfes, 0);
            EXPECT_TRUE(servidor.messages().isEmpty());
        }
        form_->close();
    }
}

// Gerar builds and signs the document, then keeps the XML and PDF without contacting the authority
// and without filling the key or ARQXML.
TEST_F(Emissao, GerarSignsAndKeepsTheFilesWithoutSending)
{
    const qint64 codnfs = notaDigitada();
    ASSERT_NE(form_, nullptr);
    form_->cxButton28->click();
    EXPECT_TRUE(sefaz.received().isEmpty());
    const QString idnfe = linha(codnfs, "IDNFE");
    // The key is the first 44 characters of the stored file's name.
    const QString chave = QFileInfo(idnfe).fileName().left(44);
    ASSERT_TRUE(IsValidAccessKey(chave)) << idnfe.toStdString();
    EXPECT_EQ(QFileInfo(idnfe).absoluteFilePath(), QFileInfo(naPastaNFe(chave + QStringLiteral("-nfe.xml"))).absoluteFilePath());
    EXPECT_TRUE(QFile::exists(idnfe));
    EXPECT_TRUE(QFile::exists(naPastaNFe(chave + QStringLiteral("-nfe.pdf"))));
    EXPECT_EQ(linha(codnfs, "CHAVENFS, ARQXML"), QStringLiteral("-|-"));
    // cNF is a random code, not the number.
    QFile xml(idnfe);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(xml.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("<nNF>101</nNF>")));
    // Neither the invoice number 101 nor the next number 102, padded to eight digits, may appear
    // as cNF.
    EXPECT_FALSE(texto.contains(QStringLiteral("<cNF>00000101</cNF>")) || texto.contains(QStringLiteral("<cNF>00000102</cNF>")));
}

// ---- prints

TEST_F(Emissao, PrintingATransmittedInvoiceWithoutItsAuthorisationTakesItFromTheAuthority)
{
    const NotaTeste n = autorizada(101);
    // Matching the digest lets the looked-up protocol be attached to the stored document.
    digestConsultado = digestDe(n.xml);
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    f->cxButton24->click();
    // The file lacked the protocol, so printing first looked it up once, then wrote nProt
    // 135260000000999 into the file.
    EXPECT_EQ(consultas, 1) << dialogs.messages().join(" | ").toStdString();
    EXPECT_EQ(danfes, 1);
    QFile arquivo(naPastaNFe(n.chave + QStringLiteral("-nfe.xml")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll().contains("<nProt>135260000000999</nProt>"));
    arquivo.close();

    // The file holds it now: the next print asks nothing.
    f->cxButton24->click();
    // The file now holds the protocol, so the second print makes no lookup.
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(danfes, 2);
    EXPECT_TRUE(f->cxButton24->isEnabled());
}

TEST_F(Emissao, ADocumentIssuedInTheDpecContingencyIsLookedUpBeforeItIsPrinted)
{
    // Only the DPEC document must be looked up before printing; numbers 201 and 202 give each pass
    // its own key.
    for (const bool dpec : {false, true}) {
        SCOPED_TRACE(dpec);
        ScriptedDialogs dialogs;
        exec("delete from nfsaida");
        consultas = 0;
        // The signer's set is emptied so it holds only this pass's document.
        assinador.NotasFiscais.Clear();
        NotaFiscal& doc = assinador.NotasFiscais.AddNote();
        FillBasic(doc.NFe);
        doc.NFe.ide.nNF = dpec ? 201 : 202;
        doc.NFe.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
        if (dpec) {
            doc.NFe.ide.tpEmis = TfisTipoEmissao::teDPEC;
            doc.NFe.ide.dhCont = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
            doc.NFe.ide.xJust = QStringLiteral("Falha de comunicacao com a SEFAZ");
        }
        doc.Sign();
        const QString chave = doc.GetKeyDigits();
        // The lookup answer carries this digest, so it matches the document signed just above.
        digestConsultado = doc.NFe.Signature.DigestValue;
        // Generated, not transmitted: the file alone.
        QFile f(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe\\") + chave + QStringLiteral("-nfe.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc.GetSignedXml().toUtf8());
        f.close();
        // C++ escaping leaves two backslashes per separator in the SQL text for IDNFE.
        exec(QStringLiteral("insert into nfsaida (NUMENFS, CODCLI, CODVEN, EMISNFS, TIPONFS, TIPODOC, IDNFE, CANCELADA) values "
                            "(%1, 1, 1, '2026-03-10', 'S', 'NFE', 'c:\\\\Zedmar\\\\nfe\\\\%2-nfe.xml', 'N')")
                 .arg(doc.NFe.ide.nNF)
                 .arg(chave));
        TFrmNFSaida* desk = abre();
        ASSERT_NE(desk, nullptr);
        desk->Desk().AbreNota(scalar("select max(codnfs) from nfsaida").toLongLong());
        const int antes = danfes;
        desk->cxButton24->click();
        EXPECT_EQ(danfes, antes + 1) << dialogs.messages().join(" | ").toStdString();
        // Only the DPEC pass looks the document up.
        EXPECT_EQ(consultas, dpec ? 1 : 0);
        // The lookup keeps the document: the DANFE is printed from it.
        EXPECT_EQ(chavesNoDanfe, QStringList{chave});
        form_->close();
    }
}

// ---- e-mail

TEST_F(Emissao, TheMailClientModelHandsBothFilesToTheUsersMailProgram)
{
    // The older e-mail model hands the message to the user's mail program, which services->mails
    // records.
    pagina([](nfsaida::PaginaNFe& p) { p.emailModeloAntigo = true; });
    const NotaTeste n = autorizada(101);
    exec(QStringLiteral("update nfsaida set CODCLI = 2 where codnfs = %1").arg(n.codnfs));
    digestConsultado = digestDe(n.xml);
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    f->cxButton21->click();
    ASSERT_EQ(services->mails.size(), 1) << dialogs.messages().join(" | ").toStdString();
    const MailMessage& m = services->mails.first();
    EXPECT_EQ(m.recipients, QStringList{QStringLiteral("cliente@exemplo.com.br")});
    EXPECT_EQ(m.sender, QStringLiteral("loja@modelo.com.br"));
    EXPECT_EQ(m.subject, QStringLiteral("LOJA MODELO - NF: 101 / 09/03/2026"));
    EXPECT_EQ(m.body, QStringLiteral("Segue em anexo a Nota Nº: 101"));
    // showDialog is set so the mail program shows the message before it is sent.
    EXPECT_TRUE(m.showDialog);
    ASSERT_EQ(m.attachments.size(), 2);
    EXPECT_TRUE(m.attachments[0].endsWith(n.chave + QStringLiteral("-nfe.pdf"))) << m.attachments[0].toStdString();
    // The second attachment is the XML: its name contains the key.
    EXPECT_TRUE(m.attachments[1].contains(n.chave)) << m.attachments[1].toStdString();
    for (const QString& a : m.attachments)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
}

TEST_F(Emissao, TheMailDialogsRecipientsAllGetTheInvoiceAndACancelledOneCarriesItsMark)
{
    TestSmtpServer servidor(sefazAuthority(), conta());
    usaServidor(servidor);
    const NotaTeste n = autorizada(101);
    exec(QStringLiteral("update nfsaida set CODCLI = 2, CANCELADA = 'S' where codnfs = %1").arg(n.codnfs));
    // Two addresses separated by ';' must become two RCPT recipients.
    exec("update cliente set EMACLI = 'cliente@exemplo.com.br; compras@exemplo.com.br' where codcli = 2");
    digestConsultado = digestDe(n.xml);
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    enviaDialogoQuandoAbrir();
    f->cxButton21->click();
    ASSERT_EQ(servidor.messages().size(), 1) << dialogs.messages().join(" | ").toStdString();
    EXPECT_EQ(servidor.messages().first().rcptTo, (QList<QByteArray>{"cliente@exemplo.com.br", "compras@exemplo.com.br"}));
    const QString pdf = naPastaNFe(n.chave + QStringLiteral("-nfe.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // The PDF is rebuilt for the cancelled invoice and carries the cancellation mark.
    EXPECT_TRUE(textoDoPdf(pdf).contains(QStringLiteral("CANCELADA"), Qt::CaseInsensitive)) << textoDoPdf(pdf).left(600).toStdString();

    // The dialog closed without sending sends nothing.
    auto* espera = new QTimer(form_);
    // Closes the dialog instead of sending it; the message count must stay at 1.
    QObject::connect(espera, &QTimer::timeout, espera, [espera] {
        if (auto* d = qobject_cast<desktools::TFrmEnviaEmail*>(QApplication::activeModalWidget())) {
            espera->stop();
            espera->deleteLater();
            d->Close();
        }
    });
    espera->start(10);
    f->cxButton21->click();
    EXPECT_EQ(servidor.messages().size(), 1);
}

// ---- promissory notes

TEST_F(Emissao, PromissoryNotesPrintOnePerInstalmentWithItsTexts)
{
    const qint64 codnfs = notaDigitada(8);
    ASSERT_NE(form_, nullptr);
    exec(QStringLiteral("delete from nfsaidavenc where codnfs = %1").arg(codnfs));
    // Three instalments: 10, 10 and 1234.5, with the last one due on 2026-06-10.
    exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, codven, datven, vlrven, codban) values (%1, 1, 8, '2026-04-10', 10, 1), "
                        "(%1, 2, 8, '2026-05-10', 10, 1), (%1, 3, 8, '2026-06-10', 1234.5, 1)")
             .arg(codnfs));
    form_->Desk().AbreNota(codnfs);
    form_->cxButton38->click();
    ASSERT_EQ(promissorias.size(), 3) << dialogs.messages().join(" | ").toStdString();
    for (const Promissoria& p : promissorias) {
        EXPECT_EQ(p.busca, QString::number(codnfs));
        EXPECT_EQ(p.rotulos.value(QStringLiteral("ppLabel48")), QStringLiteral("101"));
    }
    // The last note: due 2026-06-10 gives day 10, "junho" and 2026; 1234.5 is written in words
    // containing "DUZENTOS E TRINTA E QUATRO" and in figures as "1234,50" once the thousands dots
    // are removed.
    const QMap<QString, QString> ultima = promissorias.last().rotulos;
    EXPECT_EQ(ultima.value(QStringLiteral("ppLabel42")), QStringLiteral("10"));
    EXPECT_EQ(ultima.value(QStringLiteral("ppLabel50")).toLower(), QStringLiteral("junho"));
    EXPECT_EQ(ultima.value(QStringLiteral("ppLabel51")), QStringLiteral("2026"));
    EXPECT_TRUE(ultima.value(QStringLiteral("ppLabel43")).contains(QStringLiteral("JUNHO"))) << ultima.value(QStringLiteral("ppLabel43")).toStdString();
    EXPECT_TRUE(ultima.value(QStringLiteral("ppLabel44")).contains(QStringLiteral("DUZENTOS E TRINTA E QUATRO")))
        << ultima.value(QStringLiteral("ppLabel44")).toStdString();
    EXPECT_TRUE(ultima.value(QStringLiteral("ppLabel87")).remove(QLatin1Char('.')).contains(QStringLiteral("1234,50")))
        << ultima.value(QStringLiteral("ppLabel87")).toStdString();
    // The seed template reads the invoice's customer.
    const QString texto = textoDoPdf(pdfPromissoria());
    EXPECT_TRUE(texto.contains(QStringLiteral("NOTA PROMISSÓRIA"))) << texto.left(500).toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente Local"))) << texto.left(800).toStdString();

    // A customer without CPF or CNPJ is asked about; no instalments are refused.
    promissorias.clear();
    dialogs.clear();
    // A customer without CPF and CNPJ and an invoice without instalments: the button asks about
    // the document, then stops at the missing instalment, and prints nothing.
    exec("update cliente set cpfcli = '', cnpcli = '' where codcli = 2");
    exec(QStringLiteral("delete from nfsaidavenc where codnfs = %1").arg(codnfs));
    form_->Desk().AbreNota(codnfs);
    dialogs.answer(MsgResult::No);
    form_->cxButton38->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Cliente sem CNPJ ou CPF cadastrado, deseja cadastrar do CPF/CNPJ agora ?"),
                                               QStringLiteral("É necessário GRAVAR o VENCIMENTO antes de prosseguir.")}));
    EXPECT_TRUE(promissorias.isEmpty());
}

// ---- cancellation: the origin document

TEST_F(Emissao, ACancelledHandOverOffersItsOriginDocumentWhenItStillExists)
{
    // Only the sale 120 and the order 121 exist; service order 122 is removed, so no origin is
    // offered for it.
    exec("delete from venda where codven = 120");
    exec("delete from pedido where codped = 121");
    exec("delete from os where codos = 122");
    exec("insert into venda (codven) values (120)");
    exec("insert into pedido (codped) values (121)");
    const struct {
        const char* tipo;
        int numero;
        const char* pergunta;
    } casos[] = {
        {"VEN", 120, "A Venda (Nº: 120) que originou essa nota ainda existe, gostaria de exclui-la agora para que os itens voltem ao estoque ?"},
        {"PED", 121, "O Pedido (Nº: 121) que originou essa nota ainda existe, gostaria de exclui-lo agora para que os itens voltem ao estoque ?"},
        {"OS", 122, nullptr},
    };
    int numero = 101;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        ScriptedDialogs dialogs;
        exec("delete from nfsaida");
        const NotaTeste n = autorizada(numero++);
        exec(QStringLiteral("update nfsaida set NUMEROPED = %1, TIPOTRANS = '%2' where codnfs = %3").arg(c.numero).arg(QLatin1String(c.tipo)).arg(n.codnfs));
        respondeEventos(135, QStringLiteral("Evento registrado e vinculado a NF-e"));
        TFrmNFSaida* f = abreNota(n);
        ASSERT_NE(f, nullptr);
        // Yes confirms the cancellation, the reason is typed, and No declines the origin offer
        // when it appears.
        dialogs.answer(MsgResult::Yes).type(QStringLiteral("Pedido cancelado pelo cliente")).answer(MsgResult::No);
        f->cxButton23->click();
        EXPECT_EQ(linha(n.codnfs, "CANCELADA"), QStringLiteral("S"));
        // The origin question must appear exactly in the cases that have one.
        EXPECT_EQ(dialogs.messages().contains(QString::fromUtf8(c.pergunta ? c.pergunta : "")), c.pergunta != nullptr)
            << dialogs.messages().join(" | ").toStdString();
        if (!c.pergunta) {
            // Without an origin, the cancellation confirmation is the last dialog shown.
            EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Confirma Cancelamento?"));
        }
        form_->close();
    }
}

// ---- one component

TEST_F(Emissao, TheDesksActionsShareOneComponentSetUpOnceUntilTheSettingsChange)
{
    // Build, service status and DANFE must all reuse one component that is set up once.
    const qint64 codnfs = notaDigitada(8);
    ASSERT_NE(form_, nullptr);
    form_->cxButton28->click(); // the build and its PDF
    form_->cxButton26->click(); // the service status
    form_->cxButton24->click(); // the DANFE
    EXPECT_EQ(configuracoes, 1) << dialogs.messages().join(" | ").toStdString();
    EXPECT_EQ(danfes, 1);
    EXPECT_FALSE(linha(codnfs, "IDNFE").isEmpty());

    // Leaving the settings tab reads them again, once.
    form_->PageControl1->setCurrentWidget(form_->TabSheet5);
    form_->PageControl1->setCurrentWidget(form_->TabSheet1);
    form_->cxButton26->click();
    form_->cxButton26->click();
    EXPECT_EQ(configuracoes, 2);
}

// Gerar run from the list tab must leave the list intact and its cursor on the generated invoice.
TEST_F(Emissao, GerarOnTheListTabKeepsTheListOnTheInvoice)
{
    const NotaTeste outra = autorizada(90);
    const qint64 codnfs = notaDigitada(8);
    ASSERT_NE(form_, nullptr);
    form_->PageControl1->setCurrentWidget(form_->TabSheet4);
    TADOQuery& lista = *dm->QuNFSaida;
    ASSERT_GE(lista.RecordCount(), 2);
    // The list's cursor is placed on the typed invoice, so Gerar works on that row.
    ASSERT_TRUE(lista.Locate(QStringLiteral("CODNFS"), codnfs));
    form_->cxButton28->click();
    EXPECT_FALSE(linha(codnfs, "IDNFE").isEmpty()) << dialogs.messages().join(" | ").toStdString();
    EXPECT_GE(lista.RecordCount(), 2);
    EXPECT_EQ(lista.FieldByName(QStringLiteral("CODNFS"))->AsLargeInt(), codnfs);
    // The other invoice is still in the list after Gerar.
    EXPECT_TRUE(lista.Locate(QStringLiteral("CODNFS"), outra.codnfs));
}
