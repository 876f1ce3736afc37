// The NFC-e QR code (layouts 1 and 2, hash recomputed with the openssl tool), the
// consultation address and the 36-digit contingency data key.

#include "ComponentTestSupport.h"

#include "fiscal/nfe/model/ZERuDFeUtil.h"

#include <QProcess>

using namespace zedmar::test;

namespace {

// Token secret appended to every hash input below; it never appears in the QR text itself.
const QString kCsc = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");
// Fixed digest text; version 1 and off-line codes carry it hex-encoded.
const QString kDigest = QStringLiteral("Yk+9bT3q/0Z=");

// The SHA-1 of `text` as the openssl command-line tool computes it, upper case.
QString opensslSha1(const QString& text)
{
    QProcess p;
    // With -r, openssl prints the hash, a space and the input name; section keeps only the hash,
    // so the test needs the openssl tool on PATH.
    p.start(QStringLiteral("openssl"), {QStringLiteral("sha1"), QStringLiteral("-r")});
    p.write(text.toUtf8());
    p.closeWriteChannel();
    // Waits at most 10 seconds; if openssl does not finish, the output is empty and the comparison
    // fails.
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).toUpper();
}

// The UTF-8 bytes in upper-case hex, the form version 1 uses for the date and digest.
QString hexText(const QString& text) { return QString::fromLatin1(text.toUtf8().toHex().toUpper()); }

struct QrCode : ::testing::Test {
    QrCode()
    {
        // State-table time zone detection makes the emission date always read with offset -03:00.
        TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
        configureComponent(nfe, scratchFolder());
        nfe.Configuracoes().Geral().SetCSC(kCsc);
    }
    static QString key(int uf, int emissionType = 1)
    {
        // Every key shares the issue date, CNPJ, series 1, number 1001, code 12345678 and model
        // 65; only the state and emission type vary.
        return BuildAccessKey(uf, issued(), QStringLiteral("11222333000181"), 1, 1001, emissionType, 12345678, 65);
    }
    static QDateTime issued() { return FiscalDateTime(2024, 5, 10, 10, 30, 0); }
    QString qr(int uf, const QString& accessKey, const QString& dest = QString(), double version = 4.0)
    {
        // Total 40 and ICMS 7.2 appear as 40.00 and 7.20 wherever the layout prints them.
        return nfe.BuildNfceQrCode(uf, TfisTipoAmbiente::taHomologacao, accessKey, dest, issued(), zedmar::Currency(40),
                                   zedmar::Currency::parse(QStringLiteral("7.2")), kDigest, version);
    }
    TZERuNFe nfe;
};

} // namespace

TEST_F(QrCode, Version2IsBaseKeyVersionEnvironmentTokenAndTheHashOfParametersTokenAndCsc)
{
    const QString k = key(35);
    const QString text = qr(35, k, QStringLiteral("12345678909"));
    // Version-2 parameters are key|version 2|environment 2|; then comes token "1|" and the SHA-1
    // of the parameters, "1" and the CSC.
    const QString parameters = k + QStringLiteral("|2|2|");
    EXPECT_EQ(text, QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p=")
                        + parameters + QStringLiteral("1|") + opensslSha1(parameters + QStringLiteral("1") + kCsc));
    // The recipient never travels in version 2.
    EXPECT_FALSE(text.contains(QLatin1String("12345678909")));

    // Off-line contingency (emission type 9) adds day, total and the digest in hexadecimal.
    const QString offline = key(35, 9);
    // For emission type 9 the parameters add day 10, total 40.00 and the lower-case hex digest
    // before the token.
    const QString contingency = offline + QStringLiteral("|2|2|10|40.00|") + hexText(kDigest).toLower() + QLatin1Char('|');
    EXPECT_EQ(qr(35, offline).section(QStringLiteral("?p="), 1),
              contingency + QStringLiteral("1|") + opensslSha1(contingency + QStringLiteral("1") + kCsc));
}

TEST_F(QrCode, Version1CarriesHexDateAndDigestInTheCaseOfTheStateAndAnUpperCaseHash)
{
    nfe.Configuracoes().Geral().VersaoQRCode = TfisVersaoQrCode::veqr100;
    struct Case {
        int uf;
        bool lower;
        QString base;
    };
    const QList<Case> cases{
        {35, true, QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?")},
        {31, false, QStringLiteral("http://www.sefaz.mg.gov.br/nfce/qrcode?ambiente=2&")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uf);
        const QString k = key(c.uf);
        QString dh = hexText(QStringLiteral("2024-05-10T10:30:00-03:00"));
        QString dig = hexText(kDigest);
        // SP (35) expects lower-case hex for date and digest; MG (31) expects upper case.
        if (c.lower) {
            dh = dh.toLower();
            dig = dig.toLower();
        }
        const QString parameters = QStringLiteral("chNFe=") + k + QStringLiteral("&nVersao=100&tpAmb=2&cDest=12345678909&dhEmi=") + dh
                                   + QStringLiteral("&vNF=40.00&vICMS=7.20&digVal=") + dig + QStringLiteral("&cIdToken=");
        // Version 1 pads the token to "000001" and hashes the parameters, the token and the CSC
        // together.
        const QString hash = opensslSha1(parameters + QStringLiteral("000001") + kCsc);
        // The recipient is passed with surrounding spaces and must appear trimmed.
        EXPECT_EQ(qr(c.uf, k, QStringLiteral(" 12345678909 ")), c.base + parameters + QStringLiteral("000001&cHashQRCode=") + hash);
        EXPECT_EQ(hash, hash.toUpper());
        // Without a recipient the pair is left out.
        EXPECT_FALSE(qr(c.uf, k).contains(QLatin1String("cDest")));
    }
}

TEST_F(QrCode, TheVersionUsedFollowsTheDocumentAndTheBaseAddressDecidesTheSeparator)
{
    // Layout 3.10 always gives version 0; for 4.00, 0 is raised to 1 and 2 is kept.
    EXPECT_EQ(TZERuNFe::QrCodeVersionFor(TfisVersaoQrCode::veqr200, TfisVersaoDF::ve310), TfisVersaoQrCode::veqr000);
    EXPECT_EQ(TZERuNFe::QrCodeVersionFor(TfisVersaoQrCode::veqr000, TfisVersaoDF::ve400), TfisVersaoQrCode::veqr100);
    EXPECT_EQ(TZERuNFe::QrCodeVersionFor(TfisVersaoQrCode::veqr200, TfisVersaoDF::ve400), TfisVersaoQrCode::veqr200);

    // The table has both unversioned and _2.00 keys, so each check shows which key a layout reads.
    nfe.Configuracoes().WebServices().SetParams({
        QStringLiteral("[NFCe_SP_H]"),
        QStringLiteral("URL-QRCode=https://antiga.exemplo/qr"),
        QStringLiteral("URL-QRCode_2.00=https://nova.exemplo/qr?p="),
        QStringLiteral("URL-ConsultaNFCe=https://antiga.exemplo/consulta"),
        QStringLiteral("URL-ConsultaNFCe_2.00=https://nova.exemplo/consulta"),
    });
    const QString k = key(35);
    // Layout 3.10 reads the unversioned address and the version-1 parameters, whatever is set.
    EXPECT_TRUE(qr(35, k, QString(), 3.10).startsWith(QStringLiteral("https://antiga.exemplo/qr?chNFe=") + k + QStringLiteral("&nVersao=100&")));
    EXPECT_EQ(nfe.GetNfceConsultUrl(35, TfisTipoAmbiente::taHomologacao, 3.10), "https://antiga.exemplo/consulta");
    // A base that already ends with "?p=" does not get a second one.
    EXPECT_TRUE(qr(35, k).startsWith(QStringLiteral("https://nova.exemplo/qr?p=") + k + QStringLiteral("|2|2|1|")));
    EXPECT_EQ(nfe.GetNfceConsultUrl(35, TfisTipoAmbiente::taHomologacao, 4.0), "https://nova.exemplo/consulta");
    // Version 0 set for a 4.00 document is raised to version 1 (no 1.00 key: the unversioned one).
    nfe.Configuracoes().Geral().VersaoQRCode = TfisVersaoQrCode::veqr000;
    // No 1.00 key exists, so version 1 reads the unversioned address and joins with "?chNFe=".
    EXPECT_TRUE(qr(35, k).startsWith(QStringLiteral("https://antiga.exemplo/qr?chNFe=")));
    EXPECT_TRUE(qr(35, k).contains(QLatin1String("&cIdToken=000001&cHashQRCode=")));
}

TEST(ContingencyKey, ThirtySixDigitsWithStateEmissionRecipientTotalTaxesDayAndCheckDigit)
{
    TNFe abroad;
    FillBasic(abroad);
    abroad.ide.tpEmis = TfisTipoEmissao::teFSDA;
    abroad.dest.CNPJCPF.clear();
    abroad.dest.idEstrangeiro = QStringLiteral("AB123456");
    abroad.dest.enderDest.UF = QStringLiteral("EX");
    abroad.dest.enderDest.cMun = 9999999;
    abroad.total.ICMSTot.vNF = zedmar::Currency::parse(QStringLiteral("1234.57"));
    abroad.total.ICMSTot.vICMS = zedmar::Currency();
    EXPECT_EQ(BuildContingencyDataKey(abroad), QStringLiteral("995000000000000000000000012345722105"));

    TNFe normal;
    FillBasic(normal); // recipient CNPJ typed with its punctuation, in Campinas (SP)
    normal.total.ICMSTot.vNF = zedmar::Currency::parse(QStringLiteral("123.45"));
    const QString k = BuildContingencyDataKey(normal);
    EXPECT_EQ(k, QStringLiteral("350114447770001610000000001234512104"));
    EXPECT_EQ(k.size(), 36);
    EXPECT_EQ(k.mid(2, 1), "0");

    // An incoming note takes the state from the issuer's address.
    normal.ide.tpNF = TOperationType::tnEntrada;
    // For an incoming note the key starts with the first two digits of the issuer's municipality
    // code, 3106200 giving "31".
    normal.Emit.enderEmit.cMun = 3106200;
    EXPECT_TRUE(BuildContingencyDataKey(normal).startsWith(QLatin1String("31")));

    bool valid = true;
    EXPECT_EQ(ContingencyCheckDigit(QStringLiteral("99500000000000000000000001234572210"), &valid), 5);
    EXPECT_TRUE(valid);
    // A non-digit makes the function return 0 and set the flag to false.
    EXPECT_EQ(ContingencyCheckDigit(QStringLiteral("9950000000000000000000000123457221X"), &valid), 0);
    EXPECT_FALSE(valid);
}
