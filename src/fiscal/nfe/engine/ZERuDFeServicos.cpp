/*
 * Reads the NF-e component's web-service table. An INI text held in memory is parsed into
 * case-insensitive sections. For a model, state and environment, the table yields the service URL,
 * the namespace, the SOAP action and the layout version, and it follows "Usar" redirections
 * between sections. Versions are matched exactly first; otherwise the lookup falls back to the
 * highest listed version not above the one asked. The schema folder's file list is cached per
 * folder, and a schema file found there can override the version taken from the table.
 */
#include "fiscal/nfe/engine/ZERuDFeServicos.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace {

// Wraps a section, service or file name in double quotes for the error messages.
QString q(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

} // namespace

void TMemIniServicos::SetLines(const QStringList& lines)
{
    // Blank lines and lines starting with ';' are skipped, and names compare case-insensitively. A
    // repeated section header continues the earlier section, and a repeated key overwrites its
    // value, so the last one wins.
    sections_.clear();
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = nullptr;
            for (Section& s : sections_)
                if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                    current = &s;
            if (!current) {
                sections_.append(Section{name, {}});
                current = &sections_.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Key lines before any section header, without '=', or with '=' first (an empty key) are
        // dropped.
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (auto& kv : current->keys)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
                kv.second = value;
                replaced = true;
            }
        if (!replaced)
            current->keys.append({key, value});
    }
}

const TMemIniServicos::Section* TMemIniServicos::find(const QString& name) const
{
    for (const Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool TMemIniServicos::SectionExists(const QString& section) const { return find(section) != nullptr; }

QString TMemIniServicos::ReadString(const QString& section, const QString& key) const
{
    if (const Section* s = find(section))
        for (const auto& kv : s->keys)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                return kv.second;
    return {};
}

QStringList TMemIniServicos::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = find(section))
        for (const auto& kv : s->keys)
            keys << kv.first;
    return keys;
}

// ------------------------------------------------------------------ TDFeServiceTable

QString TDFeServiceTable::FormatVersion(double version)
{
    // Writes two decimals to match table keys and schema names, e.g. 4 gives "4.00". Zero or a
    // negative value gives an empty string.
    if (version <= 0)
        return {};
    return QString::number(version, 'f', 2);
}

double TDFeServiceTable::ParseVersion(const QString& text)
{
    bool ok = false;
    QString t = text.trimmed();
    // Accepts a comma as decimal separator, so " 3,10 " gives 3.1. Unparseable text yields 0,
    // which callers treat as no version.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

QString TDFeServiceTable::VersionFromSchemaFileName(const QString& fileName)
{
    // For "stem_v4.00.xsd" this gives "4.00". Without ".xsd" the rest after the first "_v" is
    // returned, and without "_v" the result is empty.
    const qsizetype at = fileName.indexOf(QLatin1String("_v"));
    if (at < 0)
        return {};
    const qsizetype start = at + 2;
    const qsizetype end = fileName.indexOf(QLatin1String(".xsd"), start, Qt::CaseInsensitive);
    return end < 0 ? fileName.mid(start) : fileName.mid(start, end - start);
}

void TDFeServiceTable::LoadServiceParams(bool onlyIfNotLoaded)
{
    if (onlyIfNotLoaded && loaded_)
        return;
    TWebServicesConf& ws = config_.WebServices();
    // A list holding only one blank line counts as empty, so the parameters are loaded in that
    // case too.
    if (ws.Params().isEmpty() || (ws.Params().size() == 1 && ws.Params().first().trimmed().isEmpty()))
        ws.LoadParams();
    ini_.SetLines(ws.Params());
    loaded_ = true;
}

QString TDFeServiceTable::ReadVersionedKey(const QString& section, const QString& service, double& version)
{
    LoadServiceParams(true);
    if (!ini_.SectionExists(section))
        return {};
    // Keys look like "SERVICE_4.00", with the service upper-cased and the version in two decimals.
    const QString prefix = service.toUpper() + QLatin1Char('_');
    const QString wanted = prefix + QString::number(version, 'f', 2);
    QString value = ini_.ReadString(section, wanted);
    // With no exact key, version becomes the highest listed one not above the asked one. E.g.
    // asked 4.00 with keys SERVICE_3.10 and SERVICE_4.10 picks 3.10 and sets version to 3.1.
    if (value.isEmpty()) {
        const double asked = version;
        version = 0;
        QString chosen;
        for (const QString& key : ini_.ReadSection(section)) {
            const QString upper = key.toUpper();
            if (!upper.startsWith(prefix))
                continue;
            const double v = ParseVersion(upper.mid(prefix.size()));
            // The 1e-9 tolerance keeps a parsed version equal to the asked one from being lost to
            // rounding.
            if (v > version && v <= asked + 1e-9) {
                version = v;
                chosen = key;
            }
        }
        // If no versioned key qualifies, version is left at 0 and the unversioned key named after
        // the service is read instead.
        value = version > 0 ? ini_.ReadString(section, chosen) : ini_.ReadString(section, service);
    }
    return value;
}

void TDFeServiceTable::ReadServiceParams(const QString& modelPrefix, const QString& uf,
                                         TfisTipoAmbiente environment, const QString& service,
                                         double& version, QString& url, QString& serviceNamespace,
                                         QString& soapAction)
{
    if (modelPrefix.isEmpty())
        throw EZERuDFeException(QStringLiteral("ModeloDFe não pode ser vazio"));
    if (uf.isEmpty())
        throw EZERuDFeException(QStringLiteral("UF não pode ser vazia"));
    LoadServiceParams(true);
    const QString resource = config_.WebServices().ResourceName;
    // E.g. prefix "NFe", uf "SP" and production give section "NFe_SP_P". Every other environment
    // uses the "_H" section.
    QString section = modelPrefix + QLatin1Char('_') + uf + QLatin1Char('_')
                      + (environment == TfisTipoAmbiente::taProducao ? QStringLiteral("P") : QStringLiteral("H"));
    QStringList visited;
    double v = version;
    // The WSDL and SoapAction entries name other sections. The namespace and the action are read
    // there under the same service key, starting from the version the URL lookup settled on, since
    // v is shared by reference.
    const auto lookup = [&] {
        url = ReadVersionedKey(section, service, v);
        const QString wsdl = ini_.ReadString(section, QStringLiteral("WSDL"));
        serviceNamespace = wsdl.isEmpty() ? QString() : ReadVersionedKey(wsdl, service, v);
        const QString soap = ini_.ReadString(section, QStringLiteral("SoapAction"));
        soapAction = soap.isEmpty() ? QString() : ReadVersionedKey(soap, service, v);
    };
    lookup();
    // While a section has no URL, its "Usar" key names the next section to try, and each hop
    // restarts from the asked version. The visited list is checked before existence, so a cycle
    // reports as circular rather than missing.
    while (url.isEmpty()) {
        bool seen = false;
        for (const QString& s : visited)
            seen = seen || s.compare(section, Qt::CaseInsensitive) == 0;
        if (seen)
            throw EZERuDFeException(QStringLiteral("Redirecionamento circular detectado: Sessão ") + q(section)
                                    + QStringLiteral(" no arquivo ") + q(resource));
        visited << section;
        if (!ini_.SectionExists(section))
            throw EZERuDFeException(QStringLiteral("Sessão ") + q(section) + QStringLiteral(", não encontrada no arquivo ") + q(resource));
        const QString next = ini_.ReadString(section, QStringLiteral("Usar"));
        if (next.isEmpty())
            throw EZERuDFeException(QStringLiteral("URL para o serviço ") + q(service) + QStringLiteral(" não encontrada na sessão ")
                                    + q(section) + QStringLiteral(" no arquivo ") + q(resource));
        section = next;
        v = version;
        lookup();
    }
    // A schema file found for the service overrides the table's version. E.g. asked 4.00 with only
    // stem_v3.10.xsd in the folder gives 3.1 even if the table matched 4.00.
    const QString stem = GetSchemaName(service);
    if (!stem.isEmpty()) {
        double w = version;
        GetSchemaFilePath(stem, w);
        if (w > 0)
            v = w;
    }
    // The caller's version changes only when some positive version was found.
    if (v > 0)
        version = v;
}

QString TDFeServiceTable::ReadServiceURL(const QString& modelPrefix, const QString& uf,
                                         TfisTipoAmbiente environment, const QString& service, double version)
{
    QString url, ns, action;
    // Version is passed by value here, so only the URL reaches the caller.
    ReadServiceParams(modelPrefix, uf, environment, service, version, url, ns, action);
    return url;
}

double TDFeServiceTable::ReadServiceVersion(const QString& modelPrefix, const QString& uf,
                                            TfisTipoAmbiente environment, const QString& service, double version)
{
    QString url, ns, action;
    // Returns the version as adjusted by the table and schema lookups, or the asked one when
    // neither found a positive version.
    ReadServiceParams(modelPrefix, uf, environment, service, version, url, ns, action);
    return version;
}

QString TDFeServiceTable::GetSchemaFilePath(const QString& stem, double& version)
{
    if (stem.isEmpty())
        return {};
    const QString folder = config_.Arquivos().PathSchemas();
    // The cached file list belongs to one folder; a changed PathSchemas discards it and the folder
    // is listed again.
    if (folder != schemaFolder_) {
        schemaFiles_.clear();
        schemaFolder_ = folder;
    }
    if (schemaFiles_.isEmpty()) {
        schemaFiles_ = QDir(folder).entryList({QStringLiteral("*.xsd")}, QDir::Files, QDir::Name);
        // A folder with no .xsd file throws instead of yielding an empty path.
        if (schemaFiles_.isEmpty())
            throw EZERuDFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n") + folder);
        schemaFiles_.sort();
    }
    // A version of 0 looks for the unversioned "stem.xsd".
    const QString exact = version != 0 ? stem + QStringLiteral("_v") + FormatVersion(version) + QStringLiteral(".xsd")
                                       : stem + QStringLiteral(".xsd");
    QString result;
    for (const QString& f : std::as_const(schemaFiles_))
        if (f.compare(exact, Qt::CaseInsensitive) == 0)
            result = f;
    if (result.isEmpty()) {
        // Fallback picks the highest "stem_v" file whose version does not exceed the asked one.
        // Version becomes that file's version, or 0 when none qualifies.
        if (version > 0) {
            const QString prefix = stem + QStringLiteral("_v");
            double best = 0;
            for (const QString& f : std::as_const(schemaFiles_)) {
                if (!f.startsWith(prefix))
                    continue;
                const double v = ParseVersion(VersionFromSchemaFileName(f));
                if (v > 0 && v > best && v <= version + 1e-9) {
                    best = v;
                    result = f;
                }
            }
            version = best;
        } else {
            version = 0;
        }
    }
    // Returns the folder joined to the file name, or an empty string when nothing matched.
    return result.isEmpty() ? QString() : PathWithDelim(folder) + result;
}

QString TNFeServiceTable::GetSchemaName(const QString& service) const
{
    bool ok = false;
    // An unknown service name gives an empty stem, which makes ReadServiceParams skip the schema
    // step.
    const TServiceLayoutNFe layout = ServiceNameToLayout(ok, service);
    if (!ok)
        return {};
    return SchemaNFeToStr(LayoutToSchema(layout));
}
