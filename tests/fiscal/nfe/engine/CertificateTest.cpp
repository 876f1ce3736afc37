/*
 * Exercises the certificate and cryptography facade TDFeSSL on its own. SetSSLCryptLib picks the
 * back end, and until it is called every operation reaches base classes that refuse it; argument
 * checks run before that dispatch. Certificates come as PFX bytes from the test issuers or from a
 * scratch file, and loading fills TDadosCertificado from the subject, the issuer and the
 * alternative name. Source setters clear competing sources and a new password unloads the key, so
 * each test sets data and password before hashing, signing or checking a document's CNPJ.
 */
#include "EngineTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeOpenSSL.h"
#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

using namespace zedmar::test;

TEST(Certificate, AFreshFacadeRefusesEveryOperationNamingTheBaseClasses)
{
    TDFeSSL ssl;
    // Some PFX data is set so LoadCertificate passes its own source check and reaches the base
    // class; the empty facade at the end shows the message given without it.
    ssl.SetDadosPFX("x");
    EXPECT_EQ(raisedText([&] { ssl.CalcHash(QByteArray("abc"), TSSLDgst::dgstSHA1); }),
              "\"CalcHash\" não suportado em: TDFeSSLCryptClass");
    EXPECT_EQ(raisedText([&] { ssl.ValidarHash(QByteArray("abc"), TSSLDgst::dgstSHA1, "h"); }),
              "\"ValidarHash\" não suportado em: TDFeSSLCryptClass");
    EXPECT_EQ(raisedText([&] { ssl.LoadCertificate(); }),
              "\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass");
    EXPECT_EQ(raisedText([&] { ssl.ReadStoreCertificates(); }), "\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass");
    EXPECT_EQ(raisedText([&] { ssl.Assinar(QStringLiteral("<a/>"), QStringLiteral("a"), QStringLiteral("a")); }),
              "TDFeSSLXmlSignClass.Assinar, não implementado");
    QString error;
    const QString schema = schemaFolder() + QStringLiteral("nfe_v4.00.xsd");
    EXPECT_EQ(raisedText([&] { ssl.Validar(QStringLiteral("<a/>"), schema, error); }), "\"Validar\" não suportado em: TDFeSSLXmlSignClass");
    // An empty schema path or a file that does not exist raises its own message, while an existing
    // schema reaches the unsupported base class.
    EXPECT_EQ(raisedText([&] { ssl.Validar(QStringLiteral("<a/>"), QString(), error); }), "Arquivo de Schema não especificado");
    EXPECT_EQ(raisedText([&] { ssl.Validar(QStringLiteral("<a/>"), QStringLiteral("/nada.xsd"), error); }),
              "Arquivo \r\n/nada.xsd\r\nNão encontrado");
    // A null stream and an empty one get different messages, and ValidarHash refuses an empty
    // expected hash, all before any back end is asked.
    EXPECT_EQ(raisedText([&] { ssl.CalcHash(nullptr, TSSLDgst::dgstSHA1); }), "Stream inválido");
    EXPECT_EQ(raisedText([&] { ssl.CalcHash(QByteArray(), TSSLDgst::dgstSHA1); }), "Stream vazio");
    EXPECT_EQ(raisedText([&] { ssl.ValidarHash(QByteArray("x"), TSSLDgst::dgstSHA1, QByteArray()); }), "Hash vazio");
    TDFeSSL empty;
    // With no PFX data, file, URL or serial number, loading stops at this check.
    EXPECT_EQ(raisedText([&] { empty.LoadCertificate(); }), "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
}

TEST(Certificate, LoadingTheA1FileFillsTheDataAndKeepsItAsBytes)
{
    const QString file = scratchFolder() + QStringLiteral("/a1.pfx");
    writeFile(file, a1Pfx());
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetArquivoPFX(file);
    ssl.SetSenha(kA1Password);
    // Loading from a file reads it in: afterwards ArquivoPFX is empty and DadosPFX holds the
    // file's bytes.
    ssl.LoadCertificate();
    const TDadosCertificado& d = ssl.CertificateData();
    EXPECT_TRUE(ssl.CertificateLoaded());
    EXPECT_EQ(d.CompanyName, "EMPRESA TESTE LTDA");
    EXPECT_EQ(d.Cnpj, "11222333000181");
    EXPECT_EQ(d.SerialNumber, "0A1B2C3D");
    EXPECT_EQ(d.CertificationAuthority, "AC TESTE");
    EXPECT_EQ(d.Kind, CertificateKind::ckA1);
    // The thumbprint is 40 characters, and DerBase64 holds the certificate itself.
    EXPECT_EQ(d.Thumbprint.size(), 40);
    EXPECT_FALSE(d.DerBase64.isEmpty());
    EXPECT_TRUE(d.SubjectName().contains(QLatin1String("CN=EMPRESA TESTE LTDA:11222333000181")));
    // The issued certificate is expected to expire 365 days after the program clock's today, and
    // to have become valid no later than now.
    EXPECT_EQ(d.ValidTo.date(), zedmar::Clock::today().addDays(365));
    EXPECT_LE(d.ValidFrom, zedmar::Clock::now());
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());
    EXPECT_EQ(ssl.DadosPFX(), a1Pfx());
    EXPECT_EQ(ssl.GetCertCnpj(), "11222333000181");
}

TEST(Certificate, AWrongPasswordGivesTheBackEndsMessage)
{
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetDadosPFX(a1Pfx());
    ssl.SetSenha(QStringLiteral("errada"));
    const QString text = raisedText([&] { ssl.LoadCertificate(); });
    // The fixed two-line prefix comes first, with the back end's own text after it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\n"))) << qPrintable(text);
    // The prefix's closing word is not followed by a second copy of itself.
    EXPECT_FALSE(text.contains(QLatin1String("errada\r\nerrada")));
    EXPECT_FALSE(ssl.CertificateLoaded());

    // Switching the back end keeps the data and the password; WinCrypt reports a wrong password
    // and unreadable data with its own prefixed messages.
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    EXPECT_EQ(raisedText([&] { ssl.LoadCertificate(); }), "PFXDataToCertContextWinApi: Senha informada está errada");
    ssl.SetDadosPFX("lixo");
    EXPECT_EQ(raisedText([&] { ssl.LoadCertificate(); }), "PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
}

TEST(Certificate, StoreAndSerialNumberSourcesAreNotSupported)
{
    // Both back ends refuse serial-number loading, interactive selection and store reading, and
    // each message names the selected class as ClassName reports it.
    for (const TSSLCryptLib lib : {TSSLCryptLib::cryOpenSSL, TSSLCryptLib::cryWinCrypt}) {
        TDFeSSL ssl;
        ssl.SetSSLCryptLib(lib);
        ssl.SetNumeroSerie(QStringLiteral("0a 1b"));
        const QString cls = ssl.SSLCryptClass().ClassName();
        EXPECT_EQ(raisedText([&] { ssl.LoadCertificate(); }), "\"CarregarCertificadoDeNumeroSerie\" não suportado em: " + cls);
        EXPECT_EQ(raisedText([&] { ssl.SSLCryptClass().SelecionarCertificado(); }), "\"SelecionarCertificado\" não suportado em: " + cls);
        EXPECT_EQ(raisedText([&] { ssl.ReadStoreCertificates(); }), "\"LerCertificadosStore\" não suportado em: " + cls);
    }
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl.SetDadosPFX(a1Pfx());
    ssl.SetSenha(kA1Password);
    // WinCrypt refuses RMD160 for both hashing and checking, yet it still loads the same PFX data
    // and reads the CNPJ.
    EXPECT_EQ(raisedText([&] { ssl.CalcHash(QByteArray("x"), TSSLDgst::dgstRMD160); }), "Digest dgstRMD160 não suportado em TDFeWinCrypt");
    EXPECT_EQ(raisedText([&] { ssl.ValidarHash(QByteArray("x"), TSSLDgst::dgstRMD160, "h"); }), "Digest dgstRMD160 não suportado em TDFeWinCrypt");
    ssl.LoadCertificate();
    EXPECT_EQ(ssl.CertificateData().Cnpj, "11222333000181");
}

TEST(Certificate, TheCnpjOrCpfComesFromTheAlternativeNameWhenTheSubjectLacksIt)
{
    // company keeps A1Options' default document but has none after a colon in its common name;
    // person clears the CNPJ and carries a holder CPF.
    A1Options company;
    company.commonName = QStringLiteral("EMPRESA SEM CNPJ NO NOME");
    company.serial = 77;
    A1Options person;
    person.commonName = QStringLiteral("FULANO DE TAL");
    person.cnpj.clear();
    person.holderCpf = QStringLiteral("12345678909");
    // Each case pairs issuing options with the document expected in Cnpj.
    const struct {
        A1Options options;
        const char* cnpj;
    } cases[] = {{company, "11222333000181"}, {person, "12345678909"}};
    for (const auto& c : cases) {
        TDFeSSL ssl;
        ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.SetDadosPFX(icpAuthority().issueA1(QStringLiteral("x"), c.options));
        ssl.SetSenha(QStringLiteral("x"));
        ssl.LoadCertificate();
        // Cnpj comes from the alternative name: the company's CNPJ, or for the person the 11-digit
        // CPF in the same field. CompanyName is the plain common name.
        EXPECT_EQ(ssl.CertificateData().Cnpj, QString::fromLatin1(c.cnpj));
        EXPECT_EQ(ssl.CertificateData().CompanyName, c.options.commonName);
    }
}

TEST(Certificate, OldPfxCiphersAreReadThroughTheLegacyProvider)
{
    A1Options legacy;
    // The PFX is written with older ciphers, which the test name says are read through OpenSSL's
    // legacy provider.
    legacy.legacyCiphers = true;
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetDadosPFX(icpAuthority().issueA1(QStringLiteral("antiga"), legacy));
    ssl.SetSenha(QStringLiteral("antiga"));
    ssl.LoadCertificate();
    EXPECT_EQ(ssl.CertificateData().Cnpj, "11222333000181");
}

TEST(Certificate, SourceSettersForgetTheCompetingSourcesAndUnloadTheCertificate)
{
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetURLPFX(QStringLiteral("https://x/cert.pfx"));
    // Setting a file after a URL keeps the URL, but a serial number clears both.
    ssl.SetArquivoPFX(QStringLiteral("/tmp/cache.pfx"));
    EXPECT_EQ(ssl.URLPFX(), "https://x/cert.pfx");
    // The serial is stored without spaces and in upper case: " ab cd ef " becomes ABCDEF.
    ssl.SetNumeroSerie(QStringLiteral(" ab cd ef "));
    EXPECT_EQ(ssl.NumeroSerie(), "ABCDEF");
    EXPECT_TRUE(ssl.URLPFX().isEmpty());
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());

    // Setting PFX data clears the serial number.
    ssl.SetDadosPFX(a1Pfx());
    EXPECT_TRUE(ssl.NumeroSerie().isEmpty());
    ssl.SetSenha(kA1Password);
    ssl.LoadCertificate();
    // Setting the same password again keeps the certificate loaded; a different one unloads it and
    // is stored.
    ssl.SetSenha(kA1Password);
    EXPECT_TRUE(ssl.CertificateLoaded());
    ssl.SetSenha(QStringLiteral("outra"));
    EXPECT_FALSE(ssl.CertificateLoaded());
    EXPECT_EQ(ssl.Senha(), "outra");
}

TEST(Certificate, DigestsAndSignaturesWithTheLoadedKey)
{
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetDadosPFX(a1Pfx());
    ssl.SetSenha(kA1Password);
    // There is no explicit LoadCertificate: the data and password already set are enough. Format 0
    // gives upper-case hex, 1 gives base64 and 2 gives raw bytes.
    EXPECT_EQ(ssl.CalcHash(QByteArray("abc"), TSSLDgst::dgstSHA1, 0), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(ssl.CalcHash(QByteArray("abc"), TSSLDgst::dgstSHA256, 1), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    // Only the first 28 characters are compared, which is the fixed text up to the digest name;
    // whatever follows is not checked.
    EXPECT_EQ(raisedText([&] { ssl.CalcHash(QByteArray("abc"), TSSLDgst::dgstSHA, 0); }).left(28), "Erro ao carregar Digest: sha");
    // The fourth argument signs the digest with the loaded key. The signature is 256 bytes, and
    // changing one letter of the text makes the check fail.
    const QByteArray signature = ssl.CalcHash(QByteArray("documento"), TSSLDgst::dgstSHA256, 2, true);
    EXPECT_EQ(signature.size(), 256);
    EXPECT_TRUE(ssl.ValidarHash(QByteArray("documento"), TSSLDgst::dgstSHA256, signature, true));
    EXPECT_FALSE(ssl.ValidarHash(QByteArray("documentO"), TSSLDgst::dgstSHA256, signature, true));
    const QByteArray digest = ssl.CalcHash(QByteArray("abc"), TSSLDgst::dgstSHA1, 2);
    // Without signing, ValidarHash accepts an expected value that contains the computed digest
    // anywhere, here wrapped in other bytes.
    EXPECT_TRUE(ssl.ValidarHash(QByteArray("abc"), TSSLDgst::dgstSHA1, "xx" + digest + "yy"));
}

TEST(Certificate, DataFromDistinguishedNames)
{
    const struct {
        const char* subject;
        const char* name;
        const char* cnpj;
    } cases[] = {
        {"C=BR, O=ICP-Brasil, CN=LOJA BOA:11222333000181, OU=RFB", "LOJA BOA", "11222333000181"},
        {"C=BR, CN=LOJA BOA:11222333000182, OU=RFB", "LOJA BOA", ""},
        {"C=BR, CN=JOSE:12345678909", "JOSE", "12345678909"},
        {"C=BR, CN=SEM DOCUMENTO, OU=X", "SEM DOCUMENTO", ""},
        {"C=BR, O=Nada", "", ""}};
    // CompanyName is the CN text before the colon, and the number after it is kept only when
    // accepted. The 14 digits ending in 182 are refused though the name is kept, 11 digits are
    // kept as a CPF, a CN without a colon gives just the name, and no CN gives neither.
    for (const auto& c : cases) {
        TDadosCertificado d;
        d.SetSubjectName(QString::fromLatin1(c.subject));
        EXPECT_EQ(d.CompanyName, QString::fromLatin1(c.name)) << c.subject;
        EXPECT_EQ(d.Cnpj, QString::fromLatin1(c.cnpj)) << c.subject;
    }
    TDadosCertificado d;
    // The issuer's CN becomes CertificationAuthority with a trailing RFB word dropped; a CN placed
    // before O is read the same way.
    d.SetIssuerName(QStringLiteral("C=BR, O=ICP-Brasil, CN=AC SOLUTI Multipla v5 RFB, OU=x"));
    EXPECT_EQ(d.CertificationAuthority, "AC SOLUTI Multipla v5");
    d.SetIssuerName(QStringLiteral("C=BR, CN=AC QUALQUER, O=x"));
    EXPECT_EQ(d.CertificationAuthority, "AC QUALQUER");
}

TEST(Certificate, DocumentCnpjMustShareTheCertificatesCompanyRoot)
{
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetDadosPFX(a1Pfx());
    ssl.SetSenha(kA1Password);
    // Formatting is ignored, and a document sharing the certificate's first eight digits passes,
    // e.g. 11.222.333/0002-62 with 11222333. A CPF passes as well.
    EXPECT_NO_THROW(ssl.CheckCertificateCnpj(QStringLiteral("11.222.333/0002-62")));
    EXPECT_NO_THROW(ssl.CheckCertificateCnpj(QStringLiteral("123.456.789-09")));
    // Another root raises the difference message; the same root with a number that fails
    // validation raises a message starting with "Erro CNPJ Documento: ".
    EXPECT_EQ(raisedText([&] { ssl.CheckCertificateCnpj(QStringLiteral("11444777000161")); }),
              "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
    EXPECT_TRUE(raisedText([&] { ssl.CheckCertificateCnpj(QStringLiteral("11222333000100")); }).startsWith(QLatin1String("Erro CNPJ Documento: ")));
}

TEST(Certificate, VersionAndTimeTexts)
{
    EXPECT_EQ(TDFeOpenSSL::FormatVersionNumber(0x1010107FUL), "01.01.01.07F");
    EXPECT_GT(TDFeOpenSSL::CompareVersions(QStringLiteral("01.01.01.07F"), QStringLiteral("1.1.0")), 0);
    EXPECT_LT(TDFeOpenSSL::CompareVersions(QStringLiteral("1.0.2"), QStringLiteral("1.1.0")), 0);
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    // Selecting OpenSSL makes SSLCryptClass a TDFeOpenSSL, so the cast reaches its version
    // helpers; the library in use is expected to report OpenSSL 3.
    auto& crypt = static_cast<TDFeOpenSSL&>(ssl.SSLCryptClass());
    EXPECT_FALSE(crypt.OldLibrary());
    EXPECT_TRUE(crypt.GetVersion().startsWith(QLatin1String("OpenSSL 3")));
    // A two-digit year takes the century of the program's clock.
    zedmar::Clock::setFixed(QDateTime(QDate(2124, 3, 1), QTime(8, 0)));
    // "25" becomes 2125 because the fixed clock is in 2124; the trailing Z marks UTC, and the
    // result comes back as local time.
    const QDateTime t = TDFeOpenSSL::CertTimeToLocal("251231235959Z", true);
    // Reset straight after the call so the fixed clock does not reach later tests.
    zedmar::Clock::reset();
    EXPECT_EQ(t.toUTC(), QDateTime(QDate(2125, 12, 31), QTime(23, 59, 59), Qt::UTC));
    EXPECT_EQ(t.timeSpec(), Qt::LocalTime);
}
