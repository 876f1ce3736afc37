/*
 * Drives TZERuSintegra end to end: records are added to its typed lists, GenerateFile writes the
 * file named by FileName, and the tests read the bytes back. The fixture gives each test its own
 * folder and the same 10 and 11 records, so an otherwise empty run writes three lines. lines()
 * checks the CR LF framing while splitting, and expectTotalsAgreeWithFile recounts the file
 * against its 90 lines. A failed run throws SintegraError, keeps the lines already written and
 * empties the lists; the single 10 record keeps its values.
 */
#include "fiscal/desk/sintegra/ZERuSintegra.h"

#include "fiscal/desk/sintegra/SintegraError.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using zedmar::Currency;
using zedmar::sintegra::SintegraError;

namespace {

const QDate March1(2025, 3, 1);
const QDate March31(2025, 3, 31);

class SintegraFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Without ZEDMAR_TEST_WORK the folders go under the system temporary folder.
        const QString work = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath() + "/zedmar-test");
        // Each test's folder is named after the test and wiped first, so bytes() sees only this
        // run's file.
        dir = work + "/sintegra/" + QString::fromLatin1(info->name());
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        s.FileName = dir + "/SINTEGRA.TXT";
        // The constructor takes the period's end before its start.
        s.Registro10 = {"12.345.678/0001-90", "3", "1", "3", "Loja Modelo Ltda", "123.456.789.110",
                        "Campinas", March31, March1, "(19) 3232-1000", "SP"};
        s.Registro11 = {"Maria", "Centro", "13010-000", "100", "", "Rua Direita", "(19) 3232-1000"};
    }

    // Returns an empty array when the file is missing. lines() then returns no lines, because the
    // single empty piece split() gives is removed.
    QByteArray bytes() const
    {
        QFile f(s.FileName);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    /// The file's lines, checked to be CR LF terminated with no stray line breaks.
    QList<QByteArray> lines() const
    {
        const QByteArray all = bytes();
        EXPECT_TRUE(all.isEmpty() || all.endsWith("\r\n"));
        // Splitting on LF leaves each line's CR at its end, and the empty piece after the final CR
        // LF is dropped. A line without a trailing CR, or with a CR inside, means a stray break
        // from a field.
        QList<QByteArray> out = all.split('\n');
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        for (QByteArray& l : out) {
            EXPECT_TRUE(l.endsWith('\r')) << l.constData();
            l.chop(1);
            EXPECT_FALSE(l.contains('\r')) << l.constData();
        }
        return out;
    }

    // Returns the SintegraError message, or an empty string when the run succeeds. Any other
    // exception reaches the test.
    QString generateError()
    {
        try {
            s.GenerateFile();
        } catch (const SintegraError& e) {
            return e.message();
        }
        return {};
    }

    /// Record 90 must agree with the file: one count per type present, the grand total equal
    /// to the number of lines, and every 90 line ending in the number of 90 lines.
    void expectTotalsAgreeWithFile(const QList<QByteArray>& file) const
    {
        QMap<QByteArray, int> inFile;
        int count90 = 0;
        for (const QByteArray& l : file) {
            const QByteArray type = l.left(2);
            if (type == "90")
                ++count90;
            else if (type != "10" && type != "11")
                ++inFile[type];
        }
        ASSERT_GE(count90, 1);
        QMap<QByteArray, int> listed;
        int grand = -1;
        for (int i = file.size() - count90; i < file.size(); ++i) {
            const QByteArray& l = file[i];
            ASSERT_TRUE(l.startsWith("90")) << "record 90 closes the file";
            ASSERT_EQ(l.size(), 126);
            EXPECT_EQ(l.right(1).toInt(), count90);
            // Pairs are ten characters, a two-character type and an eight-digit count, starting at
            // offset 30. p stops at 110 to keep clear of the final character, so one 90 line holds
            // at most nine pairs. Reading stops at the first blank type.
            for (int p = 30; p + 10 <= 125 && l.mid(p, 2).trimmed().size() == 2; p += 10) {
                const QByteArray type = l.mid(p, 2);
                const int n = l.mid(p + 2, 8).toInt();
                if (type == "99")
                    grand = n;
                else
                    listed[type] += n;
            }
        }
        EXPECT_EQ(listed, inFile);
        EXPECT_EQ(grand, file.size());
    }

    QString dir;
    TZERuSintegra s;
};

// A record 50 that fits 126 positions. The model parameter lets a test make the line too long.
TRegistro50 invoice(const QString& number, const QString& model = "55")
{
    TRegistro50 r;
    r.CpfCnpj = "98.765.432/0001-10";
    r.StateRegistration = "ISENTO";
    r.IssueDate = QDate(2025, 3, 5);
    r.Uf = "MG";
    r.Model = model;
    r.Series = "1";
    r.Number = number;
    r.Cfop = "5.102";
    r.Issuer = "P";
    r.TotalValue = Currency::parse("150.00");
    r.Status = "N";
    return r;
}

// A record 54 for item itemNumber of invoice number. Record 56 finds its item through the same
// number and item number.
TRegistro54 item(const QString& number, int itemNumber, const QString& code = "P1")
{
    TRegistro54 r;
    r.CpfCnpj = "98765432000110";
    r.Model = "55";
    r.Series = "1";
    r.Number = number;
    r.Cfop = "5102";
    r.Cst = "000";
    r.ItemNumber = itemNumber;
    r.ProductCode = code;
    r.Quantity = Currency(1);
    return r;
}

TRegistro75 product(const QString& code, const QString& description = "Produto")
{
    TRegistro75 r;
    r.ProductCode = code;
    r.Description = description;
    r.Unit = "UN";
    r.StartDate = March1;
    r.EndDate = March31;
    return r;
}

// 60M days and their 60A children are matched by issue date and serial number.
TRegistro60M printerDay(const QDate& date, const QString& serial, int crz)
{
    TRegistro60M m;
    m.IssueDate = date;
    m.SerialNumber = serial;
    m.DocumentModel = "2D";
    m.Crz = crz;
    return m;
}

TRegistro60A totaliser(const QDate& date, const QString& serial, const QString& status)
{
    TRegistro60A a;
    a.IssueDate = date;
    a.SerialNumber = serial;
    a.TaxStatus = status;
    return a;
}

} // namespace

// The 90 line carries the informant's CNPJ and registration, then a single 99 pair with 3, and
// ends with 1 as the count of 90 lines.
TEST_F(SintegraFile, InformantAloneGivesThreeLinesClosedByTheGrandTotal)
{
    s.GenerateFile();
    const auto file = lines();
    ASSERT_EQ(file.size(), 3);
    EXPECT_TRUE(file[0].startsWith("1012345678000190123456789110  Loja Modelo Ltda"));
    EXPECT_TRUE(file[1].startsWith("11Rua Direita"));
    const QByteArray expected90 =
        QByteArray("9012345678000190123456789110  9900000003").leftJustified(125, ' ') + "1";
    EXPECT_EQ(file[2], expected90);
    for (const auto& l : file)
        EXPECT_EQ(l.size(), 126);
}

// The 99 pair always sits alone on the last 90 line. So one record type gives two 90 lines, each
// ending in 2, and a grand total of 5: 10, 11, 50 and the two 90s.
TEST_F(SintegraFile, OneInvoiceGivesATotalsLineAndAClosingLine)
{
    s.Registros50.Add(invoice("1234567"));
    s.GenerateFile();
    const auto file = lines();
    ASSERT_EQ(file.size(), 5);
    EXPECT_EQ(file[2].mid(45, 6), "234567");
    EXPECT_EQ(file[3], QByteArray("9012345678000190123456789110  5000000001").leftJustified(125, ' ') + "2");
    EXPECT_EQ(file[4], QByteArray("9012345678000190123456789110  9900000005").leftJustified(125, ' ') + "2");
    expectTotalsAgreeWithFile(file);
}

TEST_F(SintegraFile, ALineOfAnotherLengthStopsTheRunAndTheNextRunStartsEmpty)
{
    s.Registros50.Add(invoice("1", "55"));
    s.Registros50.Add(invoice("2", "055"));
    s.Registros54.Add(item("1", 1));
    const QString message = generateError();
    ASSERT_TRUE(message.startsWith("Registro inválido!\rDeve conter 126 posições. \rRegistro: 50"))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith("\rpossui 127 posições.")) << message.toStdString();
    const auto partial = lines();
    // Written lines are 10, 11 and the first 50. The second 50 is refused before writing, and the
    // 54 is never reached.
    ASSERT_EQ(partial.size(), 3) << "the lines before the refused one stay in the file";
    EXPECT_TRUE(partial[2].startsWith("50"));

    // The lists are emptied, so the next run writes only 10, 11 and 90.
    EXPECT_EQ(s.Registros50.Count(), 0);
    EXPECT_EQ(s.Registros54.Count(), 0);
    s.GenerateFile();
    const auto file = lines();
    ASSERT_EQ(file.size(), 3);
    EXPECT_TRUE(file[0].startsWith("10"));
    EXPECT_TRUE(file[1].startsWith("11"));
    EXPECT_TRUE(file[2].startsWith("90"));
    EXPECT_EQ(s.Registro10.CompanyName, "Loja Modelo Ltda") << "single records keep their values";
}

TEST_F(SintegraFile, ARunRefusedForItsFileNameLeavesNothingForTheNext)
{
    s.Registros50.Add(invoice("1"));
    // A name of spaces only is refused before anything is written, and the list is still emptied.
    s.FileName = "   ";
    EXPECT_EQ(generateError(), "Informe um nome de arquivo!");
    EXPECT_EQ(s.Registros50.Count(), 0);

    s.Registros50.Add(invoice("2"));
    // A folder that does not exist makes the file impossible to create; no file appears and the
    // list is emptied again.
    s.FileName = dir + "/no such folder/SINTEGRA.TXT";
    EXPECT_TRUE(generateError().startsWith("Não foi possível criar o arquivo"));
    EXPECT_EQ(s.Registros50.Count(), 0);
    EXPECT_FALSE(QFile::exists(s.FileName));

    s.FileName = dir + "/SINTEGRA.TXT";
    s.GenerateFile();
    // Three lines show that neither refused invoice is left over.
    EXPECT_EQ(lines().size(), 3);
}

TEST_F(SintegraFile, AnAmountTooLargeForItsFieldStopsTheRun)
{
    auto big = invoice("1");
    // The value fills fourteen digits in a thirteen-digit field, so the 50 line is 127 long and
    // refused.
    big.TotalValue = Currency::parse("100000000000.00");
    s.Registros50.Add(big);
    EXPECT_TRUE(generateError().endsWith("possui 127 posições."));
}

// A 56 is written right after the 54 with its number and item number. The orphan, on invoice 11,
// has no such 54 and is neither written nor counted, giving 10, 11, two 54, one 56 and two 90
// lines.
TEST_F(SintegraFile, VehicleRecordsFollowTheirItemAndOnlyWrittenOnesAreCounted)
{
    s.Registros54.Add(item("10", 1));
    s.Registros54.Add(item("10", 2));
    TRegistro56 vehicle;
    vehicle.Cfop = "5102";
    vehicle.Model = "55";
    vehicle.Series = "1";
    vehicle.Number = "10";
    vehicle.ItemNumber = 2;
    vehicle.Chassis = "9BWZZZ377VT004251";
    s.Registros56.Add(vehicle);
    TRegistro56 orphan = vehicle;
    orphan.Number = "11";
    s.Registros56.Add(orphan);
    s.GenerateFile();
    const auto file = lines();
    ASSERT_EQ(file.size(), 7);
    EXPECT_TRUE(file[2].startsWith("54") && file[2].mid(34, 3) == "001");
    EXPECT_TRUE(file[3].startsWith("54") && file[3].mid(34, 3) == "002");
    EXPECT_TRUE(file[4].startsWith("56") && file[4].mid(34, 3) == "002");
    // The counts are 54 twice and 56 once.
    EXPECT_EQ(file[5].mid(30, 20), "54000000025600000001");
    expectTotalsAgreeWithFile(file);
}

TEST_F(SintegraFile, AVehicleNumberLongerThanSixStopsTheRun)
{
    // The 54 line takes the number's last six digits and is written, but the 56 keeps all seven
    // and fails.
    s.Registros54.Add(item("1234567", 1));
    TRegistro56 vehicle;
    vehicle.Cfop = "5102";
    vehicle.Model = "55";
    vehicle.Series = "1";
    vehicle.Number = "1234567";
    vehicle.ItemNumber = 1;
    s.Registros56.Add(vehicle);
    EXPECT_TRUE(generateError().contains("Registro: 56"));
    EXPECT_EQ(lines().size(), 3) << "10, 11 and the 54 line";
}

// 60R and 61R are written without any 60M day and are counted under the 60 and 61 families.
TEST_F(SintegraFile, PrinterSummaryWithoutAPrinterDayIsListedWithItsFamily)
{
    TRegistro60R r;
    r.MonthYear = "32025";
    r.ProductCode = "P1";
    s.Registros60R.Add(r);
    TRegistro61R r61;
    r61.MonthYear = "32025";
    s.Registros61R.Add(r61);
    s.GenerateFile();
    const auto file = lines();
    ASSERT_EQ(file.size(), 6);
    EXPECT_TRUE(file[2].startsWith("60R032025"));
    EXPECT_TRUE(file[3].startsWith("61R032025"));
    EXPECT_EQ(file[4].mid(30, 20), "60000000016100000001");
    expectTotalsAgreeWithFile(file);
}

// The twelve records give eleven types. The first 90 line takes nine of them, the second takes 74,
// 75 and 88, and the third holds only the 99 pair of 17. Every 90 line ends with 3.
TEST_F(SintegraFile, MoreTypesThanOneTotalsLineHoldsGoOnTheNext)
{
    s.Registros50.Add(invoice("1"));
    s.Registros51.Add(TRegistro51{});
    s.Registros53.Add(TRegistro53{});
    s.Registros54.Add(item("1", 1));
    s.Registros55.Add(TRegistro55{});
    s.Registros60M.Add(printerDay(March1, "ECF1", 1));
    TRegistro61 r61;
    r61.Model = "02";
    s.Registros61.Add(r61);
    s.Registros70.Add(TRegistro70{});
    s.Registros71.Add(TRegistro71{});
    TRegistro74 stock;
    stock.ProductCode = "P1";
    stock.PossessionCode = "1";
    s.Registros74.Add(stock);
    s.Registros75.Add(product("P1"));
    s.Informa88SME = true;
    s.GenerateFile();
    const auto file = lines();
    ASSERT_EQ(file.size(), 2 + 12 + 3);
    const QByteArray first = file[14], second = file[15], closing = file[16];
    EXPECT_EQ(first.mid(30, 90),
              "500000000151000000015300000001540000000155000000016000000001610000000170000000017100000001");
    EXPECT_EQ(first.right(1), "3");
    EXPECT_EQ(second.mid(30, 30), "740000000175000000018800000001");
    EXPECT_EQ(second.mid(60, 65).trimmed(), "");
    EXPECT_EQ(closing.mid(30, 10), "9900000017");
    expectTotalsAgreeWithFile(file);
}

TEST_F(SintegraFile, ProductListsKeepOneRecordPerCode)
{
    // Add returns the index of the record with that code. A repeated code returns the existing
    // index and keeps the first record.
    EXPECT_EQ(s.Registros75.Add(product("B", "primeiro")), 0);
    EXPECT_EQ(s.Registros75.Add(product("A")), 1);
    EXPECT_EQ(s.Registros75.Add(product("B", "segundo")), 0);
    EXPECT_EQ(s.Registros75.Add(product("b")), 2) << "codes are compared exactly";
    EXPECT_EQ(s.Registros75.Count(), 3);
    EXPECT_EQ(s.Registros75[0].Description, "primeiro");

    // Record 74 likewise keeps the first quantity added for a repeated product and possession
    // code.
    TRegistro74 stock;
    stock.ProductCode = "X";
    stock.PossessionCode = "1";
    stock.Quantity = Currency(5);
    EXPECT_EQ(s.Registros74.Add(stock), 0);
    stock.Quantity = Currency(9);
    EXPECT_EQ(s.Registros74.Add(stock), 0);
    EXPECT_EQ(s.Registros74[0].Quantity, Currency(5));

    // A month of items adds each product once, whatever the number of items.
    for (int i = 0; i < 200000; ++i)
        s.Registros75.Add(product(QString::number(i % 5000)));
    // Codes 0 to 4999 are new in the first 5000 passes and repeats afterwards, so 4999 lands at
    // index 3 + 4999.
    EXPECT_EQ(s.Registros75.Count(), 3 + 5000);
    EXPECT_EQ(s.Registros75.IndexOf("4999"), 3 + 4999);
}

// Lists are sorted before being written. 75 is sorted by code in byte order, so É at 0xC9 follows
// b. 51 is sorted by issue date, and 86 by registration date.
TEST_F(SintegraFile, ListsWrittenInOrderAreSortedFirst)
{
    s.Registros75.Add(product("b"));
    s.Registros75.Add(product("B"));
    s.Registros75.Add(product("\u00C9")); // É is 0xC9 in the file, after every ASCII letter
    s.Registros75.Add(product("A"));
    TRegistro51 late, early;
    late.IssueDate = QDate(2025, 3, 20);
    late.Number = "2";
    early.IssueDate = QDate(2025, 3, 2);
    early.Number = "1";
    s.Registros51.Add(late);
    s.Registros51.Add(early);
    TRegistro86 x1, x2;
    x1.RegistrationDate = QDate(2025, 3, 9);
    x2.RegistrationDate = QDate(2025, 3, 8);
    x1.ExportRegistration = "second";
    x2.ExportRegistration = "first";
    s.Registros86.Add(x1);
    s.Registros86.Add(x2);
    s.GenerateFile();
    const auto file = lines();
    QList<QByteArray> codes, numbers, exports;
    for (const auto& l : file) {
        if (l.startsWith("75"))
            codes << l.mid(18, 14).trimmed();
        if (l.startsWith("51"))
            numbers << l.mid(43, 6);
        if (l.startsWith("86"))
            exports << l.mid(2, 12).trimmed();
    }
    EXPECT_EQ(codes, (QList<QByteArray>{"A", "B", "b", "\xC9"}));
    EXPECT_EQ(numbers, (QList<QByteArray>{"000001", "000002"}));
    EXPECT_EQ(exports, (QList<QByteArray>{"first", "second"}));
}

// Under the default validator, days are ordered by date. Each 60M is followed by the 60A, 60D and
// 60I of its date and serial, so the 2 March day added first is written second.
TEST_F(SintegraFile, PrinterDaysCarryTheirChildrenUnderTheNewValidator)
{
    const QDate d1(2025, 3, 1), d2(2025, 3, 2);
    s.Registros60M.Add(printerDay(d2, "ECF1", 6));
    s.Registros60M.Add(printerDay(d1, "ECF1", 5));
    s.Registros60A.Add(totaliser(d2, "ECF1", "T17"));
    s.Registros60A.Add(totaliser(d1, "ECF1", "F"));
    TRegistro60D day;
    day.IssueDate = d1;
    day.SerialNumber = "ECF1";
    s.Registros60D.Add(day);
    TRegistro60I coupon;
    coupon.IssueDate = d2;
    coupon.SerialNumber = "ECF1";
    coupon.DocumentModel = "2D";
    s.Registros60I.Add(coupon);
    s.GenerateFile();
    const auto file = lines();
    QList<QByteArray> family;
    for (const auto& l : file)
        if (l.startsWith("60"))
            family << l.left(11);
    EXPECT_EQ(family, (QList<QByteArray>{"60M20250301", "60A20250301", "60D20250301", "60M20250302",
                                         "60A20250302", "60I20250302"}));
    expectTotalsAgreeWithFile(file);
}

// Under vv523 all 60M lines come first, ordered by date and then with CRZ 3 before 5 on 1 March.
// The 60A lines follow in the order added, matched to no day. The key read for 60M is the CRZ at
// offset 48, and for the others the serial at offset 11.
TEST_F(SintegraFile, PrinterDaysAndChildrenStayApartUnderTheOldValidator)
{
    s.VersaoValidador = vv523;
    const QDate d1(2025, 3, 1), d2(2025, 3, 2);
    s.Registros60M.Add(printerDay(d2, "ECF1", 6));
    s.Registros60M.Add(printerDay(d1, "ECF1", 5));
    s.Registros60M.Add(printerDay(d1, "ECF2", 3));
    s.Registros60A.Add(totaliser(d2, "ECF1", "T17"));
    s.Registros60A.Add(totaliser(d1, "NONE", "F")); // no matching is done
    s.GenerateFile();
    const auto file = lines();
    QList<QByteArray> family;
    for (const auto& l : file)
        if (l.startsWith("60"))
            family << l.left(11) + (l[2] == 'M' ? l.mid(48, 6) : l.mid(11, 6));
    EXPECT_EQ(family, (QList<QByteArray>{"60M20250301000003", "60M20250301000005", "60M20250302000006",
                                         "60A20250302ECF1  ", "60A20250301NONE  "}));
    expectTotalsAgreeWithFile(file);
}

TEST_F(SintegraFile, AChildWithoutItsPrinterDayStopsTheRun)
{
    s.Registros50.Add(invoice("1"));
    s.Registros60M.Add(printerDay(QDate(2025, 3, 1), "ECF1", 5));
    // Serials are matched exactly, so ecf1 does not find ECF1. The message shows the date as
    // dd/MM/yyyy and the serial.
    s.Registros60A.Add(totaliser(QDate(2025, 3, 1), "ecf1", "F"));
    EXPECT_EQ(generateError(), "Registro 60A sem registro 60M correspondente!\r01/03/2025 - ecf1");
    const auto file = lines();
    // The 50 line written before the 60 family stays, giving 10, 11 and 50, while every list is
    // emptied.
    ASSERT_EQ(file.size(), 3) << "records 10 to 55 stay in the file";
    EXPECT_EQ(s.Registros60M.Count(), 0);
    EXPECT_EQ(s.Registros60A.Count(), 0);
}

// A blank 88EC name writes nothing. 88C and 88SP02 wait for their Informa flags, while 88STES and
// 88STITNF are written without a flag. The second run sets the flags and adds again, because a
// successful run also empties the lists; the first run's 88STES and 88STITNF are therefore absent.
// 88SF persists as a single record.
TEST_F(SintegraFile, StateRecordsAreWrittenAndCountedUnderTheirConditions)
{
    TRegistro88Ean ean;
    ean.BarCode = "7891234567895";
    s.Registros88Ean.Add(ean);
    s.Registro88EC.Name = "   "; // blank: neither written nor counted
    s.Registro88EC.Indicator = 1;
    s.Registro88SF.Name = "Software Ltda";
    s.Registro88SF.Indicator = 1;
    s.Informa88SME = true;
    s.Informa88SMS = true;
    s.Registros88C.Add(TRegistro88C{});       // Informa88C off
    s.Registros88SP02.Add(TRegistro88SP02{}); // InformaSapiMG off
    s.Registros88STES.Add(TRegistro88STES{});
    s.Registros88STITNF.Add(TRegistro88STITNF{});
    s.GenerateFile();
    const auto file = lines();
    QList<QByteArray> types;
    for (const auto& l : file)
        if (l.startsWith("88"))
            types << l.left(l.startsWith("88STITNF") ? 8 : l.startsWith("88STES") ? 6
                                                       : l.startsWith("88SF")     ? 4
                                                                                  : 5);
    EXPECT_EQ(types, (QList<QByteArray>{"88SF", "88SME", "88SMS", "88STES", "88STITNF"}));
    for (const auto& l : file) {
        if (l.startsWith("88SM")) {
            // Both 88SM lines carry the informant's CNPJ from Registro10, stripped of punctuation.
            EXPECT_EQ(l.mid(5, 14), "12345678000190");
        }
        if (l.startsWith("88SMS")) {
            EXPECT_EQ(l.mid(19, 23), "Sem Movimento de Sa\xED"
                                     "das");
        }
        if (l.startsWith("88STES")) {
            EXPECT_EQ(l.size(), 79);
        }
        if (l.startsWith("88STITNF")) {
            EXPECT_EQ(l.size(), 237);
        }
    }
    expectTotalsAgreeWithFile(file);

    s.Informa88EAN = true;
    s.Informa88C = true;
    s.InformaSapiMG = true;
    s.Registros88Ean.Add(ean);
    s.Registros88C.Add(TRegistro88C{});
    s.Registros88SP02.Add(TRegistro88SP02{});
    s.Registros88SP03.Add(TRegistro88SP03{});
    s.GenerateFile();
    const auto second = lines();
    types.clear();
    for (const auto& l : second)
        if (l.startsWith("88"))
            types << l.left(l.startsWith("88SP") ? 6 : l.startsWith("88SF") || l.startsWith("88C") ? 4
                                                                                                   : 5);
    EXPECT_EQ(types, (QList<QByteArray>{"88EAN", "88SF", "88SME", "88SMS", "88C0", "88SP02", "88SP03"}));
    expectTotalsAgreeWithFile(second);
}

TEST_F(SintegraFile, AnIndicatorOfTwoDigitsStopsTheRun)
{
    s.Registro88EC.Name = "Contador";
    // A two-digit indicator lengthens the 88EC line to 127, so the run stops.
    s.Registro88EC.Indicator = 10;
    EXPECT_TRUE(generateError().endsWith("possui 127 posições."));
}

TEST_F(SintegraFile, TextIsWrittenInWindows1252AndCannotBreakALine)
{
    s.Registro10.CompanyName = "Ação\r\nLtda";
    s.GenerateFile();
    const QByteArray all = bytes();
    // The CR LF in the name becomes two spaces and each accented letter one byte, so three lines
    // of 126 plus CR LF make 384 bytes.
    EXPECT_EQ(all.size(), 3 * 128);
    EXPECT_EQ(lines()[0].mid(30, 10), "A\xE7\xE3o  Ltda");
}

// Every record type once, with every option on: the file a reviewer compares field by field.
TEST_F(SintegraFile, CompleteFileMatchesTheReviewedCopy)
{
    // Every list gets one record and every option is on. The brace initialisers follow each
    // record's member order. The written file must pass the totals check and match byte for byte
    // the reference file under ZEDMAR_TEST_DATA, so any change to a layout changes that file too.
    const QDate d(2025, 3, 10);
    s.Informa88EAN = s.Informa88SME = s.Informa88SMS = s.Informa88C = s.InformaSapiMG = true;
    s.Registro88EC = {1, "1SP123456", "111.222.333-44", "contador@exemplo.com.br", "Jose Contador",
                      "1932320000"};
    s.Registro88SF = {1, "11.222.333/0001-81", "suporte@exemplo.com.br", "1932321111", "Software Exemplo",
                      "55566677788"};
    TRegistro50 r50 = invoice("4567");
    r50.IcmsBase = Currency::parse("150");
    r50.IcmsValue = Currency::parse("27");
    r50.IcmsRate = Currency(18);
    s.Registros50.Add(r50);
    s.Registros51.Add({Currency::parse("15"), Currency::parse("150"), "1", d, "98765432000110", "5102", "4567",
                       "0012345678", "N", Currency(), Currency(), "MG"});
    s.Registros53.Add({"1", d, "98765432000110", "5403", "4567", "0012345678", "N", "MG", "1",
                       Currency::parse("200"), "55", "P", Currency::parse("3.5"), Currency::parse("12.6")});
    TRegistro54 r54 = item("4567", 1, "7891234567895");
    r54.Quantity = Currency::parse("2.5");
    r54.ProductValue = Currency::parse("150");
    r54.IcmsBase = Currency::parse("150");
    r54.IcmsRate = Currency(18);
    s.Registros54.Add(r54);
    s.Registros55.Add({Currency::parse("12.6"), 1234, 1, "CONV 81/93", "0012345678", "32025", "98765432000110",
                       "SP", "MG", "GNRE000123", QDate(2025, 4, 9), QDate(2025, 4, 10)});
    s.Registros56.Add({"98765432000110", "55", "1", "4567", "5102", "000", 1, "7891234567895", "1",
                       "12345678000190", Currency(5), "9BWZZZ377VT004251"});
    TRegistro60M m = printerDay(d, "BE091010100011200987", 120);
    m.OrderNumber = 1;
    m.InitialCoo = 1001;
    m.FinalCoo = 1099;
    m.Cro = 2;
    m.GrossSales = Currency::parse("3500.4");
    m.GrandTotal = Currency::parse("987654.32");
    s.Registros60M.Add(m);
    s.Registros60A.Add({"BE091010100011200987", "1800", d, Currency::parse("3000")});
    s.Registros60D.Add({"BE091010100011200987", "1800", d, Currency::parse("3000"), "P1",
                        Currency::parse("540"), Currency::parse("12.5"), Currency::parse("3000")});
    s.Registros60I.Add({"BE091010100011200987", "1800", d, Currency::parse("240"), "P1", Currency::parse("43.2"),
                        Currency(1), Currency::parse("240"), 1, "1001", "2D"});
    s.Registros60R.Add({Currency::parse("3000"), Currency::parse("3000"), Currency::parse("12.5"), "32025", "P1",
                        "1800"});
    s.Registros61.Add({d, Currency::parse("80"), Currency(), Currency(), Currency(), Currency::parse("80"), 15, 22,
                       "02", "", "D", Currency()});
    s.Registros61R.Add({Currency(), Currency::parse("80"), Currency(4), "32025", "P2", Currency()});
    s.Registros70.Add({Currency::parse("12"), Currency::parse("100"), "SP", Currency(), "", "U", d, "08",
                       "22333444000155", "1353", "889", "111222333444", "N", Currency(), Currency::parse("100"),
                       "1"});
    s.Registros71.Add({"22333444000155", "111222333444", d, "08", "U", "", "889", "SP", "MG", "98765432000110",
                       "0012345678", d, "55", "1", "4567", Currency::parse("150")});
    s.Registros74.Add({Currency::parse("1234.56"), "1", "123456789110", "P1", "12345678000190", "SP", March31,
                       Currency::parse("100")});
    TRegistro75 p1 = product("P1", "Caneta esferográfica azul");
    p1.Ncm = "96081000";
    p1.IcmsRate = Currency(18);
    s.Registros75.Add(p1);
    s.Registros76.Add({Currency(), Currency::parse("99.9"), Currency::parse("24.98"), Currency::parse("99.9"),
                       Currency(), 22, 123, "N", "ISENTO", "", "SP", "U", "5307", "11122233344", d, rtOwn, 25});
    s.Registros77.Add({Currency(1), Currency::parse("99.9"), Currency(), Currency::parse("99.9"), 22, 123, 1, 1, 25,
                       "33444555000166", "5307", "SRV01", "", "11122233344", "U", rtOwn});
    s.Registros85.Add({"2250123456-7", d, "1", "250012345678", QDate(), "BL123456", d, "01", "249", d, "4567", d,
                       "55", "1"});
    s.Registros86.Add({"250012345678", d, "12345678000190", "123456789110", "SP", "4567", d, "55", "1", "P1",
                       Currency::parse("2.5"), Currency(60), Currency::parse("150"), "1"});
    s.Registros88Ean.Add({"7891234567895", "UN", "Caneta esferográfica azul", 1, bcvAutomatic});
    s.Registros88C.Add({"98765432000110", "55", "1", "4567", "5102", 1, "P1", Currency::parse("2.5"), Currency(1),
                        Currency(2), Currency(3), Currency(4), Currency(5)});
    s.Registros88D.Add({"98765432000110", "0012345678", "MG", "55", "1", "4567", "S", d, d, "22333444000155",
                        "SP", "111222333444", "33444555000166", "RJ", "77788899"});
    s.Registros88E.Add({"98765432000110", "0012345678", "CODIGO1", "CODIGO2"});
    s.Registros88T.Add({"98765432000110", d, "MG", "55", "1", "4567", "1", "2", "22333444000155", "SP",
                        "111222333444", 1, "ABC1234", "SP", "", "", "", ""});
    s.Registros88SP02.Add({d, "P1", "Caneta", "UN", Currency::parse("2.5"), Currency(10), Currency(20), "1",
                           "98765432000110", "0012345678", "MG"});
    s.Registros88SP03.Add({"98765432000110", "0012345678", d, "MG", "55", "1", "4567", "5102", "1", Currency(1),
                           Currency(2), Currency(3), Currency(4), Currency(5), Currency(18), "2", "3",
                           Currency(12), d, "4"});
    s.Registros88STES.Add({"12345678000190", March31, "1", Currency::parse("100"), Currency(50), Currency(60)});
    s.Registros88STITNF.Add({"98765432000110", "55", "1", "4567", "5102", "060", 1, d, "1", Currency::parse("2.5"),
                             Currency(1), Currency(2), Currency(3), Currency(4), Currency(12), Currency(18),
                             Currency(5), "35250398765432000110550010000045671000045678"});
    s.GenerateFile();

    const auto file = lines();
    expectTotalsAgreeWithFile(file);
    const QString golden = qEnvironmentVariable("ZEDMAR_TEST_DATA") + "/sintegra/completo.txt";
    QFile expected(golden);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(bytes(), expected.readAll()) << "written to " << s.FileName.toStdString();
}
