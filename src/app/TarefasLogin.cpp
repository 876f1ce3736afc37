#include "app/TarefasLogin.h"

#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

using zedmar::ProgramHome;

namespace TarefasLogin {

void ConfiguraMobile(TFrmPrincipal* principal)
{
    if (!principal || !principal->TimerMobile)
        return;
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    const int minutes = ini.ReadInteger(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONFMIN"), 0);
    // A missing or zero interval would poll without pause: the polling stays off then.
    if (ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONF")) == QLatin1String("S") && minutes > 0) {
        principal->TimerMobile->setInterval(minutes * 60000);
        principal->TimerMobile->start();
    } else {
        principal->TimerMobile->stop();
    }
}

bool AtualizaRelatorios(const QString& configqtd, const std::function<void(const QString&)>& status)
{
    const bool inteiro = configqtd == QLatin1String("N");
    const QString marker = ProgramHome::resolve(inteiro ? QStringLiteral("c:\\Zedmar\\Relatorios\\padrao.rtm")
                                                        : QStringLiteral("c:\\Zedmar\\Relatorios\\Fracionado.rtm"));
    const QString source = ProgramHome::resolve(inteiro ? QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\Padrao")
                                                        : QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\Fracionado"));
    if (QFileInfo::exists(marker) || !QFileInfo(source).isDir())
        return false;
    if (status)
        status(QStringLiteral("Atualizando relatórios..."));
    const QString target = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Relatorios"));
    QDir().mkpath(target);
    const QDir from(source);
    for (const QString& name : from.entryList(QDir::Files)) {
        const QString to = QDir(target).filePath(name);
        // The set replaces what is there, as a copy over existing files would.
        QFile::remove(to);
        QFile::copy(from.filePath(name), to);
    }
    return true;
}

bool AtualizaContatos(TADOConnection* connection)
{
    TADOQuery config(nullptr, connection);
    config.SQL.Add(QStringLiteral("select WHATSCONF from config"));
    config.Open();
    if (config.Fields(0)->AsString() == QLatin1String("S"))
        return false;
    TFrmStatusNFe progress(nullptr);
    progress.Mostra(QStringLiteral("Atualizando dados de contato"), QStringLiteral("Aguarde..."));
    connection->Execute(QStringLiteral("update cliente set CODPAIS = 55, FAXCLI = CELCLI"
                                       " where char_length(coalesce(FAXCLI, '')) < 6 and char_length(coalesce(CELCLI, '')) > 7"));
    // The marker comes after the work: an interrupted run starts again at the next login.
    connection->Execute(QStringLiteral("update config set WHATSCONF = 'S'"));
    progress.Esconde();
    return true;
}

void CriaPastas()
{
    for (const char* folder : {"c:\\Zedmar\\Exportado", "c:\\Zedmar\\PIX", "c:\\Zedmar\\PIX\\Cobrancas"})
        QDir().mkpath(ProgramHome::resolve(QString::fromLatin1(folder)));
}

} // namespace TarefasLogin
