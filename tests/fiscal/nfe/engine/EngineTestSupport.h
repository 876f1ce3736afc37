#pragma once
// Folders and fixtures shared by the engine's tests.

#include "IcpTestCertificates.h"

#include "fiscal/nfe/model/ZERuDFeException.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QUuid>
#include <functional>
#include <ostream>

// Readable QString values in test failures.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zedmar::test {

inline QString sourceRoot() { return QString::fromLocal8Bit(qgetenv("ZEDMAR_SOURCE_ROOT")); }
inline QString schemaFolder() { return sourceRoot() + QStringLiteral("/data/Schemas/"); }
inline QString testData(const QString& name) { return QString::fromLocal8Bit(qgetenv("ZEDMAR_TEST_DATA")) + QLatin1Char('/') + name; }

/// A new empty folder below the test program's scratch folder.
inline QString scratchFolder()
{
    const QString path = QString::fromLocal8Bit(qgetenv("ZEDMAR_TEST_WORK")) + QLatin1Char('/')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

/// One ICP-like authority and its A1 bundle for the whole program (key generation is slow).
inline IcpTestAuthority& icpAuthority()
{
    static IcpTestAuthority authority;
    return authority;
}

/// The message of the exception the action raises, or "<nada>" when it raises none.
inline QString raisedText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EZERuException& e) {
        return e.Message();
    }
    return QStringLiteral("<nada>");
}

inline const QString kA1Password = QStringLiteral("s3nh@-A1");

inline const QByteArray& a1Pfx()
{
    static const QByteArray pfx = icpAuthority().issueA1(kA1Password);
    return pfx;
}

/// Verifies an enveloped signature of `idElement` (e.g. "infNFe") with the command-line XML
/// security tool, trusting the authority of the test A1.
inline bool verifiedByXmlSec(const QString& xml, QString& output, const QString& idElement = QStringLiteral("infNFe"))
{
    const QString dir = scratchFolder();
    writeFile(dir + QStringLiteral("/signed.xml"), xml.toUtf8());
    writeFile(dir + QStringLiteral("/ca.pem"), icpAuthority().caCertificatePem());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), dir + QStringLiteral("/ca.pem"),
                                        QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:") + idElement,
                                        dir + QStringLiteral("/signed.xml")});
    p.waitForFinished(30000);
    output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace zedmar::test
