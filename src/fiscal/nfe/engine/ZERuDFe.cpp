/*
 * The family-neutral base of the fiscal document components. Initialize builds the configuration
 * and then the service table through virtual factories, and links the configuration to the SSL
 * facade. The service-table methods forward to that table, and the static ones forward to
 * TDFeServiceTable. SaveXmlFile, LogLine and RaiseError form one error path: a failure becomes an
 * "ERRO: " line sent to OnGerarLog, which may mark it handled; otherwise EZERuDFeException is
 * thrown. Mail goes through a linked component held by QPointer.
 */
#include "fiscal/nfe/engine/ZERuDFe.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/ZERuIntegrador.h"
#include "platform/net/ZERuMail.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

QString ExceptionMessage(const std::exception& e)
{
    // The engine's own exception types carry their text in Message(). Any other exception's what()
    // is decoded as local 8-bit text.
    if (const auto* own = dynamic_cast<const EZERuException*>(&e))
        return own->Message();
    if (const auto* mail = dynamic_cast<const EZERuMailException*>(&e))
        return mail->Message();
    if (const auto* integrador = dynamic_cast<const EIntegradorException*>(&e))
        return integrador->Message();
    return QString::fromLocal8Bit(e.what());
}

TZERuDFe::TZERuDFe() = default;

TZERuDFe::~TZERuDFe() = default;

void TZERuDFe::Initialize()
{
    // The configuration must exist first because the service table is built from it. The factories
    // are virtual, and virtual calls made during base construction would reach the base versions,
    // so the most derived constructor calls Initialize. serviceTable_ is null until then.
    configuracoes_ = CreateConfiguration();
    serviceTable_ = CreateServiceTable(*configuracoes_);
    // From here on every setter of the configuration forwards its change to the facade.
    configuracoes_->SetSSL(&ssl_);
    // Takes the namespace from the derived class; the base returns empty.
    ssl_.SetNameSpaceURI(GetNamespaceURI());
}

std::unique_ptr<TConfiguracoes> TZERuDFe::CreateConfiguration() { return std::make_unique<TConfiguracoes>(); }

std::unique_ptr<TDFeServiceTable> TZERuDFe::CreateServiceTable(TConfiguracoes& configuration)
{
    return std::make_unique<TDFeServiceTable>(configuration);
}

// Both links read as null once the linked component is destroyed, so callers must check them, as
// SendEmail does.
TZERuMail* TZERuDFe::MAIL() const { return mail_.data(); }
TZERuIntegrador* TZERuDFe::Integrador() const { return integrador_.data(); }

void TZERuDFe::SetMAIL(TZERuMail* mail) { mail_ = mail; }

void TZERuDFe::SetIntegrador(TZERuIntegrador* integrador) { integrador_ = integrador; }

// ------------------------------------------------------------------ service table

void TZERuDFe::LoadServiceParams(bool onlyIfNotLoaded) { serviceTable_->LoadServiceParams(onlyIfNotLoaded); }

QString TZERuDFe::GetSchemaName(const QString& service) const { return serviceTable_->GetSchemaName(service); }

QString TZERuDFe::VersionFromSchemaFileName(const QString& fileName) const
{
    return TDFeServiceTable::VersionFromSchemaFileName(fileName);
}

QString TZERuDFe::FormatVersion(double version) const { return TDFeServiceTable::FormatVersion(version); }

double TZERuDFe::ParseVersion(const QString& text) const { return TDFeServiceTable::ParseVersion(text); }

QString TZERuDFe::GetSchemaFilePath(const QString& stem, double& version)
{
    return serviceTable_->GetSchemaFilePath(stem, version);
}

double TZERuDFe::ReadServiceVersion(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                                    const QString& service, double version)
{
    return serviceTable_->ReadServiceVersion(modelPrefix, uf, environment, service, version);
}

QString TZERuDFe::ReadServiceURL(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                                 const QString& service, double version)
{
    return serviceTable_->ReadServiceURL(modelPrefix, uf, environment, service, version);
}

void TZERuDFe::ReadServiceParams(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                                 const QString& service, double& version, QString& url, QString& serviceNamespace,
                                 QString& soapAction)
{
    serviceTable_->ReadServiceParams(modelPrefix, uf, environment, service, version, url, serviceNamespace, soapAction);
}

QString TZERuDFe::ReadVersionedKey(const QString& section, const QString& service, double& version)
{
    return serviceTable_->ReadVersionedKey(section, service, version);
}

// ------------------------------------------------------------------ files, log, errors

bool TZERuDFe::SaveXmlFile(const QString& fileName, const QString& content, bool addDeclaration, const QString& folder)
{
    Q_UNUSED(addDeclaration) // Unicode text is always written as UTF-8 with its declaration.
    try {
        // Both '/' and '\' count as separators, and the name is the text after the last one.
        // "a\b/n.xml" gives the folder "a\b/" and the name "n.xml". "n.xml" alone has cut -1, so
        // the folder comes from `folder` or, failing that, PathSalvar.
        static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
        const qsizetype cut = fileName.lastIndexOf(separator);
        const QString name = fileName.mid(cut + 1);
        // A blank name, including a fileName that ends in a separator, raises an error.
        if (name.trimmed().isEmpty())
            throw EZERuDFeException(QStringLiteral("Nome de arquivo não informado"));
        QString path = cut >= 0 ? fileName.left(cut + 1) : folder;
        if (path.isEmpty())
            path = Configuracoes().Arquivos().PathSalvar();
        path = PathWithDelim(path);

        QString text = content;
        // Every occurrence of the literal "<-><->" is removed from the content before writing.
        text.remove(QStringLiteral("<-><->"));
        // A declaration of another encoding would lie about the UTF-8 bytes written below.
        if (!DeclaresUtf8(text))
            text = Utf8XmlDeclaration() + RemoveXmlDeclaration(text);

        // mkpath creates the whole chain of folders and succeeds when they already exist.
        if (!QDir().mkpath(path))
            throw EZERuDFeException(QStringLiteral("Não foi possível criar a pasta ") + path);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any earlier file intact.
        QSaveFile file(path + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            throw EZERuDFeException(file.errorString() + QStringLiteral(": ") + path + name);
        return true;
    } catch (const std::exception& e) {
        // Every failure above ends here, so the method returns false only when the log handler
        // marked the error handled.
        RaiseError(QStringLiteral("Erro ao salvar."), &e);
        return false;
    }
}

void TZERuDFe::LogLine(const QString& line, bool& handled)
{
    // handled is reset so a value left by the caller never counts. An empty line or a missing
    // handler leaves it false.
    handled = false;
    if (!line.isEmpty() && OnGerarLog)
        OnGerarLog(line, handled);
}

void TZERuDFe::RaiseError(const QString& message, const std::exception* cause)
{
    QString text = message;
    // An operation without a text of its own passes the cause on as it is.
    if (cause)
        text += (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + ExceptionMessage(*cause);
    bool handled = false;
    LogLine(QStringLiteral("ERRO: ") + text, handled);
    if (!handled)
        throw EZERuDFeException(text);
}

void TZERuDFe::SendEmail(const QString& recipient, const QString& subject, const QStringList& body,
                         const QStringList& cc, const QStringList& attachments, QIODevice* stream,
                         const QString& streamName, const QStringList& replyTo, const QStringList& bcc)
{
    TZERuMail* mail = MAIL();
    // This error is thrown directly rather than through RaiseError, so the log handler cannot
    // suppress it.
    if (!mail)
        throw EZERuDFeException(QStringLiteral("Componente ZERuMail não associado"));
    mail->Compose(recipient, subject, body, cc, bcc, replyTo);
    // The stream attachment is added before the file attachments.
    if (stream)
        mail->AddAttachment(stream, streamName);
    for (const QString& file : attachments)
        mail->AddAttachment(file);
    mail->Send();
}
