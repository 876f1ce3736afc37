/*
 * Implements the look-ups over the constant code tables that bank classes declare. Each search is
 * a linear scan that returns the first matching entry, or null or the caller's fallback when none
 * matches, so an earlier duplicate hides a later one. Numeric codes are compared through
 * codeNumber, which turns text such as "06" into 6.
 */
#include "collections/boleto/BankCodes.h"

#include "collections/boleto/CnabField.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace zedmar::cnab {

QString tableText(const char* utf8)
{
    // Keyed by the address of the table's text, which lives as long as the program.
    static std::shared_mutex lock;
    static QHash<const char*, QString> texts;
    {
        std::shared_lock read(lock);
        const auto it = texts.constFind(utf8);
        if (it != texts.constEnd())
            return *it;
    }
    // Reached only after a miss under the shared lock; if two threads miss together both insert,
    // and QHash::insert replaces the equal entry, so both return the same text.
    std::unique_lock write(lock);
    return *texts.insert(utf8, QString::fromUtf8(utf8));
}

int codeNumber(const char* code)
{
    if (!code || !*code)
        return -1;
    // Digits accumulate left to right: "116" gives 1, 11, then 116; any non-digit, as in "P3",
    // yields -1.
    int n = 0;
    for (const char* c = code; *c; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

const ReturnCode* byCode(std::span<const ReturnCode> table, int code)
{
    for (const ReturnCode& r : table)
        if (codeNumber(r.code) == code)
            return &r;
    return nullptr;
}

const ReturnCode* byKind(std::span<const ReturnCode> table, TZERuOccurrenceType kind)
{
    for (const ReturnCode& r : table)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

QString remittanceCommand(std::span<const RemittanceCommand> table, TZERuOccurrenceType kind, bool cnab240,
                          const QString& fallback)
{
    for (const RemittanceCommand& c : table)
        if (c.kind == kind)
            return QLatin1String(cnab240 ? c.cnab240 : c.cnab400);
    return fallback;
}

TZERuOccurrenceType remittanceKind(std::span<const RemittanceCode> table, int code, TZERuOccurrenceType fallback)
{
    for (const RemittanceCode& c : table)
        if (codeNumber(c.code) == code)
            return c.kind;
    return fallback;
}

const ReasonList* reasonsOf(std::span<const ReasonList> lists, TZERuOccurrenceType kind)
{
    for (const ReasonList& list : lists)
        if (std::find(list.kinds.begin(), list.kinds.end(), kind) != list.kinds.end())
            return &list;
    return nullptr;
}

const char* reasonText(const ReasonList& list, const QString& reason)
{
    const bool numeric = isNumber(reason);
    const int number = numeric ? toIntDef(reason, -1) : -1;
    // A code's numeric value decides how it matches: numeric codes match only a numeric reason of
    // the same value, text codes only the trimmed reason text, so "8" finds "08" but never "P3".
    const auto matches = [&](const char* code) {
        const int n = codeNumber(code);
        return n >= 0 ? (numeric && n == number) : (!numeric && reason.trimmed() == QLatin1String(code));
    };
    for (const auto& [code, text] : list.reasons)
        if (matches(code))
            return text;
    for (const auto& [code, text] : list.commonReasons)
        if (matches(code))
            return text;
    return nullptr;
}

} // namespace zedmar::cnab
