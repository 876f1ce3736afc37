/*
 * Keeps the named parameters of a statement and finds ":name" markers in SQL text. scan walks the
 * text once, handing runs of plain text and each parameter name to two callbacks. parameterNames
 * and substituteParameters are both built on it, so they agree on what counts as a parameter.
 * TParameters::ParseSQL rebuilds its list from parameterNames. likePrefix and likeAnywhere build
 * LIKE patterns in which the text's own wildcards are escaped with a backslash.
 */
#include "platform/data/Parameters.h"

#include "platform/data/DB.h"

#include <functional>

// Linear search with a case-insensitive comparison, so ":CodPed" and ":codped" find the same
// entry.
TParameter* TParameters::FindParam(const QString& name)
{
    for (TParameter& p : items_)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TParameter* TParameters::FindParam(const QString& name) const
{
    for (const TParameter& p : items_)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParameter& TParameters::ParamByName(const QString& name)
{
    TParameter* p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

// An existing name (in any case) is returned instead of added, so the list never holds two entries
// for one name.
TParameter& TParameters::CreateParameter(const QString& name)
{
    if (TParameter* p = FindParam(name))
        return *p;
    items_.append(TParameter(name));
    return items_.last();
}

// For example, with A=5 and B set and new text ":b … :c", the list becomes B (value kept) and C
// (no value), and A is dropped. The new list is built aside, so FindParam still searches the old
// one.
void TParameters::ParseSQL(const QString& sql)
{
    QList<TParameter> next;
    for (const QString& name : zedmar::data::parameterNames(sql)) {
        TParameter p(name);
        if (const TParameter* old = FindParam(name))
            p.setValue(old->Value());
        next.append(p);
    }
    items_ = next;
}

namespace zedmar::data {

namespace {

bool nameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Walks `sql`, calling `onParam(start, end, name)` for each parameter and `onOther` for
// the text between them.
void scan(const QString& sql, const std::function<void(const QString&)>& onText,
          const std::function<void(const QString&)>& onParam)
{
    const int n = int(sql.size());
    int i = 0;
    QString text;
    while (i < n) {
        const QChar c = sql[i];
        // An unclosed quote runs to the end of the text, and nothing after it is treated as a
        // parameter.
        if (c == u'\'' || c == u'"' || c == u'`') {
            // Quoted text or name: up to the closing quote (doubled quotes and backslash
            // escapes stay inside).
            int j = i + 1;
            while (j < n) {
                // A backslash skips the next character in '…' and "…" but not inside backtick
                // names.
                if (sql[j] == u'\\' && c != u'`') {
                    j += 2;
                    continue;
                }
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            text += sql.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        // The comment stops before the newline, which is copied as text on the next pass.
        if ((c == u'-' && i + 1 < n && sql[i + 1] == u'-') || c == u'#') {
            int j = int(sql.indexOf(u'\n', i));
            if (j < 0)
                j = n;
            text += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            text += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u':') {
            // "::" becomes a single ":" and never starts a parameter.
            if (i + 1 < n && sql[i + 1] == u':') {
                text += u':';
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < n && nameChar(sql[j]))
                ++j;
            // Needs at least one name character and no name character just before the colon, so
            // "10:30" or "a:b" stay text, as does ":=".
            if (j > i + 1 && !(i > 0 && nameChar(sql[i - 1]))) {
                onText(text);
                text.clear();
                onParam(sql.mid(i + 1, j - i - 1));
                i = j;
                continue;
            }
        }
        text += c;
        ++i;
    }
    onText(text);
}

// For example, "50%_off" becomes "50\%\_off", which matches only those characters under the
// default LIKE escape.
QString escapeLike(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

QStringList parameterNames(const QString& sql)
{
    QStringList names;
    scan(
        sql, [](const QString&) {}, [&](const QString& name) {
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name); });
    return names;
}

QString substituteParameters(const QString& sql, const std::function<QString(const QString&)>& literal)
{
    QString out;
    scan(
        sql, [&](const QString& text) { out += text; }, [&](const QString& name) { out += literal(name); });
    return out;
}

QString likePrefix(const QString& text)
{
    return escapeLike(text) + u'%';
}

QString likeAnywhere(const QString& text)
{
    return u'%' + escapeLike(text) + u'%';
}

} // namespace zedmar::data
