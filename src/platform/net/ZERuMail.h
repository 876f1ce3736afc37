#pragma once
// The mail component: builds one message (recipients, copies, reply-to, subject, HTML or
// plain body with its plain alternative, attachments from files or from memory) and sends it
// over SMTP on libcurl. The server's certificate and host name are always verified (implicit
// TLS or STARTTLS), and a password never travels over an unencrypted connection.
//
//   TZERuMail mail;
//   mail.Host = "smtp.exemplo.com.br"; mail.Port = 587; mail.SetTLS = true;
//   mail.Username = mail.From = "loja@exemplo.com.br"; mail.Password = senha;
//   mail.AddAddress("cliente@exemplo.com.br");
//   mail.Subject = "NF-e 123"; mail.Body = "Segue a nota.";
//   mail.AddAttachment("/caminho/nota.xml");
//   mail.Send();   // throws EZERuMailException with the reason

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QIODevice;

class EZERuMailException : public std::runtime_error {
public:
    explicit EZERuMailException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

enum class TMailAttachmentDisposition { adAttachment,
                                        adInline };

class TZERuMail : public QObject {
    Q_OBJECT
public:
    explicit TZERuMail(QObject* parent = nullptr);
    ~TZERuMail() override;

    // ---- account
    QString Host;
    int Port = 25;
    QString Username;
    /// Held in memory only; never logged or put in an error text.
    QString Password;
    /// Sender address and display name.
    QString From;
    QString FromName;
    /// Implicit TLS from the first byte (SMTPS, usually port 465).
    bool SetSSL = false;
    /// STARTTLS demanded (usually port 587). With neither, STARTTLS is still demanded as soon
    /// as a user name is given, so credentials never go out in clear.
    bool SetTLS = false;
    /// Asks the recipient's program for a read receipt.
    bool ReadingConfirmation = false;
    /// How many times a connection that could not be made is tried.
    int Attempts = 3;
    /// Limit of one whole send, in milliseconds (0: none).
    int TimeOut = 60000;
    /// Authorities trusted for the server (PEM bytes or a file); both empty: the system's store.
    QByteArray CAData;
    QString CAFile;

    // ---- message
    QString Subject;
    /// HTML when IsHTML, else plain text.
    QString Body;
    /// The plain text offered beside an HTML body; empty: the body without its tags.
    QString AltBody;
    bool IsHTML = false;

    /// Recipients, copies, reply-to, subject, bodies and attachments emptied.
    void Clear();
    /// Empties the message and starts another to `recipient`: the lines of `body` joined by
    /// line breaks, with the same text without its tags as the plain alternative, and the
    /// copies, hidden copies and reply-to addresses given. Attachments are added afterwards.
    void Compose(const QString& recipient, const QString& subject, const QStringList& body,
                 const QStringList& cc = {}, const QStringList& bcc = {}, const QStringList& replyTo = {});
    void ClearAttachments();
    /// `email` may also be written "Name <address>". Raises for an address that could change
    /// the message's headers or the SMTP dialogue (line breaks, angle brackets, blanks).
    void AddAddress(const QString& email, const QString& name = QString());
    void AddCC(const QString& email, const QString& name = QString());
    void AddBCC(const QString& email, const QString& name = QString());
    void AddReplyTo(const QString& email, const QString& name = QString());
    /// A file, named in the message by its own file name; read when the message is sent.
    void AddAttachment(const QString& fileName, const QString& description = QString(),
                       TMailAttachmentDisposition disposition = TMailAttachmentDisposition::adAttachment);
    /// The rest of `stream` (from its current position), named `name` in the message.
    void AddAttachment(QIODevice* stream, const QString& name, const QString& description = QString(),
                       TMailAttachmentDisposition disposition = TMailAttachmentDisposition::adAttachment);
    void AddAttachmentData(const QByteArray& data, const QString& name, const QString& description = QString(),
                           TMailAttachmentDisposition disposition = TMailAttachmentDisposition::adAttachment);

    int RecipientCount() const { return int(to_.size()); }
    int AttachmentCount() const { return int(attachments_.size()); }

    /// The message as it goes to the server (headers and MIME body, CRLF line ends).
    QByteArray BuildMessage() const;
    /// Sends the message; afterwards recipients, subject, bodies and attachments are emptied.
    /// Raises EZERuMailException with the reason (nothing sent, or the server refused).
    void Send();

private:
    struct Address {
        QString email;
        QString name;
    };
    struct Attachment {
        QString fileName;
        QByteArray data;
        bool inMemory = false;
        QString name;
        QString description;
        TMailAttachmentDisposition disposition = TMailAttachmentDisposition::adAttachment;
    };
    static Address checkedAddress(const QString& email, const QString& name);

    QList<Address> to_, cc_, bcc_, replyTo_;
    QList<Attachment> attachments_;
};
