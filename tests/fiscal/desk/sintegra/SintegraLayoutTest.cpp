/*
 * Checks the line() builders that turn each Sintegra record into one text line. Every record type,
 * filled normally, must reach its layout's length, and chosen fields must land at their layout
 * positions with the expected padding, cutting or stripping. at() turns the layouts' 1-based,
 * inclusive positions into QString::mid arguments, so expectations read like the layout tables.
 * Several cases show a value too long for its slot written whole, growing the line by a character.
 * The file writer rejects such lines by their length.
 */
#include "fiscal/desk/sintegra/SintegraLayout.h"

#include <gtest/gtest.h>

using namespace zedmar::sintegra;
using zedmar::Currency;

namespace {

// Positions as the layouts count them: from 1, both ends included.
QString at(const QString& line, int from, int to)
{
    // For example, at(line, 3, 16) is mid(2, 14), the fourteen characters of positions 3 to 16.
    return line.mid(from - 1, to - from + 1);
}

} // namespace

// The few record fields set here are set because empty ones change a line's length. For instance,
// 60M without a model gives 124 and 74 without a possession code gives 125. All types are 126
// except four state ones: 88SP02 157, 88SP03 144, 88STES 79 and 88STITNF 237.
TEST(SintegraLayout, EveryRecordFilledAsUsualMakesALineOfItsLayoutsLength)
{
    const QDate d(2025, 3, 10);
    TRegistro10 r10{"12.345.678/0001-90", "3", "1", "3", "Loja Modelo Ltda", "123.456.789.110", "Campinas",
                    QDate(2025, 3, 31), QDate(2025, 3, 1), "(19) 3232-1000", "SP"};
    TRegistro11 r11{"Maria", "Centro", "13010-000", "100", "Sala 2", "Rua Direita", "(19) 3232-1000"};
    TRegistro50 r50;
    r50.Model = "55";
    r50.Number = "123";
    r50.IssueDate = d;
    TRegistro54 r54;
    r54.Model = "55";
    r54.ItemNumber = 1;
    TRegistro60M r60m;
    r60m.DocumentModel = "2D";
    TRegistro74 r74;
    r74.PossessionCode = "1";
    r74.OwnerCnpj = "12345678000190";
    TRegistro88Ean ean;
    ean.BarCode = "7891234567895";

    const std::pair<QString, int> lines[] = {
        {line(r10), 126},
        {line(r11), 126},
        {line(r50), 126},
        {line(TRegistro51{}), 126},
        {line(TRegistro53{}), 126},
        {line(r54), 126},
        {line(TRegistro55{}), 126},
        {line(TRegistro56{}), 126},
        {line(r60m), 126},
        {line(TRegistro60A{}), 126},
        {line(TRegistro60D{}), 126},
        {line(TRegistro60I{}), 126},
        {line(TRegistro60R{}), 126},
        {line(TRegistro61{}), 126},
        {line(TRegistro61R{}), 126},
        {line(TRegistro70{}), 126},
        {line(TRegistro71{}), 126},
        {line(r74), 126},
        {line(TRegistro75{}), 126},
        {line(TRegistro76{}), 126},
        {line(TRegistro77{}), 126},
        {line(TRegistro85{}), 126},
        {line(TRegistro86{}), 126},
        {line(ean), 126},
        {line(TRegistro88EC{}), 126},
        {line(TRegistro88SF{}), 126},
        {line88SME("1"), 126},
        {line88SMS("1"), 126},
        {line(TRegistro88C{}), 126},
        {line(TRegistro88D{}), 126},
        {line(TRegistro88E{}), 126},
        {line(TRegistro88T{}), 126},
        {line(TRegistro88SP02{}), 157},
        {line(TRegistro88SP03{}), 144},
        {line(TRegistro88STES{}), 79},
        {line(TRegistro88STITNF{}), 237},
    };
    for (const auto& [text, length] : lines)
        EXPECT_EQ(text.size(), length) << text.toStdString();
}

TEST(SintegraLayout, InformantRecordsPutEachFieldInItsPlace)
{
    TRegistro10 r{"12.345.678/0001-90", "3", "1", "2", "Loja Modelo Ltda", " 123.456.789.110 ", "Campinas",
                  QDate(2025, 3, 31), QDate(2025, 3, 1), "(11) 3456-78901", "SP"};
    // The CNPJ loses its punctuation, and the state registration is trimmed, loses its dots and is
    // left-justified in 14. The fax keeps its first ten digits. The period is written start first,
    // 1 March before 31 March, although the constructor takes 31 March first.
    const QString l10 = line(r);
    EXPECT_EQ(at(l10, 1, 2), "10");
    EXPECT_EQ(at(l10, 3, 16), "12345678000190");
    EXPECT_EQ(at(l10, 17, 30), "123456789110  ");
    EXPECT_EQ(at(l10, 31, 65), QString("Loja Modelo Ltda").leftJustified(35));
    EXPECT_EQ(at(l10, 96, 97), "SP");
    EXPECT_EQ(at(l10, 98, 107), "1134567890");
    EXPECT_EQ(at(l10, 108, 123), "2025030120250331");
    EXPECT_EQ(at(l10, 124, 126), "321"); // structure, nature, purpose

    TRegistro11 a{"Maria", "Centro", "13010-000", "100", "", "Rua Direita", "(19) 3232-1000"};
    const QString l11 = line(a);
    // The number 100 is zero-padded to five, the postal code loses its dash, and the phone's ten
    // digits are right-aligned in twelve with zeros.
    EXPECT_EQ(at(l11, 37, 41), "00100");
    EXPECT_EQ(at(l11, 79, 86), "13010000");
    EXPECT_EQ(at(l11, 115, 126), "001932321000");
}

TEST(SintegraLayout, DocumentRecordsFormatNumbersModelsAndItems)
{
    TRegistro50 r50;
    r50.CpfCnpj = "111.222.333-44";
    r50.StateRegistration = "ISENTO";
    r50.Model = "55";
    r50.Number = "1234567";
    r50.IcmsRate = Currency::parse("17.5");
    r50.TotalValue = Currency(-10);
    const QString l50 = line(r50);
    // A CPF is stripped and zero-padded to fourteen, the number keeps its last six digits, and the
    // total -10 is written as 1000. The rate 17.5 becomes 1750.
    EXPECT_EQ(at(l50, 3, 16), "00011122233344");
    EXPECT_EQ(at(l50, 17, 30), "ISENTO        ");
    EXPECT_EQ(at(l50, 41, 42), "55");
    EXPECT_EQ(at(l50, 46, 51), "234567");
    EXPECT_EQ(at(l50, 57, 69), "0000000001000");
    EXPECT_EQ(at(l50, 122, 125), "1750");
    r50.Number = "12";
    EXPECT_EQ(at(line(r50), 46, 51), "000012");
    // A three-character model is written whole, so the line grows to 127.
    r50.Model = "055"; // written whole: the line no longer fits
    EXPECT_EQ(line(r50).size(), 127);

    // Positions 35 to 51 hold the item number followed by the product code. With item number 990
    // the code ABC follows, but with 991 it is left out.
    TRegistro54 r54;
    r54.ProductCode = "ABC";
    r54.ItemNumber = 990;
    EXPECT_EQ(at(line(r54), 35, 51), QString("990ABC").leftJustified(17));
    r54.ItemNumber = 991;
    EXPECT_EQ(at(line(r54), 35, 51), QString("991").leftJustified(17));

    TRegistro56 r56;
    // A seven-digit number is written whole here, so the 56 line grows to 127 where a 50 or 54
    // would keep six digits.
    r56.Number = "1234567"; // whole number, unlike the 54 it belongs to
    EXPECT_EQ(line(r56).size(), 127);

    TRegistro55 r55;
    r55.BankCode = 1;
    r55.AgencyCode = 123;
    r55.ReferenceMonthYear = "32025";
    const QString l55 = line(r55);
    // Bank 1 is padded to three digits and agency 123 to four.
    EXPECT_EQ(at(l55, 43, 49), "0010123");
    // The month and year 32025 is zero-padded to six.
    EXPECT_EQ(at(l55, 91, 96), "032025");
}

TEST(SintegraLayout, FiscalPrinterRecordsFollowTheirLayouts)
{
    TRegistro60M m;
    m.IssueDate = QDate(2025, 3, 10);
    m.SerialNumber = " BE0123 ";
    m.DocumentModel = "2D";
    m.Crz = 15;
    m.GrossSales = Currency::parse("1500.75");
    // The serial is trimmed and left-justified in twenty, and CRZ 15 is padded to six. Gross sales
    // 1500.75 fill sixteen digits as 150075. An empty model drops two characters, giving 124.
    const QString l60m = line(m);
    EXPECT_EQ(at(l60m, 4, 11), "20250310");
    EXPECT_EQ(at(l60m, 12, 31), QString("BE0123").leftJustified(20));
    EXPECT_EQ(at(l60m, 35, 36), "2D");
    EXPECT_EQ(at(l60m, 49, 54), "000015");
    EXPECT_EQ(at(l60m, 58, 73), "0000000000150075");
    m.DocumentModel.clear();
    EXPECT_EQ(line(m).size(), 124);

    TRegistro60A a;
    a.TaxStatus = "17,00";
    // The comma of 17,00 is dropped, while a letter is padded with spaces.
    EXPECT_EQ(at(line(a), 32, 35), "1700");
    a.TaxStatus = "F";
    EXPECT_EQ(at(line(a), 32, 35), "F   ");

    TRegistro60R r;
    r.MonthYear = "12025";
    // A short month and year is zero-padded on the left, and a long one keeps its first six
    // characters.
    EXPECT_EQ(at(line(r), 4, 9), "012025");
    r.MonthYear = "1202500";
    EXPECT_EQ(at(line(r), 4, 9), "120250");

    TRegistro61 r61;
    r61.FirstNumber = 1234567;
    r61.LastNumber = 12;
    // Both numbers keep their last six digits: 1234567 becomes 234567 and 12 becomes 000012.
    EXPECT_EQ(at(line(r61), 46, 57), "234567000012");
}

TEST(SintegraLayout, TransportInventoryAndServiceRecordsFollowTheirLayouts)
{
    TRegistro70 r70;
    r70.Series = "UNICA";
    r70.Subseries = "123";
    // The series is cut to one character and the subseries to two, giving U and 12 side by side.
    EXPECT_EQ(at(line(r70), 43, 45), "U12");

    TRegistro74 r74;
    r74.PossessionCode = "";
    r74.OwnerCnpj = "12345678000190";
    // The possession code is written as given, so an empty one shortens the line. A punctuated
    // owner CNPJ adds four characters, giving 130.
    EXPECT_EQ(line(r74).size(), 125);
    r74.PossessionCode = "1";
    EXPECT_EQ(at(line(r74), 51, 65), "112345678000190");
    r74.OwnerCnpj = "12.345.678/0001-90"; // punctuation is kept
    EXPECT_EQ(line(r74).size(), 130);

    TRegistro75 r75;
    r75.Description = "   Caneta azul  ";
    // The description is trimmed before being left-justified in 53.
    EXPECT_EQ(at(line(r75), 41, 93), QString("Caneta azul").leftJustified(53));

    TRegistro76 r76;
    r76.Number = 123;
    r76.RevenueType = rtThirdParty;
    // The number is padded to ten, and rtThirdParty is written as 2.
    EXPECT_EQ(at(line(r76), 37, 46), "0000000123");
    EXPECT_EQ(at(line(r76), 51, 51), "2");

    TRegistro77 r77;
    r77.ItemNumber = 1234;
    // The item number keeps its first three digits, so 1234 appears as 123 at positions 38 to 40.
    EXPECT_EQ(at(line(r77), 37, 40), "1123");

    TRegistro85 r85;
    r85.BillOfLadingDate = QDate(2025, 2, 1);
    const QString l85 = line(r85);
    // Unset dates are written as zeros, while the one set date appears as 20250201.
    EXPECT_EQ(at(l85, 35, 42), "00000000");
    EXPECT_EQ(at(l85, 59, 66), "20250201");
    EXPECT_EQ(at(l85, 73, 80), "00000000");
}

TEST(SintegraLayout, StateRecordsFollowTheirLayouts)
{
    struct Case {
        TBarCodeVersion version;
        const char* barCode;
        const char* digits;
    };
    // In automatic mode the digit count follows the code's length, with eleven digits counted as
    // 13. bcv8 and bcv14 force their count whatever the code, even an empty one. The product code
    // is zero-padded to fourteen in every case.
    const Case cases[] = {
        {bcvAutomatic, "7891234567895", "13"},
        {bcvAutomatic, "78912345678", "13"},
        {bcvAutomatic, "12345670", "08"},
        {bcvAutomatic, "123456789012", "12"},
        {bcvAutomatic, "17891234567892", "14"},
        {bcv8, "7891234567895", "08"},
        {bcv14, "", "14"},
    };
    for (const Case& c : cases) {
        TRegistro88Ean e;
        e.BarCodeVersion = c.version;
        e.BarCode = c.barCode;
        e.ProductCode = 1234567890123LL;
        const QString l = line(e);
        EXPECT_EQ(at(l, 6, 7), c.digits) << c.barCode;
        EXPECT_EQ(at(l, 8, 21), "01234567890123");
    }

    TRegistro88EC ec;
    ec.Name = "Contador";
    ec.Cpf = " 111.222.333-44 ";
    ec.Indicator = 1;
    // The CPF is trimmed and stripped to eleven digits. A one-digit indicator fills position 126,
    // while 10 is written whole and lengthens the line to 127.
    EXPECT_EQ(at(line(ec), 44, 54), "11122233344");
    EXPECT_EQ(at(line(ec), 126, 126), "1");
    ec.Indicator = 10;
    EXPECT_EQ(line(ec).size(), 127);

    // The informant's CNPJ is stripped, and the fixed text is left-justified in 34.
    const QString sms = line88SMS("12.345.678/0001-90");
    EXPECT_EQ(at(sms, 6, 19), "12345678000190");
    EXPECT_EQ(at(sms, 20, 53), QString("Sem Movimento de Saídas").leftJustified(34));

    TRegistro88STITNF it;
    it.ItemNumber = 7;
    it.ProductCode = "123";
    it.AccessKey = "3525 0312 3456 7800 0190 5500 1000 0001 2310 0000 1234";
    // The item is padded to three, the product code is right-aligned in sixty with zeros, and the
    // access key's spaces are removed, leaving 44 characters.
    const QString l = line(it);
    EXPECT_EQ(at(l, 44, 46), "007");
    EXPECT_EQ(at(l, 55, 114), QString("123").rightJustified(60, u'0'));
    EXPECT_EQ(at(l, 194, 237), "35250312345678000190550010000001231000001234");
}
