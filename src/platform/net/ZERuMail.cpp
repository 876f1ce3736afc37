/*
 * Builds a MIME message from the addresses, subject, bodies and attachments collected on a
 * TZERuMail and sends it over SMTP or SMTPS with libcurl. Each Add method checks its address
 * through checkedAddress, which throws, so bad input surfaces when it is added. BuildMessage turns
 * the collected state into CRLF lines with base64 parts and encoded header words. Send checks the
 * settings, builds the message once and uploads it through onRead, retrying only when the host
 * cannot be resolved or reached. A successful Send clears recipients, subject, bodies and
 * attachments, while server and sender settings stay.
 */
#include "platform/net/ZERuMail.h"

#include "platform/net/CurlEasy.h"

#include "platform/core/Clock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace {

// Accepts printable ASCII only; a tab or any non-ASCII character sends the text down the
// encoded-word path instead.
bool isPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// Header texts are single lines: a line break inside a subject or a name must not start a
// header of its own.
QString oneLine(const QString& text)
{
    QString r = text;
    // CRLF is handled first, so the pair becomes one space rather than two.
    r.replace(QLatin1String("\r\n"), QLatin1String(" "));
    r.replace(QLatin1Char('\r'), QLatin1Char(' '));
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

// RFC 2047 encoded words of at most 45 bytes each, split between characters.
QByteArray encodedWords(const QString& text, bool fold = true)
{
    QByteArray result;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // With fold, each further word starts a continuation line; without it, words are joined by
        // a space for use inside a quoted parameter.
        if (!result.isEmpty())
            result += fold ? "\r\n " : " ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate and its partner are encoded together, so a character outside the Basic
        // Multilingual Plane is never split across two words.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        const QByteArray bytes = text.mid(i, pair ? 2 : 1).toUtf8();
        if (pair)
            ++i;
        // 45 bytes become 60 base64 characters, so each word, with its 12-character =?UTF-8?B? and
        // ?= wrapper, is 72 characters long.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return result;
}

QByteArray headerText(const QString& text)
{
    const QString line = oneLine(text);
    return isPlainAscii(line) ? line.toLatin1() : encodedWords(line);
}

// ASCII names are quoted with backslash escapes, e.g. Sales "North" becomes "Sales \"North\"". Any
// other name becomes encoded words.
QByteArray displayName(const QString& name)
{
    const QString line = oneLine(name).trimmed();
    if (!isPlainAscii(line))
        return encodedWords(line);
    QString quoted = line;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + quoted.toLatin1() + '"';
}

// Emits 76 characters per line plus CRLF. For example, 100 bytes give 136 characters, written as
// lines of 76 and 60.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// Normalises every line ending to CRLF: CRLF and a lone CR first become LF, then each LF becomes
// CRLF.
QByteArray crlf(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.toUtf8().replace("\n", "\r\n");
}

// Removes anything between < and >, while entities stay as written.
QString withoutTags(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString r = html;
    return r.remove(tag);
}

// Chosen by the lower-cased suffix alone; an unknown or missing suffix gives
// application/octet-stream.
QByteArray mimeTypeOf(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("xml"))
        return "application/xml";
    if (suffix == QLatin1String("zip"))
        return "application/zip";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("txt"))
        return "text/plain";
    return "application/octet-stream";
}

// ASCII names use a quoted filename. Others use the RFC 2231 filename* form with percent-encoded
// UTF-8, e.g. "ação.pdf" gives filename*=UTF-8''a%C3%A7%C3%A3o.pdf.
QByteArray fileNameParameters(const QString& name)
{
    const QString line = oneLine(name);
    if (isPlainAscii(line)) {
        QString quoted = line;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return "filename=\"" + quoted.toLatin1() + '"';
    }
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(line);
}

// Text bodies are always base64, so long lines and non-ASCII text need no further encoding.
QByteArray textPart(const QByteArray& type, const QString& text)
{
    return "Content-Type: " + type + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
           + base64Lines(crlf(text));
}

// Each call creates a new UUID, so the alternative and mixed levels of one message get different
// boundaries.
QByteArray newBoundary()
{
    return "=_zedmar_" + QUuid::createUuid().toByteArray(QUuid::Id128);
}

// An entry is a bare address when its name is blank; otherwise it is the display name followed by
// the address in angle brackets. Entries are separated by a comma and a folded line.
QByteArray mailboxList(const auto& list)
{
    QByteArray r;
    for (const auto& a : list) {
        if (!r.isEmpty())
            r += ",\r\n ";
        r += a.name.trimmed().isEmpty() ? a.email.toUtf8()
                                        : displayName(a.name) + " <" + a.email.toUtf8() + '>';
    }
    return r;
}

// Read position over the finished message; data points at the message held by Send for the whole
// transfer.
struct Upload {
    const QByteArray* data;
    qsizetype position = 0;
};

// Copies at most the buffer size from the current position; returning 0 at the end tells curl the
// upload is complete.
size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), up->data->size() - up->position);
    memcpy(buffer, up->data->constData() + up->position, size_t(n));
    up->position += n;
    return size_t(n);
}

} // namespace

TZERuMail::TZERuMail(QObject* parent) : QObject(parent) {}
TZERuMail::~TZERuMail() = default;

// Server, sender, credential and format properties are not touched.
void TZERuMail::Clear()
{
    to_.clear();
    cc_.clear();
    bcc_.clear();
    replyTo_.clear();
    Subject.clear();
    Body.clear();
    AltBody.clear();
    ClearAttachments();
}

void TZERuMail::ClearAttachments() { attachments_.clear(); }

// Starts with Clear, so earlier recipients and attachments are gone. Addresses are checked as they
// are added, so an invalid one throws after the earlier ones were kept.
void TZERuMail::Compose(const QString& recipient, const QString& subject, const QStringList& body,
                        const QStringList& cc, const QStringList& bcc, const QStringList& replyTo)
{
    Clear();
    AddAddress(recipient);
    Subject = subject;
    if (!body.isEmpty()) {
        // Lines are joined with CRLF, and AltBody is the same text with tags removed; IsHTML keeps
        // its current value.
        Body = body.join(QStringLiteral("\r\n"));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        AltBody = QString(Body).remove(tag);
    }
    for (const QString& address : cc)
        AddCC(address);
    for (const QString& address : bcc)
        AddBCC(address);
    for (const QString& address : replyTo)
        AddReplyTo(address);
}

// Accepts "user@host" or "Name <user@host>", taking the written name when no name is passed. For
// example, "Sales <a@b>" yields address "a@b" and name "Sales".
TZERuMail::Address TZERuMail::checkedAddress(const QString& email, const QString& name)
{
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    QString address = email.trimmed();
    QString display = name;
    // The control-character check runs on the raw input before trimming, so a line break anywhere,
    // even at the end, rejects the address.
    bool badName = email.contains(control);
    const qsizetype open = address.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && address.endsWith(QLatin1Char('>'))) {
        const QString written = address.left(open).trimmed();
        badName = badName || written.contains(QLatin1Char('<')) || written.contains(QLatin1Char('>'));
        if (display.trimmed().isEmpty())
            display = QString(written).remove(QLatin1Char('"'));
        // The address is the text between the last < and the final >.
        address = address.mid(open + 1, address.size() - open - 2).trimmed();
    }
    static const QRegularExpression bad(QStringLiteral("[\\s<>,;\"()\\\\]"));
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // The @ must have text on both sides, and the address may not contain whitespace or any of
    // <>,;"()\.
    if (badName || address.isEmpty() || at <= 0 || at == address.size() - 1 || address.contains(bad))
        throw EZERuMailException(QStringLiteral("Endereço de e-mail inválido: ") + oneLine(email).trimmed());
    return {address, display};
}

void TZERuMail::AddAddress(const QString& email, const QString& name) { to_.append(checkedAddress(email, name)); }
void TZERuMail::AddCC(const QString& email, const QString& name) { cc_.append(checkedAddress(email, name)); }
void TZERuMail::AddBCC(const QString& email, const QString& name) { bcc_.append(checkedAddress(email, name)); }
void TZERuMail::AddReplyTo(const QString& email, const QString& name) { replyTo_.append(checkedAddress(email, name)); }

// Only the path is stored; the file is read in BuildMessage, so it must still be readable then.
void TZERuMail::AddAttachment(const QString& fileName, const QString& description,
                              TMailAttachmentDisposition disposition)
{
    Attachment a;
    a.fileName = fileName;
    a.name = QFileInfo(fileName).fileName();
    a.description = description;
    a.disposition = disposition;
    attachments_.append(a);
}

void TZERuMail::AddAttachment(QIODevice* stream, const QString& name, const QString& description,
                              TMailAttachmentDisposition disposition)
{
    // The stream is read to its end at once; a null stream adds an empty attachment.
    AddAttachmentData(stream ? stream->readAll() : QByteArray(), name, description, disposition);
}

void TZERuMail::AddAttachmentData(const QByteArray& data, const QString& name, const QString& description,
                                  TMailAttachmentDisposition disposition)
{
    Attachment a;
    a.data = data;
    a.inMemory = true;
    // Only the last path component is kept as the attachment's name.
    a.name = QFileInfo(name).fileName();
    a.description = description;
    a.disposition = disposition;
    attachments_.append(a);
}

QByteArray TZERuMail::BuildMessage() const
{
    // From falls back to Username and is checked here too, so an invalid sender throws before
    // anything is built.
    const Address from = checkedAddress(From.trimmed().isEmpty() ? Username : From, FromName);
    QByteArray head;
    const QDateTime agora = zedmar::Clock::now();
    // The C locale keeps English day and month names. The offset is appended as ±hhmm, e.g. -180
    // minutes becomes -0300, and a zero offset is written as +0000.
    head += "Date: " + QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1();
    const int offset = agora.offsetFromUtc() / 60;
    head += (offset < 0 ? '-' : '+') + QString::asprintf("%02d%02d", std::abs(offset) / 60, std::abs(offset) % 60).toLatin1() + "\r\n";
    // Bcc addresses are never written to the headers; they reach the server only as recipients in
    // Send.
    head += "From: " + mailboxList(QList<Address>{from}) + "\r\n";
    if (!to_.isEmpty())
        head += "To: " + mailboxList(to_) + "\r\n";
    if (!cc_.isEmpty())
        head += "Cc: " + mailboxList(cc_) + "\r\n";
    if (!replyTo_.isEmpty())
        head += "Reply-To: " + mailboxList(replyTo_) + "\r\n";
    head += "Subject: " + headerText(Subject) + "\r\n";
    // The Message-ID combines a new UUID with the domain part of the sender's address.
    head += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@'
            + from.email.mid(from.email.indexOf(QLatin1Char('@')) + 1).toUtf8() + ">\r\n";
    if (ReadingConfirmation)
        head += "Disposition-Notification-To: " + from.email.toUtf8() + "\r\n";
    head += "MIME-Version: 1.0\r\n";

    QByteArray content;
    // HTML mail carries a plain-text alternative first, taken from AltBody or, when that is empty,
    // the tag-stripped body.
    if (IsHTML) {
        const QByteArray b = newBoundary();
        content = "Content-Type: multipart/alternative; boundary=\"" + b + "\"\r\n\r\n";
        content += "--" + b + "\r\n" + textPart("text/plain", AltBody.isEmpty() ? withoutTags(Body) : AltBody);
        content += "--" + b + "\r\n" + textPart("text/html", Body);
        content += "--" + b + "--\r\n";
    } else {
        content = textPart("text/plain", Body);
    }
    // Without attachments, the text content is the whole body; otherwise it becomes the first part
    // of a multipart/mixed message.
    if (attachments_.isEmpty())
        return head + content;

    const QByteArray b = newBoundary();
    QByteArray out = head + "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n";
    out += "--" + b + "\r\n" + content;
    for (const Attachment& a : attachments_) {
        QByteArray data = a.data;
        // File attachments are read at this point; an unreadable file throws, and no message is
        // returned.
        if (!a.inMemory) {
            QFile f(a.fileName);
            if (!f.open(QIODevice::ReadOnly))
                throw EZERuMailException(QStringLiteral("Não foi possível ler o anexo: ") + a.fileName);
            data = f.readAll();
        }
        out += "--" + b + "\r\n";
        // The name parameter uses encoded words without folding, and in the ASCII form double
        // quotes become single quotes.
        out += "Content-Type: " + mimeTypeOf(a.name) + "; name=\""
               + (isPlainAscii(a.name) ? a.name.toLatin1().replace('"', "'") : encodedWords(oneLine(a.name), false)) + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += QByteArray(a.disposition == TMailAttachmentDisposition::adInline ? "Content-Disposition: inline; "
                                                                                : "Content-Disposition: attachment; ")
               + fileNameParameters(a.name) + "\r\n";
        if (!a.description.trimmed().isEmpty())
            out += "Content-Description: " + headerText(a.description.trimmed()) + "\r\n";
        out += "\r\n" + base64Lines(data);
    }
    out += "--" + b + "--\r\n";
    return out;
}

void TZERuMail::Send()
{
    // Checks run in order: host, at least one recipient in any list, then a sender.
    if (Host.trimmed().isEmpty())
        throw EZERuMailException(QStringLiteral("Servidor SMTP não informado"));
    if (to_.isEmpty() && cc_.isEmpty() && bcc_.isEmpty())
        throw EZERuMailException(QStringLiteral("Nenhum destinatário informado"));
    if (From.trimmed().isEmpty() && Username.trimmed().isEmpty())
        throw EZERuMailException(QStringLiteral("Remetente não informado"));
    // The message is built once before any attempt, so every retry uploads identical bytes,
    // including Date and Message-ID.
    const QByteArray message = BuildMessage();
    const Address from = checkedAddress(From.trimmed().isEmpty() ? Username : From, FromName);

    // SetSSL selects implicit TLS through smtps; otherwise the URL is plain smtp, which can
    // upgrade through STARTTLS.
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(SetSSL ? QStringLiteral("smtps") : QStringLiteral("smtp"), Host.trimmed()).arg(Port).toUtf8();
    const QByteArray mailFrom = '<' + from.email.toUtf8() + '>';
    const QByteArray user = Username.trimmed().toUtf8();
    const QByteArray password = Password.toUtf8();
    // Any user name forces encryption, so credentials are not sent over an unencrypted link.
    const bool encrypted = SetSSL || SetTLS || !user.isEmpty();

    QString failure;
    CURLcode rc = CURLE_OK;
    // At least one attempt runs even when Attempts is zero or negative. Only a failure to resolve
    // or connect leads to another try; any other result ends the loop.
    for (int attempt = 0; attempt < std::max(Attempts, 1); ++attempt) {
        zedmar::curl::EasyHandle handle;
        if (!handle.valid())
            throw EZERuMailException(QStringLiteral("Falha ao iniciar o cliente de e-mail"));
        CURL* curl = handle.get();
        QString error;
        // Mail asks for TLS 1.2 or newer with the configured authorities and no client
        // certificate.
        handle.setTls(zedmar::HttpTlsVersion::Tls12OrNewer, CAData, CAFile, {}, error);
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // With CURLUSESSL_ALL, the transfer fails with CURLE_USE_SSL_FAILED instead of continuing
        // in clear when the server offers no STARTTLS.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(encrypted ? CURLUSESSL_ALL : CURLUSESSL_NONE));
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        }
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
        curl_slist* rcpt = nullptr;
        QList<QByteArray> rcptTexts;
        // To, Cc and Bcc addresses all become RCPT TO recipients, in that order.
        for (const QList<Address>* list : {&to_, &cc_, &bcc_})
            for (const Address& a : *list)
                rcptTexts.append('<' + a.email.toUtf8() + '>');
        for (const QByteArray& r : rcptTexts)
            rcpt = curl_slist_append(rcpt, r.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        Upload upload{&message};
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
        // TimeOut serves as both the connect timeout and the total timeout.
        handle.setTimeouts(TimeOut, TimeOut);
        rc = handle.perform();
        // Set on every attempt, so the text reported is the one from the last attempt.
        failure = handle.errorText(rc);
        curl_slist_free_all(rcpt);
        if (rc != CURLE_COULDNT_CONNECT && rc != CURLE_COULDNT_RESOLVE_HOST)
            break;
    }
    // A success clears the message fields; each failure throws a message matched to curl's code,
    // with curl's own text appended.
    switch (rc) {
    case CURLE_OK:
        Clear();
        return;
    case CURLE_LOGIN_DENIED:
        throw EZERuMailException(QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.\r\n") + failure);
    case CURLE_USE_SSL_FAILED:
        throw EZERuMailException(QStringLiteral("O servidor de e-mail não oferece conexão criptografada (STARTTLS); "
                                                "usuário e senha não são enviados sem criptografia.\r\n")
                                 + failure);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        throw EZERuMailException(QStringLiteral("O certificado do servidor de e-mail não foi reconhecido.\r\n") + failure);
    default:
        throw EZERuMailException(QStringLiteral("Erro ao enviar e-mail: ") + failure);
    }
}
