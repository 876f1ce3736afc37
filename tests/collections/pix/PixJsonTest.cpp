/*
 * Checks the JSON reader's limits and its object type. Answers that are too deep, too wide or too
 * long must fail with a readable refusal message instead of exhausting the stack, while input
 * exactly at the limits still parses. Large objects must keep insertion order, find members by
 * name and replace a repeated name in place, and a copy must change independently of the original.
 */
#include "PixTestSupport.h"

#include "collections/pix/PixJson.h"

#include <gtest/gtest.h>

using namespace zedmar::pix;
using zedmar::test::errorOf;

TEST(PixJson, HostileAnswersAreRefusedWithAClearErrorNotTheStack)
{
    // 50000 lists open and then close; the expected message names position 65, the first bracket
    // past the 64-level limit.
    const QString deep = QString(50000, u'[') + QString(50000, u']');
    // Every brace becomes {"a": so the nesting is made of objects; the text never closes, yet the
    // depth refusal is the error expected.
    const QString deepObjects = QString(50000, u'{').replace(u'{', QStringLiteral("{\"a\":"));
    QString wide = QStringLiteral("{");
    for (int i = 0; i < 60000; ++i)
        wide += QStringLiteral("\"m%1\":%1,").arg(i);
    // Turns the trailing comma into the closing brace, giving 60000 members against the 10000
    // limit.
    wide.back() = u'}';
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {deep, QStringLiteral("Resposta JSON recusada: mais de 64 níveis de objetos e listas, na posição 65")},
        {deepObjects, QStringLiteral("Resposta JSON recusada: mais de 64 níveis de objetos e listas")},
        {wide, QStringLiteral("Resposta JSON recusada: objeto com mais de 10000 membros")},
        {QString(JsonMaxText + 1, u' '), QStringLiteral("Resposta JSON recusada: mais de 16777216 caracteres")},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(errorOf([&] { parseJson(c.text); }).startsWith(c.message)) << c.message.toStdString();

    // Up to the limits everything is read.
    const QString nested = QString(64, u'[') + QString(64, u']');
    EXPECT_NO_THROW(parseJson(nested));
}

TEST(PixJson, LargeObjectsAreFoundByNameAndKeepTheirOrder)
{
    QString text = QStringLiteral("{");
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("\"m%1\":%1,").arg(i);
    text += QStringLiteral("\"m5\":\"again\"}"); // a repeated name replaces the value in place
    const JsonObject obj = JsonObject::parse(text);
    // 10000 distinct names plus one repeat still give 10000 members, so the repeat did not append.
    ASSERT_EQ(obj.members().size(), 10000u);
    for (int i : {0, 5, 15, 16, 17, 4321, 9999}) {
        const JsonValue* v = obj.find(QStringLiteral("m%1").arg(i));
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->text(), i == 5 ? QStringLiteral("again") : QString::number(i));
        // Member i stays at index i, so the replaced m5 kept its slot.
        EXPECT_EQ(obj.members()[size_t(i)].first, QStringLiteral("m%1").arg(i));
    }
    EXPECT_EQ(obj.find(QStringLiteral("m10000")), nullptr);

    JsonObject copy = obj;
    copy.set(QStringLiteral("novo"), JsonValue::string(QStringLiteral("x")));
    // An existing name is replaced, so only the new name raises the count: 10000 + 1 = 10001.
    copy.set(QStringLiteral("m9999"), JsonValue::number(1));
    EXPECT_EQ(copy.members().size(), 10001u);
    EXPECT_EQ(copy.find(QStringLiteral("novo"))->text(), QStringLiteral("x"));
    EXPECT_EQ(copy.find(QStringLiteral("m9999"))->text(), QStringLiteral("1"));
    EXPECT_EQ(obj.find(QStringLiteral("m9999"))->text(), QStringLiteral("9999"));
}
