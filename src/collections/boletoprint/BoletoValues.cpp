/*
 * Turns a title's stored data into the exact text of the printed boxes. Each function stands alone
 * and reads only its arguments (processingDate also reads the clock), so layouts may call them in
 * any order. Every amount goes through amount's fixed pattern, which amountOrEmpty and
 * workstationAmount reuse, and the payer and guarantor addresses share one template, so the same
 * parts print in the same order.
 */
#include "collections/boletoprint/BoletoValues.h"

#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"
#include "platform/print/DisplayFormat.h"

#include <QLocale>

namespace zedmar::boletoprint {

namespace {

// Keeps only the ASCII digits 0 to 9, so "123.456.789-09" gives "12345678909"; every other
// character, punctuation included, is dropped.
QString digitsOf(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

} // namespace

QString bankNumberBox(int numero, int digito)
{
    // Pads to three digits but never cuts a longer number: 1 gives "001", 1234 stays "1234".
    return QString::number(numero).rightJustified(3, u'0') + u'-' + (digito > 9 ? QStringLiteral("X") : QString::number(digito));
}

QString amount(Currency value) { return print::formatNumber(QStringLiteral(",0.00"), value); }

// A default-built Currency is taken as zero.
QString amountOrEmpty(Currency value) { return value == Currency() ? QString() : amount(value); }

QString workstationAmount(Currency value)
{
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    QString out;
    // Swaps both separators in one pass so they cannot collide: on a workstation using "," for
    // thousands and "." for decimals, "1.234,56" becomes "1,234.56", where two successive replaces
    // would turn both marks into the same character.
    for (QChar c : amount(value)) {
        if (c == u'.')
            out += group;
        else if (c == u',')
            out += decimal;
        else
            out += c;
    }
    return out;
}

QString date(const QDate& value) { return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString dateAlways(const QDate& value) { return value.isValid() ? date(value) : QStringLiteral("30/12/1899"); }

QString processingDate(const TZERuTitulo& t) { return date(t.ProcessingDate.isValid() ? t.ProcessingDate : Clock::today()); }

QString currencyKind(const TZERuTitulo& t)
{
    // Only the blank test uses the trimmed text; a kind that is not blank prints as stored,
    // surrounding blanks included.
    const QString kind = t.CurrencyKind().trimmed();
    return kind.isEmpty() ? QStringLiteral("R$") : t.CurrencyKind();
}

QString documentLabel(TZERuPessoa kind)
{
    switch (kind) {
    case TZERuPessoa::pFisica:
        return QStringLiteral("CPF: ");
    case TZERuPessoa::pJuridica:
        return QStringLiteral("CNPJ: ");
    default:
        return QStringLiteral("DOC.: ");
    }
}

QString personDocument(const QString& document)
{
    const QString digits = digitsOf(document);
    if (digits.isEmpty())
        return {};
    // Fourteen digits take the CNPJ mask; any other count is padded with leading zeros to 11, so
    // "123456789" becomes "00123456789" before the CPF mask.
    if (digits.size() == 14)
        return print::applyMask(QStringLiteral("99.999.999/9999-99"), digits);
    return print::applyMask(QStringLiteral("999.999.999-99"), digits.rightJustified(11, u'0'));
}

QString beneficiaryLine(const TZERuCedente& c) { return c.Nome + QStringLiteral(" - ") + documentLabel(c.TipoInscricao()) + c.CNPJCPF(); }

QString beneficiaryAddress(const TZERuCedente& c)
{
    // Only the complement is skipped when empty; every other part keeps its separator even when
    // blank.
    return c.Logradouro + u',' + c.NumeroRes + u' ' + (c.Complemento.isEmpty() ? QString() : c.Complemento + u' ') + c.Bairro
           + QStringLiteral(", ") + c.Cidade + u'/' + c.UF + u' ' + c.CEP + QStringLiteral(" Fone: ") + c.Telefone;
}

QString beneficiaryAddressSpaced(const TZERuCedente& c)
{
    // join keeps empty parts, so an empty complement leaves two blanks in a row.
    return QStringList{c.Logradouro, c.NumeroRes, c.Complemento, c.Bairro, c.Cidade, c.UF, c.CEP}.join(u' ');
}

QString beneficiaryAddressWithCep(const TZERuCedente& c)
{
    return c.Logradouro + u' ' + c.NumeroRes + u' ' + c.Complemento + QStringLiteral("  CEP: ") + c.CEP + QStringLiteral(",  ")
           + c.Bairro + QStringLiteral(", ") + c.Cidade + u' ' + c.UF;
}

namespace {

template <class P>
QString addressOf(const P& p)
{
    return p.Street + u' ' + p.Number + u' ' + p.Complement + QStringLiteral(" - ") + p.District + QStringLiteral(", ") + p.City
           + QStringLiteral(" / ") + p.State + QStringLiteral(" - ") + p.PostalCode;
}

} // namespace

QString payerAddress(const TZERuSacado& s) { return addressOf(s); }

QString guarantorLine(const TZERuSacadoAvalista& g)
{
    if (g.Name.isEmpty())
        return {};
    return g.Name + QStringLiteral(" - ") + documentLabel(g.PersonKind) + u' ' + personDocument(g.Document);
}

QString guarantorAddress(const TZERuSacadoAvalista& g) { return g.Name.isEmpty() ? QString() : addressOf(g); }

QStringList instructions(const TZERuBoleto& boleto, const TZERuTitulo& t)
{
    // Works on a copy of the title's messages, so the standard texts appended after them leave the
    // title unchanged.
    QStringList list = t.Messages;
    boleto.AddStandardMessages(t, list);
    return list;
}

QString instalmentNumber(int n) { return QString::number(n).rightJustified(3, u'0') + QStringLiteral(" /"); }

QString instalmentCount(int n) { return QString::number(n).rightJustified(3, u'0'); }

} // namespace zedmar::boletoprint
