/*
 * Tests how the component's bank object chooses its class from the collection type, and how a
 * return file's bank number maps to a type. Setting a type replaces the bank class, so per-bank
 * values set on the previous class are lost, while a typed payment place survives the change.
 * Printing first requires a linked print component, then a defined bank, and only then calls the
 * print component.
 */
#include "TestBank.h"

using namespace zedmar;
using namespace zedmar::test;

TEST(BancoFactory, AFreshComponentHasNoBank)
{
    TZERuBoleto boleto;
    EXPECT_EQ(boleto.Banco().TipoCobranca(), TZERuTipoCobranca::cobNenhum);
    EXPECT_EQ(boleto.Banco().Numero(), 0);
    EXPECT_EQ(boleto.Banco().Nome(), QStringLiteral("Não definido"));
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 10);
}

TEST(BancoFactory, ATypeCreatesItsRegisteredClassAndValuesSetOnTheOldClassAreLost)
{
    // registerTestBank must run before TestBankType is selected. The 3 set on the base class is
    // discarded and the test bank's own 6 shows.
    registerTestBank();
    TZERuBoleto boleto;
    boleto.Banco().SetTamanhoMaximoNossoNum(3);
    boleto.Banco().SetTipoCobranca(TestBankType);
    EXPECT_EQ(boleto.Banco().Numero(), 999);
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 6);
    EXPECT_NE(dynamic_cast<TestBank*>(&boleto.Banco().BancoClass()), nullptr);
    // A type without a class of its own gets the base class.
    boleto.Banco().SetTipoCobranca(TZERuTipoCobranca::cobBancoFibra);
    EXPECT_EQ(boleto.Banco().Numero(), 0);
}

TEST(BancoFactory, DefaultPaymentPlaceFollowsTheBankButATypedOneStays)
{
    registerTestBank();
    TZERuBoleto boleto;
    // Until a place is typed, the text is built from the current bank's name.
    EXPECT_EQ(boleto.Banco().LocalPagamento(),
              QStringLiteral("Pagar preferencialmente nas agencias do Não definido"));
    boleto.Banco().SetTipoCobranca(TestBankType);
    EXPECT_EQ(boleto.Banco().LocalPagamento(),
              QStringLiteral("Pagar preferencialmente nas agencias do BANCO TESTE"));

    // A typed place is kept across a type change, with its trailing spaces trimmed.
    boleto.Banco().SetLocalPagamento(QStringLiteral("Pagável em qualquer banco   "));
    boleto.Banco().SetTipoCobranca(TZERuTipoCobranca::cobNenhum);
    EXPECT_EQ(boleto.Banco().LocalPagamento(), QStringLiteral("Pagável em qualquer banco"));
}

TEST(BancoFactory, BankNumberOfAReturnFileSelectsTheCollectionType)
{
    using T = TZERuTipoCobranca;
    // Several numbers share a type (8, 33 and 353). For 637 and 643 the extra text chooses between
    // two types, and an empty extra text picks the second.
    const struct {
        int number;
        const char* extra;
        T type;
    } cases[] = {
        {1, "", T::cobBancoDoBrasil},
        {8, "", T::cobSantander},
        {33, "", T::cobSantander},
        {353, "", T::cobSantander},
        {237, "", T::cobBradesco},
        {756, "", T::cobBancoob},
        {637, "109", T::cobBancoSofisaItau},
        {637, "", T::cobBancoSofisaSantander},
        {643, "9", T::cobBancoPineBradesco},
        {643, "", T::cobBancoPine},
        {329, "", T::cobBancoQITechSCD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TZERuBoleto::TipoCobrancaByBankNumber(c.number, QLatin1String(c.extra)), c.type) << c.number;
    // An unknown number raises with the number in the message. So does an extra text for 637 that
    // matches neither form.
    expectMessage([] { TZERuBoleto::TipoCobrancaByBankNumber(999, QString()); },
                  QStringLiteral("Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: 999"));
    EXPECT_FALSE(messageOf([] { TZERuBoleto::TipoCobrancaByBankNumber(637, QStringLiteral("x1")); }).isEmpty());
}

namespace {

// Counts Imprimir calls so the test can see that Print reaches the print component.
struct CountingPrinter : TZERuBoletoFCClass {
    int printed = 0;
    void Imprimir() override { ++printed; }
};

} // namespace

TEST(BancoFactory, PrintNeedsAPrintComponentABankAndTheBeneficiary)
{
    TZERuBoleto boleto;
    expectMessage([&] { boleto.Print(); }, QStringLiteral("Nenhum componente \"ZERuBoletoFC\" associado"));
    CountingPrinter printer;
    // Linking sets the print component's back pointer to this component; linking nullptr clears
    // it.
    boleto.SetZERuBoletoFC(&printer);
    EXPECT_EQ(printer.ZERuBoleto, &boleto);
    expectMessage([&] { boleto.Print(); }, QStringLiteral("Banco não definido, impossivel listar boleto"));
    fillBeneficiary(boleto);
    boleto.Print();
    EXPECT_EQ(printer.printed, 1);
    boleto.SetZERuBoletoFC(nullptr);
    EXPECT_EQ(printer.ZERuBoleto, nullptr);
}
