/*
 * Checks the Pix schema classes that map charges, payments, refunds, problems and query results to
 * and from JSON and INI text. Writing emits only the fields that are set, in the schema's fixed
 * order, with amounts at two decimals, while reading clears fields absent from the input.
 * Validating setters normalise their input (trimming, removing CPF punctuation, cutting long text)
 * and throw on invalid values while keeping the old value. Arrays refuse to grow past fixed
 * limits, and date-times keep their clock time and UTC offset across a round trip.
 */
#include "PixTestSupport.h"

#include "collections/pix/PixSchemasConsultas.h"
#include "collections/pix/PixException.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using zedmar::Currency;
using zedmar::test::errorOf;

namespace {

// Parses a decimal point, so money("10.5") is ten and a half.
Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

} // namespace

TEST(PixSchema, ChargeRequestWritesOnlyWhatIsSetInItsOrder)
{
    TZERuPIXCobSolicitada cob;
    // An untouched request counts as empty and writes {}.
    EXPECT_TRUE(cob.IsEmpty());
    EXPECT_EQ(cob.AsJSON(), QStringLiteral("{}"));
    cob.valor.original = money("10.5");
    cob.calendario.expiracao = 3600;
    // expiracao is assigned after valor yet written first, because output follows the schema's
    // order, not the order of assignment.
    EXPECT_EQ(cob.AsJSON(), QStringLiteral(R"({"calendario":{"expiracao":3600},"valor":{"original":"10.50"}})"));

    cob.setChave(QStringLiteral("+5511987654321"));
    // 150 characters are given and the written text holds 140, so longer text is cut to 140.
    cob.setSolicitacaoPagador(QString(150, u's'));
    // A CPF with punctuation is stored as its 11 digits.
    cob.devedor.setCpf(QStringLiteral("529.982.247-25"));
    cob.devedor.setNome(QStringLiteral("Maria"));
    // NewSchema appends and returns the new element; the name is written without its surrounding
    // spaces.
    cob.infoAdicionais.NewSchema()->setNome(QStringLiteral("  Pedido "));
    cob.infoAdicionais[0].setValor(QStringLiteral("12"));
    EXPECT_EQ(cob.AsJSON(),
              QStringLiteral(R"({"calendario":{"expiracao":3600},"devedor":{"cpf":"52998224725","nome":"Maria"},)"
                             R"("valor":{"original":"10.50"},"chave":"+5511987654321","solicitacaoPagador":")")
                  + QString(140, u's') + QStringLiteral(R"(","infoAdicionais":[{"nome":"Pedido","valor":"12"}]})"));
}

TEST(PixSchema, CheckedSettersKeepThePreviousValueOnError)
{
    TZERuPIXCobSolicitada cob;
    cob.devedor.setCpf(QStringLiteral("529.982.247-25"));
    // A wrong check digit throws, and the earlier valid CPF remains.
    EXPECT_FALSE(errorOf([&] { cob.devedor.setCpf(QStringLiteral("529.982.247-24")); }).isEmpty());
    EXPECT_EQ(cob.devedor.cpf(), QStringLiteral("52998224725"));
    EXPECT_FALSE(errorOf([&] { cob.devedor.setCnpj(QStringLiteral("11.222.333/0001-80")); }).isEmpty());
    // A number without + is refused, and the key stays empty.
    EXPECT_EQ(errorOf([&] { cob.setChave(QStringLiteral("5511987654321")); }), QStringLiteral("Chave Inválida: 5511987654321"));
    EXPECT_TRUE(cob.chave().isEmpty());
}

TEST(PixSchema, RevisionWithStatusOnlyAndWithdrawalPrecedence)
{
    TZERuPIXCobRevisada rev;
    rev.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    EXPECT_EQ(rev.AsJSON(), QStringLiteral(R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})"));

    TZERuPIXCobValor valor;
    valor.original = money("5");
    // saque and troco are both filled, yet only saque is written; the provider code 123 is
    // zero-padded to eight digits, and modalidadeAlteracao 0 appears although it was never set.
    valor.retirada.saque.modalidadeAgente = maAGTEC;
    valor.retirada.saque.valor = money("5");
    valor.retirada.saque.prestadorDeServicoDeSaque = 123;
    valor.retirada.troco.modalidadeAgente = maAGTOT;
    EXPECT_EQ(valor.AsJSON(),
              QStringLiteral(R"({"valor":{"original":"5.00","retirada":{"saque":{"valor":"5.00","modalidadeAlteracao":0,)"
                             R"("modalidadeAgente":"AGTEC","prestadorDoServicoDeSaque":"00000123"}}}})"));
}

TEST(PixSchema, DateTimesKeepTheirClockTimeAndOffset)
{
    // bias is in minutes with the sign reversed from the offset: -03:00 gives 180, +01:30 gives
    // -90, Z gives 0, and -1 marks a missing zone.
    struct Case {
        const char* in;
        const char* out;
        int bias;
        int msec;
    } cases[] = {
        {"2024-03-05T10:20:30.123-03:00", "2024-03-05T10:20:30.123-03:00", 180, 123},
        {"2024-03-05T10:20:30Z", "2024-03-05T10:20:30.000Z", 0, 0},
        {"2024-03-05T10:20:30.5+01:30", "2024-03-05T10:20:30.500+01:30", -90, 500},
        {"2024-03-05T10:20:30", "2024-03-05T10:20:30.000", -1, 0}, // no zone: written back without one
    };
    for (const Case& c : cases) {
        TZERuPIXCalendarioCobGerada cal;
        cal.SetAsJSON(QStringLiteral(R"({"calendario":{"criacao":"%1"}})").arg(QLatin1String(c.in)));
        EXPECT_EQ(cal.criacaoBias, c.bias) << c.in;
        // The time kept is the clock time written in the text, not one converted to local time or
        // UTC.
        EXPECT_EQ(cal.criacao.time(), QTime(10, 20, 30, c.msec)) << c.in;
        // Written back with three fractional digits, so .5 becomes .500.
        EXPECT_EQ(cal.AsJSON(), QStringLiteral(R"({"calendario":{"criacao":"%1"}})").arg(QLatin1String(c.out))) << c.in;
    }
}

TEST(PixSchema, AmountsAreStrictExceptTheValueOfAComponent)
{
    TZERuPIXValor v;
    // This value accepts a decimal comma with point thousands, and unparsable text becomes zero
    // instead of an error.
    v.SetAsJSON(QStringLiteral(R"({"valor":"1.234,56"})"));
    EXPECT_EQ(v.valor, money("1234.56"));
    v.SetAsJSON(QStringLiteral(R"({"valor":"abc"})"));
    EXPECT_TRUE(v.valor.isZero());

    TZERuPIXCobValor cob;
    // The charge amount is strict, so the same text throws here.
    EXPECT_FALSE(errorOf([&] { cob.SetAsJSON(QStringLiteral(R"({"valor":{"original":"1.234,56"}})")); }).isEmpty());
    // A JSON number is accepted and rounded to four decimals: 10.123456 becomes 10.1235.
    cob.SetAsJSON(QStringLiteral(R"({"valor":{"original":10.123456}})"));
    EXPECT_EQ(cob.original, money("10.1235"));

    EXPECT_FALSE(errorOf([&] { cob.SetAsJSON(QStringLiteral("não é json")); }).isEmpty());
}

TEST(PixSchema, PaymentWithBareOriginalRefundsAndAgents)
{
    TZERuPIX pix;
    // Inside componentesValor, original is a bare string and is read into original.valor.
    pix.SetAsJSON(QStringLiteral(R"({"endToEndId":"E1","valor":"110.00","horario":"2026-12-12T10:00:00.000-03:00",)"
                                 R"("componentesValor":{"original":"100.00","troco":{"valor":"10.00","modalidadeAgente":"AGTOT",)"
                                 R"("prestadorDeServicoDeSaque":"00000123"}},)"
                                 R"("devolucoes":[{"id":"D1","rtrId":"R1","valor":"5.00","status":"DEVOLVIDO",)"
                                 R"("horario":{"solicitacao":"2026-12-12T11:00:00.000Z"}},{"id":"D2","status":"OUTRO"}]})"));
    EXPECT_EQ(pix.componentesValor.original.valor, money("100"));
    EXPECT_EQ(pix.componentesValor.troco.prestadorDeServicoDeSaque, 123);
    EXPECT_EQ(pix.componentesValor.troco.modalidadeAgente, maAGTOT);
    // saque, absent from the input, stays empty.
    EXPECT_TRUE(pix.componentesValor.saque.IsEmpty());
    ASSERT_EQ(pix.devolucoes.Count(), 2);
    EXPECT_EQ(pix.devolucoes[0].status, stdDEVOLVIDO);
    // An unknown refund status maps to stdNENHUM instead of throwing.
    EXPECT_EQ(pix.devolucoes[1].status, stdNENHUM);
    EXPECT_EQ(pix.devolucoes[0].horario.solicitacao.time(), QTime(11, 0));

    // A full copy, then the same text back.
    TZERuPIX copy;
    // AssignSchema copies every field, so both objects write identical JSON.
    copy.AssignSchema(pix);
    EXPECT_EQ(copy.AsJSON(), pix.AsJSON());
    // troco is written with modalidadeAlteracao 0 although the input had none.
    EXPECT_TRUE(copy.AsJSON().contains(QStringLiteral(R"("troco":{"valor":"10.00","modalidadeAlteracao":0,"modalidadeAgente":"AGTOT","prestadorDeServicoDeSaque":"00000123"})")));
    TZERuPIXDevolucao other;
    other.AssignSchema(pix); // another class: ignored
    EXPECT_TRUE(other.IsEmpty());
}

TEST(PixSchema, MissingChildrenReadAsClearedAndEmptyChildrenWriteNothing)
{
    TZERuPIXCobGerada gerada;
    // The preset amount is cleared because the input has no valor.
    gerada.valor.original = money("1");
    gerada.SetAsJSON(QStringLiteral(R"({"txid":"T1","status":"ATIVA"})"));
    EXPECT_TRUE(gerada.valor.IsEmpty());
    // The empty valor writes nothing, while txid and status are written.
    EXPECT_EQ(gerada.AsJSON(), QStringLiteral(R"({"txid":"T1","status":"ATIVA"})"));

    TZERuPIXProblema problema;
    problema.SetAsJSON(QStringLiteral(R"({"title":"Erro","status":400})"));
    EXPECT_TRUE(problema.detail.isEmpty());
    // type is written even when empty, while the missing detail is left out.
    EXPECT_EQ(problema.AsJSON(), QStringLiteral(R"({"type":"","title":"Erro","status":400})"));
}

TEST(PixSchema, ArrayLimits)
{
    TZERuPIXCobSolicitada cob;
    // 50 entries reach the infoAdicionais limit; the 51st throws and the count stays 50.
    for (int i = 0; i < 50; ++i)
        cob.infoAdicionais.NewSchema()->setNome(QStringLiteral("n%1").arg(i));
    EXPECT_EQ(errorOf([&] { cob.infoAdicionais.NewSchema(); }), QStringLiteral("Limite de infoAdicionais atingido (50)"));
    EXPECT_EQ(cob.infoAdicionais.Count(), 50);

    TZERuPIXDesconto desconto;
    // Three entries reach the limit; the message uses the JSON name descontoDataFixa.
    for (int i = 0; i < 3; ++i)
        desconto.descontosDataFixa.NewSchema();
    EXPECT_EQ(errorOf([&] { desconto.descontosDataFixa.NewSchema(); }), QStringLiteral("Limite de descontoDataFixa atingido (3)"));
}

TEST(PixSchema, DueDateChargeDiscountsAndCalendar)
{
    TZERuPIXDesconto d;
    // Modality 3 writes only the percentage, with no date list.
    d.modalidade = 3;
    d.valorPerc = money("2.5");
    EXPECT_EQ(d.AsJSON(), QStringLiteral(R"({"desconto":{"modalidade":3,"valorPerc":"2.50"}})"));

    // Clear resets everything before switching to the date-based modality 1.
    d.Clear();
    d.modalidade = 1;
    for (int day : {10, 20}) {
        TZERuPIXDescontoDataFixa* f = d.descontosDataFixa.NewSchema();
        f->data = QDate(2026, 12, day);
        f->valorPerc = money("1.5");
    }
    EXPECT_EQ(d.AsJSON(), QStringLiteral(R"({"desconto":{"modalidade":1,"descontoDataFixa":[{"data":"2026-12-10","valorPerc":"1.50"},)"
                                         R"({"data":"2026-12-20","valorPerc":"1.50"}]}})"));

    TZERuPIXCalendarioCobVSolicitada cal;
    cal.setDataDeVencimento(QDate(2026, 12, 31));
    // validadeAposVencimento 0 is written although it was never set.
    EXPECT_EQ(cal.AsJSON(), QStringLiteral(R"({"calendario":{"dataDeVencimento":"2026-12-31","validadeAposVencimento":0}})"));

    TZERuPIXCobVGerada gerada;
    gerada.valor.original = money("1");
    // txid, revisao and status are written even when unset, as empty or zero.
    EXPECT_EQ(gerada.AsJSON(), QStringLiteral(R"({"valor":{"original":"1.00"},"txid":"","revisao":0,"status":""})"));
}

TEST(PixSchema, QueryResults)
{
    TZERuPIXConsultados pix;
    // The payment query writes parametros with empty dates and false flags, whereas the empty
    // charge query below writes {}.
    EXPECT_EQ(pix.AsJSON(), QStringLiteral(R"({"parametros":{"inicio":"","fim":"","txIdPresente":false,"devolucaoPresente":false}})"));
    TZERuPIXCobsConsultadas cobs;
    EXPECT_EQ(cobs.AsJSON(), QStringLiteral("{}"));
    cobs.SetAsJSON(QStringLiteral(R"({"parametros":{"inicio":"2026-12-01T00:00:00Z","fim":"2026-12-02T00:00:00Z",)"
                                  R"("paginacao":{"paginaAtual":0,"itensPorPagina":100,"quantidadeDePaginas":1,"quantidadeTotalDeItens":1}},)"
                                  R"("cobs":[{"txid":"T1","status":"CONCLUIDA","pix":[{"endToEndId":"E1","valor":"1.00"}]}]})"));
    ASSERT_EQ(cobs.cobs.Count(), 1);
    EXPECT_EQ(cobs.cobs[0].status, stcCONCLUIDA);
    EXPECT_EQ(cobs.cobs[0].pix[0].endToEndId, QStringLiteral("E1"));
    EXPECT_EQ(cobs.parametros.paginacao.itensPorPagina, 100);
    // Dates read with Z are written back with milliseconds added.
    EXPECT_TRUE(cobs.AsJSON().startsWith(QStringLiteral(R"({"parametros":{"inicio":"2026-12-01T00:00:00.000Z")")));
}

TEST(PixSchema, LoadFromIniTextOrFile)
{
    // INI keys flatten nested fields (valorOriginal, devedorCPF), numbered infoAdicionais sections
    // become array items, and the amount uses a decimal comma; chave is stored as given.
    const QString ini = QStringLiteral("[CobSolicitada]\nchave=qualquer\nvalorOriginal=12,34\ndevedorCPF=529.982.247-25\ndevedorNome=Ana\n"
                                       "[infoAdicionais001]\nnome=Pedido\nvalor=1\n[infoAdicionais002]\nnome=Mesa\nvalor=4\n");
    TZERuPIXCobSolicitada cob;
    cob.LoadFromIni(ini);
    EXPECT_EQ(cob.chave(), QStringLiteral("qualquer"));
    // expiracao is missing from the INI and reads as 3600.
    EXPECT_EQ(cob.calendario.expiracao, 3600);
    EXPECT_EQ(cob.valor.original, money("12.34"));
    EXPECT_EQ(cob.devedor.cpf(), QStringLiteral("52998224725"));
    EXPECT_EQ(cob.infoAdicionais.Count(), 2);
    // Loading again appends infoAdicionais rather than replacing them, so 2 becomes 4.
    cob.LoadFromIni(ini);
    EXPECT_EQ(cob.infoAdicionais.Count(), 4);

    const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath());
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/cobv.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // CRLF line ends; status=2 is read as stcCONCLUIDA.
    file.write("[CobVRevisada]\r\ncriacao=05/03/2024 10:20:30\r\ndataDeVencimento=31/12/2026\r\nstatus=2\r\ndescontoModalidade=3\r\ndescontoValorPercentual=2.5\r\n");
    file.close();
    TZERuPIXCobVRevisada cobv;
    // LoadFromIni takes either a file path or INI text.
    cobv.LoadFromIni(file.fileName());
    // Only the date of criacao is kept, so 10:20:30 becomes midnight.
    EXPECT_EQ(cobv.calendario.criacao(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(cobv.calendario.dataDeVencimento(), QDate(2026, 12, 31));
    EXPECT_EQ(cobv.status, stcCONCLUIDA);
    EXPECT_EQ(cobv.valor.desconto.valorPerc, money("2.5"));

    EXPECT_EQ(errorOf([&] { cob.LoadFromIni(dir + QStringLiteral("/nao-existe.ini")); }),
              QStringLiteral("Arquivo: %1 não encontrado.").arg(dir + QStringLiteral("/nao-existe.ini")));
    // a|b is refused as invalid INI text rather than reported as a missing file.
    EXPECT_EQ(errorOf([&] { cob.LoadFromIni(QStringLiteral("a|b")); }), QStringLiteral("String INI informada não é válida."));
}
