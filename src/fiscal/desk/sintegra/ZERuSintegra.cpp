/*
 * Writes the Sintegra file from the record lists the caller fills. GenerateFile opens the file,
 * writes records 10 and 11 and then each list in a fixed type order, writes record 90 last, and
 * empties the lists on every exit. Every line goes through WriteLine, which checks the
 * 126-character width unless told to skip it, converts to Windows-1252, appends CR LF and counts
 * the line under its two-digit type in linesByType_. Record 90 is built from those counts, so it
 * must come after all other lines. Some families are reordered before writing: 56 under matching
 * 54 items, 60 children under their 60M master for vv524, 75 by code bytes, and 51, 70, 71 and 86
 * by date.
 */
#include "fiscal/desk/sintegra/ZERuSintegra.h"

#include "fiscal/desk/sintegra/SintegraError.h"
#include "fiscal/desk/sintegra/SintegraFields.h"
#include "fiscal/desk/sintegra/SintegraLayout.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>

using namespace zedmar::sintegra;

namespace {

constexpr int LineLength = 126;
// Record 90 lists these types, in this order, when the file holds lines of them.
constexpr std::array<int, 17> TotalledTypes = {50, 51, 53, 54, 55, 56, 60, 61, 70,
                                               71, 74, 75, 76, 77, 85, 86, 88};
// 30 characters of head and 10 per type leave room for nine types before column 126.
constexpr int TypesPerTotalsLine = 9;

// Reads the two-digit record type that indexes linesByType_, so a line starting "54" gives 5*10+4
// = 54. A line shorter than two characters, or not starting with two digits, yields 0. Such a line
// counts toward the grand total but is never listed by type, since TotalledTypes has no 0.
int typeOf(const QString& line)
{
    if (line.size() < 2 || !line[0].isDigit() || !line[1].isDigit())
        return 0;
    return line[0].digitValue() * 10 + line[1].digitValue();
}

// Joins the fields that tie a 56 vehicle to its 54 item, with the unit-separator character between
// them so field borders cannot shift. Cfop "1" with model "23" gives a different key from cfop
// "12" with model "3".
QString key56(const QString& cfop, const QString& model, const QString& series,
              const QString& number, int itemNumber)
{
    const QChar sep(0x1F);
    return cfop + sep + model + sep + series + sep + number + sep + QString::number(itemNumber);
}

// Attaches each child of one 60 family to the 60M master that firstMaster gives for its date and
// serial number. The member pointer picks 60A, 60D or 60I. firstMaster holds indexes into masters
// as they stand at the call.
template <class Child>
void moveChildrenInto(TRegistroList<Child>& flat, TRegistros60M& masters,
                      const QHash<QPair<QDate, QString>, int>& firstMaster,
                      TRegistroList<Child> TRegistro60M::*children, const char16_t* type)
{
    // Match every child first, so that a child without its day stops the file before any
    // line of the family is written.
    std::vector<int> target;
    target.reserve(std::size_t(flat.Count()));
    for (const Child& c : flat) {
        // Yields -1 when no master has this date and serial number.
        const int at = firstMaster.value(qMakePair(c.IssueDate, c.SerialNumber), -1);
        if (at < 0)
            throw SintegraError(QStringLiteral("Registro %1 sem registro 60M correspondente!\r%2 - %3")
                                    .arg(QStringView(type), c.IssueDate.toString(u"dd/MM/yyyy"),
                                         c.SerialNumber));
        target.push_back(at);
    }
    // Relies on takeAll handing the records back in the order the loop above visited them, so
    // target[i] is the master of all[i].
    std::vector<Child> all = flat.takeAll();
    for (std::size_t i = 0; i < all.size(); ++i)
        (masters[target[i]].*children).Add(std::move(all[i]));
}

} // namespace

TZERuSintegra::TZERuSintegra(QObject* parent) : QObject(parent) {}

TZERuSintegra::~TZERuSintegra() = default;

void TZERuSintegra::ClearRecords()
{
    Registros50.Clear();
    Registros51.Clear();
    Registros53.Clear();
    Registros54.Clear();
    Registros55.Clear();
    Registros56.Clear();
    Registros60M.Clear();
    Registros60A.Clear();
    Registros60D.Clear();
    Registros60I.Clear();
    Registros60R.Clear();
    Registros61.Clear();
    Registros61R.Clear();
    Registros70.Clear();
    Registros71.Clear();
    Registros74.Clear();
    Registros75.Clear();
    Registros76.Clear();
    Registros77.Clear();
    Registros85.Clear();
    Registros86.Clear();
    Registros88Ean.Clear();
    Registros88C.Clear();
    Registros88D.Clear();
    Registros88E.Clear();
    Registros88T.Clear();
    Registros88SP02.Clear();
    Registros88SP03.Clear();
    Registros88STES.Clear();
    Registros88STITNF.Clear();
}

// Linear scan, so with duplicate keys it returns the lowest index, the same master WriteRecords60
// picks for children.
int TZERuSintegra::FindRecord60M(const QDate& date, const QString& serialNumber) const
{
    for (int i = 0; i < Registros60M.Count(); ++i) {
        const TRegistro60M& m = Registros60M[i];
        if (m.IssueDate == date && m.SerialNumber == serialNumber)
            return i;
    }
    return -1;
}

// skipCheck lets state records of other widths through. The width is measured on the QString,
// before the Windows-1252 conversion.
void TZERuSintegra::WriteLine(const QString& line, bool skipCheck)
{
    if (!skipCheck && line.size() != LineLength)
        throw SintegraError(QStringLiteral("Registro inválido!\rDeve conter 126 posições. \rRegistro: ")
                            + line + QStringLiteral("\rpossui ") + QString::number(line.size())
                            + QStringLiteral(" posições."));
    QByteArray bytes = toWindows1252(line);
    bytes.append("\r\n", 2);
    // A short write stops the run. QFile buffers writes, so some failures only surface at the
    // flush in GenerateFile.
    if (file_->write(bytes) != bytes.size())
        throw SintegraError(QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
                                .arg(FileName, file_->errorString()));
    // The line is counted only after it was written, so record 90 matches what reached the file.
    // typeOf stays within 0..99, the size of the array.
    ++linesByType_[std::size_t(typeOf(line))];
}

template <class List>
void TZERuSintegra::WriteAll(const List& list, bool skipCheck)
{
    for (const auto& record : list)
        WriteLine(line(record), skipCheck);
}

// Writes each 54 item followed at once by the 56 records with the same cfop, model, series, number
// and item number. The 56 list is indexed first, so each item costs one hash lookup. Several 56
// records with one key keep their list order. A 56 record that matches no 54 item is not written.
void TZERuSintegra::WriteRecords54()
{
    QHash<QString, std::vector<int>> vehicles;
    for (int i = 0; i < Registros56.Count(); ++i) {
        const TRegistro56& v = Registros56[i];
        vehicles[key56(v.Cfop, v.Model, v.Series, v.Number, v.ItemNumber)].push_back(i);
    }
    for (const TRegistro54& item : Registros54) {
        WriteLine(line(item));
        if (vehicles.isEmpty())
            continue;
        const auto found =
            vehicles.constFind(key56(item.Cfop, item.Model, item.Series, item.Number, item.ItemNumber));
        if (found != vehicles.cend())
            for (int i : found.value())
                WriteLine(line(Registros56[i]));
    }
}

// For vv524, each 60M line is followed by its own 60A, 60D and 60I lines. For other versions the
// four lists go out as separate blocks, with all masters first. Either way, masters are sorted by
// date, then Crz.
void TZERuSintegra::WriteRecords60()
{
    // Children are moved before the sort because firstMaster holds positions in the unsorted list.
    // Once inside their masters, they travel with them through the sort.
    if (VersaoValidador == vv524) {
        // insert() replaces, so walk backwards to keep the first of equal keys.
        QHash<QPair<QDate, QString>, int> firstMaster;
        for (int i = Registros60M.Count() - 1; i >= 0; --i)
            firstMaster.insert(qMakePair(Registros60M[i].IssueDate, Registros60M[i].SerialNumber), i);
        moveChildrenInto(Registros60A, Registros60M, firstMaster, &TRegistro60M::Registros60A, u"60A");
        moveChildrenInto(Registros60D, Registros60M, firstMaster, &TRegistro60M::Registros60D, u"60D");
        moveChildrenInto(Registros60I, Registros60M, firstMaster, &TRegistro60M::Registros60I, u"60I");
    }
    Registros60M.sortBy([](const TRegistro60M& a, const TRegistro60M& b) {
        if (a.IssueDate != b.IssueDate)
            return a.IssueDate < b.IssueDate;
        return a.Crz < b.Crz;
    });
    if (VersaoValidador == vv524) {
        for (const TRegistro60M& m : Registros60M) {
            WriteLine(line(m));
            WriteAll(m.Registros60A);
            WriteAll(m.Registros60D);
            WriteAll(m.Registros60I);
        }
    } else {
        WriteAll(Registros60M);
        WriteAll(Registros60A);
        WriteAll(Registros60D);
        WriteAll(Registros60I);
    }
}

// The byte order differs from QString order, which compares UTF-16 units. A code with "€" (0x80 in
// Windows-1252, U+20AC in UTF-16) sorts before one with "é" (0xE9) here, but after it as a
// QString.
void TZERuSintegra::WriteRecords75()
{
    // Product codes go in the byte order of the file's code page.
    std::vector<std::pair<QByteArray, TRegistro75>> keyed;
    keyed.reserve(std::size_t(Registros75.Count()));
    for (TRegistro75& r : Registros75.takeAll()) {
        QByteArray key = toWindows1252(r.ProductCode);
        keyed.emplace_back(std::move(key), std::move(r));
    }
    // stable_sort keeps records with equal codes in the order they were added.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& k : keyed)
        Registros75.Add(std::move(k.second));
    WriteAll(Registros75);
}

// Order of the 88 family: the EAN list, 88EC, 88SF, 88SME, 88SMS, the 88C group, then the state
// records. Each part is gated by its setting; the single 88EC and 88SF are written only when their
// Name is not blank.
void TZERuSintegra::WriteRecords88()
{
    if (Informa88EAN)
        WriteAll(Registros88Ean);
    if (!Registro88EC.Name.trimmed().isEmpty())
        WriteLine(line(Registro88EC));
    if (!Registro88SF.Name.trimmed().isEmpty())
        WriteLine(line(Registro88SF));
    if (Informa88SME)
        WriteLine(line88SME(Registro10.Cnpj));
    if (Informa88SMS)
        WriteLine(line88SMS(Registro10.Cnpj));
    if (Informa88C) {
        WriteAll(Registros88C);
        WriteAll(Registros88D);
        WriteAll(Registros88E);
        WriteAll(Registros88T);
    }
    // These four state records have lengths of their own.
    if (InformaSapiMG) {
        WriteAll(Registros88SP02, true);
        WriteAll(Registros88SP03, true);
    }
    // STES and STITNF lines are written whenever their lists hold records; no setting gates them.
    WriteAll(Registros88STES, true);
    WriteAll(Registros88STITNF, true);
}

// Builds record 90. The totals lines give type and count for each type in TotalledTypes that wrote
// any line. A closing line then holds type 99 and the grand total of every line in the file, the
// 90 lines included.
void TZERuSintegra::WriteRecord90()
{
    // The totals are the lines actually written, so each type's count and the grand total
    // agree with the file whatever the lists held.
    std::vector<std::pair<int, int>> totals;
    int grandTotal = 0;
    for (int count : linesByType_)
        grandTotal += count;
    for (int type : TotalledTypes) {
        const int count = linesByType_[std::size_t(type)];
        if (count > 0)
            totals.emplace_back(type, count);
    }
    // Ceiling division: 12 types give (12 + 8) / 9 = 2 totals lines, 9 types give 1, and none
    // gives 0, leaving only the closing line.
    const int totalsLines = int((totals.size() + TypesPerTotalsLine - 1) / TypesPerTotalsLine);
    const int lines90 = totalsLines + 1;
    // The 90 lines are not written yet, so they are added here: with 2 totals lines, the grand
    // total grows by 3.
    grandTotal += lines90;

    // Shared head of "90", 14 CNPJ columns and 14 state-registration columns, 30 characters in
    // all.
    QString head;
    head.reserve(30);
    head.append(u"90");
    appendD(head, Registro10.Cnpj, 14);
    appendTp(head, Registro10.StateRegistration, 14);
    // With at most 17 types there are at most two totals lines, so lines90 is 1 to 3 and this one
    // digit lands in column 126.
    const QString count90 = QString::number(lines90);

    for (int l = 0; l < totalsLines; ++l) {
        QString s = head;
        const std::size_t first = std::size_t(l) * TypesPerTotalsLine;
        const std::size_t last = std::min(totals.size(), first + TypesPerTotalsLine);
        for (std::size_t i = first; i < last; ++i) {
            appendI(s, totals[i].first, 2);
            appendI(s, totals[i].second, 8);
        }
        fillTo(s, LineLength - 1);
        s.append(count90);
        WriteLine(s);
    }
    QString closing = head;
    // Type 99 marks the grand-total entry, in the same 2 + 8 column shape as the per-type entries.
    closing.append(u"99");
    appendI(closing, grandTotal, 8);
    fillTo(closing, LineLength - 1);
    closing.append(count90);
    WriteLine(closing);
}

void TZERuSintegra::GenerateFile()
{
    // Whatever happens below, the next run starts from empty lists.
    struct ClearOnExit {
        TZERuSintegra* self;
        ~ClearOnExit() { self->ClearRecords(); }
    } clearOnExit{this};

    // The clearing guard above is built before this check, so even a run refused for a blank name
    // empties the lists.
    if (FileName.trimmed().isEmpty())
        throw SintegraError(QStringLiteral("Informe um nome de arquivo!"));
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw SintegraError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                                .arg(FileName, file.errorString()));
    // file_ points at this local QFile only for the run; WriteLine writes through it.
    file_ = &file;
    // Counts restart at zero each run, so record 90 never includes lines of an earlier file.
    linesByType_.fill(0);
    // Declared after file, so it is destroyed first: the file is closed and file_ cleared before
    // the QFile goes, and the lists are emptied last.
    struct CloseOnExit {
        TZERuSintegra* self;
        ~CloseOnExit()
        {
            self->file_->close();
            self->file_ = nullptr;
        }
    } closeOnExit{this};

    WriteLine(line(Registro10));
    WriteLine(line(Registro11));
    WriteAll(Registros50);
    // 51, 70 and 71 go out by issue date and 86 by registration date; the other lists keep the
    // order they were added in.
    Registros51.sortBy([](const TRegistro51& a, const TRegistro51& b) { return a.IssueDate < b.IssueDate; });
    WriteAll(Registros51);
    WriteAll(Registros53);
    WriteRecords54();
    WriteAll(Registros55);
    WriteRecords60();
    WriteAll(Registros60R);
    WriteAll(Registros61);
    WriteAll(Registros61R);
    Registros70.sortBy([](const TRegistro70& a, const TRegistro70& b) { return a.IssueDate < b.IssueDate; });
    WriteAll(Registros70);
    Registros71.sortBy([](const TRegistro71& a, const TRegistro71& b) { return a.IssueDate < b.IssueDate; });
    WriteAll(Registros71);
    WriteAll(Registros74);
    WriteRecords75();
    WriteAll(Registros76);
    WriteAll(Registros77);
    WriteAll(Registros85);
    Registros86.sortBy(
        [](const TRegistro86& a, const TRegistro86& b) { return a.RegistrationDate < b.RegistrationDate; });
    WriteAll(Registros86);
    WriteRecords88();
    WriteRecord90();

    // Checked here because buffered writes above may not have reached the disk yet.
    if (!file.flush())
        throw SintegraError(QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
                                .arg(FileName, file.errorString()));
}
