#include "PixTestSupport.h"

#include "collections/pix/BRCode.h"
#include "collections/pix/PixCD.h"
#include "collections/pix/PixUtil.h"

#include <gtest/gtest.h>

using zedmar::Currency;
using zedmar::test::errorOf;

namespace {

bool crcMatches(const QString& code)
{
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
    EXPECT_TRUE(text.contains(QStringLiteral("26490014br.gov.bcb.pix0114+55119876543210209Pedido 12")));
    EXPECT_TRUE(text.contains(QStringLiteral("540512.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("5921Padaria Sao Jose Ltda")));
    EXPECT_TRUE(text.contains(QStringLiteral("62070503***")));
    EXPECT_TRUE(crcMatches(text));

    TZERuBRCode parsed;
    parsed.SetAsString(text);
    EXPECT_EQ(parsed.ChavePix(), QStringLiteral("+5511987654321"));
    EXPECT_EQ(parsed.InfoAdicional(), QStringLiteral("Pedido 12"));
    EXPECT_EQ(parsed.MerchantName(), QStringLiteral("Padaria Sao Jose Ltda"));
    EXPECT_EQ(parsed.MerchantCity(), QStringLiteral("Sao Paulo"));
    EXPECT_EQ(parsed.PostalCode(), QStringLiteral("01310100"));
    EXPECT_EQ(parsed.TransactionAmount(), QStringLiteral("12.50"));
    EXPECT_EQ(parsed.TransactionCurrency(), 986);
    EXPECT_EQ(parsed.CountryCode(), QStringLiteral("BR"));
    EXPECT_EQ(parsed.TxId(), QStringLiteral("***"));
    EXPECT_EQ(parsed.CRC(), text.right(4));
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
    EXPECT_TRUE(text.startsWith(QStringLiteral("000201010212")));
    EXPECT_TRUE(crcMatches(text));

    TZERuPIXQRCodeDinamico parsed;
    parsed.SetAsString(text);
    EXPECT_EQ(parsed.PointOfInitiationMethod(), 12);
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
    EXPECT_EQ(code.URL(), QStringLiteral("pix.exemplo.com/qr/1"));
    const QString text = code.AsString();
    EXPECT_EQ(code.TxId(), QStringLiteral("***"));
    EXPECT_TRUE(text.contains(QStringLiteral("52040000530398658")));

    TZERuPIXQRCodeDinamico nameless;
    nameless.SetURL(QStringLiteral("x/y"));
    EXPECT_EQ(errorOf([&] { nameless.AsString(); }), QStringLiteral("Campo obrigatório, não informado: MerchantName"));
    nameless.IgnoreErrors = true;
    EXPECT_TRUE(crcMatches(nameless.AsString()));
}

TEST(BRCode, LimitsAndChecks)
{
    TZERuPIXQRCodeDinamico code;
    EXPECT_EQ(errorOf([&] { code.SetTxId(QString(25, u'A')); }), QStringLiteral("Chave TxId inferior a 26 Caracteres"));
    code.IgnoreErrors = true;
    code.SetTxId(QString(25, u'A'));
    EXPECT_EQ(code.TxId(), QString(25, u'A'));

    // 77 characters fit the PIX template exactly; 78 make it 100 long.
    TZERuPIXQRCodeDinamico longUrl;
    longUrl.SetMerchantName(QStringLiteral("LOJA"));
    longUrl.SetMerchantCity(QStringLiteral("CIDADE"));
    longUrl.SetURL(QString(77, u'u'));
    EXPECT_NO_THROW(longUrl.AsString());
    longUrl.SetURL(QString(78, u'u'));
    longUrl.IgnoreErrors = true;
    EXPECT_EQ(errorOf([&] { longUrl.AsString(); }), QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));

    TZERuEMVList list;
    EXPECT_EQ(errorOf([&] { list.SetValue(100, QStringLiteral("x")); }), QStringLiteral("O ID máximo para EMV é 99"));
    EXPECT_EQ(errorOf([&] { list.SetValue(5, QString(100, u'x')); }), QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));
    EXPECT_EQ(errorOf([&] { code.SetMerchantCategoryCode(99); }), QStringLiteral("MCC fora da Faixa, 0100-9999"));
    EXPECT_NO_THROW(code.SetMerchantCategoryCode(100));
    EXPECT_EQ(code.MerchantCategoryCode(), QStringLiteral("0100"));

    code.SetCountryCode(QStringLiteral("b"));
    EXPECT_EQ(code.CountryCode(), QStringLiteral("B "));
    code.SetMerchantName(QStringLiteral("L"));
    code.SetMerchantCity(QStringLiteral("C"));
    code.SetURL(QStringLiteral("x"));
    EXPECT_TRUE(code.AsString().contains(QStringLiteral("5801B5901L")));

    TZERuPixCD pix;
    EXPECT_EQ(errorOf([&] { pix.GerarQRCodeDinamico(QStringLiteral("x")); }),
              QStringLiteral("Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\n"));
    EXPECT_EQ(errorOf([&] { pix.Recebedor.SetCodCategoriaComerciante(99); }), QStringLiteral("MCC fora da Faixa, 0100-9999"));
    EXPECT_NO_THROW(pix.Recebedor.SetCodCategoriaComerciante(0));
    EXPECT_NO_THROW(pix.Recebedor.SetCodCategoriaComerciante(100));
}

TEST(BRCode, ParsingRefusesMalformedFieldsAndReplacesAWrongCrc)
{
    TZERuBRCode code;
    EXPECT_EQ(errorOf([&] { code.SetAsString(QStringLiteral("0002010100")); }), QStringLiteral("String EMV inválida"));
    EXPECT_EQ(errorOf([&] { code.SetAsString(QStringLiteral("AB0201")); }), QStringLiteral("String EMV inválida"));

    code.SetMerchantName(QStringLiteral("LOJA"));
    code.SetMerchantCity(QStringLiteral("CIDADE"));
    code.SetChavePix(QStringLiteral("+5511987654321"));
    const QString good = code.AsString();
    TZERuBRCode parsed;
    parsed.SetAsString(good.left(good.size() - 4) + QStringLiteral("0000"));
    EXPECT_EQ(parsed.AsString(), good);
}
