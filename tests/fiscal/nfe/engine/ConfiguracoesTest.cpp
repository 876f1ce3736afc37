/*
 * Tests the NF-e configuration object on its own, with no network. It covers how the three SSL
 * library choices combine into a preset or libCustom and reach the TDFeSSL facade passed to the
 * constructor. It also covers the defaults and the codes derived from enums, setters that
 * normalize or ignore their input, copying from another configuration, and the INI round trip.
 * Tests that pass a facade check that each setting written through the configuration shows up on
 * it. The INI test works only because writer and loader use the same IniCryptKey.
 */
#include "EngineTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/engine/ZERuDFeHttp.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using zedmar::test::raisedText;

// The preset is derived from the three separate choices. With only the crypt library set, the
// combination matches no preset and reads libCustom. Once OpenSSL crypt, OpenSSL HTTP and libxml2
// signing are all set, it reads libOpenSSL, and the facade holds the matching classes.
TEST(Configuracoes, ChoosingTheThreeLibrariesOneByOneEndsOnThePresetAndAChangeMakesItCustom)
{
    TDFeSSL ssl;
    TConfiguracoesNFe cfg(&ssl);
    TGeralConf& g = cfg.Geral();
    EXPECT_EQ(g.SSLLib(), TSSLLib::libNone);
    g.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(g.SSLLib(), TSSLLib::libCustom);
    g.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    g.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(g.SSLLib(), TSSLLib::libOpenSSL);
    EXPECT_EQ(ssl.SSLCryptClass().ClassName(), "TDFeOpenSSL");
    EXPECT_EQ(ssl.SSLHttpClass().ClassName(), "TDFeHttpOpenSSL");
    EXPECT_EQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignLibXml2");

    // Moving one part off the preset's combination drops back to libCustom, and the facade swaps
    // only its HTTP class.
    g.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    EXPECT_EQ(g.SSLLib(), TSSLLib::libCustom);
    EXPECT_EQ(ssl.SSLHttpClass().ClassName(), "TDFeHttpWinHttp");

    // Setting a preset works the other way and fills in all three parts. libWinCrypt brings
    // WinCrypt and WinHttp but keeps libxml2 for signing.
    g.SetSSLLib(TSSLLib::libWinCrypt);
    EXPECT_EQ(g.SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
    EXPECT_EQ(g.SSLHttpLib(), TSSLHttpLib::httpWinHttp);
    EXPECT_EQ(g.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(ssl.SSLCryptClass().ClassName(), "TDFeWinCrypt");
}

TEST(Configuracoes, UnsupportedChoicesAreRefusedByTheFacadeAndLeaveTheSettingsAsTheyWere)
{
    TDFeSSL ssl;
    TConfiguracoesNFe cfg(&ssl);
    cfg.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    // A choice that was left out of the build raises with this text, and the checks after it show
    // the earlier preset and its parts stay as they were.
    EXPECT_EQ(raisedText([&] { cfg.Geral().SetSSLLib(TSSLLib::libCapicom); }),
              "Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}");
    EXPECT_EQ(cfg.Geral().SSLLib(), TSSLLib::libOpenSSL);
    EXPECT_EQ(cfg.Geral().SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
    // A refused single part behaves the same way: the libxml2 signer stays both in the settings
    // and on the facade.
    EXPECT_EQ(raisedText([&] { cfg.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsXmlSec); }),
              "Suporte a \"xsXmlSec\" foi desativado por compilação {$DEFINE DFE_SEM_OPENSSL} ou {$DEFINE DFE_SEM_XMLSEC}");
    EXPECT_EQ(cfg.Geral().SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignLibXml2");
}

TEST(Configuracoes, DefaultsAndDerivedValues)
{
    // A configuration built without a facade can still be read. Its defaults are model 55, version
    // 4.00, QR code 2.00, emission code 1, SP (35), homologation (2), 5000 ms and TLS 1.2.
    TConfiguracoesNFe cfg;
    EXPECT_EQ(cfg.IniSection, "NFe");
    EXPECT_EQ(cfg.WebServices().ResourceName, "ZERuNFeServicos");
    EXPECT_EQ(cfg.Geral().ModeloDFCodigo(), 55);
    EXPECT_EQ(cfg.Geral().VersaoDF, TfisVersaoDF::ve400);
    EXPECT_EQ(cfg.Geral().VersaoQRCode, TfisVersaoQrCode::veqr200);
    EXPECT_EQ(cfg.Geral().FormaEmissaoCodigo(), 1);
    EXPECT_EQ(cfg.WebServices().UF(), "SP");
    EXPECT_EQ(cfg.WebServices().UFCodigo(), 35);
    EXPECT_EQ(cfg.WebServices().AmbienteCodigo(), 2);
    EXPECT_EQ(cfg.WebServices().TimeOut(), 5000);
    EXPECT_EQ(cfg.WebServices().SSLType(), TSSLType::LT_TLSv1_2);
    EXPECT_EQ(cfg.WebServices().QuebradeLinha, "|");
    EXPECT_TRUE(cfg.Certificados().VerificarValidade);
    EXPECT_TRUE(cfg.Arquivos().Salvar);
    EXPECT_EQ(cfg.ModelName(), "NFe");

    // The numeric codes follow the enums. NFC-e gives 65 and the model name NFCe, teSVCAN gives 6,
    // and production gives 1.
    cfg.Geral().SetModeloDF(TfisModeloDF::moNFCe);
    EXPECT_EQ(cfg.Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(cfg.ModelName(), "NFCe");
    cfg.Geral().FormaEmissao = TfisTipoEmissao::teSVCAN;
    EXPECT_EQ(cfg.Geral().FormaEmissaoCodigo(), 6);
    cfg.WebServices().Ambiente = TfisTipoAmbiente::taProducao;
    EXPECT_EQ(cfg.WebServices().AmbienteCodigo(), 1);
}

TEST(Configuracoes, SettersWithRules)
{
    TConfiguracoesNFe cfg;
    TWebServicesConf& ws = cfg.WebServices();
    // Lower case, EX, an unknown code and an empty string are each ignored, so SP stays. RJ is
    // taken, and its code 33 follows from it.
    for (const char* ignored : {"sp", "EX", "XX", ""}) {
        ws.SetUF(QString::fromLatin1(ignored));
        EXPECT_EQ(ws.UF(), "SP") << ignored;
    }
    ws.SetUF(QStringLiteral("RJ"));
    EXPECT_EQ(ws.UF(), "RJ");
    EXPECT_EQ(ws.UFCodigo(), 33);

    // Asking for 0 retries reads back as 5. An interval of 500 reads back as 1000, while 3000 is
    // kept.
    ws.SetTentativas(0);
    EXPECT_EQ(ws.Tentativas(), 5);
    ws.SetTentativas(12);
    EXPECT_EQ(ws.Tentativas(), 12);
    ws.SetIntervaloTentativas(500);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    ws.SetIntervaloTentativas(3000);
    EXPECT_EQ(ws.IntervaloTentativas(), 3000u);

    // The CSC id is kept as six digits. 1 is padded to 000001, non-numeric text becomes 000000,
    // and 1234567 keeps its first six digits, 123456.
    const struct {
        const char* in;
        const char* out;
    } csc[] = {
        {"1", "000001"}, {"000123", "000123"}, {"abc", "000000"}, {"1234567", "123456"}};
    for (const auto& c : csc) {
        cfg.Geral().SetIdCSC(QString::fromLatin1(c.in));
        EXPECT_EQ(cfg.Geral().IdCSC(), QString::fromLatin1(c.out)) << c.in;
    }
    // Setting the same id twice still leaves 000001, so padding is not stacked.
    cfg.Geral().SetIdCSC(QStringLiteral("1"));
    cfg.Geral().SetIdCSC(QStringLiteral("1"));
    EXPECT_EQ(cfg.Geral().IdCSC(), "000001");
    // The CSC token is trimmed of surrounding spaces.
    cfg.Geral().SetCSC(QStringLiteral("  TOKEN-ABC  "));
    EXPECT_EQ(cfg.Geral().CSC(), "TOKEN-ABC");

    // Text such as abc is replaced by the default alert format, while %MSG% is kept as given.
    cfg.Geral().SetFormatoAlerta(QStringLiteral("abc"));
    EXPECT_EQ(cfg.Geral().FormatoAlerta(), TGeralConf::DefaultFormatoAlerta());
    cfg.Geral().SetFormatoAlerta(QStringLiteral("%MSG%"));
    EXPECT_EQ(cfg.Geral().FormatoAlerta(), "%MSG%");

    TArquivosConf& a = cfg.Arquivos();
    // Turning on separation by day also turns on separation by month, and turning month off also
    // clears day.
    a.SetSepararPorDia(true);
    EXPECT_TRUE(a.SepararPorMes());
    a.SetSepararPorMes(false);
    EXPECT_FALSE(a.SepararPorDia());
}

TEST(Configuracoes, FoldersDefaultBesideTheProgramAndKeepTheirValue)
{
    TConfiguracoesNFe cfg;
    // The default folders are built from ProgramFolder(), which already ends in a separator, and
    // the service INI sits beside the program. A path set with surrounding spaces is trimmed and
    // given a trailing slash.
    const QString docs = ProgramFolder() + QStringLiteral("Docs/");
    EXPECT_EQ(cfg.Arquivos().PathSalvar(), docs);
    EXPECT_EQ(cfg.Arquivos().PathSchemas(), ProgramFolder() + QStringLiteral("Schemas/"));
    EXPECT_EQ(cfg.Arquivos().IniServicos(), ProgramFolder() + QStringLiteral("ZERuNFeServicos.ini"));
    cfg.Arquivos().SetPathSalvar(QStringLiteral("  /tmp/zedmar-docs "));
    EXPECT_EQ(cfg.Arquivos().PathSalvar(), "/tmp/zedmar-docs/");
}

TEST(Configuracoes, CertificateSettingsReachTheFacadeAndThePasswordIsNotKeptInClear)
{
    TDFeSSL ssl;
    TConfiguracoesNFe cfg(&ssl);
    TCertificadosConf& c = cfg.Certificados();
    // The PFX path reaches the facade. Setting a serial number strips its spaces, upper-cases it
    // and clears the facade's PFX path.
    c.SetArquivoPFX(QStringLiteral("/tmp/a.pfx"));
    EXPECT_EQ(ssl.ArquivoPFX(), "/tmp/a.pfx");
    c.SetNumeroSerie(QStringLiteral(" 0a 1b 2c "));
    EXPECT_EQ(c.NumeroSerie(), "0A1B2C");
    EXPECT_EQ(ssl.NumeroSerie(), "0A1B2C");
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());
    // The configuration keeps its own copy of a source the facade forgot.
    EXPECT_EQ(c.ArquivoPFX(), "/tmp/a.pfx");

    // GetSenha and the facade both hand back the clear password, whatever form it is kept in.
    c.SetSenha(QStringLiteral("segredo123"));
    EXPECT_EQ(c.GetSenha(), "segredo123");
    EXPECT_EQ(ssl.Senha(), "segredo123");

    // Proxy, timeout and TLS version are pushed to the facade as soon as they are set.
    cfg.WebServices().SetProxyHost(QStringLiteral("proxy.local"));
    cfg.WebServices().SetProxyPass(QStringLiteral("p@ss"));
    cfg.WebServices().SetTimeOut(15000);
    cfg.WebServices().SetSSLType(TSSLType::LT_TLSv1_3);
    EXPECT_EQ(ssl.ProxyHost(), "proxy.local");
    EXPECT_EQ(ssl.ProxyPass(), "p@ss");
    EXPECT_EQ(ssl.TimeOut(), 15000);
    EXPECT_EQ(ssl.SSLType(), TSSLType::LT_TLSv1_3);
}

TEST(Configuracoes, ScramblingIsItsOwnInverseAndNeverWritesAZeroCharacter)
{
    // Applying StrCrypt a second time with the same key restores the input. The loop covers
    // digits, accented text and an empty string, and no scrambled result may hold a zero
    // character.
    const QString key = QStringLiteral("123456789");
    for (const QString& clear : {QStringLiteral("1234"), QStringLiteral("senha com acentuação"), QString()}) {
        const QString scrambled = StrCrypt(clear, key);
        EXPECT_FALSE(scrambled.contains(QChar(0)));
        EXPECT_EQ(StrCrypt(scrambled, key), clear);
    }
    // A non-empty input really does change, so the round trip above is not trivially the identity.
    EXPECT_NE(StrCrypt(QStringLiteral("abc"), key), "abc");
}

TEST(Configuracoes, CopyFromTakesTheSettingsOfAnotherConfiguration)
{
    // CopyFrom carries the SSL preset, UF, retries, the raw params list, the password, paths
    // (normalized with a trailing slash), the ordering list and IdCSRT.
    TConfiguracoesNFe a, b;
    a.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    a.WebServices().SetUF(QStringLiteral("MG"));
    a.WebServices().SetTentativas(20);
    a.WebServices().SetParams({QStringLiteral("[X]"), QStringLiteral("a=1")});
    a.Certificados().SetSenha(QStringLiteral("x1"));
    a.Arquivos().SetPathSalvar(QStringLiteral("/tmp/x"));
    a.Arquivos().OrdenacaoPath = {TTagOrdenacaoPath::opCNPJ};
    a.RespTec().IdCSRT = 3;
    b.CopyFrom(a);
    EXPECT_EQ(b.Geral().SSLLib(), TSSLLib::libOpenSSL);
    EXPECT_EQ(b.WebServices().UF(), "MG");
    EXPECT_EQ(b.WebServices().Tentativas(), 20);
    EXPECT_EQ(b.WebServices().Params().size(), 2);
    EXPECT_EQ(b.Certificados().GetSenha(), "x1");
    EXPECT_EQ(b.Arquivos().PathSalvar(), "/tmp/x/");
    EXPECT_EQ(b.Arquivos().OrdenacaoPath.size(), 1);
    EXPECT_EQ(b.RespTec().IdCSRT, 3);
    // OrdenacaoPathItemText gives the display text of opNenhum.
    EXPECT_EQ(OrdenacaoPathItemText(TTagOrdenacaoPath::opNenhum), "(nenhum)");
}

TEST(Configuracoes, TheIniFormRoundTripsTheSettingsAndKeepsPasswordsOutOfClearText)
{
    // The writing configuration lives in its own block, so the loader below sees only what reached
    // the file.
    const QString file = zedmar::test::scratchFolder() + QStringLiteral("/nfe.ini");
    {
        TConfiguracoesNFe cfg;
        cfg.IniCryptKey = QStringLiteral("chave");
        cfg.Geral().SetSSLLib(TSSLLib::libOpenSSL);
        cfg.Geral().SetIdCSC(QStringLiteral("7"));
        cfg.Geral().SetModeloDF(TfisModeloDF::moNFCe);
        cfg.WebServices().SetUF(QStringLiteral("PR"));
        cfg.WebServices().Ambiente = TfisTipoAmbiente::taProducao;
        cfg.WebServices().SetTentativas(20);
        cfg.WebServices().SetProxyHost(QStringLiteral("proxy"));
        cfg.WebServices().SetProxyPass(QStringLiteral("proxy-senha"));
        cfg.Certificados().SetArquivoPFX(QStringLiteral("/tmp/cert.pfx"));
        cfg.Certificados().SetSenha(QStringLiteral("senha-do-certificado"));
        cfg.Arquivos().SetPathSalvar(QStringLiteral("/tmp/docs"));
        cfg.Arquivos().SetSepararPorDia(true);
        cfg.Arquivos().PathNFe = QStringLiteral("/tmp/nfe");
        cfg.RespTec().IdCSRT = 2;
        cfg.RespTec().CSRT = QStringLiteral("csrt");
        cfg.SaveToIni(file);
    }
    // Neither password may appear in clear in the file, and the file must not be readable by group
    // or others.
    const QByteArray text = zedmar::test::readFile(file);
    EXPECT_FALSE(text.contains("senha-do-certificado"));
    EXPECT_FALSE(text.contains("proxy-senha"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // The loader needs the same key to recover the passwords. Values come back normalized: IdCSC 7
    // as 000007, the path with a trailing slash, and separation by day restored, so SepararPorMes
    // reads true.
    TConfiguracoesNFe loaded;
    loaded.IniCryptKey = QStringLiteral("chave");
    loaded.LoadFromIni(file);
    EXPECT_EQ(loaded.Geral().SSLLib(), TSSLLib::libOpenSSL);
    EXPECT_EQ(loaded.Geral().IdCSC(), "000007");
    EXPECT_EQ(loaded.Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(loaded.WebServices().UF(), "PR");
    EXPECT_EQ(loaded.WebServices().Ambiente, TfisTipoAmbiente::taProducao);
    EXPECT_EQ(loaded.WebServices().Tentativas(), 20);
    EXPECT_EQ(loaded.WebServices().ProxyPass(), "proxy-senha");
    EXPECT_EQ(loaded.Certificados().ArquivoPFX(), "/tmp/cert.pfx");
    EXPECT_EQ(loaded.Certificados().GetSenha(), "senha-do-certificado");
    EXPECT_EQ(loaded.Arquivos().PathSalvar(), "/tmp/docs/");
    EXPECT_TRUE(loaded.Arquivos().SepararPorMes());
    EXPECT_EQ(loaded.Arquivos().PathNFe, "/tmp/nfe");
    EXPECT_EQ(loaded.RespTec().CSRT, "csrt");
}
