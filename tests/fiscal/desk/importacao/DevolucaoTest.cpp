// The purchase return against the real database: the CFOP by the supplier's state, a part of
// one item returned, the whole invoice returned with its totals, the refusals that write
// nothing; and the invoice's price labels and stored document.

#include "TextoTeste.h"
#include "data/Schema.h"
#include "fiscal/desk/importacao/AcoesNota.h"
#include "fiscal/desk/importacao/DevolucaoCompra.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::importacao;

namespace {

// One connection is shared by every test in this file. It is opened and brought up to the current
// schema on the first call and never deleted, so it lasts until the process ends.
TADOConnection& conexao()
{
    // A function-local static runs this lambda once, on first use, so the schema update runs once
    // per process and not once per test.
    static TADOConnection* conn = [] {
        auto* created = new TADOConnection;
        created->setConnectionString(test::TestDatabase::instance().connectionString());
        created->Open();
        SchemaUpdater(*created).update();
        return created;
    }();
    return *conn;
}

class DevolucaoTest : public ::testing::Test {
protected:
    // SetUp clears the tables the tests read and seeds them with fixed keys, so each test starts
    // from the same rows. It seeds two cities, the firm in SP city 901, starting invoice number
    // 70, the return CFOPs, two products and invoice 5 with two items. preparaDevolucao then runs
    // last, once those rows exist.
    void SetUp() override
    {
        for (const char* t : {"nfentrada", "nfentradaprod", "nfsaida", "nfsaidaprod", "produto", "fornecedor", "cliente", "unidade"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The fixed city keys are removed before being inserted again, so a rerun on the same
        // database does not fail on duplicate keys.
        exec(QStringLiteral("delete from cidade where codcid in (901, 902)"));
        exec(QStringLiteral("insert into cidade (codcid, nomcid, ufcid) values (901, 'Campinas', 'SP'), (902, 'Curitiba', 'PR')"));
        // The firm sits in city 901 (SP) and the supplier is also seeded in 901. By default the
        // supplier is in the firm's own state, and the whole-invoice test moves it to 902 (PR).
        exec(QStringLiteral("update empresa set codcid = 901, aliservemp = 2"));
        // With numenfs at 70, one successful return must take number 71 and store it back. The
        // refusals test checks that it stays 70.
        exec(QStringLiteral("update config set numenfs = 70, limitecreditoconf = 'N'"));
        // The delete also clears 5102 and 6102, so after the insert only 5202, 6202 and 2202 exist
        // among these CFOPs.
        exec(QStringLiteral("delete from cof where cofcof in (5202, 6202, 2202, 5102, 6102)"));
        exec(QStringLiteral("insert into cof (cofcof, descof) values (5202, 'Devolução'), (6202, 'Devolução'), (2202, 'Devolução de venda')"));
        exec(QStringLiteral("insert into unidade (coduni, desuni) values (1, 'CX')"));
        exec(QStringLiteral("insert into produto (codpro, despro, coduni, lucpro) values (10, 'PARAFUSO', 1, 40), (11, 'PORCA', 1, 30)"));
        exec(QStringLiteral("insert into fornecedor (codfor, fanfor, razfor, cnpfor, iefor, cidfor) values "
                            "(1, 'PARAFUSOS', 'PARAFUSOS LTDA', '11222333000181', '123', 901)"));
        // Header totals that the whole-invoice return copies: vlrnfe 150 is the two item totals
        // 100 + 50. totnfe, freight 10, expenses 1, other 3.5, two volumes of CAIXA and the
        // weights are checked as copied.
        exec(QStringLiteral("insert into nfentrada (codnfe, numenfe, codfor, chave, vlrnfe, totnfe, fretnfe, despnfe, voutnfe, qtdvol, especie, "
                            "pesobruto, pesoliquido) values (5, 123, 1, '35250111222333000181550010000001231123456780', 150, 162.5, 10, 1, "
                            "3.5, 2, 'CAIXA', 12.3456, 11)"));
        // Item 1 is 10 units at cost 10 with custoliq 10.5, ICMS 18% over base 100 and IPI 5. Item
        // 2 is 5 units with ICMS-ST 4 and no GTIN, which the whole return reports as CSTICMS 10.
        exec(QStringLiteral("insert into nfentradaprod (codaut, codnfe, codpro, qtdpro, cuspro, totpro, custoliq, base, icms, aliquotaicms, "
                            "ipi, icmsst, gtinean, ncm) values (1, 5, 10, 10, 10, 100, 10.5, 100, 18, 18, 5, 0, '7891000315507', '73181500'), "
                            "(2, 5, 11, 5, 10, 50, 10, 50, 9, 18, 0, 4, null, '73181600')"));
        preparaDevolucao(conexao(), 5);
    }
    void exec(const QString& sql) { test::exec(conexao(), sql); }
    QString scalar(const QString& sql) { return test::scalar(conexao(), sql); }
    QStringList rows(const QString& sql) { return test::rows(conexao(), sql); }
};

} // namespace

// Pure functions only, with no database use.
TEST(DevolucaoCfop, TheReturnCfopFollowsTheSuppliersState)
{
    struct Caso {
        const char* digitado;
        bool outroEstado;
        const char* cfop;
        const char* tipo;
    };
    // Each case maps a typed CFOP and the supplier's state to the return CFOP and its invoice
    // type. 6102 in the same state gives 5102/S, and 1202 out of state gives 2202/E. 5949 and 3101
    // come back unchanged. A CFOP starting with 5 or 6 is typed S, and one starting with 1, 2 or 3
    // is typed E.
    for (const Caso& k : {Caso{"6102", false, "5102", "S"}, Caso{"2202", false, "1202", "E"}, Caso{"5102", true, "6102", "S"},
                          Caso{"1202", true, "2202", "E"}, Caso{"5949", false, "5949", "S"}, Caso{"3101", true, "3101", "E"}}) {
        EXPECT_EQ(cfopDaDevolucao(QString::fromLatin1(k.digitado), k.outroEstado), QString::fromLatin1(k.cfop)) << k.digitado;
        EXPECT_EQ(tipoDaNota(QString::fromLatin1(k.cfop)), QString::fromLatin1(k.tipo)) << k.cfop;
    }
    EXPECT_EQ(cfopPadraoDaDevolucao(false), QStringLiteral("5202"));
    EXPECT_EQ(cfopPadraoDaDevolucao(true), QStringLiteral("6202"));
}

TEST_F(DevolucaoTest, PartOfOneItemIsReturnedAtItsUnitCostWithTotalsFromTheRows)
{
    EXPECT_FALSE(fornecedorDeOutroEstado(conexao(), 5));
    // Only 3 of item 1's 10 units are returned. Item 2 is excluded by marking it not confirmed.
    exec(QStringLiteral("update nfentradaprod set qtddevolucao = 3 where codaut = 1"));
    exec(QStringLiteral("update nfentradaprod set confirmadevolucao = 'N' where codaut = 2"));
    const Devolucao d = geraDevolucao(conexao(), 5, QStringLiteral("5202"), QDate(2025, 1, 20), QTime(10, 0));
    EXPECT_FALSE(d.notaInteira);
    EXPECT_EQ(d.numero, 71);
    EXPECT_EQ(scalar(QStringLiteral("select numenfs from config")), QStringLiteral("71"));
    // Worked numbers for the single row: 3 × unit cost 10 = 30. ICMS is 18% of base 30 = 5.4. IPI
    // is item 1's 5 spread over 10 units, so 0.5 × 3 = 1.5. The unit CX comes from unidade and the
    // margin 40 from the product's lucpro.
    EXPECT_EQ(rows(QStringLiteral("select round(QTDPRO, 2), round(PREPRO, 2), round(TOTPRO, 2), round(CUSTOPRO, 2), round(CUSTOTOTAL, 2), "
                                  "CFOP, CSTICMS, CSOSN, round(BCICMS, 2), round(VALORICMS, 2), round(VALORIPI, 2), UNPRO, cEAN, MARGEMPRO "
                                  "from nfsaidaprod")),
              QStringList{QStringLiteral("3|10|30|3|30|5202|00|900|30|5,4|1,5|CX|7891000315507|40")});
    // The header is totalled from the returned row, not copied from the purchase: VLRNFS 30 and
    // TOTNFS 31.5 = 30 + IPI 1.5. Freight is 0 and QTDVOL is null on a partial return, and the
    // purchase key and number are carried as the reference.
    EXPECT_EQ(rows(QStringLiteral("select NUMENFS, TIPONFS, TIPODOC, TIPOTRANS, DADICNFS, NFREF, NUMEROPED, CHAVEDEVOLUCAO, round(VLRNFS, 2), "
                                  "round(TOTNFS, 2), round(FRETNFS, 2), QTDVOL from nfsaida")),
              QStringList{QStringLiteral("71|S|DEV|DEV|.PEDIDO|Devol|123|35250111222333000181550010000001231123456780|30|31,5|0|-")});
    EXPECT_EQ(rows(QStringLiteral("select NOMCLI, CNPCLI from cliente")), QStringList{QStringLiteral("PARAFUSOS|11222333000181")})
        << "the supplier becomes a customer once";
    // A second return for the same invoice must reuse the customer made by the first call instead
    // of adding another.
    geraDevolucao(conexao(), 5, QStringLiteral("5202"), QDate(2025, 1, 20), QTime(10, 0));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")), QStringLiteral("1"));
}

TEST_F(DevolucaoTest, TheWholeInvoiceCopiesItsTotalsAndAnEntryCfopMakesAnEntryInvoice)
{
    // Moving the supplier to 902 (PR) puts it in a different state from the firm's SP.
    exec(QStringLiteral("update fornecedor set cidfor = 902"));
    EXPECT_TRUE(fornecedorDeOutroEstado(conexao(), 5));
    // With outroEstado true, the typed 1202 becomes 2202, an entry CFOP, so the generated invoice
    // is of type E.
    const Devolucao d = geraDevolucao(conexao(), 5, cfopDaDevolucao(QStringLiteral("1202"), true), QDate(2025, 1, 20), QTime(10, 0));
    EXPECT_TRUE(d.notaInteira);
    // When every item is returned whole, the header values are the purchase's own. PESOBRUTO
    // 12.3456 is compared rounded to three places, 12.346.
    EXPECT_EQ(rows(QStringLiteral("select TIPONFS, round(VLRNFS, 2), round(TOTNFS, 2), round(FRETNFS, 2), round(DESNFS, 2), round(VOUTNFS, 2), "
                                  "QTDVOL, ESPECIE, round(PESOBRUTO, 3) from nfsaida")),
              QStringList{QStringLiteral("E|150|162,5|10|1|3,5|2|CAIXA|12,346")});
    // Each item goes back at its full quantity with CUSTOPRO from custoliq: 10.5 for product 10
    // and 10 for product 11.
    EXPECT_EQ(rows(QStringLiteral("select CODPRO, round(QTDPRO, 2), round(TOTPRO, 2), round(CUSTOPRO, 2), CFOP, CSTICMS from nfsaidaprod order by codpro")),
              (QStringList{QStringLiteral("10|10|100|10,5|2202|00"), QStringLiteral("11|5|50|10|2202|10")}));
}

TEST_F(DevolucaoTest, RefusalsWriteNothing)
{
    struct Caso {
        const char* preparo;
        const char* cfop;
        QString mensagem;
    };
    // The three refusals are no item confirmed, 11 returned of item 1's 10 purchased, and a CFOP
    // 5999 that cof does not hold.
    for (const Caso& k : {Caso{"update nfentradaprod set confirmadevolucao = 'N'", "5202", kNenhumItemDevolvido},
                          Caso{"update nfentradaprod set qtddevolucao = 11 where codaut = 1", "5202", kQuantidadeMaior},
                          Caso{"update nfentradaprod set qtddevolucao = qtdpro", "5999", kCfopNaoCadastrado}}) {
        preparaDevolucao(conexao(), 5);
        // Each case's update runs after preparaDevolucao, so it overrides what that call left in
        // the rows.
        exec(QString::fromLatin1(k.preparo));
        try {
            geraDevolucao(conexao(), 5, QString::fromLatin1(k.cfop), QDate(2025, 1, 20), QTime(10, 0));
            // Reached only when geraDevolucao returns instead of throwing Recusa.
            ADD_FAILURE() << k.preparo;
        } catch (const Recusa& r) {
            EXPECT_EQ(r.texto, k.mensagem);
        }
        // After every refusal there is still no return invoice and the number is still 70, so a
        // refusal consumes no invoice number.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfsaida")), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("select numenfs from config")), QStringLiteral("70"));
    }
}

TEST_F(DevolucaoTest, LabelsReplaceOnlyThisWorkstationsRowsAndTheStoredDocumentIsWrittenAgainFromTheRow)
{
    exec(QStringLiteral("delete from etiqueta"));
    // One label belongs to workstation CAIXA2 and must survive. The CAIXA1 row is old and must be
    // replaced.
    exec(QStringLiteral("insert into etiqueta (codpro, despro, estacao) values (99, 'DE OUTRO CAIXA', 'CAIXA2'), (98, 'VELHA', 'CAIXA1')"));
    // The code holds a double quote and a comma. The expected label shows the quote turned into a
    // space and the comma into a dot: 789"1,5 becomes 789 1.5.
    exec(QStringLiteral("update produto set idepro = '789\"1,5', prepro = 12.5 where codpro = 10"));
    // The count 2 is one label per item of invoice 5.
    EXPECT_EQ(geraEtiquetas(conexao(), 5, QStringLiteral("CAIXA1")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat_ws(':', codpro, estacao) order by codeti) from etiqueta")),
              QStringLiteral("99:CAIXA2,10:CAIXA1,11:CAIXA1"));
    // The label takes its quantity, 10, from the invoice item and its price, 12.50, from the
    // product.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', idepro, round(prepro, 2), qtdpro) from etiqueta where codpro = 10")),
              QStringLiteral("789 1.5|12.50|10"));

    // The home folder is emptied and set as the program root, so the file checked below can only
    // come from this call.
    const QString home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/home-devolucao");
    QDir(home).removeRecursively();
    ProgramHome::setRoot(home);
    // An emission date in January 2025 selects the 01_2025 folder. The stored arqxml text is what
    // must be written to disk.
    exec(QStringLiteral("update nfentrada set emisnfe = '2025-01-15', arqxml = '<NFe>copia</NFe>' where codnfe = 5"));
    const QString arquivo = xmlDaNota(conexao(), 5);
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/nfe/Entradas/01_2025/35250111222333000181550010000001231123456780-nfe.xml")))
        << arquivo.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<NFe>copia</NFe>"));
    // With a path in place of a 44-digit key, xmlDaNota returns an empty name instead of building
    // a file path from it.
    exec(QStringLiteral("update nfentrada set chave = '../../../etc/x' where codnfe = 5"));
    EXPECT_TRUE(xmlDaNota(conexao(), 5).isEmpty()) << "a file name only from a 44-digit key";
    // Clearing the root keeps later tests from writing under this folder.
    ProgramHome::setRoot(QString());
}
