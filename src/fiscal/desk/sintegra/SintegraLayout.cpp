/*
 * Turns each Sintegra record struct into one line of text. Each overload starts the line with the
 * record's type code and appends the fields in the layout's column order through the
 * SintegraFields routines. The kind of each field (T, Tt, Tp, D, Z, V, Q, DT, B and so on) decides
 * how it is padded or cut and whether punctuation goes. Several records end with blank filler. The
 * lines come back as QString, with no line terminator and no code-page conversion.
 */
#include "fiscal/desk/sintegra/SintegraLayout.h"

#include "fiscal/desk/sintegra/SintegraFields.h"

namespace zedmar::sintegra {

namespace {

// `length` only sets the reserved capacity. Nothing pads the line to it, so each overload's own
// fields and filler decide the final length.
QString start(const char16_t* type, int length = 126)
{
    QString s;
    s.reserve(length + 8);
    s.append(QStringView(type));
    return s;
}

void appendRevenueType(QString& s, TRevenueType type)
{
    // Writes the enum's ordinal plus one, so the first enumerator is written as "1".
    s.append(QString::number(int(type) + 1));
}

} // namespace

QString barCodeVersionDigits(TBarCodeVersion version, const QString& barCode)
{
    // An explicit version always wins. Only bcvAutomatic falls through to the length of the code.
    switch (version) {
    case bcv8: return QStringLiteral("08");
    case bcv12: return QStringLiteral("12");
    case bcv13: return QStringLiteral("13");
    case bcv14: return QStringLiteral("14");
    case bcvAutomatic: break;
    }
    // Lengths 8, 12 and 14 map to themselves. Any other length, including 13 or an empty code,
    // gives "13".
    switch (barCode.size()) {
    case 8: return QStringLiteral("08");
    case 12: return QStringLiteral("12");
    case 14: return QStringLiteral("14");
    default: return QStringLiteral("13");
    }
}

QString line(const TRegistro10& r)
{
    QString s = start(u"10");
    // D keeps only the digits and punctuation-free characters, so "12.345.678/0001-90" becomes its
    // 14 digits.
    appendD(s, r.Cnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendT(s, r.CompanyName, 35);
    appendT(s, r.City, 30);
    appendT(s, r.Uf, 2);
    // Cut with appendDCut, so a long fax number cannot push the later fields out of their
    // positions.
    appendDCut(s, r.Fax, 10);
    appendDT(s, r.StartDate);
    appendDT(s, r.EndDate);
    // Width 1 keeps only the first character of each code; an empty code becomes a blank.
    appendT(s, r.StructureCode, 1);
    appendT(s, r.NatureCode, 1);
    appendT(s, r.PurposeCode, 1);
    return s;
}

QString line(const TRegistro11& r)
{
    QString s = start(u"11");
    appendT(s, r.Street, 34);
    // D removes punctuation but keeps letters, so "1.234" is written as "01234".
    appendD(s, r.Number, 5);
    appendT(s, r.Complement, 22);
    appendT(s, r.District, 15);
    appendD(s, r.Cep, 8);
    appendT(s, r.Contact, 28);
    appendD(s, r.Phone, 12);
    return s;
}

QString line(const TRegistro50& r)
{
    QString s = start(u"50");
    appendD(s, r.CpfCnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendDT(s, r.IssueDate);
    appendT(s, r.Uf, 2);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 3);
    // Only the last six characters of the number are kept: "1234567" becomes "234567".
    appendZ6(s, r.Number);
    appendTp(s, r.Cfop, 4);
    appendT(s, r.Issuer, 1);
    appendV(s, r.TotalValue, 13);
    appendV(s, r.IcmsBase, 13);
    appendV(s, r.IcmsValue, 13);
    appendV(s, r.ExemptValue, 13);
    appendV(s, r.OtherValue, 13);
    // A rate of 18 is written "1800" and 7.5 is written "0750".
    appendV(s, r.IcmsRate, 4);
    appendT(s, r.Status, 1);
    return s;
}

QString line(const TRegistro51& r)
{
    QString s = start(u"51");
    appendD(s, r.CpfCnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendDT(s, r.IssueDate);
    appendT(s, r.Uf, 2);
    appendT(s, r.Series, 3);
    appendZ6(s, r.Number);
    appendTp(s, r.Cfop, 4);
    appendV(s, r.TotalValue, 13);
    appendV(s, r.IpiValue, 13);
    appendV(s, r.IpiExemptValue, 13);
    appendV(s, r.IpiOtherValue, 13);
    // Twenty blanks sit between the IPI amounts and the status.
    appendB(s, 20);
    appendT(s, r.Status, 1);
    return s;
}

QString line(const TRegistro53& r)
{
    QString s = start(u"53");
    appendD(s, r.CpfCnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendDT(s, r.IssueDate);
    appendT(s, r.Uf, 2);
    appendZ(s, r.Model, 2);
    // The series is trimmed here, so " 1 " is written as "1  ", while record 50 keeps its leading
    // blank.
    appendTt(s, r.Series, 3);
    appendZ6(s, r.Number);
    appendTp(s, r.Cfop, 4);
    appendT(s, r.Issuer, 1);
    appendV(s, r.StBase, 13);
    appendV(s, r.StIcmsRetained, 13);
    appendV(s, r.AncillaryExpenses, 13);
    appendT(s, r.Status, 1);
    appendT(s, r.AnticipationCode, 1);
    appendB(s, 29);
    return s;
}

QString line(const TRegistro54& r)
{
    QString s = start(u"54");
    appendD(s, r.CpfCnpj, 14);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 3);
    appendZ6(s, r.Number);
    appendTp(s, r.Cfop, 4);
    appendT(s, r.Cst, 3);
    // Item 1 is written "001"; item 1234 is cut to "123".
    appendIC(s, r.ItemNumber, 3);
    // Items beyond 990 are the document's supplements (freight, insurance, expenses), which
    // have no product.
    appendT(s, r.ItemNumber > 990 ? QString() : r.ProductCode, 14);
    // Q with width 11: a quantity of 2.5 is written "00000002500".
    appendQ(s, r.Quantity, 11);
    appendV(s, r.ProductValue, 12);
    appendV(s, r.DiscountOrExpenses, 12);
    appendV(s, r.IcmsBase, 12);
    appendV(s, r.StBase, 12);
    appendV(s, r.IpiValue, 12);
    appendV(s, r.IcmsRate, 4);
    return s;
}

QString line(const TRegistro55& r)
{
    QString s = start(u"55");
    appendD(s, r.CpfCnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendDT(s, r.PaymentDate);
    appendT(s, r.Uf, 2);
    appendT(s, r.BeneficiaryUf, 2);
    appendI(s, r.BankCode, 3);
    appendI(s, r.AgencyCode, 4);
    appendT(s, r.GnreNumber, 20);
    appendV(s, r.Value, 13);
    appendDT(s, r.DueDate);
    appendP0(s, r.ReferenceMonthYear, 6);
    appendT(s, r.AgreementNumber, 30);
    return s;
}

QString line(const TRegistro56& r)
{
    QString s = start(u"56");
    appendD(s, r.CpfCnpj, 14);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 3);
    // Plain Z here, so a number longer than six digits is written whole, unlike the Z6 of records
    // 50 to 54.
    appendZ(s, r.Number, 6);
    appendTp(s, r.Cfop, 4);
    appendT(s, r.Cst, 3);
    appendIC(s, r.ItemNumber, 3);
    appendT(s, r.ProductCode, 14);
    appendT(s, r.OperationType, 1);
    appendD(s, r.DealerCnpj, 14);
    appendV(s, r.IpiRate, 4);
    appendD(s, r.Chassis, 17);
    appendB(s, 39);
    return s;
}

QString line(const TRegistro60M& r)
{
    QString s = start(u"60M");
    appendDT(s, r.IssueDate);
    appendTt(s, r.SerialNumber, 20);
    appendI(s, r.OrderNumber, 3);
    // Appended exactly as stored, with no padding or cutting, so its length sets the positions of
    // every later field.
    s.append(r.DocumentModel);
    appendI(s, r.InitialCoo, 6);
    appendI(s, r.FinalCoo, 6);
    appendI(s, r.Crz, 6);
    appendI(s, r.Cro, 3);
    // V at width 16: 1234.5 becomes thirteen zeros followed by "123450" is not right; it becomes
    // "0000000123450" padded to sixteen, that is ten zeros and "123450".
    appendV(s, r.GrossSales, 16);
    appendV(s, r.GrandTotal, 16);
    appendB(s, 37);
    return s;
}

QString line(const TRegistro60A& r)
{
    QString s = start(u"60A");
    appendDT(s, r.IssueDate);
    appendTt(s, r.SerialNumber, 20);
    appendTp(s, r.TaxStatus, 4);
    appendV(s, r.Value, 12);
    appendB(s, 79);
    return s;
}

QString line(const TRegistro60D& r)
{
    QString s = start(u"60D");
    appendDT(s, r.IssueDate);
    appendTt(s, r.SerialNumber, 20);
    appendT(s, r.ProductCode, 14);
    appendQ(s, r.Quantity, 13);
    appendV(s, r.Value, 16);
    appendV(s, r.IcmsBase, 16);
    appendTp(s, r.TaxStatus, 4);
    appendV(s, r.IcmsValue, 13);
    appendB(s, 19);
    return s;
}

QString line(const TRegistro60I& r)
{
    QString s = start(u"60I");
    appendDT(s, r.IssueDate);
    appendTt(s, r.SerialNumber, 20);
    appendTt(s, r.DocumentModel, 2);
    appendZ(s, r.Coo, 6);
    appendI(s, r.ItemNumber, 3);
    appendT(s, r.ProductCode, 14);
    appendQ(s, r.Quantity, 13);
    appendV(s, r.UnitValue, 13);
    appendV(s, r.IcmsBase, 12);
    appendTp(s, r.TaxStatus, 4);
    appendV(s, r.IcmsValue, 12);
    appendB(s, 16);
    return s;
}

QString line(const TRegistro60R& r)
{
    QString s = start(u"60R");
    // P0 adds zeros on the left of a short text and keeps the first six characters of a long one.
    appendP0(s, r.MonthYear, 6);
    appendT(s, r.ProductCode, 14);
    appendQ(s, r.Quantity, 13);
    appendV(s, r.Value, 16);
    appendV(s, r.IcmsBase, 16);
    appendTp(s, r.TaxStatus, 4);
    appendB(s, 54);
    return s;
}

QString line(const TRegistro61& r)
{
    QString s = start(u"61");
    // The record begins with 28 blanks before the issue date.
    appendB(s, 28);
    appendDT(s, r.IssueDate);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 3);
    appendT(s, r.Subseries, 2);
    // First and last numbers keep their trailing six digits: 1234567 is written "234567".
    appendILast(s, r.FirstNumber, 6);
    appendILast(s, r.LastNumber, 6);
    appendV(s, r.TotalValue, 13);
    appendV(s, r.IcmsBase, 13);
    appendV(s, r.IcmsValue, 12);
    appendV(s, r.ExemptValue, 13);
    appendV(s, r.OtherValue, 13);
    appendV(s, r.IcmsRate, 4);
    appendB(s, 1);
    return s;
}

QString line(const TRegistro61R& r)
{
    QString s = start(u"61R");
    appendP0(s, r.MonthYear, 6);
    appendT(s, r.ProductCode, 14);
    appendQ(s, r.Quantity, 13);
    appendV(s, r.Value, 16);
    appendV(s, r.IcmsBase, 16);
    appendV(s, r.IcmsRate, 4);
    appendB(s, 54);
    return s;
}

QString line(const TRegistro70& r)
{
    QString s = start(u"70");
    appendD(s, r.CpfCnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendDT(s, r.IssueDate);
    appendT(s, r.Uf, 2);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 1);
    appendT(s, r.Subseries, 2);
    appendZ6(s, r.Number);
    appendTp(s, r.Cfop, 4);
    appendV(s, r.TotalValue, 13);
    appendV(s, r.IcmsBase, 14);
    appendV(s, r.IcmsValue, 14);
    appendV(s, r.ExemptValue, 14);
    appendV(s, r.OtherValue, 14);
    // Z with width 1, so an empty mode gives "0" and a longer one is written whole.
    appendZ(s, r.FreightMode, 1);
    appendT(s, r.Status, 1);
    return s;
}

QString line(const TRegistro71& r)
{
    QString s = start(u"71");
    appendD(s, r.CpfCnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendDT(s, r.IssueDate);
    appendT(s, r.Uf, 2);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 1);
    appendT(s, r.Subseries, 2);
    appendZ6(s, r.Number);
    appendT(s, r.InvoiceUf, 2);
    appendD(s, r.InvoiceCpfCnpj, 14);
    appendTp(s, r.InvoiceStateRegistration, 14);
    appendDT(s, r.InvoiceIssueDate);
    appendZ(s, r.InvoiceModel, 2);
    appendT(s, r.InvoiceSeries, 3);
    // Plain Z, so a longer invoice number is written whole rather than cut.
    appendZ(s, r.InvoiceNumber, 6);
    appendV(s, r.InvoiceTotalValue, 14);
    appendB(s, 12);
    return s;
}

QString line(const TRegistro74& r)
{
    QString s = start(u"74");
    appendDT(s, r.InventoryDate);
    appendT(s, r.ProductCode, 14);
    appendQ(s, r.Quantity, 13);
    appendV(s, r.Value, 13);
    // Appended as stored, with no width applied.
    s.append(r.PossessionCode);
    // Z adds zeros but keeps punctuation, unlike the D used for the other CNPJ fields.
    appendZ(s, r.OwnerCnpj, 14);
    appendT(s, r.OwnerStateRegistration, 14);
    appendT(s, r.OwnerUf, 2);
    appendB(s, 45);
    return s;
}

QString line(const TRegistro75& r)
{
    QString s = start(u"75");
    appendDT(s, r.StartDate);
    appendDT(s, r.EndDate);
    appendT(s, r.ProductCode, 14);
    appendT(s, r.Ncm, 8);
    // Outer blanks are trimmed before the cut to 53, so leading spaces do not take room from the
    // description.
    appendTt(s, r.Description, 53);
    appendT(s, r.Unit, 6);
    // Width 5 here: an IPI rate of 10 is written "01000".
    appendV(s, r.IpiRate, 5);
    appendV(s, r.IcmsRate, 4);
    appendV(s, r.BaseReduction, 5);
    appendV(s, r.StBase, 13);
    return s;
}

QString line(const TRegistro76& r)
{
    QString s = start(u"76");
    appendD(s, r.CpfCnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    // Model and number are integers here: IC pads model 1 to "01" and keeps the first ten digits
    // of the number.
    appendIC(s, r.Model, 2);
    appendT(s, r.Series, 2);
    appendT(s, r.Subseries, 2);
    appendIC(s, r.Number, 10);
    appendTp(s, r.Cfop, 4);
    // One digit for the revenue type goes straight after the CFOP.
    appendRevenueType(s, r.RevenueType);
    appendDT(s, r.IssueDate);
    appendT(s, r.Uf, 2);
    appendV(s, r.TotalValue, 13);
    appendV(s, r.IcmsBase, 13);
    appendV(s, r.IcmsValue, 12);
    appendV(s, r.ExemptValue, 12);
    appendV(s, r.OtherValue, 12);
    // The ICMS rate is a whole number with two digits: 18 is written "18".
    appendIC(s, r.IcmsRate, 2);
    appendT(s, r.Status, 1);
    return s;
}

QString line(const TRegistro77& r)
{
    QString s = start(u"77");
    appendD(s, r.CpfCnpj, 14);
    appendIC(s, r.Model, 2);
    appendT(s, r.Series, 2);
    appendT(s, r.Subseries, 2);
    appendIC(s, r.Number, 10);
    appendTp(s, r.Cfop, 4);
    appendRevenueType(s, r.RevenueType);
    appendIC(s, r.ItemNumber, 3);
    appendT(s, r.ServiceCode, 11);
    appendQ(s, r.Quantity, 13);
    appendV(s, r.ServiceValue, 12);
    appendV(s, r.Discount, 12);
    appendV(s, r.IcmsBase, 12);
    appendIC(s, r.IcmsRate, 2);
    appendD(s, r.CarrierCnpj, 14);
    appendIC(s, r.TerminalCode, 10);
    return s;
}

QString line(const TRegistro85& r)
{
    QString s = start(u"85");
    appendD(s, r.DeclarationNumber, 11);
    appendDT(s, r.DeclarationDate);
    appendT(s, r.ExportNature, 1);
    appendT(s, r.ExportRegistration, 12);
    // Optional dates: an empty registration date writes "00000000" instead of "18991230".
    appendDTOrZeros(s, r.RegistrationDate);
    appendT(s, r.BillOfLadingNumber, 16);
    appendDTOrZeros(s, r.BillOfLadingDate);
    appendD(s, r.BillOfLadingType, 2);
    appendD(s, r.Country, 4);
    // Eight fixed zeros sit between the country and the endorsement date.
    s.append(u"00000000");
    appendDT(s, r.EndorsementDate);
    appendZ(s, r.InvoiceNumber, 6);
    appendDT(s, r.InvoiceDate);
    appendZ(s, r.InvoiceModel, 2);
    appendT(s, r.InvoiceSeries, 3);
    appendB(s, 19);
    return s;
}

QString line(const TRegistro86& r)
{
    QString s = start(u"86");
    appendT(s, r.ExportRegistration, 12);
    appendDT(s, r.RegistrationDate);
    appendD(s, r.SenderCnpj, 14);
    appendTp(s, r.SenderStateRegistration, 14);
    appendT(s, r.Uf, 2);
    appendZ(s, r.InvoiceNumber, 6);
    appendDT(s, r.InvoiceDate);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 3);
    appendT(s, r.ProductCode, 14);
    appendQ(s, r.Quantity, 11);
    appendV(s, r.UnitValue, 12);
    appendV(s, r.ProductValue, 12);
    appendT(s, r.Relationship, 1);
    appendB(s, 5);
    return s;
}

QString line(const TRegistro88Ean& r)
{
    QString s = start(u"88EAN");
    // With bcvAutomatic and a 13-character code this writes "13".
    s.append(barCodeVersionDigits(r.BarCodeVersion, r.BarCode));
    // The product code is an integer here, zero padded to 14: 42 is written "00000000000042".
    appendI(s, r.ProductCode, 14);
    appendT(s, r.Description, 53);
    appendT(s, r.Unit, 6);
    appendT(s, r.BarCode, 14);
    appendB(s, 32);
    return s;
}

QString line(const TRegistro88EC& r)
{
    QString s = start(u"88EC");
    appendT(s, r.Name, 39);
    // Trimmed, then stripped of punctuation, so " 123.456.789-09 " is written "12345678909".
    appendTp(s, r.Cpf.trimmed(), 11);
    appendT(s, r.Crc, 10);
    appendT(s, r.Phone, 11);
    appendT(s, r.Email, 50);
    // The indicator is written in decimal with no width applied.
    s.append(QString::number(r.Indicator));
    return s;
}

QString line(const TRegistro88SF& r)
{
    QString s = start(u"88SF");
    appendT(s, r.Name, 35);
    appendTp(s, r.Cnpj.trimmed(), 14);
    appendTp(s, r.Cpf.trimmed(), 11);
    appendT(s, r.Phone, 11);
    appendT(s, r.Email, 50);
    s.append(QString::number(r.Indicator));
    return s;
}

// Built from the informant's CNPJ and a fixed text, with no record struct, for a period with no
// entries.
QString line88SME(const QString& informantCnpj)
{
    QString s = start(u"88SME");
    appendD(s, informantCnpj, 14);
    appendT(s, u"Sem Movimento de Entradas", 34);
    appendB(s, 73);
    return s;
}

QString line88SMS(const QString& informantCnpj)
{
    QString s = start(u"88SMS");
    appendD(s, informantCnpj, 14);
    // "í" is below 0x100, so toWindows1252 keeps it as one byte and the 34-character field stays
    // 34 bytes.
    appendT(s, u"Sem Movimento de Saídas", 34);
    appendB(s, 73);
    return s;
}

QString line(const TRegistro88C& r)
{
    QString s = start(u"88C");
    appendD(s, r.CpfCnpj, 14);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 3);
    appendZ6(s, r.Number);
    appendTp(s, r.Cfop, 4);
    appendIC(s, r.ItemNumber, 3);
    appendT(s, r.ProductCode, 14);
    appendQ(s, r.Quantity, 11);
    appendV(s, r.Amount1, 12);
    appendV(s, r.Amount2, 12);
    appendV(s, r.Amount3, 12);
    appendV(s, r.Amount4, 12);
    appendV(s, r.Amount5, 12);
    appendB(s, 6);
    return s;
}

QString line(const TRegistro88D& r)
{
    QString s = start(u"88D");
    appendD(s, r.CpfCnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendT(s, r.Uf, 2);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 3);
    appendZ6(s, r.Number);
    appendT(s, r.Indicator, 1);
    appendDT(s, r.Date1);
    appendDT(s, r.Date2);
    appendD(s, r.Cnpj2, 14);
    appendT(s, r.Uf2, 2);
    appendTp(s, r.StateRegistration2, 14);
    appendD(s, r.Cnpj3, 14);
    appendT(s, r.Uf3, 2);
    appendTp(s, r.StateRegistration3, 14);
    appendB(s, 5);
    return s;
}

QString line(const TRegistro88E& r)
{
    QString s = start(u"88E");
    appendD(s, r.Cnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendT(s, r.Code1, 14);
    appendT(s, r.Code2, 14);
    appendB(s, 67);
    return s;
}

QString line(const TRegistro88T& r)
{
    QString s = start(u"88T");
    appendD(s, r.Cnpj, 14);
    appendDT(s, r.IssueDate);
    appendT(s, r.Uf, 2);
    appendZ(s, r.Model, 2);
    appendT(s, r.Series, 3);
    appendZ6(s, r.Number);
    appendT(s, r.Indicator1, 1);
    appendT(s, r.Indicator2, 1);
    appendD(s, r.Cnpj2, 14);
    appendT(s, r.Uf2, 2);
    appendTp(s, r.StateRegistration2, 14);
    appendIC(s, r.Indicator3, 1);
    appendT(s, r.Text1, 7);
    appendT(s, r.Uf3, 2);
    appendT(s, r.Text2, 7);
    appendT(s, r.Uf4, 2);
    appendT(s, r.Text3, 7);
    appendT(s, r.Uf5, 2);
    appendB(s, 28);
    return s;
}

QString line(const TRegistro88SP02& r)
{
    // 157 only sizes the reservation, as in start's default.
    QString s = start(u"88SP02", 157);
    appendDT(s, r.IssueDate);
    appendT(s, r.ProductCode, 14);
    appendT(s, r.Description, 53);
    appendT(s, r.Unit, 6);
    appendQ(s, r.Quantity, 13);
    appendV(s, r.Amount1, 13);
    appendV(s, r.Amount2, 13);
    appendT(s, r.Indicator, 1);
    appendD(s, r.Cnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendT(s, r.Uf, 2);
    return s;
}

QString line(const TRegistro88SP03& r)
{
    QString s = start(u"88SP03", 144);
    appendD(s, r.Cnpj, 14);
    appendTp(s, r.StateRegistration, 14);
    appendDT(s, r.IssueDate);
    appendT(s, r.Uf, 2);
    appendT(s, r.Model, 2);
    appendT(s, r.Series, 3);
    appendZ(s, r.Number, 6);
    appendT(s, r.Cfop, 4);
    appendT(s, r.Indicator1, 1);
    appendV(s, r.Amount1, 13);
    appendV(s, r.Amount2, 13);
    appendV(s, r.Amount3, 13);
    appendV(s, r.Amount4, 13);
    appendV(s, r.Amount5, 13);
    appendV(s, r.Rate1, 4);
    appendT(s, r.Indicator2, 1);
    appendT(s, r.Indicator3, 1);
    appendV(s, r.Rate2, 4);
    appendDT(s, r.Date2);
    appendT(s, r.Indicator4, 1);
    return s;
}

QString line(const TRegistro88STES& r)
{
    QString s = start(u"88STES", 79);
    appendD(s, r.Cnpj, 14);
    appendDT(s, r.InventoryDate);
    appendZ(s, r.ProductCode, 14);
    // The quantity is written with appendV, so it carries two implied decimals rather than Q's
    // three.
    appendV(s, r.Quantity, 13);
    appendV(s, r.Amount1, 12);
    appendV(s, r.Amount2, 12);
    return s;
}

QString line(const TRegistro88STITNF& r)
{
    QString s = start(u"88STITNF", 237);
    appendD(s, r.Cnpj, 14);
    appendT(s, r.Model, 2);
    appendT(s, r.Series, 3);
    appendZ(s, r.Number, 9);
    appendT(s, r.Cfop, 4);
    appendT(s, r.Cst, 3);
    // The absolute value is written: item -7 is written "007".
    appendI(s, r.ItemNumber < 0 ? -qint64(r.ItemNumber) : r.ItemNumber, 3);
    appendDT(s, r.IssueDate);
    // Z pads the product code with zeros to 60 characters.
    appendZ(s, r.ProductCode, 60);
    appendV(s, r.Quantity, 11);
    appendV(s, r.Amount1, 12);
    appendV(s, r.Amount2, 12);
    appendV(s, r.Amount3, 12);
    appendV(s, r.Amount4, 12);
    appendV(s, r.Rate1, 4);
    appendV(s, r.Rate2, 4);
    appendV(s, r.Amount5, 12);
    // The 44-digit access key has its punctuation and blanks removed and zeros added on the left
    // if it is short.
    appendD(s, r.AccessKey, 44);
    return s;
}

} // namespace zedmar::sintegra
