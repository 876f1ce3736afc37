/*
 * Tests the service table, which turns a document model, a state, an environment and a service
 * name into an address, a namespace, a SOAP action and a version. Each test gives a
 * TConfiguracoesNFe to a TNFeServiceTable. The table text comes from the configuration's Params
 * when they are set, otherwise from the service file, otherwise from the built-in resource, and it
 * is stored back into Params. Lookups follow "Usar" redirects between sections and match versioned
 * keys downward from the version asked for. They then check that version against the XSD files in
 * the schema folder.
 */
#include "EngineTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeServicos.h"

#include <gtest/gtest.h>

using namespace zedmar::test;

namespace {

struct ServiceFixture : ::testing::Test {
    ServiceFixture()
    {
        // The schema folder must hold the real XSDs: with no schema files, every lookup of a
        // service that has a schema raises an error, as the last test shows.
        cfg.Arquivos().SetPathSchemas(schemaFolder());
        // No service file beside the test program: the built-in table answers.
        cfg.Arquivos().SetIniServicos(scratchFolder() + QStringLiteral("/none.ini"));
    }
    TConfiguracoesNFe cfg;
    // Declared after cfg, so cfg is already constructed when the table is built from it.
    TNFeServiceTable table{cfg};
};

} // namespace

// The RJ production section sends its lookups by Usar to the SVRS production section. So the URL
// must equal that section's NfeStatusServico_4.00 entry. The namespace and action are the
// version-4 names.
TEST_F(ServiceFixture, RjStatusInProductionResolvesThroughUsarToSvrs)
{
    double version = 4.0;
    QString url, ns, action;
    table.ReadServiceParams(QStringLiteral("NFe"), QStringLiteral("RJ"), TfisTipoAmbiente::taProducao,
                            QStringLiteral("NfeStatusServico"), version, url, ns, action);
    EXPECT_EQ(url, table.Ini().ReadString(QStringLiteral("NFe_SVRS_P"), QStringLiteral("NfeStatusServico_4.00")));
    EXPECT_TRUE(url.startsWith(QLatin1String("https://nfe.svrs.rs.gov.br/")));
    EXPECT_EQ(ns, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
    EXPECT_EQ(action, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    EXPECT_DOUBLE_EQ(version, 4.0);
    // The table came from the resource and is kept in Params.
    EXPECT_GT(cfg.WebServices().Params().size(), 100);
}

// Each case names the section whose NfeAutorizacao_4.00 entry must answer for that model and state
// in homologation. Both the model and the state pick the route. For example, NFe for CE is served
// by NFe_SVRS_H, while NFCe for CE has its own NFCe_CE_H.
TEST_F(ServiceFixture, RoutingOfTheBuiltInTable)
{
    struct Case {
        const char* model;
        const char* uf;
        const char* section;
    } cases[] = {
        {"NFe", "SP", "NFe_SP_H"}, {"NFe", "CE", "NFe_SVRS_H"}, {"NFe", "PE", "NFe_PE_H"}, {"NFe", "MA", "NFe_SVAN_H"}, {"NFCe", "CE", "NFCe_CE_H"}, {"NFCe", "BA", "NFCe_SVRS_H"}, {"NFCe", "MA", "NFCe_SVRS_H"}, {"NFCe", "SP", "NFCe_SP_H"}, {"NFe", "SC", "NFe_SVRS_H"}};
    for (const Case& c : cases) {
        const QString url = table.ReadServiceURL(QString::fromLatin1(c.model), QString::fromLatin1(c.uf),
                                                 TfisTipoAmbiente::taHomologacao, QStringLiteral("NfeAutorizacao"), 4.0);
        EXPECT_EQ(url, table.Ini().ReadString(QString::fromLatin1(c.section), QStringLiteral("NfeAutorizacao_4.00")))
            << c.model << " " << c.uf;
        // The equality alone would also pass if both sides were empty, so this rules out a missing
        // entry.
        EXPECT_FALSE(url.isEmpty());
    }
    // Every NFC-e section carries its own QR-code address, read unversioned at version 0.
    double v = 0;
    // Asking at version 0 reads the plain key with no version suffix, and v stays 0 when that key
    // is found.
    EXPECT_FALSE(table.ReadVersionedKey(QStringLiteral("NFCe_AC_P"), QStringLiteral("URL-QRCode"), v).isEmpty());
    EXPECT_DOUBLE_EQ(v, 0);
}

TEST_F(ServiceFixture, RegistryQueryForMaUsesItsOwnOlderKeyAndTheSchemaVersion)
{
    double version = 4.0;
    QString url, ns, action;
    table.ReadServiceParams(QStringLiteral("NFe"), QStringLiteral("MA"), TfisTipoAmbiente::taProducao,
                            QStringLiteral("NfeConsultaCadastro"), version, url, ns, action);
    EXPECT_EQ(url, table.Ini().ReadString(QStringLiteral("NFe_MA_P"), QStringLiteral("NfeConsultaCadastro_2.00")));
    // Only consCad 2.00 is in the shipped schemas.
    EXPECT_DOUBLE_EQ(version, 2.0);
}

// The replaced Params set up four broken routes. SP and X redirect to each other, RJ redirects to
// a section that does not exist, and MG has no key for the service. Each lookup raises an
// exception whose text raisedText returns. An empty model or UF is refused before any section is
// read.
TEST_F(ServiceFixture, LookupFailuresNameTheTable)
{
    cfg.WebServices().SetParams(QStringLiteral(
                                    "[NFe_SP_P]\nUsar=NFe_X_P\n[NFe_X_P]\nUsar=NFe_SP_P\n[NFe_RJ_P]\nUsar=NFe_NADA_P\n[NFe_MG_P]\nOutra=1\n")
                                    .split(QLatin1Char('\n')));
    const auto read = [&](const char* model, const char* uf) {
        return raisedText([&] {
            table.ReadServiceURL(QString::fromLatin1(model), QString::fromLatin1(uf), TfisTipoAmbiente::taProducao,
                                 QStringLiteral("NfeStatusServico"), 4.0);
        });
    };
    // The loop SP -> X -> SP is reported at SP, the first section that is reached a second time.
    EXPECT_EQ(read("NFe", "SP"), "Redirecionamento circular detectado: Sessão \"NFe_SP_P\" no arquivo \"ZERuNFeServicos\"");
    EXPECT_EQ(read("NFe", "RJ"), "Sessão \"NFe_NADA_P\", não encontrada no arquivo \"ZERuNFeServicos\"");
    EXPECT_EQ(read("NFe", "MG"), "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_MG_P\" no arquivo \"ZERuNFeServicos\"");
    EXPECT_EQ(read("", "MG"), "ModeloDFe não pode ser vazio");
    EXPECT_EQ(read("NFe", ""), "UF não pode ser vazia");
}

// The section holds 2.00, 3.10 and unversioned keys. Asked at 4.0, the highest version not above
// the request is 3.10, and v becomes 3.1. Asked at 1.0, no versioned key qualifies, so the plain
// key answers and v is set to 0. A missing section gives an empty string and leaves v as it was.
TEST_F(ServiceFixture, VersionedKeysTakeTheHighestVersionNotAboveTheRequest)
{
    cfg.WebServices().SetParams(QStringLiteral(
                                    "[NFe_SP_P]\nNfeStatusServico_2.00=u200\nNfeStatusServico_3.10=u310\nNfeStatusServico=plain\n")
                                    .split(QLatin1Char('\n')));
    double v = 4.0;
    EXPECT_EQ(table.ReadVersionedKey(QStringLiteral("NFe_SP_P"), QStringLiteral("NfeStatusServico"), v), "u310");
    EXPECT_DOUBLE_EQ(v, 3.1);
    v = 3.1;
    // Section and key names match without regard to letter case.
    EXPECT_EQ(table.ReadVersionedKey(QStringLiteral("nfe_sp_p"), QStringLiteral("NFESTATUSSERVICO"), v), "u310");
    v = 1.0;
    EXPECT_EQ(table.ReadVersionedKey(QStringLiteral("NFe_SP_P"), QStringLiteral("NfeStatusServico"), v), "plain");
    EXPECT_DOUBLE_EQ(v, 0);
    v = 4.0;
    EXPECT_EQ(table.ReadVersionedKey(QStringLiteral("NFe_XX_P"), QStringLiteral("NfeStatusServico"), v), "");
    EXPECT_DOUBLE_EQ(v, 4.0);
    // The answer's version comes from the schema folder: consStatServ 4.00 is there.
    EXPECT_DOUBLE_EQ(table.ReadServiceVersion(QStringLiteral("NFe"), QStringLiteral("SP"), TfisTipoAmbiente::taProducao,
                                              QStringLiteral("NfeStatusServico"), 4.0),
                     4.0);
}

// The service file is used because Params start empty. Afterwards, the first line of Params is the
// file's first section header, which shows the file text was copied into Params. The second
// configuration has both the file and Params, and the Params answer.
TEST_F(ServiceFixture, TheTableComesFromParamsThenTheServiceFileThenTheResource)
{
    const QString ini = scratchFolder() + QStringLiteral("/servicos.ini");
    writeFile(ini, "[NFe_SP_H]\nNfeStatusServico_4.00=https://arquivo/status\n");
    cfg.Arquivos().SetIniServicos(ini);
    EXPECT_EQ(table.ReadServiceURL(QStringLiteral("NFe"), QStringLiteral("SP"), TfisTipoAmbiente::taHomologacao,
                                   QStringLiteral("NfeStatusServico"), 4.0),
              "https://arquivo/status");
    EXPECT_EQ(cfg.WebServices().Params().first(), "[NFe_SP_H]");

    TConfiguracoesNFe other;
    other.Arquivos().SetIniServicos(ini);
    other.Arquivos().SetPathSchemas(schemaFolder());
    other.WebServices().SetParams({QStringLiteral("[NFe_SP_H]"), QStringLiteral("NfeStatusServico_4.00=https://params/status")});
    TNFeServiceTable fromParams(other);
    EXPECT_EQ(fromParams.ReadServiceURL(QStringLiteral("NFe"), QStringLiteral("SP"), TfisTipoAmbiente::taHomologacao,
                                        QStringLiteral("NfeStatusServico"), 4.0),
              "https://params/status");
}

// The folder holds versioned consStatServ files for 4.00 and 3.10 and one unversioned outro.xsd.
// Asked at 3.5, the lookup steps down to 3.10 and sets v to 3.1. Asked at 2.0, nothing is at or
// below it, so the path is empty and v becomes 0. Asked at 0, the lookup wants an unversioned
// file, and consStatServ has none.
TEST_F(ServiceFixture, SchemaLookupTakesTheNearestLowerVersion)
{
    const QString folder = scratchFolder();
    writeFile(folder + QStringLiteral("/consStatServ_v4.00.xsd"), "<x/>");
    writeFile(folder + QStringLiteral("/consStatServ_v3.10.xsd"), "<x/>");
    writeFile(folder + QStringLiteral("/outro.xsd"), "<x/>");
    cfg.Arquivos().SetPathSchemas(folder);
    struct Case {
        double asked;
        const char* file;
        double version;
    } cases[] = {
        {4.0, "consStatServ_v4.00.xsd", 4.0}, {3.5, "consStatServ_v3.10.xsd", 3.1}, {2.0, "", 0}, {0, "", 0}};
    for (const Case& c : cases) {
        double v = c.asked;
        const QString path = table.GetSchemaFilePath(QStringLiteral("consStatServ"), v);
        // An empty file name in a case means no path is expected.
        EXPECT_EQ(path, *c.file ? folder + QLatin1Char('/') + QString::fromLatin1(c.file) : QString()) << c.asked;
        EXPECT_DOUBLE_EQ(v, c.version) << c.asked;
    }
    // outro has only an unversioned file, so asking at 1.0 finds nothing, while asking at 0 finds
    // outro.xsd.
    double v = 1.0;
    EXPECT_EQ(table.GetSchemaFilePath(QStringLiteral("outro"), v), "");
    v = 0;
    EXPECT_EQ(table.GetSchemaFilePath(QStringLiteral("outro"), v), folder + QStringLiteral("/outro.xsd"));
    // A version is read from the "_v" suffix of a file name and written with two decimals, so 3.1
    // becomes "3.10". Zero formats as empty, and text that is not a number parses as 0.
    EXPECT_EQ(TDFeServiceTable::VersionFromSchemaFileName(QStringLiteral("nfe_v4.00.xsd")), "4.00");
    EXPECT_EQ(TDFeServiceTable::VersionFromSchemaFileName(QStringLiteral("nfe.xsd")), "");
    EXPECT_EQ(TDFeServiceTable::FormatVersion(3.1), "3.10");
    EXPECT_EQ(TDFeServiceTable::FormatVersion(0), "");
    EXPECT_DOUBLE_EQ(TDFeServiceTable::ParseVersion(QStringLiteral("abc")), 0);
}

TEST_F(ServiceFixture, AnEmptySchemaFolderFailsEveryLookupOfAServiceWithASchema)
{
    const QString empty = scratchFolder();
    cfg.Arquivos().SetPathSchemas(empty);
    const QString text = raisedText([&] {
        table.ReadServiceURL(QStringLiteral("NFe"), QStringLiteral("SP"), TfisTipoAmbiente::taProducao,
                             QStringLiteral("NfeStatusServico"), 4.0);
    });
    // The message gives the folder after a CR LF, with a '/' appended.
    EXPECT_EQ(text, QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n") + empty + QLatin1Char('/'));
}
