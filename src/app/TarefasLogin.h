#pragma once
// The maintenance run by the login once the user is known: the phone-app polling interval,
// the quantity mode's report templates, one-time data conversions, the depot's stock, the
// yearly inventory, the reminders of the XML export and of the cash register, the welcome
// video, the news page, the folders the program writes to and the first run's company data.
// Each task keeps its own marker in `config` (or `empresa`, config.ini) so that it runs as
// often as it should; the login calls them in its three groups.

#include <QString>

#include <functional>

class TADOConnection;
class TDM;
class TDMDep;
class TFrmPrincipal;

namespace TarefasLogin {

/// Runs `work` on a connection of its own to `connectionString` (the data module's server and
/// database) in a worker thread, so that the window is never frozen: when it takes more than
/// half a second the progress window shows `titulo` until it ends. The caller waits, with
/// painting and timers running but no user input; an exception of the work is raised again
/// here.
void ExecutaComProgresso(const QString& connectionString, const QString& titulo,
                         const std::function<void(TADOConnection&)>& work);
/// Tests: runs on the worker's connection once it is open, before the work.
extern std::function<void(TADOConnection&)> AposConectar;

/// `config.ini` [CONFIGURACOES] MOBILECONF = "S" enables the main window's TimerMobile every
/// MOBILECONFMIN minutes; anything else stops it.
void ConfiguraMobile(TFrmPrincipal* principal);

/// Installs the report templates of the quantity mode (`configqtd` "N": whole units, the
/// "Padrao" set; otherwise the "Fracionado" set) when the set's marker file is missing from
/// "c:\Zedmar\Relatorios". `status` shows the progress text. True when files were copied.
bool AtualizaRelatorios(const QString& configqtd, const std::function<void(const QString&)>& status);

/// Once per installation (config.CODINTERNO not "S"): fills the internal codes of the visible
/// products (CODIGO, CODIGO1..10 beside their descriptions, the first code and description)
/// with a few statements over all of them. The marker is set after the work, which runs in
/// one transaction. True when it ran.
bool AtualizaCodigosInternos(TDM* dm);

/// Once per installation (config.WHATSCONF not "S"): customers with a mobile number longer
/// than 7 characters and no WhatsApp number (FAXCLI shorter than 6) get the mobile number as
/// their WhatsApp number and country code 55. True when it ran.
bool AtualizaContatos(TADOConnection* connection);

/// Once a day with config.DEPCONFIG = "S": reads the depot named by the registry value
/// EndereçoIPDep (port 3307) on a connection of its own, never ConnectDep, and copies each
/// visible depot product's QTDPRO into the local product's QTDDEP of the same IDEPRO (one join
/// over a temporary copy of the depot's list), then stores today in CONFESTDEP, in one
/// transaction. A depot that does not answer skips the task.
/// True when the stock was copied.
bool AtualizaEstoqueDeposito(TDM* dm, TDMDep* dep);
/// The connection text of the stored depot address when that depot answers, else empty.
/// The login's copy and the sales order's "Atualizar Estoque" read the depot through it on a
/// connection of their own, whatever ConnectDep is left on.
QString TextoConexaoDeposito();

/// Once a year (config.INVENTANO other than this year): the year is claimed first, then one
/// `inventario` row per visible product with ANO = the year of today minus 358 days, written
/// by one INSERT ... SELECT in the same transaction. True when it ran.
bool GeraInventario(TDM* dm);

/// At most once a day while last month's invoices are not exported (config.EXPXMLAVISO,
/// EXPXMLMES, EXPXMLDALERTA; the user's NFSAIDA right): asks to export them and, on yes,
/// clicks ExportarNFeEmitidas1. True when the question was asked.
bool AvisoExportacaoXML(TDM* dm, TFrmPrincipal* principal);

/// With config.CAIXA = "S": switches cash-register control off when there is no bank, no
/// register, or the newest register was opened 60 or more days ago; then, for a user with
/// the CAIXA right, offers to close yesterday's open register (FechaCaixa1) or to open
/// today's (AbreCaixa1).
void ControleCaixa(TDM* dm, TFrmPrincipal* principal);

/// The welcome video, on the first two logins (empresa.CODSERVEMP counts them).
/// True when it was opened.
bool VideoBoasVindas(TDM* dm);

/// The product's news page, once a day (config.DATANEWS) when it answers. The page is asked
/// in the background: the login does not wait, and the page opens (and DATANEWS is written)
/// when the answer comes. True when the question was asked.
bool PaginaNoticias(TDM* dm);

/// The pages of the two tasks above: config.ini [CONFIGURACOES] ENDERECOVIDEO and
/// ENDERECONOTICIAS, with the product's own pages as defaults.
QString EnderecoVideoBoasVindas();
QString EnderecoNoticias();

/// A new installation: no login has finished the one-time code filling yet
/// (config.CODINTERNO not "S") and the company has neither name nor CNPJ/CPF. Asked before
/// the first group of tasks, since those set the marker.
bool NovaInstalacao(TDM* dm);

/// First run: clicks Empresa1 and puts the `empresa` row into editing, so that the company
/// data are entered before anything else. The company window opened by that click knows it is
/// the first run (TFrmEmpresa::setPrimeiroAcesso around the click) and opens the product
/// register (Produtos1) when it closes.
void PrimeiroAcesso(TDM* dm, TFrmPrincipal* principal);

/// Creates "c:\Zedmar\Exportado", "c:\Zedmar\PIX" and "c:\Zedmar\PIX\Cobrancas".
void CriaPastas();

} // namespace TarefasLogin
