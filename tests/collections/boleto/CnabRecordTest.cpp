#include "TestBank.h"

#include "collections/boleto/CnabRecord.h"

#include <functional>

using namespace zedmar;
using namespace zedmar::cnab;
using zedmar::test::messageOf;

TEST(CnabRecord, FieldsAreWrittenByTheirPositionsAndKinds)
{
    Record r(60);
    r.put(1, 1, "1", "Identificação do Registro");
    r.put(2, 4, 7, "Carteira");
    r.put(5, 12, Text{QStringLiteral("José da Conceição")}, "Nome");   // cut
    r.put(13, 17, Ident{QStringLiteral("A1")}, "Documento");           // left, blanks
    r.put(18, 22, Padded{QStringLiteral("12")}, "Nosso Número");       // right, zeros
    r.put(23, 27, Digits{QStringLiteral("00-1.2")}, "Agência");        // digits as a number
    r.put(28, 37, Currency::parse(QStringLiteral("12.345")), "Valor"); // cents, half to even
    r.put(38, 43, QDate(2025, 3, 5), "Vencimento");
    r.put(44, 51, DateOrZeros{}, "Desconto");
    r.put(52, 54, TextRight{QStringLiteral("MX")}, "Sistema");
    r.put(55, 55, u'N', "Aceite");
    r.blanks(56, 58);
    r.zeros(59, 60);
    EXPECT_EQ(r.text(), QStringLiteral("1007José da A1   0001200012000000123405032500000000 MXN   00"));
}

TEST(CnabRecord, ALayoutThatOverlapsLeavesAGapOrStopsShortIsRefusedNamingFieldAndPositions)
{
    const struct {
        std::function<void(Record&)> layout;
        const char* message;
    } cases[] = {
        {[](Record& r) { r.put(1, 10, "0123456789", "Início").put(8, 12, 5, "Valor do Título"); },
         "Registro de 20 posições: o campo \"Valor do Título\" (posições 8 a 12) sobrepõe o campo \"Início\" "
         "(posições 1 a 10)"},
        {[](Record& r) { r.put(1, 10, "0123456789", "Início").put(13, 20, 5, "Valor do Título"); },
         "Registro de 20 posições: o campo \"Valor do Título\" (posições 13 a 20) deixa sem preenchimento as "
         "posições 11 a 12"},
        {[](Record& r) { r.put(1, 10, "0123456789", "Início").put(11, 21, 5, "Valor do Título"); },
         "Registro de 20 posições: o campo \"Valor do Título\" (posições 11 a 21) passa do fim do registro"},
        {[](Record& r) { r.put(1, 10, "0123456789", "Início").put(11, 18, 5, "Valor do Título").text(); },
         "Registro de 20 posições: o registro termina no campo \"Valor do Título\" (posições 11 a 18); faltam as "
         "posições 19 a 20"},
        {[](Record& r) { r.put(1, 3, "AB", "Código"); },
         "Registro de 20 posições: o campo \"Código\" (posições 1 a 3) recebeu \"AB\", de 2 caracteres"},
        {[](Record& r) { r.put(1, 7, QDate(2025, 3, 5), "Vencimento"); },
         "Registro de 20 posições: o campo de data \"Vencimento\" (posições 1 a 7) deve ter 6 ou 8 posições"},
        {[](Record& r) { r.text(); }, "Registro de 20 posições: nenhum campo foi preenchido"},
    };
    for (const auto& c : cases) {
        Record r(20);
        EXPECT_EQ(messageOf([&] { c.layout(r); }), QString::fromUtf8(c.message));
    }
}

TEST(CnabRecord, ValuesKeepTheRulesOfTheirKind)
{
    // Numbers and identifiers too wide or negative are refused with the field's caption;
    // descriptive texts are cut.
    const struct {
        std::function<void(Record&)> put;
        const char* message;
    } cases[] = {
        {[](Record& r) { r.put(1, 3, 1000, "Carteira"); },
         "O campo \"Carteira\" aceita no máximo 3 caracteres no arquivo; valor informado: \"1000\""},
        {[](Record& r) { r.put(1, 3, -1, "Carteira"); }, "O campo \"Carteira\" não aceita valor negativo: -1"},
        {[](Record& r) { r.put(1, 3, Ident{QStringLiteral("ABCD")}, "Documento"); },
         "O campo \"Documento\" aceita no máximo 3 caracteres no arquivo; valor informado: \"ABCD\""},
        {[](Record& r) { r.put(1, 3, Currency(10), "Valor"); },
         "O valor 10,00 do campo \"Valor\" não cabe nas 3 posições do arquivo"},
        {[](Record& r) { r.put(1, 3, Text{QStringLiteral("ABCD")}, "Nome"); }, ""},
    };
    for (const auto& c : cases) {
        Record r(3);
        EXPECT_EQ(messageOf([&] { c.put(r); }), QString::fromUtf8(c.message));
    }
}

TEST(CnabRecord, ReturnLinesAreReadByTheSamePositions)
{
    //                         1 2-7    8-20          21-26 27-29 30-31 32-33
    const QString line = QStringLiteral("1 00042000000001505005032"
                                        "5ABC  P3");
    const Fields f(line);
    EXPECT_EQ(f.text(1, 1), QStringLiteral("1"));
    EXPECT_EQ(f.number(2, 7), 42);       // blanks before a number are allowed
    EXPECT_EQ(f.number(27, 29, -1), -1); // not a number
    EXPECT_EQ(f.amount(8, 20), Currency::parse(QStringLiteral("150.50")));
    EXPECT_EQ(f.amount(27, 29), Currency());
    EXPECT_EQ(f.date(21, 26), QDate(2025, 3, 5));
    EXPECT_EQ(f.date(8, 13), QDate()); // zeros are no date
    EXPECT_TRUE(f.is(32, 33, QLatin1StringView("P3")));
    EXPECT_EQ(f.text(32, 40), QStringLiteral("P3")); // past the end of the line
    EXPECT_EQ(f.text(50, 60), QString());
}
