#pragma once
// The file exchange with the Integrador, an outside fiscal program that takes requests as XML
// files in its input folder and leaves each answer in its output folder, marked with the
// session number of the request. The request flow sends an NFC-e request through it when one
// is linked to the component; the program itself links none.

#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLeitor.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class EIntegradorException : public std::runtime_error {
public:
    explicit EIntegradorException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

class EComandoIntegradorException : public EIntegradorException {
public:
    using EIntegradorException::EIntegradorException;
};

class TIntegradorResposta {
public:
    TLeitor Leitor;
    int Identificador = 0;
    QString Codigo;
    QString Valor;

    void Clear();
    void ReadXml(const QString& text);
};

/// One command file and the wait for its answer.
class TComandoIntegrador {
public:
    TComandoIntegrador();

    QString PastaInput() const { return input_; }
    void SetPastaInput(const QString& folder);
    QString PastaOutput() const { return output_; }
    void SetPastaOutput(const QString& folder);
    /// Empty: no backup copies.
    QString PastaBackup;
    /// Seconds to wait for the answer (at least 25 are waited).
    int Timeout = 30;
    bool ErroTimeout = false;
    QString ErrorText;
    QString LastResponse;
    TIntegradorResposta Resposta;

    /// Receives each log line (the owning component's WriteLog).
    std::function<void(const QString&)> Log;
    /// How the exchange waits between looks at the folders; the time it waits is measured on
    /// zedmar::Clock, so a test can make the sleep advance a frozen clock instead.
    std::function<void(int milliseconds)> Sleep;

    void Clear();
    /// Writes the command and waits for its answer; `timeoutSeconds` below 1 means Timeout.
    QString SendCommand(int numeroSessao, const QString& fileStem, const QString& command, int timeoutSeconds);
    /// The text of the answer file of this session (deleted once read), or empty.
    QString AguardaArqResposta(int numeroSessao);
    /// The command written under a temporary name first and then renamed to ".xml", so the
    /// Integrador never reads half a file; returns the ".xml" name.
    QString CreateCommandFile(const QString& name, const QString& text);
    void SaveBackupCopy(const QString& name, const QString& text);
    QString ExtractAnswer(const QString& text);

private:
    void log(const QString& text) const;
    [[noreturn]] void raise(const QString& text) const;
    QString input_;
    QString output_;
};

class TMetodo {
public:
    bool AddParameters = true;
};

class TZERuIntegrador : public QObject {
    Q_OBJECT
public:
    explicit TZERuIntegrador(QObject* parent = nullptr);

    TGerador Gerador;
    TComandoIntegrador ComandoIntegrador;
    TMetodo Metodo;
    QString MethodName;
    QString ComponentName;
    int NumeroSessao = 0;
    /// "name=value" lines, in the order they are written.
    QStringList Parameters;
    /// The parts of the last answer, split at "|".
    QStringList Responses;
    /// Empty: no log file.
    QString ArqLOG;
    std::function<void(const QString& message, bool& handled)> OnGravarLog;
    std::function<void(int& numeroSessao)> OnGetNumeroSessao;

    QString PastaInput() const { return ComandoIntegrador.PastaInput(); }
    void SetPastaInput(const QString& v) { ComandoIntegrador.SetPastaInput(v); }
    QString PastaOutput() const { return ComandoIntegrador.PastaOutput(); }
    void SetPastaOutput(const QString& v) { ComandoIntegrador.SetPastaOutput(v); }
    QString PastaBackup() const { return ComandoIntegrador.PastaBackup; }
    void SetPastaBackup(const QString& v) { ComandoIntegrador.PastaBackup = v; }
    int Timeout() const { return ComandoIntegrador.Timeout; }
    void SetTimeout(int seconds) { ComandoIntegrador.Timeout = seconds; }
    bool ErroTimeout() const { return ComandoIntegrador.ErroTimeout; }

    void Clear();
    /// Sets the value of parameter `name`, in its place when it is there already, else last.
    void SetParameter(const QString& name, const QString& value);
    void SetMethodName(const QString& name, bool homologacao);
    /// Sends the command and returns the answer; Responses holds its parts.
    QString Send(bool addNumeroSessao = true);
    void WriteLog(const QString& text);
    int NewSessionNumber();
    QString BuildCommand();
};
