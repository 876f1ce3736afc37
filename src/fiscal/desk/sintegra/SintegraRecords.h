/*
 * Holds the records gathered for the Sintegra file in typed lists until the layout turns each one
 * into a line. TRegistroList keeps records in the order they were added, with checked index
 * access, a stable in-place sort and a move-out of every record. Each of its operations that
 * clears or reorders records calls the virtual reindex hook. TRegistroPorProdutoList uses that
 * hook to keep a hash from product code to position, so its Add returns the existing entry instead
 * of adding a second record with the same code. Record 60M owns its own lists of 60A, 60D and 60I
 * children.
 */
#pragma once
// The records of the Sintegra file and the lists that hold them until the file is written.
// Fields keep the order in which the records declare them; amounts and quantities are
// fixed-point, dates are dates until the layout writes them.

#include "platform/core/Currency.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

/// A list of records of one type, kept in the order they were added.
template <class T>
class TRegistroList {
public:
    using value_type = T;

    /// Appends the record; returns its index.
    int Add(T record)
    {
        // The new record always lands at the end, so its index is the count minus one; on a list
        // of three records the added one gets index 3.
        items_.push_back(std::move(record));
        return Count() - 1;
    }
    int Count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    // at() throws std::out_of_range for any index outside 0..Count()-1; a negative index converts
    // to a huge size_t, so it throws too.
    T& operator[](int index) { return items_.at(std::size_t(index)); }
    const T& operator[](int index) const { return items_.at(std::size_t(index)); }
    void Clear()
    {
        // Clear calls reindex so that a derived index is emptied with the records; otherwise
        // TRegistroPorProdutoList::Add would go on returning positions into an empty vector.
        items_.clear();
        reindex();
    }

    // These iterators let callers edit records in place; in TRegistroPorProdutoList, a ProductCode
    // changed this way is not reflected in the code index until the next reindex.
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    /// Reorders the list in place; records with equal keys keep their order.
    template <class Less>
    void sortBy(Less less)
    {
        // less must be a strict weak ordering on T; reindex follows because the stable sort moves
        // records to new positions.
        std::stable_sort(items_.begin(), items_.end(), less);
        reindex();
    }

    /// Moves every record out, leaving the list empty.
    std::vector<T> takeAll()
    {
        // A moved-from vector is valid but unspecified, so clear() is what guarantees the list is
        // empty before reindex rebuilds the index from it.
        std::vector<T> out = std::move(items_);
        items_.clear();
        reindex();
        return out;
    }

    // The special members are defaulted by hand because declaring the virtual destructor would
    // otherwise stop the compiler from generating the move operations.
    TRegistroList() = default;
    TRegistroList(const TRegistroList&) = default;
    TRegistroList(TRegistroList&&) noexcept = default;
    TRegistroList& operator=(const TRegistroList&) = default;
    TRegistroList& operator=(TRegistroList&&) noexcept = default;
    // Virtual so that a derived list is destroyed through its own destructor when deleted through
    // a TRegistroList pointer.
    virtual ~TRegistroList() = default;

protected:
    /// Called whenever records change places, for lists that keep an index.
    virtual void reindex() {}
    // Protected so that derived lists can rebuild their index from the records; every change of
    // positions must be followed by reindex.
    std::vector<T> items_;
};

/// A list that holds one record per product code: adding a second record with a code already
/// present keeps the first one and returns its index. The codes are looked up in a hash, so a
/// month of items adds in linear time.
template <class T>
class TRegistroPorProdutoList : public TRegistroList<T> {
public:
    // This Add hides the base one rather than overriding it, so a call through a TRegistroList<T>
    // reference skips the duplicate check.
    int Add(T record)
    {
        // The lookup is by the exact string, including case and spaces; adding codes "A", "B", "A"
        // returns 0, 1, 0 and leaves a count of 2, and the third record is discarded.
        const auto found = index_.constFind(record.ProductCode);
        if (found != index_.cend())
            return found.value();
        // The code is copied first because the record is moved into the base list, and its
        // ProductCode cannot be read after the move.
        const QString code = record.ProductCode;
        const int at = TRegistroList<T>::Add(std::move(record));
        index_.insert(code, at);
        return at;
    }
    /// Index of the record with exactly this product code, or -1.
    int IndexOf(const QString& productCode) const { return index_.value(productCode, -1); }

protected:
    void reindex() override
    {
        // Rebuilt from scratch after a clear, sort or takeAll, in linear time. If two records
        // share a code, which only editing through operator[] or the iterators can cause,
        // QHash::insert keeps the later position.
        index_.clear();
        for (int i = 0; i < this->Count(); ++i)
            index_.insert((*this)[i].ProductCode, i);
    }

private:
    // Maps each ProductCode to its position in items_; it stays correct only because Add inserts
    // each new code and reindex runs after every reordering.
    QHash<QString, int> index_;
};

// Informant and address ---------------------------------------------------------------------

struct TRegistro10 {
    QString Cnpj;
    QString StructureCode;
    QString PurposeCode;
    QString NatureCode;
    QString CompanyName;
    QString StateRegistration;
    QString City;
    // EndDate is declared before StartDate, so a brace initializer that lists values by position
    // takes the end date first.
    QDate EndDate;
    QDate StartDate;
    QString Fax;
    QString Uf;
};

struct TRegistro11 {
    QString Contact;
    QString District;
    QString Cep;
    QString Number;
    QString Complement;
    QString Street;
    QString Phone;
};

// Documents ---------------------------------------------------------------------------------

struct TRegistro50 {
    zedmar::Currency OtherValue;
    QString Status;
    zedmar::Currency IcmsRate;
    zedmar::Currency ExemptValue;
    zedmar::Currency IcmsValue;
    zedmar::Currency TotalValue;
    zedmar::Currency IcmsBase;
    QString Issuer;
    QString Cfop;
    QString StateRegistration;
    QString Uf;
    QString Series;
    QString CpfCnpj;
    QString Model;
    QString Number;
    // A default-constructed QDate is null and invalid, so an issue date that is never set stays
    // invalid.
    QDate IssueDate;
};

struct TRegistro51 {
    zedmar::Currency IpiValue;
    zedmar::Currency TotalValue;
    QString Series;
    QDate IssueDate;
    QString CpfCnpj;
    QString Cfop;
    QString Number;
    QString StateRegistration;
    QString Status;
    zedmar::Currency IpiExemptValue;
    zedmar::Currency IpiOtherValue;
    QString Uf;
};

struct TRegistro53 {
    QString Series;
    QDate IssueDate;
    QString CpfCnpj;
    QString Cfop;
    QString Number;
    QString StateRegistration;
    QString Status;
    QString Uf;
    QString AnticipationCode;
    zedmar::Currency StBase;
    QString Model;
    QString Issuer;
    zedmar::Currency AncillaryExpenses;
    zedmar::Currency StIcmsRetained;
};

struct TRegistro54 {
    zedmar::Currency IcmsRate;
    zedmar::Currency StBase;
    zedmar::Currency IcmsBase;
    zedmar::Currency Quantity;
    zedmar::Currency DiscountOrExpenses;
    zedmar::Currency IpiValue;
    zedmar::Currency ProductValue;
    // ItemNumber starts at 0, unlike the QString fields, which start out null.
    int ItemNumber = 0;
    QString Cst;
    QString ProductCode;
    QString Cfop;
    QString Description; ///< not written; gives the product's record 75 its description
    QString CpfCnpj;
    QString Number;
    QString Model;
    QString Series;
};

struct TRegistro55 {
    zedmar::Currency Value;
    int AgencyCode = 0;
    int BankCode = 0;
    QString AgreementNumber;
    QString StateRegistration;
    QString ReferenceMonthYear;
    QString CpfCnpj;
    QString Uf;
    QString BeneficiaryUf;
    QString GnreNumber;
    QDate PaymentDate;
    QDate DueDate;
};

struct TRegistro56 {
    QString CpfCnpj;
    QString Model;
    QString Series;
    QString Number;
    QString Cfop;
    QString Cst;
    int ItemNumber = 0;
    QString ProductCode;
    QString OperationType;
    QString DealerCnpj;
    zedmar::Currency IpiRate;
    QString Chassis;
};

// Fiscal printers and documents without one -------------------------------------------------

struct TRegistro60A {
    QString SerialNumber;
    QString TaxStatus;
    QDate IssueDate;
    zedmar::Currency Value;
};

struct TRegistro60D {
    QString SerialNumber;
    QString TaxStatus;
    QDate IssueDate;
    zedmar::Currency Value;
    QString ProductCode;
    zedmar::Currency IcmsValue;
    zedmar::Currency Quantity;
    zedmar::Currency IcmsBase;
};

struct TRegistro60I {
    QString SerialNumber;
    QString TaxStatus;
    QDate IssueDate;
    zedmar::Currency UnitValue;
    QString ProductCode;
    zedmar::Currency IcmsValue;
    zedmar::Currency Quantity;
    zedmar::Currency IcmsBase;
    int ItemNumber = 0;
    QString Coo;
    QString DocumentModel;
};

using TRegistros60A = TRegistroList<TRegistro60A>;
using TRegistros60D = TRegistroList<TRegistro60D>;
using TRegistros60I = TRegistroList<TRegistro60I>;

// Copying or moving a 60M also copies or moves its three child lists, since they are held by
// value.
struct TRegistro60M {
    int Cro = 0;
    int OrderNumber = 0;
    zedmar::Currency GrossSales;
    QString DocumentModel;
    zedmar::Currency GrandTotal;
    int Crz = 0;
    int FinalCoo = 0;
    int InitialCoo = 0;
    QString SerialNumber;
    QDate IssueDate;
    /// The children of this printer day; the writer moves the flat lists' records here.
    TRegistros60A Registros60A;
    TRegistros60D Registros60D;
    TRegistros60I Registros60I;
};

struct TRegistro60R {
    zedmar::Currency IcmsBase;
    zedmar::Currency Value;
    zedmar::Currency Quantity;
    QString MonthYear;
    QString ProductCode;
    QString TaxStatus;
};

struct TRegistro61 {
    QDate IssueDate;
    zedmar::Currency TotalValue;
    zedmar::Currency IcmsValue;
    zedmar::Currency OtherValue;
    zedmar::Currency IcmsBase;
    zedmar::Currency ExemptValue;
    int FirstNumber = 0;
    int LastNumber = 0;
    QString Model;
    QString Subseries;
    QString Series;
    zedmar::Currency IcmsRate;
};

struct TRegistro61R {
    zedmar::Currency IcmsRate;
    zedmar::Currency Value;
    zedmar::Currency Quantity;
    QString MonthYear;
    QString ProductCode;
    zedmar::Currency IcmsBase;
};

// Transport, inventory, products, services and exports --------------------------------------

struct TRegistro70 {
    zedmar::Currency IcmsValue;
    zedmar::Currency TotalValue;
    QString Uf;
    zedmar::Currency ExemptValue;
    QString Subseries;
    QString Series;
    QDate IssueDate;
    QString Model;
    QString CpfCnpj;
    QString Cfop;
    QString Number;
    QString StateRegistration;
    QString Status;
    zedmar::Currency OtherValue;
    zedmar::Currency IcmsBase;
    QString FreightMode;
};

struct TRegistro71 {
    QString CpfCnpj;
    QString StateRegistration;
    QDate IssueDate;
    QString Model;
    QString Series;
    QString Subseries;
    QString Number;
    QString Uf;
    QString InvoiceUf;
    QString InvoiceCpfCnpj;
    QString InvoiceStateRegistration;
    QDate InvoiceIssueDate;
    QString InvoiceModel;
    QString InvoiceSeries;
    QString InvoiceNumber;
    zedmar::Currency InvoiceTotalValue;
};

struct TRegistro74 {
    zedmar::Currency Value;
    QString PossessionCode;
    QString OwnerStateRegistration;
    QString ProductCode;
    QString OwnerCnpj;
    QString OwnerUf;
    QDate InventoryDate;
    zedmar::Currency Quantity;
};

struct TRegistro75 {
    QString ProductCode;
    QString Description;
    zedmar::Currency BaseReduction;
    zedmar::Currency StBase;
    zedmar::Currency IpiRate;
    QString Ncm;
    QString Unit;
    zedmar::Currency IcmsRate;
    // As in record 10, the end date is declared before the start date.
    QDate EndDate;
    QDate StartDate;
};

/// Type of revenue of a communication service: the line carries the ordinal plus one.
enum TRevenueType { rtOwn,
                    rtThirdParty };

struct TRegistro76 {
    zedmar::Currency ExemptValue;
    zedmar::Currency TotalValue;
    zedmar::Currency IcmsValue;
    zedmar::Currency IcmsBase;
    zedmar::Currency OtherValue;
    int Model = 0;
    int Number = 0;
    QString Status;
    QString StateRegistration;
    QString Subseries;
    QString Uf;
    QString Series;
    QString Cfop;
    QString CpfCnpj;
    QDate IssueDate;
    // It defaults to rtOwn, which is ordinal 0, so a record whose RevenueType is never set is
    // written with 1.
    TRevenueType RevenueType = rtOwn;
    // The rate is a plain int here and in record 77, not a Currency as in records 50, 54 and 61.
    int IcmsRate = 0;
};

struct TRegistro77 {
    zedmar::Currency Quantity;
    zedmar::Currency ServiceValue;
    zedmar::Currency Discount;
    zedmar::Currency IcmsBase;
    int Model = 0;
    int Number = 0;
    int TerminalCode = 0;
    int ItemNumber = 0;
    int IcmsRate = 0;
    QString CarrierCnpj;
    QString Cfop;
    QString ServiceCode;
    QString Subseries;
    QString CpfCnpj;
    QString Series;
    TRevenueType RevenueType = rtOwn;
};

struct TRegistro85 {
    QString DeclarationNumber;
    QDate DeclarationDate;
    QString ExportNature;
    QString ExportRegistration;
    QDate RegistrationDate;
    QString BillOfLadingNumber;
    QDate BillOfLadingDate;
    QString BillOfLadingType;
    QString Country;
    QDate EndorsementDate;
    QString InvoiceNumber;
    QDate InvoiceDate;
    QString InvoiceModel;
    QString InvoiceSeries;
};

struct TRegistro86 {
    QString ExportRegistration;
    QDate RegistrationDate;
    QString SenderCnpj;
    QString SenderStateRegistration;
    QString Uf;
    QString InvoiceNumber;
    QDate InvoiceDate;
    QString Model;
    QString Series;
    QString ProductCode;
    zedmar::Currency Quantity;
    zedmar::Currency UnitValue;
    zedmar::Currency ProductValue;
    QString Relationship;
};

// State supplements (88) --------------------------------------------------------------------

/// Version of a product's bar code; automatic follows the length of the code.
enum TBarCodeVersion { bcvAutomatic,
                       bcv8,
                       bcv12,
                       bcv13,
                       bcv14 };

struct TRegistro88Ean {
    QString BarCode;
    QString Unit;
    QString Description;
    // The product code is numeric in this record and defaults to 0, while the other records hold
    // it as a QString.
    qint64 ProductCode = 0;
    // Automatic makes barCodeVersionDigits pick the digits from the bar code's length; a
    // 12-character code gives "12", and a 10-character one falls back to "13".
    TBarCodeVersion BarCodeVersion = bcvAutomatic;
};

struct TRegistro88EC {
    int Indicator = 0;
    QString Crc;
    QString Cpf;
    QString Email;
    QString Name;
    QString Phone;
};

struct TRegistro88SF {
    int Indicator = 0;
    QString Cnpj;
    QString Email;
    QString Phone;
    QString Name;
    QString Cpf;
};

struct TRegistro88C {
    QString CpfCnpj;
    QString Model;
    QString Series;
    QString Number;
    QString Cfop;
    int ItemNumber = 0;
    QString ProductCode;
    zedmar::Currency Quantity;
    zedmar::Currency Amount1;
    zedmar::Currency Amount2;
    zedmar::Currency Amount3;
    zedmar::Currency Amount4;
    zedmar::Currency Amount5;
};

struct TRegistro88D {
    QString CpfCnpj;
    QString StateRegistration;
    QString Uf;
    QString Model;
    QString Series;
    QString Number;
    QString Indicator;
    QDate Date1;
    QDate Date2;
    QString Cnpj2;
    QString Uf2;
    QString StateRegistration2;
    QString Cnpj3;
    QString Uf3;
    QString StateRegistration3;
};

struct TRegistro88E {
    QString Cnpj;
    QString StateRegistration;
    QString Code1;
    QString Code2;
};

struct TRegistro88T {
    QString Cnpj;
    QDate IssueDate;
    QString Uf;
    QString Model;
    QString Series;
    QString Number;
    QString Indicator1;
    QString Indicator2;
    QString Cnpj2;
    QString Uf2;
    QString StateRegistration2;
    // Indicator3 is an int defaulting to 0, while Indicator1 and Indicator2 are strings.
    int Indicator3 = 0;
    QString Text1;
    QString Uf3;
    QString Text2;
    QString Uf4;
    QString Text3;
    QString Uf5;
};

struct TRegistro88SP02 {
    QDate IssueDate;
    QString ProductCode;
    QString Description;
    QString Unit;
    zedmar::Currency Quantity;
    zedmar::Currency Amount1;
    zedmar::Currency Amount2;
    QString Indicator;
    QString Cnpj;
    QString StateRegistration;
    QString Uf;
};

struct TRegistro88SP03 {
    QString Cnpj;
    QString StateRegistration;
    QDate IssueDate;
    QString Uf;
    QString Model;
    QString Series;
    QString Number;
    QString Cfop;
    QString Indicator1;
    zedmar::Currency Amount1;
    zedmar::Currency Amount2;
    zedmar::Currency Amount3;
    zedmar::Currency Amount4;
    zedmar::Currency Amount5;
    zedmar::Currency Rate1;
    QString Indicator2;
    QString Indicator3;
    zedmar::Currency Rate2;
    QDate Date2;
    QString Indicator4;
};

struct TRegistro88STES {
    QString Cnpj;
    QDate InventoryDate;
    QString ProductCode;
    zedmar::Currency Quantity;
    zedmar::Currency Amount1;
    zedmar::Currency Amount2;
};

struct TRegistro88STITNF {
    QString Cnpj;
    QString Model;
    QString Series;
    QString Number;
    QString Cfop;
    QString Cst;
    int ItemNumber = 0;
    QDate IssueDate;
    QString ProductCode;
    zedmar::Currency Quantity;
    zedmar::Currency Amount1;
    zedmar::Currency Amount2;
    zedmar::Currency Amount3;
    zedmar::Currency Amount4;
    zedmar::Currency Rate2;
    zedmar::Currency Rate1;
    zedmar::Currency Amount5;
    QString AccessKey;
};

// One list class per record class.
using TRegistros50 = TRegistroList<TRegistro50>;
using TRegistros51 = TRegistroList<TRegistro51>;
using TRegistros53 = TRegistroList<TRegistro53>;
using TRegistros54 = TRegistroList<TRegistro54>;
using TRegistros55 = TRegistroList<TRegistro55>;
using TRegistros56 = TRegistroList<TRegistro56>;
using TRegistros60M = TRegistroList<TRegistro60M>;
using TRegistros60R = TRegistroList<TRegistro60R>;
using TRegistros61 = TRegistroList<TRegistro61>;
using TRegistros61R = TRegistroList<TRegistro61R>;
using TRegistros70 = TRegistroList<TRegistro70>;
using TRegistros71 = TRegistroList<TRegistro71>;
using TRegistros74 = TRegistroPorProdutoList<TRegistro74>;
using TRegistros75 = TRegistroPorProdutoList<TRegistro75>;
using TRegistros76 = TRegistroList<TRegistro76>;
using TRegistros77 = TRegistroList<TRegistro77>;
using TRegistros85 = TRegistroList<TRegistro85>;
using TRegistros86 = TRegistroList<TRegistro86>;
using TRegistros88Ean = TRegistroList<TRegistro88Ean>;
using TRegistros88C = TRegistroList<TRegistro88C>;
using TRegistros88D = TRegistroList<TRegistro88D>;
using TRegistros88E = TRegistroList<TRegistro88E>;
using TRegistros88T = TRegistroList<TRegistro88T>;
using TRegistros88SP02 = TRegistroList<TRegistro88SP02>;
using TRegistros88SP03 = TRegistroList<TRegistro88SP03>;
using TRegistros88STES = TRegistroList<TRegistro88STES>;
using TRegistros88STITNF = TRegistroList<TRegistro88STITNF>;
