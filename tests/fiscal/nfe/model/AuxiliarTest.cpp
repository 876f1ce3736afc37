// State codes, UTC offsets and the old daylight-saving rule, time-zone setting, padding and
// field checks.
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <ctime>

TEST(Auxiliar, StateCodes)
{
    // Both 90 and 91 map to DF; 99 maps to nothing.
    EXPECT_EQ(IbgeUFCodeToAbbrev(91), "DF");
    EXPECT_EQ(IbgeUFCodeToAbbrev(90), "DF");
    EXPECT_EQ(IbgeUFCodeToAbbrev(99), "");
    EXPECT_EQ(IbgeUFCodeToAbbrev(43), "RS");
    // The code lookup is case-sensitive and gives 0 for "EX", even though "EX" counts as a valid
    // abbreviation below.
    EXPECT_EQ(UFToIbgeCode("EX"), 0);
    EXPECT_EQ(UFToIbgeCode("sp"), 0);
    EXPECT_EQ(UFToIbgeCode("SP"), 35);
    EXPECT_TRUE(IsValidUFCode(91));
    EXPECT_FALSE(IsValidUFCode(10));
    EXPECT_TRUE(IsValidUFAbbrev("EX"));
    EXPECT_FALSE(IsValidUFAbbrev("sp"));
}

TEST(Auxiliar, UtcOffsetsByState)
{
    // Offsets per state and instant. SP is −02:00 inside the 2018/2019 daylight saving season and
    // −03:00 after it. "91" gets −02:00 inside a season, and an unknown "XX" falls back to −03:00.
    struct {
        const char* uf;
        QDateTime at;
        const char* offset;
    } cases[] = {
        {"SP", FiscalDateTime(2018, 12, 1, 12), "-02:00"},
        {"SP", FiscalDateTime(2019, 3, 1), "-03:00"},
        {"AM", FiscalDateTime(2018, 12, 1), "-04:00"},
        {"MT", FiscalDateTime(2018, 12, 1), "-03:00"},
        {"AC", FiscalDateTime(2016, 1, 1), "-05:00"},
        {"AC", FiscalDateTime(2024, 7, 1), "-05:00"},
        {"BA", FiscalDateTime(2016, 1, 1), "-03:00"},
        {"91", FiscalDateTime(2016, 1, 1), "-02:00"},
        {"XX", FiscalDateTime(2016, 1, 1), "-03:00"},
    };
    // On failure the state and instant are printed with the mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(UtcOffsetByUF(c.uf, c.at), c.offset) << c.uf << " " << c.at.toString().toStdString();
}

TEST(Auxiliar, DaylightSeasons)
{
    // 2014/2015 ends on the fourth Sunday of February 2015: the third was carnival Sunday.
    EXPECT_EQ(DaylightSavingEnd(2015), QDate(2015, 2, 22));
    // Carnival is used by the end rule, which moves past carnival Sunday.
    EXPECT_EQ(CarnivalTuesday(2015), QDate(2015, 2, 17));
    // 2017 starts on the third Sunday of October and 2018 on the first Sunday of November. From
    // 2019 there is no start, and 2020 has no end.
    EXPECT_EQ(DaylightSavingStart(2017), QDate(2017, 10, 15));
    EXPECT_EQ(DaylightSavingStart(2018), QDate(2018, 11, 4));
    EXPECT_FALSE(DaylightSavingStart(2019).isValid());
    EXPECT_FALSE(DaylightSavingEnd(2020).isValid());
    EXPECT_EQ(EasterSunday(2024), QDate(2024, 3, 31));
    // Of the end Sunday only its first instant still counts.
    EXPECT_TRUE(IsDaylightSavingForUF("SP", FiscalDateTime(2015, 2, 22, 0, 0, 0)));
    EXPECT_FALSE(IsDaylightSavingForUF("SP", FiscalDateTime(2015, 2, 22, 0, 0, 1)));
    // The start Sunday counts from its first second, while the last second of the day before does
    // not.
    EXPECT_TRUE(IsDaylightSavingForUF("SP", FiscalDateTime(2017, 10, 15)));
    EXPECT_FALSE(IsDaylightSavingForUF("SP", FiscalDateTime(2017, 10, 14, 23, 59, 59)));
    // BA is never in daylight saving, and a day in February 2019 is already outside the last
    // season.
    EXPECT_FALSE(IsDaylightSavingForUF("BA", FiscalDateTime(2016, 1, 1)));
    EXPECT_FALSE(IsDaylightSavingForUF("SP", FiscalDateTime(2019, 2, 18)));
}

TEST(Auxiliar, SystemOffsetIsWrittenAsSignHoursMinutes)
{
    // A char16_t sign once went through the integer overload of arg() ("+" became "43").
    const QString offset = SystemUtcOffsetText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[+-]\\d\\d:\\d\\d$")).match(offset).hasMatch()) << offset.toStdString();
    // Setting TZ and calling tzset makes the process use that zone. January 2024 has no daylight
    // saving, so −3 hours gives "-03:00".
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    EXPECT_EQ(QDateTime(QDate(2024, 1, 10), QTime(12, 0)).offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(SystemUtcOffsetText(), "-03:00");
    // TZ is unset and tzset called again, so later tests run in the default zone.
    qunsetenv("TZ");
    tzset();
}

TEST(Auxiliar, TimeZoneSetting)
{
    TTimeZoneConf conf;
    conf.SetTimeZoneStr("-03:00"); // ignored outside manual mode
    EXPECT_EQ(conf.TimeZoneStr(), "");
    // In manual mode with no value yet set, the system offset is reported.
    conf.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    EXPECT_EQ(conf.TimeZoneStr(), SystemUtcOffsetText());
    struct {
        const char* value;
        const char* message;
    } refused[] = {
        {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
        {"003:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
        {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
        {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
    };
    // Each bad value must raise with its exact message; ADD_FAILURE marks a value that was
    // accepted.
    for (const auto& r : refused) {
        try {
            conf.SetTimeZoneStr(r.value);
            ADD_FAILURE() << r.value;
        } catch (const EZERuException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(r.message));
        }
    }
    conf.SetTimeZoneStr("-03:00");
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");

    // The global setting is copied out and put back with Assign so the change does not reach other
    // tests.
    TTimeZoneConf& global = TimeZoneConf();
    TTimeZoneConf saved;
    saved.Assign(global);
    global.Assign(conf);
    // In manual mode the set −03:00 is used for SP no matter what the table says.
    EXPECT_EQ(DateTimeToXmlTextForUF("SP", FiscalDateTime(2024, 5, 6, 7, 8, 9)), "2024-05-06T07:08:09-03:00");
    // Table mode empties the manual string, and code 13 gets −04:00 from the table.
    global.SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
    EXPECT_EQ(global.TimeZoneStr(), "");
    EXPECT_EQ(DateTimeToXmlTextForUFCode(13, FiscalDateTime(2024, 5, 6, 7, 8, 9)), "2024-05-06T07:08:09-04:00");
    global.Assign(saved);
}

TEST(Auxiliar, GeneralRoutines)
{
    // A number too long for the width keeps its last digits: 12345 at width 4 gives "2345".
    EXPECT_EQ(IntToZeroPadded(12345, 4), "2345");
    EXPECT_EQ(IntToZeroPadded(7, 3), "007");
    // Entries sit between pipes, and the text before "=" must match a whole entry; a bare
    // "Reference" does not match "Reference URI".
    EXPECT_TRUE(IsInTagList("Reference URI=\"#x\"", "|Reference URI|SignatureMethod|"));
    EXPECT_FALSE(IsInTagList("Reference", "|Reference URI|"));
    EXPECT_FALSE(IsInTagList("x", ""));
    // Positions are 1-based and 0 means not found: "a" in "banana" from 1 is 2, and from 3 is 4.
    EXPECT_EQ(PosFrom("a", "banana", 1), 2);
    EXPECT_EQ(PosFrom("a", "banana", 3), 4);
    EXPECT_EQ(PosFrom("z", "banana", 1), 0);
    EXPECT_EQ(IfThenVariant(true, QString("a"), QString("b")), "a");
}

TEST(Auxiliar, FieldChecks)
{
    // Check digits decide CPF and CNPJ, and a CPF of one repeated digit is refused.
    EXPECT_TRUE(IsValidCpf("123.456.789-09"));
    EXPECT_FALSE(IsValidCpf("123.456.789-08"));
    EXPECT_FALSE(IsValidCpf("111.111.111-11"));
    EXPECT_TRUE(IsValidCnpj("11.222.333/0001-81"));
    EXPECT_FALSE(IsValidCnpj("11.222.333/0001-82"));
    EXPECT_TRUE(IsValidCnpjCpf("11222333000181"));
    EXPECT_TRUE(IsValidCnpjCpf("12345678909"));
    // Two-digit year and month; month 13, month 00 and non-digits fail.
    EXPECT_TRUE(IsValidYearMonth("2412"));
    EXPECT_FALSE(IsValidYearMonth("2413"));
    EXPECT_FALSE(IsValidYearMonth("2400"));
    EXPECT_FALSE(IsValidYearMonth("24a1"));
    // 9999999 is accepted as is, while other codes need a listed municipality with a correct check
    // digit.
    EXPECT_TRUE(IsValidMunicipalityCode(9999999));
    EXPECT_TRUE(IsValidMunicipalityCode(3550308));
    EXPECT_FALSE(IsValidMunicipalityCode(3550307));
    EXPECT_FALSE(IsValidMunicipalityCode(3500000));
    EXPECT_TRUE(IsValidMunicipalityCode(2201919)); // listed without its check digit
    EXPECT_FALSE(IsValidMunicipalityCode(2201910));
    // Known country codes give 1 and unknown ones give −1.
    EXPECT_EQ(CheckCountryCode(1058), 1);
    EXPECT_EQ(CheckCountryCode(132), 1);
    EXPECT_EQ(CheckCountryCode(1059), -1);
    EXPECT_TRUE(IsValidServiceListCode(101));
    EXPECT_TRUE(IsValidServiceListCode(1724));
    // Service codes are item and subitem together, such as 101 or 1724; codes not on the list are
    // refused.
    EXPECT_FALSE(IsValidServiceListCode(1707));
    EXPECT_FALSE(IsValidServiceListCode(301));
    EXPECT_TRUE(IsValidServiceListCode(4001));
    // Referenced model 2 is allowed from layout 4.0 on, not at 3.1.
    EXPECT_TRUE(IsValidReferencedModel(2, 4.0));
    EXPECT_FALSE(IsValidReferencedModel(2, 3.1));
    EXPECT_TRUE(IsDigitsOnly("0123"));
    // An empty string is not digits-only.
    EXPECT_FALSE(IsDigitsOnly(""));
    EXPECT_FALSE(IsDigitsOnly("12a"));
    EXPECT_TRUE(IsValidIE("ISENTO", "SP"));
}

TEST(XmlText, NormaliseForWriting)
{
    // Accents are removed, runs of spaces become one, and "&" is escaped.
    EXPECT_EQ(NormalizeXmlText(true, "Ação  & Cia", true, false), "Acao &amp; Cia");
    EXPECT_EQ(NormalizeXmlText(true, "ÀÉÎÕÜ Ç ß × ø º\t<\"'>", true, false),
              "AEIOU C B x 0 &lt;&quot;&#39;&gt;");
    // CRLF and bare CR each become one separator, here ";".
    EXPECT_EQ(NormalizeXmlText(false, "linha1\r\nlinha2\rlinha3", false, true, ";"), "linha1;linha2;linha3");
    EXPECT_EQ(NormalizeXmlText(false, "  a  ", false, false), "a");
}

TEST(XmlText, DecodesEntitiesInOnePass)
{
    // Each entity is decoded once: an escaped "&lt;" stays the text "&lt;".
    EXPECT_EQ(DecodeXmlText("A &amp;lt; B"), "A &lt; B");
    EXPECT_EQ(DecodeXmlText("&lt;b&gt; &quot;x&quot; &#39;y&#39; &apos;z&apos; &amp;"), "<b> \"x\" 'y' 'z' &");
    // Numeric references name whole code points, beyond U+00FF too.
    EXPECT_EQ(DecodeXmlText("&#x20AC; &#xE7;&#231; &#x1F600;"), QString::fromUtf8("€ çç 😀"));
    // Malformed or unknown references are left unchanged.
    EXPECT_EQ(DecodeXmlText("a & b; &zz; &#xZZ;"), "a & b; &zz; &#xZZ;");
    // CDATA content is returned as written, without decoding.
    EXPECT_EQ(DecodeXmlText("<![CDATA[a &amp; <b>]]>"), "a &amp; <b>");
    // Surrounding whitespace, including line breaks and tabs, is trimmed.
    EXPECT_EQ(DecodeXmlText("  \r\n x \t"), "x");
}
