#pragma once
// The e-mail of an invoice over the mail account of the settings row: the XML of the loaded
// document (named by its key) and its DANFE PDF attached, to one or more recipients. The
// account's password comes from the secret store; the server's certificate is always verified.
//
//   nfeeventos::EnviaNotaPorEmail(conn, nfe, "a@x.com.br; b@y.com.br", assunto, mensagem, pdf);

#include <QString>
#include <QStringList>
#include <functional>

class TADOConnection;
class TZERuMail;
class TZERuNFe;

namespace zedmar::nfeeventos {

/// The addresses of a recipient box, separated by commas or semicolons, blanks trimmed.
QStringList Destinatarios(const QString& texto);

/// Sends document 0 of `nfe` to `para` with `assunto` and `mensagem` (lines), the XML as the
/// key + "-nfe.xml" and the file `pdf` attached. Raises EZERuMailException with the reason.
void EnviaNotaPorEmail(TADOConnection& conn, TZERuNFe& nfe, const QString& para, const QString& assunto,
                       const QString& mensagem, const QString& pdf);

/// Tests trust their loopback server's authority here; empty in the program.
std::function<void(TZERuMail&)>& AjusteDoEmail();

} // namespace zedmar::nfeeventos
