// What the desk shows of an invoice's state, and the list's remembered search options.

#include "fiscal/desk/nfsaida/VisaoNFSaida.h"

#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::nfsaida;

namespace {

// One row of the tab-icon table: a label for failure messages, the state given to AtualizaAbas,
// and the image index expected on each tab. The loop compares each tab through value_or(-1), so -1
// expects the image to be unset.
struct CasoAbas {
    const char* nome;
    EstadoNota estado;
    int dados, itens, vencimentos; ///< -1: left as it is
};

// Checks the image index AtualizaAbas picks for each of the three tabs across header states, tabs,
// instalments and key. It then checks the key field's colour and whether the header groups are
// enabled.
TEST(VisaoNFSaida, TabIconsFollowTheHeaderStateTheInstalmentsAndTheKey)
{
    const QString chave = QStringLiteral("35250111222333000181550010000001011000001015");
    // Builds an EstadoNota with only the fields these rules read set. Every other field keeps its
    // default, and vencEdit is false unless passed.
    const auto e = [](Aba aba, TDataSetState cab, bool parcelas, const QString& ch, bool vencEdit = false) {
        EstadoNota s;
        s.aba = aba;
        s.cabecalho = cab;
        s.temParcelas = parcelas;
        s.chave = ch;
        s.vencimentosEmEdicao = vencEdit;
        return s;
    };
    // Read from the rows: the header state picks the Dados image, 0 on insert, 10 while editing
    // and 4 when browsing the Dados tab with a key. Instalments, or a key while browsing, raise
    // Itens and Vencimentos from 1 and 2 to 5 and 6. That does not happen on insert or while
    // instalments are edited. For example, the inserted header with instalments and a key still
    // gives 0, 1, 2.
    const CasoAbas casos[] = {
        {"new header", e(Aba::Dados, dsInsert, false, {}), 0, 1, 2},
        {"new header with a key left", e(Aba::Dados, dsInsert, true, chave), 0, 1, 2},
        {"editing, no instalments, no key", e(Aba::Dados, dsEdit, false, {}), 10, 1, 2},
        {"editing, instalments, no key", e(Aba::Dados, dsEdit, true, {}), 10, 5, 6},
        {"browsing with a key", e(Aba::Dados, dsBrowse, false, chave), 4, 5, 6},
        {"items tab without instalments", e(Aba::Itens, dsBrowse, false, {}), 10, 1, -1},
        {"instalments being edited", e(Aba::Vencimentos, dsBrowse, true, {}, true), 10, 1, 2},
        {"instalments listed", e(Aba::Vencimentos, dsBrowse, true, {}), 10, 5, 6},
    };
    // Each row's name is streamed into the failure message, so a failing expectation names its
    // case.
    for (const CasoAbas& c : casos) {
        const VisaoNota v = AtualizaAbas(c.estado);
        EXPECT_EQ(v.imagemDados.value_or(-1), c.dados) << c.nome;
        EXPECT_EQ(v.imagemItens.value_or(-1), c.itens) << c.nome;
        EXPECT_EQ(v.imagemVencimentos.value_or(-1), c.vencimentos) << c.nome;
    }

    // In edit, a present key changes the key field's colour and disables the header groups. The
    // next three lines check the keyed and keyless cases side by side.
    const VisaoNota comChave = AtualizaAbas(e(Aba::Dados, dsEdit, false, chave));
    EXPECT_EQ(comChave.corChave, QColor(224, 226, 235));
    EXPECT_EQ(comChave.gruposCabecalho, false) << "a keyed invoice keeps its type, direction and purpose";
    const VisaoNota semChave = AtualizaAbas(e(Aba::Dados, dsEdit, false, {}));
    EXPECT_EQ(semChave.corChave, QColor(255, 217, 217));
    EXPECT_EQ(semChave.gruposCabecalho, true);
    // A two-character key counts as no key, so the groups stay enabled as with an empty key.
    EXPECT_EQ(AtualizaAbas(e(Aba::Dados, dsEdit, false, QStringLiteral("35"))).gruposCabecalho, true) << "a stub key is no key";
    // Browsing disables the groups even without a key, and inserting leaves the key colour unset
    // rather than picking either colour.
    EXPECT_EQ(AtualizaAbas(e(Aba::Dados, dsBrowse, false, {})).gruposCabecalho, false);
    EXPECT_FALSE(AtualizaAbas(e(Aba::Dados, dsInsert, false, {})).corChave.has_value());
}

TEST(VisaoNFSaida, RadioChoicesFollowTheRow)
{
    EstadoNota e;
    // The same EstadoNota is reused through the whole test, so each later check starts from the
    // values the previous steps left in it. For example, tipodoc is DEV after this loop.
    for (const auto& [tipodoc, esperado] : {std::pair{"NFC", "NFC"}, {"NFE", "NFE"}, {"NFS", "NFS"}, {"DEV", ""}}) {
        e.tipodoc = QLatin1String(tipodoc);
        EXPECT_EQ(AtualizaAbas(e).tipoDocumento.value_or(QString()), QLatin1String(esperado)) << tipodoc;
    }
    e.tipodoc = QStringLiteral("NFC");
    e.vencimentosEmEdicao = true;
    // While instalments are edited the type choice is not produced at all, which differs from the
    // empty string DEV gives.
    EXPECT_FALSE(AtualizaAbas(e).tipoDocumento.has_value()) << "left while instalments are edited";

    // The purpose match is case-sensitive: "devol" falls back to Normal just as the empty string
    // does.
    for (const auto& [nfref, esperado] :
         {std::pair{"Compl", "Compl"}, {"Devol", "Devol"}, {"Ajuste", "Ajuste"}, {"", "Normal"}, {"devol", "Normal"}}) {
        e.nfref = QLatin1String(nfref);
        EXPECT_EQ(AtualizaAbas(e).finalidade, QLatin1String(esperado)) << nfref;
    }

    // A cancelada of "S" enables the cancelled option, and a tiponfs of "E" clears the exit flag.
    // The next lines show that "N" and an empty tiponfs give the opposite.
    e.cancelada = QStringLiteral("S");
    e.tiponfs = QStringLiteral("E");
    const VisaoNota v = AtualizaEstadoNota(e);
    EXPECT_TRUE(v.canceladaHabilitada);
    EXPECT_FALSE(v.saida);
    e.cancelada = QStringLiteral("N");
    e.tiponfs = QString();
    EXPECT_FALSE(AtualizaEstadoNota(e).canceladaHabilitada);
    EXPECT_TRUE(AtualizaEstadoNota(e).saida);
}

// Points the program's home at a temporary folder for each test and clears it in TearDown, so
// files written by one test are not seen by the next.
class FiltroListaTest : public ::testing::Test {
protected:
    void SetUp() override { ProgramHome::setRoot(home.path()); }
    void TearDown() override { ProgramHome::setRoot({}); }
    // QTemporaryDir removes its folder when the fixture is destroyed, which happens after TearDown
    // has reset the root.
    QTemporaryDir home;
};

// Without a saved file, le keeps the column it is given but reports both flags false. grava stores
// the column by its field name and the flags as Sim or Nao. A FiltroLista with no column leaves
// FILTRO untouched, and a stored FILTRO that le cannot map makes it keep the column passed in.
TEST_F(FiltroListaTest, SearchOptionsRoundTripAndAnUnknownColumnKeepsTheShownOne)
{
    FiltroLista mostrado;
    mostrado.coluna = 1;
    mostrado.aproximada = true;
    mostrado.rapida = true;
    const FiltroLista semArquivo = FiltroLista::le(mostrado);
    EXPECT_EQ(semArquivo.coluna, 1) << "no file keeps the designed column";
    EXPECT_FALSE(semArquivo.aproximada);
    EXPECT_FALSE(semArquivo.rapida);

    FiltroLista escolhido;
    escolhido.coluna = 4;
    escolhido.aproximada = true;
    escolhido.grava();
    TIniFile ini(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
    // Column 4 is saved as the field name "cliente.razcli", not as a number. APROXIMADANFS is
    // written Nao while rapida is false.
    EXPECT_EQ(ini.ReadString("NFSAIDA", "FILTRO"), "cliente.razcli");
    EXPECT_EQ(ini.ReadString("NFSAIDA", "APROXIMADA"), "Sim");
    EXPECT_EQ(ini.ReadString("NFSAIDA", "APROXIMADANFS"), "Nao");
    const FiltroLista lido = FiltroLista::le(FiltroLista{});
    EXPECT_EQ(lido.coluna, 4);
    EXPECT_TRUE(lido.aproximada);
    EXPECT_FALSE(lido.rapida);

    FiltroLista nenhum; // no column checked: FILTRO stays as it was
    nenhum.grava();
    EXPECT_EQ(ini.ReadString("NFSAIDA", "FILTRO"), "cliente.razcli");

    // Replacing FILTRO by hand with a name le does not map to a column makes it return the shown
    // column 1 instead of failing.
    ini.WriteString("NFSAIDA", "FILTRO", "produto.despro");
    EXPECT_EQ(FiltroLista::le(mostrado).coluna, 1);
}

TEST_F(FiltroListaTest, AnswerXmlGoesToTheProgramFolder)
{
    const QString caminho = GravaXMLResposta({QStringLiteral("<retConsSitNFe>"), QStringLiteral("</retConsSitNFe>")});
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(caminho, ProgramHome::resolve(QStringLiteral("temp.xml")));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<retConsSitNFe>\r\n</retConsSitNFe>"));
}

} // namespace
