#include "TestBank.h"

#include "collections/pix/BRCode.h"

using namespace zedmar;
using namespace zedmar::test;

namespace {

struct Titulo : ::testing::Test {
    TZERuBoleto boleto;
    void SetUp() override { fillBeneficiary(boleto); }
};

} // namespace

TEST_F(Titulo, NewTitleTakesTheDefaultsOfComponentAndBank)
{
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoEmite;
    boleto.Cedente().CaracTitulo = TZERuCaracTitulo::tcVendor;
    TZERuTitulo& t = boleto.AddTitle();
    EXPECT_EQ(t.Occurrence.Kind, toeRemessaRegistrar);
    EXPECT_EQ(OccurrenceTypeDescription(t.Occurrence.Kind), QStringLiteral("Remessa Registrar"));
    EXPECT_EQ(t.DocumentKind, QStringLiteral("DM"));
    EXPECT_EQ(t.Acceptance, 1);
    EXPECT_TRUE(t.BankIssues);
    EXPECT_EQ(t.CaracTitulo, TZERuCaracTitulo::tcVendor);
    EXPECT_EQ(t.LocalPagamento, QStringLiteral("Pagar preferencialmente nas agencias do BANCO TESTE"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
}

TEST_F(Titulo, NossoNumeroKeepsDigitsAndPadsToTheBanksMaximum)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.StoreNossoNumero(QStringLiteral("12-34"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("001234"));
    expectMessage([&] { t.StoreNossoNumero(QStringLiteral("1234567")); },
                  QStringLiteral("Tamanho Máximo do Nosso Número é: 6"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("001234"));
}

TEST_F(Titulo, CarteiraIsPaddedAndAWiderNumberRefused)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.StoreCarteira(QStringLiteral("9"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("009"));
    t.StoreCarteira(QStringLiteral("A1"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("A1"));
    expectMessage([&] { t.StoreCarteira(QStringLiteral("1234")); },
                  QStringLiteral("Tamanho Máximo da Carteira é: 3"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("A1"));
}

TEST_F(Titulo, InterestCodeMustBeOneTheBankAccepts)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.StoreInterestCode(QStringLiteral("1"));
    t.StoreInterestCode(QStringLiteral("2"));
    EXPECT_EQ(t.InterestCode(), QStringLiteral("2"));
    for (const char* bad : {"3", ""})
        expectMessage([&] { t.StoreInterestCode(QLatin1String(bad)); },
                      QStringLiteral("Código de Mora/Juros informado não é permitido para este banco!"));
    EXPECT_EQ(t.InterestCode(), QStringLiteral("2"));
}

TEST_F(Titulo, AmountIsRoundedToCentsByAbnt)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.StoreAmount(Currency::parse(QStringLiteral("10.125")));
    EXPECT_EQ(t.DocumentAmount(), Currency::parse(QStringLiteral("10.12")));
    t.StoreAmount(Currency::parse(QStringLiteral("10.135")));
    EXPECT_EQ(t.DocumentAmount(), Currency::parse(QStringLiteral("10.14")));
}

TEST_F(Titulo, ProtestAndNegativacaoFollowTheDueDate)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.DiasDeProtesto = 5;
    t.StoreDueDate(QDate(2025, 3, 10)); // Monday
    EXPECT_EQ(t.ProtestDate(), QDate(2025, 3, 15));
    t.StoreProtestDate(QDate(2025, 3, 20));
    EXPECT_EQ(t.DiasDeProtesto, 10);

    TZERuTitulo& b = boleto.AddTitle();
    b.ProtestDayKind = 1;
    b.DiasDeProtesto = 5;
    b.StoreDueDate(QDate(2025, 3, 14)); // Friday: five business days is the next Friday
    EXPECT_EQ(b.ProtestDate(), QDate(2025, 3, 21));
    b.StoreProtestDate(QDate(2025, 3, 22)); // a Saturday is moved to Monday
    EXPECT_EQ(b.ProtestDate(), QDate(2025, 3, 24));
    EXPECT_EQ(b.DiasDeProtesto, 6);

    TZERuTitulo& n = boleto.AddTitle();
    n.DiasDeNegativacao() = 3;
    n.StoreDueDate(QDate(2025, 3, 10));
    EXPECT_EQ(n.NegativacaoDate(), QDate(2025, 3, 13));
}

TEST_F(Titulo, StandardMessages)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.StoreDueDate(QDate(2025, 3, 10));
    t.StoreAmount(Currency(1500));
    t.StoreProtestDate(QDate(2025, 3, 20));
    t.AbatementAmount = Currency::parse(QStringLiteral("1234.5"));
    t.AbatementDate() = QDate(2025, 3, 1);
    t.DiscountAmount1 = Currency(10);
    t.DiscountDate1() = QDate(2025, 3, 5);
    t.DiscountAmount2() = Currency(5);
    t.DiscountKind2() = 4;
    t.InterestValue = Currency::parse(QStringLiteral("0.5"));
    t.InterestDate() = QDate(2025, 3, 10);
    t.FinePercent = 2;
    t.LastPaymentDate() = QDate(2025, 4, 9);
    QStringList lines;
    boleto.AddStandardMessages(t, lines);
    EXPECT_EQ(lines, QStringList({
                         QStringLiteral("Protestar em 10 dias corridos após o vencimento"),
                         QStringLiteral("Conceder abatimento de R$ 1.234,50 para pagamento ate 01/03/2025"),
                         QStringLiteral("Conceder desconto de R$ 10,00 para pagamento até 05/03/2025"),
                         QStringLiteral("Conceder desconto de R$ 5,00 por dia de antecipaçao útil."),
                         QStringLiteral("Cobrar juros de R$ 0,50 por dia de atraso para pagamento após o vencimento."),
                         QStringLiteral("Cobrar multa de R$30,00 para pagamento após o vencimento."),
                         QStringLiteral("Não Receber após 30 dias"),
                     }));

    t.InterestKind = 1;
    t.InterestDate() = QDate(2025, 3, 11);
    t.FineIsValue = true;
    t.FinePercent = 7.5;
    lines.clear();
    boleto.AddStandardMessages(t, lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("Cobrar juros de 0,5% ao mês de atraso para pagamento a partir de 11/03/2025.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Cobrar multa de R$7,50 para pagamento após o vencimento.")));

    boleto.ImprimirMensagemPadrao = false;
    lines.clear();
    boleto.AddStandardMessages(t, lines);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(Titulo, BeneficiarySetters)
{
    TZERuCedente& c = boleto.Cedente();
    EXPECT_EQ(c.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    c.SetCNPJCPF(QStringLiteral("52998224725"));
    EXPECT_EQ(c.CNPJCPF(), QStringLiteral("529.982.247-25"));
    expectMessage([&] { c.SetCNPJCPF(QStringLiteral("52998224726")); }, QStringLiteral("CPF inválido."));
    expectMessage([&] { c.SetCNPJCPF(QStringLiteral("11222333000182")); }, QStringLiteral("CNPJ inválido."));
    c.SetCNPJCPF(QString());
    EXPECT_TRUE(c.CNPJCPF().isEmpty());

    c.SetAgencia(QStringLiteral("12"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("0012"));
    c.SetConta(QStringLiteral("765"));
    EXPECT_EQ(c.Conta(), QStringLiteral("0000765"));
    c.SetAgencia(QStringLiteral("12-X"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("12-X"));
    expectMessage([&] { c.SetAgencia(QStringLiteral("12345")); }, QStringLiteral("Tamanho máximo de Agência é: 4"));
}

TEST_F(Titulo, BoletoPixCodeFromTheBanksUrl)
{
    boleto.Cedente().Cidade = QStringLiteral("São Paulo");
    boleto.Cedente().CEP = QStringLiteral("1310100");
    TZERuTitulo& t = boleto.AddTitle();
    expectMessage([&] { t.PixQRCode().BuildFromUrl(QString(), QStringLiteral("x"), t); },
                  QStringLiteral("URL e TXID é obrigatório!"));
    t.PixQRCode().BuildFromUrl(QStringLiteral("https://pix.example.com/qr/v2/abc"), QStringLiteral("TX1"), t);
    EXPECT_EQ(t.PixQRCode().Url, QStringLiteral("https://pix.example.com/qr/v2/abc"));
    EXPECT_EQ(t.PixQRCode().TxId, QStringLiteral("TX1"));
    // Fields in order, the URL without its scheme, no TXID ("***"), CRC-16/CCITT-FALSE.
    EXPECT_EQ(t.PixQRCode().Emv,
              QStringLiteral("00020101021226470014br.gov.bcb.pix2525pix.example.com/qr/v2/abc"
                             "5204000053039865802BR5917Loja Exemplo Ltda6009Sao Paulo"
                             "61080131010062070503***6304C423"));
}

TEST_F(Titulo, BoletoPixCodeCarriesWhatEveryReaderNeedsAndParsesBack)
{
    const QString url = QStringLiteral("qrpix.bradesco.com.br/qr/v2/ab");
    TZERuTitulo& t = boleto.AddTitle();
    // No city: refused with a message naming it, never a code that payers' banks reject.
    expectMessage([&] { t.PixQRCode().BuildFromUrl(url, QStringLiteral("TX1"), t); },
                  QStringLiteral("Cidade do cedente não informada: o QR Code PIX do boleto exige a cidade do "
                                 "beneficiário"));
    EXPECT_TRUE(t.PixQRCode().Emv.isEmpty());
    boleto.Cedente().Cidade = QStringLiteral("   ");
    EXPECT_FALSE(messageOf([&] { t.PixQRCode().BuildFromUrl(url, QStringLiteral("TX1"), t); }).isEmpty());

    const struct {
        const char* cep;
        const char* field61;
    } cases[] = {
        {"", nullptr}, // left out, never eight zeros
        {"   ", nullptr},
        {"13010-100", "13010100"}, // the digits, not the first eight characters
        {"1310100", "01310100"},
    };
    boleto.Cedente().Cidade = QStringLiteral("Campinas");
    for (const auto& c : cases) {
        boleto.Cedente().CEP = QString::fromUtf8(c.cep);
        t.PixQRCode().BuildFromUrl(url, QStringLiteral("TX1"), t);
        TZERuPIXQRCodeDinamico parsed;
        parsed.SetAsString(t.PixQRCode().Emv);
        EXPECT_EQ(parsed.MerchantName(), QStringLiteral("Loja Exemplo Ltda")) << c.cep;
        EXPECT_EQ(parsed.MerchantCity(), QStringLiteral("Campinas")) << c.cep;
        EXPECT_EQ(parsed.URL(), url) << c.cep;
        EXPECT_EQ(parsed.PostalCode(), c.field61 ? QString::fromUtf8(c.field61) : QString()) << c.cep;
        EXPECT_EQ(parsed.AsString(), t.PixQRCode().Emv) << c.cep;
    }
    boleto.Cedente().Nome = QStringLiteral("日本");
    EXPECT_EQ(messageOf([&] { t.PixQRCode().BuildFromUrl(url, QStringLiteral("TX1"), t); }),
              QStringLiteral("Nome do cedente não informado: o QR Code PIX do boleto exige o nome do beneficiário"));
}

TEST(OccurrenceKinds, DescriptionsAndRanges)
{
    EXPECT_EQ(OccurrenceTypeDescription(toeRemessaBaixar), QStringLiteral("Remessa Baixar"));
    EXPECT_EQ(OccurrenceTypeDescription(toeRetornoRegistroConfirmado), QStringLiteral("Retorno Registro Confirmado"));
    EXPECT_EQ(OccurrenceTypeDescription(toeTipoOcorrenciaNenhum), QStringLiteral("Tipo Ocorrencia Nenhum"));
    EXPECT_EQ(OccurrenceTypeDescription(toeRetornoAlteracaoQuantidadeParcela), QStringLiteral("Retorno Alteracao Quantidade Parcela"));
    EXPECT_TRUE(OccurrenceTypeDescription(TZERuOccurrenceType(345)).isEmpty());
    EXPECT_TRUE(IsReturnOccurrence(TZERuOccurrenceType(301)));
    EXPECT_FALSE(IsReturnOccurrence(toeTipoOcorrenciaNenhum));
    EXPECT_TRUE(IsReturnOccurrence(TZERuOccurrenceType(303)));
    EXPECT_TRUE(IsRemittanceCommand(toeRemessaBoletoHibrido));
    EXPECT_FALSE(IsRemittanceCommand(toeRetornoAbatimentoCancelado));
}

// What settles a boleto is the kind, never the bank's code text: one bank's "06" is another's
// change of the company's use field.
TEST(OccurrenceKinds, OnlyTheKindsOfMoneyReceivedAreLiquidations)
{
    for (TZERuOccurrenceType k : {toeRetornoLiquidado, toeRetornoLiquidadoParcialmente, toeRetornoLiquidadoEmCartorio,
                                  toeRetornoLiquidadoAposBaixaOuNaoRegistro, toeRetornoLiquidadoOnLine, toeRetornoLiquidadoSemRegistro,
                                  toeRetornoBaixaPorTerSidoLiquidado, toeRetornoLiquidacaoDeTituloDescontado})
        EXPECT_TRUE(IsLiquidationOccurrence(k)) << OccurrenceTypeDescription(k).toStdString();
    for (TZERuOccurrenceType k : {toeRetornoAlteracaoUsoCedente, toeRetornoRegistroConfirmado, toeRetornoBaixaSimples,
                                  toeRetornoEstornoBaixaLiquidacao, toeRetornoEstornoLiquidacaoOnLine, toeRetornoTituloPagamentoCancelado,
                                  toeRetornoTituloPagoEmCheque, toeTipoOcorrenciaNenhum, toeRemessaRegistrar})
        EXPECT_FALSE(IsLiquidationOccurrence(k)) << OccurrenceTypeDescription(k).toStdString();
}

TEST(Configuracoes, WebServiceSettingsKeepTheirDefaultsAndTextReplacesTheFiles)
{
    TZERuBoleto boleto;
    TZERuWebService& ws = boleto.Configuracoes().WebService;
    EXPECT_EQ(ws.Ambiente, TZERuBoletoAmbiente::taHomologacao);
    EXPECT_EQ(ws.Operacao, TZERuBoletoOperacao::tpInclui);
    EXPECT_EQ(ws.VersaoDF, QStringLiteral("1.2"));
    ws.ArquivoCRT = QStringLiteral("c:\\certs\\banco.crt");
    ws.ArquivoKEY = QStringLiteral("c:\\certs\\banco.key");
    ws.SetCertificado(QStringLiteral("-----BEGIN CERTIFICATE-----"));
    EXPECT_TRUE(ws.ArquivoCRT.isEmpty());
    EXPECT_EQ(ws.ArquivoKEY, QStringLiteral("c:\\certs\\banco.key"));
    ws.SetChavePrivada(QStringLiteral("-----BEGIN PRIVATE KEY-----"));
    EXPECT_TRUE(ws.ArquivoKEY.isEmpty());
    try {
        ws.Enviar();
        ADD_FAILURE() << "Enviar sent something";
    } catch (const BoletoException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Método Enviar não implementado no ZERuBoleto!"));
    }

    TZERuArquivos other;
    other.LogRegistro = true;
    other.PathGravarRegistro = QStringLiteral("c:\\Zedmar\\log");
    boleto.Configuracoes().Arquivos.Assign(other);
    EXPECT_TRUE(boleto.Configuracoes().Arquivos.LogRegistro);
    EXPECT_EQ(boleto.Configuracoes().Arquivos.PathGravarRegistro, QStringLiteral("c:\\Zedmar\\log"));
}
