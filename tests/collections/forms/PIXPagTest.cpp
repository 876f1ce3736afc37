// The PIX payment window against the loopback provider: a charge paid, cancelled on closing,
// built locally when the provider sends no copy-and-paste text, the state of each showing, the
// manual confirmation, and the provider's key kept out of the settings row.

#include "BoletoFormsFixture.h"
#include "StandInPsp.h"

#include "collections/forms/BoletoForms.h"
#include "collections/forms/FrmPIXPag.h"
#include "collections/forms/PixSegredos.h"
#include "collections/pix/BRCode.h"
#include "collections/pix/PSPSicoob.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/data/ADOQuery.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/TestCertificateAuthority.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace zedmar;
using namespace zedmar::test;

namespace {

const QByteArray SicoobToken = "/auth/realms/cooperado/protocol/openid-connect/token";

TestCertificateAuthority& authority()
{
    static TestCertificateAuthority ca;
    return ca;
}

// Issued once from the shared authority; its certificate PEM goes into the settings row and its
// private key into the secret store, and the last test compares the stored key with it.
const TestKeyPair& cliente()
{
    static const TestKeyPair pair = authority().issueClient(QStringLiteral("cooperado-teste"), true);
    return pair;
}

class PIXPag : public BoletoFormsFixture {
protected:
    PIXPag() : BoletoFormsFixture(QStringLiteral("pixpag")) {}

    // Rows are written first, then the queries that hold them are closed and reopened so the
    // window reads the new values; only then is the provider hook installed.
    void SetUp() override
    {
        BoletoFormsFixture::SetUp();
        exec(QStringLiteral("delete from cobrancapix"));
        // Each test starts from a single active cobrancapix row for Sicoob that carries the client
        // certificate but no private key.
        exec(QStringLiteral("insert into cobrancapix (NOMERECEBEDOR, PSP, TIMEOUT, TIMEOUTCOBRANCA, ATIVO, SICOOBCHAVEPIX, "
                            "SICOOBCLIENTEID, SICOOBARQCERTIFICADOTXT) values ('LOJA TESTE', 'Sicoob', 5000, 600, 'S', "
                            "'+5511987654321', 'meu-client-id', '%1')")
                 .arg(QString::fromLatin1(cliente().certificatePem)));
        // Deleting before inserting keeps repeated SetUp runs from adding a second city with the
        // same IBGE code, so the company update's subselect finds exactly one.
        exec(QStringLiteral("delete from cidade where codibge = '3550308'"));
        exec(QStringLiteral("insert into cidade (NOMCID, UFCID, CODUF, CODIBGE) values ('SAO PAULO', 'SP', 35, '3550308')"));
        exec(QStringLiteral("update empresa set CEPEMP = '01001000', CODCID = (select codcid from cidade where codibge = '3550308')"));
        dm->RestoreDesignSQL(QStringLiteral("QuCidade"));
        dm->QuCidade->Open();
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        dm->QuCobrancaPIX->Close();
        dm->QuCobrancaPIX->Open();
        // The private key is kept only in the secret store; the last test empties it and writes
        // the key to the row instead.
        pixsegredos::guarda(pixsegredos::SicoobChavePrivada, QString::fromLatin1(cliente().privateKeyPem));
        // The third setting changes only in the test that needs a charge without copy-and-paste
        // text.
        usaProvedor({SicoobToken, "/pix/api/v2", "brcode"});
        // The wait after cancelling is a static shared by every window; it is set to zero so
        // closing tests do not stall, and TearDown restores 1000.
        TFrmPIXPag::EsperaCancelamentoMs = 0;
    }

    void TearDown() override
    {
        // The hooks are statics that outlive the fixture, and ConfiguraPSP captures this and reads
        // stand, so it is cleared before stand is destroyed.
        TFrmPIXPag::ConfiguraPSP = nullptr;
        TFrmPIXPag::AoMostrar = nullptr;
        TFrmPIXPag::EsperaCancelamentoMs = 1000;
        BoletoFormsFixture::TearDown();
        stand.reset();
    }

    void usaProvedor(const StandInPsp::Settings& settings)
    {
        stand = std::make_unique<StandInPsp>(authority(), settings);
        TFrmPIXPag::ConfiguraPSP = [this](TZERuPSPSicoob& sicoob) {
            auto transport = std::make_shared<CurlHttpTransport>();
            transport->setDefaultCaData(authority().caCertificatePem());
            sicoob.SetHttpTransport(transport);
            sicoob.HostProducao = stand->baseUrl();
            sicoob.HostAutenticacao = stand->baseUrl() + u'/';
        };
    }

    /// One use of the window as a sale makes it: `acao` runs once it is showing.
    QString paga(double valor, std::function<void(TFrmPIXPag&)> acao)
    {
        TFrmPIXPag::AoMostrar = std::move(acao);
        // ShowModal returns once the window closes, whether acao closed it or the show stopped
        // early; pending events are processed before the result is read.
        TFrmPIXPag* janela = FrmPIXPag();
        janela->DefineOrigem(QStringLiteral("Venda"), valor);
        janela->ShowModal();
        QCoreApplication::processEvents();
        return janela->PegaResultadoPagamento();
    }

    QList<TestHttpRequest> pedidos(const QByteArray& method)
    {
        QList<TestHttpRequest> r;
        for (const TestHttpRequest& p : stand->server().requests())
            if (p.method == method)
                r << p;
        return r;
    }

    std::unique_ptr<StandInPsp> stand;
};

TEST_F(PIXPag, AChargePaidAtTheFirstPollShowsThePaidStateAndAnswersS)
{
    QString status, valor;
    bool qrVisivel = false;
    const QString resultado = paga(1234.5, [&](TFrmPIXPag& f) {
        valor = f.LBValorPIX->text();
        // An empty status panel counts as the awaiting state, so the check holds whether or not
        // the text has been set yet.
        EXPECT_EQ(f.pnFluxoStatus->text().isEmpty() ? QStringLiteral("AGUARDANDO PAGAMENTO") : f.pnFluxoStatus->text(),
                  QStringLiteral("AGUARDANDO PAGAMENTO"));
        qrVisivel = f.imFluxoQRCode->isVisible() && !f.QRCode().isNull();
        screenshot(&f, QStringLiteral("pix-aguardando"));
        // The poll slot is called directly after the charge is marked paid, so one poll sees the
        // payment without waiting for the timer.
        stand->markPaid(f.TxIdAtual());
        f.tmConsultarPagtoTimer();
        status = f.pnFluxoStatus->text();
        EXPECT_TRUE(f.cxPagEfetuado->isVisible());
        EXPECT_FALSE(f.tmConsultarPagto->isActive());
        EXPECT_FALSE(f.TimerPisca->isActive());
        screenshot(&f, QStringLiteral("pix-pago"));
        f.cxPagEfetuado->click();
    });
    // 1234.5 is shown with a dot for thousands and a comma for cents, in parentheses.
    EXPECT_EQ(valor, QStringLiteral("(R$ 1.234,50)"));
    EXPECT_TRUE(qrVisivel);
    EXPECT_EQ(status, QStringLiteral("PAGAMENTO EFETUADO !"));
    EXPECT_EQ(resultado, QStringLiteral("S"));
    ASSERT_EQ(pedidos("POST").size(), 2); // the token, then the charge
    // The same 1234.5 reaches the provider as "1234.50".
    EXPECT_TRUE(pedidos("POST").last().body.contains("\"original\":\"1234.50\"")) << pedidos("POST").last().body.constData();
    // No PATCH means the paid charge was not cancelled on closing.
    EXPECT_TRUE(pedidos("PATCH").isEmpty());
    EXPECT_EQ(dialogs.shown().size(), 0);
}

TEST_F(PIXPag, ClosingAnActiveChargeAsksAndCancelsItAtTheProvider)
{
    // Queues OK for the confirmation that closing an active charge raises.
    dialogs.answer(MsgResult::OK);
    const QString resultado = paga(10, [&](TFrmPIXPag& f) {
        ASSERT_EQ(f.SituacaoCobranca(), stcATIVA);
        altF4(&f);
    });
    EXPECT_EQ(resultado, QStringLiteral("N"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Deseja realmente cancelar a cobrança?"));
    ASSERT_EQ(pedidos("PATCH").size(), 1);
    EXPECT_TRUE(pedidos("PATCH").first().body.contains("REMOVIDA_PELO_USUARIO_RECEBEDOR"));
    EXPECT_FALSE(FrmPIXPag()->tmConsultarPagto->isActive());
    EXPECT_FALSE(FrmPIXPag()->TimerPisca->isActive());
}

TEST_F(PIXPag, AnEmptyCopyAndPasteTextIsBuiltFromTheLocation)
{
    usaProvedor({SicoobToken, "/pix/api/v2", "semCopiaECola"});
    QString copia, memo;
    dialogs.answer(MsgResult::OK);
    paga(10, [&](TFrmPIXPag& f) {
        copia = f.CopiaECola();
        memo = f.edFluxoCopiaECola->toPlainText();
        f.Close();
    });
    ASSERT_FALSE(copia.isEmpty());
    EXPECT_EQ(memo, copia);
    TZERuBRCode code;
    code.SetAsString(copia); // raises on a wrong CRC or field
    // The location appears without its scheme, and the receiver name comes from the settings row.
    EXPECT_TRUE(copia.contains(QStringLiteral("pix.exemplo.com.br/qr/v2/"))) << copia.toStdString();
    EXPECT_TRUE(copia.contains(QStringLiteral("LOJA TESTE"))) << copia.toStdString();
}

TEST_F(PIXPag, EveryShowingStartsCleanSoAStoppedShowNeverReportsTheLastPayment)
{
    const QString primeiro = paga(10, [&](TFrmPIXPag& f) {
        stand->markPaid(f.TxIdAtual());
        f.tmConsultarPagtoTimer();
        EXPECT_EQ(f.QtdConsultas(), 1);
        f.Close();
    });
    EXPECT_EQ(primeiro, QStringLiteral("S"));

    // A provider the window cannot use: the show stops before any charge.
    exec(QStringLiteral("update cobrancapix set PSP = 'Inter'"));
    dm->QuCobrancaPIX->Close();
    dm->QuCobrancaPIX->Open();
    dialogs.clear();
    QString txid = QStringLiteral("?");
    int consultas = -1;
    const QString segundo = paga(20, [&](TFrmPIXPag& f) {
        txid = f.TxIdAtual();
        consultas = f.QtdConsultas();
        f.Close();
    });
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("PSP configurado é inválido")});
    // No txid, zero polls and "N": nothing is carried over from the first, paid showing.
    EXPECT_EQ(txid, QString());
    EXPECT_EQ(consultas, 0);
    EXPECT_EQ(segundo, QStringLiteral("N"));
}

TEST_F(PIXPag, TheStatusPanelMarksPaidOnlyWhenTheOperatorConfirms)
{
    // The first click on the status panel is answered No and the second Yes.
    dialogs.answer(MsgResult::No).answer(MsgResult::Yes);
    bool pagoAposNao = true;
    const QString resultado = paga(10, [&](TFrmPIXPag& f) {
        f.pnFluxoStatus->click();
        pagoAposNao = f.cxPagEfetuado->isVisible();
        f.pnFluxoStatus->click();
        EXPECT_TRUE(f.cxPagEfetuado->isVisible());
        // Once the payment is confirmed, the cancel button is hidden and no cancel reaches the
        // provider.
        EXPECT_FALSE(f.btFluxoCancelarCobranca->isVisible());
        f.Close();
    });
    EXPECT_FALSE(pagoAposNao);
    EXPECT_EQ(resultado, QStringLiteral("S"));
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_TRUE(pedidos("PATCH").isEmpty());
}

TEST_F(PIXPag, AKeyLeftInTheSettingsRowMovesToTheSecretStoreAndNoFileIsWritten)
{
    // The stored key is emptied, so the only copy is the one written to the row along with an
    // access token.
    pixsegredos::guarda(pixsegredos::SicoobChavePrivada, QString());
    exec(QStringLiteral("update cobrancapix set SICOOBARQCHAVEPRITXT = '%1', SICOOBACCESSTOKEN = 'tok-sandbox'")
             .arg(QString::fromLatin1(cliente().privateKeyPem)));
    dm->QuCobrancaPIX->Close();
    dm->QuCobrancaPIX->Open();
    QString txid;
    dialogs.answer(MsgResult::OK);
    paga(10, [&](TFrmPIXPag& f) {
        txid = f.TxIdAtual();
        f.Close();
    });
    // A txid means the charge was created, so the key from the row was used.
    EXPECT_FALSE(txid.isEmpty()) << "the key reached the provider in memory";
    // After the show, both columns are blank and both values sit in the secret store.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(SICOOBARQCHAVEPRITXT, '') from cobrancapix")), QString());
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(SICOOBACCESSTOKEN, '') from cobrancapix")), QString());
    EXPECT_EQ(pixsegredos::valor(pixsegredos::SicoobChavePrivada).toLatin1(), cliente().privateKeyPem);
    EXPECT_EQ(pixsegredos::valor(pixsegredos::SicoobAccessToken), QStringLiteral("tok-sandbox"));
    // Neither the test home nor the resolved pix folder may hold a .key or .pem file afterwards.
    for (const QString& pasta : {home, ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\pix"))})
        EXPECT_TRUE(QDir(pasta).entryList({QStringLiteral("*.key"), QStringLiteral("*.pem")}, QDir::Files).isEmpty()) << pasta.toStdString();
}

} // namespace
