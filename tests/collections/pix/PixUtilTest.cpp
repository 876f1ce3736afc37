/*
 * Checks the PIX helpers on their own: the CRC of a payload, detecting and validating keys, the
 * TxId and EndToEndId checks, and formatting amounts and cleaning text. Each test calls free
 * functions with fixed inputs and compares the results.
 */
#include "collections/pix/PixUtil.h"

#include <gtest/gtest.h>

using zedmar::Currency;

TEST(PixUtil, CrcIsCcittFalse)
{
    // This is the check value of CRC-16/CCITT-FALSE for "123456789". Empty text returns the
    // initial value 0xFFFF untouched, printed as four uppercase hex digits.
    EXPECT_EQ(PixCRC16(QStringLiteral("123456789")), QStringLiteral("29B1"));
    EXPECT_EQ(PixCRC16(QString()), QStringLiteral("FFFF"));
    // The table CRC over the text's UTF-8 agrees with the bit-by-bit definition for every
    // length and kind of character (odd lengths, accents, a pair outside the BMP, a broken pair).
    auto bitwise = [](const QString& text) {
        // The reference starts at 0xFFFF and feeds each UTF-8 byte into the high byte. It then
        // shifts eight times with polynomial 0x1021 and applies no final XOR.
        quint16 crc = 0xFFFF;
        for (const char ch : text.toUtf8()) {
            crc ^= quint16(quint8(ch)) << 8;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
        }
        // Padding to four digits means a small CRC such as 0x0A1F compares as "0A1F", not "A1F".
        return QStringLiteral("%1").arg(crc, 4, 16, QChar(u'0')).toUpper();
    };
    // Both sides hash the same toUtf8 bytes, so even the lone high surrogate in the last sample
    // must give equal results.
    const QString samples[] = {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("000201010212"),
                               QStringLiteral("São José – 12€"), QString::fromUtf8("pão 😀 x"),
                               QString(QChar(0xD800)) + QStringLiteral("ab")};
    for (const QString& s : samples)
        EXPECT_EQ(PixCRC16(s), bitwise(s)) << s.toStdString();
}

TEST(PixUtil, DetectsTheKindOfKey)
{
    struct Case {
        const char* key;
        TZERuPIXTipoChave type;
    } cases[] = {
        {"+5511987654321", tchCelular},
        {"5511987654321", tchNenhuma}, // the same digits without "+" are no key
        {"+551198765432", tchNenhuma}, // one digit short
        {"52998224725", tchCPF},
        {"52998224724", tchNenhuma}, // wrong check digit: neither phone nor random key
        {"11222333000181", tchCNPJ},
        {"11222333000182", tchNenhuma},
        {"  financeiro@loja.com.br ", tchEmail},
        {"financeiro@", tchNenhuma},
        {"123e4567-e89b-12d3-a456-426614174000", tchAleatoria},
        {"zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", tchAleatoria}, // letters beyond hexadecimal
        {"123e4567e89b-12d3-a456-4266141740000", tchNenhuma},
        {"", tchNenhuma},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectKeyType(QString::fromUtf8(c.key)), c.type) << c.key;
    // ValidateKey reports an undetectable key as "Chave Inválida: " followed by the key, and
    // returns empty text for a recognized one.
    EXPECT_EQ(ValidateKey(QStringLiteral("5511987654321")), QStringLiteral("Chave Inválida: 5511987654321"));
    EXPECT_TRUE(ValidateKey(QStringLiteral("+5511987654321")).isEmpty());
}

TEST(PixUtil, ChecksTxIdAndEndToEndId)
{
    // The call is ValidateTxId(text, max, min), and the messages carry the limits passed in, here
    // 35 and 26. Empty text fails the minimum.
    EXPECT_EQ(ValidateTxId(QString(25, u'A'), 35, 26), QStringLiteral("Chave TxId inferior a 26 Caracteres"));
    EXPECT_EQ(ValidateTxId(QString(), 35, 26), QStringLiteral("Chave TxId inferior a 26 Caracteres"));
    EXPECT_EQ(ValidateTxId(QString(36, u'A'), 35, 26), QStringLiteral("Chave TxId excede 35 Caracteres"));
    // The text has 26 characters, so the length passes and only the '-' fails.
    EXPECT_EQ(ValidateTxId(QString(25, u'A') + u'-', 35, 26), QStringLiteral("Caracteres inválidos no TxId"));
    // The text has 28 characters, with a space at each end, and it passes, so those spaces are not
    // rejected as invalid characters.
    EXPECT_TRUE(ValidateTxId(QStringLiteral(" ") + QString(26, u'a') + u' ', 35, 26).isEmpty());

    const QString e2e = QStringLiteral("E0000000020261212100000000000001");
    ASSERT_EQ(e2e.size(), 32);
    EXPECT_TRUE(ValidateEndToEndId(e2e).isEmpty());
    // An empty EndToEndId passes. A given one must be exactly 32 alphanumerics, so 31 characters
    // fail, and so do 32 that include a '-'.
    EXPECT_TRUE(ValidateEndToEndId(QString()).isEmpty());
    EXPECT_EQ(ValidateEndToEndId(e2e.left(31)), QStringLiteral("EndToEndIdentification deve ser 32 caracteres alfanuméricos"));
    EXPECT_FALSE(ValidateEndToEndId(e2e.left(31) + u'-').isEmpty());
}

TEST(PixUtil, FormatsAmountsAndEncodesUrls)
{
    // Amounts get two decimals with a dot: 1234.5 becomes "1234.50", and a default Currency
    // becomes "0.00".
    EXPECT_EQ(FormatPixAmount(Currency::parse(QStringLiteral("1234.5"))), QStringLiteral("1234.50"));
    EXPECT_EQ(FormatPixAmount(Currency()), QStringLiteral("0.00"));
    // '/', the space and the two UTF-8 bytes of é are percent-encoded in uppercase hex, while '~'
    // stays as it is. cleanText drops the accents and turns the tab into a space.
    EXPECT_EQ(zedmar::pix::urlEncode(QStringLiteral("a/b c~é")), QStringLiteral("a%2Fb%20c~%C3%A9"));
    EXPECT_EQ(zedmar::pix::cleanText(QStringLiteral("Açaí São João\t")), QStringLiteral("Acai Sao Joao "));
}
