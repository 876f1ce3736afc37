#include "platform/core/DatabaseSettings.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        zedmar::ProgramHome::setRoot(dir.path());
        TRegistry::setStorageFile(dir.path() + QStringLiteral("/registro.json"));
    }
    void TearDown() override
    {
        zedmar::ProgramHome::setRoot({});
        TRegistry::setStorageFile({});
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name)
    {
        QFile f(dir.path() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(SettingsTest, IniReadsWithWindowsProfileRules)
{
    writeFile(QStringLiteral("config.ini"),
              "; comentario\r\n[PERMISSAO]\r\nUSUARIOREDE = S \r\n[Configuracoes]\r\nMOBILECONF=\"15\"\r\nHEX=0x1F\r\nX=abc\r\n"
              "[permissao]\r\nUSUARIOREDE=N\r\n");
    TIniFile ini(QStringLiteral("c:\\Zedmar\\Config.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("permissao"), QStringLiteral("usuariorede"), QStringLiteral("?")), QStringLiteral("S"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONF"), 0), 15);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIGURACOES"), QStringLiteral("HEX"), 0), 31);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIGURACOES"), QStringLiteral("X"), 7), 7);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FALTA"), QStringLiteral("padrão")), QStringLiteral("padrão"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("NADA"), QStringLiteral("X"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Permissao")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Nada")));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONF"), false));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("configuracoes")), (QStringList{QStringLiteral("MOBILECONF"), QStringLiteral("HEX"), QStringLiteral("X")}));

    TIniFile missing(QStringLiteral("naoexiste.ini"));
    EXPECT_EQ(missing.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 3), 3);
}

TEST_F(SettingsTest, IniWritesInPlaceAndKeepsTheRest)
{
    writeFile(QStringLiteral("Filtro.ini"), "; topo\r\n[Cliente]\r\nCampo=Nome\r\n\r\n[Fornecedor]\r\nCampo=Razao\r\n");
    TIniFile ini(QStringLiteral("filtro.ini"));
    ini.WriteString(QStringLiteral("CLIENTE"), QStringLiteral("campo"), QStringLiteral("Código"));
    ini.WriteInteger(QStringLiteral("Cliente"), QStringLiteral("Largura"), 120);
    ini.WriteBool(QStringLiteral("Novo"), QStringLiteral("Ativo"), true);
    EXPECT_EQ(readFile(QStringLiteral("Filtro.ini")),
              QByteArray("; topo\r\n[Cliente]\r\nCampo=Código\r\nLargura=120\r\n\r\n[Fornecedor]\r\nCampo=Razao\r\n\r\n[Novo]\r\nAtivo=1\r\n"));
    ini.DeleteKey(QStringLiteral("cliente"), QStringLiteral("LARGURA"));
    ini.EraseSection(QStringLiteral("fornecedor"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Cliente"), QStringLiteral("Largura")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Fornecedor")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Cliente"), QStringLiteral("Campo")), QStringLiteral("Código"));
}

TEST_F(SettingsTest, IniReadsFilesOfTheOldWindowsCodePage)
{
    writeFile(QStringLiteral("old.ini"), "[Empresa]\r\nNome=Padaria S\xe3o Jo\xe3o\r\n");
    EXPECT_EQ(TIniFile(QStringLiteral("old.ini")).ReadString(QStringLiteral("Empresa"), QStringLiteral("Nome")), QStringLiteral("Padaria São João"));
}

TEST_F(SettingsTest, RegistryKeepsValuesPerUserWithoutCase)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Zedmar"), false));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Zedmar")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Zedmar"), true));
    reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));
    reg.WriteInteger(QStringLiteral("Porta2"), 3308);
    reg.CloseKey();

    TRegistry again;
    ASSERT_TRUE(again.OpenKey(QStringLiteral("software\\ZEDMAR"), false));
    EXPECT_TRUE(again.ValueExists(QStringLiteral("endereçoip")));
    EXPECT_EQ(again.ReadString(QStringLiteral("EndereçoIP")), QStringLiteral("localhost"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Porta2")), 3308);
    EXPECT_EQ(again.ReadString(QStringLiteral("Falta")), QString());
    EXPECT_THROW(again.ReadInteger(QStringLiteral("Falta")), ERegistryException);
    EXPECT_THROW(again.ReadInteger(QStringLiteral("EndereçoIP")), ERegistryException);
    EXPECT_EQ(again.GetValueNames(), (QStringList{QStringLiteral("EndereçoIP"), QStringLiteral("Porta2")}));
    EXPECT_TRUE(again.DeleteValue(QStringLiteral("ENDEREÇOIP")));
    EXPECT_FALSE(again.ValueExists(QStringLiteral("EndereçoIP")));

    TRegistry machine;
    machine.RootKey = HKEY_LOCAL_MACHINE;
    EXPECT_FALSE(machine.KeyExists(QStringLiteral("Software\\Zedmar")));
}

TEST_F(SettingsTest, RootPasswordIsASettingWithTheOldDefault)
{
    qunsetenv("ZEDMAR_DB_PASSWORD");
    EXPECT_EQ(zedmar::DatabaseSettings::rootPassword(), QStringLiteral("qwp8362"));
    zedmar::DatabaseSettings::storeRootPassword(QStringLiteral("outra"));
    EXPECT_EQ(zedmar::DatabaseSettings::rootPassword(), QStringLiteral("outra"));
    const QFile::Permissions p = QFile::permissions(dir.path() + QStringLiteral("/banco.ini"));
    EXPECT_FALSE(p & QFile::ReadOther);
    qputenv("ZEDMAR_DB_PASSWORD", "env");
    EXPECT_EQ(zedmar::DatabaseSettings::rootPassword(), QStringLiteral("env"));
    qunsetenv("ZEDMAR_DB_PASSWORD");
}
