/*
 * Finds the local server's data folder, stops and starts that server with a status check after
 * each step, and copies a folder file by file with a size check afterwards. ofereceCopia chains
 * these steps: it closes the data module's queries and connection, stops the server, copies,
 * starts the server again whatever the copy's outcome, reopens the connection, and only then
 * records DATABACKUP. A failed copy is removed and reported; a good one ends with the program's
 * restart.
 */
#include "app/CopiaSeguranca.h"

#include "app/FrmLogin.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/os/SystemServices.h"
#include "platform/server/EmbeddedServer.h"
#include "platform/services/Session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

namespace zedmar {
namespace {

EmbeddedServer servidorLocal()
{
    // The login's ServidorLocal callback decides the server settings when it is set; otherwise the
    // settings come from the program home.
    return EmbeddedServer(TFrmLogin::ServidorLocal ? TFrmLogin::ServidorLocal() : ServerSettings::forProgramHome());
}

/// Relative path → size of every file below `pasta`.
QHash<QString, qint64> arquivos(const QString& pasta)
{
    QHash<QString, qint64> lista;
    const QDir base(pasta);
    // Hidden and system files count as data too, and keys are relative paths, so listing the copy
    // the same way lets the two lists be compared key by key.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        lista.insert(base.relativeFilePath(it.filePath()), it.fileInfo().size());
    }
    return lista;
}

} // namespace

QString PastaDadosAtiva()
{
    return QDir::cleanPath(servidorLocal().dataDir());
}

QString PastaCopiaDados(const QDateTime& quando)
{
    // The name stops at the minute, so two copies in the same minute share one folder and the
    // second overwrites the first one's files.
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Data5_") + quando.toString(QStringLiteral("ddMMyyyy-hh-mm")));
}

bool ParaServidorLocal(QString& erro)
{
    EmbeddedServer servidor = servidorLocal();
    try {
        // stop() runs only on a running server; a stopped one goes straight to the check below.
        if (servidor.status() == EmbeddedServer::Status::Running)
            servidor.stop();
    } catch (const ServerError& e) {
        erro = e.message();
        return false;
    }
    // The status is read again after stop(), so the copy never starts while the server still
    // reports itself running.
    if (servidor.status() == EmbeddedServer::Status::Running) {
        erro = QStringLiteral("O servidor de dados não parou.");
        return false;
    }
    return true;
}

bool IniciaServidorLocal(QString& erro)
{
    EmbeddedServer servidor = servidorLocal();
    try {
        servidor.start();
    } catch (const ServerError& e) {
        erro = e.message();
        return false;
    }
    // A start that throws nothing can still leave the server down, so the status decides the
    // result.
    if (servidor.status() != EmbeddedServer::Status::Running) {
        erro = QStringLiteral("O servidor de dados não iniciou.");
        return false;
    }
    return true;
}

bool CopiaPastaConferida(const QString& origem, const QString& destino, QString& erro)
{
    const QHash<QString, qint64> fonte = arquivos(origem);
    if (!QFileInfo(origem).isDir()) {
        erro = QStringLiteral("Pasta não encontrada: ") + origem;
        return false;
    }
    const QDir alvo(destino);
    if (!QDir().mkpath(destino)) {
        erro = QStringLiteral("Não foi possível criar a pasta ") + destino;
        return false;
    }
    // Empty folders are part of the data (a database without tables is a folder).
    QDirIterator pastas(origem, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(origem);
    while (pastas.hasNext()) {
        pastas.next();
        QDir().mkpath(alvo.filePath(base.relativeFilePath(pastas.filePath())));
    }
    for (auto it = fonte.cbegin(); it != fonte.cend(); ++it) {
        const QString para = alvo.filePath(it.key());
        // QFile::copy does not overwrite an existing file, so a leftover from an earlier copy into
        // the same folder is removed first.
        QFile::remove(para);
        if (!QFile::copy(base.filePath(it.key()), para)) {
            erro = QStringLiteral("Não foi possível copiar ") + it.key();
            return false;
        }
    }
    const QHash<QString, qint64> copia = arquivos(destino);
    for (auto it = fonte.cbegin(); it != fonte.cend(); ++it)
        if (copia.value(it.key(), -1) != it.value()) {
            erro = QStringLiteral("A cópia de ") + it.key() + QStringLiteral(" está incompleta.");
            return false;
        }
    return true;
}

namespace {

void ofereceCopia(QWidget* owner, const QString& legendaPergunta, const QString& legendaSucesso)
{
    // Only session mode "L" makes the copy here; any other mode gets only the notice.
    if (Session::current().mode() != QLatin1String("L")) {
        ShowMessage(QStringLiteral("Por precaução faça o backup dos dados no SERVIDOR antes de prosseguir, pois os processos aqui executados serão irreversíveis."));
        return;
    }
    TDM* dm = DM();
    TADOQuery* config = dm->QuConfig;
    config->Close();
    config->Open();
    // One copy a day: when DATABACKUP already holds today's date, the offer is skipped without a
    // question.
    if (config->FieldByName(QStringLiteral("DATABACKUP"))->AsDateTime().date() == Clock::today())
        return;
    if (MessageBox(QStringLiteral("Deseja que o ZDMR faça um Backup antes de prosseguir ? \"Recomendado.\""), legendaPergunta,
                   mb::YesNo)
        != MsgResult::Yes)
        return;

    auto progresso = std::make_unique<ProgressoAguarde>(owner, QStringLiteral("Efetuando Backup dos Dados"));
    const QString copia = PastaCopiaDados(Clock::now());
    QString erro;
    // Every query and the connection are closed before the server stops, so nothing reads through
    // them while the folder is copied.
    config->Close();
    dm->CloseQueries();
    dm->Connect->Close();
    const bool parou = ParaServidorLocal(erro);
    const bool copiou = parou && CopiaPastaConferida(PastaDadosAtiva(), copia, erro);
    QString erroInicio;
    // The server is started again even when the stop or the copy failed; the start's error is
    // shown only when no earlier error was set.
    const bool voltou = IniciaServidorLocal(erroInicio);
    if (erro.isEmpty())
        erro = erroInicio;
    if (voltou) {
        try {
            dm->Connect->Open();
            // DATABACKUP is written only after a checked copy, so a failed copy is offered again
            // the same day.
            if (copiou)
                dm->Connect->Execute(QStringLiteral("update config set DATABACKUP = :hoje"), {{QStringLiteral("hoje"), Clock::today()}});
            config->Open();
        } catch (const EDatabaseError& e) {
            erro = e.Message;
        }
    }
    progresso.reset();
    if (!copiou || !voltou || !erro.isEmpty()) {
        // A partial copy is removed so that its folder never passes for a good one; a good copy
        // stays even when the restart failed.
        if (!copiou)
            QDir(copia).removeRecursively();
        MessageDlg(QStringLiteral("Não foi possível fazer o backup dos dados.\r\n") + erro, MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    MessageBox(QStringLiteral("Operação efetuada com sucesso.\r\nO Zdmr será reiniciado."), legendaSucesso, mb::SystemModal);
    SystemServices::instance().restartProgram(2000);
}

} // namespace

void CopiaSegurancaDados(QWidget* owner)
{
    ofereceCopia(owner, QString(), QString());
}

void OfereceCopiaSeguranca(QWidget* owner)
{
    ofereceCopia(owner, QStringLiteral("ATENÇÂO"), QStringLiteral("Atenção"));
}

} // namespace zedmar
