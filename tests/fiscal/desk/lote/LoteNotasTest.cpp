// The invoices of an issue period and the batch that transmits the untransmitted ones: which
// rows each choice lists, the order of the batch, the rows it skips, the refusal that ends it
// and its depth.

#include "RecolhaFixture.h"

#include "fiscal/desk/emissao/LoteNotas.h"
#include "platform/forms/Abort.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::emissao;

namespace {

class LoteNotasTest : public test::RecolhaFixture {
protected:
    void SetUp() override
    {
        RecolhaFixture::SetUp();
        antes = nota(1, "NFE", "2026-02-28", 10);                 // the day before the period
        primeiro = nota(2, "NFE", "2026-03-01", 10, "3526");      // transmitted, first day
        nfceVazia = nota(3, "NFC", "2026-03-05", 10, "");          // an empty key is untransmitted
        nfeNula = nota(4, "NFE", "2026-03-07", 10);                // so is a null one
        zerada = nota(5, "NFE", "2026-03-08", 0);
        semCliente = nota(6, "NFE", "2026-03-08", 10, {}, 99);     // its customer is gone
        ultimo = nota(7, "NFC", "2026-03-10", 10, "3526");         // transmitted, last day
        depois = nota(8, "NFE", "2026-03-11", 10);                 // the day after
    }

    const QDate inicio{2026, 3, 1};
    const QDate fim{2026, 3, 10};
    qint64 antes = 0, primeiro = 0, nfceVazia = 0, nfeNula = 0, zerada = 0, semCliente = 0, ultimo = 0, depois = 0;
};

TEST_F(LoteNotasTest, ThePeriodListsByTransmissionAndKindNewestFirst)
{
    struct Caso {
        FiltroTransmissao filtro;
        QString tipodoc;
        QList<qint64> esperadas;
    };
    const QList<Caso> casos = {
        {FiltroTransmissao::Ambas, {}, {ultimo, zerada, nfeNula, nfceVazia, primeiro}},
        {FiltroTransmissao::Transmitidas, {}, {ultimo, primeiro}},
        {FiltroTransmissao::NaoTransmitidas, {}, {zerada, nfeNula, nfceVazia}},
        {FiltroTransmissao::Ambas, QStringLiteral("NFE"), {zerada, nfeNula, primeiro}},
        {FiltroTransmissao::Transmitidas, QStringLiteral("NFC"), {ultimo}},
        {FiltroTransmissao::NaoTransmitidas, QStringLiteral("NFC"), {nfceVazia}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NotasDoPeriodo(*dm->Connect, inicio, fim, c.filtro, c.tipodoc), c.esperadas)
            << int(c.filtro) << " " << c.tipodoc.toStdString();

    // A kind typed by a user is a value, never a piece of the statement.
    EXPECT_TRUE(NotasDoPeriodo(*dm->Connect, inicio, fim, FiltroTransmissao::Ambas, QStringLiteral("NFE' or '1'='1")).isEmpty());
}

TEST_F(LoteNotasTest, TheBatchSendsTheOldestFirstAndSkipsTotalsOfZero)
{
    QList<qint64> enviadas;
    bool esgotada = false;
    EXPECT_EQ(TransmiteTodas(*dm->Connect, inicio, fim, {}, [&](qint64 c) { enviadas << c; }, &esgotada), 2);
    EXPECT_EQ(enviadas, (QList<qint64>{nfceVazia, nfeNula}));
    EXPECT_TRUE(esgotada);

    enviadas.clear();
    EXPECT_EQ(TransmiteTodas(*dm->Connect, inicio, fim, QStringLiteral("NFE"), [&](qint64 c) { enviadas << c; }), 1);
    EXPECT_EQ(enviadas, QList<qint64>{nfeNula});
}

TEST_F(LoteNotasTest, ARefusalEndsTheBatch)
{
    QList<qint64> enviadas;
    bool esgotada = true;
    EXPECT_THROW(TransmiteTodas(*dm->Connect, inicio, fim, {},
                                [&](qint64 c) {
                                    enviadas << c;
                                    Abort();
                                },
                                &esgotada),
                 EAbort);
    EXPECT_EQ(enviadas, QList<qint64>{nfceVazia});
    EXPECT_FALSE(esgotada);
}

TEST_F(LoteNotasTest, TheBatchWalksAtMostItsDepth)
{
    exec("delete from nfsaida");
    // kMaximoLote + 2 untransmitted invoices of the period; only the newest two carry a total.
    exec(QStringLiteral("insert into nfsaida (NUMENFS, CODCLI, EMISNFS, TIPODOC, TOTNFS) "
                        "select n, 1, '2026-03-05', 'NFE', if(n > %2, 10, 0) from "
                        "(select a.d + 10 * b.d + 100 * c.d + 1000 * m.d + 1 as n from %3 a, %3 b, %3 c, %3 m) numeros "
                        "where n <= %1 order by n")
             .arg(kMaximoLote + 2)
             .arg(kMaximoLote)
             .arg(QStringLiteral("(select 0 d union all select 1 union all select 2 union all select 3 union all select 4 union all "
                                 "select 5 union all select 6 union all select 7 union all select 8 union all select 9)")));
    ASSERT_EQ(scalar("select count(*) from nfsaida"), QString::number(kMaximoLote + 2));
    int chamadas = 0;
    bool esgotada = true;
    EXPECT_EQ(TransmiteTodas(*dm->Connect, inicio, fim, {}, [&](qint64) { ++chamadas; }, &esgotada), 0);
    EXPECT_EQ(chamadas, 0);
    EXPECT_FALSE(esgotada);
}

} // namespace
