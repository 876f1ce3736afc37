#pragma once
// The rules for the values every boleto layout prints: the bank number box, amounts, dates,
// the payer's document, the beneficiary, payer and guarantor lines, the instruction box. One
// function per rule, so seven layouts print a title alike.

#include "collections/boleto/BoletoTypes.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zedmar {

class TZERuBoleto;
class TZERuCedente;
class TZERuSacado;
class TZERuSacadoAvalista;
class TZERuTitulo;

namespace boletoprint {

/// Bank number in 3 digits, "-", the bank's check digit, or "X" when it is above 9: "237-2",
/// "104-X".
QString bankNumberBox(int numero, int digito);

/// An amount with "." for thousands and "," for decimals whatever the workstation's settings:
/// "1.234,56".
QString amount(Currency value);
/// The amount, or nothing when it is zero.
QString amountOrEmpty(Currency value);
/// The amount with the workstation's own separators (the services layout only).
QString workstationAmount(Currency value);

/// "dd/mm/yyyy"; nothing for no date.
QString date(const QDate& value);
/// "dd/mm/yyyy"; no date prints as the zero date, 30/12/1899 (boxes that always print it).
QString dateAlways(const QDate& value);
/// The title's processing date, today's when it has none.
QString processingDate(const TZERuTitulo& t);

/// The title's currency kind, "R$" when blank.
QString currencyKind(const TZERuTitulo& t);

/// "CPF: ", "CNPJ: " or "DOC.: " by the kind of person.
QString documentLabel(TZERuPessoa kind);
/// A CPF or CNPJ as printed: its digits, 14 with the CNPJ mask, otherwise zero-padded to 11
/// with the CPF mask; nothing when there are no digits.
QString personDocument(const QString& document);

/// `Nome` + " - " + label + `CNPJCPF` as stored.
QString beneficiaryLine(const TZERuCedente& c);
/// Street,number complement district, city/UF CEP Fone: phone.
QString beneficiaryAddress(const TZERuCedente& c);
/// Street, number, complement, district, city, state and CEP, one blank between each.
QString beneficiaryAddressSpaced(const TZERuCedente& c);
/// Street number complement  CEP: CEP,  district, city state (receipts of the detailed and
/// services layouts, the PIX block).
QString beneficiaryAddressWithCep(const TZERuCedente& c);

/// Street number complement - district, city / state - CEP.
QString payerAddress(const TZERuSacado& s);
/// Name - label document, when the guarantor has a name; otherwise nothing.
QString guarantorLine(const TZERuSacadoAvalista& g);
/// The payer-address pattern over the guarantor's address; nothing without a guarantor name.
QString guarantorAddress(const TZERuSacadoAvalista& g);

/// The instruction box: the title's messages, then the component's standard texts.
QStringList instructions(const TZERuBoleto& boleto, const TZERuTitulo& t);

/// Instalment boxes of the carnê and thermal stubs: "002 /" and "012".
QString instalmentNumber(int n);
QString instalmentCount(int n);

} // namespace boletoprint
} // namespace zedmar
