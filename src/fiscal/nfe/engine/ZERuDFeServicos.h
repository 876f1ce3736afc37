#pragma once
// The tax authorities' service table (endpoint, service namespace and SOAP action per model,
// state, environment, service and version) and the lookup of the schema file that validates a
// message of a given version.

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// INI text held in memory: sections and keys compared without case, keys in file order.
class TMemIniServicos {
public:
    void SetLines(const QStringList& lines);
    bool SectionExists(const QString& section) const;
    /// Empty when the section or the key is missing.
    QString ReadString(const QString& section, const QString& key) const;
    /// The section's key names in file order.
    QStringList ReadSection(const QString& section) const;

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> keys;
    };
    const Section* find(const QString& name) const;
    QList<Section> sections_;
};

class TDFeServiceTable {
public:
    explicit TDFeServiceTable(TConfiguracoes& configuration) : config_(configuration) {}
    virtual ~TDFeServiceTable() = default;

    /// Reads the table once (Params, else the IniServicos file, else the resource).
    void LoadServiceParams(bool onlyIfNotLoaded = true);
    /// The schema file stem of a service's request; empty when it has none.
    virtual QString GetSchemaName(const QString& service) const { return {}; }

    QString ReadVersionedKey(const QString& section, const QString& service, double& version);
    void ReadServiceParams(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                           const QString& service, double& version, QString& url,
                           QString& serviceNamespace, QString& soapAction);
    QString ReadServiceURL(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                           const QString& service, double version);
    double ReadServiceVersion(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                              const QString& service, double version);
    /// Full path of the schema file for `stem` at `version` (the nearest version not above it
    /// when the exact one is missing; `version` is updated), or empty.
    QString GetSchemaFilePath(const QString& stem, double& version);

    static QString VersionFromSchemaFileName(const QString& fileName);
    static QString FormatVersion(double version);
    static double ParseVersion(const QString& text);

    const TMemIniServicos& Ini() const { return ini_; }

protected:
    TConfiguracoes& config_;

private:
    TMemIniServicos ini_;
    bool loaded_ = false;
    QStringList schemaFiles_;
    QString schemaFolder_;
};

/// The NF-e family: schema stems through the service layouts.
class TNFeServiceTable : public TDFeServiceTable {
public:
    using TDFeServiceTable::TDFeServiceTable;
    QString GetSchemaName(const QString& service) const override;
};
