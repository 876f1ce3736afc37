#pragma once
// The maintenance run by the login once the user is known: the phone-app polling interval,
// the quantity mode's display and report templates, and the folders the program writes to.

#include <QString>

#include <functional>

class TADOConnection;
class TFrmPrincipal;

namespace TarefasLogin {

/// `config.ini` [CONFIGURACOES] MOBILECONF = "S" enables the main window's TimerMobile every
/// MOBILECONFMIN minutes; anything else stops it.
void ConfiguraMobile(TFrmPrincipal* principal);

/// Installs the report templates of the quantity mode (`configqtd` "N": whole units, the
/// "Padrao" set; otherwise the "Fracionado" set) when the set's marker file is missing from
/// "c:\Zedmar\Relatorios". `status` shows the progress text. True when files were copied.
bool AtualizaRelatorios(const QString& configqtd, const std::function<void(const QString&)>& status);

/// Once per installation (config.WHATSCONF not "S"): customers with a mobile number longer
/// than 7 characters and no WhatsApp number (FAXCLI shorter than 6) get the mobile number as
/// their WhatsApp number and country code 55. True when it ran.
bool AtualizaContatos(TADOConnection* connection);

/// Creates "c:\Zedmar\Exportado", "c:\Zedmar\PIX" and "c:\Zedmar\PIX\Cobrancas".
void CriaPastas();

} // namespace TarefasLogin
