// The document build of an outgoing invoice against the real database: the rows as the desk
// leaves them become a TNFe whose signed XML validates against the layout's schema.

#include "fiscal/desk/emissao/MontaNFe.h"

#include "EmissaoFixture.h"
#include "EngineTestSupport.h"
#include "data/Schema.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/model/fisNFe.h"
#include "fiscal/nfe/writer/fisNFeW.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/forms/Abort.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::emissao;

namespace zedmar::emissao::teste {

// All tests in the program share one connection. It is opened and brought to the current schema on
// the first call, and later calls return the same one.
TADOConnection& conexao()
{
    static TADOConnection* conn = [] {
        auto* c = new TADOConnection;
        c->setConnectionString(test::TestDatabase::instance().connectionString());
        c->Open();
        SchemaUpdater(*c).update();
        return c;
    }();
    return *conn;
}

// exec and scalar run on that shared connection.
void exec(const QString& sql) { test::exec(conexao(), sql); }
QString scalar(const QString& sql) { return test::scalar(conexao(), sql, "<none>", "<null>"); }

// Each call rebuilds the same rows, so a test, or a case inside a loop, can start over by calling
// it again.
void cadastros(const QString& ufEmpresa)
{
    // These tables are emptied whole. Cities and cof codes are removed only in the ranges written
    // below, so their other rows stay.
    for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc", "produto", "cliente", "fluxovenda", "transportadora", "difal"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    exec(QStringLiteral("delete from cidade where codcid between 951 and 959"));
    exec(QStringLiteral("insert into cidade (codcid, nomcid, ufcid, codibge, coduf) values "
                        "(951, 'Sao Paulo', 'SP', '3550308', 35), (952, 'Curitiba', 'PR', '4106902', 41), "
                        "(953, 'Rio de Janeiro', 'RJ', '3304557', 33), (954, 'Fortaleza', 'CE', '2304400', 23), "
                        "(955, 'Campinas', 'SP', '3509502', 35)"));
    // Only "PR" puts the company in Curitiba (952). Any other value gives São Paulo (951).
    const int cidadeEmpresa = ufEmpresa == QLatin1String("PR") ? 952 : 951;
    exec(QStringLiteral("update empresa set cnpemp = '11222333000181', cpfemp = '', ieemp = '111.222.333.444', iestemp = '', "
                        "cepemp = '01001000', codcid = %1, endemp = 'Rua das Flores', numemp = 100, baiemp = 'Centro', "
                        "nomemp = 'Loja Teste', razemp = 'Empresa Teste Ltda', telemp = '1133334444', cstpis = '01', "
                        "cstcofins = '01', regimeemp = 'Regime Normal', alisnemp = 0, emaemp = ''")
             .arg(cidadeEmpresa));
    exec(QStringLiteral("update config set aliquotadadosnfe = 0, msgdadosnfe = '', mensagem = '', impnomefan = 'N', "
                        "leitoralternativo = 'N', obsfisco = ''"));
    // One difal row holds 12 for each state the customers are in.
    exec(QStringLiteral("insert into difal (coddif, SPD, RJD, CED, PRD) values (1, 12, 12, 12, 12)"));
    exec(QStringLiteral("delete from cof where codcof between 9101 and 9110"));
    // Code 9101 is the operation every invoice from nota() uses.
    exec(QStringLiteral("insert into cof (codcof, cofcof, descof) values (9101, 5102, 'Venda de mercadoria'), "
                        "(9102, 5202, 'Devolução de compra para comercialização')"));
    // 1: a person in Curitiba, 2..4 persons without state registration in SP, RJ and CE,
    // 5: a person in the company's own city.
    exec(QStringLiteral("insert into cliente (codcli, tipcli, nomcli, cpfcli, endcli, numcli, baicli, cepcli, codcid, iefor) values "
                        "(1, 'Física', 'Cliente PR', '52998224725', 'Rua A', 10, 'Centro', '80000000', 952, ''), "
                        "(2, 'Física', 'Cliente SP', '52998224725', 'Rua B', 20, 'Centro', '01000000', 951, ''), "
                        "(3, 'Física', 'Cliente RJ', '52998224725', 'Rua C', 30, 'Centro', '20000000', 953, ''), "
                        "(4, 'Física', 'Cliente CE', '52998224725', 'Rua D', 40, 'Centro', '60000000', 954, ''), "
                        "(5, 'Física', 'Cliente Local', '52998224725', 'Rua E', 50, 'Centro', '13000000', %1, '')")
             .arg(cidadeEmpresa == 951 ? 955 : 952));
    exec(QStringLiteral("insert into produto (codpro, idepro, despro, codigoncm) values (10, 'P10', 'Refrigerante', '22021000'), "
                        "(11, 'P11', 'Suco', '20098990'), (12, 'P12', 'Gasolina', '27101259')"));
    // The payment-means test reads these plan descriptions. Plan 1 has three instalments 30 days
    // apart.
    exec(QStringLiteral("insert into fluxovenda (codven, desven, praven, numven, ativo) values (1, 'Mensal', 30, 3, 'S'), "
                        "(2, 'Cartão de Débito', 0, 1, 'S'), (3, 'Cartão de Crédito', 30, 1, 'S'), (4, 'Boleto à vista', 0, 1, 'S'), "
                        "(5, 'PIX', 0, 1, 'S')"));
}

/// An NF-e invoice of `codcli` with the totals given; its items come from item().
qint64 nota(int codcli, double vlrnfs, double totnfs, double frete, const QString& extra)
{
    // Every invoice is number 321 of customer codcli, issued and leaving on 2025-03-10 under
    // operation 9101 and plan 1. vlrnfs is the products' value, totnfs the invoice total and frete
    // the freight.
    exec(QStringLiteral("insert into nfsaida (numenfs, codcli, emisnfs, saidnfs, horanfs, codcof, codven, tiponfs, tipodoc, vlrnfs, "
                        "totnfs, fretnfs, desnfs, voutnfs, vsegnfs, indFinal, indPres, tipofretenfs, dadicnfs) values "
                        "(321, %1, '2025-03-10', '2025-03-10', '10:15:30', 9101, 1, 'S', 'NFE', %2, %3, %4, 0, 0, 0, "
                        "'1 - Consumidor Final', '1 - Presencial', '0 - Emitente', '')")
             .arg(codcli)
             .arg(vlrnfs)
             .arg(totnfs)
             .arg(frete));
    // The new row's code is read back as the largest codnfs.
    const qint64 codnfs = scalar("select max(codnfs) from nfsaida").toLongLong();
    // extra is an assignment list applied only to the new invoice.
    if (!extra.isEmpty())
        exec(QStringLiteral("update nfsaida set %1 where codnfs = %2").arg(extra).arg(codnfs));
    return codnfs;
}

void item(qint64 codnfs, int codpro, double qtd, double preco, int cfop, const QString& extra)
{
    // totpro is qtd × preco and the NCM is copied from the product. The item starts with CST 00
    // and no ICMS values; extra can override any of these.
    exec(QStringLiteral("insert into nfsaidaprod (codnfs, codpro, qtdpro, prepro, totpro, cfop, csticms, origem, codigoncm, unpro, "
                        "cstpis, cstcofins, aliquotaicms, valoricms, bcicms) values (%1, %2, %3, %4, %5, %6, '00', '0', "
                        "(select codigoncm from produto where codpro = %2), 'UN', '01', '01', 0, 0, 0)")
             .arg(codnfs)
             .arg(codpro)
             .arg(qtd)
             .arg(preco)
             .arg(qtd * preco)
             .arg(cfop));
    if (!extra.isEmpty())
        exec(QStringLiteral("update nfsaidaprod set %1 where codaut = (select max(codaut) from (select codaut from nfsaidaprod) x)").arg(extra));
}

void parcela(qint64 codnfs, int numven, int plano, const QString& vencimento, double valor)
{
    // Each instalment is tied to bank 1.
    exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, codven, datven, vlrven, codban) values (%1, %2, %3, '%4', %5, 1)")
             .arg(codnfs)
             .arg(numven)
             .arg(plano)
             .arg(vencimento)
             .arg(valor));
}

} // namespace zedmar::emissao::teste

namespace {

using namespace zedmar::emissao::teste;

class MontaNFeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is two days after the invoices' exit date of 2025-03-10.
        Clock::setFixed(QDateTime(QDate(2025, 3, 12), QTime(9, 0, 0)));
        TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
        cadastros(QStringLiteral("SP"));
        // ChaveReferenciada is cleared so that a value left by one test cannot reach the next.
        ChaveReferenciada().clear();
    }
    void TearDown() override { Clock::reset(); }

    /// Builds `codnfs`; false when the build stopped.
    bool monta(qint64 codnfs, TNFe& nfe, OpcoesMontagem opcoes = {})
    {
        // Every build is made for homologation, whatever the caller passed in opcoes.
        opcoes.homologacao = true;
        try {
            MontaNFe(conexao(), opcoes, ganchos).Monta(codnfs, nfe);
        } catch (const EAbort&) {
            return false;
        }
        return true;
    }

    ScriptedDialogs dialogs;
    GanchosMontagem ganchos;
};

TEST_F(MontaNFeTest, InterstateInvoiceSharesTheFreightTurnsTheCfopsAndSignsAValidDocument)
{
    // Customer 1 is in PR and the company in SP, so the invoice is interstate. It has three items
    // of 30 (products 90), freight 10 and a total of 100.
    const qint64 codnfs = nota(1, 90, 100, 10);
    // For this interstate sale the build turns 5405 into 6403 and 5102 into 6102.
    item(codnfs, 10, 1, 30, 5405);
    item(codnfs, 11, 1, 30, 5102);
    item(codnfs, 10, 1, 30, 5102, QStringLiteral("cEAN = '96385074'")); // a GTIN-8

    TZERuNFe componente;
    // The component needs the test A1 certificate to sign and the schema folder to validate.
    componente.Configuracoes().Geral().SetSSLLib(TSSLLib::libOpenSSL);
    componente.Configuracoes().Certificados().SetDadosPFX(test::a1Pfx());
    componente.Configuracoes().Certificados().SetSenha(test::kA1Password);
    componente.Configuracoes().Arquivos().SetPathSchemas(test::schemaFolder());
    NotaFiscal& nota = componente.NotasFiscais.AddNote();
    ASSERT_TRUE(monta(codnfs, nota.NFe)) << dialogs.messages().join(" | ").toStdString();

    // Items come newest first; the last one visited takes the remainder of the freight.
    ASSERT_EQ(nota.NFe.det.Count(), 3);
    QStringList fretes, cfops;
    for (const auto& det : nota.NFe.det) {
        fretes << det->prod.vFrete.toString(2);
        cfops << det->prod.CFOP;
    }
    // 10 / 3 gives 3.33 to each of the first two items. The last takes 10 − 6.66 = 3.34, so the
    // shares add up to the freight.
    EXPECT_EQ(fretes, (QStringList{"3.33", "3.33", "3.34"}));
    EXPECT_EQ(cfops, (QStringList{"6102", "6102", "6403"}));
    // det[0] is the third item inserted, the one with the GTIN-8. det[1] has no cEAN and gets "SEM
    // GTIN".
    EXPECT_EQ(nota.NFe.det[0].prod.cEAN, "96385074");
    EXPECT_EQ(nota.NFe.det[0].prod.cEANTrib, "96385074");
    EXPECT_EQ(nota.NFe.det[1].prod.cEAN, "SEM GTIN");
    // The new CFOPs stay on the rows.
    EXPECT_EQ(test::rows(conexao(), QStringLiteral("select cfop from nfsaidaprod where codnfs = %1 order by codaut").arg(codnfs)),
              (QStringList{"6403", "6102", "6102"}));
    EXPECT_EQ(nota.NFe.ide.idDest, TDestinationIndicator::doInterestadual);

    nota.BuildXml();
    // Building the XML draws the random code cNF, which must be neither zero nor the invoice
    // number.
    EXPECT_TRUE(nota.NFe.ide.cNF != 0 && nota.NFe.ide.cNF != nota.NFe.ide.nNF);
    nota.Sign();
    const QString assinado = nota.GetSignedXml();
    EXPECT_NO_THROW(nota.Validate());
    QString saida;
    // The signature is also checked with xmlsec, whose output is shown on failure.
    EXPECT_TRUE(test::verifiedByXmlSec(assinado, saida)) << saida.toStdString();
    // The ID starts with "NFe", and the 44-digit access key follows it.
    const QString chave = nota.NFe.infNFe.ID.mid(3);
    EXPECT_TRUE(IsValidAccessKey(chave)) << chave.toStdString();
    // The key carries cNF, so reading the code back from the key gives the same value.
    EXPECT_EQ(AccessKeyRandomCode(chave), nota.NFe.ide.cNF);
}

TEST_F(MontaNFeTest, ABuiltKeyKeepsItsRandomCodeOnTheNextBuild)
{
    // Customer 5 is in the company's state, so this is a plain in-state invoice.
    const qint64 codnfs = nota(5, 30, 30);
    item(codnfs, 10, 1, 30, 5102);
    TNFe primeira;
    ASSERT_TRUE(monta(codnfs, primeira));
    TNFeW w(primeira);
    w.BuildXml();
    // The built ID is stored on the invoice, as a first build leaves it.
    exec(QStringLiteral("update nfsaida set idnfe = '%1' where codnfs = %2").arg(primeira.infNFe.ID).arg(codnfs));

    TNFe segunda;
    ASSERT_TRUE(monta(codnfs, segunda));
    // With a valid key stored, the second build reuses its random code instead of drawing a new
    // one.
    EXPECT_EQ(segunda.ide.cNF, primeira.ide.cNF);
    // A key typed over (a wrong check digit) is not trusted: a new code is drawn.
    exec(QStringLiteral("update nfsaida set idnfe = 'NFe%1' where codnfs = %2")
             .arg(primeira.infNFe.ID.mid(3, 43) + QString::number((primeira.ide.cDV + 1) % 10))
             .arg(codnfs));
    TNFe terceira;
    ASSERT_TRUE(monta(codnfs, terceira));
    // The untrusted key is dropped, and cNF stays 0 because no BuildXml has drawn a new code yet.
    EXPECT_EQ(terceira.ide.cNF, 0);
}

TEST_F(MontaNFeTest, InstalmentsBecomeDuplicatasWithTheRemainderOnTheLast)
{
    const qint64 codnfs = nota(5, 100, 100);
    item(codnfs, 10, 1, 100, 5102);
    // Three instalments of 33.33 add up to 99.99, one cent short of the total of 100.
    parcela(codnfs, 1, 1, "2025-04-10", 33.33);
    parcela(codnfs, 2, 1, "2025-05-10", 33.33);
    parcela(codnfs, 3, 1, "2025-06-10", 33.33);
    TNFe nfe;
    ASSERT_TRUE(monta(codnfs, nfe));
    QStringList dups;
    for (const auto& d : nfe.cobr.dup)
        dups << d->nDup + "=" + d->vDup.toString(2);
    // Duplicate numbers have three digits. The last duplicate takes 100 − 66.66 = 33.34, so the
    // three add up to vLiq.
    EXPECT_EQ(dups, (QStringList{"001=33.33", "002=33.33", "003=33.34"}));
    EXPECT_EQ(nfe.cobr.fat.vLiq.toString(2), "100.00");

    // A single instalment due on the exit date is a cash sale: no billing group.
    const qint64 avista = nota(5, 100, 100);
    item(avista, 10, 1, 100, 5102);
    // A single instalment falls due on the exit date, 2025-03-10.
    parcela(avista, 1, 1, "2025-03-10", 100);
    TNFe outra;
    ASSERT_TRUE(monta(avista, outra));
    EXPECT_EQ(outra.cobr.dup.Count(), 0);
}

TEST_F(MontaNFeTest, PaymentMeansComeFromThePlanDescription)
{
    struct Caso {
        int plano;
        Finalidade finalidade;
        const char* tPag;
        const char* vPag;
    };
    // Each case builds a fresh invoice of 50, in one instalment under the plan given.
    const Caso casos[] = {
        {2, Finalidade::Normal, "04", "50.00"},     // "Cartão de Débito": the debit test wins
        {3, Finalidade::Normal, "03", "50.00"},     // "Cartão de Crédito"
        {4, Finalidade::Normal, "01", "50.00"},     // "Boleto à vista": the cash test comes later
        {5, Finalidade::Normal, "17", "50.00"},     // "PIX"
        {1, Finalidade::Normal, "01", "50.00"},     // "Mensal": none of the words
        {1, Finalidade::Devolucao, "90", "0.00"},   // a return pays nothing
    };
    for (const Caso& c : casos) {
        const qint64 codnfs = nota(5, 50, 50);
        item(codnfs, 10, 1, 50, 5102);
        parcela(codnfs, 1, c.plano, "2025-03-10", 50);
        if (c.finalidade == Finalidade::Devolucao)
            dialogs.type(QStringLiteral("35250311222333000181550010000003211000000019"));
        TNFe nfe;
        OpcoesMontagem opcoes;
        opcoes.finalidade = c.finalidade;
        ASSERT_TRUE(monta(codnfs, nfe, opcoes)) << c.plano;
        // Each invoice gets one pag group, whose code follows the plan's description.
        ASSERT_EQ(nfe.pag.Count(), 1);
        EXPECT_EQ(PaymentFormToStr(nfe.pag[0].tPag), c.tPag) << "plan " << c.plano;
        EXPECT_EQ(nfe.pag[0].vPag.toString(2), c.vPag) << "plan " << c.plano;
    }
}

TEST_F(MontaNFeTest, InterstateSharingWithThePovertyFundOfTheDestination)
{
    // With the company in PR, customers 2, 3 and 4 are all out of state.
    cadastros(QStringLiteral("PR"));
    struct Caso {
        int codcli;
        const char* fcp;
        const char* pfcp;
    };
    for (const Caso& c : {Caso{2, "20.00", "2.00"}, Caso{3, "40.00", "4.00"}, Caso{4, "0.00", "0.00"}}) {
        const qint64 codnfs = nota(c.codcli, 1000, 1000);
        item(codnfs, 10, 1, 1000, 5102,
             QStringLiteral("aliquotaicms = 12, valoricms = 120, bcicms = 1000, aliicmsdifal = 6, aliicmsdest = 18"));
        TNFe nfe;
        ASSERT_TRUE(monta(codnfs, nfe)) << dialogs.messages().join(" | ").toStdString();
        const TICMSUFDest& u = nfe.det[0].imposto.ICMSUFDest;
        EXPECT_EQ(u.vBCUFDest.toString(2), "1000.00");
        EXPECT_EQ(u.pICMSInter.toString(2), "12.00");
        // The destination's share is 1000 × (18 − 12)% = 60 in every case.
        EXPECT_EQ(u.vICMSUFDest.toString(2), "60.00") << c.codcli;
        // The fund amount is the base times pFCPUFDest: 2% of 1000 gives 20 and 4% gives 40. For
        // customer 4 there is none.
        EXPECT_EQ(u.vFCPUFDest.toString(2), c.fcp) << c.codcli;
        EXPECT_EQ(u.pFCPUFDest.toString(2), c.pfcp) << c.codcli;
        EXPECT_EQ(u.vBCFCPUFDest.toString(2), "1000.00") << c.codcli;
        EXPECT_EQ(nfe.total.ICMSTot.vICMSUFDest.toString(2), "60.00");
        // With one item per invoice, the totals equal the item's values.
        EXPECT_EQ(nfe.total.ICMSTot.vFCPUFDest.toString(2), c.fcp);
    }
}

TEST_F(MontaNFeTest, SinglePhaseFuelRetainedEarlier)
{
    const qint64 codnfs = nota(5, 600, 600);
    // The item is 100 units at 6 under CST 61.
    item(codnfs, 12, 100, 6, 5102, QStringLiteral("csticms = '61'"));
    TNFe nfe;
    ASSERT_TRUE(monta(codnfs, nfe));
    const TICMS& icms = nfe.det[0].imposto.ICMS;
    EXPECT_EQ(icms.CST, TIcmsCst::cst61);
    EXPECT_EQ(icms.qBCMonoRet.toString(4), "100.0000");
    EXPECT_EQ(icms.adRemICMSRet.toString(4), "1.2571");
    // 100 × 1.2571 = 125.71. The quantity base and the rate are kept to four places.
    EXPECT_EQ(icms.vICMSMonoRet.toString(2), "125.71");
}

TEST_F(MontaNFeTest, RefusalsStopTheBuildWithTheirMessage)
{
    struct Caso {
        const char* nome;
        std::function<qint64()> prepara;
        const char* mensagem;
        const char* coluna; ///< the item column the grid opens on, when any
    };
    // Each case prepares an invoice the build must refuse. It also gives the start of the expected
    // message and the item column opened for correction, if any.
    const Caso casos[] = {
        {"no items", [] { return nota(5, 0, 0); }, "NF sem ITENS informados.", ""},
        {"bad GTIN",
         [] {
             const qint64 c = nota(5, 30, 30);
             // This GTIN-8 is refused, unlike 96385074 in the first test, so the build opens the
             // item on column cEAN.
             item(c, 10, 1, 30, 5102, QStringLiteral("cEAN = '12345678'"));
             return c;
         },
         "GTIN/EAN inválido, é necessário corrigi-lo antes de prosseguir.", "cEAN"},
        {"freight over a products total of 0",
         [] {
             // A freight of 10 is charged over products that add up to 0.
             const qint64 c = nota(5, 0, 10, 10);
             item(c, 10, 1, 0, 5102);
             return c;
         },
         "O valor dos produtos da nota está zerado", ""},
        {"person without CPF",
         [] {
             exec(QStringLiteral("update cliente set cpfcli = '' where codcli = 5"));
             const qint64 c = nota(5, 30, 30);
             item(c, 10, 1, 30, 5102);
             return c;
         },
         "Cliente cadastrado de forma irregular, informe o CPF do cliente.", ""},
        {"carrier without CNPJ",
         [] {
             // This carrier is a legal entity with an empty CNPJ.
             exec(QStringLiteral("insert into transportadora (codtra, tiptra, nomtra, cnptra) values (7, 'Jurídica', 'Leva e Traz', '')"));
             const qint64 c = nota(5, 30, 30, 0, QStringLiteral("codtra = 7"));
             item(c, 10, 1, 30, 5102);
             return c;
         },
         "Transportadora cadastrada de forma irregular.\r\nNão encontrado o CNPJ cadastrado;", ""},
    };
    for (const Caso& c : casos) {
        // Some cases change customer 5 or add a carrier, so the rows are rebuilt before each case.
        cadastros(QStringLiteral("SP"));
        dialogs.clear();
        QString coluna;
        // editaItem records the column the build asks to open. It stays empty when no item is
        // opened.
        ganchos.editaItem = [&](qint64, const QString& col) { coluna = col; };
        const qint64 codnfs = c.prepara();
        TNFe nfe;
        EXPECT_FALSE(monta(codnfs, nfe)) << c.nome;
        ASSERT_FALSE(dialogs.messages().isEmpty()) << c.nome;
        EXPECT_TRUE(dialogs.messages().first().startsWith(QString::fromUtf8(c.mensagem)))
            << c.nome << ": " << dialogs.messages().first().toStdString();
        EXPECT_EQ(coluna, QString::fromUtf8(c.coluna)) << c.nome;
    }
}

TEST_F(MontaNFeTest, ASecondBuildReplacesTheCreditText)
{
    // The markers VVALOR and VALIQUOTA are filled from the 1.25% rate on the 1000 of products,
    // which gives 12,50.
    exec(QStringLiteral("update config set aliquotadadosnfe = 1.25, mensagem = 'Obrigado pela preferência', "
                        "msgdadosnfe = 'Permite o aproveitamento do crédito de ICMS no valor de VVALOR correspondente à alíquota de VALIQUOTA'"));
    const qint64 codnfs = nota(5, 1000, 1000);
    item(codnfs, 10, 1, 1000, 5102);
    const QString esperado = QStringLiteral("Obrigado pela preferência\r\nPermite o aproveitamento do crédito de ICMS no valor de  R$ 12,50  "
                                            "correspondente à alíquota de  % 1,25");
    // Building twice must leave the same text, not the credit sentence twice.
    for (int vez = 0; vez < 2; ++vez) {
        TNFe nfe;
        ASSERT_TRUE(monta(codnfs, nfe));
        EXPECT_EQ(scalar(QStringLiteral("select dadicnfs from nfsaida where codnfs = %1").arg(codnfs)).trimmed(), esperado) << "build " << vez;
        EXPECT_EQ(nfe.infAdic.infCpl.trimmed(), esperado);
    }
    // A changed total gives a new value in place of the old one.
    exec(QStringLiteral("update nfsaidaprod set totpro = 2000 where codnfs = %1").arg(codnfs));
    TNFe nfe;
    ASSERT_TRUE(monta(codnfs, nfe));
    const QString dadic = scalar(QStringLiteral("select dadicnfs from nfsaida where codnfs = %1").arg(codnfs));
    EXPECT_TRUE(dadic.contains(QStringLiteral("R$ 25,00"))) << dadic.toStdString();
    EXPECT_FALSE(dadic.contains(QStringLiteral("12,50"))) << dadic.toStdString();
}

TEST_F(MontaNFeTest, CreditTextFollowsTheOrderOfTheMarkers)
{
    // Each marker is replaced where it stands, whatever order they come in. VVALOR becomes " R$ "
    // and the value in Brazilian format; VALIQUOTA becomes " % " and the rate. Here 1234.5 becomes
    // 1.234,50 and 2 becomes 2,00.
    EXPECT_EQ(MontaNFe::TextoCredito(QStringLiteral("Credito VVALOR aliquota VALIQUOTA fim"), 1234.5, 2),
              QStringLiteral("Credito  R$ 1.234,50  aliquota  % 2,00   fim"));
    EXPECT_EQ(MontaNFe::TextoCredito(QStringLiteral("Aliquota VALIQUOTA valor VVALOR."), 10, 1.25),
              QStringLiteral("Aliquota  % 1,25   valor  R$ 10,00 ."));
}

} // namespace
