/*
 * Sends a command to the Integrador through shared folders. TZERuIntegrador collects a method, a
 * component and name=value parameters, draws a session number, and renders them into an
 * Integrador/Identificador/Componente/Metodo XML command. TComandoIntegrador drops that command as
 * a file in the input folder and polls the output folder for the answer carrying the same session
 * number. The answer is parsed into TIntegradorResposta, reduced to its retorno or Resposta
 * content, and split on '|'. Log lines from both classes go through WriteLog, and failures throw
 * EComandoIntegradorException or EIntegradorException.
 */
#include "fiscal/nfe/engine/ZERuIntegrador.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

// ------------------------------------------------------------------ TIntegradorResposta

void TIntegradorResposta::Clear()
{
    Identificador = 0;
    Codigo.clear();
    Valor.clear();
}

void TIntegradorResposta::ReadXml(const QString& text)
{
    Leitor.Arquivo = text;
    Leitor.Grupo = text;
    // Fields are set only when their groups are found, so earlier values remain unless Clear ran
    // first, as TComandoIntegrador::Clear does before each send.
    if (Leitor.ExtractGroup(1, QStringLiteral("Integrador")).isEmpty())
        return;
    if (!Leitor.ExtractGroup(2, QStringLiteral("Identificador")).isEmpty())
        Identificador = Leitor.ReadInt(QStringLiteral("valor"));
    if (!Leitor.ExtractGroup(2, QStringLiteral("IntegradorResposta")).isEmpty()) {
        Codigo = Leitor.ReadText(QStringLiteral("Codigo"));
        Valor = Leitor.ReadText(QStringLiteral("Valor"));
    }
}

// ------------------------------------------------------------------ TComandoIntegrador

TComandoIntegrador::TComandoIntegrador()
    : Sleep([](int ms) { QThread::msleep(ulong(ms)); }), input_(QStringLiteral("C:\\Integrador\\Input\\")), output_(QStringLiteral("C:\\Integrador\\Output\\"))
{
}

// An empty folder stays empty, which makes file names relative to the working directory; otherwise
// a trailing separator is added so file names can be appended directly.
void TComandoIntegrador::SetPastaInput(const QString& folder) { input_ = folder.isEmpty() ? folder : PathWithDelim(folder); }
void TComandoIntegrador::SetPastaOutput(const QString& folder) { output_ = folder.isEmpty() ? folder : PathWithDelim(folder); }

void TComandoIntegrador::Clear()
{
    ErrorText.clear();
    ErroTimeout = false;
    LastResponse.clear();
    Resposta.Clear();
}

void TComandoIntegrador::log(const QString& text) const
{
    if (Log)
        Log(text);
}

void TComandoIntegrador::raise(const QString& text) const
{
    log(QStringLiteral("EComandoIntegradorException: ") + text);
    throw EComandoIntegradorException(text);
}

QString TComandoIntegrador::SendCommand(int numeroSessao, const QString& fileStem, const QString& command,
                                        int timeoutSeconds)
{
    // Example: input folder "in/", stem "Metodo-X" and session 42 give "in/metodo-x-42"; ".tmp"
    // and ".xml" are added to this later.
    const QString baseName = input_ + fileStem.toLower() + QLatin1Char('-') + QString::number(numeroSessao);
    QString commandFile = CreateCommandFile(baseName, command);

    // A timeout below 1 uses Timeout, and any result under 25 seconds is raised to 25; for example
    // 10 becomes 25, while 60 stays 60.
    const int wait = std::max(timeoutSeconds < 1 ? Timeout : timeoutSeconds, 25);
    const QDateTime deadline = zedmar::Clock::now().addSecs(wait);
    QDateTime nextCheck = zedmar::Clock::now().addSecs(5);

    QString answer = AguardaArqResposta(numeroSessao);
    while (answer.isEmpty() && zedmar::Clock::now() < deadline) {
        Sleep(100);
        answer = AguardaArqResposta(numeroSessao);
        // Re-sending is considered only when no answer has arrived and the 5-second check time has
        // passed.
        if (!answer.isEmpty() || zedmar::Clock::now() <= nextCheck)
            continue;
        nextCheck = nextCheck.addSecs(5);
        // Not taken yet: the Integrador may have missed it; the command goes in again.
        if (QFileInfo::exists(commandFile)) {
            log(QStringLiteral("Apagando arquivo não processado: ") + commandFile);
            QFile::remove(commandFile);
            // The time-of-day suffix makes the rewritten command a different file from the one
            // just deleted.
            commandFile = CreateCommandFile(baseName + QLatin1Char('-') + zedmar::Clock::now().toString(QStringLiteral("HHmmss")),
                                            command);
        }
    }
    // A command still lying in the input folder is removed before returning or throwing, so the
    // Integrador does not act on it after the caller has given up.
    if (QFileInfo::exists(commandFile)) {
        log(QStringLiteral("Apagando arquivo: ") + commandFile);
        QFile::remove(commandFile);
    }
    if (answer.isEmpty()) {
        ErroTimeout = true;
        raise(QStringLiteral("Sem Resposta do Integrador"));
    }
    SaveBackupCopy(fileStem + QStringLiteral("-resposta-") + QString::number(numeroSessao) + QStringLiteral(".xml"), answer);
    log(QStringLiteral("RespostaIntegrador: ") + answer);
    LastResponse = answer;
    // Resposta is filled before the code check; an "EE" code returns the whole answer, so the
    // caller sees the error document itself.
    Resposta.ReadXml(answer);
    if (Resposta.Codigo == QLatin1String("EE"))
        return answer;
    return ExtractAnswer(answer);
}

QString TComandoIntegrador::AguardaArqResposta(int numeroSessao)
{
    log(zedmar::Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - AguardaArqResposta, sessao: ")
        + QString::number(numeroSessao));
    // Files are taken in name order; answers for other sessions are left in place for their own
    // callers.
    const QStringList files = QDir(output_).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    Sleep(50);
    for (const QString& name : files) {
        const QString path = output_ + name;
        QString text;
        // Up to five opens, 500 ms apart, give a file that is still being written time to become
        // readable; if every open fails, the text stays empty and cannot match.
        for (int attempt = 0; attempt < 5; ++attempt) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) {
                text = QString::fromUtf8(f.readAll());
                break;
            }
            if (attempt < 4)
                Sleep(500);
        }
        const QString identificador = ElementContent(text, QStringLiteral("Identificador"));
        bool ok = false;
        // ElementContent ignores case, so "<valor>" also matches; a missing or non-numeric value
        // fails toInt and the file is skipped.
        const int valor = ElementContent(identificador, QStringLiteral("Valor")).toInt(&ok);
        if (ok && valor == numeroSessao) {
            // The matched answer file is deleted so that no later poll finds it again.
            QFile::remove(path);
            return text.trimmed();
        }
    }
    return {};
}

QString TComandoIntegrador::CreateCommandFile(const QString& name, const QString& text)
{
    // Writing to ".tmp" and renaming afterwards keeps the polling side from seeing a half-written
    // ".xml".
    const QString temporary = name + QStringLiteral(".tmp");
    {
        QDir().mkpath(QFileInfo(temporary).absolutePath());
        QFile f(temporary);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    log(QStringLiteral("Criando arquivo: ") + temporary);
    if (!QFileInfo::exists(temporary))
        raise(QStringLiteral("Erro ao criar o arquivo: ") + temporary);
    // The backup is taken from the command text before the rename, so it exists even when the
    // rename fails.
    SaveBackupCopy(name, text);
    const QString final = name + QStringLiteral(".xml");
    log(QStringLiteral("Renomeando arquivo: ") + temporary + QStringLiteral(" para: ") + final);
    // QFile::rename does not replace an existing file, so any earlier file of that name is removed
    // first.
    QFile::remove(final);
    if (!QFile::rename(temporary, final))
        raise(QStringLiteral("Erro ao renomear o arquivo: ") + temporary + QStringLiteral(" para: ") + final);
    return final;
}

void TComandoIntegrador::SaveBackupCopy(const QString& name, const QString& text)
{
    if (PastaBackup.isEmpty())
        return;
    // Backups go to one folder per day, PastaBackup/yyyyMMdd/; an empty PastaBackup turns backups
    // off.
    const QString folder = PathWithDelim(PathWithDelim(PastaBackup) + zedmar::Clock::today().toString(QStringLiteral("yyyyMMdd")));
    QDir().mkpath(folder);
    // completeBaseName drops the folder and the last suffix, so "in/x-42" and "x-resposta-42.xml"
    // both become ".xml" files in the backup folder; an existing copy with the same name is
    // overwritten.
    QFile f(folder + QFileInfo(name).completeBaseName() + QStringLiteral(".xml"));
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

QString TComandoIntegrador::ExtractAnswer(const QString& text)
{
    // retorno is preferred over Resposta; an Erro element sets ErrorText without changing the
    // result.
    QString result = ElementContent(text, QStringLiteral("retorno"));
    if (result.isEmpty())
        result = ElementContent(text, QStringLiteral("Resposta"));
    const QString error = ElementContent(text, QStringLiteral("Erro"));
    if (!error.isEmpty())
        ErrorText = error;
    // With neither content nor an error, the whole answer is returned; with only an error, the
    // result is empty and Send then raises ErrorText.
    if (result.isEmpty() && ErrorText.isEmpty())
        return text;
    return result;
}

// ------------------------------------------------------------------ TZERuIntegrador

TZERuIntegrador::TZERuIntegrador(QObject* parent) : QObject(parent)
{
    // Routes the command's log lines through WriteLog, so OnGravarLog and ArqLOG apply to them as
    // well.
    ComandoIntegrador.Log = [this](const QString& text) { WriteLog(text); };
}

void TZERuIntegrador::Clear()
{
    NumeroSessao = 0;
    MethodName.clear();
    ComponentName.clear();
    Parameters.clear();
}

void TZERuIntegrador::SetParameter(const QString& name, const QString& value)
{
    const QString line = name + QLatin1Char('=') + value;
    // A parameter is matched by its "name=" prefix and replaced in place, keeping its position;
    // only the first match changes.
    for (QString& existing : Parameters)
        if (existing.startsWith(name + QLatin1Char('='))) {
            existing = line;
            return;
        }
    Parameters << line;
}

void TZERuIntegrador::SetMethodName(const QString& name, bool homologacao)
{
    // Homologation methods get an "H" in front, so "EnviarDados" becomes "HEnviarDados".
    MethodName = homologacao ? QStringLiteral("H") + name : name;
}

int TZERuIntegrador::NewSessionNumber()
{
    // bounded(999999) yields 0 to 999998; OnGetNumeroSessao may replace the value, and a result of
    // zero or less falls back to the random value.
    const int random = int(QRandomGenerator::global()->bounded(999999));
    int number = random;
    if (OnGetNumeroSessao)
        OnGetNumeroSessao(number);
    return number > 0 ? number : random;
}

QString TZERuIntegrador::BuildCommand()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    // Output is unindented, and the Gerador buffer and alerts are reset so that each call renders
    // exactly one command.
    Gerador.Opcoes.IdentarXML = false;
    Gerador.WriteGroup(QStringLiteral("Integrador"));
    Gerador.WriteGroup(QStringLiteral("Identificador"));
    Gerador.WriteField(TXmlFieldType::xfText, QString(), QStringLiteral("Valor"), 1, 99, 1, QString::number(NumeroSessao),
                       QString(), false);
    Gerador.WriteGroup(QStringLiteral("/Identificador"));
    Gerador.WriteGroup(QStringLiteral("Componente ") + XmlAttr(QStringLiteral("Nome"), ComponentName));
    Gerador.WriteGroup(QStringLiteral("Metodo ") + XmlAttr(QStringLiteral("Nome"), MethodName));
    if (Metodo.AddParameters) {
        Gerador.WriteGroup(QStringLiteral("Parametros"));
        for (const QString& line : std::as_const(Parameters)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // The split happens at the first '=', so "xml=a=b" gives name "xml" and value "a=b"; a
            // line without '=' gets an empty value.
            const QString name = eq < 0 ? line : line.left(eq);
            const QString value = eq < 0 ? QString() : line.mid(eq + 1);
            Gerador.WriteGroup(QStringLiteral("Parametro"));
            Gerador.WriteField(TXmlFieldType::xfText, QString(), QStringLiteral("Nome"), 1, 99, 1, name, QString(), false);
            // A value containing CDATA is appended raw so that WriteField does not escape its
            // markup.
            if (value.contains(QLatin1String("<![CDATA[")))
                Gerador.AppendRawXml(QStringLiteral("<Valor>") + value + QStringLiteral("</Valor>"));
            else
                Gerador.WriteField(TXmlFieldType::xfText, QString(), QStringLiteral("Valor"), 1, 99, 1, value, QString(), false);
            Gerador.WriteGroup(QStringLiteral("/Parametro"));
        }
        Gerador.WriteGroup(QStringLiteral("/Parametros"));
    }
    Gerador.WriteGroup(QStringLiteral("/Metodo"));
    Gerador.WriteGroup(QStringLiteral("/Componente"));
    Gerador.WriteGroup(QStringLiteral("/Integrador"));
    return Gerador.ArquivoFormatoXML;
}

QString TZERuIntegrador::Send(bool addNumeroSessao)
{
    Responses.clear();
    ComandoIntegrador.Clear();
    NumeroSessao = NewSessionNumber();
    // The session parameter goes in front of the others and is stored in Parameters itself.
    if (addNumeroSessao)
        Parameters.prepend(QStringLiteral("numeroSessao=") + QString::number(NumeroSessao));
    const QString command = BuildCommand();
    const auto raise = [this](const QString& text) {
        WriteLog(QStringLiteral("EIntegradorException: ") + text);
        throw EIntegradorException(text);
    };
    // This check comes after BuildCommand, so the command is built even when the method name is
    // missing; raise then throws.
    if (MethodName.isEmpty())
        raise(QStringLiteral("NomeMetodo não definido"));
    const QString stem = MethodName + QLatin1Char('-') + zedmar::Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    WriteLog(QStringLiteral("Sessão: ") + QString::number(NumeroSessao) + QStringLiteral(", Dados: ") + command);
    QString answer = ComandoIntegrador.SendCommand(NumeroSessao, stem, command, 0);
    WriteLog(QStringLiteral("Sessão: ") + QString::number(NumeroSessao) + QStringLiteral(", Resposta: ") + answer);
    if (answer.isEmpty())
        raise(ComandoIntegrador.ErrorText.isEmpty() ? QStringLiteral("Sem resposta do Integrador") : ComandoIntegrador.ErrorText);
    // A leading backslash and quote are stripped before the answer is split.
    if (answer.startsWith(QLatin1String("\\\"")))
        answer.remove(0, 2);
    // Each '|'-separated field becomes one entry of Responses.
    Responses = answer.split(QLatin1Char('|'));
    return answer;
}

void TZERuIntegrador::WriteLog(const QString& text)
{
    bool handled = false;
    if (OnGravarLog)
        OnGravarLog(text, handled);
    // A handler that sets handled, or an empty ArqLOG, keeps the line out of the file; otherwise
    // the line is appended with a millisecond timestamp and a CRLF.
    if (handled || ArqLOG.isEmpty())
        return;
    QFile f(ArqLOG);
    if (f.open(QIODevice::Append))
        f.write((zedmar::Clock::now().toString(QStringLiteral("dd/MM/yy HH:mm:ss:zzz")) + QStringLiteral(" - ") + text
                 + QStringLiteral("\r\n"))
                    .toUtf8());
}
