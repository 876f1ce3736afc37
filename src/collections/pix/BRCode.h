#pragma once
// The EMV merchant-presented payload of PIX QR codes ("copia e cola"): ID-length-value
// fields, four of which are templates of such fields, closed by a CRC.

#include "platform/core/Currency.h"

#include <QString>
#include <QStringView>
#include <vector>

/// One field: ID 0..99 and a value of at most 99 characters.
class TZERuTLV {
public:
    int ID = 0;
    QString Value() const { return value_; }
    void SetValue(const QString& value) { value_ = value.left(99); }
    /// "IILLvalue" (5904LOJA for ID 59 and LOJA).
    QString AsString() const;

private:
    QString value_;
};

/// One level of fields, kept ordered by ID in one flat array (a code has a dozen fields, so a
/// short scan beats any tree).
class TZERuEMVList {
public:
    virtual ~TZERuEMVList() = default;
    virtual void Clear() { fields_.clear(); }
    QString Value(int id) const;
    /// Raises for an ID above 99 or a value of 100 characters or more; an empty value removes
    /// the field.
    void SetValue(int id, const QString& value);
    bool IsEmpty() const { return fields_.empty(); }
    int Count() const { return int(fields_.size()); }
    /// Every field with a non-blank value, in ID order, without the blanks around it.
    virtual QString AsString();
    /// Parses a text into the fields by the builder's rule (blanks around a value dropped, a
    /// value of blanks no field); a malformed field, or one whose length runs past the text,
    /// raises "String EMV inválida" and leaves the fields as they were.
    virtual void SetAsString(const QString& text);

protected:
    struct Field {
        int id;
        QString value;
    };
    using Fields = std::vector<Field>;

    /// Room for every field written out, and the writing itself ("IILLvalue" each) from `d`;
    /// returns the position after the last field.
    qsizetype writtenSize() const;
    QChar* writeTo(QChar* d) const;
    /// One level of fields into `fields`; `lastStart` receives where the last field begins.
    static void parseLevel(QStringView text, Fields& fields, qsizetype* lastStart = nullptr);
    static void swapFields(TZERuEMVList& list, Fields& fields) { std::swap(list.fields_, fields); }
    const Field* find(int id) const;
    void put(int id, const QString& value);

    Fields fields_;
};

class TZERuBRCode : public TZERuEMVList {
public:
    TZERuBRCode();

    /// Refuses nothing on the mandatory fields and the TxId; the ID and length limits and the
    /// merchant-category range still raise.
    bool IgnoreErrors = false;

    void Clear() override;
    virtual void SetDefaults();
    QString AsString() override;
    /// Reads a whole BR Code: it must start with field 00, end with field 63 holding four
    /// hexadecimal digits, every field must fit inside the text and the CRC must match the
    /// text before it; otherwise the PIX exception names the rule that failed and the fields
    /// keep what they held.
    void SetAsString(const QString& text) override;

    int PayloadFormatIndicator() const { return Value(0).toInt(); }
    void SetPayloadFormatIndicator(int v);
    int PointOfInitiationMethod() const { return Value(1).toInt(); }
    void SetPointOfInitiationMethod(int v);
    /// Sub-field 01 of the PIX template: the receiver's key of a static code.
    QString ChavePix() const { return pix_.Value(1); }
    void SetChavePix(const QString& v) { pix_.SetValue(1, v.trimmed()); }
    QString InfoAdicional() const { return pix_.Value(2); }
    void SetInfoAdicional(const QString& v) { pix_.SetValue(2, v.trimmed()); }
    QString URL() const { return pix_.Value(25); }
    void SetURL(const QString& v);
    QString MerchantCategoryCode() const { return Value(52); }
    void SetMerchantCategoryCode(int v);
    int TransactionCurrency() const { return Value(53).toInt(); }
    void SetTransactionCurrency(int v);
    QString TransactionAmount() const { return Value(54); }
    void SetTransactionAmount(zedmar::Currency amount);
    QString CountryCode() const { return Value(58); }
    void SetCountryCode(const QString& v);
    QString MerchantName() const { return Value(59); }
    void SetMerchantName(const QString& v);
    QString MerchantCity() const { return Value(60); }
    void SetMerchantCity(const QString& v);
    QString PostalCode() const { return Value(61); }
    void SetPostalCode(const QString& v);
    QString TxId() const { return additional_.Value(5); }
    void SetTxId(const QString& v);
    QString CRC() const { return Value(63); }

    /// The templates of fields 26 (PIX), 27 (other arrangements), 62 (additional data) and
    /// 80 (unreserved).
    TZERuEMVList& PixTemplate() { return pix_; }
    TZERuEMVList& OtherTemplate() { return other_; }
    TZERuEMVList& AdditionalData() { return additional_; }
    TZERuEMVList& Unreserved() { return unreserved_; }

protected:
    /// Checks a TxId before it is stored; the base accepts anything.
    virtual void CheckTxId(const QString& txid) { (void)txid; }
    void Mandatory(bool present, const char* property) const;

private:
    void BuildTemplate(int id, TZERuEMVList& list, const QString& gui);
    TZERuEMVList pix_, other_, additional_, unreserved_;
    Fields parsed_[5]; ///< working space of SetAsString, kept so a reused code allocates less
};

class TZERuPIXQRCodeDinamico : public TZERuBRCode {
public:
    TZERuPIXQRCodeDinamico();
    void SetDefaults() override;
    QString AsString() override;

protected:
    void CheckTxId(const QString& txid) override;
};
