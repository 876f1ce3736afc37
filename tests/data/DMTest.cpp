/*
 * Runs the data module TDM against a scratch MariaDB database. The tests cover the names and links
 * of its queries, data sources and fields, the order and failures of connecting, master-detail
 * behaviour, lookups, display formats, and the startup choice between login and network setup. The
 * DataModule fixture shares one database across its tests and gives each test a fresh TDM pointed
 * at it. Each test opens the connection itself. The other tests need no database, or only a
 * registry file.
 */
#include "DataTestDb.h"
#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/Registry.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zedmar;
using zedmar::test::ScratchDatabase;

namespace {

// One database of the current schema for the suite (creating 112 tables takes seconds) and a
// data module pointed at it, not yet connected. Each test puts back what it changed: the
// updater restores dropped and narrowed columns, and the rows a test adds go in TearDown.
class DataModule : public ::testing::Test {
protected:
    // The updater builds the current schema in the empty database, along with the rows it seeds,
    // which is why cidade is emptied next.
    static void SetUpTestSuite()
    {
        shared = new ScratchDatabase(QStringLiteral("dm"));
        SchemaUpdater(shared->connection()).update();
        // The tests bring their own cities.
        shared->exec(QStringLiteral("delete from cidade"));
    }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }
    // Only the connection string is set here, so each test decides when to open.
    void SetUp() override { dm.Connect->setConnectionString(scratch.connectionString()); }
    void TearDown() override
    {
        dm.Connect->Close();
        for (const char* t : {"pedido", "pedidoprod", "cidade", "produto"})
            scratch.exec(QStringLiteral("delete from ") + QLatin1String(t));
        // This undoes the company city code set by the lookup test, whose cities were just
        // deleted.
        scratch.exec(QStringLiteral("update empresa set codcid=null"));
        SchemaUpdater(scratch.connection()).update();
    }
    static ScratchDatabase* shared;
    // Every fixture object refers to the one suite database.
    ScratchDatabase& scratch = *shared;
    TDM dm;
};
ScratchDatabase* DataModule::shared = nullptr;

// Returns the EDatabaseError message from opening the connection, or empty text when it opens.
// Other exceptions pass through.
QString openError(TDM& dm)
{
    try {
        dm.Connect->Open();
    } catch (const EDatabaseError& e) {
        return e.Message;
    }
    return {};
}

} // namespace

TEST(DataModuleShape, HasEveryQueryAndDataSourceAsNamedMembers)
{
    TDM dm;
    // There are 192 queries, and each is reachable both as a named member and by name through
    // Query.
    EXPECT_EQ(dm.QueryNames().size(), 192);
    EXPECT_EQ(dm.QuCliente, dm.Query(QStringLiteral("QuCliente")));
    EXPECT_EQ(dm.QuCliente->Name(), QStringLiteral("QuCliente"));
    EXPECT_EQ(dm.DsCliente->DataSet(), dm.QuCliente);
    // Two data sources share one dataset, and a detail query takes its master through DataSource.
    EXPECT_EQ(dm.DsOSProdSomaQtdGroup->DataSet(), dm.QuPedidoProdSomaQtdGroup);
    EXPECT_EQ(dm.DsPedidoProdSomaQtdGroup->DataSet(), dm.QuPedidoProdSomaQtdGroup);
    EXPECT_EQ(dm.QuPedidoProd->DataSource(), dm.DsPedido);
    EXPECT_EQ(dm.QuNFEntradaProd->DataSource(), dm.DSNFEntrada);
    EXPECT_EQ(dm.QuOSProdSomaQtdGroup->DataSource(), dm.DsOSProd);
    // A name not in the module gives null rather than throwing.
    EXPECT_EQ(dm.DataSource(QStringLiteral("DsCaixaSaldo")), nullptr);
    EXPECT_FALSE(dm.QuEmpresa->ParamCheck());
    EXPECT_FALSE(dm.DsPedido->AutoEdit());
    EXPECT_TRUE(dm.DsCliente->AutoEdit());
    EXPECT_FALSE(dm.Connect->Connected());

    // Persistent fields carry the component names of the field lists.
    TField* codusu = dm.FindField(QStringLiteral("QuUsuarioCODUSU"));
    // Field components are found by query name plus field name, as in QuUsuarioCODUSU.
    ASSERT_NE(codusu, nullptr);
    EXPECT_EQ(codusu->DataType(), ftAutoInc);
    EXPECT_EQ(dm.QuTributo->FieldByName(QStringLiteral("DESTRI"))->Size(), 40);
    EXPECT_EQ(dm.QuCliente->FieldByName(QStringLiteral("TELCLI"))->EditMask(), QStringLiteral("(99)9999-9999;0;"));
    EXPECT_TRUE(dm.QuProduto->FieldByName(QStringLiteral("PREPRO"))->Currency());
    EXPECT_EQ(dm.QuProduto->FieldByName(QStringLiteral("cest2"))->FieldKind(), fkLookup);
    EXPECT_EQ(dm.QuContaCli->FieldByName(QStringLiteral("contacli"))->DataType(), ftLargeint);

    // RestoreDesignSQL puts back the design text after the SQL was replaced. QuPedido's design
    // text is two lines ending in "limit 1".
    dm.QuPedido->SQL.Clear();
    dm.QuPedido->SQL.Add(QStringLiteral("select * from pedido where codped=3"));
    dm.RestoreDesignSQL(QStringLiteral("QuPedido"));
    EXPECT_EQ(dm.QuPedido->SQL.Lines(), (QStringList{QStringLiteral("select * from pedido"),
                                                     QStringLiteral("order by codped limit 1;")}));
}

TEST_F(DataModule, ConnectingOpensTheListedQueriesInTheirOrderAndNoOther)
{
    QStringList opened;
    // Every query is hooked, not only the listed ones, so any extra open would show up in the
    // list.
    for (const QString& name : dm.QueryNames())
        dm.Query(name)->BeforeOpen = [&opened](TDataSet* ds) {
            // A detail opened before its master is read again when the master opens.
            if (!opened.contains(ds->Name()))
                opened << ds->Name();
        };
    dm.Connect->Open();
    EXPECT_EQ(opened.join(u' ').toStdString(), QueryCatalog::connectOrder().join(u' ').toStdString());
    // After connecting, exactly the queries named in connectOrder are active.
    for (const QString& name : dm.QueryNames())
        EXPECT_EQ(dm.Query(name)->Active(), QueryCatalog::connectOrder().contains(name)) << name.toStdString();
    // Nothing in this test inserts these rows; they come from the freshly built schema.
    EXPECT_EQ(dm.QuConfig->RecordCount(), 1);
    EXPECT_EQ(dm.QuUsuario->FieldByName(QStringLiteral("LOGUSU"))->AsString(), QStringLiteral("QAXO"));

    // The queries left closed open with their design texts too.
    for (const QString& name : dm.QueryNames()) {
        TADOQuery* q = dm.Query(name);
        if (!q->Active()) {
            EXPECT_NO_THROW(q->Open()) << name.toStdString();
        }
    }
}

TEST_F(DataModule, ANarrowerColumnStopsTheConnectionAtItsQueryLeavingTheEarlierOnesOpen)
{
    scratch.exec(QStringLiteral("alter table tributo modify DESTRI varchar(30)"));
    // Narrowing DESTRI from its design size of 40 to 30 makes QuTributo fail to open. The message
    // names the query, the field and both sizes.
    EXPECT_EQ(openError(dm), QStringLiteral("QuTributo: Size mismatch for field 'DESTRI', expecting: 40 actual: 30"));
    const QStringList& order = QueryCatalog::connectOrder();
    const int at = int(order.indexOf(QStringLiteral("QuTributo")));
    // Queries before QuTributo in connectOrder stay open, QuTributo and the ones after it are not
    // opened, and the connection stays up.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(dm.Query(order[i])->Active(), i < at) << order[i].toStdString();
    EXPECT_TRUE(dm.Connect->Connected());
}

TEST_F(DataModule, AMissingColumnOrAnotherTypeNamesTheQueryAndTheField)
{
    scratch.exec(QStringLiteral("alter table unidade drop column MOBILEATUALIZA"));
    // The test expects QuFornecedor to come before QuUnidade and QuProduto after it, so the first
    // is open and the second is not.
    EXPECT_EQ(openError(dm), QStringLiteral("QuUnidade: Field 'MOBILEATUALIZA' not found"));
    EXPECT_TRUE(dm.QuFornecedor->Active());
    EXPECT_FALSE(dm.QuProduto->Active());

    // The connection is closed and the column added back, so the next open gets past QuUnidade and
    // fails at QuBanco on SALBAN's type instead.
    dm.Connect->Close();
    scratch.exec(QStringLiteral("alter table unidade add column MOBILEATUALIZA varchar(1)"));
    scratch.exec(QStringLiteral("alter table banco modify SALBAN varchar(10)"));
    const QString message = openError(dm);
    // Only the prefix is fixed; the expected type name is not checked.
    EXPECT_TRUE(message.startsWith(QStringLiteral("QuBanco: Type mismatch for field 'SALBAN', expecting: ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("expecting")));
    scratch.exec(QStringLiteral("alter table banco modify SALBAN double"));
}

TEST_F(DataModule, OrderItemsFollowTheCurrentOrderNewestFirstAndTakeItsCode)
{
    // Three orders are inserted; order 5 has items 11, 13 and 14, with quantities 2, 4 and 5.
    scratch.exec(QStringLiteral("insert into pedido (codped, datped, codcli) values (4, \"2024-01-10\", 1), "
                                "(5, \"2024-01-11\", 2), (6, \"2024-01-12\", 1)"));
    scratch.exec(QStringLiteral("insert into pedidoprod (codped, codpro, qtdpro, prepro) values (4, 10, 1, 1), "
                                "(5, 11, 2, 2), (6, 12, 3, 3), (5, 13, 4, 4), (5, 14, 5, 5)"));
    dm.Connect->Open();

    // The design text ends in "limit 1", so it is replaced with one that has no limit before
    // Locate can reach order 5.
    dm.QuPedido->Close();
    dm.QuPedido->SQL.Clear();
    dm.QuPedido->SQL.Add(QStringLiteral("select * from pedido"));
    dm.QuPedido->SQL.Add(QStringLiteral("order by codped"));
    dm.QuPedido->Open();
    ASSERT_TRUE(dm.QuPedido->Locate(QStringLiteral("CODPED"), 5));

    QStringList items;
    for (dm.QuPedidoProd->First(); !dm.QuPedidoProd->Eof(); dm.QuPedidoProd->Next())
        items << dm.QuPedidoProd->FieldByName(QStringLiteral("CODPRO"))->AsString();
    // Items come newest first: 14, 13, 11. QuPedidoSomaProd sums their quantities: 2 + 4 + 5 = 11.
    EXPECT_EQ(items, (QStringList{"14", "13", "11"}));
    EXPECT_DOUBLE_EQ(dm.QuPedidoSomaProd->FieldByName(QStringLiteral("SomaQtd"))->AsFloat(), 11.0);

    // The test never sets CODPED, so the codped of 5 found in the table comes from the current
    // master.
    dm.QuPedidoProd->Append();
    dm.QuPedidoProd->FieldByName(QStringLiteral("CODPRO"))->setAsInteger(15);
    dm.QuPedidoProd->FieldByName(QStringLiteral("qtdpro"))->setAsFloat(1.5);
    dm.QuPedidoProd->Post();
    EXPECT_EQ(scratch.number(QStringLiteral("select codped from pedidoprod where codpro=15")), 5);

    // Moving the master to order 6 leaves only its one item, 12, in the detail.
    dm.QuPedido->Locate(QStringLiteral("CODPED"), 6);
    ASSERT_EQ(dm.QuPedidoProd->RecordCount(), 1);
    EXPECT_EQ(dm.QuPedidoProd->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 12);
}

TEST_F(DataModule, CompanyLookupsShowTheCityAndStateOfItsCityCode)
{
    // With two cities present, the lookup has to choose by code 8 rather than take the first row.
    scratch.exec(QStringLiteral("insert into cidade (codcid, ufcid, nomcid) values (7, \"SP\", \"CAMPINAS\"), "
                                "(8, \"MG\", \"UBERABA\")"));
    scratch.exec(QStringLiteral("update empresa set codcid=8"));
    dm.Connect->Open();
    EXPECT_EQ(dm.QuEmpresa->FieldByName(QStringLiteral("cidade"))->AsString(), QStringLiteral("UBERABA"));
    EXPECT_EQ(dm.QuEmpresa->FieldByName(QStringLiteral("ufempresa"))->AsString(), QStringLiteral("MG"));
    EXPECT_EQ(dm.QuEmpresa->FieldByName(QStringLiteral("ufempresa"))->Size(), 2);
}

TEST_F(DataModule, QuantityDisplayFormatChangesOnlyWhatIsShown)
{
    scratch.exec(QStringLiteral("insert into produto (despro, qtdpro, invisivel) values (\"PARAFUSO\", 2.25, \"N\")"));
    dm.Connect->Open();
    ASSERT_TRUE(dm.QuProduto->Locate(QStringLiteral("DESPRO"), QStringLiteral("PARAFUSO")));
    TField* qtd = dm.QuProduto->FieldByName(QStringLiteral("QTDPRO"));
    // The default format #0.000 shows 2.25 as "2,250", with a comma as the decimal separator.
    EXPECT_EQ(qtd->DisplayFormat(), QStringLiteral("#0.000"));
    EXPECT_EQ(qtd->DisplayText(), QStringLiteral("2,250"));
    // The format changes only the text: "#0" shows "2" while AsFloat stays 2.25.
    qtd->setDisplayFormat(QStringLiteral("#0"));
    EXPECT_EQ(qtd->DisplayText(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(qtd->AsFloat(), 2.25);
    // The format is put back so the loop below finds every listed field at its default.
    qtd->setDisplayFormat(QStringLiteral("#0.000"));

    // The whole-unit mode switches every listed quantity field the same way.
    for (const QString& name : TDM::QuantityFieldNames()) {
        ASSERT_NE(dm.FindField(name), nullptr) << name.toStdString();
        EXPECT_EQ(dm.FindField(name)->DisplayFormat(), QStringLiteral("#0.000")) << name.toStdString();
    }
    // Passing true switches every listed quantity field to #0, including fields of other queries
    // such as QuPedidoProdQTDREST; false returns them to #0.000.
    dm.SetWholeUnitQuantities(true);
    EXPECT_EQ(qtd->DisplayText(), QStringLiteral("2"));
    EXPECT_EQ(dm.FindField(QStringLiteral("QuPedidoProdQTDREST"))->DisplayFormat(), QStringLiteral("#0"));
    dm.SetWholeUnitQuantities(false);
    EXPECT_EQ(qtd->DisplayText(), QStringLiteral("2,250"));
    // The stored value is still 2.25 after all the format changes.
    EXPECT_EQ(scratch.text(QStringLiteral("select concat(qtdpro) from produto where despro=\"PARAFUSO\"")), QStringLiteral("2.25"));
}

TEST(DataModuleCreate, ChoosesLoginOrNetworkSetupByTheRegisteredServerWithoutTouchingTheDatabase)
{
    // The test uses a registry file of its own, removed first so that no server address is
    // registered.
    const QString file = qEnvironmentVariable("ZEDMAR_TEST_WORK", QStringLiteral("/tmp")) + QStringLiteral("/dm-registro.json");
    QFile::remove(file);
    TRegistry::setStorageFile(file);

    TDM dm;
    int login = 0, setup = 0;
    dm.ShowLogin = [&](TDM*) { ++login; };
    dm.ShowNetworkSetup = [&](TDM*) { ++setup; };
    // With no registered address, DataModuleCreate asks for network setup and not for a login.
    dm.DataModuleCreate();
    EXPECT_EQ(setup, 1);
    EXPECT_EQ(login, 0);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Zedmar"), true));
    reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("servidor-loja"));
    // Once Software\Zedmar holds EndereçoIP, a second create shows the login and builds the
    // connection string from that address.
    dm.DataModuleCreate();
    EXPECT_EQ(login, 1);
    EXPECT_EQ(setup, 1);
    const auto pieces = TADOConnection::ParseConnectionString(dm.Connect->ConnectionString());
    EXPECT_EQ(pieces.value(QStringLiteral("SERVER")), QStringLiteral("servidor-loja"));
    EXPECT_EQ(pieces.value(QStringLiteral("PORT")), QStringLiteral("3307"));
    EXPECT_EQ(pieces.value(QStringLiteral("DATABASE")), QStringLiteral("Zedmar"));
    // DataModuleCreate only sets the connection string; it does not connect.
    EXPECT_FALSE(dm.Connect->Connected());
    QFile::remove(file);
}
