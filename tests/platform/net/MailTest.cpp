/*
 * Sends mail through TZERuMail to a local TestSmtpServer and checks what the server received. That
 * covers the session (STARTTLS, login, envelope) and the message text, which a small MIME reader
 * here splits into headers and decoded parts. MailFixture's configure fills in a complete account
 * and one recipient matching account()'s server options, so each test changes only what it checks.
 * raised turns a thrown EZERuMailException into its text. Cases cover a full message over
 * STARTTLS, implicit TLS, an unauthenticated relay, refused sends, and addresses or subjects with
 * line breaks.
 */
#include "platform/net/TestSmtpServer.h"
#include "platform/net/ZERuMail.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

using namespace zedmar::test;

namespace {

// The server certificates and the client's CAData both come from this one authority.
TestCertificateAuthority& ca()
{
    static TestCertificateAuthority authority(QStringLiteral("AC Teste E-mail"));
    return authority;
}

// The parts of a MIME message as a reader sees them: headers unfolded, bodies decoded.
struct MimePart {
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QList<MimePart> parts;

    QByteArray header(const QByteArray& name) const
    {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
    bool hasHeader(const QByteArray& name) const
    {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

// Splits at the first blank line and reads the head line by line. Lines starting with a space or
// tab are appended to the previous header, whitespace included, and lines without a colon after
// the first character are dropped.
MimePart parseMime(const QByteArray& text)
{
    MimePart part;
    const qsizetype split = text.indexOf("\r\n\r\n");
    const QByteArray head = text.left(split);
    QByteArray body = text.mid(split + 4);
    for (const QByteArray& raw : head.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if ((line.startsWith(' ') || line.startsWith('\t')) && !part.headers.isEmpty())
            part.headers.last().second += line;
        else if (const qsizetype c = line.indexOf(':'); c > 0)
            part.headers.append({line.left(c).trimmed(), line.mid(c + 1).trimmed()});
    }
    const QByteArray type = part.header("Content-Type");
    if (type.startsWith("multipart/")) {
        const qsizetype b = type.indexOf("boundary=\"");
        // For Content-Type multipart/mixed; boundary="X", b points at boundary=" and the name
        // starts 10 characters later, running to the next quote, giving the delimiter --X. Only a
        // quoted boundary parameter is read.
        const QByteArray boundary = "--" + type.mid(b + 10, type.indexOf('"', b + 10) - b - 10);
        QList<QByteArray> chunks;
        // Each chunk starts two bytes after a delimiter, skipping its line break, and runs to the
        // next delimiter; a delimiter followed by -- ends the list.
        qsizetype pos = body.indexOf(boundary);
        while (pos >= 0) {
            const qsizetype start = pos + boundary.size();
            if (body.mid(start, 2) == "--")
                break;
            const qsizetype next = body.indexOf(boundary, start);
            chunks.append(body.mid(start + 2, next - start - 2));
            pos = next;
        }
        for (const QByteArray& c : chunks)
            part.parts.append(parseMime(c));
    } else if (part.header("Content-Transfer-Encoding") == "base64") {
        // fromBase64 in its default mode skips the line breaks inside encoded bodies.
        part.body = QByteArray::fromBase64(body);
    } else {
        part.body = body;
    }
    return part;
}

// "=?UTF-8?B?...?=" words joined again.
QString decodeWords(const QByteArray& value)
{
    // Values that do not start with a UTF-8 base64 encoded word are returned as they are.
    if (!value.startsWith("=?UTF-8?B?"))
        return QString::fromUtf8(value);
    QByteArray bytes;
    for (const QByteArray& word : value.simplified().split(' '))
        bytes += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    return QString::fromUtf8(bytes);
}

struct MailFixture : ::testing::Test {
    void configure(TZERuMail& mail, const TestSmtpServer& server)
    {
        mail.Host = QStringLiteral("127.0.0.1");
        mail.Port = server.port();
        mail.CAData = ca().caCertificatePem();
        // Username and Password match account(), so the server accepts the login unless a test
        // changes one side.
        mail.Username = QStringLiteral("loja@exemplo.com.br");
        mail.Password = QStringLiteral("s3nha-do-email");
        mail.From = mail.Username;
        mail.FromName = QStringLiteral("Loja Exemplo");
        mail.TimeOut = 10000;
        // Every configured mail has this one recipient, which the refusal tests count afterwards.
        mail.AddAddress(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("Cliente"));
        mail.Subject = QStringLiteral("Teste");
        mail.Body = QStringLiteral("Olá");
    }
    static TestSmtpServer::Options account()
    {
        TestSmtpServer::Options o;
        o.user = QStringLiteral("loja@exemplo.com.br");
        o.password = QStringLiteral("s3nha-do-email");
        return o;
    }
    // Returns the exception text, or "<nada>" when Send completes, so a send that should fail
    // shows up as a text mismatch.
    static QString raised(TZERuMail& mail)
    {
        try {
            mail.Send();
        } catch (const EZERuMailException& e) {
            return e.Message();
        }
        return QStringLiteral("<nada>");
    }
};

} // namespace

TEST_F(MailFixture, AMessageWithCopiesReplyToHtmlAndAttachmentsArrivesOverStartTls)
{
    TestSmtpServer server(ca(), account());
    TZERuMail mail;
    configure(mail, server);
    mail.SetTLS = true;
    // The CC given in display-name form must come out as a quoted name and address in the Cc
    // header.
    mail.AddCC(QStringLiteral("Vendedor <vendedor@exemplo.com.br>"));
    mail.AddBCC(QStringLiteral("arquivo@exemplo.com.br"));
    mail.AddReplyTo(QStringLiteral("fiscal@exemplo.com.br"), QStringLiteral("Setor Fiscal"));
    mail.Subject = QStringLiteral("Nota fiscal nº 123 – emissão de março");
    mail.IsHTML = true;
    mail.Body = QStringLiteral("<p>Segue a <b>NF-e</b> nº 123.</p>");
    mail.ReadingConfirmation = true;

    const QString folder = QString::fromLocal8Bit(qgetenv("ZEDMAR_TEST_WORK")) + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(folder);
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe>ação</NFe>";
    QFile f(folder + QStringLiteral("/35240511222333000181550010000010011123456780-nfe.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    mail.AddAttachment(f.fileName(), QStringLiteral("XML da nota"));
    QByteArray pdf(70000, '\0');
    // A repeating pattern rather than zeros, 70000 bytes long, so any byte lost or moved in the
    // encode and decode shows in the comparison.
    for (int i = 0; i < pdf.size(); ++i)
        pdf[i] = char(i * 7 % 251);
    QBuffer stream(&pdf);
    stream.open(QIODevice::ReadOnly);
    mail.AddAttachment(&stream, QStringLiteral("DANFE nº 123.pdf"));

    mail.Send();

    ASSERT_EQ(server.messages().size(), 1);
    const TestSmtpMessage m = server.messages().first();
    EXPECT_TRUE(m.usedStartTls);
    EXPECT_TRUE(m.encryptedAtAuth);
    EXPECT_TRUE(m.encryptedAtData);
    EXPECT_EQ(m.user, "loja@exemplo.com.br");
    EXPECT_EQ(m.password, "s3nha-do-email");
    EXPECT_EQ(m.mailFrom, "loja@exemplo.com.br");
    // The envelope gets the To, Cc and Bcc addresses in that order, while the headers checked
    // below must carry no Bcc.
    EXPECT_EQ(m.rcptTo, (QList<QByteArray>{"cliente@exemplo.com.br", "vendedor@exemplo.com.br", "arquivo@exemplo.com.br"}));

    const MimePart msg = parseMime(m.data);
    EXPECT_EQ(msg.header("To"), "\"Cliente\" <cliente@exemplo.com.br>");
    EXPECT_EQ(msg.header("Cc"), "\"Vendedor\" <vendedor@exemplo.com.br>");
    EXPECT_FALSE(msg.hasHeader("Bcc"));
    EXPECT_EQ(msg.header("Reply-To"), "\"Setor Fiscal\" <fiscal@exemplo.com.br>");
    EXPECT_EQ(msg.header("From"), "\"Loja Exemplo\" <loja@exemplo.com.br>");
    EXPECT_EQ(msg.header("Disposition-Notification-To"), "loja@exemplo.com.br");
    EXPECT_EQ(decodeWords(msg.header("Subject")), QStringLiteral("Nota fiscal nº 123 – emissão de março"));

    // Three top-level parts: a multipart/alternative body, then the attachments in the order they
    // were added.
    ASSERT_EQ(msg.parts.size(), 3);
    const MimePart& alternative = msg.parts[0];
    ASSERT_EQ(alternative.parts.size(), 2);
    // The plain-text alternative is the HTML with its tags removed.
    EXPECT_EQ(QString::fromUtf8(alternative.parts[0].body), QStringLiteral("Segue a NF-e nº 123."));
    EXPECT_TRUE(alternative.parts[0].header("Content-Type").startsWith("text/plain"));
    EXPECT_EQ(QString::fromUtf8(alternative.parts[1].body), QStringLiteral("<p>Segue a <b>NF-e</b> nº 123.</p>"));
    EXPECT_EQ(msg.parts[1].body, xml);
    EXPECT_EQ(msg.parts[1].header("Content-Disposition"), "attachment; filename=\"35240511222333000181550010000010011123456780-nfe.xml\"");
    EXPECT_EQ(msg.parts[1].header("Content-Description"), "XML da nota");
    EXPECT_EQ(msg.parts[2].body, pdf);
    EXPECT_TRUE(msg.parts[2].header("Content-Type").startsWith("application/pdf"));
    // The non-ASCII stream name travels as a percent-encoded UTF-8 filename* parameter, while the
    // file attachment keeps its on-disk name.
    EXPECT_TRUE(msg.parts[2].header("Content-Disposition").contains("filename*=UTF-8''DANFE%20n%C2%BA%20123.pdf"));

    // A sent message leaves the component empty for the next one; the account stays.
    EXPECT_EQ(mail.RecipientCount(), 0);
    EXPECT_EQ(mail.AttachmentCount(), 0);
    EXPECT_TRUE(mail.Subject.isEmpty());
    EXPECT_EQ(mail.Host, "127.0.0.1");
}

TEST_F(MailFixture, ImplicitTlsAndAPlainLocalRelayWithoutLogin)
{
    TestSmtpServer::Options smtps = account();
    // implicitTls makes the server use TLS from the first byte; SetSSL is the client side of that,
    // so the login is encrypted without STARTTLS.
    smtps.implicitTls = true;
    TestSmtpServer secure(ca(), smtps);
    TZERuMail mail;
    configure(mail, secure);
    mail.SetSSL = true;
    mail.Send();
    ASSERT_EQ(secure.messages().size(), 1);
    EXPECT_TRUE(secure.messages().first().encryptedAtAuth);
    EXPECT_FALSE(secure.messages().first().usedStartTls);

    // A relay on this network that asks no login may be plain: nothing secret goes out.
    TestSmtpServer::Options relayOptions;
    relayOptions.offerStartTls = false;
    TestSmtpServer relay(ca(), relayOptions);
    TZERuMail local;
    configure(local, relay);
    // With no credentials, the client sends in plain text to a server without STARTTLS. The
    // refusal cases show that the same server with a password set is refused.
    local.Username.clear();
    local.Password.clear();
    local.Send();
    ASSERT_EQ(relay.messages().size(), 1);
    EXPECT_FALSE(relay.messages().first().encryptedAtData);
    EXPECT_TRUE(relay.messages().first().authMechanism.isEmpty());
}

TEST_F(MailFixture, RefusedSendsSayWhyAndDeliverNothing)
{
    struct Case {
        const char* name;
        std::function<void(TestSmtpServer::Options&)> server;
        std::function<void(TZERuMail&)> client;
        QString expected;
    };
    // Declared outside the case list because the first client lambda captures it by reference.
    const TestCertificateAuthority stranger(QStringLiteral("AC Desconhecida"));
    // Each case adjusts the server options and the client settings. The no-STARTTLS case leaves
    // SetTLS off, yet the client still refuses to send the password in plain text.
    const QList<Case> cases{
        {"certificado de outra autoridade", [](TestSmtpServer::Options&) {},
         [&](TZERuMail& m) { m.SetTLS = true; m.CAData = stranger.caCertificatePem(); },
         QStringLiteral("O certificado do servidor de e-mail não foi reconhecido.")},
        {"nome do servidor diferente do certificado", [](TestSmtpServer::Options& o) { o.names = {QStringLiteral("smtp.outro.com.br")}; },
         [](TZERuMail& m) { m.SetTLS = true; },
         QStringLiteral("O certificado do servidor de e-mail não foi reconhecido.")},
        {"sem STARTTLS com senha", [](TestSmtpServer::Options& o) { o.offerStartTls = false; },
         [](TZERuMail&) {},
         QStringLiteral("O servidor de e-mail não oferece conexão criptografada (STARTTLS); usuário e senha não são enviados sem criptografia.")},
        {"senha errada", [](TestSmtpServer::Options&) {},
         [](TZERuMail& m) { m.SetTLS = true; m.Password = QStringLiteral("errada"); },
         QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSmtpServer::Options o = account();
        c.server(o);
        TestSmtpServer server(ca(), o);
        TZERuMail mail;
        configure(mail, server);
        c.client(mail);
        const QString text = raised(mail);
        // startsWith leaves room for detail after the fixed text. That text must never contain the
        // password, and nothing may be delivered.
        EXPECT_TRUE(text.startsWith(c.expected)) << qPrintable(text);
        EXPECT_FALSE(text.contains(QLatin1String("s3nha")));
        EXPECT_TRUE(server.messages().isEmpty());
        EXPECT_EQ(mail.RecipientCount(), 1); // a failed send keeps the message
    }
}

TEST_F(MailFixture, AddressesCannotInjectCommandsOrHeaders)
{
    TZERuMail mail;
    // A CRLF followed by a second command, a second address closing the brackets, a missing @ and
    // an embedded space; each must throw and add nothing.
    for (const QString& bad : {QStringLiteral("a@b.com\r\nRCPT TO:<outro@x.com>"), QStringLiteral("a@b.com>, <c@d.com"),
                               QStringLiteral("sem-arroba"), QStringLiteral("a b@c.com")}) {
        try {
            mail.AddAddress(bad);
            ADD_FAILURE() << qPrintable(bad);
        } catch (const EZERuMailException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Endereço de e-mail inválido: ")));
        }
    }
    EXPECT_EQ(mail.RecipientCount(), 0);

    TestSmtpServer server(ca(), account());
    // configure adds the usual recipient to the same object only after the bad addresses were
    // refused.
    configure(mail, server);
    mail.SetTLS = true;
    mail.Subject = QStringLiteral("Assunto\r\nBcc: intruso@x.com");
    mail.Send();
    const MimePart msg = parseMime(server.messages().first().data);
    // The line break inside the subject becomes a single space, so the would-be Bcc line stays
    // part of the subject and the envelope keeps only the configured recipient.
    EXPECT_EQ(msg.header("Subject"), "Assunto Bcc: intruso@x.com");
    EXPECT_FALSE(msg.hasHeader("Bcc"));
    EXPECT_EQ(server.messages().first().rcptTo, QList<QByteArray>{"cliente@exemplo.com.br"});
}
