#include "TestBank.h"

#include "platform/core/Clock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace zedmar;
using namespace zedmar::test;

namespace {

struct Remessa : ::testing::Test {
    TZERuBoleto boleto;
    QTemporaryDir dir;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(14, 30, 15)));
        fillBeneficiary(boleto);
        boleto.DirArqRemessa = dir.path();
    }
    void TearDown() override { Clock::reset(); }

    TZERuTitulo& title(const QString& number)
    {
        TZERuTitulo& t = boleto.AddTitle();
        t.DocumentNumber = number;
        return t;
    }
    QByteArray generate(int number = 7)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        boleto.GenerateRemittanceToStream(number, buffer);
        return buffer.data();
    }
    static QStringList linesOf(const QByteArray& bytes)
    {
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
};

} // namespace

TEST_F(Remessa, RefusedBeforeAnythingIsWritten)
{
    expectMessage([&] { boleto.GenerateRemittance(1); }, QStringLiteral("Lista de Boletos está vazia"));
    title(QStringLiteral("1"));
    boleto.Cedente().Nome.clear();
    expectMessage([&] { boleto.GenerateRemittance(1); }, QStringLiteral("Nome do cedente não informado"));
    boleto.Cedente().Nome = QStringLiteral("X");

    QFile blocker(dir.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    boleto.DirArqRemessa = blocker.fileName() + QStringLiteral("/sub");
    expectMessage([&] { boleto.GenerateRemittance(1); },
                  QStringLiteral("Diretório inválido:\r\n") + boleto.DirArqRemessa);

    // A title refused half-way leaves no file behind.
    boleto.DirArqRemessa = dir.filePath(QStringLiteral("remessas/nova"));
    title(QStringLiteral("RECUSA"));
    expectMessage([&] { boleto.GenerateRemittance(1); }, QStringLiteral("recusado"));
    EXPECT_TRUE(QDir(boleto.DirArqRemessa).entryList(QDir::Files).isEmpty());
}

TEST_F(Remessa, FileNamesOfTheDayCountUpAndAGivenNameIsKept)
{
    title(QStringLiteral("1"));
    const QString first = boleto.GenerateRemittance(1);
    EXPECT_EQ(first, QDir(dir.path()).filePath(QStringLiteral("cb050301.rem")));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(boleto.GenerateRemittance(2), QDir(dir.path()).filePath(QStringLiteral("cb050302.rem")));

    boleto.NomeArqRemessa = QStringLiteral("rem.txt");
    EXPECT_EQ(boleto.GenerateRemittance(3), QDir(dir.path()).filePath(QStringLiteral("rem.txt")));

    // With all 99 names of the day taken, no earlier remittance is overwritten.
    boleto.NomeArqRemessa.clear();
    for (int n = 3; n <= 99; ++n) {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("cb0503%1.rem").arg(n, 2, 10, QChar(u'0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(messageOf([&] { boleto.GenerateRemittance(4); }).isEmpty());
}

TEST_F(Remessa, Cnab400FrameWithTheBaseHeaderAndTrailer)
{
    boleto.Cedente().Nome = QStringLiteral("Loja São João");
    boleto.DataArquivo = QDate(2025, 3, 4);
    title(QStringLiteral("A1"));
    title(QStringLiteral("A2"));
    const QByteArray bytes = generate(7);
    const QStringList lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 4);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 400);
    const QString& h = lines[0];
    EXPECT_EQ(h.left(26), QStringLiteral("01REMESSA01COBRANCA       "));
    EXPECT_EQ(h.mid(26, 20), QStringLiteral("00000000000000004321"));
    // Accented letters are capitals too; the name goes out in Windows-1252.
    EXPECT_EQ(h.mid(46, 30), QStringLiteral("LOJA S\u00c3O JO\u00c3O").leftJustified(30));
    EXPECT_TRUE(bytes.contains("LOJA S\xc3O JO\xc3O"));
    EXPECT_EQ(h.mid(76, 18), QStringLiteral("999BANCO TESTE    "));
    EXPECT_EQ(h.mid(94, 6), QStringLiteral("040325"));
    EXPECT_EQ(h.mid(110, 7), QStringLiteral("0000007"));
    EXPECT_EQ(h.right(6), QStringLiteral("000001"));
    EXPECT_EQ(lines[1].right(6), QStringLiteral("000002"));
    EXPECT_EQ(lines[3], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000004"));
}

TEST_F(Remessa, EveryCharacterIsWrittenAsTheCharsetWritesIt)
{
    // Records are written without the encoder where the charset maps a character to itself;
    // the bytes stay what the encoder gives, for every character of Latin-1 and beyond.
    QString text;
    for (char16_t u = 32; u < 0x180; ++u)
        text += QChar(u);
    text += QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ő ł 😀 日本");
    for (bool fold : {false, true}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            TZERuRemessa file(buffer, 1, QDateTime(), fold);
            file.Add(text);
            ASSERT_TRUE(file.Flush());
        }
        QStringEncoder encoder("windows-1252");
        const QByteArray expected = QByteArray(encoder.encode(fold ? cnab::foldAccents(text) : text)) + "\r\n";
        EXPECT_EQ(buffer.data(), expected) << fold;
    }
}

TEST_F(Remessa, AccentsAreFoldedWhenAsked)
{
    boleto.Cedente().Nome = QStringLiteral("JOÃO\tDA SILVA");
    boleto.RemoveAcentosArqRemessa = true;
    title(QStringLiteral("1"));
    const QStringList lines = linesOf(generate());
    EXPECT_EQ(lines[0].mid(46, 13), QStringLiteral("JOAO DA SILVA"));
}

TEST_F(Remessa, Cnab240TrailersCountThreeRecordsPerTitleWhenTheWriterKeepsNoCount)
{
    boleto.Banco().SetTipoCobranca(TZERuTipoCobranca::cobNenhum);
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    boleto.Cedente().Nome = QStringLiteral("Loja minúscula");
    title(QStringLiteral("1"));
    const QStringList lines = linesOf(generate(12));
    ASSERT_EQ(lines.size(), 5); // headers, the base's empty detail, trailers
    const QString& file = lines[0];
    EXPECT_EQ(file.size(), 240);
    EXPECT_EQ(file.left(8), QStringLiteral("00000000"));
    EXPECT_EQ(file.mid(18, 14), QStringLiteral("11222333000181"));
    EXPECT_EQ(file.mid(52, 5), QStringLiteral("01234"));
    EXPECT_EQ(file.mid(72, 30), QStringLiteral("Loja minúscula").leftJustified(30));
    EXPECT_EQ(file.mid(143, 14), QStringLiteral("05032025143015"));
    EXPECT_EQ(file.mid(157, 6), QStringLiteral("000012"));
    EXPECT_EQ(file.mid(171, 69), QString(20, u' ') + QStringLiteral("REMESSA-PRODUCAO    ") + QString(29, u' '));
    const QString& lot = lines[1];
    EXPECT_EQ(lot.size(), 240);
    EXPECT_EQ(lot.left(11), QStringLiteral("00000011R01"));
    EXPECT_EQ(lot.mid(183, 16), QStringLiteral("0000001205032025"));
    EXPECT_EQ(lines[3].size(), 240);
    EXPECT_EQ(lines[3].mid(17, 6), QStringLiteral("000005"));
    EXPECT_EQ(lines[4].size(), 240);
    EXPECT_EQ(lines[4].mid(3, 5), QStringLiteral("99999"));
    EXPECT_EQ(lines[4].mid(23, 6), QStringLiteral("000007"));
}

TEST_F(Remessa, Cnab240LotCountersStartAnewInEachFile)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    title(QStringLiteral("1"));
    title(QStringLiteral("RECUSA"));
    EXPECT_EQ(messageOf([&] { generate(); }), QStringLiteral("recusado"));

    boleto.ListadeBoletos().Clear();
    title(QStringLiteral("2"));
    const QStringList lines = linesOf(generate());
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[4].mid(17, 6), QStringLiteral("000004")); // 2 segments + 2
    EXPECT_EQ(lines[5].mid(23, 6), QStringLiteral("000006"));
}

TEST_F(Remessa, MessageRecordOfTheBase)
{
    TZERuTitulo& t = title(QStringLiteral("1"));
    TZERuBancoClass& bank = boleto.Banco().BancoClass();
    t.Messages << QStringLiteral("primeira");
    EXPECT_TRUE(bank.MessageRecord400(t, 3).isEmpty());
    t.Messages << QStringLiteral("Atenção ao prazo");
    t.StoreCarteira(QStringLiteral("9"));
    t.StoreNossoNumero(QStringLiteral("12"));
    const QString r = bank.MessageRecord400(t, 3);
    EXPECT_EQ(r.size(), 1 + 320 + 38 + 7 + 3 + 5 + 7 + 1 + 6 + 1 + 6);
    EXPECT_EQ(r.mid(1, 80), QStringLiteral("Atencao ao prazo").leftJustified(80));
    EXPECT_EQ(r.mid(366, 16), QStringLiteral("0090123400987654"));
    EXPECT_EQ(r.right(6), QStringLiteral("000004"));
}
