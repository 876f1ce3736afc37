// The login's maintenance: the template set of the quantity mode copied once, the phone-app
// polling from config.ini, and the folders the program writes to.

#include "app/FrmPrincipal.h"
#include "app/TarefasLogin.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/TForm.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

struct LoginTasks : ::testing::Test {
    void SetUp() override
    {
        const QString work = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath() + QStringLiteral("/test_app"));
        home = work + QStringLiteral("/tasks-home");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
    }
    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = home + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(home + u'/' + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QString home;
};

} // namespace

TEST_F(LoginTasks, TheTemplateSetOfTheQuantityModeIsCopiedWhileItsMarkerIsMissing)
{
    write(QStringLiteral("Relatorios_Padrao/Padrao/padrao.rtm"), "inteiro");
    write(QStringLiteral("Relatorios_Padrao/Padrao/Venda.rtm"), "venda inteiro");
    write(QStringLiteral("Relatorios_Padrao/Fracionado/Fracionado.rtm"), "fracionado");
    write(QStringLiteral("Relatorios_Padrao/Fracionado/Venda.rtm"), "venda fracionado");
    QStringList shown;
    auto status = [&](const QString& text) { shown << text; };

    // Whole units: only the "Padrao" set, and only the first time.
    EXPECT_TRUE(TarefasLogin::AtualizaRelatorios(QStringLiteral("N"), status));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Atualizando relatórios...")});
    EXPECT_EQ(read(QStringLiteral("Relatorios/padrao.rtm")), "inteiro");
    EXPECT_EQ(read(QStringLiteral("Relatorios/Venda.rtm")), "venda inteiro");
    EXPECT_EQ(read(QStringLiteral("Relatorios/Fracionado.rtm")), "<none>");
    write(QStringLiteral("Relatorios/Venda.rtm"), "editado");
    EXPECT_FALSE(TarefasLogin::AtualizaRelatorios(QStringLiteral("N"), status));
    EXPECT_EQ(read(QStringLiteral("Relatorios/Venda.rtm")), "editado");

    // Fractional quantities: its own marker is missing, so its set replaces the templates.
    EXPECT_TRUE(TarefasLogin::AtualizaRelatorios(QStringLiteral("S"), status));
    EXPECT_EQ(read(QStringLiteral("Relatorios/Venda.rtm")), "venda fracionado");
    EXPECT_FALSE(TarefasLogin::AtualizaRelatorios(QStringLiteral("S"), status));

    // Without the source folder nothing happens.
    QDir(home + QStringLiteral("/Relatorios_Padrao")).removeRecursively();
    QDir(home + QStringLiteral("/Relatorios")).removeRecursively();
    EXPECT_FALSE(TarefasLogin::AtualizaRelatorios(QStringLiteral("N"), status));
    EXPECT_FALSE(QDir(home + QStringLiteral("/Relatorios")).exists());
}

TEST_F(LoginTasks, FoldersAreCreated)
{
    TarefasLogin::CriaPastas();
    for (const char* folder : {"Exportado", "PIX", "PIX/Cobrancas"})
        EXPECT_TRUE(QDir(home + u'/' + QString::fromLatin1(folder)).exists()) << folder;
}

TEST_F(LoginTasks, PhoneAppPollingFollowsConfigIni)
{
    TForm::setScreenSizeForTesting(QSize(1280, 800));
    auto* principal = new TFrmPrincipal(nullptr);
    struct Case {
        const char* mobileconf;
        const char* minutes;
        bool active;
        int interval;
    };
    for (const Case& c : {Case{"S", "5", true, 300000}, Case{"N", "5", false, 0}, Case{"S", "0", false, 0}}) {
        TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
        ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONF"), QString::fromLatin1(c.mobileconf));
        ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONFMIN"), QString::fromLatin1(c.minutes));
        TarefasLogin::ConfiguraMobile(principal);
        EXPECT_EQ(principal->TimerMobile->isActive(), c.active) << c.mobileconf << c.minutes;
        if (c.active) {
            EXPECT_EQ(principal->TimerMobile->interval(), c.interval);
        }
    }
    delete principal;
}
