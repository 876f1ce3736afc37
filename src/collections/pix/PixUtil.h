#pragma once
// Small stateless helpers of the PIX engine: the kind of a PIX key, the checks of keys,
// transaction and end-to-end identifiers, the amount text of the API and the BR Code CRC;
// with the document, e-mail and state checks and the text cleaning they rely on.

#include "platform/core/Currency.h"

#include <QString>
#include <QStringView>

enum TZERuPIXTipoChave { tchNenhuma,
                         tchEmail,
                         tchCPF,
                         tchCNPJ,
                         tchCelular,
                         tchAleatoria };

TZERuPIXTipoChave DetectKeyType(const QString& key);
/// Empty when valid, else "Chave Inválida: <key as given>".
QString ValidateKey(const QString& key);
/// A random (EVP) key: 36 characters, "-" at 9, 14, 19 and 24, letters and digits otherwise.
bool IsEVPKey(const QString& text);
QString ValidateTxId(const QString& txid, int maxLength, int minLength);
QString ValidateEndToEndId(const QString& e2eid);
/// Two decimals, "." as separator, no grouping.
QString FormatPixAmount(zedmar::Currency amount);
/// CRC-16/CCITT-FALSE of the UTF-8 text as four upper-case hexadecimal digits.
QString PixCRC16(QStringView text);
inline QString PixCRC16(const QString& text) { return PixCRC16(QStringView(text)); }

namespace zedmar::pix {

bool isAlphanumeric(const QString& text);
QString onlyDigits(const QString& text);
/// Empty when the 11 digits are a CPF with valid check digits, else a message.
QString validateCpf(const QString& digits);
/// Empty when the 14 digits are a CNPJ with valid check digits, else a message.
QString validateCnpj(const QString& digits);
/// Empty for a syntactically valid e-mail address, else a message.
QString validateEmail(const QString& email);
/// Empty for a Brazilian state abbreviation (or "EX"), else a message.
QString validateUf(const QString& uf);
/// Accents removed and every character outside printable ASCII (other than backspace, line
/// feed and carriage return) replaced by a blank.
QString cleanText(const QString& text);
/// Keeps letters, digits and !$'()*,-._~; every other UTF-8 byte becomes %XX.
QString urlEncode(const QString& text);
/// A provider's host setting as a base address: trimmed, without trailing "/", and with
/// "https://" in front unless it already names a scheme.
QString httpsHost(const QString& host);

} // namespace zedmar::pix
