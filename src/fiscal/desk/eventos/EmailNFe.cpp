/*
 * Sends the first loaded invoice by e-mail. Destinatarios turns the recipient text into addresses.
 * EnviaNotaPorEmail builds a TZERuMail from the first `config` row and the stored password, then
 * lets the process-wide hook from AjusteDoEmail change it. It then composes to the first address,
 * adds the others, attaches the invoice XML written to memory and the optional PDF, and sends.
 */
#include "fiscal/desk/eventos/EmailNFe.h"

#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "platform/core/SecretStore.h"
#include "platform/data/BoundSql.h"
#include "platform/net/ZERuMail.h"

#include <QBuffer>
#include <QRegularExpression>

namespace zedmar::nfeeventos {

QStringList Destinatarios(const QString& texto)
{
    static const QRegularExpression separador(QStringLiteral("[,;]"));
    QStringList enderecos;
    // Example: "a@x; ;b@y," splits into "a@x", " ", "b@y" and "", and the blank pieces are
    // dropped, giving two addresses.
    for (const QString& parte : texto.split(separador))
        if (!parte.trimmed().isEmpty())
            enderecos << parte.trimmed();
    return enderecos;
}

std::function<void(TZERuMail&)>& AjusteDoEmail()
{
    // A function-local static, so there is one hook for the whole process; it stays empty until a
    // caller assigns it through the returned reference.
    static std::function<void(TZERuMail&)> ajuste;
    return ajuste;
}

void EnviaNotaPorEmail(TADOConnection& conn, TZERuNFe& nfe, const QString& para, const QString& assunto,
                       const QString& mensagem, const QString& pdf)
{
    const QStringList enderecos = Destinatarios(para);
    // Both checks run before any database read, so a bad call raises without touching the
    // connection.
    if (enderecos.isEmpty())
        throw EZERuMailException(QStringLiteral("É necessário informar pelo menos um e-mail para envio."));
    if (nfe.NotasFiscais.Count() < 1)
        throw EZERuMailException(QStringLiteral("Nenhuma nota carregada para envio."));
    const auto conta = data::firstRow(conn, QStringLiteral("select EMAILSMTP, EMAILPORTA, EMAILUSER, EMAILNOME, EMAILSSL, EMAILTSL, "
                                                           "EMAILCONFLEIT from config limit 1"));
    auto texto = [&](const char* coluna) { return conta.value(QLatin1String(coluna)).toString().trimmed(); };
    TZERuMail mail;
    mail.Host = texto("EMAILSMTP");
    mail.Port = texto("EMAILPORTA").toInt();
    mail.Username = texto("EMAILUSER");
    mail.From = mail.Username;
    mail.FromName = texto("EMAILNOME");
    mail.Password = SecretStore::value(QLatin1String(nfsaida::kSegredoEmail));
    // Each flag is on only when its column, trimmed, is exactly "S".
    mail.SetSSL = texto("EMAILSSL") == QLatin1String("S");
    mail.SetTLS = texto("EMAILTSL") == QLatin1String("S");
    mail.ReadingConfirmation = texto("EMAILCONFLEIT") == QLatin1String("S");
    // The hook runs after every account field is filled and before Compose, so it can override any
    // of them.
    if (AjusteDoEmail())
        AjusteDoEmail()(mail);

    mail.Compose(enderecos.first(), assunto, mensagem.split(QLatin1Char('\n')));
    for (qsizetype i = 1; i < enderecos.size(); ++i)
        mail.AddAddress(enderecos[i]);
    // Only document 0 is attached, even when more are loaded.
    NotaFiscal& nota = nfe.NotasFiscais[0];
    QBuffer xml;
    // The XML is written to a memory buffer and attached from its bytes, so no temporary file is
    // created.
    xml.open(QIODevice::ReadWrite);
    nota.SaveToStream(&xml);
    mail.AddAttachmentData(xml.data(), nota.GetKeyDigits() + QStringLiteral("-nfe.xml"));
    if (!pdf.isEmpty())
        mail.AddAttachment(pdf);
    mail.Send();
}

} // namespace zedmar::nfeeventos
