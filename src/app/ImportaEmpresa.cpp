/*
 * Copies the master data, sales orders and quick sales from the first company's server into the
 * second one. Executa asks first, finds the two client programs and takes both servers from Origem
 * and Destino. It writes each account into a private option file (opcoes), runs the dump through
 * roda and checks it with dumpCompleto. Then it empties six lookup tables, loads the dump into the
 * second server, zeroes the NCM ICMS presets for a Simples Nacional company and reopens the data
 * module's queries. Nothing on the second server is touched until the dump has passed the check.
 */
#include "app/ImportaEmpresa.h"

#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "platform/core/DatabaseSettings.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <memory>

namespace zedmar {
namespace {

// Reads a text value under HKEY_CURRENT_USER\Software\Zedmar; Origem and Destino take the servers'
// addresses and port from here.
QString registro(const QString& nome)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    return reg.ReadString(nome);
}

/// The option file that carries the account to a client program: readable by this user only,
/// removed when the copy ends.
bool opcoes(QTemporaryFile& arquivo, const ServidorEmpresa& s, QString& erro)
{
    const DatabaseAccount conta = DatabaseSettings::accountFor(s.host);
    if (!arquivo.open()) {
        erro = QStringLiteral("Não foi possível criar o arquivo de acesso ao banco de dados.");
        return false;
    }
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Quotes a value for the option file. Backslashes are doubled first, so the backslashes added
    // later for quotes and newlines are not doubled again; a"b becomes "a\"b".
    auto valor = [](QString v) {
        v.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(u'\n', QStringLiteral("\\n"));
        return u'"' + v + u'"';
    };
    // The port goes in as a plain number. User and password are filled in one two-argument call,
    // so neither value's text is scanned again for placeholders.
    const QString texto = QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\n")
                              .arg(valor(s.host))
                              .arg(s.port)
                              .arg(valor(conta.user), valor(conta.password));
    arquivo.write(texto.toUtf8());
    // Flushed because the client program opens the file by its name and must find the whole
    // account already written.
    arquivo.flush();
    return true;
}

/// Runs a client program and waits for its end; false with its messages in `erro`.
bool roda(const QString& programa, const QStringList& argumentos, const QString& entrada, QString& erro)
{
    QProcess processo;
    // When a file is given, the program reads it as standard input; this is how the load receives
    // the dump's statements.
    if (!entrada.isEmpty())
        processo.setStandardInputFile(entrada);
    processo.start(programa, argumentos);
    // The program gets up to 30 seconds to start; its end is then awaited with no time limit,
    // since a dump can take minutes.
    if (!processo.waitForStarted(30000)) {
        erro = programa + QStringLiteral(": ") + processo.errorString();
        return false;
    }
    processo.waitForFinished(-1);
    // A crash and a nonzero exit code both count as failure. The message is the program's own
    // error output, or the exit code when it wrote none.
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        erro = QString::fromLocal8Bit(processo.readAllStandardError()).trimmed();
        if (erro.isEmpty())
            erro = programa + QStringLiteral(" terminou com o código %1.").arg(processo.exitCode());
        return false;
    }
    return true;
}

/// A dump is whole when the tool finished it and every table is in it.
bool dumpCompleto(const QString& arquivo, QString& erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0) {
        erro = QStringLiteral("O arquivo exportado está vazio.");
        return false;
    }
    const QByteArray texto = f.readAll();
    // The dump tool writes this marker only at the end of a finished dump, so a file that was cut
    // off fails here.
    if (!texto.contains("-- Dump completed")) {
        erro = QStringLiteral("O arquivo exportado está incompleto.");
        return false;
    }
    // Each copied table must have its own CREATE TABLE line in the file, for example CREATE TABLE
    // `venda`.
    for (const QString& tabela : ImportaEmpresa::Tabelas())
        if (!texto.contains("CREATE TABLE `" + tabela.toLatin1() + '`')) {
            erro = QStringLiteral("A tabela %1 não está no arquivo exportado.").arg(tabela);
            return false;
        }
    return true;
}

// The state codes of the per-state ICMS columns of ncm, in the order ZeraIcmsNcm writes them.
const char* const kEstados[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TOO"};

} // namespace

// The first company uses the host from EndereçoIP, the default port and the Zedmar database; an
// empty host stops Executa before any program runs.
std::function<ServidorEmpresa()> ImportaEmpresa::Origem = [] {
    return ServidorEmpresa{registro(QStringLiteral("EndereçoIP")), DatabaseSettings::DefaultPort, QStringLiteral("Zedmar")};
};

std::function<ServidorEmpresa()> ImportaEmpresa::Destino = [] {
    // toInt gives 0 for an empty or non-numeric value, and then the default port is used: "3308"
    // gives 3308, while "" gives DefaultPort.
    const int porta = registro(QStringLiteral("EndereçoIP2Porta")).toInt();
    return ServidorEmpresa{registro(QStringLiteral("EndereçoIP2")), porta > 0 ? porta : DatabaseSettings::DefaultPort,
                           QStringLiteral("Zedmar")};
};

// Executa looks up a bare name in the PATH; a text that contains a slash is taken as a path as it
// stands.
QString ImportaEmpresa::ProgramaDump = QStringLiteral("mariadb-dump");
QString ImportaEmpresa::ProgramaCarga = QStringLiteral("mariadb");

const QStringList& ImportaEmpresa::Tabelas()
{
    // Built once, on the first call. These names also drive dumpCompleto's check, and they follow
    // the database name in the dump's argument list.
    static const QStringList tabelas = QStringLiteral(
                                           "cidade ncm cest secao grupo unidade cliente fornecedor vendedor produto pedido pedidoprod pedidovenc venda vendaprod vendavenc")
                                           .split(u' ');
    return tabelas;
}

QString ImportaEmpresa::ZeraIcmsNcm()
{
    QStringList colunas;
    // Adds prefix + state + suffix + "=0" for every code in kEstados: familia({}, "ST") gives
    // ACST=0, ALST=0 and so on, and familia("ICMS", {}) gives ICMSAC=0.
    auto familia = [&](const QString& prefixo, const QString& sufixo) {
        for (const char* uf : kEstados)
            colunas << prefixo + QLatin1String(uf) + sufixo + QStringLiteral("=0");
    };
    familia({}, {});
    familia({}, QStringLiteral("ST"));
    familia({}, QStringLiteral("SN"));
    familia({}, QStringLiteral("STRED"));
    familia(QStringLiteral("ICMS"), {});
    // The EX columns carry no state code, so each is added once, after its family.
    colunas << QStringLiteral("ICMSEX=0");
    familia(QStringLiteral("ICMSR"), {});
    colunas << QStringLiteral("ICMSREX=0");
    // The statement has no WHERE clause, so it sets every row of ncm.
    return QStringLiteral("UPDATE ncm set ") + colunas.join(QStringLiteral(", "));
}

void ImportaEmpresa::Executa()
{
    if (MessageBox(QStringLiteral("Gostaria de importar os pedidos agora ?\r\n\r\nEsta operação pode levar alguns minutos."),
                   QStringLiteral("Confirmação"), mb::YesNo)
        != MsgResult::Yes)
        return;
    // Both tools must exist before anything else runs; findExecutable gives an empty text when the
    // name is not in the PATH.
    const QString dump = ProgramaDump.contains(u'/') ? ProgramaDump : QStandardPaths::findExecutable(ProgramaDump);
    const QString carga = ProgramaCarga.contains(u'/') ? ProgramaCarga : QStandardPaths::findExecutable(ProgramaCarga);
    if (dump.isEmpty() || !QFile::exists(dump) || carga.isEmpty() || !QFile::exists(carga)) {
        ShowMessage(QStringLiteral("MysqlDump não encontrado."));
        return;
    }
    const ServidorEmpresa origem = Origem();
    const ServidorEmpresa destino = Destino();
    if (origem.host.isEmpty() || destino.host.isEmpty()) {
        ShowMessage(QStringLiteral("Não foi possível se conectar com a Empresa (1);\r\nCertifique-se que o mesmo esteja ligado e na mesma rede."));
        return;
    }

    TDM* dm = DM();
    // The progress window lives in this unique_ptr. fecha destroys it so the window is gone before
    // any message below is shown; a second call does nothing.
    auto progresso = std::make_unique<ProgressoAguarde>(nullptr, QStringLiteral("Importando dados"));
    auto fecha = [&progresso] { progresso.reset(); };
    // The old export is removed first, so dumpCompleto never sees a file left by an earlier run.
    const QString arquivo = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado.sql"));
    QFile::remove(arquivo);
    QString erro;
    // Both option files are deleted when these objects go out of scope at the end of Executa.
    QTemporaryFile acessoOrigem;
    QTemporaryFile acessoDestino;
    bool certo = opcoes(acessoOrigem, origem, erro);
    if (certo) {
        // The option file comes first: the client reads it before any other argument.
        const QStringList argumentos = QStringList{QStringLiteral("--defaults-extra-file=") + acessoOrigem.fileName(),
                                                   QStringLiteral("--result-file=") + arquivo, origem.database}
                                       + Tabelas();
        // The dump is checked only when the tool ended without error; either failure leaves its
        // message in erro.
        certo = roda(dump, argumentos, {}, erro) && dumpCompleto(arquivo, erro);
    }
    if (!certo) {
        fecha();
        MessageDlg(QStringLiteral("Não foi possível exportar os dados da Empresa (1); nada foi alterado.\r\n") + erro,
                   MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    // The dump is whole: only now is anything of this company emptied.
    for (const char* tabela : {"cidade", "ncm", "cest", "secao", "grupo", "unidade"})
        dm->Connect->Execute(QStringLiteral("delete from ") + QLatin1String(tabela));
    // The load reads the dump from standard input. The -f option makes the client go on past a
    // failing statement instead of stopping.
    certo = opcoes(acessoDestino, destino, erro) && roda(carga, {QStringLiteral("--defaults-extra-file=") + acessoDestino.fileName(), QStringLiteral("-f"), destino.database}, arquivo, erro);
    if (certo) {
        TADOQuery empresa(nullptr, dm->Connect);
        empresa.SQL.Add(QStringLiteral("select REGIMEEMP from empresa"));
        empresa.Open();
        // Only a company whose REGIMEEMP is Simples Nacional has its NCM ICMS presets zeroed; an
        // empty empresa table skips this step.
        if (!empresa.IsEmpty() && empresa.Fields(0)->AsString() == QLatin1String("Simples Nacional"))
            dm->Connect->Execute(ZeraIcmsNcm());
    }
    // The data module's queries are reopened whether or not the load worked, so the forms show
    // what the tables now hold.
    for (const char* consulta : {"QuCidade", "QuNCM", "QuCEST", "QuSecao", "QuGrupo", "QuUnidade", "QuVendedor", "QuFornecedor",
                                 "QuCliente", "QuProduto", "QuPedido", "QuPedidoProd", "QuPedidoVenc", "QuVenda", "QuVendaProd",
                                 "QuVendaVenc"}) {
        TADOQuery* q = dm->Query(QLatin1String(consulta));
        q->Close();
        q->Open();
    }
    fecha();
    // A failed load comes after the six tables were emptied; the message asks the user to check
    // the data and repeat the import.
    if (!certo) {
        MessageDlg(QStringLiteral("A importação não foi concluída; confira os dados e repita a operação.\r\n") + erro,
                   MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    MessageBox(QStringLiteral("Operação efetuada com sucesso."), QStringLiteral("Confirmação"), mb::SystemModal);
}

} // namespace zedmar
