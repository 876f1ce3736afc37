/*
 * Provides header lookup in a response and log-safe forms of header lines and URLs. Both redacting
 * functions use isCredentialName to decide what to mask, so a name added to its pattern is masked
 * in headers and query strings alike.
 */
#include "platform/net/HttpClient.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace zedmar {

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const QByteArray& line : headers) {
        const int colon = line.indexOf(':');
        // colon > 0 skips lines that have no name. The first match wins, so a repeated header
        // yields its first value.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

namespace {

bool isCredentialName(const QString& name)
{
    // The first group must match the whole name exactly. Any name that merely contains secret,
    // token, password, passwd or senha also matches, e.g. "X-Api-Token" or "client_secret".
    static const QRegularExpression re(
        QStringLiteral("^(authorization|proxy-authorization|cookie|set-cookie)$|secret|token|password|passwd|senha"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(name.trimmed()).hasMatch();
}

} // namespace

QString redactHeaderLine(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line);
    const int colon = text.indexOf(u':');
    if (colon <= 0 || !isCredentialName(text.left(colon)))
        return text;
    return text.left(colon + 1) + QStringLiteral(" ***");
}

QString redactUrl(const QString& url)
{
    QUrl u(url);
    // A URL that QUrl cannot parse is returned unchanged.
    if (!u.isValid())
        return url;
    // This removes the user name and password from the authority.
    u.setUserInfo({});
    if (u.hasQuery()) {
        QUrlQuery query(u);
        auto items = query.queryItems(QUrl::FullyEncoded);
        for (auto& item : items)
            if (isCredentialName(item.first))
                item.second = QStringLiteral("***");
        query.setQueryItems(items);
        u.setQuery(query);
    }
    return u.toString(QUrl::FullyEncoded);
}

} // namespace zedmar
