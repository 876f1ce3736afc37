// The incoming invoice's writes against the real database: header duplicates and series, items
// moving stock, cost and price, the learned supplier pair found again by the import's match,
// instalments with their payables and the deletes that give everything back.

#include "fiscal/desk/entrada/NFEntradaBanco.h"

#include "app/ShellFixture.h"
#include "data/Schema.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace zedmar;
using namespace zedmar::nfentrada;

namespace {

// Parses decimal text into Currency, so amounts like 2.345 keep their exact digits.
Currency c(const char* texto) { return Currency::parse(QString::fromLatin1(texto)); }

TADOConnection& conexao()
{
    // Creates one connection on first use, opens it and brings the schema up to date. Every test
    // in the file then shares it through the static.
    static TADOConnection* conn = [] {
        auto* created = new TADOConnection;
        created->setConnectionString(test::TestDatabase::instance().connectionString());
        created->Open();
        SchemaUpdater(*created).update();
        return created;
    }();
    return *conn;
}

class NFEntradaBancoTest : public ::testing::Test {
protected:
    const QDate hoje{2025, 1, 15};

    void SetUp() override
    {
        // Empties every table these tests write to, so counts and stock start at zero in each
        // test.
        for (const char* t : {"nfentrada", "nfentradaprod", "nfentradavenc", "pagar", "produto", "fluxovenda", "caixa"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Turns all purchase options off; tests that need cash control, price or cost changes
        // switch them on themselves.
        exec(QStringLiteral("update config set caixa = 'N', alterapreco = 'N', alteracusto = 'N', mediaponderada = 'N'"));
        exec(QStringLiteral("delete from banco where codban in (1, 2)"));
        // Bank 1 starts at 500 and bank 2 at 1000, the base for checking the at-sight payment's
        // debit.
        exec(QStringLiteral("insert into banco (codban, nomban, salban) values (1, 'Caixa', 500), (2, 'Banco', 1000)"));
        exec(QStringLiteral("insert into fluxovenda (codven, desven, praven, numven) values (1, 'A prazo', 30, 3)"));
        // 10: bought in boxes of 12; 20: sold by the unit.
        exec(QStringLiteral("insert into produto (codpro, despro, qtdpro, cuspro, prepro, lucpro, qtdembalagem, admpro) values "
                            "(10, 'Parafuso', 0, 8, 12, 50, 12, '2024-01-01'), (20, 'Porca', 0, 8, 12, 50, 0, '2024-01-01')"));
    }

    void exec(const QString& sql) { test::exec(conexao(), sql); }
    QString scalar(const QString& sql) { return test::scalar(conexao(), sql); }
    QStringList rows(const QString& sql) { return test::rows(conexao(), sql); }

    // Saves a header with every field gravaCabecalho requires and returns its codnfe.
    qint64 nota(int numero, int fornecedor = 1, int serie = 1)
    {
        Cabecalho h;
        h.numenfe = numero;
        h.codfor = fornecedor;
        h.serie = serie;
        h.codcof = 1;
        h.emissao = hoje;
        h.entrada = hoje;
        h.total = c("100");
        return gravaCabecalho(conexao(), h);
    }

    Item item(qint64 codnfe, int codpro, const char* qtd, const char* total)
    {
        Item i;
        i.codnfe = codnfe;
        i.codpro = codpro;
        i.quantidade = c(qtd);
        i.total = c(total);
        return i;
    }

    // Returns the text of a Recusa thrown by the action, or an empty string if it finished; any
    // other exception propagates to the test.
    static QString mensagem(const std::function<void()>& acao)
    {
        try {
            acao();
        } catch (const Recusa& r) {
            return r.texto;
        }
        return {};
    }
};

TEST_F(NFEntradaBancoTest, DuplicateNumberOfTheSameSupplierIsRefusedAndSeriesZeroIsStoredAsOne)
{
    // Series 0 is stored as 1.
    const qint64 primeira = nota(123, 1, 0);
    EXPECT_EQ(scalar(QStringLiteral("select serie from nfentrada where codnfe = %1").arg(primeira)), "1");
    // The same supplier and number is refused, even though the series differs (1 against the
    // stored 1 from series 0).
    EXPECT_EQ(mensagem([&] { nota(123, 1); }), kNotaJaCadastrada);
    EXPECT_TRUE(notaJaCadastrada(conexao(), 1, 123));
    EXPECT_NO_THROW(nota(123, 2)) << "another supplier's invoice of the same number";
    // Saving the same invoice again is no duplicate of itself.
    Cabecalho h;
    h.codnfe = primeira;
    h.numenfe = 123;
    h.codfor = 1;
    h.codcof = 1;
    h.total = c("90");
    EXPECT_EQ(gravaCabecalho(conexao(), h), primeira);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentrada")), "2");

    struct Caso {
        int numero, fornecedor, cof;
        const char* total;
        const char* mensagem;
    };
    // Each case leaves exactly one required field at zero and expects the refusal naming that
    // field.
    const Caso faltas[] = {{0, 1, 1, "1", "É necessário informar o Nº da Nota!"},
                           {9, 0, 1, "1", "É necessário informar o Fornecedor!"},
                           {9, 1, 0, "1", "É necessário informar o COF!"},
                           {9, 1, 1, "0", "É necessário informar o Total da Nota!"}};
    for (const Caso& k : faltas) {
        Cabecalho f;
        f.numenfe = k.numero;
        f.codfor = k.fornecedor;
        f.codcof = k.cof;
        f.total = c(k.total);
        EXPECT_EQ(mensagem([&] { gravaCabecalho(conexao(), f); }), QString::fromUtf8(k.mensagem));
    }
}

TEST_F(NFEntradaBancoTest, PacksMoveStockByTheirUnitsAndEditsMoveOnlyTheChange)
{
    const qint64 n = nota(1);
    const Configuracao cfg = configuracaoDaCompra(conexao());
    // ALTERACUSTO "N" and a product without a price: the cost follows CUSPRO per unit of the box.
    const Configuracao custo = cfg;
    exec(QStringLiteral("update produto set prepro = 0 where codpro = 10"));
    // Two boxes of 12 for 240: stock 0 + 24, and with no price set the cost becomes 240 / 24 = 10
    // per unit.
    const qint64 linha = gravaItem(conexao(), item(n, 10, "2", "240"), custo, hoje);
    EXPECT_EQ(scalar(QStringLiteral("select concat(qtdpro, '|', cuspro) from produto where codpro = 10")), "24|10");
    EXPECT_EQ(scalar(QStringLiteral("select ultimacompra from produto where codpro = 10")), "15/01/2025");

    // 5 then 3 of the unit product: the stock moves by −2.
    const qint64 l2 = gravaItem(conexao(), item(n, 20, "5", "50"), cfg, hoje);
    Item edita = item(n, 20, "3", "30");
    edita.codaut = l2;
    gravaItem(conexao(), edita, cfg, hoje);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 20")), "3");
    // And 2 → 1 boxes of 12: −12.
    Item caixa = item(n, 10, "1", "120");
    caixa.codaut = linha;
    gravaItem(conexao(), caixa, custo, hoje);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 10")), "12");

    // A typed line cannot move to another product.
    Item troca = item(n, 10, "3", "30");
    troca.codaut = l2;
    EXPECT_EQ(mensagem([&] { gravaItem(conexao(), troca, cfg, hoje); }), kTrocaDeProduto);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 20")), "3");

    // Deleting the line returns its 3 units, so stock goes back to 0 and only the box line
    // remains.
    excluiItem(conexao(), l2, cfg);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 20")), "0");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentradaprod where codnfe = %1").arg(n)), "1");
}

TEST_F(NFEntradaBancoTest, CostPriceAndWeightedAverageFollowTheSettings)
{
    const qint64 n = nota(1);
    struct Caso {
        const char* nome;
        bool preco, custo, media;
        const char *custoAtual, *precoAtual, *qtd, *total, *margem;
        // Each case's expected product columns are joined by "|" in this order, with "-" for a
        // null old value.
        const char* produto; // cuspro|prepro|lucpro|custoantigo|precoantigo
    };
    const Caso casos[] = {
        // cost 10.00 → 10.15: inside the band, the old cost and price stay unset
        // (15.225 is a half: the even cent)
        {"both, small move", true, true, false, "10", "15", "1", "10.15", "50", "10.15|15.22|50|-|-"},
        // cost 8 → 12 and price 12 → 18: both beyond the band, the old ones are kept
        {"both, big move", true, true, false, "8", "12", "1", "12", "50", "12|18|50|8|12"},
        {"price only", true, false, false, "8", "12", "1", "12", "50", "8|18|125|8|12"},
        {"cost only", false, true, false, "8", "12", "1", "12", "50", "12|12|0|8|12"},
        // stock 0 counts as 1: (3 × 10 + 8) / 4 = 9.50, price 9.50 × 1.5 = 14.25
        {"average", true, true, true, "8", "12", "3", "30", "50", "9.5|14.25|50|8|12"},
    };
    for (const Caso& k : casos) {
        // Resets product 20 before each case, so every case starts from stock 0 with its own cost
        // and price and no old values.
        exec(QStringLiteral("update produto set qtdpro = 0, cuspro = %1, prepro = %2, lucpro = 50, custoantigo = null, precoantigo = null "
                            "where codpro = 20").arg(QLatin1String(k.custoAtual), QLatin1String(k.precoAtual)));
        // Aggregate order: price change, cost change, weighted average.
        Configuracao cfg{k.preco, k.custo, k.media};
        Item i = item(n, 20, k.qtd, k.total);
        i.margem = c(k.margem);
        gravaItem(conexao(), i, cfg, hoje);
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', cuspro, prepro, lucpro, "
                                        "coalesce(custoantigo, '-'), coalesce(precoantigo, '-')) from produto where codpro = 20")),
                  QString::fromLatin1(k.produto))
            << k.nome;
        // Stock started at 0, so it ends at the bought quantity.
        EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 20")), k.qtd) << k.nome;
    }
}

// The import finds a product by its learned pairs comparing the first 75 characters of the
// supplier's description and the first 18 of its code (both normalised); a line keeps up to 119
// and 60. The pair must be stored as the match computes it.
TEST_F(NFEntradaBancoTest, ALongSupplierDescriptionStoredByAnItemIsFoundAgainByTheImportMatch)
{
    const qint64 n = nota(1);
    // The description holds quotes, a comma and a semicolon, and is padded with 70 letters so it
    // exceeds both the 119 and the 75 limits.
    const QString xProd = QStringLiteral("CABO FLEXIVEL 2,5MM \"PRETO\" ROLO 100M; NORMA NBR 247-3 ") + QString(70, u'Z');
    const QString cProd = QStringLiteral("CF-25-PR-100-NBR-2473-ROLO");
    Item i = item(n, 20, "1", "10");
    // Stores the normalised text cut to the line's limits of 119 and 60.
    i.descricaoImportada = cadeiaLonga(xProd, 119);
    i.codigoImportado = cadeiaLonga(cProd, 60);
    ASSERT_EQ(i.descricaoImportada.size(), 119);
    gravaItem(conexao(), i, Configuracao{}, hoje);

    // The import's match: the normalised first 75 and 18 characters against the ten pairs.
    const QString D = cadeiaLonga(xProd, 75), C = cadeiaLonga(cProd, 18);
    QString onde;
    // Builds the OR over the ten learned pairs descricaoK/codigoK, with both values bound as
    // parameters.
    for (int k = 1; k <= 10; ++k)
        onde += QStringLiteral("%1(descricao%2 = :d and codigo%2 = :c)").arg(k > 1 ? QStringLiteral(" or ") : QString()).arg(k);
    TParameters p;
    p.CreateParameter(QStringLiteral("d")).setValue(D);
    p.CreateParameter(QStringLiteral("c")).setValue(C);
    // Collects the matches in a temporary table so the parameterised query can run through Execute
    // and be read back with rows.
    test::exec(conexao(), QStringLiteral("create temporary table if not exists achados (codpro int)"));
    test::exec(conexao(), QStringLiteral("delete from achados"));
    conexao().Execute(QStringLiteral("insert into achados select codpro from produto where ") + onde, p);
    // Only product 20 matches, so the pair was stored in the form the match computes.
    EXPECT_EQ(rows(QStringLiteral("select codpro from achados")), QStringList{QStringLiteral("20")});

    // The same item bought again does not fill a second pair.
    gravaItem(conexao(), i, Configuracao{}, hoje);
    // Buying the same item again must leave the second pair empty.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto where codpro = 20 and descricao2 is not null and descricao2 <> ''")), "0");
}

TEST_F(NFEntradaBancoTest, InstalmentsAndPayablesAreWrittenTogetherWithTheRemainderInTheLast)
{
    const qint64 n = nota(77);
    Vencimento v;
    v.codnfe = n;
    v.valor = c("100");
    v.parcelas = 3;
    v.prazos.dias[0] = 30;
    v.primeiro = hoje.addDays(30);
    v.hora = QTime(9, 30);
    // 100 in three parts: 33.33 twice, and the last takes the remainder, 100 − 66.66 = 33.34. Due
    // dates step monthly from the first.
    gravaVencimentos(conexao(), v);
    EXPECT_EQ(rows(QStringLiteral("select numven, datven, round(vlrven, 2) from nfentradavenc where codnfe = %1 order by numven").arg(n)),
              (QStringList{"1|14/02/2025|33,33", "2|14/03/2025|33,33", "3|14/04/2025|33,34"}));
    // Each payable is numbered invoice/instalment and carries the flow's description and supplier
    // 1; with no bank given, bank 1 is used.
    EXPECT_EQ(rows(QStringLiteral("select numpag, conpag, tippag, codfor, codpla, venpag, round(vlrago, 2), codban from pagar "
                                  "where codnfe = %1 order by numpag").arg(n)),
              (QStringList{"77/1|N|A prazo|1|3|14/02/2025|33,33|1", "77/2|N|A prazo|1|3|14/03/2025|33,33|1",
                           "77/3|N|A prazo|1|3|14/04/2025|33,34|1"}));

    // Deleting them takes the open payables along, so entering them again does not duplicate them.
    excluiVencimentos(conexao(), n);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pagar where codnfe = %1").arg(n)), "0");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentradavenc where codnfe = %1").arg(n)), "0");

    // A single instalment due on the emission date is paid at once from its account.
    Vencimento vista;
    vista.codnfe = n;
    vista.banco = 2;
    vista.valor = c("40");
    vista.primeiro = hoje;
    // A single instalment due on the emission date is settled at once: the payable is marked paid
    // that day and bank 2 goes from 1000 to 960.
    gravaVencimentos(conexao(), vista);
    EXPECT_EQ(rows(QStringLiteral("select numpag, conpag, pagago, codcai from pagar where codnfe = %1").arg(n)),
              QStringList{"77/1|S|15/01/2025|0"});
    EXPECT_EQ(scalar(QStringLiteral("select round(salban, 2) from banco where codban = 2")), "960");
    // The first call marks the invoice finalised; the second returns false because it already is.
    EXPECT_TRUE(finaliza(conexao(), n));
    EXPECT_FALSE(finaliza(conexao(), n)) << "already finalised";
    EXPECT_EQ(scalar(QStringLiteral("select fatnfe from nfentrada where codnfe = %1").arg(n)), "S");

    // While a payable is paid neither the instalments nor the invoice can go.
    EXPECT_EQ(mensagem([&] { excluiVencimentos(conexao(), n); }), kParcelaPaga);
    // The paid payable also blocks deleting the invoice, and the instalment row stays.
    EXPECT_EQ(mensagem([&] { excluiNota(conexao(), n, Configuracao{}); }), kParcelaPaga);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentradavenc where codnfe = %1").arg(n)), "1");

    // One due before the emission date is stored without a payable.
    const qint64 outra = nota(78);
    Vencimento passado;
    passado.codnfe = outra;
    passado.valor = c("10");
    // Due one day before emission, so the instalment row is written but no payable is.
    passado.primeiro = hoje.addDays(-1);
    gravaVencimentos(conexao(), passado);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentradavenc where codnfe = %1").arg(outra)), "1");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pagar where codnfe = %1").arg(outra)), "0");
}

TEST_F(NFEntradaBancoTest, WithTheCashRegisterKeptSavingNeedsAnOpenOneAndStampsIt)
{
    const qint64 n = nota(5);
    // With the register kept, saving instalments requires an open register and refuses with
    // kAbraOCaixa otherwise.
    exec(QStringLiteral("update config set caixa = 'S'"));
    Vencimento v;
    v.codnfe = n;
    v.valor = c("10");
    v.primeiro = hoje.addDays(10);
    EXPECT_EQ(mensagem([&] { gravaVencimentos(conexao(), v); }), kAbraOCaixa);
    // Register 7 open ('A') on bank 1; its code is stamped on both the payable and the invoice
    // header.
    exec(QStringLiteral("insert into caixa (codcai, codban, confirmacai) values (7, 1, 'A')"));
    gravaVencimentos(conexao(), v);
    EXPECT_EQ(scalar(QStringLiteral("select codcai from pagar where codnfe = %1").arg(n)), "7");
    EXPECT_EQ(scalar(QStringLiteral("select codcai from nfentrada where codnfe = %1").arg(n)), "7");
    // On a bank the register code is 0.
    excluiVencimentos(conexao(), n);
    // Choosing bank 2 stamps register 0 on the payable and the header.
    v.banco = 2;
    gravaVencimentos(conexao(), v);
    EXPECT_EQ(scalar(QStringLiteral("select codcai from pagar where codnfe = %1").arg(n)), "0");
    EXPECT_EQ(scalar(QStringLiteral("select codcai from nfentrada where codnfe = %1").arg(n)), "0");
}

TEST_F(NFEntradaBancoTest, DeletingAnInvoiceGivesStockAndCostBackAndTakesItsRowsAndOpenPayables)
{
    const qint64 n = nota(9);
    exec(QStringLiteral("update produto set qtdpro = 100 where codpro = 10"));
    gravaItem(conexao(), item(n, 10, "2", "240"), Configuracao{}, hoje);
    // Stock 100 + 2 boxes of 12 = 124.
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 10")), "124");
    // With weighted average the kept cost and price come back.
    exec(QStringLiteral("update produto set cuspro = 11, prepro = 16, custoantigo = 8, precoantigo = 12 where codpro = 10"));
    Vencimento v;
    v.codnfe = n;
    v.valor = c("240");
    v.parcelas = 2;
    v.primeiro = hoje.addDays(30);
    gravaVencimentos(conexao(), v);
    const qint64 outra = nota(10);
    gravaItem(conexao(), item(outra, 20, "1", "10"), Configuracao{}, hoje);

    // With weighted average on, the delete removes the 24 units and restores the old cost and
    // price: 100|8|12.
    excluiNota(conexao(), n, Configuracao{false, false, true});
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', qtdpro, cuspro, prepro) from produto where codpro = 10")), "100|8|12");
    // The invoice's header, lines, instalments and open payables go, while the other invoice's
    // line stays.
    for (const char* t : {"nfentrada", "nfentradaprod", "nfentradavenc", "pagar"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where codnfe = %2").arg(QLatin1String(t)).arg(n)), "0") << t;
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentradaprod where codnfe = %1").arg(outra)), "1");
}

TEST_F(NFEntradaBancoTest, TheHeaderKeepsItsTaxesCarrierAndVolumesUntilTheyAreTypedAgain)
{
    Cabecalho h;
    h.numenfe = 31;
    h.codfor = 1;
    h.codcof = 1;
    h.emissao = hoje;
    h.entrada = hoje;
    h.total = c("1000");
    Complemento k;
    k.produtos = c("900");
    k.baseIcms = c("900");
    k.icms = c("162");
    k.ipi = c("45.5");
    k.frete = c("30");
    k.seguro = c("5");
    k.desconto = c("10");
    k.outras = c("2.345");
    k.transportadora = QStringLiteral("TRANSPORTES D'OESTE \"RAPIDO\"");
    k.especie = QStringLiteral("CAIXA");
    // Seventy characters against a 60-character column: the text is cut to 60, which length()
    // reports.
    k.numeracao = QString(70, u'9'); // longer than the column: cut, not refused
    // The gross weight is stored to three places: 12.3456 becomes 12.346.
    k.pesoBruto = c("12.3456");
    k.pesoLiquido = c("11.5");
    k.volumes = c("3");
    h.complemento = k;
    const qint64 n = gravaCabecalho(conexao(), h);
    const QString esperado = QStringLiteral("900|162|45.5|30|5|10|2.34|TRANSPORTES D'OESTE \"RAPIDO\"|CAIXA|60|12.346|11.5|3"); // VOUTNFE to the cent by ABNT: 2.345 → 2.34
    const QString sql = QStringLiteral("select concat_ws('|', vlrnfe, vicmnfe, ipinfe, fretnfe, outrnfe, despnfe, voutnfe, transportadora, "
                                       "especie, length(numeracao), pesobruto, pesoliquido, qtdvol) from nfentrada where codnfe = %1")
                            .arg(n);
    EXPECT_EQ(scalar(sql), esperado);
    // A writer that knows only the core fields (the supplier import) leaves them as they are.
    h.codnfe = n;
    // Without a complemento, the save touches only the core fields; taxes, carrier and volumes
    // keep the values from the first save.
    h.complemento.reset();
    h.total = c("1001");
    gravaCabecalho(conexao(), h);
    EXPECT_EQ(scalar(sql), esperado);
}

TEST_F(NFEntradaBancoTest, DeletingAnImportedInvoiceRemovesItsStoredXmlAndNothingOutsideTheInvoiceFolder)
{
    // Points the program home at a fresh folder, so the mapped c:\Zedmar paths below resolve
    // inside it.
    ProgramHome::setRoot(test::freshProgramHome(QStringLiteral("nfentrada-xml")));
    const QString chave = QStringLiteral("35250112345678000195550010000001231000001234");
    struct Caso {
        QString chave;
        QDate emissao;
        bool caminho; ///< a file name below the invoice folder
    };
    // A padded key is trimmed and accepted. Traversal text, an inner space, an empty key or a null
    // emission date give no path.
    const Caso casos[] = {
        {chave, hoje, true},
        {QStringLiteral(" %1 ").arg(chave), hoje, true},
        {QStringLiteral("../../segredo"), hoje, false},
        {QStringLiteral("123/../../../segredo"), hoje, false},
        {QStringLiteral("12 34"), hoje, false},
        {QString(), hoje, false},
        {chave, QDate(), false},
    };
    for (const Caso& k : casos) {
        const QString arquivo = arquivoXmlGuardado(k.chave, k.emissao);
        EXPECT_EQ(!arquivo.isEmpty(), k.caminho) << k.chave.toStdString() << " -> " << arquivo.toStdString();
        if (k.caminho) {
            // The file sits in a month_year folder taken from the emission date and is named after
            // the key.
            EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/01_2025/%1-nfe.xml").arg(chave))) << arquivo.toStdString();
        }
    }

    // Writes a small XML at a program-style path resolved under the program home, and returns the
    // real file name.
    auto cria = [](const QString& caminho) {
        QFile f(ProgramHome::resolveForWrite(caminho));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
        f.write("<nfeProc/>");
        return f.fileName();
    };
    const QString guardado = cria(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\01_2025\\%1-nfe.xml").arg(chave));
    const QString outro = cria(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\01_2025\\outra-nfe.xml"));
    const QString fora = cria(QStringLiteral("c:\\Zedmar\\segredo-nfe.xml"));
    const qint64 importada = nota(41);
    const qint64 estranha = nota(42);
    exec(QStringLiteral("update nfentrada set chave = '%1' where codnfe = %2").arg(chave).arg(importada));
    exec(QStringLiteral("update nfentrada set chave = '../../segredo' where codnfe = %1").arg(estranha));

    // The key '../../segredo' yields no stored-file path, so deleting that invoice leaves every
    // file in place.
    excluiNota(conexao(), estranha, Configuracao{});
    EXPECT_TRUE(QFileInfo::exists(fora));
    EXPECT_TRUE(QFileInfo::exists(guardado));
    // Deleting the invoice with a real key removes only its own file; the neighbour in the same
    // folder and the file outside stay.
    excluiNota(conexao(), importada, Configuracao{});
    EXPECT_FALSE(QFileInfo::exists(guardado));
    EXPECT_TRUE(QFileInfo::exists(outro));
    EXPECT_TRUE(QFileInfo::exists(fora));

    // A refused delete (a paid payable) keeps the file with the invoice.
    const QString segunda = cria(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\01_2025\\%1-nfe.xml").arg(chave));
    const qint64 paga = nota(43);
    exec(QStringLiteral("update nfentrada set chave = '%1' where codnfe = %2").arg(chave).arg(paga));
    exec(QStringLiteral("insert into pagar (numpag, conpag, codnfe, vlrpag) values ('43/1', 'S', %1, 10)").arg(paga));
    // The paid payable refuses the delete before any file is touched, so the key's file stays.
    EXPECT_EQ(mensagem([&] { excluiNota(conexao(), paga, Configuracao{}); }), kParcelaPaga);
    EXPECT_TRUE(QFileInfo::exists(segunda));
    // Clears the program-home root so later tests do not resolve paths into this folder.
    ProgramHome::setRoot(QString());
}

} // namespace
