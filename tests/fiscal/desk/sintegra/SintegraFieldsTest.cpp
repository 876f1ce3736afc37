/*
 * Checks the formatters that each append one fixed-width Sintegra field to a QString, and the
 * conversion of text to Windows-1252 bytes. Every formatter case runs through field(), which
 * applies the append to an empty string so only that field is compared. Amounts are checked again
 * under several default locales. The byte conversion is checked against hand-picked characters and
 * against Qt's own windows-1252 codec.
 */
#include "fiscal/desk/sintegra/SintegraFields.h"

#include <QLocale>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

using namespace zedmar::sintegra;
using zedmar::Currency;

namespace {

// Runs one append on an empty string and returns what it added, so each case sees its field alone.
QString field(const std::function<void(QString&)>& append)
{
    QString s;
    append(s);
    return s;
}

} // namespace

TEST(SintegraFields, EachFormatTurnsItsValueIntoTheFieldItsLayoutsExpect)
{
    struct Case {
        const char* what;
        std::function<void(QString&)> append;
        QString expected;
    };
    // The cases show how over-long values are handled. D and V keep them whole, which lengthens
    // the line; Z6 and ILast keep the tail; T, IC and DCut keep the head. V writes the absolute
    // value with two implied decimals, rounding half away from zero: 2.675 becomes 267.5, then
    // 268. Q uses three: 1.0005 becomes 1000.5, then 1001. An invalid date is 18991230 under DT
    // but zeros under DTOrZeros, which also zeroes 30 December 1899 itself.
    const Case cases[] = {
        {"Z6 keeps the last six characters", [](QString& s) { appendZ6(s, u"1234567"); }, "234567"},
        {"Z6 pads a short number", [](QString& s) { appendZ6(s, u"12"); }, "000012"},
        {"D strips a CPF's punctuation", [](QString& s) { appendD(s, u"111.222.333-44", 14); }, "00011122233344"},
        {"D strips a CNPJ's punctuation", [](QString& s) { appendD(s, u"12.345.678/0001-90", 14); }, "12345678000190"},
        {"D keeps a longer value whole", [](QString& s) { appendD(s, u"1234567", 6); }, "1234567"},
        {"D cut keeps the first digits of a fax", [](QString& s) { appendDCut(s, u"(11) 3456-78901", 10); }, "1134567890"},
        {"Tp ISENTO", [](QString& s) { appendTp(s, u"ISENTO", 14); }, "ISENTO        "},
        {"Tp registration", [](QString& s) { appendTp(s, u"123.456.789.110", 14); }, "123456789110  "},
        {"Tp rate text", [](QString& s) { appendTp(s, u"17,00", 4); }, "1700"},
        {"Tp tax letter", [](QString& s) { appendTp(s, u"F", 4); }, "F   "},
        {"T cuts to the left", [](QString& s) { appendT(s, u"UNICA", 1); }, "U"},
        {"T cuts a subseries", [](QString& s) { appendT(s, u"123", 2); }, "12"},
        {"Tt trims before filling", [](QString& s) { appendTt(s, u"  Caneta ", 8); }, "Caneta  "},
        {"Z keeps punctuation", [](QString& s) { appendZ(s, u"1.2", 5); }, "001.2"},
        {"I pads", [](QString& s) { appendI(s, 15, 6); }, "000015"},
        {"IC cuts to the first digits", [](QString& s) { appendIC(s, 1234, 3); }, "123"},
        {"IC pads", [](QString& s) { appendIC(s, 123, 10); }, "0000000123"},
        {"last six digits of a long number", [](QString& s) { appendILast(s, 1234567, 6); }, "234567"},
        {"last six digits of a short number", [](QString& s) { appendILast(s, 12, 6); }, "000012"},
        {"P0 pads a month", [](QString& s) { appendP0(s, u"12025", 6); }, "012025"},
        {"P0 cuts a long month", [](QString& s) { appendP0(s, u"1202500", 6); }, "120250"},
        {"V rate 17.5", [](QString& s) { appendV(s, Currency::parse("17.5"), 4); }, "1750"},
        {"V rate 7", [](QString& s) { appendV(s, Currency(7), 4); }, "0700"},
        {"V amount with thousands", [](QString& s) { appendV(s, Currency::parse("1234.5"), 13); }, "0000000123450"},
        {"V negative as absolute", [](QString& s) { appendV(s, Currency(-10), 13); }, "0000000001000"},
        {"V rounds half away from zero", [](QString& s) { appendV(s, Currency::parse("2.675"), 4); }, "0268"},
        {"V rounds a negative half away", [](QString& s) { appendV(s, Currency::parse("-0.005"), 4); }, "0001"},
        {"V zero", [](QString& s) { appendV(s, Currency(), 4); }, "0000"},
        {"V too large stays whole", [](QString& s) { appendV(s, Currency::parse("100000000000"), 13); }, "10000000000000"},
        {"Q three decimals", [](QString& s) { appendQ(s, Currency::parse("2.5"), 11); }, "00000002500"},
        {"Q rounds the fourth decimal", [](QString& s) { appendQ(s, Currency::parse("1.0005"), 6); }, "001001"},
        {"DT", [](QString& s) { appendDT(s, QDate(2025, 1, 31)); }, "20250131"},
        {"DT of an empty date is day zero", [](QString& s) { appendDT(s, QDate()); }, "18991230"},
        {"DT or zeros, empty", [](QString& s) { appendDTOrZeros(s, QDate()); }, "00000000"},
        {"DT or zeros, day zero", [](QString& s) { appendDTOrZeros(s, QDate(1899, 12, 30)); }, "00000000"},
        {"DT or zeros, a date", [](QString& s) { appendDTOrZeros(s, QDate(2024, 2, 29)); }, "20240229"},
        {"B", [](QString& s) { appendB(s, 3); }, "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(c.append), c.expected) << c.what;
}

// Portuguese and German write the decimal separator as a comma, English as a dot, yet the fields
// stay the same digits with no separator. Only EXPECT is used, so the saved default locale is
// always restored.
TEST(SintegraFields, AmountsIgnoreTheWorkstationsNumberFormat)
{
    const QLocale saved;
    for (auto language : {QLocale::Portuguese, QLocale::German, QLocale::English}) {
        QLocale::setDefault(QLocale(language));
        EXPECT_EQ(field([](QString& s) { appendV(s, Currency::parse("1234567.89"), 13); }), "0000123456789");
        EXPECT_EQ(field([](QString& s) { appendQ(s, Currency::parse("1234.5"), 11); }), "00001234500");
    }
    QLocale::setDefault(saved);
}

// Each character becomes one byte: í is 0xED, ç 0xE7, ã 0xE3 and € 0x80. A character with no byte
// becomes ?, and each CR, LF or tab becomes one space, so a CR LF pair gives two.
TEST(SintegraFields, TextGoesToWindows1252OneBytePerCharacter)
{
    EXPECT_EQ(toWindows1252(u"Saídas"), QByteArray("Sa\xED"
                                                   "das"));
    EXPECT_EQ(toWindows1252(u"Ação €"), QByteArray("A\xE7\xE3o \x80"));
    EXPECT_EQ(toWindows1252(u"漢x"), QByteArray("?x"));
    // A line break inside a field would split the record in two.
    EXPECT_EQ(toWindows1252(u"a\r\nb\tc"), QByteArray("a  b c"));
    // A character outside the basic plane is two units and stays two bytes, so the length
    // checked is the length written.
    const QString outside = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(toWindows1252(outside).size(), outside.size());
}

// Every character of the basic plane that Qt encodes to one byte is compared with toWindows1252. A
// ? from toWindows1252 is allowed, but any other byte must equal Qt's.
TEST(SintegraFields, Windows1252AgreesWithQtsCodec)
{
    QStringEncoder codec("windows-1252");
    if (!codec.isValid())
        GTEST_SKIP() << "no windows-1252 codec in this Qt";
    for (char16_t c = 0x20; c < 0xFFFF; ++c) {
        // DEL, the range 0x80 to 0x9F and lone surrogates are skipped before encoding.
        if (c == 0x7F || (c >= 0x80 && c < 0xA0) || QChar::isSurrogate(c))
            continue;
        const QString text(QChar{c});
        // A new stateless encoder per character keeps hasError about this character only, since
        // the encoder's error state would otherwise carry over.
        QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
        const QByteArray expected = encoder.encode(text);
        if (encoder.hasError() || expected == "?" || expected.size() != 1)
            continue;
        // Qt's codec maps some characters to look-alikes; the table of the code page itself
        // is what the validators read.
        const QByteArray ours = toWindows1252(text);
        if (ours != "?") {
            EXPECT_EQ(ours, expected) << int(c);
        }
    }
}
