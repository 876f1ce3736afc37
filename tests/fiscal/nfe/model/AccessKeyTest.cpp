// Access key, random code, document checks, signature template routines, CSRT hash and the
// IBGE lookups.
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {
// A 44-digit key. From its accessors below: state code at index 0, month at 4–5, issuer document
// from 6, model at 20–21, series at 22–24, random code at 35–42, and the check digit at 43.
const QString Key = QStringLiteral("35240111222333000181550010000001231123456705");
}

TEST(AccessKey, BuildsTheKeyFromItsParts)
{
    // Arguments run as state code, date, issuer document (punctuation is removed), series, number,
    // emission type, random code and model.
    EXPECT_EQ(BuildAccessKey(35, FiscalDateTime(2024, 1, 15, 10, 0), "11.222.333/0001-81", 1, 123,
                             1, 12345670, 55),
              Key);
    EXPECT_TRUE(IsValidAccessKey(Key));
    EXPECT_EQ(AccessKeyModel(Key), "55");
    EXPECT_EQ(AccessKeyUFCode(Key), 35);
    EXPECT_EQ(AccessKeySeries(Key), 1);
    EXPECT_EQ(AccessKeyEmissionType(Key), 1);
    EXPECT_EQ(AccessKeyRandomCode(Key), 12345670);
    EXPECT_EQ(AccessKeyCheckDigit(Key), 5);
    EXPECT_EQ(AccessKeyIssuerDoc(Key), "11222333000181");
    EXPECT_EQ(FormatAccessKey(Key), "3524 0111 2223 3300 0181 5500 1000 0001 2311 2345 6705");
    // A 45th digit is left over after the groups of four and becomes a group of its own.
    EXPECT_EQ(FormatAccessKey(Key + "9").right(2), " 9");
    // Pads to nine digits, and keeps only the first nine when the input is longer.
    EXPECT_EQ(FormatDocumentNumber("123"), "000.000.123");
    EXPECT_EQ(FormatDocumentNumber("1234567890"), "123.456.789");
}

TEST(AccessKey, CodesOutOfRangeAndExtraDigit)
{
    // A negative random code is written as eight zeros, and the key still validates.
    const QString zeros = BuildAccessKey(35, FiscalDateTime(2024, 1, 1), "11222333000181", 1, 123, 1, -5, 55);
    EXPECT_EQ(zeros.mid(35, 8), "00000000");
    EXPECT_TRUE(IsValidAccessKey(zeros));
    for (int i = 0; i < 50; ++i) {
        // A code of 0 asks for a generated code, which must pass the same rules as a caller's code
        // for number 123.
        const QString k = BuildAccessKey(35, FiscalDateTime(2024, 1, 1), "11222333000181", 1, 123, 1, 0, 55);
        const int code = AccessKeyRandomCode(k);
        EXPECT_TRUE(IsAllowedRandomCode(code, 123, 8)) << code;
        EXPECT_TRUE(IsValidAccessKey(k));
    }
    // Too long numbers keep their first characters; the extra digit takes position 36.
    const QString extra = BuildAccessKey(35, FiscalDateTime(2024, 1, 1), "11222333000181", 1234, 123, 1, 1234567, 66, 9);
    EXPECT_EQ(extra.mid(22, 3), "123");
    EXPECT_EQ(extra.mid(35, 8), "91234567");
    EXPECT_EQ(AccessKeyRandomCode(extra), 1234567);
}

TEST(AccessKey, CheckDigitAndValidation)
{
    int digit = -1;
    // A remainder of 0 or 1 gives the digit 0.
    for (const QString& base : {QStringLiteral("3524011122233300018155001000000123112345670"),
                                QStringLiteral("3524011122233300018155001000000123112345671")}) {
        EXPECT_TRUE(AccessKeyCheckDigitOk(base, digit));
        EXPECT_GE(digit, 0);
        EXPECT_LE(digit, 9);
    }
    // Input that is not 43 digits is rejected.
    EXPECT_FALSE(AccessKeyCheckDigitOk("123", digit));
    // Spaces from FormatAccessKey do not make the key invalid.
    EXPECT_TRUE(IsValidAccessKey(FormatAccessKey(Key)));
    QString month00 = Key;
    month00.replace(4, 2, "00");
    EXPECT_FALSE(IsValidAccessKey(month00));
    QString badState = Key;
    badState.replace(0, 2, "99");
    EXPECT_FALSE(IsValidAccessKey(badState));
    EXPECT_FALSE(IsValidAccessKey(Key.left(43)));
    QString badDigit = Key;
    // The true check digit is 5, so a 6 fails.
    badDigit[43] = u'6';
    EXPECT_FALSE(IsValidAccessKey(badDigit));

    // NFC-e issued by a person: series 910-969 outside emission type 3 means a CPF.
    QString cpfKey = QStringLiteral("3524010001234567890965920000000123112345670");
    // Appends the computed check digit so the key is complete. The document field 00012345678909
    // with series 920 and emission type 1 is read as the 11-digit CPF.
    cpfKey += QString::number([&] { int d; AccessKeyCheckDigitOk(cpfKey, d); return d; }());
    EXPECT_EQ(AccessKeyIssuerDoc(cpfKey), "12345678909");
}

TEST(AccessKey, ForbiddenRandomCodes)
{
    // A code equal to the document number is refused, as are ascending runs, including their
    // zero-padded forms at the given width.
    EXPECT_FALSE(IsAllowedRandomCode(123, 123, 8));
    EXPECT_FALSE(IsAllowedRandomCode(12345678, 1, 8));
    EXPECT_FALSE(IsAllowedRandomCode(1234567, 1, 8)); // 01234567
    EXPECT_FALSE(IsAllowedRandomCode(123456, 1, 7));  // 0123456
    EXPECT_TRUE(IsAllowedRandomCode(12345679, 1, 8));
    EXPECT_TRUE(IsAllowedRandomCode(11111111, 1, 7));
    for (int i = 0; i < 200; ++i) {
        // Generated seven-digit codes must fall between 0 and 9999998.
        const int c = GenerateRandomCode(5, 7);
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 9999998);
    }
}

TEST(AccessKey, CsrtHash)
{
    // Pins the output for one CSRT and one key, so any change in how they are combined or encoded
    // shows up here.
    EXPECT_EQ(ComputeCsrtHash("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO",
                              "41180678393592000146558900000006041028190697"),
              "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
}

TEST(DocumentChecks, ExportDrawbackRecopiNve)
{
    // The year rules follow the program's clock.
    zedmar::Clock::setFixed(QDateTime(QDate(2031, 6, 15), QTime(9, 0)));
    const QString yy = QStringLiteral("31");
    // Both an all-zero registry and an empty one are accepted; 11 digits are refused.
    EXPECT_TRUE(IsValidExportRegistry("000000000000"));
    EXPECT_TRUE(IsValidExportRegistry(""));
    EXPECT_FALSE(IsValidExportRegistry("12345678901"));
    EXPECT_TRUE(IsValidExportRegistry(yy + "0000000001"));
    EXPECT_TRUE(IsValidExportRegistry("320000000001"));
    EXPECT_FALSE(IsValidExportRegistry("330000000001"));
    // A current-year registry whose sequence part is zero is refused.
    EXPECT_FALSE(IsValidExportRegistry(yy + "0000000000"));
    // Drawback: year plus six digits plus the modulo-11 digit.
    QString act = yy + "123456";
    // Modulo 11 with weights 2..9 cycling from the right. For "31123456" the sum is 112 and 112 %
    // 11 = 2, so the digit is 11 − 2 = 9, giving "311234569".
    int sum = 0, w = 2;
    for (int i = act.size() - 1; i >= 0; --i, w = w == 9 ? 2 : w + 1)
        sum += act[i].digitValue() * w;
    const int r = sum % 11;
    act += QString::number(r < 2 ? 0 : 11 - r);
    EXPECT_TRUE(IsValidDrawbackAct(act));
    EXPECT_TRUE(IsValidDrawbackAct("20" + act)); // eleven digits keep the last nine
    // Index 8 is the check digit; adding one to it (9 becomes 0) must make the act invalid.
    act[8] = QChar(u'0' + (act[8].digitValue() + 1) % 10);
    EXPECT_FALSE(IsValidDrawbackAct(act));
    EXPECT_FALSE(IsValidRecopiNumber("123"));
    // Two letters then four digits, in either case; a digit in place of a letter, or a missing
    // digit, fails.
    EXPECT_TRUE(IsValidNveCode("AB1234"));
    EXPECT_TRUE(IsValidNveCode("ab1234"));
    EXPECT_FALSE(IsValidNveCode("A11234"));
    EXPECT_FALSE(IsValidNveCode("AB123"));
    zedmar::Clock::reset();
}

TEST(SignatureTemplate, TemplateAndHelpers)
{
    // An empty URI gives Reference URI="", and true adds the empty X509Data. Without a digest
    // argument the template uses rsa-sha1.
    const QString t = BuildSignatureTemplate("", true);
    EXPECT_TRUE(t.contains("<Reference URI=\"\">"));
    EXPECT_TRUE(t.contains("xmldsig#rsa-sha1"));
    EXPECT_TRUE(t.contains("<X509Data><X509Certificate></X509Certificate></X509Data>"));
    EXPECT_TRUE(t.startsWith("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
    // The URI gets a leading "#", false leaves out X509Data, and the extra attribute text goes
    // into the Signature start tag.
    const QString t256 = BuildSignatureTemplate("NFe1", false, " Id=\"S1\"", TSSLDgst::dgstSHA256);
    EXPECT_TRUE(t256.contains("xmldsig-more#rsa-sha256"));
    EXPECT_TRUE(t256.contains("xmlenc#sha256"));
    EXPECT_TRUE(t256.contains("<Reference URI=\"#NFe1\">"));
    EXPECT_TRUE(t256.startsWith("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S1\">"));
    EXPECT_FALSE(t256.contains("X509Data"));

    // The tag name is found regardless of case.
    EXPECT_TRUE(XmlHasSignature("<NFe><SIGNATURE/></NFe>"));
    EXPECT_FALSE(XmlHasSignature("<NFe/>"));
    EXPECT_EQ(ExtractSignatureUri("<NFe><infNFe versao=\"4.00\" Id=\"NFe123\">", "infNFe"), "NFe123");
    EXPECT_EQ(ExtractSignatureUri("<NFe><infNFe versao=\"4.00\">", "infNFe"), "");
    try {
        // An Id value with no closing quote raises the exception instead of returning a partial
        // URI.
        ExtractSignatureUri("<NFe><infNFe Id=\"NFe123>", "infNFe");
        FAIL();
    } catch (const EZERuDFeException& e) {
        EXPECT_EQ(e.Message(), "Não encontrei inicio do URI: aspas final");
    }
    const QString xml = "<?xml version=\"1.0\"?><a><ns:evento versao=\"1\"><x/></ns:evento></a>";
    // The prefix and the versao attribute are replaced by the given xmlns. The XML declaration is
    // kept and the enclosing element is dropped.
    EXPECT_EQ(EnsureElementNamespace(xml, "evento", "urn:n"),
              "<?xml version=\"1.0\"?><evento xmlns=\"urn:n\"><x/></evento>");
    // An element that already declares xmlns keeps it, and whatever follows the element is
    // dropped.
    EXPECT_EQ(EnsureElementNamespace("<evento xmlns=\"a\"><x/></evento><y/>", "evento", "urn:n"),
              "<evento xmlns=\"a\"><x/></evento>");
    // Returns empty when the element is missing.
    EXPECT_EQ(EnsureElementNamespace("<a/>", "evento", "urn:n"), "");
}

TEST(IbgeLookup, ShippedTable)
{
    QString city, uf;
    LookupCityByIbgeCode(3550308, QString(), false, city, uf);
    EXPECT_EQ(city, "São Paulo");
    EXPECT_EQ(uf, "SP");
    // An unknown code leaves the city empty.
    LookupCityByIbgeCode(9950308, QString(), false, city, uf);
    EXPECT_EQ(city, "");
    // Lookup ignores case and accents in the city and case in the state; an unknown city gives 0.
    EXPECT_EQ(LookupIbgeCodeByCity("SAO PAULO", "sp", QString()), 3550308);
    EXPECT_EQ(LookupIbgeCodeByCity("Lugar Nenhum", "SP", QString()), 0);
}
