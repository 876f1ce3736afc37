// The desk's NF-e settings (program INI, `config`, secrets) applied to a real NF-e
// component and the two print components, and the hand-over entry points.

#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"

#include "data/DM.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/print/ZERuDANFCeFortesFr.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/data/ADOConnection.h"
#include "platform/forms/Abort.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::nfsaida;

namespace zedmar::nfsaida::teste {
// These tests exercise ConfiguracoesDesk in its three steps: Le reads the INI, the config table
// and the secret store into a PaginaNFe; Grava writes a page back; and Aplica pushes a page onto
// the NF-e component and the two print components. Every test starts from an empty INI and secret
// store and cleared config columns, so defaults and migrations appear in isolation. The last tests
// cover how the hand-over lookup picks rows by origin and kind, and how NFSaidaDesk fills a row's
// key and protocol from an authorised XML on disk.
TDM& dataModule();
}

namespace {

class ConfiguracoesDeskTest : public ::testing::Test {
protected:
    // SetUp gives each test a clean slate: no INI, none of the five secrets, and null certificate,
    // CSC and e-mail columns.
    void SetUp() override
    {
        dm = &teste::dataModule();
        QFile::remove(ConfiguracoesDesk::arquivoIni());
        for (const char* s : {kSegredoCertificado, kSegredoProxy, kSegredoEmail, kSegredoCSC, kSegredoPFX})
            SecretStore::remove(QLatin1String(s));
        exec("update config set CAMINHO = null, SENHA = null, NSERIE = null, CERT = null, IDCSC = null, CSC = null, EMAILSENHA = null");
        exec("delete from cidade where codcid = 903");
        // City 903 is in SC, while the company is set to city 901; tests switch to 903 only when
        // they need SC.
        exec("insert into cidade (codcid, nomcid, ufcid) values (903, 'Joinville', 'SC')");
        exec("update empresa set codcid = 901");
        // This resets the NF-e component to project values, so a setting left by an earlier test
        // cannot leak in.
        ConfiguracoesDesk::ValoresDeProjeto(nfe.Configuracoes());
    }

    static void exec(const QString& sql) { test::exec(*teste::dataModule().Connect, sql); }
    static QString scalar(const QString& sql) { return test::scalar(*teste::dataModule().Connect, sql, "<none>", "<null>"); }

    // The same NFC-e print component fills both of the last two slots.
    ComponentesNFe componentes() { return {&nfe.Configuracoes(), &a4, &nfce, &nfce}; }

    TDM* dm = nullptr;
    TZERuNFe nfe;
    TZERuNFeDANFeRL a4;
    TZERuNFeDANFCeFortes nfce;
    // This records every message box text and returns any queued answers.
    ScriptedDialogs dialogs;
};

TEST_F(ConfiguracoesDeskTest, EmptyIniGivesTheDeskDefaults)
{
    ConfiguracoesDesk cfg(*dm->Connect);
    // On an empty INI, Le yields the page the desk would show, and Aplica turns it into component
    // settings.
    PaginaNFe p = cfg.Le();
    cfg.Aplica(p, componentes());
    const TConfiguracoesNFe& c = nfe.Configuracoes();
    EXPECT_EQ(p.nserie, "1");
    EXPECT_EQ(p.nnfcserie, "1");
    EXPECT_EQ(c.WebServices().Ambiente, TfisTipoAmbiente::taProducao);
    EXPECT_EQ(c.Geral().FormaEmissao, TfisTipoEmissao::teNormal);
    EXPECT_EQ(c.WebServices().SSLType(), TSSLType::LT_TLSv1_2);
    EXPECT_EQ(c.WebServices().AguardarConsultaRet, 2000u);
    EXPECT_EQ(c.WebServices().Tentativas(), 10);
    EXPECT_EQ(c.WebServices().IntervaloTentativas(), 3000u);
    EXPECT_EQ(c.WebServices().TimeOut(), 10000);
    EXPECT_EQ(p.aguardar, "2000");
    EXPECT_EQ(p.tentativas, "10");
    for (const TZERuDFeReport* r : {static_cast<const TZERuDFeReport*>(&a4), static_cast<const TZERuDFeReport*>(&nfce)}) {
        EXPECT_DOUBLE_EQ(r->MargemSuperior(), 8);
        EXPECT_DOUBLE_EQ(r->MargemInferior(), 8);
        EXPECT_DOUBLE_EQ(r->MargemEsquerda(), 6);
        EXPECT_DOUBLE_EQ(r->MargemDireita(), 5.1);
        EXPECT_TRUE(r->MostraPreview);
    }
    EXPECT_EQ(a4.LarguraCodProd, 60);
    EXPECT_EQ(nfce.LarguraBobina, 302);
    EXPECT_FALSE(p.informarResp); // a company in SP

    // A company in Santa Catarina always informs the technical responsible.
    exec("update empresa set codcid = 903");
    // Grava writes the page Le built once the company is in SC, so InformarResp is stored as "S".
    cfg.Grava(cfg.Le());
    EXPECT_EQ(TIniFile(ConfiguracoesDesk::arquivoIni()).ReadString("Geral", "InformarResp"), "S");
}

TEST_F(ConfiguracoesDeskTest, WaitAndIntervalBoxesTakeSecondsOrMilliseconds)
{
    const struct {
        const char* aguardar;
        unsigned esperado;
        const char* caixa;
    } casos[] = {{"5", 5000, "5"}, {"1500", 1500, "1500"}, {"0", 2000, "2000"}};
    ConfiguracoesDesk cfg(*dm->Connect);
    for (const auto& c : casos) {
        TIniFile(ConfiguracoesDesk::arquivoIni()).WriteString("WebService", "Aguardar", c.aguardar);
        // The interval "4" is always read as seconds, giving 4000 ms.
        TIniFile(ConfiguracoesDesk::arquivoIni()).WriteString("WebService", "Intervalo", "4");
        PaginaNFe p = cfg.Le();
        cfg.Aplica(p, componentes());
        EXPECT_EQ(nfe.Configuracoes().WebServices().AguardarConsultaRet, c.esperado) << c.aguardar;
        EXPECT_EQ(p.aguardar, c.caixa) << c.aguardar;
        EXPECT_EQ(nfe.Configuracoes().WebServices().IntervaloTentativas(), 4000u);
    }
}

TEST_F(ConfiguracoesDeskTest, NoSecretStaysReadableInTheIniOrTheTable)
{
    {
        // The INI object lives only in this block, so it is done with before Le reads the file.
        TIniFile ini(ConfiguracoesDesk::arquivoIni());
        ini.WriteString("Certificado", "Caminho", "c:\\Zedmar\\Certificado.pfx");
        ini.WriteString("Certificado", "Senha", "senha-do-pfx");
        ini.WriteString("Certificado", "NumSerie", "");
        ini.WriteString("Proxy", "Pass", "senha-do-proxy");
        ini.WriteString("Geral", "CSC", "token-csc");
        ini.WriteString("Geral", "IdToken", "000001");
    }
    exec("update config set EMAILSENHA = 'senha-do-email'");
    ConfiguracoesDesk cfg(*dm->Connect);
    PaginaNFe p = cfg.Le();
    // The proxy password is changed on the page before Grava, so the new value is the one that
    // must end up protected.
    p.proxySenha = "senha-nova-do-proxy";
    cfg.Grava(p);
    cfg.Aplica(p, componentes());

    EXPECT_EQ(SecretStore::value(kSegredoCertificado), "senha-do-pfx");
    EXPECT_EQ(SecretStore::value(kSegredoProxy), "senha-nova-do-proxy");
    EXPECT_EQ(SecretStore::value(kSegredoEmail), "senha-do-email");
    EXPECT_EQ(SecretStore::value(kSegredoCSC), "token-csc");
    // SENHA, CSC and EMAILSENHA are nulled (each "-"), while the non-secret IDCSC stays, giving
    // "---000001".
    EXPECT_EQ(scalar("select concat(ifnull(SENHA, '-'), ifnull(CSC, '-'), ifnull(EMAILSENHA, '-'), IDCSC) from config"), "---000001");
    QFile f(ConfiguracoesDesk::arquivoIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    // Neither the old nor the new secret appears anywhere in the raw INI bytes.
    for (const char* segredo : {"senha-do-pfx", "senha-do-proxy", "senha-nova-do-proxy", "token-csc"})
        EXPECT_FALSE(ini.contains(segredo)) << segredo;
    // Aplica still hands the component the secrets, read back from the store.
    EXPECT_EQ(nfe.Configuracoes().Certificados().GetSenha(), "senha-do-pfx");
    EXPECT_EQ(nfe.Configuracoes().WebServices().ProxyPass(), "senha-nova-do-proxy");
    EXPECT_EQ(nfe.Configuracoes().Geral().CSC(), "token-csc");
}

TEST_F(ConfiguracoesDeskTest, CertificateKeptInTheDatabaseGoesInAsBytes)
{
    // In the SQL literal, each doubled backslash reaches the server as an escaped single
    // backslash.
    exec("update config set CAMINHO = 'c:\\\\Zedmar\\\\Certificado.pfx', NSERIE = '0A1B', CERT = 'PFX-BYTES'");
    ConfiguracoesDesk cfg(*dm->Connect);
    PaginaNFe p = cfg.Le();
    cfg.Aplica(p, componentes()); // not a real certificate: its load error is left to the operations
    EXPECT_EQ(nfe.Configuracoes().Certificados().DadosPFX(), QByteArray("PFX-BYTES"));
    // This searches the whole program home, subfolders included, for a .pfx file in either case.
    QDirIterator it(ProgramHome::root(), {"*.pfx", "*.PFX"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << "no certificate file is written";
    // The bytes an older version kept in the table are now kept protected, and leave it.
    EXPECT_EQ(scalar("select ifnull(CERT, '<vazio>') from config"), "<vazio>");
    EXPECT_EQ(ConfiguracoesDesk::PFXGuardado(), QByteArray("PFX-BYTES"));

    // With the protected copy cleared, the same settings leave no certificate to load.
    ConfiguracoesDesk::GuardaPFX({});
    PaginaNFe semCopia = cfg.Le();
    // Aplica may abort here, so the catch lets the test check the message instead.
    try {
        cfg.Aplica(semCopia, componentes());
    } catch (const EAbort&) {
        // The store has no certificate of that serial either: the user is told to install it.
    }
    EXPECT_TRUE(dialogs.messages().contains("Arquivo do Certificado não encontrado."));
}

TEST_F(ConfiguracoesDeskTest, HandOverFindsRowsOfItsOwnKindAndType)
{
    exec("delete from nfsaida");
    // There are four rows: sale 7 as NFE and as NFC, order 7 as NFC, and sale 8 as NFE, with two
    // rows sharing number 302.
    exec("insert into nfsaida (numenfs, numeroped, tipotrans, tipodoc, dadicnfs) values "
         "(300, 7, 'VEN', 'NFE', 'x.PEDIDO'), (301, 7, 'PED', 'NFC', 'x.PEDIDO'), (302, 7, 'VEN', 'NFC', 'pronta'), "
         "(302, 8, 'VEN', 'NFE', '')");
    const auto numero = [&](qint64 codnfs) { return scalar(QStringLiteral("select numenfs from nfsaida where codnfs = %1").arg(codnfs)); };
    // For sale 7, the NFC row 302 is found rather than the NFE row 300, even though only 300 has
    // the marker.
    EXPECT_EQ(numero(NotaDaTransmissaoAutomatica(*dm->Connect, "Venda", 7)), "302");
    EXPECT_EQ(numero(NotaDaTransmissaoAutomatica(*dm->Connect, "Pedido", 7)), "301");
    // An origin the lookup does not know gives 0.
    EXPECT_EQ(NotaDaTransmissaoAutomatica(*dm->Connect, "Pedido2", 7), 0);

    NFSaidaDesk desk(*dm);
    // Number 302 with kind NFE picks the sale 8 row, not the NFC row that shares the number.
    DefineNotaAbrir("302", "NFE");
    EXPECT_TRUE(desk.AbreNotaPedida());
    EXPECT_EQ(dm->QuNFSaida->FieldByName("NUMEROPED")->AsInteger(), 8);
    EXPECT_FALSE(desk.AbreNotaPedida()); // honoured once

    DefineTransmissaoDireta("S");
    // DefineOrigemNF returns the origin it stored.
    EXPECT_EQ(DefineOrigemNF("Pedido2"), "Pedido2");
    EXPECT_EQ(TransmissaoDireta(), "S");
    EXPECT_EQ(PegaClienteNF(), dm->QuNFSaida->FieldByName("CODCLI")->AsString());
}

TEST_F(ConfiguracoesDeskTest, AuthorisedXmlCompletesARowWithoutProtocol)
{
    const QString chave = "35240111222333000181550010000001231123456705";
    const QString pasta = ProgramHome::resolveForWrite("c:\\Zedmar\\nfe\\");
    QDir().mkpath(pasta);
    QFile::remove(pasta + "/" + chave + "-procNfe.xml");
    const QString proc = qEnvironmentVariable("ZEDMAR_SOURCE_ROOT") + "/tests/fiscal/nfe/model/nfeproc-400.xml";
    // The document as generated: the signed NFe alone, without the authority's protocol.
    QFile origem(proc);
    ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
    const QByteArray texto = origem.readAll();
    const qsizetype inicio = texto.indexOf("<NFe");
    const qsizetype fim = texto.indexOf("</NFe>");
    ASSERT_TRUE(inicio >= 0 && fim > inicio);
    QFile assinado(pasta + "/" + chave + "-nfe.xml");
    ASSERT_TRUE(assinado.open(QIODevice::WriteOnly));
    // The length adds the six characters of "</NFe>", so the closing tag is part of the file.
    assinado.write(texto.mid(inicio, fim + 6 - inicio));
    assinado.close();

    exec("delete from nfsaida");
    // IDNFE holds the Windows-style path of the signed file, with backslashes doubled for the SQL
    // literal.
    exec(QStringLiteral("insert into nfsaida (numenfs, tipodoc, idnfe) values (123, 'NFE', 'c:\\\\Zedmar\\\\nfe\\\\%1-nfe.xml')").arg(chave));
    NFSaidaDesk desk(*dm);
    desk.AbreNota(scalar("select max(codnfs) from nfsaida").toLongLong());
    // Generated but never authorised: the row stays untransmitted.
    EXPECT_FALSE(desk.RecarregaXMLAutorizado(nfe));
    // Both columns stay empty, so the concat gives just "|".
    EXPECT_EQ(scalar("select concat(coalesce(chavenfs, ''), '|', coalesce(protocolonfe, '')) from nfsaida"), "|");

    // Once the procNfe file sits next to the signed one, the reload finds the protocol.
    ASSERT_TRUE(QFile::copy(proc, pasta + "/" + chave + "-procNfe.xml"));
    EXPECT_TRUE(desk.RecarregaXMLAutorizado(nfe));
    EXPECT_EQ(scalar("select concat(chavenfs, ' ', protocolonfe) from nfsaida"), chave + " 135240000012345");
    EXPECT_FALSE(desk.RecarregaXMLAutorizado(nfe)); // the protocol is there now
}

} // namespace
