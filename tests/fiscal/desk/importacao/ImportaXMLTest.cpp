// The supplier import against the real database, with documents signed at test time: the
// supplier and customer it creates, the header, instalments and payables, the staged items and
// their proposals, the checks that refuse a file before anything is written, the whole import
// as one transaction, the staging rows of one workstation, the review's registration found by
// the second pass, and the NF-e settings taken from the program INI.

#include "TextoTeste.h"
#include "NotaFornecedor.h"

#include "data/Schema.h"
#include "fiscal/desk/importacao/CadastroImportados.h"
#include "fiscal/desk/importacao/ConfiguraNFe.h"
#include "fiscal/desk/importacao/ImportaXML.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/data/ADOConnection.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using namespace zedmar;
using namespace zedmar::importacao;
using zedmar::test::assinada;

namespace {

// One connection is shared by every test in this file, opened and brought up to the current schema
// on first use and kept until the process ends.
TADOConnection& conexao()
{
    static TADOConnection* conn = [] {
        auto* created = new TADOConnection;
        created->setConnectionString(test::TestDatabase::instance().connectionString());
        created->Open();
        SchemaUpdater(*created).update();
        return created;
    }();
    return *conn;
}

// XML schemas are read from the source tree so that the layout check in carregaEVerifica has its
// schema files.
QString pastaSchemas() { return qEnvironmentVariable("ZEDMAR_SOURCE_ROOT") + QStringLiteral("/data/Schemas"); }

class ImportaXMLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets an empty work folder and a home root inside it, so written files and
        // copies never come from an earlier test.
        pasta_ = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/importa");
        QDir(pasta_).removeRecursively();
        QDir().mkpath(pasta_);
        ProgramHome::setRoot(pasta_ + QStringLiteral("/home"));
        for (const char* t : {"nfentrada", "nfentradaprod", "nfentradavenc", "nfentradadetalhe", "pagar", "produto", "fornecedor",
                              "cliente", "grupo", "unidade", "caixa"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Cities are removed by key or by IBGE code, so a row holding the same IBGE code under
        // another codcid cannot clash with the inserted ones.
        exec(QStringLiteral("delete from cidade where codcid in (901, 902) or codibge in ('3509502', '3550308')"));
        exec(QStringLiteral("insert into cidade (codcid, nomcid, ufcid, codibge) values (901, 'Campinas', 'SP', 3509502), "
                            "(902, 'São Paulo', 'SP', 3550308)"));
        exec(QStringLiteral("update empresa set codcid = 901, csticms = '00', csosn = '101'"));
        exec(QStringLiteral("delete from ncm where codigo in ('73181500', '84713012')"));
        exec(QStringLiteral("delete from cof where codcof between 9001 and 9010 or cofcof in (1102, 2102, 5102, 6102, 5405, 5403, 6403)"));
        // cof rows 9001 (1102) and 9002 (2102) are the default entry CFOPs named by cof1nfe and
        // cof2nfe. 5102 maps to entry 1102 and 5405 to entry 1403 through cofentrada.
        exec(QStringLiteral("insert into cof (codcof, cofcof, cofentrada, descof) values (9001, 1102, null, 'Compra'), "
                            "(9002, 2102, null, 'Compra fora do estado'), (9003, 5102, 1102, 'Venda'), (9004, 5405, 1403, 'Venda ST')"));
        // The staging test later changes numenfs, numenfc and configqtd to show the proposals that
        // these values select.
        exec(QStringLiteral("update config set cof1nfe = 9001, cof2nfe = 9002, configqtd = 'N', numenfs = 10, numenfc = 200, caixa = 'N', "
                            "alterapreco = 'N', alteracusto = 'N', mediaponderada = 'N', gtin = 'N', estnegativo = 'N', "
                            "limitecreditoconf = 'N'"));
        exec(QStringLiteral("delete from banco where codban = 1"));
        exec(QStringLiteral("insert into banco (codban, nomban, salban) values (1, 'Caixa', 0)"));
        exec(QStringLiteral("delete from fluxovenda where codven in (1, 2)"));
        // Payment term 1 has 0 days and term 2 has 30. The imports expect CODVEN 2 for instalments
        // after the issue date and 1 for one due on it.
        exec(QStringLiteral("insert into fluxovenda (codven, desven, praven, numven) values (1, 'A VISTA', 0, 1), (2, 'A PRAZO', 30, 1)"));
        // nfe_ validates against the same schema folder that carregaEVerifica receives.
        nfe_.Configuracoes().Arquivos().SetPathSchemas(pastaSchemas());
    }
    void TearDown() override { ProgramHome::setRoot(QString()); }

    void exec(const QString& sql) { test::exec(conexao(), sql); }
    QString scalar(const QString& sql) { return test::scalar(conexao(), sql); }
    QStringList rows(const QString& sql) { return test::rows(conexao(), sql); }

    QString arquivo(const QString& texto, const QString& nome = QStringLiteral("nota.xml"))
    {
        // Writes the text to a file in the work folder and returns its path, which is how
        // carregaEVerifica receives documents.
        const QString caminho = pasta_ + QLatin1Char('/') + nome;
        test::grava(caminho, texto);
        return caminho;
    }

    /// Checks and imports `xml`; the message of a refusal, empty on success.
    QString importa(const QString& xml, Interacao interacao = {}, const QString& estacao = QStringLiteral("CAIXA1"))
    {
        // When the caller gives no supplier handler, each question is recorded and answered yes.
        // Interactions built only with revisa still create the supplier.
        if (!interacao.cadastraFornecedor)
            interacao.cadastraFornecedor = [this](const QString& pergunta) {
                perguntas_ << pergunta;
                return true;
            };
        try {
            // carregaEVerifica runs before importa, so every check refusal happens before any row
            // is written. The fixed date 15/01/2025 shows up as the supplier admission date and
            // the payable emission dates.
            const QString chave = carregaEVerifica(nfe_, arquivo(xml), pastaSchemas());
            Opcoes o;
            o.estacao = estacao;
            o.hoje = QDate(2025, 1, 15);
            o.agora = QTime(9, 30);
            resultado_ = importacao::importa(conexao(), nfe_, chave, o, interacao);
            return QString();
        } catch (const Recusa& r) {
            // Only Recusa becomes text. Any other exception passes through to the test, as the
            // transaction test relies on.
            return r.texto;
        }
    }

    /// Rows of every table an import writes.
    QString escrito()
    {
        // Row counts of every table an import writes, in fixed order and joined by commas.
        // Comparing two results detects any write.
        QStringList n;
        for (const char* t : {"fornecedor", "cliente", "nfentrada", "nfentradaprod", "nfentradavenc", "nfentradadetalhe", "pagar",
                              "unidade", "produto"})
            n << scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
        return n.join(u',');
    }

    QString pasta_;
    TZERuNFe nfe_;
    Resultado resultado_;
    QStringList perguntas_;
};

test::NotaFornecedor notaDeAceitacao()
{
    // Three instalments of 30, 30 and 40 add up to 100, which the header total expects.
    test::NotaFornecedor n;
    n.itens.front().cProd = QStringLiteral("XJ-77");
    n.dups = {{QStringLiteral("2025-02-10"), QStringLiteral("30.00")},
              {QStringLiteral("2025-03-10"), QStringLiteral("30.00")},
              {QStringLiteral("2025-04-10"), QStringLiteral("40.00")}};
    return n;
}

} // namespace

TEST_F(ImportaXMLTest, AnUnknownEmitterBecomesSupplierAndCustomerWithHeaderInstalmentsPayablesAndTheStagedItem)
{
    const test::NotaFornecedor n = notaDeAceitacao();
    ASSERT_EQ(importa(assinada(n.xml())), QString());
    // The two spaces after "Fornecedor" come from the empty trade name.
    EXPECT_EQ(perguntas_.value(0), QStringLiteral("O Fornecedor  não encontra-se cadastrado no sistema.\r\nGostaria que o sistema "
                                                  "cadastra-se agora ?"))
        << "an empty trade name leaves the question's name empty";

    // The supplier is placed in city 902 and admitted on the import date.
    EXPECT_EQ(rows(QStringLiteral("select FANFOR, RAZFOR, NUMFOR, CEPFOR, CNPFOR, CIDFOR, TELFOR, ADMFOR from fornecedor")),
              QStringList{QStringLiteral("PARAFUSOS BRASIL INDUSTRIA LTDA|PARAFUSOS BRASIL INDUSTRIA LTDA|0|1310100|11222333000181|902|"
                                         "1133334444|15/01/2025")});
    EXPECT_EQ(rows(QStringLiteral("select NOMCLI, CNPCLI, TIPCLI, PERMISVENDA, CEPCLI, CODPAIS from cliente")),
              QStringList{QStringLiteral("PARAFUSOS BRASIL INDUSTRIA LTDA|11222333000181|Jurídica|N|1310100|55")});
    // CODCOF 9001 is cof1nfe, used for a supplier of the firm's own state.
    EXPECT_EQ(rows(QStringLiteral("select NUMENFE, SERIE, MODELO, CHAVE, CODCOF, ENTRNFE, EMISNFE, round(TOTNFE, 2), TRANSPORTADORA, "
                                  "QTDVOL, ESPECIE from nfentrada")),
              QStringList{QStringLiteral("123|1|55|%1|9001|10/01/2025|15/01/2025|100|TRANSPORTES RAPIDO LTDA|3|CAIXA").arg(n.chave())})
        << "a supplier of the firm's own state takes the first default CFOP";
    EXPECT_EQ(resultado_.cfopNota, 1102);
    EXPECT_EQ(resultado_.titulo, QStringLiteral("Nota Nº: 123 - PARAFUSOS BRASIL INDUSTRIA LTDA"));
    // Each instalment after the issue date takes payment term 2 and bank 1.
    EXPECT_EQ(rows(QStringLiteral("select NUMVEN, CODVEN, DATVEN, round(VLRVEN, 2), CODBAN from nfentradavenc order by numven")),
              (QStringList{QStringLiteral("1|2|10/02/2025|30|1"), QStringLiteral("2|2|10/03/2025|30|1"),
                           QStringLiteral("3|2|10/04/2025|40|1")}));
    // Payables are numbered invoice/sequence, one per instalment, with the same due dates and
    // values.
    EXPECT_EQ(rows(QStringLiteral("select NUMPAG, CONPAG, TIPPAG, CODPLA, EMIPAG, VENPAG, round(VLRPAG, 2) from pagar order by numpag")),
              (QStringList{QStringLiteral("123/1|N|à Prazo|3|15/01/2025|10/02/2025|30"),
                           QStringLiteral("123/2|N|à Prazo|3|15/01/2025|10/03/2025|30"),
                           QStringLiteral("123/3|N|à Prazo|3|15/01/2025|10/04/2025|40")}));
    // The supplier's 5102 is proposed as the sale CFOP, with 6102 as its out-of-state form.
    // CSTICMS 00 and CSOSN 101 come from empresa.
    EXPECT_EQ(rows(QStringLiteral("select IDEPRO, DESPRO, DESPROORIGINAL, round(CUSPRO, 2), round(QTDPRO, 2), CFOP, CFOPD, CFOPF, "
                                  "CSTICMS, CSOSN, ORIGEM, GTINEAN, CODIGONCM, ESTACAO from nfentradadetalhe")),
              QStringList{QStringLiteral("XJ-77|PARAFUSO SEXTAVADO 1/4 ZINCADO|PARAFUSO SEXTAVADO 1/4 ZINCADO|10|10|5102|5102|6102|"
                                         "00|101|0|SEM GTIN|73181500|CAIXA1")});
    EXPECT_EQ(scalar(QStringLiteral("select DESUNI from unidade")).trimmed(), QStringLiteral("CX"));
    // The entered item has no product yet. Its entry CFOP 1102 comes from 5102's cofentrada.
    EXPECT_EQ(rows(QStringLiteral("select CODPRO, round(QTDPRO, 2), round(TOTPRO, 2), CFOP, CFOPS, CODIGOIMPORTADO from nfentradaprod")),
              QStringList{QStringLiteral("-|10|100|1102|5102|XJ-77")})
        << "an item without a product is entered for the user to complete";

    const QString antes = escrito();
    // Importing the same file again is refused, nothing is written, and the supplier question is
    // not asked a second time.
    EXPECT_EQ(importa(assinada(n.xml())), QStringLiteral("Operação cancelada, esta nota já encontra-se cadastrada."));
    EXPECT_EQ(escrito(), antes);
    EXPECT_EQ(perguntas_.size(), 1) << "the registered supplier is not asked about again";

    test::NotaFornecedor outro = n;
    outro.cnpj = QStringLiteral("33000167000101");
    // The duplicate check includes the supplier, so the same number from another CNPJ is accepted.
    EXPECT_EQ(importa(assinada(outro.xml())), QString()) << "the same number from another supplier is accepted";
}

TEST_F(ImportaXMLTest, AFileIsRefusedBeforeAnythingIsWrittenUnlessItIsASignedValidNFe)
{
    const test::NotaFornecedor n = notaDeAceitacao();
    const QString boa = assinada(n.xml());
    QString alterada = boa;
    // The value is changed after signing, so the signature check must fail.
    alterada.replace(QStringLiteral("<vNF>100.00</vNF>"), QStringLiteral("<vNF>900.00</vNF>"));
    QString foraDoLeiaute = n.xml();
    // The model is changed before signing, so the signature holds but the layout check must fail.
    foraDoLeiaute.replace(QStringLiteral("<mod>55</mod>"), QStringLiteral("<mod>99</mod>"));
    test::NotaFornecedor chaveErrada = n;
    // The key is changed after signing, so its check digit no longer matches.
    QString semDigito = assinada(chaveErrada.xml());
    const QString chave = n.chave();
    const QString outraChave = chave.left(43) + QString::number((chave.right(1).toInt() + 1) % 10);
    semDigito.replace(chave, outraChave);

    struct Caso {
        QString nome, texto;
        QString inicio;
    };
    const QList<Caso> casos = {
        {QStringLiteral("não é NF-e"), QStringLiteral("<pedido><numero>1</numero></pedido>"),
         QStringLiteral("Arquivo invalido.\r\nO arquivo esta fora do padrão NF-e/NFC-e.")},
        {QStringLiteral("texto solto"), QStringLiteral("isto não é xml"), QStringLiteral("Arquivo invalido.\r\nO arquivo esta fora do padrão NF-e/NFC-e.")},
        {QStringLiteral("fora do leiaute"), assinada(foraDoLeiaute), kArquivoInvalido},
        {QStringLiteral("sem assinatura"), n.xml(), kArquivoInvalido},
        {QStringLiteral("valor alterado"), alterada, kAssinaturaInvalida},
        {QStringLiteral("chave com outro dígito"), semDigito, kChaveInvalida},
    };
    for (const Caso& k : casos) {
        const QString msg = importa(k.texto);
        EXPECT_TRUE(msg.startsWith(k.inicio)) << k.nome.toStdString() << ": " << msg.toStdString();
        // Nothing is written after any refusal.
        EXPECT_EQ(escrito(), QStringLiteral("0,0,0,0,0,0,0,0,0")) << k.nome.toStdString();
    }
    // No case reached the supplier question, so every refusal came before that step.
    EXPECT_TRUE(perguntas_.isEmpty());
    // The good signed file still imports after all the refusals.
    EXPECT_EQ(importa(boa), QString());
}

TEST_F(ImportaXMLTest, AFailureAfterTheHeaderLeavesNoHalfInvoiceAndTheFileCanBeImportedAgain)
{
    const test::NotaFornecedor n = notaDeAceitacao();
    Interacao falha;
    // revisa throws once the header exists. The whole import must be undone and the transaction
    // level must go back to 0.
    falha.revisa = [](qint64) { throw std::runtime_error("falha no meio da importação"); };
    EXPECT_THROW(importa(assinada(n.xml()), falha), std::runtime_error);
    EXPECT_EQ(escrito(), QStringLiteral("0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(conexao().TransactionLevel(), 0);

    // The rollback leaves no duplicate behind, so the same file imports again with one header row.
    EXPECT_EQ(importa(assinada(n.xml())), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentrada")), QStringLiteral("1"));
}

TEST_F(ImportaXMLTest, AnImportReplacesOnlyItsOwnWorkstationsStagingRows)
{
    // The CAIXA2 row must survive. The old CAIXA1 row must be replaced by this import's item.
    exec(QStringLiteral("insert into nfentradadetalhe (codnfe, idepro, despro, estacao) values (777, 'OUTRA', 'DE OUTRO CAIXA', 'CAIXA2'), "
                        "(778, 'VELHA', 'DESTE CAIXA', 'CAIXA1')"));
    ASSERT_EQ(importa(assinada(notaDeAceitacao().xml())), QString());
    EXPECT_EQ(rows(QStringLiteral("select IDEPRO, ESTACAO from nfentradadetalhe order by coddet")),
              (QStringList{QStringLiteral("OUTRA|CAIXA2"), QStringLiteral("XJ-77|CAIXA1")}));
}

TEST_F(ImportaXMLTest, StagingProposesQuantityCostAndSaleCfopsPerItem)
{
    test::NotaFornecedor n = notaDeAceitacao();
    n.dups.clear();
    auto item = [](const char* cProd, const char* cfop, const char* qCom, const char* vUnCom, const char* vProd) {
        test::ItemFornecedor i;
        i.cProd = QString::fromLatin1(cProd);
        i.xProd = QStringLiteral("ITEM ") + i.cProd;
        i.CFOP = QString::fromLatin1(cfop);
        i.qCom = QString::fromLatin1(qCom);
        i.vUnCom = QString::fromLatin1(vUnCom);
        i.vProd = QString::fromLatin1(vProd);
        return i;
    };
    // Worked staging numbers. Proposed quantities are 0.4 → 1, 2.5 → 2, 3.5 → 4 and 0 → 1. Q25's
    // cost is 10 + (ICMS-ST 5 + freight 2.5) / 2.5 = 13, with freight 1 and ICMS-ST 2 per unit.
    // The zero-priced Q00 gets cost 0.01. Its CFOP 5101 has no cof row, so its CFOP proposals and
    // CSTs are null.
    n.itens = {item("Q04", "5102", "0.4000", "10.00", "4.00"), item("Q25", "5405", "2.5000", "10.00", "25.00"),
               item("Q35", "6403", "3.5000", "10.00", "35.00"), item("Q00", "5101", "0.0000", "0.00", "0.00")};
    n.itens[1].vICMSST = QStringLiteral("5.00");
    n.itens[1].vFrete = QStringLiteral("2.50");
    ASSERT_EQ(importa(assinada(n.xml())), QString());
    EXPECT_EQ(rows(QStringLiteral("select IDEPRO, round(QTDPRO, 2), round(CUSPRO, 2), round(CUSTOBRUTO, 2), round(FRETE, 2), "
                                  "round(ICMSST, 2), CFOPD, CFOPF, CSTICMS, CSOSN from nfentradadetalhe order by coddet")),
              (QStringList{QStringLiteral("Q04|1|10|10|0|0|5102|6102|00|101"),
                           QStringLiteral("Q25|2|13|10|1|2|5405|6403|60|500"),
                           QStringLiteral("Q35|4|10|10|0|0|5405|6403|60|500"),
                           QStringLiteral("Q00|1|0,01|0,01|-|0|-|-|-|-")}));
    // The entered items appear in reverse order. Q25's 5405 maps to entry 1403, and the others
    // take 1102.
    EXPECT_EQ(rows(QStringLiteral("select CODIGOIMPORTADO, round(QTDPRO, 2), CFOP from nfentradaprod order by codaut")),
              (QStringList{QStringLiteral("Q00|1|1102"), QStringLiteral("Q35|4|1102"), QStringLiteral("Q25|2|1403"),
                           QStringLiteral("Q04|1|1102")}))
        << "items are entered from the last, each with the entry CFOP of its supplier CFOP";

    // With these settings and configqtd 'S', quantities stay fractional and 5405 or 6403 is
    // proposed as 5403. Number 124 keeps the second import from being a duplicate.
    exec(QStringLiteral("update config set numenfs = 200, numenfc = 10, configqtd = 'S'"));
    n.nNF = 124;
    ASSERT_EQ(importa(assinada(n.xml())), QString());
    EXPECT_EQ(rows(QStringLiteral("select IDEPRO, round(QTDPRO, 2), CFOPD from nfentradadetalhe where codnfe = %1 order by coddet")
                       .arg(resultado_.codnfe)),
              (QStringList{QStringLiteral("Q04|0,4|5102"), QStringLiteral("Q25|2,5|5403"), QStringLiteral("Q35|3,5|5403"),
                           QStringLiteral("Q00|1|-")}));
}

TEST_F(ImportaXMLTest, ProductsRegisteredInTheReviewAreFoundByTheSecondPassWhateverTheirCode)
{
    exec(QStringLiteral("insert into grupo (codgru, desgru, codsec) values (7, 'FERRAGENS', 3)"));
    test::NotaFornecedor n = notaDeAceitacao();
    n.dups = {{QStringLiteral("2025-01-05"), QStringLiteral("100.00")}};
    // The backslash and semicolon survive in CODIGO and become a slash and a space in CODIGO1:
    // AB\12;X becomes AB/12 X.
    n.itens.front().cProd = QStringLiteral("AB\\12;X");
    n.itens.front().cEAN = QStringLiteral("96385074");
    test::ItemFornecedor caixa;
    caixa.cProd = QStringLiteral("CX12");
    caixa.xProd = QStringLiteral("ARRUELA LISA EM CAIXA COM 12");
    caixa.cEAN = QStringLiteral("7891000315507");
    caixa.qCom = QStringLiteral("1.0000");
    caixa.vUnCom = QStringLiteral("60.00");
    caixa.vProd = QStringLiteral("60.00");
    n.itens.append(caixa);

    Interacao revisao;
    // revisa runs inside the import with the new invoice's code. It edits staging lines and
    // registers products before the second pass looks for them.
    revisao.revisa = [this](qint64 codnfe) {
        const int codfor = scalar(QStringLiteral("select codfor from nfentrada where codnfe = %1").arg(codnfe)).toInt();
        const QString primeira = scalar(QStringLiteral("select min(coddet) from nfentradadetalhe where codnfe = %1").arg(codnfe));
        const QString caixaDet = scalar(QStringLiteral("select coddet from nfentradadetalhe where codnfe = %1 and idepro = 'CX12'").arg(codnfe));
        exec(QStringLiteral("update nfentradadetalhe set codgru = 7, codsec = 3, lucpro = 50, prepro = 15 where coddet = %1").arg(primeira));
        // The box line carries a brand with both quote kinds, a price of 90, 12 units per package
        // and no unit, so the first register attempt must be refused.
        exec(QStringLiteral("update nfentradadetalhe set marpro = 'O''Reilly \"X\"', prepro = 90, qtdembalagem = 12, coduni = null "
                            "where coddet = %1").arg(caixaDet));
        aplicaATodos(conexao(), codnfe, Coluna::Grupo, primeira.toLongLong());
        aplicaATodos(conexao(), codnfe, Coluna::Confirma, primeira.toLongLong());
        // The box line's brand is copied to every line of this invoice, and both products end up
        // with it.
        aplicaATodos(conexao(), codnfe, Coluna::Marca, caixaDet.toLongLong());
        // The missing unit on one line refuses the whole registration, so no product is written.
        EXPECT_THROW(cadastraSelecionados(conexao(), codnfe, codfor, QDate(2025, 1, 15)), Recusa) << "a line without its unit";
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto")), QStringLiteral("0"));
        exec(QStringLiteral("update nfentradadetalhe set coduni = (select min(coduni) from unidade) where coddet = %1").arg(caixaDet));
        // Both selected lines are registered, and a repeat call is refused.
        EXPECT_EQ(cadastraSelecionados(conexao(), codnfe, codfor, QDate(2025, 1, 15)), 2);
        EXPECT_THROW(cadastraSelecionados(conexao(), codnfe, codfor, QDate(2025, 1, 15)), Recusa) << "registered only once";
    };
    // A line of another invoice. Ticking every line must leave its 'N' alone.
    exec(QStringLiteral("insert into nfentradadetalhe (codnfe, idepro, confirma, estacao) values (999, 'OUTRA NOTA', 'N', 'CAIXA2')"));
    ASSERT_EQ(importa(assinada(n.xml()), revisao), QString());

    // The box product's cost and price are per unit: 60 / 12 = 5 and 90 / 12 = 7.5. Its IDEPRO is
    // the EAN, while the first product's is its supplier code.
    EXPECT_EQ(rows(QStringLiteral("select IDEPRO, CODIGO, CODIGO1, DESCRICAO1, cEAN, CODGRU, CODSEC, MARPRO, round(CUSPRO, 2), "
                                  "round(PREPRO, 2), QTDEMBALAGEM from produto order by codpro")),
              (QStringList{QStringLiteral("AB\\12;X|AB\\12;X|AB/12 X|PARAFUSO SEXTAVADO 1/4 ZINCADO|96385074|7|3|O'Reilly \"X\"|10|15|-"),
                           QStringLiteral("7891000315507|CX12|CX12|ARRUELA LISA EM CAIXA COM 12|7891000315507|1|1|O'Reilly \"X\"|5|7,5|12")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentradaprod where codpro is null")), QStringLiteral("0"))
        << "the second pass finds both registered products";
    EXPECT_EQ(scalar(QStringLiteral("select confirma from nfentradadetalhe where codnfe = 999")), QStringLiteral("N"))
        << "ticking all touches only this invoice's lines";
    // The one instalment due on 05/01, before the issue date 10/01, is moved to 10/01 and takes
    // payment term 1.
    EXPECT_EQ(rows(QStringLiteral("select DATVEN, round(VLRVEN, 2), CODVEN from nfentradavenc")), QStringList{QStringLiteral("10/01/2025|100|1")})
        << "one instalment due before the issue date falls on the issue date";
}

TEST_F(ImportaXMLTest, ACopyOfTheDocumentIsKeptUnderItsCheckedKey)
{
    const test::NotaFornecedor n = notaDeAceitacao();
    ASSERT_EQ(importa(assinada(n.xml())), QString());
    const QString copia = guardaCopia(nfe_, resultado_.chave, QDate(2025, 1, 15));
    EXPECT_TRUE(copia.endsWith(QStringLiteral("/nfe/Entradas/01_2025/") + n.chave() + QStringLiteral("-nfe.xml"))) << copia.toStdString();
    EXPECT_TRUE(QFile::exists(copia));
    // A path-like key gets no copy and returns an empty name.
    EXPECT_TRUE(guardaCopia(nfe_, QStringLiteral("../../x"), QDate(2025, 1, 15)).isEmpty());
}

TEST_F(ImportaXMLTest, NFeSettingsComeFromTheProgramIniWithTls12AtLeastAndThePasswordProtected)
{
    // A missing INI file makes configuraNFe return false.
    EXPECT_FALSE(configuraNFe(conexao(), nfe_.Configuracoes(), pasta_ + QStringLiteral("/nenhum.ini")));

    struct Caso {
        const char *uf, *ambiente, *sslType, *crypt, *lib, *sign;
        const char* ufEsperada;
        TfisTipoAmbiente ambienteEsperado;
        TSSLType tipo;
        TSSLCryptLib cryptEsperada;
    };
    // Case one has empty keys, falling back to SP, production, TLS 1.2 and WinCrypt. Case two
    // turns TLSv1 into TLS 1.2 and takes OpenSSL with SSLLib libOpenSSL. Case three turns UF XX
    // into SP and SSLv3 into TLS 1.2.
    const QList<Caso> casos = {
        {"", "", "", "", "", "", "SP", TfisTipoAmbiente::taProducao, TSSLType::LT_TLSv1_2, TSSLCryptLib::cryWinCrypt},
        {"PR", "2", "LT_TLSv1", "cryWinCrypt", "libOpenSSL", "xsLibXml2", "PR", TfisTipoAmbiente::taHomologacao, TSSLType::LT_TLSv1_2,
         TSSLCryptLib::cryOpenSSL},
        {"XX", "1", "LT_SSLv3", "cryOpenSSL", "libCustom", "", "SP", TfisTipoAmbiente::taHomologacao, TSSLType::LT_TLSv1_2,
         TSSLCryptLib::cryOpenSSL},
    };
    // The password starts in config with no secret stored, so the first case must move it into
    // SecretStore.
    exec(QStringLiteral("update config set caminho = 'c:\\\\Zedmar\\\\cert.pfx', senha = 'segredo-antigo', nserie = '1A2B'"));
    SecretStore::remove(QStringLiteral("certificado/senha"));
    for (const Caso& k : casos) {
        TZERuNFe nfe;
        const QString ini = pasta_ + QStringLiteral("/Zedmar.ini");
        QFile::remove(ini);
        {
            TIniFile f(ini);
            f.WriteString(QStringLiteral("WebService"), QStringLiteral("UF"), QString::fromLatin1(k.uf));
            f.WriteString(QStringLiteral("WebService"), QStringLiteral("Ambiente"), QString::fromLatin1(k.ambiente));
            f.WriteString(QStringLiteral("WebService"), QStringLiteral("SSLType"), QString::fromLatin1(k.sslType));
            f.WriteString(QStringLiteral("WebService"), QStringLiteral("SSLCryptLib"), QString::fromLatin1(k.crypt));
            f.WriteString(QStringLiteral("WebService"), QStringLiteral("SSLLib"), QString::fromLatin1(k.lib));
            f.WriteString(QStringLiteral("WebService"), QStringLiteral("SSLXmlSignLib"), QString::fromLatin1(k.sign));
            // NFDir "4,5" gives a right margin of 4.5. With no other key, the top margin is 8.
            f.WriteString(QStringLiteral("Geral"), QStringLiteral("NFDir"), QStringLiteral("4,5"));
            f.UpdateFile();
        }
        MargensDanfe m;
        ASSERT_TRUE(configuraNFe(conexao(), nfe.Configuracoes(), ini, &m));
        const TConfiguracoesNFe& c = nfe.Configuracoes();
        // The settings accessors are not const, so the const reference is cast back to call them.
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).WebServices().UF(), QString::fromLatin1(k.ufEsperada)) << k.uf;
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).WebServices().Ambiente, k.ambienteEsperado) << k.ambiente;
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).WebServices().SSLType(), k.tipo) << k.sslType;
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).Geral().SSLCryptLib(), k.cryptEsperada) << k.lib;
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).WebServices().TimeOut(), 10000);
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).WebServices().Tentativas(), 20);
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).WebServices().IntervaloTentativas(), 3000u);
        // Every case, including those after the first move, still reads the password and serial
        // number.
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).Certificados().GetSenha(), QStringLiteral("segredo-antigo"));
        EXPECT_EQ(const_cast<TConfiguracoesNFe&>(c).Certificados().NumeroSerie(), QStringLiteral("1A2B"));
        EXPECT_DOUBLE_EQ(m.direita, 4.5);
        EXPECT_DOUBLE_EQ(m.superior, 8.0);
    }
    // After configuration the password is held only in SecretStore and the column is emptied.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(senha, '') from config")), QString()) << "the password leaves the table";
    EXPECT_EQ(SecretStore::value(QStringLiteral("certificado/senha")), QStringLiteral("segredo-antigo"));
}
