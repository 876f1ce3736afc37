// Values the data layer must not change without a word: what a field refuses, what a
// parameter binds, and the messages the user reads (Portuguese, the server's text after).
#include "DataFixture.h"

#include "platform/data/ServerErrors.h"

#include <cmath>
#include <limits>

using FieldValuesTest = DataFixture;

// Sets each field from a text it must refuse and expects EDatabaseError with a message that starts
// as listed, the field's text unchanged and, after the whole list, no pending change. It then
// posts texts that are accepted and checks what the server stored, and finally sends bad numbers
// through the typed setters.
TEST_F(FieldValuesTest, ANumberFieldRefusesTextItCannotStoreAndKeepsItsValue)
{
    // The two added columns give the refused list a signed one-byte range, -128 to 127, and an
    // unsigned range that starts at 0.
    conn->Execute(QStringLiteral("alter table cliente add QTDCLI tinyint, add CNTCLI bigint unsigned"));
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    q->Open();
    q->Edit();
    struct Case {
        const char* field;
        const char16_t* typed;
        const char* message; // start of the message
    };
    // Only the start of each message is compared, so the cases fix the wording and, where it is
    // shown, the range or digit count. For LIMCLI, '123456789012,00' has 12 digits before the
    // comma against the 11 the message allows, and '922337203685477,9999' lies above
    // 922337203685477,5807, the largest money value the query tests read back. '1e400' overflows a
    // double, and '12,5' is refused by an integer column because it has a fraction.
    const Case refused[] = {
        {"LIMCLI", u"R$ 12,50", "'R$ 12,50' não é um número válido"},
        {"LIMCLI", u"1e2", "'1e2' não é um número válido"},
        {"LIMCLI", u"nan", "'nan' não é um número válido"},
        {"LIMCLI", u"S/N", "'S/N' não é um número válido"},
        {"LIMCLI", u"\u0663", "'\u0663' não é um número válido"},
        {"LIMCLI", u"123456789012,00", "'123456789012,00' não é um número válido (o campo LIMCLI aceita até 11 dígitos"},
        {"LIMCLI", u"922337203685477,9999", "'922337203685477,9999' não é um número válido"},
        {"SALCLI", u"nan", "'nan' não é um número válido"},
        {"SALCLI", u"inf", "'inf' não é um número válido"},
        {"SALCLI", u"1e400", "'1e400' não é um número válido"},
        {"CODCID", u"99999999999", "'99999999999' não é um número inteiro válido (de -2.147.483.648 a 2.147.483.647)"},
        {"CODCID", u"12,5", "'12,5' não é um número inteiro válido"},
        {"CODCID", u"S/N", "'S/N' não é um número inteiro válido"},
        {"QTDCLI", u"200", "'200' não é um número inteiro válido (de -128 a 127)"},
        {"CNTCLI", u"-1", "'-1' não é um número inteiro válido (de 0 a"},
    };
    // ADD_FAILURE rather than FAIL keeps the loop going, so one accepted text does not hide the
    // cases after it.
    for (const Case& c : refused) {
        TField* f = q->FieldByName(QString::fromLatin1(c.field));
        // The text before the attempt is kept so the check after the catch can show that a refused
        // text left no partial value behind. That check runs whether or not the set threw.
        const QString before = f->AsString();
        const QString typed = QString::fromUtf16(c.typed);
        try {
            f->setText(typed);
            ADD_FAILURE() << c.field << " took " << typed.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message.startsWith(QString::fromUtf8(c.message))) << e.Message.toStdString();
        }
        EXPECT_EQ(f->AsString(), before) << c.field << " changed by " << typed.toStdString();
    }
    // A refused set must not count as a user change: if any case had marked the record modified,
    // this fails even though each value was restored.
    EXPECT_FALSE(q->Modified());

    // What it takes, it stores as typed (a decimal at the column's decimals).
    q->FieldByName(QStringLiteral("LIMCLI"))->setText(QStringLiteral("1.234,565"));
    q->FieldByName(QStringLiteral("SALCLI"))->setText(QStringLiteral("-0,5"));
    // Exactly the top of the integer range is taken; 99999999999 above was refused for going past
    // it.
    q->FieldByName(QStringLiteral("CODCID"))->setText(QStringLiteral("2147483647"));
    // A one-byte integer column takes '12,00' because its fraction is zero.
    q->FieldByName(QStringLiteral("QTDCLI"))->setText(QStringLiteral("12,00"));
    q->Post();
    // This is the server's own text of the stored values. '1.234,565' reads the dot as a thousands
    // separator and the comma as the decimal one, giving 1234.565, which the two-decimal column
    // keeps as 1234.57. '-0,5' becomes -0.5, and '12,00' is stored as 12.
    EXPECT_EQ(scalar(QStringLiteral("select concat(limcli, '|', salcli, '|', codcid, '|', qtdcli) from cliente where codcli = 1")),
              QStringLiteral("1234.57|-0.5|2147483647|12"));

    // A program's value is held to the same rule.
    q->Edit();
    // The typed setters keep the rules of setText: NaN and infinity are refused by both number
    // fields, 1e12 is outside the integer range, 1000 is outside -128..127, and 100000000000 has
    // 12 integer digits where LIMCLI takes 11.
    EXPECT_THROW(q->FieldByName(QStringLiteral("SALCLI"))->setAsFloat(std::nan("")), EDatabaseError);
    EXPECT_THROW(q->FieldByName(QStringLiteral("LIMCLI"))->setAsFloat(std::numeric_limits<double>::infinity()), EDatabaseError);
    EXPECT_THROW(q->FieldByName(QStringLiteral("CODCID"))->setAsFloat(1e12), EDatabaseError);
    EXPECT_THROW(q->FieldByName(QStringLiteral("QTDCLI"))->setAsInteger(1000), EDatabaseError);
    EXPECT_THROW(q->FieldByName(QStringLiteral("LIMCLI"))->setAsCurrency(zedmar::Currency::parse(QStringLiteral("100000000000"))), EDatabaseError);
    // Cancel ends the edit without writing anything the refused calls might have left.
    q->Cancel();
}

// The length limit is enforced by the setter, before any post, and the message counts characters
// and names the field by its display label.
TEST_F(FieldValuesTest, TextLongerThanItsColumnIsRefusedWhereItIsSet)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    q->Open();
    q->Edit();
    TField* nome = q->FieldByName(QStringLiteral("NOMCLI"));
    // With a display label set, the message names 'Nome' instead of the column name.
    nome->setDisplayLabel(QStringLiteral("Nome"));
    try {
        nome->setAsString(QString(61, u'x'));
        FAIL() << "a 61-character name was taken by a 60-character column";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("O texto informado tem 61 caracteres; o campo Nome aceita no máximo 60."));
    }
    // The refused text leaves the stored name in place.
    EXPECT_EQ(nome->AsString(), QStringLiteral("Ana Souza"));
    nome->setAsString(QString(60, u'ç')); // characters, not bytes
    // Both the memo and the blob refuse 70000 units, while 65535 is taken below, so the limit is
    // inclusive.
    EXPECT_THROW(q->FieldByName(QStringLiteral("OBSCLI"))->setAsString(QString(70000, u'a')), EDatabaseError);
    EXPECT_THROW(q->FieldByName(QStringLiteral("FOTCLI"))->setAsBytes(QByteArray(70000, '\xff')), EDatabaseError);
    q->FieldByName(QStringLiteral("OBSCLI"))->setAsString(QString(65535, u'a'));
    q->Post();
    // char_length counts characters and length counts bytes. The 60 'ç' passed the 60-character
    // limit, and 65535 single-byte 'a' give 65535 bytes.
    EXPECT_EQ(scalar(QStringLiteral("select concat(char_length(nomcli), '/', length(obscli)) from cliente where codcli = 1")),
              QStringLiteral("60/65535"));
}

// Each date, time or date-and-time text that cannot be read must throw with exactly the listed
// message, which quotes the text as typed. Afterwards the date field must still show its stored
// value.
TEST_F(FieldValuesTest, DatesAndTimesTheFieldCannotReadAreRefusedInPortuguese)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    q->Open();
    q->Edit();
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    // The cases cover a date with no separators, a day the month does not have (31 February), an
    // hour past 23, and a date and time whose time part is not in a readable form.
    const Case cases[] = {
        {"NASCLI", "15031990", "'15031990' não é uma data válida"},
        {"NASCLI", "31/02/2024", "'31/02/2024' não é uma data válida"},
        {"HORCLI", "25:00", "'25:00' não é uma hora válida"},
        {"CADCLI", "01/02/2024 10h", "'01/02/2024 10h' não é uma data e hora válida"},
    };
    for (const Case& c : cases) {
        try {
            q->FieldByName(QString::fromLatin1(c.field))->setText(QString::fromLatin1(c.typed));
            ADD_FAILURE() << c.typed;
        } catch (const EDatabaseError& e) {
            // Here the whole message is compared, not only its start.
            EXPECT_EQ(e.Message, QString::fromUtf8(c.message));
        }
    }
    // None of the refused texts reached the record, so the date keeps the value it had when the
    // edit began.
    EXPECT_EQ(q->FieldByName(QStringLiteral("NASCLI"))->AsString(), QStringLiteral("17/05/1980"));
    q->Cancel();
}

// Binding a NaN or an infinite double as a parameter must throw before the statement runs, while
// an invalid QDate, QTime or QDateTime binds as SQL NULL.
TEST_F(FieldValuesTest, ParametersRefuseNonNumbersAndBindUnsetDatesAsNull)
{
    try {
        // The message names the parameter and shows the refused value, so the user can tell which
        // of several parameters was wrong.
        conn->Execute(QStringLiteral("update cliente set salcli = :saldo where codcli = 1"), {{QStringLiteral("saldo"), std::nan("")}});
        FAIL() << "NaN was bound";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("O parâmetro 'saldo' recebeu um valor numérico inválido (nan)."));
    }
    EXPECT_THROW(conn->Execute(QStringLiteral("update cliente set salcli = :s"), {{QStringLiteral("s"), -std::numeric_limits<double>::infinity()}}),
                 EDatabaseError);
    // Neither update ran. The second one has no where clause and would have changed every row,
    // this one included.
    EXPECT_EQ(scalar(QStringLiteral("select salcli from cliente where codcli = 1")), QStringLiteral("12,5"));

    // Default-constructed QDate, QTime and QDateTime are invalid, and each binds as NULL. isnull
    // then gives 1 for each column, so the concatenation is '111'.
    conn->Execute(QStringLiteral("update cliente set nascli = :d, horcli = :h, cadcli = :dh where codcli = 1"),
                  {{QStringLiteral("d"), QDate()}, {QStringLiteral("h"), QTime()}, {QStringLiteral("dh"), QDateTime()}});
    EXPECT_EQ(scalar(QStringLiteral("select concat(isnull(nascli), isnull(horcli), isnull(cadcli)) from cliente where codcli = 1")),
              QStringLiteral("111"));
    // 'nascli = NULL' is never true in SQL, so a null date parameter matches no row, not even
    // record 1, whose date was just set to NULL. Only the row found by codcli = 3 comes back,
    // which is why the count is 1.
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente where nascli = :d or codcli = :c"));
    q->ParamByName(QStringLiteral("d")).setAsDate(QDate());
    // A Currency parameter binds as a number, here 3, that the integer key can match.
    q->ParamByName(QStringLiteral("c")).setAsCurrency(zedmar::Currency(3));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
}

// Checks the mapping from a server error code to the user's text without a database. Each known
// code gives a Portuguese opening, an unknown code gives a generic one quoting the code, and every
// text ends with 'Detalhe: ' followed by the server's own text.
TEST(ServerErrors, TheCommonErrorsReadInPortugueseWithTheServersTextAfter)
{
    struct Case {
        int code;
        const char* starts;
    };
    const Case cases[] = {
        {2013, "A conexão com o servidor do banco de dados caiu"},
        {2006, "O servidor do banco de dados encerrou a conexão"},
        {2003, "Não foi possível conectar ao servidor do banco de dados"},
        {1062, "Já existe um registro com este valor"},
        {1451, "O registro não pode ser excluído"},
        {1452, "O registro indica outro registro que não existe"},
        {1406, "Um valor é longo demais para o seu campo"},
        {1213, "A operação foi desfeita por um conflito com outro terminal"},
        {1205, "Outro terminal está gravando estes registros"},
        {9999, "O banco de dados recusou a operação (erro 9999)"},
    };
    for (const Case& c : cases) {
        const QString text = zedmar::data::serverErrorMessage(c.code, QStringLiteral("original text"));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.starts))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Detalhe: original text"))) << text.toStdString();
    }
}

// A real duplicate-key insert must arrive as EADOError carrying the server's code, the Portuguese
// text with the server's text after it, and the server's text alone in ServerMessage. Then a
// session killed by another connection must report a dropped connection on its next statement.
TEST_F(FieldValuesTest, ServerErrorsReachTheUserInPortuguese)
{
    try {
        // cidade already holds a row with codcid 1, so this insert breaks the key.
        conn->Execute(QStringLiteral("insert into cidade (codcid, nomcid) values (1, 'Outra')"));
        FAIL();
    } catch (const EADOError& e) {
        EXPECT_EQ(e.ErrorCode, 1062);
        EXPECT_TRUE(e.Message.startsWith(QStringLiteral("Já existe um registro com este valor"))) << e.Message.toStdString();
        EXPECT_TRUE(e.Message.contains(QStringLiteral("Duplicate entry '1'"))) << "the server's text stays for support";
        EXPECT_TRUE(e.ServerMessage.startsWith(QStringLiteral("Duplicate entry")));
    }

    // A session the server dropped: the next statement says the connection is gone.
    TADOConnection other;
    other.setConnectionString(zedmar::test::TestDatabase::instance().connectionString());
    // The session id read here is killed from the second connection, and the next statement on
    // conn must fail because of it.
    const QString id = scalar(QStringLiteral("select connection_id()"));
    // Converting the id to a number before formatting keeps anything but digits out of the
    // statement.
    other.Execute(QStringLiteral("kill connection %1").arg(id.toLongLong()));
    try {
        conn->Execute(QStringLiteral("select 1"));
        FAIL() << "a killed session answered";
    } catch (const EADOError& e) {
        // Either dropped-connection code is accepted, and both map to texts that contain 'servidor
        // do banco de dados'.
        EXPECT_TRUE(e.ErrorCode == 2006 || e.ErrorCode == 2013) << e.ErrorCode;
        EXPECT_TRUE(e.Message.contains(QStringLiteral("servidor do banco de dados"))) << e.Message.toStdString();
    }
}
