/*
 * These tests cover three configuration classes that work like their Windows counterparts.
 * TIniFile reads and writes files with Windows profile rules. TRegistry keeps registry-style keys
 * in a JSON file in the program home. DatabaseSettings keeps account names in banco.ini and
 * passwords in SecretStore. Before each test, the fixture points ProgramHome, the registry's
 * storage file and the file-backed secret store at a fresh temporary directory, so no file carries
 * over between tests. Several tests change environment variables these classes read and unset them
 * at the end.
 */
#include "platform/core/DatabaseSettings.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/core/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        zedmar::ProgramHome::setRoot(dir.path());
        // An explicit storage file overrides the registry's own choice of location.
        // EachHomeKeepsItsOwnRegistry clears it to test that choice.
        TRegistry::setStorageFile(dir.path() + QStringLiteral("/registro.json"));
        zedmar::SecretStore::useBackendForTesting(zedmar::SecretStore::Backend::File);
    }
    void TearDown() override
    {
        zedmar::ProgramHome::setRoot({});
        TRegistry::setStorageFile({});
    }
    // Names are relative to the temporary home, and bytes are written as given, so tests control
    // line endings and encoding exactly.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns an empty array for a file never written, so a contains() check on it passes.
    QByteArray readFile(const QString& name)
    {
        QFile f(dir.path() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(SettingsTest, IniReadsWithWindowsProfileRules)
{
    // [PERMISSAO] appears twice with different case, with values S and N, to test which section
    // wins.
    writeFile(QStringLiteral("config.ini"),
              "; comentario\r\n[PERMISSAO]\r\nUSUARIOREDE = S \r\n[Configuracoes]\r\nMOBILECONF=\"15\"\r\nHEX=0x1F\r\nX=abc\r\n"
              "[permissao]\r\nUSUARIOREDE=N\r\n");
    // A Windows absolute path in another case still opens config.ini in the home. Only the file
    // name is used, and its case is ignored.
    TIniFile ini(QStringLiteral("c:\\Zedmar\\Config.ini"));
    // Section and key names match without regard to case. The trailing space of "S " is trimmed.
    // The first of the two duplicate sections wins, so N is never read.
    EXPECT_EQ(ini.ReadString(QStringLiteral("permissao"), QStringLiteral("usuariorede"), QStringLiteral("?")), QStringLiteral("S"));
    // Quotes around "15" are stripped before conversion, "0x1F" reads as 31, and "abc" is no
    // number, so the default 7 comes back.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONF"), 0), 15);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIGURACOES"), QStringLiteral("HEX"), 0), 31);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIGURACOES"), QStringLiteral("X"), 7), 7);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FALTA"), QStringLiteral("padrão")), QStringLiteral("padrão"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("NADA"), QStringLiteral("X"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Permissao")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Nada")));
    // The integer value 15 reads as true.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONF"), false));
    // Keys come back in file order, spelled as written in the file.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("configuracoes")), (QStringList{QStringLiteral("MOBILECONF"), QStringLiteral("HEX"), QStringLiteral("X")}));

    TIniFile missing(QStringLiteral("naoexiste.ini"));
    // A missing file reads as empty, so every read returns its default.
    EXPECT_EQ(missing.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 3), 3);
}

TEST_F(SettingsTest, IniWritesInPlaceAndKeepsTheRest)
{
    writeFile(QStringLiteral("Filtro.ini"), "; topo\r\n[Cliente]\r\nCampo=Nome\r\n\r\n[Fornecedor]\r\nCampo=Razao\r\n");
    // The lower-case name opens the existing "Filtro.ini", and writes go back to that same file.
    TIniFile ini(QStringLiteral("filtro.ini"));
    ini.WriteString(QStringLiteral("CLIENTE"), QStringLiteral("campo"), QStringLiteral("Código"));
    ini.WriteInteger(QStringLiteral("Cliente"), QStringLiteral("Largura"), 120);
    ini.WriteBool(QStringLiteral("Novo"), QStringLiteral("Ativo"), true);
    // The replaced value keeps the file's key spelling "Campo". The new key is appended at the end
    // of its section, before the blank line. The new section follows a blank line at the end of
    // the file. The comment and CRLF endings are kept, and a true bool is written as 1.
    EXPECT_EQ(readFile(QStringLiteral("Filtro.ini")),
              QByteArray("; topo\r\n[Cliente]\r\nCampo=Código\r\nLargura=120\r\n\r\n[Fornecedor]\r\nCampo=Razao\r\n\r\n[Novo]\r\nAtivo=1\r\n"));
    // Deleting and erasing also match names without regard to case.
    ini.DeleteKey(QStringLiteral("cliente"), QStringLiteral("LARGURA"));
    ini.EraseSection(QStringLiteral("fornecedor"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Cliente"), QStringLiteral("Largura")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Fornecedor")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Cliente"), QStringLiteral("Campo")), QStringLiteral("Código"));
}

TEST_F(SettingsTest, IniReadsFilesOfTheOldWindowsCodePage)
{
    writeFile(QStringLiteral("old.ini"), "[Empresa]\r\nNome=Padaria S\xe3o Jo\xe3o\r\n");
    // Bytes that are not valid UTF-8 are read in the old single-byte code page, as the expected
    // text shows.
    EXPECT_EQ(TIniFile(QStringLiteral("old.ini")).ReadString(QStringLiteral("Empresa"), QStringLiteral("Nome")), QStringLiteral("Padaria São João"));
}

TEST_F(SettingsTest, RegistryKeepsValuesPerUserWithoutCase)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    // Without the create flag, a missing key cannot be opened. KeyExists accepts a leading
    // backslash.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Zedmar"), false));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Zedmar")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Zedmar"), true));
    reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));
    reg.WriteInteger(QStringLiteral("Porta2"), 3308);
    reg.CloseKey();

    TRegistry again;
    // A second object sees what the first wrote through the storage file. Key paths and value
    // names match without regard to case.
    ASSERT_TRUE(again.OpenKey(QStringLiteral("software\\ZEDMAR"), false));
    EXPECT_TRUE(again.ValueExists(QStringLiteral("endereçoip")));
    EXPECT_EQ(again.ReadString(QStringLiteral("EndereçoIP")), QStringLiteral("localhost"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Porta2")), 3308);
    // A missing value reads as an empty string. ReadInteger, however, throws ERegistryException
    // both for a missing value and for one stored as a string.
    EXPECT_EQ(again.ReadString(QStringLiteral("Falta")), QString());
    EXPECT_THROW(again.ReadInteger(QStringLiteral("Falta")), ERegistryException);
    EXPECT_THROW(again.ReadInteger(QStringLiteral("EndereçoIP")), ERegistryException);
    // Names keep their written case and come back in write order.
    EXPECT_EQ(again.GetValueNames(), (QStringList{QStringLiteral("EndereçoIP"), QStringLiteral("Porta2")}));
    EXPECT_TRUE(again.DeleteValue(QStringLiteral("ENDEREÇOIP")));
    EXPECT_FALSE(again.ValueExists(QStringLiteral("EndereçoIP")));

    TRegistry machine;
    machine.RootKey = HKEY_LOCAL_MACHINE;
    // HKEY_LOCAL_MACHINE is a separate root, so the key made under HKEY_CURRENT_USER is not
    // visible there.
    EXPECT_FALSE(machine.KeyExists(QStringLiteral("Software\\Zedmar")));
}

TEST_F(SettingsTest, EachHomeKeepsItsOwnRegistry)
{
    // With no explicit file and no ZEDMAR_REGISTRY, storageFile() falls back to registro.json in
    // the current home.
    TRegistry::setStorageFile({});
    qunsetenv("ZEDMAR_REGISTRY");
    const QString legacyDir = dir.path() + QStringLiteral("/xdg");
    // The legacy file written below goes under this directory, in a Zedmar sub-folder.
    qputenv("XDG_CONFIG_HOME", legacyDir.toLocal8Bit());
    EXPECT_EQ(TRegistry::storageFile(), dir.path() + QStringLiteral("/registro.json"));

    // The file an older version kept outside the home: a home with an installation takes it
    // over once, a new home never does (it must run its own set-up).
    QDir().mkpath(legacyDir + QStringLiteral("/Zedmar"));
    QFile legacy(legacyDir + QStringLiteral("/Zedmar/registro.json"));
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    // The JSON shape: for each root, keys are indexed by lower-cased path. Each key holds its
    // written path and a map of values by lower-cased name, and each value holds a name, type and
    // data.
    legacy.write(R"({"HKEY_CURRENT_USER":{"software":{"path":"Software","values":{}},)"
                 R"("software\\zedmar":{"path":"Software\\Zedmar","values":{"endereçoip":{"name":"EndereçoIP","type":"sz","data":"localhost"}}}}})");
    legacy.close();
    struct Case {
        const char* home;
        const char* marker; ///< what the home holds, "" for nothing
        const char* address;
    };
    // "nova" holds nothing, so it does not adopt the legacy file and reads an empty address.
    // "instalada" (a mysql5 directory) and "terminal" (a config.ini file) both take over
    // "localhost".
    for (const Case& c : {Case{"nova", "", ""}, Case{"instalada", "mysql5", "localhost"}, Case{"terminal", "config.ini", "localhost"}}) {
        const QString home = dir.path() + u'/' + QLatin1String(c.home);
        QDir().mkpath(home);
        // A marker starting with 'm' is made as a directory. Any other non-empty marker becomes an
        // empty file, created by opening it for writing.
        if (*c.marker == 'm')
            QDir().mkpath(home + QStringLiteral("/mysql5"));
        else if (*c.marker)
            QFile(home + u'/' + QLatin1String(c.marker)).open(QIODevice::WriteOnly);
        zedmar::ProgramHome::setRoot(home);
        TRegistry reg;
        // The key is created if absent, so a home that adopted nothing still opens it and reads an
        // empty string.
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        EXPECT_EQ(reg.ReadString(QStringLiteral("EndereçoIP")), QLatin1String(c.address)) << c.home;
        // Even when adopted from the legacy location, the storage file is the home's own
        // registro.json.
        EXPECT_EQ(TRegistry::storageFile(), home + QStringLiteral("/registro.json"));
        EXPECT_FALSE(QFile::permissions(TRegistry::storageFile()) & QFile::ReadOther) << c.home;
    }
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsTest, RootPasswordIsASettingWithTheOldDefault)
{
    qunsetenv("ZEDMAR_DB_PASSWORD");
    // With nothing stored and no ZEDMAR_DB_PASSWORD, the built-in default is returned, and it does
    // not count as a stored password.
    EXPECT_EQ(zedmar::DatabaseSettings::rootPassword(), QStringLiteral("qwp8362"));
    EXPECT_FALSE(zedmar::DatabaseSettings::hasStoredRootPassword());
    zedmar::DatabaseSettings::storeRootPassword(QStringLiteral("outra"));
    EXPECT_TRUE(zedmar::DatabaseSettings::hasStoredRootPassword());
    EXPECT_EQ(zedmar::DatabaseSettings::rootPassword(), QStringLiteral("outra"));
    // Kept in the protected store, never in the settings file.
    EXPECT_EQ(zedmar::SecretStore::value(QStringLiteral("banco/root")), QStringLiteral("outra"));
    // The file has to stay free of the password value itself.
    EXPECT_FALSE(readFile(QStringLiteral("banco.ini")).contains("outra"));

    // A password an older version left in clear in banco.ini moves into the store.
    zedmar::DatabaseSettings::storeRootPassword({});
    writeFile(QStringLiteral("banco.ini"), "[MySQL]\r\nSenha=velha\r\n");
    // Reading the clear-text value moves it: it is removed from banco.ini and saved in the store.
    EXPECT_EQ(zedmar::DatabaseSettings::rootPassword(), QStringLiteral("velha"));
    EXPECT_FALSE(readFile(QStringLiteral("banco.ini")).contains("velha"));
    EXPECT_EQ(zedmar::SecretStore::value(QStringLiteral("banco/root")), QStringLiteral("velha"));
    // The environment variable takes precedence over the stored password.
    qputenv("ZEDMAR_DB_PASSWORD", "env");
    EXPECT_EQ(zedmar::DatabaseSettings::rootPassword(), QStringLiteral("env"));
    qunsetenv("ZEDMAR_DB_PASSWORD");
}

TEST_F(SettingsTest, TerminalsAndOtherServersUseTheirOwnAccounts)
{
    using zedmar::DatabaseAccount;
    using zedmar::DatabaseSettings;
    qunsetenv("ZEDMAR_DB_PASSWORD");
    DatabaseSettings::storeRootPassword(QStringLiteral("raiz"));
    const DatabaseAccount root{QStringLiteral("root"), QStringLiteral("raiz")};
    // With no account stored, account() is root with the stored root password.
    EXPECT_EQ(DatabaseSettings::account(), root);

    // A terminal's set-up stores its own account: every server but this computer's own uses it.
    DatabaseSettings::storeAccount({QStringLiteral("terminal"), QStringLiteral("Xy7k")});
    const DatabaseAccount terminal{QStringLiteral("terminal"), QStringLiteral("Xy7k")};
    const DatabaseAccount outra{QStringLiteral("loja2"), QStringLiteral("Pq9")};
    DatabaseSettings::storeAccountFor(QStringLiteral("Servidor2"), outra);
    struct Case {
        const char* server;
        DatabaseAccount expected;
    };
    for (const Case& c : {Case{"192.168.0.10", terminal}, Case{"servidor2", outra}, Case{" SERVIDOR2 ", outra},
                          Case{"localhost", root}, Case{"127.0.0.1", root}, Case{"::1", root}})
        EXPECT_EQ(DatabaseSettings::accountFor(QLatin1String(c.server)), c.expected) << c.server;
    // The names are settings; no password lies in them.
    for (const char* secret : {"raiz", "Xy7k", "Pq9"})
        EXPECT_FALSE(readFile(QStringLiteral("banco.ini")).contains(secret)) << secret;

    // An empty account removes the server's own entry, so it falls back to the terminal account.
    DatabaseSettings::storeAccountFor(QStringLiteral("servidor2"), {});
    EXPECT_EQ(DatabaseSettings::accountFor(QStringLiteral("servidor2")), terminal);
    // An empty general account sends every server back to root.
    DatabaseSettings::storeAccount({}); // back to the server workstation
    EXPECT_EQ(DatabaseSettings::accountFor(QStringLiteral("192.168.0.10")), root);
}

TEST_F(SettingsTest, RandomPasswordsAreLongAndPlain)
{
    QSet<QString> seen;
    // Each of 50 passwords must be 20 ASCII letters or digits, and any repeat among them makes the
    // final size differ from 50.
    for (int i = 0; i < 50; ++i) {
        const QString p = zedmar::DatabaseSettings::randomPassword();
        EXPECT_EQ(p.size(), 20);
        for (QChar c : p)
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << qPrintable(p);
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 50);
}
