#include "collections/boleto/CnabRecord.h"

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"

namespace zedmar::cnab {

namespace {

QString positions(int first, int last)
{
    return first == last ? QStringLiteral("posição %1").arg(first)
                         : QStringLiteral("posições %1 a %2").arg(first).arg(last);
}

/// "a posição 7" / "as posições 7 a 9", for what is left unfilled.
QString gap(int first, int last)
{
    return first == last ? QStringLiteral("a posição %1").arg(first)
                         : QStringLiteral("as posições %1 a %2").arg(first).arg(last);
}

} // namespace

Record::Record(int length, const char* name) : length_(length), name_(name) { text_.reserve(length); }

void Record::layoutFault(const QString& what) const
{
    throw BoletoException(QStringLiteral("%1 de %2 posições: %3")
                              .arg(name_ ? QString::fromUtf8(name_) : QStringLiteral("Registro"))
                              .arg(length_)
                              .arg(what));
}

void Record::refuse(int first, int last, const char* caption) const
{
    const QString field = QStringLiteral("o campo \"%1\" (%2)").arg(QString::fromUtf8(caption), positions(first, last));
    if (last < first)
        layoutFault(field + QStringLiteral(" termina antes de começar"));
    if (first < 1)
        layoutFault(field + QStringLiteral(" começa antes da posição 1"));
    if (first < next_)
        layoutFault(field + QStringLiteral(" sobrepõe o campo \"%1\" (%2)")
                                         .arg(QString::fromUtf8(lastCaption_), positions(lastFirst_, next_ - 1)));
    if (first > next_)
        layoutFault(field + QStringLiteral(" deixa sem preenchimento ") + gap(next_, first - 1));
    layoutFault(field + QStringLiteral(" passa do fim do registro"));
}

void Record::append(int first, int last, const QString& value, const char* caption)
{
    text_ += value;
    next_ = last + 1;
    lastFirst_ = first;
    lastCaption_ = caption;
}

Record& Record::put(int first, int last, qint64 number, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, fitNumber(number, width, caption), caption);
    return *this;
}

Record& Record::put(int first, int last, Currency amount, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, fitAmount(amount, width, caption), caption);
    return *this;
}

Record& Record::put(int first, int last, const QDate& date, const char* caption)
{
    const int width = open(first, last, caption);
    if (width != 6 && width != 8)
        layoutFault(QStringLiteral("o campo de data \"%1\" (%2) deve ter 6 ou 8 posições")
                                 .arg(QString::fromUtf8(caption), positions(first, last)));
    append(first, last, formatDate(date, width == 6 ? QStringLiteral("ddmmyy") : QStringLiteral("ddmmyyyy")), caption);
    return *this;
}

Record& Record::put(int first, int last, const DateOrZeros& date, const char* caption)
{
    if (date.value.isValid())
        return put(first, last, date.value, caption);
    const int width = open(first, last, caption);
    append(first, last, cnab::zeros(width), caption);
    return *this;
}

Record& Record::put(int first, int last, const Exact& text, const char* caption)
{
    const int width = open(first, last, caption);
    if (text.value.size() != width)
        layoutFault(QStringLiteral("o campo \"%1\" (%2) recebeu \"%3\", de %4 caracteres")
                                 .arg(QString::fromUtf8(caption), positions(first, last), text.value)
                                 .arg(text.value.size()));
    append(first, last, text.value, caption);
    return *this;
}

Record& Record::put(int first, int last, const char* constant, const char* caption)
{
    return put(first, last, Exact{QString::fromUtf8(constant)}, caption);
}

Record& Record::put(int first, int last, QChar c, const char* caption)
{
    return put(first, last, Exact{QString(c)}, caption);
}

Record& Record::put(int first, int last, const Text& text, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, padRight(text.value, width), caption);
    return *this;
}

Record& Record::put(int first, int last, const TextRight& text, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, padLeft(text.value, width, text.fill), caption);
    return *this;
}

Record& Record::put(int first, int last, const Ident& id, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, fitRight(id.value, width, caption, id.fill), caption);
    return *this;
}

Record& Record::put(int first, int last, const Padded& id, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, fitLeft(id.value, width, caption, id.fill), caption);
    return *this;
}

Record& Record::put(int first, int last, const Digits& digits, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, fitDigits(digits.value, width, caption), caption);
    return *this;
}

Record& Record::blanks(int first, int last, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, cnab::blanks(width), caption);
    return *this;
}

Record& Record::zeros(int first, int last, const char* caption)
{
    const int width = open(first, last, caption);
    append(first, last, cnab::zeros(width), caption);
    return *this;
}

QString Record::text() const
{
    if (next_ <= length_)
        layoutFault(lastCaption_
                                 ? QStringLiteral("o registro termina no campo \"%1\" (%2); %3 %4")
                                       .arg(QString::fromUtf8(lastCaption_), positions(lastFirst_, next_ - 1),
                                            next_ == length_ ? QStringLiteral("falta") : QStringLiteral("faltam"),
                                            gap(next_, length_))
                                 : QStringLiteral("nenhum campo foi preenchido"));
    return text_;
}

// --- reading ------------------------------------------------------------------------------

QStringView Fields::view(int first, int last) const
{
    if (first < 1 || last < first || first > line_.size())
        return {};
    return QStringView(line_).mid(first - 1, qMin<qsizetype>(last - first + 1, line_.size() - first + 1));
}

QString Fields::text(int first, int last) const { return view(first, last).toString(); }

int Fields::number(int first, int last, int fallback) const { return toIntDef(view(first, last), fallback); }

Currency Fields::amount(int first, int last) const { return amountFromCents(view(first, last)); }

QDate Fields::date(int first, int last) const
{
    const QStringView digits = view(first, last);
    return toIntDef(digits, 0) > 0 ? parseDateDigits(digits.toString()) : QDate();
}

} // namespace zedmar::cnab
