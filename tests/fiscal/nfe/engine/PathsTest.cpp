/*
 * Checks how the file settings build folders for notes, events, voiding and downloads from a base
 * path and the separation flags, and that the folders are created on disk. Each test starts from a
 * fresh scratch folder. The level order is fixed on the first build and kept in OrdenacaoPath, so
 * flags changed afterwards do not reorder or drop levels.
 */
#include "EngineTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"

#include <QDate>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zedmar::test;

namespace {

// One fixed date gives the year 2024, month 03, day 15 and the combined 202403 level.
const QDateTime kDate(QDate(2024, 3, 15), QTime(10, 0));

} // namespace

TEST(Paths, FolderLevelsFollowTheFlagsAndAreCreated)
{
    const QString base = scratchFolder();
    // Flags in order are CNPJ, year, month, day and literal. Month without year gives one 202403
    // level; month with year gives /2024/03.
    struct Case {
        bool cnpj, ano, mes, dia, literal;
        QString expected;
    } cases[] = {
        {true, false, true, false, false, QStringLiteral("/11222333000181/202403")},
        {true, false, true, false, true, QStringLiteral("/11222333000181/202403/NFe")},
        {false, true, true, false, false, QStringLiteral("/2024/03")},
        {false, true, true, true, false, QStringLiteral("/2024/03/15")},
        {false, false, false, false, false, QString()},
    };
    for (const Case& c : cases) {
        TConfiguracoesNFe cfg;
        TArquivosConfNFe& a = cfg.Arquivos();
        a.PathNFe = base;
        a.SepararPorCNPJ = c.cnpj;
        a.SepararPorAno = c.ano;
        a.SetSepararPorMes(c.mes);
        a.SetSepararPorDia(c.dia);
        a.AdicionarLiteral = c.literal;
        // The CNPJ is passed with its punctuation and comes out as digits only in the folder name.
        const QString path = a.GetNFePath(QStringLiteral("11.222.333/0001-81"), QString(), 55, kDate);
        EXPECT_EQ(path, base + c.expected);
        EXPECT_TRUE(QFileInfo(path).isDir()) << path;
    }
}

TEST(Paths, TheOrderIsFixedAtTheFirstBuildAndALiteralIsNotRepeated)
{
    const QString base = scratchFolder();
    TConfiguracoesNFe cfg;
    TArquivosConfNFe& a = cfg.Arquivos();
    a.PathNFe = base;
    a.SepararPorCNPJ = true;
    // This first call fixes the level order, so the CNPJ level stays even after the flag is turned
    // off.
    a.GetNFePath(QStringLiteral("11222333000181"), QString(), 55, kDate);
    a.SepararPorCNPJ = false;
    EXPECT_EQ(a.GetNFePath(QStringLiteral("11222333000181"), QString(), 55, kDate), base + "/11222333000181");

    TConfiguracoesNFe other;
    other.Arquivos().AdicionarLiteral = true;
    other.Arquivos().PathNFe = base + QStringLiteral("/NFe");
    // The base already ends in NFe, so the literal is not added a second time.
    EXPECT_EQ(other.Arquivos().GetNFePath(QString(), QString(), 55, kDate), base + "/NFe");
}

TEST(Paths, EmptyFoldersFallBackToPathSalvarAndEventsGetTheirTypeWithTheLiteral)
{
    const QString base = scratchFolder();
    TConfiguracoesNFe cfg;
    TArquivosConfNFe& a = cfg.Arquivos();
    a.SetPathSalvar(base);
    // With no PathNFe set, the folder is PathSalvar followed by a slash.
    EXPECT_EQ(a.GetNFePath(QString(), QString(), 55, kDate), base + "/");
    a.AdicionarLiteral = true;
    // Clearing the stored order lets the next call build it again with the literal now on.
    a.OrdenacaoPath.clear();
    EXPECT_EQ(a.GetEventPath(TEventTypeDFe::teCancelamento, QString(), QString(), kDate), base + "/Evento/Cancelamento");
    EXPECT_EQ(a.GetVoidingPath(QString(), QString()), base + "/Inu");
    a.DownloadDFe.SepararPorNome = true;
    // The name level drops spaces and non-ASCII letters, so "Fornecedor Ação 1" becomes
    // "FornecedorAo1"; the literal for downloads is "Down".
    EXPECT_EQ(a.GetDownloadPath(QStringLiteral("Fornecedor Ação 1"), kDate, QString(), QString()),
              base + "/FornecedorAo1/Down");
    EXPECT_EQ(a.DownloadDFe.PathDownload, base + "/");
}

TEST(Paths, WithoutACnpjTheCertificatesCnpjNamesTheLevel)
{
    const QString base = scratchFolder();
    TDFeSSL ssl;
    TConfiguracoesNFe cfg(&ssl);
    cfg.Geral().SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    cfg.Certificados().SetDadosPFX(a1Pfx());
    cfg.Certificados().SetSenha(kA1Password);
    cfg.Arquivos().PathNFe = base;
    cfg.Arquivos().SepararPorCNPJ = true;
    cfg.Arquivos().SepararPorModelo = true;
    // With no CNPJ given and "ISENTO" passed, the CNPJ level is taken from the loaded A1
    // certificate. Model 0 still yields the NFe level when SepararPorModelo is set.
    EXPECT_EQ(cfg.Arquivos().GetNFePath(QString(), QStringLiteral("ISENTO"), 0, kDate), base + "/11222333000181/NFe");
}
