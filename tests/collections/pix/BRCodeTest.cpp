/*
 * Exercises the BR Code builders and parser: static codes are set up through TZERuBRCode, and
 * dynamic ones through TZERuPIXQRCodeDinamico or the TZERuPixCD component. Each is built with
 * AsString and read back with SetAsString. The texts are EMV fields, each a two-digit ID, a
 * two-digit length and the value, and they end with field 63, whose four hex digits are a CRC over
 * everything before them, including "6304". The tests check field text, defaults, limits and error
 * messages, that a refused text leaves the object as it was, and that built and parsed codes agree
 * field by field.
 */
#include "PixTestSupport.h"

#include "collections/pix/BRCode.h"
#include "collections/pix/PixCD.h"
#include "collections/pix/PixUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using zedmar::Currency;
using zedmar::test::errorOf;

namespace {

bool crcMatches(const QString& code)
{
    // The CRC is taken over everything except its own four digits, so "6304" is covered too: for a
    // text ending "...6304ABCD", PixCRC16 of everything up to and including "6304" must give
    // "ABCD".
    return code.right(4) == PixCRC16(code.left(code.size() - 4)) && code.mid(code.size() - 8, 4) == QStringLiteral("6304");
}

} // namespace

TEST(BRCode, StaticCodeBuildsAndParsesBack)
{
    TZERuBRCode code;
    code.SetChavePix(QStringLiteral("+5511987654321"));
    code.SetInfoAdicional(QStringLiteral("Pedido 12"));
    code.SetMerchantName(QStringLiteral("Padaria São José Ltda"));
    code.SetMerchantCity(QStringLiteral("São Paulo"));
    code.SetPostalCode(QStringLiteral("01310-100"));
    code.SetTransactionAmount(Currency::parse(QStringLiteral("12.5")));
    const QString text = code.AsString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("000201")));
    // Field 26 has length 49: the domain, the 14-character key and the 9-character note each add
    // four characters of ID and length, giving 18+18+13=49.
    EXPECT_TRUE(text.contains(QStringLiteral("26490014br.gov.bcb.pix0114+55119876543210209Pedido 12")));
    // 12.5 is written as "12.50", five characters under ID 54.
    EXPECT_TRUE(text.contains(QStringLiteral("540512.50")));
    // Accents are dropped, leaving 21 characters.
    EXPECT_TRUE(text.contains(QStringLiteral("5921Padaria Sao Jose Ltda")));
    // Field 62 wraps sub-field 05 with the default txid "***", seven characters in all.
    EXPECT_TRUE(text.contains(QStringLiteral("62070503***")));
    EXPECT_TRUE(crcMatches(text));

    TZERuBRCode parsed;
    parsed.SetAsString(text);
    EXPECT_EQ(parsed.ChavePix(), QStringLiteral("+5511987654321"));
    EXPECT_EQ(parsed.InfoAdicional(), QStringLiteral("Pedido 12"));
    EXPECT_EQ(parsed.MerchantName(), QStringLiteral("Padaria Sao Jose Ltda"));
    EXPECT_EQ(parsed.MerchantCity(), QStringLiteral("Sao Paulo"));
    // The hyphen of the postal code is dropped.
    EXPECT_EQ(parsed.PostalCode(), QStringLiteral("01310100"));
    EXPECT_EQ(parsed.TransactionAmount(), QStringLiteral("12.50"));
    // Currency 986 and country BR are filled in without being set.
    EXPECT_EQ(parsed.TransactionCurrency(), 986);
    EXPECT_EQ(parsed.CountryCode(), QStringLiteral("BR"));
    EXPECT_EQ(parsed.TxId(), QStringLiteral("***"));
    EXPECT_EQ(parsed.CRC(), text.right(4));
    // Parsing and building again gives back the same text, CRC included.
    EXPECT_EQ(parsed.AsString(), text);
}

TEST(BRCode, DynamicCodeFromTheComponentParsesBack)
{
    TZERuPixCD pix;
    pix.Recebedor.SetNome(QStringLiteral("Loja do Zé"));
    pix.Recebedor.SetCidade(QStringLiteral("Florianópolis"));
    pix.Recebedor.SetCEP(QStringLiteral("88010-000"));
    const QString txid = QStringLiteral("ZEDMAR0000000000000000000001");
    const QString text = pix.GerarQRCodeDinamico(QStringLiteral("https://pix.exemplo.com.br/qr/v2/cobv/9d36b84f"), txid,
                                                 Currency::parse(QStringLiteral("10.5")));
    // Field 00 "01" is followed by field 01 "12"; point of initiation 12 marks the dynamic code.
    EXPECT_TRUE(text.startsWith(QStringLiteral("000201010212")));
    EXPECT_TRUE(crcMatches(text));

    TZERuPIXQRCodeDinamico parsed;
    parsed.SetAsString(text);
    EXPECT_EQ(parsed.PointOfInitiationMethod(), 12);
    // The URL is kept without its scheme.
    EXPECT_EQ(parsed.URL(), QStringLiteral("pix.exemplo.com.br/qr/v2/cobv/9d36b84f"));
    EXPECT_EQ(parsed.PixTemplate().Value(0), QStringLiteral("br.gov.bcb.pix"));
    EXPECT_EQ(parsed.MerchantName(), QStringLiteral("Loja do Ze"));
    EXPECT_EQ(parsed.MerchantCity(), QStringLiteral("Florianopolis"));
    EXPECT_EQ(parsed.PostalCode(), QStringLiteral("88010000"));
    EXPECT_EQ(parsed.TransactionAmount(), QStringLiteral("10.50"));
    EXPECT_EQ(parsed.TxId(), txid);
    EXPECT_EQ(parsed.AsString(), text);
}

TEST(BRCode, DynamicCodeDefaultsAndMandatoryFields)
{
    TZERuPIXQRCodeDinamico code;
    code.SetMerchantName(QStringLiteral("LOJA"));
    code.SetMerchantCity(QStringLiteral("CIDADE"));
    EXPECT_EQ(errorOf([&] { code.AsString(); }), QStringLiteral("Campo obrigatório, não informado: URL"));
    code.SetURL(QStringLiteral("HTTPS://pix.exemplo.com/qr/1"));
    // The scheme is removed even when written in capitals.
    EXPECT_EQ(code.URL(), QStringLiteral("pix.exemplo.com/qr/1"));
    const QString text = code.AsString();
    EXPECT_EQ(code.TxId(), QStringLiteral("***"));
    // The default MCC 0000 and currency 986 are written, and field 58 follows 53 directly because
    // no amount was set.
    EXPECT_TRUE(text.contains(QStringLiteral("52040000530398658")));

    TZERuPIXQRCodeDinamico nameless;
    nameless.SetURL(QStringLiteral("x/y"));
    EXPECT_EQ(errorOf([&] { nameless.AsString(); }), QStringLiteral("Campo obrigatório, não informado: MerchantName"));
    // With IgnoreErrors set, a code with no merchant name still builds, with a valid CRC.
    nameless.IgnoreErrors = true;
    EXPECT_TRUE(crcMatches(nameless.AsString()));
}

TEST(BRCode, LimitsAndChecks)
{
    TZERuPIXQRCodeDinamico code;
    // A 25-character txid is refused unless IgnoreErrors is set, and is then kept as given.
    EXPECT_EQ(errorOf([&] { code.SetTxId(QString(25, u'A')); }), QStringLiteral("Chave TxId inferior a 26 Caracteres"));
    code.IgnoreErrors = true;
    code.SetTxId(QString(25, u'A'));
    EXPECT_EQ(code.TxId(), QString(25, u'A'));

    // 77 characters fit the PIX template exactly; 78 make it 100 long.
    TZERuPIXQRCodeDinamico longUrl;
    longUrl.SetMerchantName(QStringLiteral("LOJA"));
    longUrl.SetMerchantCity(QStringLiteral("CIDADE"));
    // Domain sub-field 4+14=18 plus URL sub-field 4+77=81 gives 99, the largest two-digit length;
    // 78 characters give 100.
    longUrl.SetURL(QString(77, u'u'));
    EXPECT_NO_THROW(longUrl.AsString());
    longUrl.SetURL(QString(78, u'u'));
    longUrl.IgnoreErrors = true;
    // IgnoreErrors does not lift the EMV length limit.
    EXPECT_EQ(errorOf([&] { longUrl.AsString(); }), QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));

    TZERuEMVList list;
    // Both IDs and value lengths stop at 99, since each is written in two digits.
    EXPECT_EQ(errorOf([&] { list.SetValue(100, QStringLiteral("x")); }), QStringLiteral("O ID máximo para EMV é 99"));
    EXPECT_EQ(errorOf([&] { list.SetValue(5, QString(100, u'x')); }), QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));
    // MCC must lie in 100..9999 and is written with four digits, so 100 becomes "0100".
    EXPECT_EQ(errorOf([&] { code.SetMerchantCategoryCode(99); }), QStringLiteral("MCC fora da Faixa, 0100-9999"));
    EXPECT_NO_THROW(code.SetMerchantCategoryCode(100));
    EXPECT_EQ(code.MerchantCategoryCode(), QStringLiteral("0100"));

    code.SetCountryCode(QStringLiteral("b"));
    // The country code is upper-cased and padded to two characters.
    EXPECT_EQ(code.CountryCode(), QStringLiteral("B "));
    code.SetMerchantName(QStringLiteral("L"));
    code.SetMerchantCity(QStringLiteral("C"));
    code.SetURL(QStringLiteral("x"));
    // The padding is trimmed when the code is written, so "B " goes out as field 58 with length
    // 01.
    EXPECT_TRUE(code.AsString().contains(QStringLiteral("5801B5901L")));

    TZERuPixCD pix;
    EXPECT_EQ(errorOf([&] { pix.GerarQRCodeDinamico(QStringLiteral("x")); }),
              QStringLiteral("Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\n"));
    EXPECT_EQ(errorOf([&] { pix.Recebedor.SetCodCategoriaComerciante(99); }), QStringLiteral("MCC fora da Faixa, 0100-9999"));
    // Zero is accepted for the receiver even though 99 is refused.
    EXPECT_NO_THROW(pix.Recebedor.SetCodCategoriaComerciante(0));
    EXPECT_NO_THROW(pix.Recebedor.SetCodCategoriaComerciante(100));
}

TEST(BRCode, ParsingRefusesMalformedFields)
{
    TZERuBRCode code;
    // A zero-length field and an ID that is not digits are both refused.
    EXPECT_EQ(errorOf([&] { code.SetAsString(QStringLiteral("0002010100")); }), QStringLiteral("String EMV inválida"));
    EXPECT_EQ(errorOf([&] { code.SetAsString(QStringLiteral("AB0201")); }), QStringLiteral("String EMV inválida"));
}

namespace {

QString staticCode()
{
    TZERuBRCode code;
    code.SetMerchantName(QStringLiteral("LOJA"));
    code.SetMerchantCity(QStringLiteral("CIDADE"));
    code.SetChavePix(QStringLiteral("+5511987654321"));
    code.SetTransactionAmount(Currency::parse(QStringLiteral("7.5")));
    return code.AsString();
}

/// The text with a CRC computed for it, as a careless or hostile issuer would send it.
QString withCrc(const QString& body) { return body + QStringLiteral("6304") + PixCRC16(body + QStringLiteral("6304")); }

} // namespace

TEST(BRCode, ParsingChecksWhatEveryReaderOfABRCodeChecks)
{
    const QString good = staticCode();
    QString changed = good;
    // Changing one letter of the name keeps the structure intact but breaks the CRC.
    changed[good.indexOf(QStringLiteral("LOJA"))] = u'K';
    QString lastFour = good;
    // Uses "1111" when the real CRC is "0000", so the last four characters always differ.
    lastFour.replace(good.size() - 4, 4, good.right(4) == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000"));
    const QString empty = QStringLiteral("BR Code inválido: o texto está vazio");
    const QString noStart = QStringLiteral("BR Code inválido: o texto não começa pelo campo 00 (Payload Format Indicator)");
    const QString noEnd =
        QStringLiteral("BR Code inválido: o texto não termina pelo campo 63 (CRC) de quatro dígitos hexadecimais");
    const QString structure = QStringLiteral("String EMV inválida");
    const QString crc = QStringLiteral("BR Code inválido: o CRC do campo 63");
    // Each case pairs a text with the start of its expected message. A valid CRC on "5802BR" still
    // gives the missing-start message, and field 63 placed before another field, or with length
    // 05, gives the missing-end one.
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {QString(), empty},
        {QStringLiteral("   "), empty},
        {QStringLiteral("000201"), noEnd},
        {good.left(good.size() / 2), structure}, // cut in half: a field runs past the end
        {good.left(good.size() - 1), structure},
        {good + QStringLiteral("0"), structure}, // a character after the CRC
        {changed, crc},
        {lastFour, crc},
        {good.left(good.size() - 4) + QStringLiteral("12G4"), noEnd},
        {QString(10000, u'7'), structure},
        {QString(10000, u'0'), structure},
        {withCrc(QStringLiteral("5802BR")), noStart},
        {QStringLiteral("000201630412345802BR"), noEnd}, // field 63 before the last field
        {good.left(good.size() - 8) + QStringLiteral("6305") + good.right(4) + u'0', noEnd},
    };
    for (const auto& c : cases) {
        TZERuBRCode parsed;
        // The good code is loaded first, so the later AsString check shows that a refused text
        // left it untouched.
        parsed.SetAsString(good);
        const QString message = errorOf([&] { parsed.SetAsString(c.text); });
        EXPECT_TRUE(message.startsWith(c.message)) << c.text.left(80).toStdString() << " -> " << message.toStdString();
        // A refused text changes nothing.
        EXPECT_EQ(parsed.AsString(), good) << c.text.left(80).toStdString();
    }
    TZERuBRCode lower;
    // Lower-case hex digits in the CRC are accepted.
    EXPECT_NO_THROW(lower.SetAsString(good.left(good.size() - 4) + good.right(4).toLower()));
}

TEST(BRCode, EveryCodeTheEngineBuildsParsesBackToTheSameFields)
{
    // Compares every ID from 0 to 99 at the top level and in the four templates, so a field lost
    // or altered anywhere shows up.
    auto sameFields = [](TZERuBRCode& a, TZERuBRCode& b) {
        for (int id = 0; id <= 99; ++id) {
            EXPECT_EQ(a.Value(id), b.Value(id)) << id;
            EXPECT_EQ(a.PixTemplate().Value(id), b.PixTemplate().Value(id)) << id;
            EXPECT_EQ(a.OtherTemplate().Value(id), b.OtherTemplate().Value(id)) << id;
            EXPECT_EQ(a.AdditionalData().Value(id), b.AdditionalData().Value(id)) << id;
            EXPECT_EQ(a.Unreserved().Value(id), b.Unreserved().Value(id)) << id;
        }
    };
    std::vector<std::function<void(TZERuBRCode&)>> fills = {
        [](TZERuBRCode& c) {
            c.SetChavePix(QStringLiteral("loja@exemplo.com.br"));
            c.SetMerchantName(QStringLiteral("Açougue Três Irmãos e Filhos Ltda"));
            c.SetMerchantCity(QStringLiteral("São José dos Campos"));
        },
        [](TZERuBRCode& c) {
            c.SetChavePix(QStringLiteral("123e4567-e89b-12d3-a456-426614174000"));
            c.SetInfoAdicional(QStringLiteral("Pedido nº 12 – entrega")); // not ASCII: the CRC covers UTF-8
            c.SetMerchantName(QStringLiteral("L"));
            c.SetMerchantCity(QStringLiteral("C"));
            c.SetPostalCode(QStringLiteral("01310-100"));
            c.SetTransactionAmount(Currency::parse(QStringLiteral("1234567.89")));
            c.SetMerchantCategoryCode(5812);
            // Values in the other and unreserved templates must survive the round trip too.
            c.OtherTemplate().SetValue(1, QStringLiteral("outro arranjo"));
            c.Unreserved().SetValue(1, QStringLiteral("livre"));
        },
    };
    for (const auto& fill : fills) {
        TZERuBRCode built;
        fill(built);
        const QString text = built.AsString();
        TZERuBRCode parsed;
        parsed.SetAsString(text);
        sameFields(built, parsed);
        EXPECT_EQ(parsed.AsString(), text);
    }
    // The dynamic subclass is compared the same way, with a URL and txid set.
    TZERuPIXQRCodeDinamico dynamic;
    dynamic.SetMerchantName(QStringLiteral("LOJA"));
    dynamic.SetMerchantCity(QStringLiteral("CIDADE"));
    dynamic.SetURL(QStringLiteral("https://pix.exemplo.com.br/qr/v2/cobv/9d36b84f"));
    dynamic.SetTxId(QStringLiteral("ZEDMAR0000000000000000000001"));
    const QString text = dynamic.AsString();
    TZERuPIXQRCodeDinamico parsed;
    parsed.SetAsString(text);
    sameFields(dynamic, parsed);
    EXPECT_EQ(parsed.AsString(), text);
}

TEST(BRCode, ACodeFromElsewhereIsReadByTheBuildersRule)
{
    // Blanks around a value and a field of blanks, as careless issuers write them, and the PIX
    // identifier in capitals: the parser keeps what the builder would write, so the parsed
    // code builds back to the same fields, and the identifier is kept as it came.
    const QString body = QStringLiteral("000201"
                                        "26360014BR.GOV.BCB.PIX0114+5511987654321"
                                        "52040000530398654041.00"
                                        "5802BR5906LOJA  6006CIDADE6103   "
                                        "62070503***");
    TZERuBRCode code;
    // withCrc makes the CRC valid, so only the field rules decide how the padded name, the
    // three-blank postal code and the capitalised identifier are read.
    code.SetAsString(withCrc(body));
    // Surrounding blanks are trimmed, a field of only blanks reads as empty, and the identifier
    // keeps its capitals.
    EXPECT_EQ(code.MerchantName(), QStringLiteral("LOJA"));
    EXPECT_EQ(code.PostalCode(), QString());
    EXPECT_EQ(code.PixTemplate().Value(0), QStringLiteral("BR.GOV.BCB.PIX"));
    const QString rebuilt = code.AsString();
    // The rebuild drops field 61 and writes the name with length 04; field 26 stays at length 36,
    // that is 18+18.
    EXPECT_EQ(rebuilt, withCrc(QStringLiteral("000201"
                                              "26360014BR.GOV.BCB.PIX0114+5511987654321"
                                              "52040000530398654041.00"
                                              "5802BR5904LOJA6006CIDADE"
                                              "62070503***")));
    TZERuBRCode again;
    again.SetAsString(rebuilt);
    // The rebuilt text then parses back to itself unchanged.
    EXPECT_EQ(again.AsString(), rebuilt);
}
