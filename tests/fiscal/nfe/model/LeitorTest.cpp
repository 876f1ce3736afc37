// The XML reader core: group extraction by level and occurrence, typed fields, attributes.
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisLeitor.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using T = TXmlFieldType;

namespace {
// The first item has ICMS00, the second has no ICMS at all, and the third has ICMS40.
const QString ThreeItems = QStringLiteral(
    "<NFe><det nItem=\"1\"><imposto><ICMS><ICMS00><vBC>1</vBC></ICMS00></ICMS></imposto></det>"
    "<det nItem=\"2\"><prod><cProd>B</cProd></prod><imposto></imposto></det>"
    "<det nItem=\"3\"><imposto><ICMS><ICMS40><CST>40</CST></ICMS40></ICMS></imposto></det></NFe>");
}

TEST(Leitor, ExtractsGroupsByLevelAndOccurrence)
{
    TLeitor l;
    l.Arquivo = ThreeItems;
    // ExtractGroup searches the level above, here Levels[0], which holds the whole file, and
    // stores the match in Levels[1] and in Grupo; occurrence 2 skips the first det.
    EXPECT_EQ(l.ExtractGroup(1, "det", "", 2),
              "<det nItem=\"2\"><prod><cProd>B</cProd></prod><imposto></imposto></det>");
    EXPECT_EQ(l.Grupo, l.Levels[1]);
    EXPECT_EQ(l.Levels[0], ThreeItems);
    // Inside the second item there is no ICMS: a later item's group is not taken.
    EXPECT_EQ(l.ExtractGroup(2, "ICMS"), "");
    EXPECT_EQ(l.Grupo, "");
    EXPECT_EQ(l.ExtractGroup(1, "det", "", 3).left(15), "<det nItem=\"3\">");
    // Level 2 searches Levels[1], which now holds the third item, so the ICMS40 group is found.
    EXPECT_EQ(l.ExtractGroup(2, "ICMS"), "<ICMS><ICMS40><CST>40</CST></ICMS40></ICMS>");
    EXPECT_EQ(l.ExtractGroup(1, "det", "", 4), "");
    // Asking again for an earlier occurrence after a later one still finds it.
    EXPECT_EQ(l.ExtractGroup(1, "det", "", 1).left(15), "<det nItem=\"1\">");
    EXPECT_EQ(l.ExtractGroup(1, "det", "", 3).left(15), "<det nItem=\"3\">");
    // A failed extraction leaves the level's text: the next level searches the old group.
    l.ExtractGroup(1, "nada");
    EXPECT_EQ(l.Levels[1].left(15), "<det nItem=\"3\">");
    // Namespace prefixes on end tags are accepted.
    l.Arquivo = "<a><b>1</b:x></a>";
    // The group ends just after "</b:", leaving out the prefix and the closing bracket.
    EXPECT_EQ(l.ExtractGroup(1, "b"), "<b>1</b:");
}

TEST(Leitor, RepeatedGroupSearchRestartsWhenTheParentChanges)
{
    TLeitor l;
    l.Arquivo = "<r><x>1</x><x>2</x></r>";
    EXPECT_FALSE(l.ExtractGroup(1, "x", "", 2).isEmpty());
    l.Arquivo = "<r><x>9</x></r>";
    // The new text is searched from its start, so occurrence 1 is its only x and occurrence 2
    // finds nothing carried over from the earlier text.
    EXPECT_EQ(l.ExtractGroup(1, "x", "", 1), "<x>9</x>");
    EXPECT_EQ(l.ExtractGroup(1, "x", "", 2), "");
}

TEST(Leitor, ADateTimeKeepsItsOwnUtcOffset)
{
    struct Case {
        const char* text;
        bool own;
        int offset;
    };
    // Offsets are in seconds; the compact form -0430 is accepted, while a one-digit hour is not.
    const Case cases[] = {
        {"2020-01-01T12:00:00+01:00", true, 3600},
        {"2020-01-01T12:00:00-03:00", true, -3 * 3600},
        {"2020-01-01T12:00:00-0430", true, -(4 * 3600 + 30 * 60)},
        {"2020-01-01T12:00:00Z", true, 0},
        {"2020-01-01T12:00:00+00:00", true, 0},
        {"2020-01-01T12:00:00.250-02:00", true, -2 * 3600},
        {"2020-01-01T12:00:00", false, 0},
        {"2020-01-01T12:00:00+1:00", false, 0}, // not an offset: the wall clock alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TLeitor l;
        l.Grupo = QStringLiteral("<dhEmi>") + QString::fromLatin1(c.text) + QStringLiteral("</dhEmi>");
        const QDateTime v = l.ReadField(T::xfDateTime, QStringLiteral("dhEmi")).ToDateTimeOrNull();
        EXPECT_EQ(v.date(), QDate(2020, 1, 1));
        EXPECT_EQ(v.time(), QTime(12, 0));
        // A case without an offset still reads as 12:00 on the same day; only HasOwnUtcOffset
        // tells it apart from an offset taken from the text.
        EXPECT_EQ(HasOwnUtcOffset(v), c.own);
        if (c.own) {
            EXPECT_EQ(v.offsetFromUtc(), c.offset);
            // Written again with its own offset, whatever the configured zone says.
            EXPECT_EQ(DateTimeToXmlTextForUF(QStringLiteral("SP"), v),
                      QStringLiteral("2020-01-01T12:00:00") + UtcOffsetText(c.offset));
        }
    }
}

TEST(Leitor, ReadsTypedFields)
{
    TLeitor l;
    l.Grupo = "<g><vProd>1.234,56</vProd><XNOME>Loja &amp; Cia</XNOME><cNF>-0012</cNF>"
              "<dhEmi>2024-01-15T10:20:30-03:00</dhEmi><dEmi>2024-01-15</dEmi>"
              "<xCampo a=\"1\">com atributo</xCampo><t>13:14:15</t><raw>a&amp;b</raw>"
              "<dd>15/01/2024 10:20:30</dd><dt>15/01/2024T10:20:30</dt><dg>20240115</dg>"
              "<dtg>20240115102030</dtg><tg>101112</tg><df>15/01/2024</df><dgf>15012024</dgf></g>";
    // A dot as thousands separator and a comma as decimal mark are accepted, so 1.234,56 reads as
    // 1234.56.
    EXPECT_EQ(l.ReadField(T::xfDecimal2, "vProd").ToCurrency(), zedmar::Currency::parse("1234.56"));
    // The tag name matches regardless of case, and the entity is decoded for text fields.
    EXPECT_EQ(l.ReadField(T::xfText, "xNome").ToText(), "Loja & Cia");
    EXPECT_EQ(l.ReadField(T::xfText, "xCampo").ToText(), "com atributo");
    EXPECT_EQ(l.ReadField(T::xfInteger, "cNF").ToInt(), 12);
    EXPECT_EQ(l.ReadField(T::xfDateTime, "dhEmi").ToDateTimeOrNull(),
              FiscalDateTimeWithOffset(QDate(2024, 1, 15), QTime(10, 20, 30), -3 * 3600));
    EXPECT_EQ(l.ReadField(T::xfDate, "dEmi").ToDateTimeOrNull(), FiscalDateTime(2024, 1, 15));
    EXPECT_EQ(l.ReadField(T::xfTime, "t").ToDateTimeOrNull().time(), QTime(13, 14, 15));
    // Digits fields return the raw text, with the entity left encoded.
    EXPECT_EQ(l.ReadField(T::xfDigits, "raw").ToText(), "a&amp;b");
    // Besides ISO text, the date-time reader accepts a day-first date followed by either a space
    // or T before the time.
    EXPECT_EQ(l.ReadField(T::xfDateTime, "dd").ToDateTimeOrNull(), FiscalDateTime(2024, 1, 15, 10, 20, 30));
    EXPECT_EQ(l.ReadField(T::xfDateTime, "dt").ToDateTimeOrNull(), FiscalDateTime(2024, 1, 15, 10, 20, 30));
    // The digit forms read 20240115 as year, month and day, and 20240115102030 as the same date
    // with a time; the day-first types below read 15/01/2024 and 15012024.
    EXPECT_EQ(l.ReadField(T::xfDateDigits, "dg").ToDateTimeOrNull(), FiscalDateTime(2024, 1, 15));
    EXPECT_EQ(l.ReadField(T::xfDateTimeDigits, "dtg").ToDateTimeOrNull(), FiscalDateTime(2024, 1, 15, 10, 20, 30));
    EXPECT_EQ(l.ReadField(T::xfTimeDigits, "tg").ToDateTimeOrNull().time(), QTime(10, 11, 12));
    EXPECT_EQ(l.ReadField(T::xfDateDayFirst, "df").ToDateTimeOrNull(), FiscalDateTime(2024, 1, 15));
    EXPECT_EQ(l.ReadField(T::xfDateDigitsDayFirst, "dgf").ToDateTimeOrNull(), FiscalDateTime(2024, 1, 15));
    // Absent fields read as empty, zero or no date.
    EXPECT_EQ(l.ReadField(T::xfText, "nada").ToText(), "");
    EXPECT_EQ(l.ReadField(T::xfInteger, "nada").ToInt(), 0);
    EXPECT_EQ(l.ReadField(T::xfDecimal2, "nada").ToCurrency(), zedmar::Currency(0));
    EXPECT_FALSE(l.ReadField(T::xfDate, "nada").ToDateTimeOrNull().isValid());
    // A stop tag before the field empties it.
    EXPECT_EQ(l.ReadField(T::xfText, "xNome", "vProd").ToText(), "");
    EXPECT_EQ(l.ReadField(T::xfText, "xNome", "t").ToText(), "Loja & Cia");

    // With FloatIsIntString the digits are an integer scaled by the type's decimals: 12345 with
    // two places is 123.45, 5 with four is 0.0005, and a non-digit throws.
    l.FloatIsIntString = true;
    l.Grupo = "<v>12345</v><w>5</w><x>1a</x>";
    EXPECT_EQ(l.ReadField(T::xfDecimal2, "v").ToCurrency(), zedmar::Currency::parse("123.45"));
    EXPECT_EQ(l.ReadField(T::xfDecimal4, "w").ToCurrency(), zedmar::Currency::parse("0.0005"));
    EXPECT_THROW(l.ReadField(T::xfDecimal2, "x"), EConvertError);
}

TEST(Leitor, BadValuesAndUnknownTypes)
{
    TLeitor l;
    l.Grupo = "<d>2024-13-01</d><n>abc</n><b>true</b>";
    // Month 13 throws EConvertError, while non-numeric integer and decimal text reads as zero.
    EXPECT_THROW(l.ReadField(T::xfDate, "d"), EConvertError);
    EXPECT_EQ(l.ReadField(T::xfInteger, "n").ToInt(), 0);
    EXPECT_EQ(l.ReadField(T::xfDecimal2, "n").ToCurrency(), zedmar::Currency(0));
    try {
        // The boolean type rejects the text true, and the message names the tag in upper case,
        // followed by the value.
        l.ReadField(T::xfBoolean, "b");
        FAIL();
    } catch (const EZERuException& e) {
        EXPECT_EQ(e.Message(), "Tag <B> com conteúdo inválido. true");
    }
}

TEST(Leitor, AttributesAndCnpjCpf)
{
    TLeitor l;
    l.Grupo = "<nfeProc versao=\"4.00\"><NFe><infNFe versao='3.10' Id=\"NFe3524\">"
              "<emit><CPF>12345678909</CPF></emit><obsCont xCampo=\"a&amp;b\"><xTexto>t</xTexto></obsCont>";
    // With a tag given, the attribute is taken from that tag, and single quotes are accepted.
    EXPECT_EQ(l.ReadAttribute("versao", "infNFe"), "3.10");
    // Without a tag, the first versao in Grupo is taken, which is the one on nfeProc.
    EXPECT_EQ(l.ReadAttribute("versao"), "4.00");
    // The name may carry its trailing equals sign, and entities in attribute values are decoded.
    EXPECT_EQ(l.ReadAttribute("Id=", "infNFe"), "NFe3524");
    EXPECT_EQ(l.ReadAttribute("xCampo", "obsCont"), "a&b");
    // A missing name, or a blank one, gives empty text.
    EXPECT_EQ(l.ReadAttribute("nada"), "");
    EXPECT_EQ(l.ReadAttribute(" "), "");
    EXPECT_EQ(l.ReadCnpjCpf(), "12345678909");
}

TEST(Leitor, LoadsFilesWithLineEnds)
{
    // Files go to ZEDMAR_TEST_WORK when it is set, and to the system temp directory otherwise.
    const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath());
    QDir().mkpath(dir);
    const QString path = dir + "/leitor.xml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // UTF-8 bytes for ç, with bare LF line ends and no final line end.
    f.write("<a>\n<b>\xc3\xa7</b>\n</a>");
    f.close();
    TLeitor l;
    EXPECT_TRUE(l.LoadFromFile(path));
    // Loading decodes UTF-8, turns each LF into CR LF and appends a final CR LF.
    EXPECT_EQ(l.Arquivo, QString::fromUtf8("<a>\r\n<b>ç</b>\r\n</a>\r\n"));
    // A missing file throws EZERuException instead of returning false.
    EXPECT_THROW(l.LoadFromFile(dir + "/nao-existe.xml"), EZERuException);
}
