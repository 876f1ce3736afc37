#include "TestBank.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Writes `text` into `line` from column `col` (1-based).
void put(QString& line, int col, const QString& text) { line.replace(col - 1, text.size(), text); }

// A return bank whose reasons and occurrences show their codes, to follow what the base
// readers hand over.
class ReturnBank : public TestBank {
public:
    using TestBank::TestBank;
    TZERuOccurrenceType OccurrenceFromReturnCode(int code) override { return TZERuOccurrenceType(100 + code); }
    QString ReasonTextByCode(TZERuOccurrenceType kind, const QString& r) override
    {
        return QStringLiteral("k%1:%2").arg(kind).arg(r);
    }
    QString ReasonTextByNumber(TZERuOccurrenceType kind, int r) override
    {
        return QStringLiteral("k%1#%2").arg(kind).arg(r);
    }
};

struct Retorno : ::testing::Test {
    TZERuBoleto boleto;
    QTemporaryDir dir;

    void SetUp() override
    {
        fillBeneficiary(boleto);
        TZERuBanco::RegisterBankClass(TZERuTipoCobranca::cobBancoPefisa, [](TZERuBanco* o) {
            return std::unique_ptr<TZERuBancoClass>(new ReturnBank(o));
        });
        boleto.Banco().SetTipoCobranca(TZERuTipoCobranca::cobBancoPefisa);
    }

    static QString header400()
    {
        QString h(400, u' ');
        put(h, 1, QStringLiteral("02RETORNO01COBRANCA"));
        put(h, 27, QStringLiteral("00000000000000004321"));
        put(h, 47, QStringLiteral("LOJA EXEMPLO LTDA"));
        put(h, 77, QStringLiteral("999BANCO TESTE"));
        put(h, 95, QStringLiteral("060325"));
        put(h, 109, QStringLiteral("00042"));
        put(h, 380, QStringLiteral("070325"));
        return h;
    }
    static QString detail400(const QString& occurrence, const QString& reasons = QString())
    {
        QString d(400, u' ');
        put(d, 1, QStringLiteral("102112223330001810"));
        put(d, 22, QStringLiteral("009"));
        put(d, 26, QStringLiteral("1234"));
        put(d, 30, QStringLiteral("00987654"));
        put(d, 38, QStringLiteral("PEDIDO 15"));
        put(d, 71, QStringLiteral("001234"));
        put(d, 109, occurrence);
        put(d, 111, QStringLiteral("100325"));
        put(d, 117, QStringLiteral("DOC15"));
        put(d, 147, QStringLiteral("150325"));
        put(d, 153, QStringLiteral("0000000015050"));
        put(d, 166, QStringLiteral("2370999"));
        put(d, 176, QStringLiteral("0000000000250"));
        put(d, 254, QStringLiteral("0000000015050"));
        put(d, 267, QStringLiteral("0000000000075"));
        put(d, 296, QStringLiteral("110325"));
        put(d, 319, reasons);
        return d;
    }
    static QString trailer400()
    {
        QString t(400, u' ');
        put(t, 1, QStringLiteral("9"));
        return t;
    }
    void read(const QStringList& lines)
    {
        QByteArray bytes = lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        boleto.ReadReturn(&buffer);
    }
};

} // namespace

TEST_F(Retorno, FileChecksBeforeReading)
{
    expectMessage([&] { boleto.ReadReturn(); }, QStringLiteral("NomeArqRetorno deve ser informado."));
    boleto.DirArqRetorno = dir.path();
    boleto.NomeArqRetorno = QStringLiteral("falta.ret");
    expectMessage([&] { boleto.ReadReturn(); },
                  QStringLiteral("Arquivo não encontrado:\r\n") + dir.filePath(QStringLiteral("falta.ret")));

    QFile empty(dir.filePath(QStringLiteral("vazio.ret")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    boleto.NomeArqRetorno = QStringLiteral("vazio.ret");
    const QString path = dir.filePath(QStringLiteral("vazio.ret"));
    expectMessage([&] { boleto.ReadReturn(); },
                  QStringLiteral("O Arquivo de Retorno:\r\n") + path
                      + QStringLiteral("\r\nestá vazio.\r\n Não há dados para processar"));

    expectMessage([&] { read({QString(399, u'0')}); },
                  QStringLiteral("\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400"));
    expectMessage([&] { read({QString(400, u'0')}); },
                  QStringLiteral("\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400"));
    expectMessage([&] { read({QString(240, u'0')}); },
                  QStringLiteral("\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240"));

    QString other = header400();
    put(other, 77, QStringLiteral("341"));
    expectMessage([&] { read({other, detail400(QStringLiteral("06")), trailer400()}); },
                  QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
    boleto.LeCedenteRetorno = true;
    EXPECT_NE(messageOf([&] { read({other, detail400(QStringLiteral("06")), trailer400()}); }),
              QString());
    EXPECT_EQ(boleto.Banco().TipoCobranca(), TZERuTipoCobranca::cobItau);
}

TEST_F(Retorno, Cnab400DetailsBecomeTitles)
{
    read({header400(), detail400(QStringLiteral("06")), detail400(QStringLiteral("19")), trailer400()});
    EXPECT_EQ(boleto.LayoutRemessa, TZERuLayoutRemessa::c400);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo, QDate(2025, 3, 6));
    EXPECT_EQ(boleto.DataCreditoLanc, QDate(2025, 3, 7));
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), TZERuPessoa::pJuridica);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);

    const TZERuTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.CompanyTitleId.trimmed(), QStringLiteral("PEDIDO 15"));
    EXPECT_EQ(t.DocumentNumber.trimmed(), QStringLiteral("DOC15"));
    EXPECT_EQ(t.Occurrence.Kind, toeRetornoAlteracaoOutrosDadosRejeitada);
    EXPECT_EQ(t.OccurrenceDate, QDate(2025, 3, 10));
    EXPECT_EQ(t.DueDate(), QDate(2025, 3, 15));
    EXPECT_EQ(t.DocumentAmount(), Currency::parse(QStringLiteral("150.50")));
    EXPECT_EQ(t.ReceivedAmount, Currency::parse(QStringLiteral("150.50")));
    EXPECT_EQ(t.PaidAmount, t.ReceivedAmount);
    EXPECT_EQ(t.InterestValue, Currency::parse(QStringLiteral("0.75")));
    EXPECT_EQ(t.CollectionFee, Currency::parse(QStringLiteral("2.50")));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("001234"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("009"));
    EXPECT_EQ(t.Settlement.Bank, 237);
    EXPECT_EQ(t.Settlement.Agency, QStringLiteral("0999"));
    EXPECT_EQ(t.CreditDate, QDate(2025, 3, 11));
    // Settlement code 06 with blank reasons: one "00" with the bank's text.
    EXPECT_EQ(t.ReasonCodes, QStringList{QStringLiteral("00")});
    EXPECT_EQ(t.ReasonTexts, QStringList{QStringLiteral("k106:00")});

    const TZERuTitulo& p = boleto.ListadeBoletos()[1];
    EXPECT_EQ(p.ReasonCodes, QStringList{QStringLiteral(" ")});
}

TEST_F(Retorno, Cnab400ReasonCodes)
{
    QString protest = detail400(QStringLiteral("19"));
    put(protest, 295, QStringLiteral("A"));
    QString entry = detail400(QStringLiteral("03"));
    QString rejected = detail400(QStringLiteral("03"), QStringLiteral("0048  P3"));
    read({header400(), protest, entry, rejected, trailer400()});
    const TListadeBoletos& list = boleto.ListadeBoletos();
    EXPECT_EQ(list[0].ReasonCodes, QStringList{QStringLiteral("A")});
    EXPECT_EQ(list[0].ReasonTexts, QStringList{QStringLiteral("A - Aceito")});
    EXPECT_EQ(list[1].ReasonCodes, QStringList{QStringLiteral("00")});
    EXPECT_EQ(list[1].ReasonTexts, QStringList{QStringLiteral("Sem Motivo")});
    EXPECT_EQ(list[2].ReasonCodes, QStringList({QStringLiteral("00"), QStringLiteral("48"), QStringLiteral("P3")}));
    EXPECT_EQ(list[2].ReasonTexts, QStringList({QStringLiteral("Sem Motivo"), QStringLiteral("k103:48"),
                                                QStringLiteral("k103:P3")}));
}

TEST_F(Retorno, Cnab400BeneficiaryChecks)
{
    QString header = header400();
    put(header, 27, QStringLiteral("00000000000000009999"));
    expectMessage([&] { read({header, detail400(QStringLiteral("06")), trailer400()}); },
                  QStringLiteral("Código da Empresa do arquivo inválido"));
    QString detail = detail400(QStringLiteral("06"));
    put(detail, 26, QStringLiteral("4321"));
    expectMessage([&] { read({header400(), detail, trailer400()}); },
                  QStringLiteral("Agencia: 4321 \\ Conta: 0098765 do arquivo não correspondem aos dados do Cedente!"));
    expectMessage([&] { read({header400()}); },
                  QStringLiteral("O Arquivo de Retorno não tem registro de detalhe."));

    // With LeCedenteRetorno the beneficiary comes from the file.
    boleto.LeCedenteRetorno = true;
    boleto.Cedente().CodigoCedente.clear();
    read({header400(), detail400(QStringLiteral("06")), trailer400()});
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("00000000000000004321"));
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA EXEMPLO LTDA"));
    EXPECT_EQ(boleto.Cedente().AgenciaDigito, QStringLiteral("0"));
}

TEST_F(Retorno, Cnab240SegmentsTAndU)
{
    QString h(240, u' ');
    put(h, 1, QStringLiteral("99900000"));
    put(h, 18, QStringLiteral("211222333000181"));
    put(h, 73, QStringLiteral("LOJA EXEMPLO"));
    put(h, 143, QStringLiteral("206032025"));
    put(h, 158, QStringLiteral("000077"));
    QString u0(240, u' ');
    put(u0, 8, QStringLiteral("3"));
    put(u0, 14, QStringLiteral("U"));
    QString t(240, u' ');
    put(t, 8, QStringLiteral("3"));
    put(t, 14, QStringLiteral("T 06"));
    put(t, 39, QStringLiteral("009"));
    put(t, 46, QStringLiteral("001234"));
    put(t, 58, QStringLiteral("2"));
    put(t, 59, QStringLiteral("DOC15"));
    put(t, 74, QStringLiteral("15032025000000000015050"));
    put(t, 106, QStringLiteral("PEDIDO 15"));
    put(t, 199, QStringLiteral("000000000000250"));
    put(t, 214, QStringLiteral("0012  "));
    QString u(240, u' ');
    put(u, 8, QStringLiteral("3"));
    put(u, 14, QStringLiteral("U"));
    put(u, 18, QStringLiteral("000000000000075"));
    put(u, 78, QStringLiteral("000000000015125"));
    put(u, 138, QStringLiteral("1003202511032025"));
    QString trailer(240, u' ');
    put(trailer, 1, QStringLiteral("99999999"));

    read({h, u0, t, u, trailer});
    EXPECT_EQ(boleto.LayoutRemessa, TZERuLayoutRemessa::c240);
    EXPECT_EQ(boleto.DataArquivo, QDate(2025, 3, 6));
    EXPECT_EQ(boleto.NumeroArquivo, 77);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    const TZERuTitulo& title = boleto.ListadeBoletos()[0];
    EXPECT_EQ(title.Occurrence.Kind, toeRetornoAlteracaoOutrosDadosRejeitada);
    EXPECT_EQ(title.Carteira(), QStringLiteral("009"));
    EXPECT_EQ(title.NossoNumero(), QStringLiteral("001234"));
    EXPECT_EQ(title.CaracTitulo, TZERuCaracTitulo::tcVinculada);
    EXPECT_EQ(title.DocumentNumber.trimmed(), QStringLiteral("DOC15"));
    EXPECT_EQ(title.CompanyTitleId.trimmed(), QStringLiteral("PEDIDO 15"));
    EXPECT_EQ(title.DueDate(), QDate(2025, 3, 15));
    EXPECT_EQ(title.DocumentAmount(), Currency::parse(QStringLiteral("150.50")));
    EXPECT_EQ(title.CollectionFee, Currency::parse(QStringLiteral("2.50")));
    EXPECT_EQ(title.ReasonCodes, QStringList{QStringLiteral("12")});
    EXPECT_EQ(title.ReasonTexts, QStringList{QStringLiteral("k106#12")});
    EXPECT_EQ(title.InterestValue, Currency::parse(QStringLiteral("0.75")));
    EXPECT_EQ(title.ReceivedAmount, Currency::parse(QStringLiteral("151.25")));
    EXPECT_EQ(title.OccurrenceDate, QDate(2025, 3, 10));
    EXPECT_EQ(title.CreditDate, QDate(2025, 3, 11));

    // Another document in the header is refused; a one-line file has no titles.
    QString otherDoc = h;
    put(otherDoc, 19, QStringLiteral("99888777000100"));
    expectMessage([&] { read({otherDoc, t, trailer}); },
                  QStringLiteral("CNPJ\\CPF: 99888777000100 do arquivo não corresponde aos dados do Cedente!"));
    read({h});
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}
