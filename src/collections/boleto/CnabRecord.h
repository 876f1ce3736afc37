#pragma once
// One CNAB record written field by field as the bank's manual prints it: first position, last
// position, value and caption.
//
//     cnab::Record r(400);
//     r.put(1, 1, "1", "Identificação do Registro");
//     r.put(127, 139, t.DocumentAmount(), "Valor do Título");
//     r.put(235, 274, cnab::Text{s.Name}, "Nome do Pagador");
//     file.Add(r.text());
//
// Fields go in the order of their positions. A field that overlaps the one before, a gap left
// between two fields, a field past the end and a record that stops short of its length are
// refused with a message naming the field and the positions: a miscounted layout never reaches
// a bank. The kind of a value says how it fits its positions (see the types below); values that
// do not fit are handled by the rules of CnabField.h (numbers and identifiers refused, texts cut).
//
// Return lines are read by the same positions through cnab::Fields.

#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringView>

namespace zedmar::cnab {

/// A descriptive text (names, addresses, messages): left-justified, filled with blanks, cut to
/// the field.
struct Text {
    QString value;
};
/// A descriptive text right-justified and filled on the left with `fill`, cut to the field.
struct TextRight {
    QString value;
    QChar fill = u' ';
};
/// An identifier written from the left (document number, seu número): filled on the right with
/// `fill`; refused when wider than the field.
struct Ident {
    QString value;
    QChar fill = u' ';
};
/// An identifier written from the right (nosso número, account, digits): filled on the left
/// with `fill`; refused when wider than the field.
struct Padded {
    QString value;
    QChar fill = u'0';
};
/// The digits of a text as a number (leading zeros do not count), zero-filled; refused when
/// wider than the field.
struct Digits {
    QString value;
};
/// A text a helper already laid out for exactly this field (a code, a date in the bank's
/// format); a text of another width is a fault of the layout and is refused.
struct Exact {
    QString value;
};
/// A date, or zeros when there is none (a plain QDate writes day 0, 30/12/1899, for no date).
struct DateOrZeros {
    QDate value;
};

class Record {
public:
    /// `name` says in messages what is laid out ("Registro" unless given).
    explicit Record(int length, const char* name = nullptr);

    /// A whole number, zero-filled; negative or too wide is refused.
    Record& put(int first, int last, qint64 number, const char* caption);
    Record& put(int first, int last, int number, const char* caption)
    {
        return put(first, last, qint64(number), caption);
    }
    /// An amount in cents (half to even), zero-filled; negative or too wide is refused.
    Record& put(int first, int last, Currency amount, const char* caption);
    /// A date as ddmmyy (6 positions) or ddmmyyyy (8 positions).
    Record& put(int first, int last, const QDate& date, const char* caption);
    Record& put(int first, int last, const DateOrZeros& date, const char* caption);
    /// A constant of the layout; it must fill the field exactly.
    Record& put(int first, int last, const char* constant, const char* caption);
    Record& put(int first, int last, QChar c, const char* caption);
    Record& put(int first, int last, char16_t c, const char* caption) { return put(first, last, QChar(c), caption); }
    Record& put(int first, int last, const Text& text, const char* caption);
    Record& put(int first, int last, const TextRight& text, const char* caption);
    Record& put(int first, int last, const Ident& id, const char* caption);
    Record& put(int first, int last, const Padded& id, const char* caption);
    Record& put(int first, int last, const Digits& digits, const char* caption);
    Record& put(int first, int last, const Exact& text, const char* caption);
    /// A bare text must say how it fits: wrap it in Text, Ident, Padded, Digits or Exact.
    Record& put(int first, int last, const QString&, const char*) = delete;
    Record& blanks(int first, int last, const char* caption = "Brancos");
    Record& zeros(int first, int last, const char* caption = "Zeros");

    /// Upper-cases what is written so far, where the bank's layout asks for capitals.
    void upperCase();
    /// The complete record; refused when it stops short of its length.
    QString text() const;
    int length() const { return length_; }

private:
    /// Checks the positions and returns where the field is written and its width.
    QChar* open(int first, int last, const char* caption, int& width);
    [[noreturn]] void refuse(int first, int last, const char* caption) const;
    [[noreturn]] void layoutFault(const QString& what) const;

    int length_;
    const char* name_;
    int next_ = 1; ///< the first position not yet written
    int lastFirst_ = 0;
    const char* lastCaption_ = nullptr;
    QString text_; ///< the whole record, blanks until written
};

/// One line of a return file read by positions (1-based, inclusive); positions past the end
/// of the line read as missing characters.
class Fields {
public:
    explicit Fields(const QString& line) : line_(line) {}

    /// The characters as they are.
    QString text(int first, int last) const;
    QStringView view(int first, int last) const;
    /// A whole number with blanks allowed before it; anything else gives `fallback`.
    int number(int first, int last, int fallback = 0) const;
    /// Cents as an amount; not a number gives 0.
    Currency amount(int first, int last) const;
    /// ddmmyy or ddmmyyyy; a null date when the digits are not a number above 0 or no date.
    QDate date(int first, int last) const;
    bool is(int first, int last, QLatin1StringView expected) const { return view(first, last) == expected; }

private:
    const QString& line_;
};

} // namespace zedmar::cnab
